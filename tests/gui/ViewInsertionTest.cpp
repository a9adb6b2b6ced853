// Markup typed around the selection or at the caret: where the texts go,
// what stays selected and where the caret ends, and one undo step for all.

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/ViewInsertion.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a text with a selection, what is typed before and after it, and the text
// and selection that must result. Offsets are UTF-16 units. The caret may lie before the anchor,
// and that direction has to survive the insertion.
struct InsertionCase {
    const char* label;
    const char16_t* text;
    int32_t anchor;
    int32_t caret;
    const char16_t* start;
    const char16_t* end;
    ViewInsertion::Options options;
    const char16_t* expected;
    int32_t expectedAnchor;
    int32_t expectedCaret;
};

// The options are filled by position, and the three below switch on one flag each, so a change in
// the order of the fields in Options would silently change what they mean.
constexpr ViewInsertion::Options kPlain{};
constexpr ViewInsertion::Options kNewLine{true, false, false};
constexpr ViewInsertion::Options kBackspace{false, true, false};
constexpr ViewInsertion::Options kSpace{false, false, true};

} // namespace

TEST(ViewInsertion, TextsGoAroundTheSelectionOrTheCaretAndTheCaretEndsWhereTheUserWantsIt)
{
    // With the caret at 2 in "abcd", "<b>" takes three units and the caret ends at 5, between the
    // two texts. In the first row with a CR, the selection 3 to 9 loses its two leading blanks and
    // starts at 5; "<li>" and the break add six, so "item" is selected from 11 to 15.
    const InsertionCase cases[] = {
        {"no selection: caret between", u"abcd", 2, 2, u"<b>", u"</b>", kPlain, u"ab<b></b>cd", 5, 5},
        {"selection kept selected", u"a word b", 2, 6, u"<b>", u"</b>", kPlain, u"a <b>word</b> b", 5, 9},
        {"caret at the selection's start", u"a word b", 6, 2, u"<b>", u"</b>", kPlain, u"a <b>word</b> b", 9, 5},
        {"no end text replaces the selection", u"a word b", 2, 6, u"<br>", u"", kPlain, u"a <br> b", 6, 6},
        {"CR in the start text leaves leading blanks out", u"x\r\n  item", 3, 9, u"<li>\r", u"</li>", kPlain,
         u"x\r\n  <li>\r\nitem</li>", 11, 15},
        {"CR in the end text leaves the final break out", u"item\r\nnext", 0, 6, u"<p>", u"\r</p>", kPlain,
         u"<p>item\r\n</p>\r\nnext", 3, 7},
        {"a selection of blanks only trims to nothing", u"a   b", 1, 4, u"<x>\r", u"</x>", kPlain,
         u"a   <x>\r\n</x>b", 9, 9},
        {"space after a letter", u"word", 4, 4, u"x=", u"", kSpace, u"word x=", 7, 7},
        {"no space after a blank", u"a ", 2, 2, u"x=", u"", kSpace, u"a x=", 4, 4},
        {"no space in column 0", u"a\r\n", 3, 3, u"x=", u"", kSpace, u"a\r\nx=", 5, 5},
        {"no space when enclosing", u"a word", 2, 6, u"<b>", u"</b>", kSpace, u"a <b>word</b>", 5, 9},
        {"new line after the start text", u"", 0, 0, u"<m c=\"", u"\" />", kNewLine, u"<m c=\"\r\n\" />", 8, 8},
        {"new line with an enclosed selection", u"S", 0, 1, u"<m c=\"", u"\" />", kNewLine,
         u"<m c=\"\r\nS\" />", 8, 9},
        {"backspace after the start text", u"ab", 2, 2, u"<x>", u"", kBackspace, u"ab<x", 4, 4},
        {"CR LF, tab and backspace in a text", u"", 0, 0, u"a\r\n\tbc\b", u"", kPlain, u"a\r\n\tb", 5, 5},
    };
    for (const InsertionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new document and view for each row, so that undo finds the steps of one insertion. The
        // view is declared after the document and is therefore destroyed before it.
        EditDocument document;
        document.loadText(c.text);
        EditView view;
        view.setEditDocument(&document);
        view.setSelection(c.anchor, c.caret);
        ViewInsertion::InsertAround(view, c.start, c.end, c.options);
        EXPECT_EQ(document.text(), QString::fromUtf16(c.expected));
        EXPECT_EQ(view.anchorOffset(), c.expectedAnchor);
        EXPECT_EQ(view.caretOffset(), c.expectedCaret);
        // The whole insertion is one step back.
        document.undo();
        // Comparing with the row's own text works because its breaks are CR LF already, and
        // loading leaves those as they are.
        EXPECT_EQ(document.text(), QString::fromUtf16(c.text));
    }
}

TEST(ViewInsertion, AnEmptyTextTypesNothingAndAReadOnlyDocumentRefusesThePieces)
{
    EditDocument document;
    document.loadText(u"ab");
    EditView view;
    view.setEditDocument(&document);
    view.setCaretOffset(2);
    EXPECT_FALSE(ViewInsertion::TypeAtCaret(view, u"", true));
    EXPECT_EQ(document.text(), QStringLiteral("ab"));
    // Set after loading, so the refusal concerns the insertion alone.
    document.setReadOnly(true);
    ViewInsertion::InsertAround(view, u"<b>", u"</b>", kPlain);
    EXPECT_EQ(document.text(), QStringLiteral("ab"));
}
