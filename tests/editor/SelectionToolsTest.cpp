/*
 * Runs the SelectionTools functions on short UTF-16 texts and compares the outcome they return:
 * whether to replace the selection, the new text, a count and a status message. One test walks a
 * table whose rows are called with the text alone, so tools that need options are bound to them
 * first. The other checks the one-pass cut of line break runs against a slow reference that
 * repeats a plain replacement until nothing matches.
 */
#include "editor/SelectionTools.h"

#include "tests/support/StrStoreText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Outcome = SelectionTools::Outcome;
using ToolCall = std::function<Outcome(const StrStoreW&)>;

ToolCall Sorted(uint32_t options)
{
    return [options](const StrStoreW& text) { return SelectionTools::SortLines(text, options); };
}

// The closure keeps the pointer, not the characters, so name must outlive the call; the literals
// in the table do. With flags 0 a line gets an opening and a closing tag, with kEndEachLine one
// tag behind it.
ToolCall Enclosed(const char16_t* name, uint32_t flags, bool xhtml)
{
    return [=](const StrStoreW& text) { return SelectionTools::EncloseLines(text, name, flags, xhtml); };
}

// False means the selection may stop in the middle of a line, so blanks at its very end stay. In
// the table, the blank after c is kept with false and removed with true, where it makes the count
// 2 + 1 = 3.
ToolCall LineEnds(bool endsAtLineEnd)
{
    return [=](const StrStoreW& text) { return SelectionTools::RemoveWhiteSpaceAtLineEnds(text, endsAtLineEnd); };
}

struct ToolCase {
    const char* name;
    ToolCall tool;
    const char16_t* selection;
    const char16_t* result;   // null: the selection is left alone
    // No sign of whether the text is replaced: removing white space reports 0 although it changes
    // the text, and the duplicate search that finds nothing still returns its unchanged text with
    // 0.
    int count;
    const char16_t* status;
};

// The replacing passes as written: a pass replaces keep + 1 pairs by keep pairs, until one replaces nothing.
int CapByPasses(StrStoreW& text, int keep)
{
    std::u16string find;
    std::u16string replacement;
    // For keep 2 this gives a replacement of two pairs and a search text of three. The search text
    // must stay the longer one, or the passes would never run out of matches.
    for (int i = 0; i < keep; ++i)
        replacement += u"\r\n";
    find = replacement + u"\r\n";
    int total = 0;
    // The starting 1 only lets the first pass run; it is overwritten before total is added to.
    // Each replacement takes away one pair, so total is the number of pairs removed: with keep 1,
    // six pairs shrink to 3, 2 and 1, which is 3 + 1 + 1 = 5.
    for (int passed = 1; passed > 0; total += passed)
        passed = text.replace(find.c_str(), replacement.c_str(), true, false);
    return total;
}

} // namespace

TEST(SelectionTools, EachToolGivesItsTextCountAndStatus)
{
    using S = SelectionTools;
    // With case, B sorts before a; without, a comes before B. Descending, the lines a, B, c
    // therefore become c, a, B with case and c, B, a without. Whichever line ends up last has no
    // break, as in the input.
    const uint32_t kCase = S::kSortCaseSensitive;
    const uint32_t kDown = S::kSortDescending;
    // Some counts follow from a rule. Extra blank lines cut runs of 4 and 3 breaks to 2 each, so 2
    // + 1 = 3 are removed. References count characters and not UTF-16 units, so U+1F600 counts
    // once. Enclosing skips an empty line but includes it in the total, hence 2 out of 3, while a
    // line of blanks is enclosed.
    const ToolCase cases[] = {
        {"lower", S::LowerCase, u"Hello World", u"hello world", 2, u"2 characters changed to lowercase."},
        {"lower, none", S::LowerCase, u"abc 12", nullptr, 0, u"No characters were changed to lowercase."},
        {"upper", S::UpperCase, u"aB", u"AB", 1, u"1 character changed to uppercase."},
        {"upper, none", S::UpperCase, u"AB", nullptr, 0, u"No characters were changed to uppercase."},
        {"invert", S::InvertCase, u"aB1", u"Ab1", 2, u"2 characters inverted."},
        {"invert, none", S::InvertCase, u"12", nullptr, 0, u"No characters were inverted."},
        {"capitalize", S::Capitalize, u"hELLO 1abc\r\nwORLD", u"Hello 1abc\r\nWorld", 1,
         u"Each word of the selected text was capitalized."},
        {"capitalize, none", S::Capitalize, u"Hello 2nd", nullptr, 0, u"No characters were changed."},
        {"entities", S::EncodeEntities, u"a < b & \"c\" < d", u"a &lt; b &amp; \"c\" &lt; d", 3,
         u"3 characters changed to entities."},
        {"entities, none", S::EncodeEntities, u"\"q\"", nullptr, 0, u"No characters were changed to entities."},
        {"references", S::EncodeReferences, u"ab", u"&#97;&#98;", 2,
         u"2 characters were changed to character references."},
        {"references, line break", S::EncodeReferences, u"a\r\n", u"&#97;&#13;&#10;", 3,
         u"3 characters were changed to character references."},
        {"references, above U+FFFF", S::EncodeReferences, u"\U0001F600", u"&#128512;", 1,
         u"1 character was changed to a character reference."},
        {"decode", S::DecodeReferences, u"&lt;&#128512;&amp;", u"<\U0001F600&", 3,
         u"3 character references were changed to characters."},
        {"decode, one", S::DecodeReferences, u"x&#97;", u"xa", 1, u"1 character reference was changed to a character."},
        {"decode, none", S::DecodeReferences, u"a & b", nullptr, 0,
         u"No character references were changed to characters."},
        {"tags", S::RemoveTags, u"<p title=\"a>b\">x</p>", u"x", 2, u"2 tags removed."},
        {"tags, one", S::RemoveTags, u"<br>", u"", 1, u"1 tag removed."},
        {"tags, none", S::RemoveTags, u"a > b", nullptr, 0, u"No tags removed."},
        {"line breaks", S::RemoveLineBreaks, u"a\r\nb\r\nc\r\n", u"a b c\r\n", 2,
         u"2 line breaks removed (changed to spaces)."},
        {"line breaks, none", S::RemoveLineBreaks, u"abc\r\n", nullptr, 0, u"No line breaks removed."},
        {"extra blank lines", S::RemoveExtraBlankLines, u"a\r\n\r\n\r\n\r\nb\r\n\r\n\r\nc", u"a\r\n\r\nb\r\n\r\nc", 3,
         u"3 blank lines removed."},
        {"extra blank lines, none", S::RemoveExtraBlankLines, u"a\r\n\r\nb", nullptr, 0, u"No blank lines removed."},
        {"all blank lines", S::RemoveAllBlankLines, u"a\r\n\r\n\r\nb\r\n  \r\nc", u"a\r\nb\r\n  \r\nc", 2,
         u"2 blank lines removed."},
        {"double breaks, repaired first", S::RemoveDoubleLineBreaks, u"a\r\r\nb\r\n\r\nc", u"a\r\nb\r\n\r\nc", 1,
         u"1 blank line removed."},
        {"double breaks", S::RemoveDoubleLineBreaks, u"a\r\n\r\n\r\nb\r\n\r\nc", u"a\r\n\r\nb\r\nc", 2,
         u"2 blank lines removed."},
        {"double breaks, none", S::RemoveDoubleLineBreaks, u"a\r\nb", nullptr, 0, u"No blank lines removed."},
        {"duplicates", S::RemoveDuplicateLines, u"x\r\n\r\nx\r\n\r\n", u"x\r\n\r\n\r\n", 1,
         u"1 duplicate line removed."},
        {"duplicates, case counts", S::RemoveDuplicateLines, u"a\r\nA", u"a\r\nA", 0, u"0 duplicate lines removed."},
        {"sort, case", Sorted(kCase), u"a\r\nB\r\n", u"B\r\na\r\n", 2, u"2 lines sorted."},
        {"sort, no case", Sorted(0), u"B\r\na\r\n", u"a\r\nB\r\n", 2, u"2 lines sorted."},
        {"sort, case, down", Sorted(kCase | kDown), u"a\r\nB\r\nc", u"c\r\na\r\nB", 3, u"3 lines sorted."},
        {"sort, no case, down", Sorted(kDown), u"a\r\nB\r\nc", u"c\r\nB\r\na", 3, u"3 lines sorted."},
        {"sort, one line", Sorted(0), u"x", u"x", 1, u"1 line sorted."},
        {"white space", S::RemoveWhiteSpace, u"a b\t\r\nc", u"abc", 0, u"Whitespace characters removed."},
        {"line ends, open end", LineEnds(false), u"a  \r\nb \t\r\n c ", u"a\r\nb\r\n c ", 4,
         u"Whitespace characters removed."},
        {"line ends, end at line end", LineEnds(true), u"a  \r\n c ", u"a\r\n c", 3, u"Whitespace characters removed."},
        {"line ends, none", LineEnds(true), u"a\r\n b", nullptr, 0, u"No lines changed."},
        {"li", Enclosed(u"li", 0, false), u"one\r\ntwo", u"<li>one</li>\r\n<li>two</li>", 2,
         u"2 out of 2 lines enclosed."},
        {"p, blank and spaces", Enclosed(u"p", 0, false), u"a\r\n\r\n  \r\n", u"<p>a</p>\r\n\r\n<p>  </p>\r\n", 2,
         u"2 out of 3 lines enclosed."},
        {"one line", Enclosed(u"li", 0, false), u"x", u"<li>x</li>", 1, u"1 out of 1 line enclosed."},
        {"stray carriage returns", Enclosed(u"li", 0, false), u"a\r\r\n\r\r\r\nb\r", u"<li>a</li>\r\n<li>\r</li>\r\n<li>b\r</li>",
         3, u"3 out of 3 lines enclosed."},
        {"custom, empty name", Enclosed(u"", 0, false), u"x", u"<>x</>", 1, u"1 out of 1 line enclosed."},
        {"br, XHTML", Enclosed(u"br", S::kEndEachLine, true), u"a\r\n\r\nb", u"a<br />\r\n\r\nb<br />", 2,
         u"2 out of 3 lines affected."},
        {"br", Enclosed(u"br", S::kEndEachLine, false), u"a\r\n\r\nb\r\n", u"a<br>\r\n\r\nb<br>\r\n", 2,
         u"2 out of 3 lines affected."},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = c.tool(StrStoreW(c.selection));
        EXPECT_EQ(outcome.replace, c.result != nullptr);
        // A null result cannot be made into a string, so the text is compared only where a
        // replacement is expected. Count and status are checked either way.
        if (c.result)
            EXPECT_EQ(Units(outcome.text), std::u16string(c.result));
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_EQ(Units(outcome.status), std::u16string(c.status));
    }
}

TEST(SelectionTools, LineBreakRunsAreCutInOnePassAsTheRepeatedPassesWould)
{
    // These texts vary where runs begin and stop. In the fourth, a lone \n parts six pairs into
    // two runs of three, so keep 1 removes 2 + 2 = 4 pairs and keep 2 removes 1 + 1 = 2.
    const char16_t* const texts[] = {
        u"",         u"\r\n",           u"a\r\n\r\n\r\n\r\n\r\n\r\nb", u"\r\r\n\r\n\r\n\n\r\n\r\n\r\n",
        u"\r\n\r\n", u"\n\r\n\r\n\r\n\r", u"x\r\n\r\ny\r\n\r\n\r\nz\r\n",
    };
    for (const char16_t* text : texts) {
        for (uint32_t keep : {1u, 2u}) {
            // Both ways change their text in place, so each needs its own copy of the source.
            StrStoreW byPasses(text);
            StrStoreW cut(text);
            const int expected = CapByPasses(byPasses, int(keep));
            EXPECT_EQ(SelectionTools::CapLineBreakRuns(cut, keep), expected) << Utf8(StrStoreW(text)) << keep;
            EXPECT_EQ(Units(cut), Units(byPasses)) << keep;
        }
    }
}
