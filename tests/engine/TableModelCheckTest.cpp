// The table model on small tables: rows and columns where no cell begins,
// cells past their row group or over each other, "headers" that name no
// header cell and spans out of range are errors where the fault shows;
// rows of another width than the first are warnings; sound tables give
// nothing.

#include "HtmlTreeFindings.h"

#include <gtest/gtest.h>

namespace tree = HtmlTreeFindings;
using Found = HtmlTreeFindings::Found;
using zovengine::kError;
using zovengine::kWarning;

TEST(TableModelCheckTest, EachFaultIsReportedWhereItShows)
{
    struct Case {
        const char* table; // starts on line 3
        // The type matters for short rows: one narrower than the columns set by "<col>" is an
        // error, one narrower than the first row only a warning.
        int32_t type;
        int line;
        const char* word;
    };
    const Case cases[] = {
        {"<table>\n<tr><td rowspan=\"2\">a</td></tr>\n<tr>\n</tr>\n</table>", kError, 6, "Row 2 of its row group"},
        {"<table>\n<tr><td>a</td><td>b</td><td>c</td></tr>\n<tr><td colspan=\"5\">x</td></tr>\n</table>", kError, 5,
         "columns 4 to 5"},
        {"<table>\n<tr><td colspan=\"2\">a</td></tr>\n</table>", kError, 4, "column 2, set up by \"<td>\""},
        {"<table>\n<colgroup><col><col span=\"2\"></colgroup>\n<tr><td>a</td></tr>\n</table>", kError, 4,
         "columns 2 to 3, set up by \"<col>\""},
        {"<table>\n<colgroup><col><col></colgroup>\n<tr><td>a</td></tr>\n</table>", kError, 5, "fewer than the 2 columns"},
        {"<table>\n<tbody><tr><td rowspan=\"3\">a</td></tr>\n<tr><td>b</td></tr></tbody>\n<tbody><tr><td>c</td></tr></tbody>\n</table>",
         kError, 4, "past the end of its row group"},
        {"<table>\n<tr><td>a</td><td rowspan=\"2\">b</td></tr>\n<tr><td colspan=\"2\">c</td></tr>\n</table>", kError, 4,
         "overlapped by a later cell"},
        {"<table>\n<tr><td>a</td><td rowspan=\"2\">b</td></tr>\n<tr><td colspan=\"2\">c</td></tr>\n</table>", kError, 5,
         "overlaps an earlier cell"},
        {"<table>\n<tr><th id=\"h\">H</th><td id=\"d\">x</td></tr>\n<tr><td headers=\"h d\">y</td><td>z</td></tr>\n</table>",
         kError, 5, "names \"d\""},
        {"<table>\n<tr><td colspan=\"1001\">a</td></tr>\n</table>", kError, 4, "at most 1000"},
        {"<table>\n<tr><td rowspan=\"65535\">a</td></tr>\n</table>", kError, 4, "at most 65534"},
        {"<table>\n<tr><td>a</td><td>b</td></tr>\n<tr><td>c</td>\n</tr>\n</table>", kWarning, 6, "fewer than the 2 columns"},
        {"<table>\n<thead><tr><th>a</th></tr></thead>\n<tr><td>b</td><td>c</td></tr>\n</table>", kWarning, 5,
         "more than the 1 column"},
    };
    for (const Case& c : cases) {
        const std::vector<Found> found = tree::Check(tree::PageWithBody(c.table));
        EXPECT_TRUE(tree::Has(found, c.type, c.line, c.word)) << c.table << "\n" << tree::Listed(found);
    }
}

TEST(TableModelCheckTest, SoundTablesGiveNothing)
{
    // The cases that look doubtful but are sound: a "rowspan" of 0 runs to the end of the row
    // group, "headers" may name a cell that comes later, and a nested table's two columns do not
    // widen the outer one. In the last, the first row is 2 + 1 = 3 columns wide and the second has
    // three cells, so a cell begins in column 2 after all.
    const char* tables[] = {
        "<table><caption>c</caption><colgroup><col span=\"2\"></colgroup><thead><tr><th>a</th><th>b</th></tr></thead>"
        "<tbody><tr><td rowspan=\"2\">1</td><td>2</td></tr><tr><td>3</td></tr></tbody>"
        "<tfoot><tr><td colspan=\"2\">f</td></tr></tfoot></table>",
        "<table><tr><td rowspan=\"0\">a</td><td>b</td></tr><tr><td>c</td></tr></table>",
        "<table><tr><td headers=\"later\">b</td></tr><tr><th id=\"later\">H</th></tr></table>",
        "<table><tr><td>a<table><tr><td>x</td><td>y</td></tr></table></td></tr></table>",
        "<table></table><table><tr><td colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
    };
    for (const char* table : tables) {
        const std::vector<Found> found = tree::Check(tree::PageWithBody(table));
        // Warnings count as well as errors here, so a sound table must also keep its rows at one
        // width.
        EXPECT_TRUE(found.empty()) << table << "\n" << tree::Listed(found);
    }
}
