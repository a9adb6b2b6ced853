#include "editor/TagMatching.h"

#include "editor/ElementNames.h"
#include "editor/MainFormServices.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/TextLineSource.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int kRedBeep = MainFormServices::kStatusRed | MainFormServices::kStatusBeep;
constexpr int kGreen = MainFormServices::kStatusGreen;

class TagMatchLines : public TextLineSource {
public:
    explicit TagMatchLines(QStringList lines) : lines_(std::move(lines)) {}
    int32_t lineCount() const override { return int32_t(lines_.size()); }
    QString lineText(int32_t line) const override { return lines_.value(line); }

private:
    QStringList lines_;
};

// The engine's answer for the void elements of the cases below.
bool TakesEndTag(const QString& name)
{
    static const QStringList kVoid{"br", "img", "hr", "input", "meta", "link"};
    return !kVoid.contains(name, Qt::CaseInsensitive);
}

} // namespace

TEST(TagMatching, FindMatchingTagWalksNestedElementsBothWays)
{
    struct Case {
        QStringList lines;
        int32_t caretLine;
        int32_t caretColumn;
        QString message;
        int flags;
        int32_t line;   // -1: the caret stays
        int32_t column;
    };
    const QString skippedOneUl = QStringLiteral(" - skipped 1 contained \"ul\" element.");
    const Case cases[] = {
        {{"<ul>", " <li><ul><li>x</li></ul></li>", "</ul>"}, 0, 0,
         "Found possible matching end tag - </ul>" + skippedOneUl, kGreen, 2, 2},
        // Deepest nesting, not the number of inner elements.
        {{"<div><div><div></div></div><div></div></div>"}, 0, 1,
         "Found possible matching end tag - </div> - skipped 2 contained \"div\" elements.", kGreen, 0, 40},
        {{"<ul><li><ul></ul><ul></ul></li></ul>"}, 0, 0, "Found possible matching end tag - </ul>" + skippedOneUl,
         kGreen, 0, 33},
        // From an end tag: names compare without case, the message shows the caret's.
        {{"<div class=\"a\">", "text", "</DIV>"}, 2, 3, "Found possible matching start tag - <DIV>", kGreen, 0, 1},
        // An end tag in column 0: the search goes on with the line above.
        {{"<em>a", "</em>"}, 1, 0, "Found possible matching start tag - <em>", kGreen, 0, 1},
        {{"x<br />y"}, 0, 2, "This tag has no end tag. It is in the form <br ... />", kRedBeep, -1, 0},
        // In the text after the tag, the tag before is the one matched, and its
        // own ">" (not the one after the caret) ends it.
        {{"<p>hello there</p>"}, 0, 6, "Found possible matching end tag - </p>", kGreen, 0, 16},
        {{"<i>a</i><p>", "xx", "</p>"}, 1, 2, "Found possible matching end tag - </p>", kGreen, 2, 2},
        {{"<p class=\"x\"", "more text"}, 0, 0, "Can't find end of tag to search for - reached end of document.",
         kRedBeep, -1, 0},
        {{"<p>one", "<p>two"}, 0, 0, "Can't find matching </p> end tag - reached end of document.", kRedBeep, -1, 0},
        {{"text</b>"}, 0, 5, "Can't find matching <b> start tag - reached top of document.", kRedBeep, -1, 0},
        {{"plain", "words"}, 1, 3, "Can't find tag to search for.", kRedBeep, -1, 0},
        {{"<!DOCTYPE html>"}, 0, 3, "Can't find tag to search for.", kRedBeep, -1, 0},
    };
    for (const Case& c : cases) {
        const TagMatchLines document(c.lines);
        const TagMatchOutcome outcome = FindMatchingTag(document, c.caretLine, c.caretColumn);
        const std::string label = c.lines.join(u'|').toStdString();
        EXPECT_EQ(outcome.message, c.message) << label;
        EXPECT_EQ(outcome.statusFlags, c.flags) << label;
        EXPECT_EQ(outcome.line, c.line) << label;
        if (c.line >= 0)
            EXPECT_EQ(outcome.column, c.column) << label;
    }
}

TEST(TagMatching, AutoEndTagClosesTheInnermostOpenElement)
{
    const QString inTag = QStringLiteral("The caret cannot be in a tag when auto-inserting end tags.");
    const QString unable = QStringLiteral("Unable to auto-insert end tag. Can a valid end tag be here?");
    struct Case {
        QStringList lines;
        int32_t caretLine;
        int32_t caretColumn;   // -1: the end of the caret's line
        uint32_t flags;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {{"<p>Some <b>bold</b> text"}, 0, -1, 0, "</p>", {}},
        {{"<p>first line<br>", "second line"}, 1, -1, 0, "</p>", {}},
        {{"<p>a picture <img src=\"x.png\" /> here"}, 0, -1, 0, "</p>", {}},
        {{"<DIV>", "<ul><li>a</li><li>b"}, 1, -1, 0, "</li>", {}},
        {{"<b><b>x</b>"}, 0, -1, 0, "</b>", {}},
        {{"<DIV>text"}, 0, -1, 0, "</DIV>", {}},
        {{"<a href="}, 0, -1, 0, {}, inTag},
        {{"<p>x</p>"}, 0, -1, 0, {}, unable},
        // In column 0 the scan starts before the caret: the tag after it is not looked at.
        {{"<div>", "<p>next"}, 1, 0, 0, "</div>", {}},
        {{"<p>"}, 0, 0, 0, {}, unable},
        // "</" just typed, with or without the typing flag: only the name and ">".
        {{"<div><span>x</span></"}, 0, -1, kAutoEndTagAfterSlash, "div>", {}},
        {{"<div><span>x</span></"}, 0, -1, 0, "div>", {}},
        {{"<div>", "</"}, 1, 2, 0, "div>", {}},
        // An end tag closes every element opened inside it, misspelt or left open.
        {{"<div><p><imgg src=x></p></"}, 0, -1, 0, "div>", {}},
        {{"<div>", "<ul><li>one", "</ul>", "</"}, 3, 2, 0, "div>", {}},
        {{"<p><imgg></p>"}, 0, -1, 0, {}, unable},
        // An end tag that never finds its start tag closes nothing.
        {{"<div><b>x</q>y</"}, 0, -1, 0, "b>", {}},
    };
    for (const Case& c : cases) {
        const TagMatchLines document(c.lines);
        const int32_t column = c.caretColumn >= 0 ? c.caretColumn : int32_t(c.lines[c.caretLine].size());
        const AutoEndTagOutcome outcome = ComputeAutoEndTag(document, c.caretLine, column, c.flags, TakesEndTag);
        const std::string label = c.lines.join(u'|').toStdString();
        EXPECT_EQ(outcome.text, c.text) << label;
        EXPECT_EQ(outcome.message, c.message) << label;
        EXPECT_EQ(outcome.statusFlags, c.message.isEmpty() ? 0 : kRedBeep) << label;
    }
}

TEST(TagMatching, AutoEndTagWalksToTheTopWhenNothingTakesAnEndTag)
{
    const TagMatchLines document({"<html><body>", "<p>text"});
    int asked = 0;
    const AutoEndTagOutcome outcome = ComputeAutoEndTag(document, 1, 7, 0, [&asked](const QString&) {
        ++asked;
        return false;
    });
    EXPECT_TRUE(outcome.text.isEmpty());
    EXPECT_EQ(outcome.message, QStringLiteral("Unable to auto-insert end tag. Can a valid end tag be here?"));
    EXPECT_EQ(asked, 3);
}

TEST(TagMatching, AutoTypedEndTagFollowsOnlyStartTagsOfListedElements)
{
    PointerArrayManagerW names;
    BuildElementNameList(names);
    struct Case {
        const char* line;
        int32_t caretColumn;   // -1: the end of the line
        const char* endTag;
    };
    const Case cases[] = {
        {"<p class=x>", -1, "</p>"},
        {"<P>", -1, "</P>"},
        {"text <h1>more", 9, "</h1>"},
        {"<br/>", -1, ""},
        {"<p / >", -1, ""},
        {"<img src=x>", -1, ""},     // not in the list
        {"<!-- note -->", -1, ""},
        {"a >", -1, ""},
        {"</p>", -1, ""},
        {"<p.x>", -1, ""},
        {">", -1, ""},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        const int32_t column = c.caretColumn >= 0 ? c.caretColumn : int32_t(line.size());
        EXPECT_EQ(AutoTypedEndTag(line, column, &names), QString::fromLatin1(c.endTag)) << c.line;
    }
}
