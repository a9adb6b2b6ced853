/*
 * Checks the text class that adds a read cursor and a flag to StrStoreW: counted integer lists,
 * line splitting, delimiter scans outside quotes, and copying. Calls move the cursor through a
 * text, and the results are compared as standard containers. Quote state lives in the caller's
 * variable, so it can pass from one text to the next.
 */
#include "foundation/StrStoreExW.h"
#include "support/CpuTime.h"
#include "support/StrStoreText.h"
#include "foundation/IntStoreW.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> StoredItems(const IntStoreW& list)
{
    return std::vector<int32_t>(list.getItems(), list.getItems() + list.getCount());
}

// Drains the text from its present cursor. The line starts out non-empty, so the length check
// proves that the failing last getNextLine empties its output.
std::vector<std::u16string> AllLines(StrStoreExW& text)
{
    std::vector<std::u16string> lines;
    StrStoreW line(u"stale");
    while (text.getNextLine(line))
        lines.push_back(Units(line));
    EXPECT_EQ(line.getLength(), 0u);
    return lines;
}

TEST(StrStoreExWTest, ParseIntListAcceptsOnlyWellFormedLists)
{
    struct Case {
        const char16_t* text;
        int result;
        std::vector<int32_t> values;   // checked when the text is accepted
    };
    // The accepted form is 1, an item count, then exactly that many items, each number closed by a
    // comma. A missing last comma, a wrong count or anything after the last comma gives -1. An
    // item without digits, as in 1,2,,7, reads as 0.
    const Case cases[] = {
        {u"1,2,5,6,", 2, {5, 6}},
        {u"1,3,10,-20,30,", 3, {10, -20, 30}},
        {u"1,0,", 0, {}},
        {u" 1, +2, -5,\t6,", 2, {-5, 6}},
        {u"1,2,,7,", 2, {0, 7}},
        {u"1,2,5,6", -1, {}},
        {u"1,3,5,6,", -1, {}},
        {u"1,2,5,6,7,", -1, {}},
        {u"2,1,5,", -1, {}},
        {u"1,2,5;6,", -1, {}},
        {u"1,2,5,6, ", -1, {}},
        {u"1,-1,", -1, {}},
        {u"1,", -1, {}},
        {u"", -1, {}},
        {u"1,2000000000,", -1, {}},   // a huge count fails at the end of the text
    };
    for (const Case& c : cases) {
        StrStoreExW text(c.text);
        IntStoreW out(4, 99);
        EXPECT_EQ(text.parseIntList(out), c.result) << ::testing::PrintToString(std::u16string(c.text));
        // No demand is made on out after a rejection. For 1,0, its earlier contents must be gone.
        if (c.result >= 0) {
            EXPECT_EQ(StoredItems(out), c.values);
        }
    }
}

TEST(StrStoreExWTest, IntListTextRoundTrips)
{
    const std::vector<std::vector<int32_t>> lists = {{}, {10, -20, 30}, {INT_MIN, 0, INT_MAX}};
    const char16_t* const texts[] = {u"1,0,", u"1,3,10,-20,30,", u"1,3,-2147483648,0,2147483647,"};
    for (size_t i = 0; i < lists.size(); ++i) {
        IntStoreW list;
        for (int32_t v : lists[i])
            list.resize(int(list.getCount()) + 1, v);
        StrStoreExW text(u"previous text");
        // The old cursor of 3 must not affect the new text: parseIntList below has to read from
        // the first character.
        text.setCursor(3);
        EXPECT_TRUE(text.setIntList(list));
        EXPECT_EQ(Units(text), texts[i]);
        IntStoreW back;
        EXPECT_EQ(text.parseIntList(back), int(lists[i].size()));
        EXPECT_EQ(StoredItems(back), lists[i]);
    }
}

TEST(StrStoreExWTest, EachLineBreakEndsOneLine)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    // CR LF counts as one break, but LF CR as two. A break at the end closes its line without
    // opening another, so x\r\n is one line, and an empty text has none.
    const Case cases[] = {
        {u"a\r\nb\rc\n\nd", {u"a", u"b", u"c", u"", u"d"}},
        {u"x\r\n", {u"x"}},
        {u"\n", {u""}},
        {u"\r\r", {u"", u""}},
        {u"\n\r", {u"", u""}},
        {u"a\n\r\nb\r", {u"a", u"", u"b"}},
        {u"no break", {u"no break"}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        StrStoreExW text(c.text.c_str());
        EXPECT_EQ(AllLines(text), c.lines);
        EXPECT_EQ(text.getCursor(), text.getLength());
        EXPECT_EQ(Units(text), c.text);
    }
}

TEST(StrStoreExWTest, ReadsTheLinesOfALargeTextInOnePass)
{
    std::u16string big;
    const int lineCount = 200000;
    for (int i = 0; i < lineCount; ++i) {
        const std::string line = "line number " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
        big.append(line.begin(), line.end());
    }
    StrStoreExW text(big.c_str());
    // The text holds about 3.8 million units. The wide bound on CPU time tolerates slow machines,
    // yet can expose a reader that walks the text again from its start for each line.
    const auto start = testsupport::ThreadCpuTime();
    const std::vector<std::u16string> lines = AllLines(text);
    const auto elapsed = testsupport::ThreadCpuTime() - start;
    ASSERT_EQ(lines.size(), size_t(lineCount));
    EXPECT_EQ(lines.back(), u"line number 199999");
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(StrStoreExWTest, ScanSkipsDelimitersInsideQuotesAcrossTexts)
{
    uint32_t quotes = 0;
    StrStoreExW tag(u"a='>' b>");
    // The > at index 3 is quoted, so the match is index 7 and the cursor stops just past it, at 8.
    EXPECT_EQ(tag.scanToDelimiter(u'>', quotes), 7);
    EXPECT_EQ(tag.getCursor(), 8u);
    EXPECT_EQ(quotes, 0u);
    EXPECT_EQ(tag.scanToDelimiter(u'>', quotes), -1);

    // The open quote must outlive the first text: quotes carries it over, so the y of the second
    // text still counts as quoted.
    StrStoreExW first(u"a=\"x");
    EXPECT_EQ(first.scanToDelimiter(u'>', quotes), -1);
    EXPECT_EQ(quotes, StrStoreExW::InsideDoubleQuotes);
    StrStoreExW second(u"y\">");
    EXPECT_EQ(second.scanToDelimiter(u'>', quotes), 2);
    EXPECT_EQ(quotes, 0u);

    // Inside one kind of quote the other kind is an ordinary character.
    StrStoreExW mixed(u"\"it's>\" '\"' > c>");
    EXPECT_EQ(mixed.scanToDelimiter(u'>', quotes), 12);
    EXPECT_EQ(mixed.scanToDelimiter(u'>', quotes), 15);
    EXPECT_EQ(mixed.scanToDelimiter(u'>', quotes), -1);
    EXPECT_EQ(quotes, 0u);
}

TEST(StrStoreExWTest, CursorAndFlagTravelWithCopiesOnly)
{
    StrStoreExW source(u"one\ntwo");
    StrStoreW line;
    source.getNextLine(line);
    source.setFlag(1);

    const StrStoreExW copy(source);
    EXPECT_EQ(copy.getCursor(), 4u);
    EXPECT_EQ(copy.getFlag(), 1u);
    EXPECT_EQ(Units(copy), u"one\ntwo");

    StrStoreExW assigned(u"other");
    assigned = source;
    EXPECT_EQ(assigned.getCursor(), 4u);
    EXPECT_EQ(assigned.getFlag(), 1u);
    EXPECT_TRUE(assigned.getNextLine(line));
    EXPECT_EQ(Units(line), u"two");

    StrStoreExW& alias = assigned;
    assigned = alias;
    EXPECT_EQ(Units(assigned), u"one\ntwo");

    // The cast selects construction from the plain base string, which has no cursor or flag to
    // hand over, so both start at 0.
    const StrStoreExW fromPlain(static_cast<const StrStoreW&>(source));
    EXPECT_EQ(fromPlain.getCursor(), 0u);
    EXPECT_EQ(fromPlain.getFlag(), 0u);
    EXPECT_EQ(Units(fromPlain), u"one\ntwo");

    const uint32_t capacity = source.getCapacity();
    source.clear();
    EXPECT_EQ(Units(source), u"");
    EXPECT_EQ(source.getCapacity(), capacity);
    EXPECT_EQ(source.getCursor(), 0u);
    EXPECT_EQ(source.getFlag(), 0u);
}

} // namespace
