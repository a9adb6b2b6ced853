// The style sheet checks against the CSS data, without a worker process.

#include "engine/css/CssChecker.h"
#include "engine/css/CssData.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/CssValueMatcher.h"
#include "engine/css/CssValueSyntax.h"
#include "engine/shared/EngineVocabulary.h"
#include "engine/shared/MessageCollector.h"
#include "engine/shared/TextPositions.h"
#include "engine/ZovEngineApi.h"
#include "support/CpuTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <set>
#include <string_view>
#include <vector>

using namespace zovengine;

namespace {

// Keeps its own copy of the message text, so a finding outlives the collector and the text buffer
// it came from. Lines and columns count from 1.
struct CssFinding {
    int line;
    int column;
    int type;
    std::string text;
};

// Runs a whole check in this process: the checker reports into the collector, which places the
// reports with the help of the positions, and Finish hands over messages and texts. With
// declarationsOnly the input is read like a style attribute, without selector or braces.
std::vector<CssFinding> CheckCss(const std::string& css, bool declarationsOnly = false)
{
    // Must be built from the same string that is checked below, or the reported lines and columns
    // would belong to another text.
    TextPositions positions(css);
    MessageCollector messages(positions);
    if (declarationsOnly)
        CssChecker(messages).CheckDeclarations(css, 0);
    else
        CssChecker(messages).CheckStyleSheet(css, 0);
    // A message carries only an offset and a length into this one shared buffer. The loop calls
    // Finish once, before its first pass, so the buffer is filled by the time substr cuts a text
    // out of it.
    std::string texts;
    std::vector<CssFinding> found;
    for (const WorkerMessage& message : messages.Finish(texts))
        found.push_back({message.line, message.character, message.type,
                         texts.substr(message.textOffset, message.textLength)});
    return found;
}

// Gives one "line:column type text" row per finding for failure messages. The type is printed as
// its number, not as a word.
std::string Listed(const std::vector<CssFinding>& found)
{
    std::string listed;
    for (const CssFinding& finding : found)
        listed += std::to_string(finding.line) + ":" + std::to_string(finding.column) + " " +
                  std::to_string(finding.type) + " " + finding.text + "\n";
    return listed;
}

} // namespace

// Checks that the message points at the token which breaks the value, not just at the declaration.
TEST(CssCheckerTest, InvalidValuesAreErrorsThatSayWhatIsWrong)
{
    // Columns include the four characters of "a { ". In "width: 10pz" the name starts at column 5
    // and takes seven characters with its colon and space, so "10pz" is at 12.
    struct Case {
        const char* declaration;
        int column; // of the token at fault, in "a { " + declaration
        const char* words;
    };
    // The column shows which token gets the blame. In "rgb(1, 2)" it is the ")" at 20, where a
    // third component should have come; in "12 px" it is the bare number at 16, not the detached
    // unit. With no value at all there is no token to point at, so "font-family: " is blamed at
    // its name, column 5.
    for (const Case& test : {
             Case{"width: 10pz", 12, "unknown unit \"pz\""},
             Case{"color: #12", 12, "3, 4, 6 or 8 hexadecimal digits"},
             Case{"width: -10px", 12, "out of the range"},
             Case{"margin: 1px 2px 3px 4px 5px", 29, "\"5px\" is not expected"},
             Case{"display: flexbox", 14, "\"flexbox\""},
             Case{"z-index: 1.5", 14, "\"1.5\""},
             Case{"color: rgb(1, 2)", 20, "missing before \")\""},
             Case{"width: calc(100% - 10px) 5px", 30, "\"5px\""},
             Case{"font-size: 12 px", 16, "\"12\""},
             Case{"font-family: ", 5, "missing"},
             // An old IE hack at the end hides no fault before it.
             Case{"width: 7qq\\0", 12, "unknown unit"},
             Case{"color: red\\0/", 17, "\"/\""},
         }) {
        // The wrapper closes the declaration and the rule properly, so the value is the only
        // possible source of a finding.
        const std::vector<CssFinding> found = CheckCss(std::string("a { ") + test.declaration + "; }");
        // An ASSERT, because the lines below read found[0]; it also refuses a second report for
        // the same value.
        ASSERT_EQ(found.size(), 1u) << test.declaration << "\n" << Listed(found);
        EXPECT_EQ(found[0].type, kError) << test.declaration;
        EXPECT_EQ(found[0].column, test.column) << test.declaration;
        EXPECT_NE(found[0].text.find(test.words), std::string::npos) << found[0].text;
        EXPECT_NE(found[0].text.find("Invalid value for property"), std::string::npos) << found[0].text;
    }
}

// One large sheet must pass without a single finding, warnings included. It mixes modern syntax
// with old hacks, since both occur in real style sheets and a false alarm on either would be
// noise.
TEST(CssCheckerTest, ValidModernAndLegacyStyleSheetsPass)
{
    // The literal begins right after "R\"(", which keeps "@charset" at the very start of the
    // sheet. It ends at the first ")" followed by a double quote, so CSS added here must not
    // contain that pair; the "-ms-filter" string, which ends in ")", is in single quotes for this
    // reason too.
    const std::string sheet = R"(@charset "utf-8";
@import url("base.css") screen;
@layer reset, base;
:root { --brand: #0a6; --gap: clamp(1rem, 2vw, 3rem); --block: { a: b }; }
@font-face { font-family: "Inter"; src: url(inter.woff2) format("woff2"), local("Inter"); font-weight: 100 900;
  unicode-range: U+0000-00FF, U+0131; font-display: swap; }
@media (max-width: 600px) { body { color: rgb(0 0 0 / 50%); background: #ABCDEF80; } }
.g { display: grid; grid-template-columns: [full-start] minmax(1rem, 1fr) [content-start] minmax(0, 60rem) [full-end];
  grid-template-areas: "a b" "c d"; }
@-webkit-keyframes spin { from { transform: rotate(0deg); } 50% { transform: rotate(.5turn) scale(1.2); } }
@page :first { margin: 1in; size: A4 portrait; @top-left { content: "x"; } }
.card { color: var(--brand); padding: calc(var(--gap) / 2) 1em; & .title { font: italic bold 1.2em/1.4 "Helvetica Neue", Arial, sans-serif; }
  &:hover { color: color-mix(in srgb, red 40%, blue); } }
.btn { background: linear-gradient(to right, #fff 0%, rgba(255,255,255,.5) 100%), url(bg.png) no-repeat center / cover;
  box-shadow: 0 0 0 1px rgba(0,0,0,.1), inset 0 1px 2px hsl(210 10% 50% / .3); transition: color .2s ease-in-out; }
.legacy { *zoom: 1; _height: 1px; filter: alpha(opacity=50); filter: progid:DXImageTransform.Microsoft.gradient(enabled=false);
  -moz-border-radius: 3px; display: -webkit-box; background: -webkit-linear-gradient(top, #fff, #000); color: red !important; }
.ie { width: 7ch\0; color: red\9; margin: 0 auto \9; display: block\9; -ms-filter: 'progid:DXImageTransform.Microsoft.Alpha(Opacity=80)'; }
.v { color: inherit; margin: initial; padding: unset; all: revert; border: revert-layer; width: fit-content; height: 100dvh; }
)";
    const std::vector<CssFinding> found = CheckCss(sheet);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

// Separates what is wrong everywhere from what concerns one browser: an unknown plain name is an
// error, while a vendor name, or a bad value of a vendor property, is a warning.
TEST(CssCheckerTest, NamesAreCheckedAndVendorOnlyOnesAreWarnings)
{
    const std::vector<CssFinding> found = CheckCss("a { colr: red; -webkit-fancy: 1; -webkit-transition: 1px; }\n"
                                                   "@foo x;\n@-ms-viewport { width: device-width; }\n"
                                                   "@font-face { font-family: x; foo: bar; src: 12px; }\n"
                                                   "b { -ms-filter: progid:DXImageTransform.Microsoft.Alpha(Opacity=80); }\n");
    // Pairs of line and type in the order of the sheet. The collected findings must come in this
    // order, as they are compared by index.
    const std::vector<std::pair<int, int>> expected = {{1, kError}, {1, kWarning}, {1, kWarning}, {2, kError},
                                                       {3, kWarning}, {4, kError}, {4, kError}, {5, kWarning}};
    ASSERT_EQ(found.size(), expected.size()) << Listed(found);
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].line, expected[i].first) << Listed(found);
        EXPECT_EQ(found[i].type, expected[i].second) << Listed(found);
    }
    EXPECT_EQ(found[0].text, "Property \"colr\" does not exist.");
    EXPECT_EQ(found[3].text, "At-rule \"@foo\" does not exist.");
    EXPECT_EQ(found[5].text, "Descriptor \"foo\" is not allowed in \"@font-face\".");

    // A style attribute holds declarations only.
    const std::vector<CssFinding> attribute = CheckCss("color: #ff; margin: 0 auto", true);
    // Exactly one finding also shows that "margin: 0 auto", which has no closing semicolon, is
    // accepted.
    ASSERT_EQ(attribute.size(), 1u) << Listed(attribute);
    // "color: " takes seven characters, so the value starts at 8; no "a { " comes before it here.
    EXPECT_EQ(attribute[0].column, 8);
}

// Checks the prelude grammar first in isolation, with exact columns, and then inside a sheet,
// where nesting, line breaks and the missing prefix matter.
TEST(CssCheckerTest, DocumentRulePreludesGetTheVerdictsOfCsstree)
{
    // "@-moz-document " is 15 characters long, so a prelude starts at column 16. "url-prefix("
    // fills 16 to 26, which puts its first argument, or the ")" of an empty one, at 27.
    struct Case {
        const char* prelude;
        int column; // of our finding in "@-moz-document " + prelude, where csstree-validator puts its own; 0: valid
    };
    // An unquoted address is fine in "url(...)", which CSS reads as a token of its own, but the
    // other functions need a string. Function names match in any case, and comments around the
    // string do not count. The empty prelude has no token to blame, so it is reported at the
    // at-rule itself, column 1.
    for (const Case& test : {
             Case{"url-prefix()", 27}, // the Firefox-only hack
             Case{"url-prefix(\"\")", 0},
             Case{"url-prefix('')", 0},
             Case{"url-prefix(http://x)", 27},
             Case{"url-prefix(a)", 27},
             Case{"URL-PREFIX( \"http://x\" )", 0},
             Case{"url-prefix(/*a*/\"x\"/*b*/)", 0},
             Case{"url(http://x)", 0},
             Case{"url(\"http://x\")", 0},
             Case{"url()", 0},
             Case{"domain(x.com)", 23},
             Case{"domain(\"x.com\")", 0},
             Case{"regexp(\"https:.*\")", 0},
             Case{"regexp(https)", 23},
             Case{"media-document(\"image\")", 0},
             Case{"url-prefix(\"\"), domain(\"x\")", 0},
             Case{"url-prefix(), domain(\"x\")", 27},
             Case{"url-prefix(\"\") domain(\"x\")", 31},
             Case{"url-prefix(\"a\" \"b\")", 31},
             Case{",url-prefix(\"a\")", 16},
             Case{"url-prefix(\"a\"),", 31}, // csstree-validator: 32, just after the comma
             Case{"garbage", 16},
             Case{"foo(\"x\")", 16},
             Case{"", 1},
         }) {
        // The block behind the prelude is valid, so any finding comes from the prelude.
        const std::vector<CssFinding> found =
            CheckCss(std::string("@-moz-document ") + test.prelude + " { a { color: red; } }");
        // Column 0 cannot occur in a real finding, as columns start at 1, so it can mark the valid
        // rows. They must skip the rest, which reads found[0].
        if (test.column == 0) {
            EXPECT_TRUE(found.empty()) << test.prelude << "\n" << Listed(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << test.prelude << "\n" << Listed(found);
        EXPECT_EQ(found[0].column, test.column) << test.prelude;
        // Only Firefox reads the prefixed rule, and it takes an empty "url-prefix()".
        EXPECT_EQ(found[0].type, kWarning) << test.prelude;
    }

    // The unprefixed rule is an error; a prelude is placed by line wherever the rule stands.
    const std::vector<CssFinding> found = CheckCss("@document url-prefix() { a { colr: red; } }\n"
                                                   "@media screen { @-moz-document url-prefix(\"\"),\n"
                                                   "  url-prefix() { } }\n"
                                                   "@-moz-document domain(x);\n"
                                                   "@document {}\n"
                                                   "a { @document url(x), regexp(\"a\") { color: red; } }\n");
    const CssFinding expected[] = {
        {1, 22, kError, "Invalid value for the prelude of \"@document\": something is missing before \")\"."},
        {1, 30, kError, "Property \"colr\" does not exist."},
        {3, 14, kWarning, "Invalid value for the prelude of \"@-moz-document\": something is missing before \")\"."},
        {4, 23, kWarning, "Invalid value for the prelude of \"@-moz-document\": \"x\" is not expected here."},
        {5, 1, kError, "At-rule \"@document\" needs a prelude."},
    };
    // Stops here on a different count, since the loop indexes both lists with the same i.
    ASSERT_EQ(found.size(), std::size(expected)) << Listed(found);
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].line, expected[i].line) << Listed(found);
        EXPECT_EQ(found[i].column, expected[i].column) << Listed(found);
        EXPECT_EQ(found[i].type, expected[i].type) << Listed(found);
        EXPECT_EQ(found[i].text, expected[i].text);
    }
}

// Looks only for the presence of each message. Their number, order and positions are left open,
// because one broken spot can lead to further reports.
TEST(CssCheckerTest, StructureFaultsAreStillFound)
{
    const std::vector<CssFinding> found = CheckCss("a { color: red; ]\nb { content: \"open; }\n/* open");
    std::string texts;
    for (const CssFinding& finding : found)
        texts += finding.text + "|";
    for (const char* words : {"Unexpected \"]\".", "The string is not closed.", "The comment is not closed.",
                              "\"{\" is not closed."})
        EXPECT_NE(texts.find(words), std::string::npos) << words << "\n" << Listed(found);
}

// Compile returns null for a syntax it cannot read. This test holds both sides: broken notation
// must be refused, and the notation in the CSS data must compile, apart from a short list of
// types.
TEST(CssCheckerTest, MalformedValueSyntaxIsRefusedAndEveryKnownOneCompiles)
{
    // Brackets nested 1000 deep, well formed but beyond what may be accepted. Compile must answer
    // null for it rather than run out of stack.
    const std::string deep = std::string(1000, '[') + "a" + std::string(1000, ']');
    // The braces after a term hold a count. "{2,1}" has its ends reversed, "{0}" allows nothing,
    // and 99999999999 does not fit in 32 bits. The failure text is cut to 40 characters because
    // the deep case has 2001.
    for (const std::string& malformed :
         {std::string("a |? b"), std::string("a |"), std::string("| a"), std::string("a && "), std::string("a || | b"),
          std::string("[ ]"), std::string("[ a"), std::string("f( a |)"), std::string(""), std::string("''"),
          std::string("a{2,1}"), std::string("a{x}"), std::string("a{0}"), std::string("a{\u221e}"),
          std::string("a{99999999999}"), std::string("a{-1}"), std::string("<>"), std::string("<length [0,1>"),
          std::string("<length [a,b]>"), std::string("<length [0,1] x>"), deep})
        EXPECT_EQ(CssValueSyntax::Compile(malformed), nullptr) << malformed.substr(0, 40);
    for (const char* valid : {"<length> | auto", "rgb( <number>{3} )", "[ <color> || <url> ]#", "<time [0s,\u221e]>",
                              "a{2,}", "a#{1,4}", "f()", "<'margin-top'>{1,4} && b?"})
        EXPECT_NE(CssValueSyntax::Compile(valid), nullptr) << valid;
    // Goes through the real data, so an entry that uses unsupported notation shows up here by
    // name.
    for (size_t i = 0; i < CssData::kPropertyCount; ++i)
        EXPECT_NE(CssValueSyntax::Compile(CssData::kProperties[i].syntax), nullptr) << CssData::kProperties[i].name;
    // These few types are written in forms that no value is matched against (at-rule names, selectors, blocks).
    const std::set<std::string_view> notValueSyntax = {"-ms-filter-function", "an+b",           "feature-type",
                                                       "general-enclosed",    "keyframe-block", "page-margin-box-type",
                                                       "url-modifier"};
    // The comparison works both ways: a type that stops compiling fails, and so does a listed
    // exception that starts to compile, which keeps the list from going stale.
    for (size_t i = 0; i < CssData::kTypeCount; ++i)
        EXPECT_EQ(CssValueSyntax::Compile(CssData::kTypes[i].syntax) == nullptr,
                  notValueSyntax.count(CssData::kTypes[i].name) != 0)
            << CssData::kTypes[i].name << ": " << CssData::kTypes[i].syntax;
    for (size_t rule = 0; rule < CssData::kAtRuleCount; ++rule)
        for (size_t i = 0; i < CssData::kAtRules[rule].descriptorCount; ++i) {
            // The descriptors of all at-rules lie in one flat table, and a rule owns a run of it.
            // A rule with firstDescriptor 10 and descriptorCount 3 owns entries 10, 11 and 12.
            const CssData::NamedSyntax& descriptor = CssData::kDescriptors[CssData::kAtRules[rule].firstDescriptor + i];
            EXPECT_NE(CssValueSyntax::Compile(descriptor.syntax), nullptr) << descriptor.name;
        }
}

// The query is more lenient than the checker: it says yes to any of these prefixed or custom
// names, while an invented "-webkit-" name in a sheet draws a warning.
TEST(CssCheckerTest, TheKnownPropertyQueryAnswersFromTheData)
{
    for (const char* known : {"color", "grid-template-areas", "text-wrap-mode", "-webkit-anything", "--custom"})
        EXPECT_TRUE(EngineVocabulary::IsKnownCssProperty(known)) << known;
    for (const char* unknown : {"colour", "font-wieght", ""})
        EXPECT_FALSE(EngineVocabulary::IsKnownCssProperty(unknown)) << unknown;
}

// Guards against matching that backtracks or recurses without limit. Each sheet has a single huge
// value, and the bound is generous, so only a real blow-up exceeds it.
TEST(CssCheckerTest, HostileValuesStayFast)
{
    struct Case {
        const char* name;
        std::string sheet;
    };
    std::string families = "a { font-family: ";
    std::string shadows = "a { box-shadow: ";
    std::string nested = "a { width: ";
    std::string words = "a { grid-template-areas: ";
    // Builds four shapes at once: a valid list of names, shadows with the colour wrongly placed
    // between the lengths, 10000 nested "calc(", and unquoted words where strings are expected.
    for (int i = 0; i < 10000; ++i) {
        families += "f" + std::to_string(i) + ", ";
        shadows += "1px 2px red 3px, ";
        nested += "calc(";
        words += "xyz\n  ";
    }
    families += "serif; }";
    shadows += "1px; }";
    // As many ")" as there were "calc(", so the nesting is balanced and depth is the only
    // difficulty.
    nested += "1px" + std::string(10000, ')') + "; }";
    words += "; }";
    for (const Case& test : {Case{"a long list", families}, Case{"a long invalid list", shadows},
                             Case{"deep nesting", nested}, Case{"many words", words}}) {
        // Keeps the test meaningful: a sheet that shrank through an edit would pass the time limit
        // without proving much.
        ASSERT_GT(test.sheet.size(), 50000u);
        const auto start = testsupport::ThreadCpuTime();
        const std::vector<CssFinding> found = CheckCss(test.sheet);
        EXPECT_LT(testsupport::ThreadCpuTime() - start, std::chrono::seconds(2)) << test.name;
        // Does not fix the verdict, only its size: a huge bad value may not flood the list with
        // one finding per item.
        EXPECT_LE(found.size(), 2u) << test.name << "\n" << Listed(found);
    }
}

namespace {

// A declaration whose value is `count` copies of `item` joined by `separator`, then `last`.
std::string LongValue(const char* property, const char* item, const char* separator, const char* last, int count)
{
    // The separator follows each copy, so it also stands before `last`. Item "x", separator ", ",
    // last "y" and count 2 give "x, x, y", which is count + 1 pieces.
    std::string sheet = std::string("a { ") + property + ": ";
    for (int i = 0; i < count; ++i)
        sheet += std::string(item) + separator;
    return sheet + last + "; }";
}

// Times one complete check, collecting of the messages included. The caller builds the sheet
// beforehand, so its construction is not measured; `found` is replaced on each call.
std::chrono::nanoseconds TimeToCheck(const std::string& sheet, std::vector<CssFinding>& found)
{
    const auto start = testsupport::ThreadCpuTime();
    found = CheckCss(sheet);
    return testsupport::ThreadCpuTime() - start;
}

} // namespace

// Compares two lengths of the same list instead of using a fixed limit, so the result depends on
// growth and not on the speed of the machine.
TEST(CssCheckerTest, LongListsTakeTimeInProportionToTheirLength)
{
    // `findings` is the exact count for the long list. When lastIsFaulty is false, a finding may
    // lie anywhere, as with the pasted selector.
    struct Case {
        const char* property;
        const char* item;
        const char* separator;
        const char* last;
        bool lastIsFaulty; // and must be found there, after all the items before it were taken
        size_t findings;
    };
    // The faulty rows go wrong only in their last item: an unknown unit after "red", and a third
    // time where a transition takes two. The matcher must get through the items before it to find
    // the fault, which is where repeated attempts would cost most.
    const Case cases[] = {
        {"font-family", "\"Open Sans\", f", ", ", "serif", false, 0},
        {"background", "url(a.png) no-repeat center / cover", ", ", "red", false, 0},
        {"background", "url(a.png) 0 0 / 10px repeat-x", ", ", "red 10pz", true, 1},
        {"box-shadow", "0 0 0 1px rgba(0, 0, 0, .1)", ", ", "inset 1px 2px red", false, 0},
        {"transition", "color .2s ease-in-out", ", ", "all 1s 2s 3s", true, 1},
        {"grid-template-areas", "\"a b c d e f\"", "\n  ", "\"a\"", false, 0},
        {"color", "div > p.x:hover[a=b] ~", " ", "li", false, 1}, // a selector pasted as a value
    };
    constexpr int kItems = 600;
    for (const Case& test : cases) {
        // 600 copies against 2400, alike in everything else, so the ratio of the times reflects
        // the length.
        const std::string small = LongValue(test.property, test.item, test.separator, test.last, kItems);
        const std::string large = LongValue(test.property, test.item, test.separator, test.last, 4 * kItems);
        std::vector<CssFinding> foundSmall;
        std::vector<CssFinding> foundLarge;
        // Four times the items in at most about eight times the time: a quadratic matcher takes sixteen.
        // CPU time, measured again and interleaved: what is left of other programs' doings (caches) differs
        // from run to run, a fault shows in every run.
        auto fastestSmall = std::chrono::nanoseconds::max();
        // All three start at the largest value, so "fastestLarge < allowed" is false at first and
        // at least one run takes place.
        auto fastestLarge = fastestSmall;
        auto allowed = fastestSmall;
        // Ends at the first run that meets the bound and gives up after five. Linear matching
        // usually needs one run; only a failing case pays for all of them.
        for (int run = 0; run < 5 && !(fastestLarge < allowed); ++run) {
            // Keeps the minimum, since disturbances add time and the fastest run is closest to the
            // real cost.
            fastestSmall = std::min(fastestSmall, TimeToCheck(small, foundSmall));
            fastestLarge = std::min(fastestLarge, TimeToCheck(large, foundLarge));
            // Computed after the first measurement, as 8 times the starting maximum would
            // overflow. If the small list takes 2 ms the bound is 19 ms: linear growth needs about
            // 8, quadratic about 32. The 3 ms keep very short times from failing on noise.
            allowed = 8 * fastestSmall + std::chrono::milliseconds(3);
        }
        EXPECT_LT(fastestLarge, allowed) << test.property << " " << test.item << ": "
                                         << std::chrono::duration<double, std::milli>(fastestSmall).count() << " ms, then "
                                         << std::chrono::duration<double, std::milli>(fastestLarge).count() << " ms";
        // Must come before foundLarge[0] is read below. The sheet is not printed, only the
        // property and the findings.
        ASSERT_EQ(foundLarge.size(), test.findings) << test.property << "\n" << Listed(foundLarge);
        if (test.lastIsFaulty) {
            // rfind gives an offset from 0, hence the + 1 for a column. It can be compared with a
            // column because the faulty rows use ", " as separator and stay on one line. The fault
            // may lie further on: in "red 10pz" it is four characters after the start.
            EXPECT_GE(size_t(foundLarge[0].column), large.rfind(test.last) + 1) << Listed(foundLarge);
        }
    }
}
