/*
 * Checks the document behind the editor and what its views see of it: the modified and read-only
 * states, undo groups, line markers, searching, line measures, background styling and the sharing
 * of one text by several views. Offsets are UTF-16 units, while the text control underneath counts
 * UTF-8 bytes, so several texts hold accents or an emoji to keep the two apart. Loading turns line
 * breaks into CR LF, which counts as two units in the expected offsets. Work put off to the event
 * loop, such as styling, is checked after events have been processed.
 */
#include "EditTestSupport.h"
#include "support/WholeTextReads.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

TEST(EditDocumentState, ModifiedFollowsEditsSavePointsAndTheForcedMark)
{
    EditDocument document;
    // The spy is in place before the load, so a signal sent by loading would upset the count at
    // the end.
    QSignalSpy changes(&document, &EditDocument::modifiedChanged);
    document.loadText(u"text");
    EXPECT_FALSE(document.isModified());
    ASSERT_TRUE(document.insertText(0, u"more "));
    EXPECT_TRUE(document.isModified());
    document.setModified(false);
    EXPECT_FALSE(document.isModified());
    document.undo();
    EXPECT_TRUE(document.isModified()) << "undoing past the save point changes the text";
    document.redo();
    EXPECT_FALSE(document.isModified());
    // A document can be marked changed while its text equals the saved one,
    // and stays so until the next save point.
    document.setModified(true);
    EXPECT_TRUE(document.isModified());
    ASSERT_TRUE(document.insertText(0, u"x"));
    // The undo brings the text back to the save point, yet the forced mark keeps the document
    // modified. Neither the insertion nor this undo sends a signal, since the state stays the
    // same.
    document.undo();
    EXPECT_TRUE(document.isModified());
    document.setModified(false);
    EXPECT_FALSE(document.isModified());
    // The six changes are the insertion, the save point, the undo, the redo, the forced mark and
    // the last save point; they alternate, starting with true and ending with false.
    ASSERT_EQ(changes.count(), 6);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_EQ(changes.at(5).at(0).toBool(), false);
}

TEST(EditDocumentState, DocumentAndViewReadOnlyAreKeptApart)
{
    EditDocument document;
    document.loadText(u"abc");
    EditView view;
    view.setEditDocument(&document);

    // The flag belongs to the view: it stops typing and commands there, while the document itself
    // still accepts edits from the program.
    view.setViewReadOnly(true);
    EXPECT_FALSE(document.isReadOnly());
    EXPECT_FALSE(view.isEditable());
    EXPECT_FALSE(view.replaceSelection(u"typed"));
    EXPECT_FALSE(view.runCommand(EditCommand::NewLine));
    EXPECT_TRUE(document.insertText(3, u"d")) << "the program still edits a document a view only shows";
    EXPECT_EQ(document.text(), QStringLiteral("abcd"));
    EditView writable;
    writable.setEditDocument(&document);
    writable.setCaretOffset(0);
    EXPECT_TRUE(writable.replaceSelection(u"<")) << "another view's flag does not hold this one";
    EXPECT_TRUE(writable.runCommand(EditCommand::NewLine));
    // The "<" goes in at offset 0 and the caret follows it, so the line break lands between it and
    // "abcd".
    EXPECT_EQ(document.text(), QStringLiteral("<\r\nabcd"));
    view.setViewReadOnly(false);
    EXPECT_TRUE(view.replaceSelection(u"!"));

    // The document's flag works the other way round: it makes a view uneditable without changing
    // the view's own flag, and it stops the program's edits too.
    document.setReadOnly(true);
    EXPECT_FALSE(view.isViewReadOnly());
    EXPECT_FALSE(view.isEditable());
    EXPECT_FALSE(document.insertText(0, u"x"));
    EXPECT_FALSE(view.replaceSelection(u"x"));
    // A read-only document is loaded again all the same (a reload).
    document.loadText(u"fresh");
    EXPECT_EQ(document.text(), QStringLiteral("fresh"));
    // The reload replaced the text and left the flag as it was.
    EXPECT_TRUE(document.isReadOnly());
    document.setReadOnly(false);
    EXPECT_TRUE(view.replaceSelection(u"x"));
}

TEST(EditDocumentState, AnUndoGroupIsOneUndoStep)
{
    EditDocument document;
    document.loadText(u"one");
    EXPECT_FALSE(document.canUndo()) << "a load leaves nothing to undo";
    {
        // The group lasts for the scope and closes when it is destroyed, so the undo must come
        // after the brace. The text goes from "one" to "one two", then "zero one two", and loses
        // the three letters at offset 5, which leaves two blanks in a row.
        EditDocument::UndoGroup group(document);
        document.insertText(3, u" two");
        document.insertText(0, u"zero ");
        document.deleteText(5, 3);
    }
    EXPECT_EQ(document.text(), QStringLiteral("zero  two"));
    document.undo();
    EXPECT_EQ(document.text(), QStringLiteral("one"));
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.canRedo());
    // Redo puts a step back on the undo side first; otherwise emptying the buffer would have
    // nothing to prove.
    document.redo();
    document.emptyUndoBuffer();
    EXPECT_FALSE(document.canUndo());
}

TEST(EditDocumentMarkers, OneMarkerKindPerLineFollowingItsLine)
{
    constexpr int kNone = EditDocument::kNoLineMarker;
    constexpr int kError = EditDocument::kErrorLineMarker;
    constexpr int kWarning = EditDocument::kWarningLineMarker;
    constexpr int kMessage = EditDocument::kMessageLineMarker;
    EditDocument document;
    document.loadText(u"a\nb\nc\n");
    document.setLineMarker(1, kWarning);
    EXPECT_EQ(document.lineMarker(1), kWarning);
    document.setLineMarker(1, kError);
    EXPECT_EQ(document.lineMarker(1), kError) << "a new kind replaces the old one";
    document.setLineMarker(2, kMessage);
    document.setLineFlash(2, true);
    EXPECT_EQ(document.lineMarker(2), kMessage) << "the flash is not a marker kind";
    // A line past the end is ignored when setting and reads as unmarked.
    document.setLineMarker(99, kError);
    EXPECT_EQ(document.lineMarker(99), kNone);

    ASSERT_TRUE(document.insertText(0, u"new first line\n"));
    EXPECT_EQ(document.lineMarker(1), kNone);
    EXPECT_EQ(document.lineMarker(2), kError);
    EXPECT_EQ(document.lineMarker(3), kMessage);
    document.setLineMarker(2, kNone);
    EXPECT_EQ(document.lineMarker(2), kNone);
    document.clearLineMarkers();
    EXPECT_EQ(document.lineMarker(3), kNone);
}

TEST(EditDocumentMarkers, AMarkedLinesTextColourCoversTextTypedIntoIt)
{
    EditDocument document;
    document.loadText(u"first\nsecond\nthird");
    EditView view;
    view.setEditDocument(&document);
    document.setLineMarker(1, EditDocument::kErrorLineMarker);
    // Scintilla returns a bitmap in which bit n stands for indicator n. A marked line's text
    // colour is an indicator of its own, numbered from the base by the marker's kind.
    auto coloured = [&](int32_t offset) {
        const long indicators = view.SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, PositionOf(document, offset));
        return (indicators & (1L << (EditDocument::kTextColorIndicatorBase + 1))) != 0;
    };
    EXPECT_TRUE(coloured(document.lineStart(1)));
    // "second" has six letters, so the caret stands at the end of the marked line, where an
    // indicator does not grow by itself over inserted text.
    view.setCaretOffset(document.lineStart(1) + 6);
    ASSERT_TRUE(view.replaceSelection(u" \u00e9xtra"));
    // The colour is laid over the new text after the edit, so the event loop has to run once.
    QCoreApplication::processEvents();
    // The six typed units take offsets 6 to 11 of the line, and 11 is the last of them.
    EXPECT_TRUE(coloured(document.lineStart(1) + 11)) << "the colour reaches the typed text once the edit is through";
    EXPECT_FALSE(coloured(document.lineStart(2)));
}

TEST(EditDocumentSearch, FindGivesUtf16SpansForwardsAndBackwards)
{
    EditDocument document;
    document.loadText(u"\U0001F600 Caf\u00e9 caf\u00e9\nCAF\u00e9");
    const int32_t end = document.length();
    Utf16Positions::Span found = document.find(u"caf\u00e9", 0, end, EditDocument::FindMatchCase);
    EXPECT_EQ(found.offset, 8);
    EXPECT_EQ(found.length, 4);
    found = document.find(u"caf\u00e9", 0, end, 0);
    EXPECT_EQ(found.offset, 3);
    // A start beyond the end makes the search run backwards.
    found = document.find(u"caf\u00e9", end, 0, 0);
    EXPECT_EQ(found.offset, 14) << "backwards, the last match comes first";
    // Starting at 4 leaves out the word at 3, and the dot stands for any one letter.
    found = document.find(u"c.f", 4, end, EditDocument::FindRegularExpression | EditDocument::FindMatchCase);
    EXPECT_EQ(found.offset, 8);
    EXPECT_EQ(document.find(u"absent", 0, end, 0).offset, -1);
}

TEST(EditDocumentLines, ForEachLineVisitsEveryLineOnce)
{
    EditDocument document;
    // The third line is empty and the last has no line break; both must still be visited, and the
    // texts come without their line ends.
    document.loadText(u"first\n\u00e9\n\nlast");
    QStringList seen;
    document.forEachLine([&seen](int32_t line, const QString& text) {
        EXPECT_EQ(line, seen.size());
        seen.append(text);
    });
    EXPECT_EQ(seen, QStringList({QStringLiteral("first"), QString::fromUtf16(u"\u00e9"), QString(), QStringLiteral("last")}));
}

// The widest line decides whether a view wraps, and every repaint asks for
// it: an edit updates it from the lines it touched, never from the whole text.
TEST(EditDocumentLines, TheWidestLineFollowsEditsWithoutAPassOverTheWholeText)
{
    EditDocument document;
    document.loadText(u"ab\n\tcd\nshort\n");
    // "short" has five bytes and the line with the tab three.
    EXPECT_EQ(document.widestLine().bytes, 5) << "measured once after the load";
    // A shown view with wrapping on asks for the widest line as it paints, so the cases also cover
    // the reads a repaint might cause.
    EditView view;
    view.setWordWrap(EditView::WrapMode::Window);
    view.setEditDocument(&document);
    view.resize(300, 200);
    view.show();
    view.repaint();
    struct Case {
        const char* what;
        std::function<void()> edit;
        long bytes;
        long wideCharacters;
    };
    // The cases build on one another. The two figures are kept apart and need not come from one
    // line: after the first case the 6 bytes are those of "shortx", while the 1 wide character is
    // the tab in the line above. Later "0123456ab" makes 9, and three tabs with sixteen letters
    // make 19.
    const Case cases[] = {
        {"a key typed at the end of the widest line", [&] { document.insertText(document.lineStart(2) + 5, u"x"); }, 6, 1},
        {"a shorter line lengthened past it", [&] { document.insertText(0, u"0123456"); }, 9, 1},
        {"lines inserted, one wider, with tabs",
         [&] { document.insertText(document.lineStart(1), u"new\n\t\t\tlonger line here\n"); }, 19, 3},
        {"a deletion undone", [&] {
             document.deleteText(document.lineStart(2), 19);
             document.undo();
         }, 19, 3},
        {"a key typed in the view and painted", [&] {
             view.setCaretOffset(document.lineStart(2) + 19);
             view.replaceSelection(u"wider");
             view.repaint();
         }, 24, 3},
    };
    // The counter sees a read of the whole text, or its silence below means nothing.
    const long before = WholeTextReads();
    (void)document.utf8Text();
    ASSERT_GT(WholeTextReads(), before);
    for (const Case& edit : cases) {
        // Counted anew for each case, and checked after both calls to widestLine, so a whole read
        // made by the measuring itself would be seen as well.
        const long reads = WholeTextReads();
        edit.edit();
        EXPECT_EQ(document.widestLine().bytes, edit.bytes) << edit.what;
        EXPECT_EQ(document.widestLine().wideCharacters, edit.wideCharacters) << edit.what;
        EXPECT_EQ(WholeTextReads(), reads) << edit.what;
    }
}

// A key typed while the text is still being styled is painted before the
// next slice of styling holds the event loop.
TEST(EditDocumentLines, TheBackgroundStylingPausesAfterAnEdit)
{
    auto document = DocumentWithAllSchemes();
    document->setActiveColorScheme(QStringLiteral("default"));
    document->setActiveSyntaxScheme(QStringLiteral("HTML"));
    // The text is long enough for styling to be still under way when the edit comes; the next
    // assertion makes sure of it.
    document->loadText(QStringLiteral("<p>a line of <b>text</b></p>\n").repeated(20000));
    ASSERT_TRUE(document->isStylingInBackground());
    document->insertText(0, u"x");
    const long styled = document->settledStylingEnd();
    // These rounds follow the edit at once and fall within the pause, so the styled end must not
    // move.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(document->settledStylingEnd(), styled) << "no styling right after the edit";
    QElapsedTimer clock;
    clock.start();
    // Waiting in short steps lets the event loop run the slices; the minute only bounds a hang.
    while (document->isStylingInBackground() && clock.elapsed() < 60000)
        QTest::qWait(20);
    // The styled end is a byte position, hence the comparison with the UTF-8 size.
    EXPECT_EQ(document->settledStylingEnd(), long(document->utf8Text().size())) << "all of it after the pause";
}

TEST(EditDocumentViews, ADocumentGoneLeavesItsViewsWithAnEmptyText)
{
    // Held by pointer so that it can go before the view does.
    auto document = std::make_unique<EditDocument>();
    document->loadText(u"shown");
    EditView view;
    view.setEditDocument(document.get());
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 5);
    document.reset();
    // The view must let go of the pointer and show an empty text, as it may still be painted
    // afterwards.
    EXPECT_EQ(view.editDocument(), nullptr);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 0);
}

TEST(EditDocumentViews, TwoViewsShowOneText)
{
    EditDocument document;
    document.loadText(u"shared");
    EditView first;
    EditView second;
    first.setEditDocument(&document);
    second.setEditDocument(&document);
    first.setCaretOffset(6);
    ASSERT_TRUE(first.runCommand(EditCommand::NewLine));
    EXPECT_EQ(document.text(), QStringLiteral("shared\r\n")) << "a typed line break is CR LF too";
    second.setCaretOffset(0);
    ASSERT_TRUE(second.replaceSelection(u">"));
    EXPECT_EQ(document.text(), QStringLiteral(">shared\r\n"));
    // The line break moved the first view's caret from 6 to 8, and the character the second view
    // put before it moved it on to 9.
    EXPECT_EQ(first.caretOffset(), 9);
}
