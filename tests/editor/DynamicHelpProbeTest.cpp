// Dynamic help's search of the caret's line: what the caret stands beside,
// as the help names it, for lines of markup and style sheets.

#include "editor/DynamicHelpProbe.h"
#include "support/Utf8Text.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <string>
#include <vector>

namespace {

// The names the engine knows, by kind; "!DOCTYPE" and "!--" are not among them.
bool KnownToTheEngine(int32_t kind, std::u16string_view name)
{
    // Built on the first call and kept for the later ones. The two kinds have separate sets, so a
    // name is known only under its own kind.
    static const std::set<std::u16string> properties = {u"color", u"margin", u"font-size"};
    static const std::set<std::u16string> elements = {u"b", u"p", u"div", u"h1"};
    const std::u16string text(name);
    // Any kind other than these two is answered with false. "color" asked as an element is false
    // too, which the <color> row depends on.
    return kind == kDynamicHelpCssProperty ? properties.count(text) > 0
                                           : kind == kDynamicHelpElement && elements.count(text) > 0;
}

} // namespace

// Each row puts the caret in a line and states the kind and name to be found. The DOCTYPE and
// comment rows expect a topic although KnownToTheEngine refuses those names, so their result
// cannot hang on the engine's answer.
TEST(DynamicHelpProbe, FindsThePropertyOrElementBesideTheCaret)
{
    constexpr int32_t kNone = kDynamicHelpNone;
    constexpr int32_t kProperty = kDynamicHelpCssProperty;
    constexpr int32_t kElement = kDynamicHelpElement;
    const struct {
        const char* name;
        std::u16string_view line;
        // Zero-based index into line, which may equal its length: in "<p>" column 3 is the caret
        // after the last character. In "color:abc<p>" column 7 has the colon at 5 and the < at 9,
        // both two steps away, which makes the tie.
        int32_t column;
        int32_t kind;
        // Empty in the rows that find nothing.
        std::u16string_view found;
    } cases[] = {
        {"the colon four steps to the right", u"p { color: red }", 5, kProperty, u"color"},
        {"the colon to the left", u"p { color: red }", 12, kProperty, u"color"},
        {"white space before the colon", u"margin : 0", 0, kProperty, u"margin"},
        {"a name with a hyphen", u"font-size:2em", 3, kProperty, u"font-size"},
        {"a property the engine does not know", u"colour: red", 1, kNone, u""},
        {"a semicolon to the left ends the declaration", u"color: red; x", 12, kNone, u""},
        {"two semicolons to the left end it as well", u"color: red; x; y", 15, kNone, u""},
        {"a semicolon to the right", u"x; color: red", 0, kNone, u""},
        {"no name before the colon", u": x", 2, kNone, u""},
        {"the start tag three steps to the left", u"<b>text</b>", 3, kElement, u"b"},
        {"an end tag", u"</div>", 2, kElement, u"div"},
        {"white space and a slash after the <", u"< /p>", 4, kElement, u"p"},
        {"digits in the name", u"<h1>Title", 5, kElement, u"h1"},
        {"a tag to the right", u"say <p>", 0, kElement, u"p"},
        {"a > to the right closes the tag", u"text> <p>", 0, kNone, u""},
        {"the caret on a > closes the tag", u"x><b>", 1, kNone, u""},
        {"the caret at the line's end", u"<p>", 3, kElement, u"p"},
        {"the document type with no engine answer", u"<!DOCTYPE html>", 3, kElement, u"!DOCTYPE"},
        {"the document type in small letters", u"<!doctype html>", 5, kElement, u"!doctype"},
        {"a comment", u"<!-- note -->", 6, kElement, u"!--"},
        {"a name known only as a property is no element", u"<color>", 2, kNone, u""},
        {"left wins when both sides find something at once", u"color:abc<p>", 7, kProperty, u"color"},
        {"plain text", u"just some words", 5, kNone, u""},
        {"an empty line", u"", 0, kNone, u""},
    };
    for (const auto& c : cases) {
        const DynamicHelpTopic topic = FindDynamicHelp(c.line, c.column, KnownToTheEngine);
        EXPECT_EQ(topic.kind, c.kind) << c.name;
        EXPECT_EQ(Utf8(topic.name), Utf8(c.found)) << c.name;
    }
}

// The caret at column 5 is on the i; the < is one step to the left and the colon four, so the tag
// is asked about first.
TEST(DynamicHelpProbe, AsksTheEngineOnlyForNamesItFound)
{
    std::vector<std::pair<int32_t, std::u16string>> asked;
    const DynamicHelpLookup recording = [&](int32_t kind, std::u16string_view name) {
        // The name comes as a view, so it is copied to outlast the call.
        asked.emplace_back(kind, std::u16string(name));
        // Refusing every name keeps the search going past the tag to the colon, so both questions
        // are recorded in their order.
        return false;
    };
    FindDynamicHelp(u"a:b <i> plain", 5, recording);
    const std::vector<std::pair<int32_t, std::u16string>> expected = {{kDynamicHelpElement, u"i"},
                                                                       {kDynamicHelpCssProperty, u"a"}};
    EXPECT_EQ(asked, expected);
}
