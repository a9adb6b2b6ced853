// Where the checks over the tree put a finding whose place the parser gives
// outside the page: at the nearest end of the text, never outside it.

#include "engine/html/FindingSink.h"

#include <gtest/gtest.h>

TEST(FindingSinkTest, EveryPlaceLandsInsideThePage)
{
    // The page is the first ten bytes; the rest stands for memory past it.
    const std::string buffer = "<p>abc</p><p>more";
    const std::string_view page(buffer.data(), 10);
    struct Case {
        const char* data;
        size_t length;
        size_t offset; // expected
        size_t kept;   // expected length
    };
    const Case cases[] = {
        {buffer.data() + 3, 3, 3, 3},  // inside
        {buffer.data() + 8, 5, 8, 2},  // runs past the end
        {buffer.data() + 10, 4, 10, 0}, // at the end
        {buffer.data() + 14, 2, 10, 0}, // past the end
        {nullptr, 3, 0, 0},             // in no text
    };
    for (const Case& each : cases) {
        HtmlFindings findings;
        FindingSink(page, findings).AddAt(each.data, each.length, 0, "x");
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].offset, each.offset) << "at " << (each.data ? each.data - buffer.data() : -1);
        EXPECT_EQ(findings[0].length, each.kept) << "at " << (each.data ? each.data - buffer.data() : -1);
    }
}
