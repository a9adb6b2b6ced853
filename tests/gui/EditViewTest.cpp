/*
 * Drives an editor view by calls and by real key events and checks the document's text, the caret
 * and the state Scintilla reports. A command passes the hook set before it, which may change it,
 * then runs, and the hook set after it hears what ran. Much of the rest concerns cost: huge lines,
 * long wrapped pages and tab switches must show at once and leave the remaining styling and
 * wrapping to idle time. Those tests check a first state right after the action and then run the
 * event loop until the work is done or a time limit is reached. Counters of measured text, thread
 * CPU time and peak memory stand in for speed where they can.
 */
#include "EditTestSupport.h"
#include "MeasuredTextRuns.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WinColor.h"
#include "support/CpuTime.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A document and a view on it, not shown, for tests that need neither focus nor painting.
struct ViewOn {
    explicit ViewOn(QStringView text)
    {
        document.loadText(text);
        view.setEditDocument(&document);
    }
    // Declared before the view so that it is destroyed after it.
    EditDocument document;
    EditView view;
};

// A main window with one view, shown and focused, so keys reach shortcuts as they would.
struct FocusedWindow {
    explicit FocusedWindow(QStringView text)
    {
        // The view gets its place in the window through the layout, which makes the window its
        // parent and owner. Members go in reverse order, so the window and its view are gone
        // before the document.
        document.loadText(text);
        auto* layout = new QVBoxLayout(&window);
        view = new EditView;
        layout->addWidget(view);
        view->setEditDocument(&document);
        window.show();
        QApplication::setActiveWindow(&window);
        view->setFocus();
        // An expectation and not an assertion, because a fatal assertion returns from the function
        // and a constructor does not allow that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    EditDocument document;
    QWidget window;
    EditView* view = nullptr;
};

} // namespace

TEST(EditViewCaret, CaretAndSelectionCountUtf16Units)
{
    // The offsets are: "a" 0, the emoji 1 and 2, "b" 3, the accent 4, CR LF 5 and 6, the Chinese
    // character 7 and "x" 8. In bytes these would all differ from the emoji on.
    ViewOn on(u"a\U0001F600b\u00e9\r\n\u6f22x");
    EditView& view = on.view;
    // The anchor comes first and the caret second, so this selects backwards; start and end are
    // reported in text order all the same.
    view.setSelection(5, 1);
    EXPECT_EQ(view.anchorOffset(), 5);
    EXPECT_EQ(view.caretOffset(), 1);
    EXPECT_EQ(view.selectionStart(), 1);
    EXPECT_EQ(view.selectionEnd(), 5);
    EXPECT_EQ(view.selectedText(), QString::fromUtf16(u"\U0001F600b\u00e9"));
    view.setCaretOffset(8);
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.caretLine(), 1);
    EXPECT_EQ(view.caretColumn(), 1);
    // Halfway through a pair or a line break is no place for the caret.
    view.setCaretOffset(2);
    EXPECT_EQ(view.caretOffset(), 1);
    view.setCaretOffset(6);
    EXPECT_EQ(view.caretOffset(), 5);
    EXPECT_EQ(view.caretLine(), 0);
}

TEST(EditViewCaret, ReplacingTheSelectionLeavesTheCaretAfterTheText)
{
    ViewOn on(u"<p>old</p>");
    on.view.setSelection(3, 6);
    // The line feed is turned into CR LF on the way in. The caret ends at 3 plus 2 for the emoji,
    // 3 for "new", 2 for the line break and 4 for "line", which is 14.
    ASSERT_TRUE(on.view.replaceSelection(u"\U0001F600new\nline"));
    EXPECT_EQ(on.document.text(), QString::fromUtf16(u"<p>\U0001F600new\r\nline</p>"));
    EXPECT_EQ(on.view.caretOffset(), 14);
    EXPECT_FALSE(on.view.hasSelection());
}

TEST(EditViewCommands, TheBeforeHookMaySwapACommandAndTheAfterHookHearsWhatRan)
{
    ViewOn on(u"one\ntwo\nthree");
    EditView& view = on.view;
    view.setTabAndIndentWidths(4, 2);
    view.setUseTabs(false);
    std::vector<EditCommand> heard;
    // The hook takes the command by reference, so what it writes there is what runs.
    view.setBeforeCommandHook([](EditView& target, EditCommand& command) {
        if (command == EditCommand::Tab && target.hasSelection())
            command = EditCommand::Indent;
    });
    view.setAfterCommandHook([&heard](EditView&, EditCommand command, QStringView) { heard.push_back(command); });
    // Ends at the start of the third line, so two lines are indented, each by the indent width of
    // 2 and not the tab width of 4.
    view.setSelection(0, on.document.lineStart(2));
    ASSERT_TRUE(view.runCommand(EditCommand::Tab));
    EXPECT_EQ(on.document.text(), QStringLiteral("  one\r\n  two\r\nthree"));
    view.setCaretOffset(0);
    ASSERT_TRUE(view.runCommand(EditCommand::Str, u"x"));
    // The later hook hears Indent, the command that ran, and not the Tab that was asked for.
    EXPECT_EQ(heard, (std::vector<EditCommand>{EditCommand::Indent, EditCommand::Str}));
}

TEST(EditViewCommands, TypedCharactersReachTheAfterHookButCommandOutputDoesNot)
{
    FocusedWindow shown(u"<p");
    shown.view->setCaretOffset(2);
    QString typed;
    // A typed character comes as Char with its text as the argument. The line break run below
    // changes the text too but must not be heard as typing.
    shown.view->setAfterCommandHook([&typed](EditView&, EditCommand command, QStringView argument) {
        if (command == EditCommand::Char)
            typed += argument;
    });
    QTest::keyClick(shown.view, '>');
    // The test helper's key click takes a plain char, so a key with an accented letter is sent as
    // a hand-made event.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf16(u"\u00e9"));
    QApplication::sendEvent(shown.view, &accented);
    shown.view->runCommand(EditCommand::NewLine);
    EXPECT_EQ(typed, QString::fromUtf16(u">\u00e9"));
    EXPECT_EQ(shown.document.text(), QString::fromUtf16(u"<p>\u00e9\r\n"));
}

TEST(EditViewKeys, MenuShortcutsWinOverTheEditorsOwnKeys)
{
    FocusedWindow shown(u"abc");
    shown.view->setCaretOffset(3);
    // Gives the editor something to undo; otherwise its own undo could run unnoticed.
    shown.view->replaceSelection(u"d");
    int undoMenu = 0;
    int duplicateMenu = 0;
    QAction undo(&shown.window);
    undo.setShortcut(Qt::CTRL | Qt::Key_Z);
    QObject::connect(&undo, &QAction::triggered, [&undoMenu] { ++undoMenu; });
    QAction timeThenDate(&shown.window);
    timeThenDate.setShortcut(Qt::CTRL | Qt::Key_D);
    QObject::connect(&timeThenDate, &QAction::triggered, [&duplicateMenu] { ++duplicateMenu; });
    // A shortcut works only while its action belongs to a widget of the active window, and
    // removing the action further down switches it off again.
    shown.window.addAction(&undo);
    shown.window.addAction(&timeThenDate);

    QTest::keyClick(shown.view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(shown.view, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(undoMenu, 1);
    EXPECT_EQ(duplicateMenu, 1);
    // The text is still "abcd": had the editor taken either key as well, the letter would be gone
    // or the line doubled.
    EXPECT_EQ(shown.document.text(), QStringLiteral("abcd")) << "neither the editor's undo nor its duplicate ran";

    // Without a menu the view's own binding runs its command.
    shown.window.removeAction(&undo);
    QTest::keyClick(shown.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.document.text(), QStringLiteral("abc"));
}

TEST(EditViewKeys, TabAndShiftTabGoThroughTheDispatcher)
{
    FocusedWindow shown(u"    text");
    shown.view->setTabAndIndentWidths(4, 4);
    shown.view->setUseTabs(false);
    std::vector<EditCommand> seen;
    // Records what reaches the dispatcher before it runs, which shows that these keys do not go
    // straight to Scintilla.
    shown.view->setBeforeCommandHook([&seen](EditView&, EditCommand& command) { seen.push_back(command); });
    shown.view->setCaretOffset(8);
    // One step back takes away the indent width of four blanks, which is all the line has in
    // front.
    QTest::keyClick(shown.view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(shown.document.text(), QStringLiteral("text"));
    QTest::keyClick(shown.view, Qt::Key_Tab);
    EXPECT_EQ(seen, (std::vector<EditCommand>{EditCommand::UnIndent, EditCommand::Tab}));
}

TEST(EditViewIndent, BlockIndentAndTheIndentOfEarlierLines)
{
    ViewOn on(u"      deep\n  block one\n\n  block two\nafter");
    EditView& view = on.view;
    view.setTabAndIndentWidths(8, 2);
    view.setUseTabs(false);
    // Lines two to four; the selection ends at the start of line five, which stays out.
    view.setSelection(on.document.lineStart(1), on.document.lineStart(4));
    ASSERT_TRUE(view.indentLines(true));
    EXPECT_EQ(on.document.lineText(1), QStringLiteral("    block one"));
    EXPECT_TRUE(on.document.lineText(2).isEmpty()) << "empty lines gain no blanks";
    EXPECT_EQ(on.document.lineText(3), QStringLiteral("    block two"));
    EXPECT_EQ(on.document.lineText(4), QStringLiteral("after"));
    EXPECT_EQ(view.selectionStart(), on.document.lineStart(1));
    EXPECT_EQ(view.selectionEnd(), on.document.lineStart(4));
    // The line above the block has six blanks, and the block's first line goes from four to six to
    // match it.
    ASSERT_TRUE(view.indentLinesToPrevious(true));
    EXPECT_EQ(on.document.lineText(1), QStringLiteral("      block one")) << "up to the line above";
    ASSERT_TRUE(view.indentLinesToPrevious(false));
    ASSERT_TRUE(view.indentLines(false));
    EXPECT_EQ(on.document.lineText(3), QStringLiteral("  block two"));
    on.document.undo();
    EXPECT_EQ(on.document.lineText(3), QStringLiteral("    block two")) << "one block step is one undo step";
}

TEST(EditViewFolding, FoldsAtTheTopLevelOrEverywhere)
{
    auto document = DocumentWithAllSchemes();
    document->loadText(u"<div>\n<div>\n<p>x</p>\n</div>\n</div>\n<ul>\n<li>y</li>\n</ul>\n");
    document->setActiveColorScheme(QStringLiteral("default"));
    document->setActiveSyntaxScheme(QStringLiteral("HTML"));
    EditView view;
    view.setEditDocument(document.get());
    // Hidden and folded are two things: a line can be hidden by an outer fold while its own fold
    // stays open, so both are asked for below.
    auto visible = [&view](long line) { return view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, line) != 0; };
    view.foldAll(true, true);
    EXPECT_FALSE(visible(1));
    EXPECT_FALSE(visible(6));
    EXPECT_TRUE(view.SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1L)) << "inner folds stay open";
    view.foldAll(false, true);
    EXPECT_TRUE(visible(2));
    view.foldAll(true, false);
    EXPECT_FALSE(view.SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1L));
    view.foldAll(false, false);
    EXPECT_TRUE(visible(2));
    // The parent is the line whose fold holds the given one; a line outside every fold has -1.
    EXPECT_EQ(view.foldParent(2), 1);
    EXPECT_EQ(view.foldParent(0), -1);
    view.foldInside(0, true, true);
    EXPECT_FALSE(visible(2));
    EXPECT_TRUE(visible(1));
    view.setCaretOffset(document->lineStart(2));
    view.ensureCaretVisible();
    EXPECT_TRUE(visible(2)) << "a caret inside a fold opens it";
}

TEST(EditViewLook, GutterWidthsWrapAndColoursFollowTheSettings)
{
    ViewOn on(u"one\ntwo");
    EditView& view = on.view;
    // Margin 0 holds the line numbers, 1 the bookmarks and 2 the fold marks, as the calls below
    // show.
    auto marginWidth = [&view](long margin) { return view.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin); };
    EXPECT_EQ(marginWidth(0), 0);
    view.setLineNumbersVisible(true, 4, 7);
    const long narrow = marginWidth(0);
    // More than the 4 and 7 passed in together, so there is room for digits besides.
    EXPECT_GT(narrow, 11);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The margin has to follow the number of lines in the text, not just the call that switched it
    // on.
    on.document.loadText(QString(QStringLiteral("x\n")).repeated(12000));
    view.repaint();
    EXPECT_GT(marginWidth(0), narrow) << "five digits need more room than two";
    view.setBookmarkMarginVisible(true);
    view.setFoldMarginVisible(true);
    EXPECT_GT(marginWidth(1), 0);
    EXPECT_GT(marginWidth(2), 0);

    // A tab width of 0 and an indent width of 65 are out of range and are refused with false.
    EXPECT_FALSE(view.setTabAndIndentWidths(0, 1));
    EXPECT_FALSE(view.setTabAndIndentWidths(4, 65));
    ASSERT_TRUE(view.setTabAndIndentWidths(3, 2));
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH), 3);

    view.resize(600, 300);
    // Wrapping at the ruler is done by widening the right margin until the text area ends there,
    // so wrapping at the window must take that margin back to 0.
    view.setRuler(true, 20);
    view.setWordWrap(EditView::WrapMode::Ruler);
    EXPECT_GT(view.SendScintilla(QsciScintillaBase::SCI_GETMARGINRIGHT), 0) << "the text area ends at the ruler";
    view.setWordWrap(EditView::WrapMode::Window);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETMARGINRIGHT), 0);
    EXPECT_EQ(view.wordWrap(), EditView::WrapMode::Window);

    EditColors colors;
    // The value is read from its low byte up: 0x30 is red, 0x20 green and 0x10 blue.
    colors.background = platform::ColorFromWinColor(0x00102030);
    colors.text = platform::ColorFromWinColor(0x00FFFFFF);
    view.setEditColors(colors);
    EXPECT_EQ(colors.background, QColor(0x30, 0x20, 0x10)) << "red sits in the low byte";
    EXPECT_EQ(uint32_t(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, long(QsciScintillaBase::STYLE_DEFAULT))),
              0x00102030u) << "Scintilla counts colours the same way";
    EXPECT_EQ(platform::WinColorFromColor(colors.background), 0x00102030u);
}

TEST(EditViewLook, LineMarkersWithoutColoursLeaveTheirLinesAsTheyAre)
{
    ViewOn on(u"one\ntwo");
    EditView& view = on.view;
    const auto symbol = [&view](int kind) { return view.SendScintilla(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, kind); };
    const auto textStyle = [&view](int kind) {
        return view.SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, EditDocument::kTextColorIndicatorBase + kind);
    };
    EXPECT_EQ(symbol(1), long(QsciScintillaBase::SC_MARK_BACKGROUND));
    // An invalid QColor means no colour. The marker then gets an empty symbol and the text a
    // hidden indicator, so the mark is still there but draws nothing.
    view.setLineMarkerColors(1, QColor(), QColor());
    EXPECT_EQ(symbol(1), long(QsciScintillaBase::SC_MARK_EMPTY));
    EXPECT_EQ(textStyle(1), long(QsciScintillaBase::INDIC_HIDDEN));
    view.setLineMarkerColors(1, QColor(0x80, 0, 0), Qt::white);
    EXPECT_EQ(symbol(1), long(QsciScintillaBase::SC_MARK_BACKGROUND));
    EXPECT_EQ(textStyle(1), long(QsciScintillaBase::INDIC_TEXTFORE));
    // White reads on the dark red, so it is used as given.
    EXPECT_EQ(uint32_t(view.SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, EditDocument::kTextColorIndicatorBase + 1)),
              0x00FFFFFFu);
}

// Whatever pair of colours a marked line is given, its text reads on its background.
TEST(EditViewLook, AMarkedLinesTextReadsOnItsBackground)
{
    ViewOn on(u"one\ntwo");
    EditView& view = on.view;
    // Scintilla keeps red in the low byte, so the parts are taken out from there upwards.
    const auto indicatorColor = [&view](int indicator) {
        const long bgr = view.SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, indicator);
        return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
    };
    struct Case {
        QColor background;
        QColor text;
        QColor shown;
    };
    // Each row gives the background and text asked for and the text colour expected: the given one
    // where it stands out enough, else black or white, whichever reads.
    const Case cases[] = {
        {QColor(0x80, 0, 0), Qt::white, Qt::white},            // readable: kept
        {QColor(0xFC, 0xFF, 0xCE), Qt::white, Qt::black},      // white on pale yellow
        {QColor(0x80, 0, 0), QColor(0x60, 0, 0), Qt::white},   // dark on dark
        {QColor(0xFF, 0xFF, 0), QColor(), Qt::black},          // no text colour chosen
    };
    for (const Case& c : cases) {
        view.setLineMarkerColors(EditDocument::kErrorLineMarker, c.background, c.text);
        EXPECT_EQ(indicatorColor(EditDocument::kTextColorIndicatorBase + EditDocument::kErrorLineMarker), c.shown)
            << c.background.name().toStdString() << " " << c.text.name().toStdString();
        // The flash follows the same rule through an indicator of its own.
        view.setFlashColors(c.background, c.text);
        EXPECT_EQ(indicatorColor(EditDocument::kFlashTextIndicator), c.shown);
    }
}

// The caret's line background would cover the marked line's own and leave its text on a colour it was not chosen for.
TEST(EditViewLook, TheCaretsLineKeepsTheColoursOfItsMarkAndShowsItselfByAFrame)
{
    FocusedWindow shown(u"one\ntwo\nthree");
    EditView& view = *shown.view;
    // The view looks again when it next paints.
    const auto framed = [&view](bool wanted) {
        return QTest::qWaitFor(
            [&] { return (view.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEFRAME) > 0) == wanted; }, 2000);
    };
    shown.document.setLineMarker(1, EditDocument::kErrorLineMarker);
    view.setCaretOffset(0);
    EXPECT_TRUE(framed(false));
    view.setCaretOffset(view.editDocument()->lineStart(1));
    EXPECT_TRUE(framed(true));
    // A mark that comes to the line the caret already stands on.
    view.setCaretOffset(view.editDocument()->lineStart(2));
    EXPECT_TRUE(framed(false));
    // The caret does not move here, so the view must react to the marker itself.
    shown.document.setLineMarker(2, EditDocument::kWarningLineMarker);
    EXPECT_TRUE(framed(true));
    // A mark without colours leaves the line as any other.
    view.setCaretOffset(view.editDocument()->lineStart(1));
    view.setLineMarkerColors(EditDocument::kErrorLineMarker, QColor(), QColor());
    EXPECT_TRUE(framed(false));
    // So is a caret-line colour on which the text would not read.
    EditColors colors = view.editColors();
    // Almost black, close to the dark text, so a filled line would hide what is written on it; the
    // frame is used although this line's mark has no colours.
    colors.selectedLineBackground = QColor(0x10, 0x10, 0x10);
    view.setEditColors(colors);
    EXPECT_TRUE(framed(true));
}

TEST(EditViewLook, AHugeLineKeepsItsLayoutWhereverTheCaretGoesAndIsNeverWrapped)
{
    using Sci = QsciScintillaBase;
    // Long enough to count as huge, which changes both the layout cache and the wrapping.
    const QString hugeLine(int(1.5e6), QLatin1Char('x'));
    QString manyLines;
    for (int line = 0; line < 12000; ++line)
        manyLines += QStringLiteral("short\n");
    struct Case {
        QString text;
        long cache;
        bool wraps;
    };
    // With a huge line the cache holds the layouts of the whole document, so a caret far away does
    // not throw the costly one out. An ordinary long line gets the page cache and is wrapped.
    const Case cases[] = {
        {QStringLiteral("a\n") + hugeLine + QStringLiteral("\nb"), Sci::SC_CACHE_DOCUMENT, false},
        {QStringLiteral("a\n") + QString(400, u'x') + QStringLiteral("\nc"), Sci::SC_CACHE_PAGE, true},
        // Too many lines to keep every one's layout: the page's only.
        {manyLines + hugeLine, Sci::SC_CACHE_PAGE, false},
    };
    for (const Case& item : cases) {
        ViewOn on(item.text);
        on.view.resize(600, 300);
        on.view.show();
        on.view.setWordWrap(EditView::WrapMode::Window);
        EXPECT_EQ(on.view.SendScintilla(Sci::SCI_GETLAYOUTCACHE), item.cache) << item.text.size();
        // The view still remembers that wrapping was asked for; only what it gives the text
        // control is switched off.
        EXPECT_EQ(on.view.wrapMode() != QsciScintilla::WrapNone, item.wraps) << item.text.size();
        // Without a document the view must go back to the page cache and not keep the setting of
        // the text before.
        on.view.setEditDocument(nullptr);
        EXPECT_EQ(on.view.SendScintilla(Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
    }
    // The wrapping asked for comes back with a text of ordinary lines.
    ViewOn on(hugeLine);
    on.view.resize(600, 300);
    on.view.show();
    on.view.setWordWrap(EditView::WrapMode::Window);
    // The request is held back while the huge line is there and takes effect with the next text,
    // without being made again.
    EXPECT_EQ(on.view.wrapMode(), QsciScintilla::WrapNone);
    on.document.loadText(QStringLiteral("short\n") + QString(400, u'x'));
    EXPECT_EQ(on.view.wrapMode(), QsciScintilla::WrapWord);
}

namespace {

// One line of markup of at least the given size.
QString MarkupLine(int bytes)
{
    // Whole items are added until the size is reached, so the line may run a little over it. All
    // of it is ASCII, so characters and bytes are the same number.
    QString line;
    for (int item = 0; line.size() < bytes; ++item)
        line += QStringLiteral("<p class=\"row\">Item %1 of the <b>long</b> line</p>").arg(item);
    return line;
}

} // namespace

TEST(EditViewLook, AHugeLineIsLaidOutAtAboutTheCostOfACopy)
{
    using Sci = QsciScintillaBase;
    ViewOn on(MarkupLine(3'000'000));
    on.view.resize(600, 300);
    on.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&on.view));
    // Gets the first paint out of the way, so that its cost does not fall into the measured part.
    on.view.viewport()->repaint();
    // A new tab width throws every layout away; the place of the line's end
    // needs the whole line laid out again.
    const auto start = testsupport::ThreadCpuTime();
    on.view.setTabAndIndentWidths(8, 0);
    // Asking for the x of the last position forces the line's layout; a place more than 100000
    // pixels along shows that the line was really measured to its end.
    EXPECT_GT(on.view.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, on.view.SendScintilla(Sci::SCI_GETLENGTH)),
              100000);
    const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::ThreadCpuTime() - start);
    // Measured a run of one style at a time it costs seconds.
    EXPECT_LT(cost.count(), 600);
}

TEST(EditViewLook, AHugeLineKeepsTheLookOfItsStylesAndIsParsedOnlyWithinTheParseLimit)
{
    using Sci = QsciScintillaBase;
    // Just past the size at which a line counts as huge, which keeps the three rounds quick.
    const QString line = MarkupLine(int(EditDocument::kHugeLineBytes) + 1000);
    struct Case {
        int32_t parseLimit;
        bool parsed;
    };
    // A limit of 0 means none. With 2000 the line is too long and stays unparsed, while a limit of
    // exactly its length still lets it through.
    for (const Case item : {Case{0, true}, Case{2000, false}, Case{int32_t(line.size()), true}}) {
        auto document = DocumentWithAllSchemes();
        document->setActiveColorScheme(QStringLiteral("default"));
        document->setActiveSyntaxScheme(QStringLiteral("HTML"));
        document->setMaxLineLengthToParse(item.parseLimit);
        document->loadText(line + QStringLiteral("\n<p>short</p>\n"));
        EditView view;
        view.resize(600, 300);
        view.setEditDocument(document.get());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.viewport()->repaint();
        // Takes the top bit off the style byte. Huge lines use it to tell neighbouring characters
        // apart, and drawnAsStyled below checks that it does not show.
        const auto lexicalStyle = [&view](long position) {
            return view.SendScintilla(Sci::SCI_GETSTYLEAT, position) & 0x7F;
        };
        // "<p" opens the line, "Item" is text.
        EXPECT_EQ(lexicalStyle(1) != lexicalStyle(16), item.parsed) << item.parseLimit;
        // The next line starts two bytes on, after CR LF, so these are its "p" at plus 3 and the
        // "h" of "short" at plus 6.
        EXPECT_NE(lexicalStyle(long(line.size()) + 3), lexicalStyle(long(line.size()) + 6))
            << "the line after it is parsed";
        // A style with the extra bit must have the same colours and weight as the one without it,
        // or the line would look different from an ordinary one.
        const auto drawnAsStyled = [&view, &lexicalStyle] {
            for (long position = 0; position < 64; ++position) {
                const long style = view.SendScintilla(Sci::SCI_GETSTYLEAT, position) & 0xFF;
                for (const unsigned attribute : {Sci::SCI_STYLEGETFORE, Sci::SCI_STYLEGETBACK, Sci::SCI_STYLEGETWEIGHT})
                    if (view.SendScintilla(attribute, style) != view.SendScintilla(attribute, lexicalStyle(position)))
                        return false;
            }
            return true;
        };
        EXPECT_TRUE(drawnAsStyled()) << item.parseLimit;
        EditColors colors = view.editColors();
        colors.text = QColor(0x12, 0x34, 0x56);
        colors.background = QColor(0xFE, 0xDC, 0xBA);
        // New colours are set style by style, so the twins have to be brought up to date as well.
        view.setEditColors(colors);
        view.viewport()->repaint();
        EXPECT_TRUE(drawnAsStyled()) << "after new colours, " << item.parseLimit;
    }
}

// Whenever the styling of the text moves on, Scintilla checks the layouts it
// keeps against the styles; the huge line's must pass, or it is laid out anew.
TEST(EditViewLook, AHugeLineKeepsItsLayoutWhenTheTextAfterItIsStyled)
{
    using Sci = QsciScintillaBase;
    // Of odd and even length: the last character would be a twin or not.
    for (const int extra : {0, 1}) {
        ViewOn on(MarkupLine(3'000'000) + QString(extra, u'x') + QStringLiteral("\n<p>short</p>\n"));
        on.view.resize(600, 300);
        on.view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&on.view));
        // The time of one repaint, in CPU time of this thread.
        const auto repaintCost = [&on] {
            const auto start = testsupport::ThreadCpuTime();
            on.view.viewport()->repaint();
            return testsupport::ThreadCpuTime() - start;
        };
        // A new tab width throws every layout away.
        on.view.setTabAndIndentWidths(8, 0);
        // This repaint lays the huge line out from scratch and gives the measure for the next one.
        const auto firstLayout = repaintCost();
        // A style of the short line changes, as when it is lexed.
        const long shortLine = on.view.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1UL);
        const long style = on.view.SendScintilla(Sci::SCI_GETSTYLEAT, shortLine);
        on.view.SendScintilla(Sci::SCI_STARTSTYLING, shortLine);
        // Picks a style other than the present one, so the text control surely sees a change.
        on.view.SendScintilla(Sci::SCI_SETSTYLING, 1UL, style == 1 ? 2L : 1L);
        // A second full layout would cost about as much as the first; a quarter of it leaves room
        // for the normal painting.
        EXPECT_LT(repaintCost() * 4, firstLayout) << extra;
    }
}

namespace {

// Bytes by which the process's peak resident size grows while step runs.
long PeakResidentGrowth(const std::function<void()>& step)
{
    // VmHWM is the peak resident size in kilobytes as Linux reports it; the name and colon take
    // six characters.
    const auto peakKilobytes = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        return 0L;
    };
    // Writing 5 there starts the peak afresh from the present size.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    // Without the reset an earlier, higher peak would hide the growth, so the caller gets -1 and
    // can tell that nothing was measured.
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    // Read after the reset and before the step, so the difference belongs to the step.
    const long before = peakKilobytes();
    step();
    return (peakKilobytes() - before) * 1024;
}

} // namespace

// Styling a line of megabytes through buffers the size of the line cost more
// than the styling: the memory is new, and the system fills every page of it.
TEST(EditViewLook, AHugeLineIsStyledThroughASmallBufferAndSplitAlongItsWholeLength)
{
    using Sci = QsciScintillaBase;
    const QString line = MarkupLine(8'000'000);
    // Both ways of styling the line are covered: by the lexer, without a limit, and unparsed
    // because the line is over the limit.
    for (const int32_t parseLimit : {0, 2000}) {
        auto document = DocumentWithAllSchemes();
        document->setActiveColorScheme(QStringLiteral("default"));
        document->setActiveSyntaxScheme(QStringLiteral("HTML"));
        document->setMaxLineLengthToParse(parseLimit);
        document->loadText(line + QStringLiteral("\n<p>short</p>\n"));
        EditView view;
        view.resize(600, 300);
        // The view takes the document here and styles the line; loading the text has been paid for
        // before and is left out of the figure.
        const long growth = PeakResidentGrowth([&] { view.setEditDocument(document.get()); });
        ASSERT_GE(growth, 0) << "the peak resident size cannot be reset here";
        // A single buffer with one byte for each character would go over this bound of about 2 MB.
        EXPECT_LT(growth, line.size() / 4) << parseLimit;
        // Every character is a run of its own along the whole line; the
        // last keeps its own style.
        QByteArray styled(2 * line.size() + 2, '\0');
        view.SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0, int(line.size()), styled.data());
        // Counted up and compared once, since a check for each of the eight million characters
        // would be slow and could flood the output.
        qsizetype wrong = 0;
        for (qsizetype at = 0; at < line.size(); ++at) {
            // Odd positions carry the extra bit and even ones do not, so no two neighbours share a
            // style byte. The last character is left out of this even when its position is odd.
            const bool twin = at % 2 == 1 && at != line.size() - 1;
            wrong += ((styled[2 * at + 1] & HugeLineStyler::kTwinStyleBit) != 0) != twin;
        }
        EXPECT_EQ(wrong, 0) << parseLimit;
    }
}

TEST(EditViewKeys, CtrlEndRightAfterOpeningShowsTheEndBeforeTheTextBeforeItIsStyled)
{
    using Sci = QsciScintillaBase;
    QString page;
    for (int line = 0; line < 100000; ++line)
        page += QStringLiteral("<li><a href=\"/item/%1.html\">Item %1</a> of the list</li>\n").arg(line);
    // Without wrapping and with it, as the two reach the end of the text in different ways.
    for (const EditView::WrapMode wrap : {EditView::WrapMode::None, EditView::WrapMode::Window}) {
        auto document = DocumentWithAllSchemes();
        document->setActiveColorScheme(QStringLiteral("default"));
        document->setActiveSyntaxScheme(QStringLiteral("HTML"));
        document->loadText(page);
        EditView view;
        view.resize(600, 300);
        view.setWordWrap(wrap);
        view.setEditDocument(document.get());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        view.viewport()->repaint();
        const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
        EXPECT_EQ(view.SendScintilla(Sci::SCI_GETCURRENTPOS), length);
        // The caret is at the end, yet less than half the text is styled; styling all of it in
        // order first would have held the key up.
        EXPECT_LT(view.SendScintilla(Sci::SCI_GETENDSTYLED), length / 2) << "the text before is left to idle time";
        QElapsedTimer clock;
        clock.start();
        // The event loop has to run for the idle styling to go on, so the wait is made of short
        // steps.
        while (view.SendScintilla(Sci::SCI_GETENDSTYLED) < length && clock.elapsed() < 60000)
            QTest::qWait(20);
        EXPECT_EQ(view.SendScintilla(Sci::SCI_GETENDSTYLED), length) << "and styled then";
    }
}

// Lines wider than the view, and a script at the end that only the styling
// in order knows to be one.
TEST(EditViewKeys, CtrlEndOnAWrappedPageStylesTheEndAtOnceAndAllInOrderWhenIdle)
{
    using Sci = QsciScintillaBase;
    const QString page = LongListWithScriptAtTheEnd();
    const auto htmlDocument = [&page] {
        auto document = DocumentWithAllSchemes();
        document->setActiveColorScheme(QStringLiteral("default"));
        document->setActiveSyntaxScheme(QStringLiteral("HTML"));
        document->loadText(page);
        return document;
    };
    auto document = htmlDocument();
    EditView view;
    view.resize(600, 300);
    view.setWordWrap(EditView::WrapMode::Window);
    view.setEditDocument(document.get());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Makes sure that the page really wraps, since the view drops wrapping when each line fits.
    ASSERT_NE(view.SendScintilla(Sci::SCI_GETWRAPMODE), Sci::SC_WRAP_NONE);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
    const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
    EXPECT_EQ(view.SendScintilla(Sci::SCI_GETCURRENTPOS), length);
    // Scintilla's own styled end would be no use here, as the end of the page is styled ahead of
    // its turn. This figure counts the part that was styled in order.
    EXPECT_LT(document->settledStylingEnd(), length / 2) << "the text before is left to idle time";
    // Nine characters for the tag and two for CR LF.
    const long lastTag = length - 11;   // "</script>" on the last line
    EXPECT_NE(view.SendScintilla(Sci::SCI_GETSTYLEAT, lastTag), 0) << "the lines shown are styled";
    QElapsedTimer clock;
    clock.start();
    // Both conditions are needed: the ordered styling must reach the end, and nothing may still be
    // queued that could change it.
    while ((document->settledStylingEnd() < length || document->isStylingInBackground()) && clock.elapsed() < 120000)
        QTest::qWait(20);
    ASSERT_EQ(document->settledStylingEnd(), length) << "and styled then";

    // The styles belong to the document, so the reference needs one of its own, styled from start
    // to end in a single pass.
    auto inOrder = htmlDocument();
    EditView reference;
    reference.setEditDocument(inOrder.get());
    reference.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    const auto styles = [length](const EditView& shown) {
        QByteArray styled(2 * length + 2, '\0');
        shown.SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0, length, styled.data());
        return styled;
    };
    // Compared inside a plain truth check, so a failure does not print megabytes of bytes.
    EXPECT_TRUE(styles(view) == styles(reference)) << "every style as the lexer gives it in order";
}

TEST(EditViewTyping, KeysRunOverACompletionUntilTheyDifferFromIt)
{
    struct Case {
        const char* keys;
        // The completion "li>" takes offsets 7 to 10. A key equal to the next character just moves
        // over it. A differing letter removes what is left, so "lx" gives "</lx". A blank typed
        // first leaves the completion whole and goes after it, but after an "l" it removes the
        // rest, giving "</l y".
        const char* text;   // after the keys
    };
    // "li>" was completed after "</"; the name's letters write a tag of the user's own, a blank does not.
    for (const Case& c : {Case{"li>", "<li>x</li>"}, Case{"ul>", "<li>x</ul>"}, Case{"lx", "<li>x</lx"},
                          Case{" y", "<li>x</li> y"}, Case{"l y", "<li>x</l y"}}) {
        FocusedWindow shown(u"<li>x</li>");
        shown.view->setCaretOffset(10);
        // The run starts at offset 7 and ends at the caret; the function says which keys belong to
        // a name and so replace the completion.
        shown.view->startCompletionOvertype(7, [](char16_t key) { return QChar(key).isLetter(); });
        QString heard;
        shown.view->setAfterCommandHook([&heard](EditView&, EditCommand command, QStringView argument) {
            if (command == EditCommand::Char)
                heard += argument;
        });
        // The events carry the text alone, which is all the typing of a character needs, so one
        // loop serves letters, the bracket and the blank.
        for (const char* key = c.keys; *key; ++key) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*key)));
            QApplication::sendEvent(shown.view, &press);
        }
        EXPECT_EQ(shown.document.text(), QLatin1String(c.text)) << c.keys;
        // A key that only moves over a character already there must be heard like the others, or
        // whatever listens to typing would miss it.
        EXPECT_EQ(heard, QLatin1String(c.keys)) << "every key counts as typed: " << c.keys;
        EXPECT_EQ(shown.view->caretOffset(), shown.document.length()) << c.keys;
    }
}

TEST(EditViewTyping, AMovedCaretEndsTheRunOverACompletion)
{
    FocusedWindow shown(u"<b>x</b>");
    shown.view->setCaretOffset(8);
    // Each key is accepted as part of a name, so with the run still on, the "b" would replace the
    // completed "/b>".
    shown.view->startCompletionOvertype(5, [](char16_t) { return true; });
    // Left and right bring the caret back to where it was, so the end of the run must come from
    // the move and not from a changed offset.
    QTest::keyClick(shown.view, Qt::Key_Left);
    QTest::keyClick(shown.view, Qt::Key_Right);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(shown.view, &press);
    EXPECT_EQ(shown.document.text(), QStringLiteral("<b>x</b>b"));
}

TEST(EditViewTyping, EnterCopiesTheIndentationAndDropsTrailingBlanksUnlessKept)
{
    for (const bool keep : {true, false}) {
        FocusedWindow shown(u" \t x  ");
        shown.view->setTabAndIndentWidths(4, 1);
        shown.view->setUseTabs(true);
        shown.view->setAutoIndent(true);
        shown.view->setKeepBlanks(keep);
        // The end of the line, after its two trailing blanks.
        shown.view->setCaretOffset(6);
        QTest::keyClick(shown.view, Qt::Key_Return);
        QTest::keyClick(shown.view, Qt::Key_Return);
        // With blanks kept, both line ends stay as they were and the second line holds its copied
        // indentation. Otherwise the two blanks after "x" go, and the second line is emptied by
        // the second Enter; the third still gets the full indentation.
        EXPECT_EQ(shown.document.text(), keep ? QStringLiteral(" \t x  \r\n \t \r\n \t ")
                                              : QStringLiteral(" \t x\r\n\r\n \t "))
            << "keep " << keep;
        // A line break the program types keeps what it was given.
        shown.view->replaceSelection(u"y ");
        // Run as a command and not typed by key: the blank after "y" stays in both rounds, and the
        // new line is still indented.
        shown.view->runCommand(EditCommand::NewLine);
        EXPECT_TRUE(shown.document.text().endsWith(QStringLiteral("y \r\n \t "))) << "keep " << keep;
    }
}

TEST(EditViewTyping, TabTypesATabWhereverTheCaretIsWhenTabsAreUsed)
{
    FocusedWindow shown(u"x\r\n\ty");
    // The indent width of 1 differs from the tab width of 4, so a Tab that indented by blanks
    // would be seen.
    shown.view->setTabAndIndentWidths(4, 1);
    shown.view->setUseTabs(true);
    QTest::keyClick(shown.view, Qt::Key_Tab);
    // Within the indentation of the second line, where the key might be taken for an indent
    // command; it must type a tab there too.
    shown.view->setCaretOffset(shown.document.lineStart(1) + 1);
    QTest::keyClick(shown.view, Qt::Key_Tab);
    EXPECT_EQ(shown.document.text(), QStringLiteral("\tx\r\n\t\ty"));
}

TEST(EditViewMarkers, ReplacingLineByLineKeepsTheMarkersOnTheLinesThatTakeTheirPlace)
{
    struct Case {
        const char16_t* text;
        int32_t selectedLines;   // from the top; the selection ends at the start of the next line
        const char16_t* replacement;
        std::vector<long> marked, expected;
    };
    const Case cases[] = {
        {u"a\r\nb\r\nc\r\nd", 3, u"A\r\nB\r\nC\r\n", {1, 2}, {1, 2}},
        {u"a\r\n\r\nb\r\nc\r\nd", 4, u"a\r\nb\r\nc\r\n", {2, 3}, {1, 2}},
        {u"a\r\nb\r\nc\r\nd", 2, u"x\r\ny\r\nz\r\n", {0, 3}, {0, 4}},
    };
    for (const Case& c : cases) {
        ViewOn on(c.text);
        for (const long line : c.marked)
            on.view.SendScintilla(QsciScintillaBase::SCI_MARKERADD, line, 1);
        on.view.setSelection(0, on.document.lineStart(c.selectedLines));
        ASSERT_TRUE(on.view.replaceSelectionLineByLine(c.replacement));
        // The selection covers the new text afterwards, so a further command can work on the same
        // lines.
        EXPECT_EQ(on.view.selectedText(), QString::fromUtf16(c.replacement));
        std::vector<long> marked;
        // The mask has every bit set, so any marker is found; the search gives -1 after the last
        // one, which ends the loop.
        for (long line = on.view.SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0L, 0xFFFFFFFFL); line >= 0;
             line = on.view.SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, line + 1, 0xFFFFFFFFL))
            marked.push_back(line);
        EXPECT_EQ(marked, c.expected) << QString::fromUtf16(c.text).toStdString();
    }
}

// Scintilla wraps a text by laying out every one of its lines; the view leaves
// that to it only while some line may be wider than the text area.
TEST(EditViewLook, WrapsOnlyWhileSomeLineMayNotFit)
{
    using Sci = QsciScintillaBase;
    ViewOn on(u"<p>short</p>\n<p>lines</p>\n");
    EditView& view = on.view;
    view.resize(800, 300);
    view.show();
    view.setTabAndIndentWidths(8, 0);
    view.setWordWrap(EditView::WrapMode::Window);
    // The view decides anew after an edit or a change of size once events have run, so they are
    // processed before asking.
    const auto wraps = [&view] {
        QApplication::processEvents();
        return view.SendScintilla(Sci::SCI_GETWRAPMODE) != Sci::SC_WRAP_NONE;
    };
    EXPECT_FALSE(wraps());
    EXPECT_EQ(view.SendScintilla(Sci::SCI_GETHSCROLLBAR), 0) << "nor anything to scroll sideways";
    const QString sixty(60, u'x');
    struct Step {
        const char* what;
        std::function<void()> change;
        bool wraps;
    };
    // Each step starts from what the one before it left. A dozen tabs are only twelve bytes but 96
    // columns at a tab width of 8, so tabs must count for more than a letter. Deleting the two
    // units at 60 takes out CR LF and makes one line of 120.
    const Step steps[] = {
        {"a long line typed", [&] { on.document.insertText(0, QString(120, u'y')); }, true},
        {"a new text of short lines", [&] { on.document.loadText(u"<p>short</p>\n<p>lines</p>\n"); }, false},
        {"a narrow window", [&] { view.resize(60, 300); }, true},
        {"a wide window again", [&] { view.resize(800, 300); }, false},
        {"a line of a dozen tabs", [&] { on.document.insertText(0, QString(12, u'\t') + u'\n'); }, true},
        {"two lines that fit", [&] { on.document.loadText(sixty + u'\n' + sixty); }, false},
        {"joined into one that does not", [&] { on.document.deleteText(60, 2); }, true},
        {"wrap switched off", [&] { view.setWordWrap(EditView::WrapMode::None); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(wraps(), step.wraps) << step.what;
    }
    // The joined line of 120 letters is still there, so the scroll bar must come back with
    // wrapping off.
    EXPECT_EQ(view.SendScintilla(Sci::SCI_GETHSCROLLBAR), 1) << "without wrapping a long line scrolls sideways";
}

// A text of a few thousand lines, each wider than the view.
struct WrappedText {
    static constexpr int kLines = 3000;
    // The text is loaded before the view is shown, and wrapping is still off at this point.
    WrappedText() : on(Text())
    {
        view.resize(600, 300);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
    }
    // The view takes the text as a tab switch gives it: from another wrapped
    // text it has shown, with wrapping on; then it paints it.
    void showWrapped()
    {
        // Lives only in this function, so the view has to be moved on to the other document before
        // the end.
        EditDocument other;
        other.loadText(QString(400, u'o'));
        view.setEditDocument(&other);
        view.setWordWrap(EditView::WrapMode::Window);
        view.repaint();
        view.setEditDocument(&on.document);
        view.repaint();
    }
    static QString Text()
    {
        // Each line is over 300 characters long, far wider than the 600 pixels of the view.
        QString text;
        for (int line = 0; line < kLines; ++line)
            text += QStringLiteral("<p>line %1 ").arg(line) + QString(300, u'w') + QStringLiteral("</p>\n");
        return text;
    }
    // Where the line starts on screen, counting the rows of the lines wrapped
    // so far (each line is wrapped into several).
    long displayLine(long line) { return view.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line); }
    // With nothing wrapped a line's row equals its number; more than twice that means the lines
    // above take more than two rows on average.
    bool wrappedUpTo(long line) { return displayLine(line) > 2 * line; }
    ViewOn on;
    EditView& view = on.view;
    bool exposed = false;
};

TEST(EditViewLook, AWrappedTextIsWrappedOnScreenAtOnceAndTheRestWhenIdle)
{
    WrappedText text;
    ASSERT_TRUE(text.exposed);
    text.showWrapped();
    EXPECT_TRUE(text.wrappedUpTo(10)) << "the lines on screen";
    // Wrapping the whole text before the first paint would already be over here.
    EXPECT_FALSE(text.wrappedUpTo(WrappedText::kLines - 1)) << "not every line as the view takes the text";
    QElapsedTimer clock;
    clock.start();
    while (!text.wrappedUpTo(WrappedText::kLines - 1) && clock.elapsed() < 60000)
        QTest::qWait(20);
    EXPECT_TRUE(text.wrappedUpTo(WrappedText::kLines - 1)) << "the rest when the event loop is idle";
}

TEST(EditViewLook, CtrlEndOnAWrappedTextShowsTheEndWithoutWrappingAllBeforeIt)
{
    WrappedText text;
    EditView& view = text.view;
    ASSERT_TRUE(text.exposed);
    text.showWrapped();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    // Checked right after the key, before the event loop has had time to go on with the wrapping.
    EXPECT_FALSE(text.wrappedUpTo(WrappedText::kLines / 2)) << "the lines between are left to the idle time";
    EXPECT_EQ(view.caretOffset(), text.on.document.length());
    // Wrapping the lines around the caret changes the rows above it and so moves it; a few paints
    // let the view settle.
    for (int paint = 0; paint < 4; ++paint)
        view.repaint();
    const long caretY = view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                           view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    // The y is relative to the text area, so from 0 up to its height means in sight.
    EXPECT_GE(caretY, 0);
    EXPECT_LT(caretY, view.viewport()->height()) << "the caret is on screen once the lines there are wrapped";
}

// A page of lines that fit the view, and at its end one that does not, so
// that the view wraps. Once the font measures plain text from its advances, wrapping
// the page tells the lines that fit without measuring them.
TEST(EditViewLook, WrappingMeasuresNoLineThatSurelyFits)
{
    using Sci = QsciScintillaBase;
    const auto page = [](int lines, QStringView words, QStringView lineEnd = u"\n") {
        QString text;
        for (int line = 0; line < lines; ++line)
            text += QStringLiteral("<li>%1 %2</li>%3").arg(words).arg(line).arg(lineEnd);
        // The wide line stands last, followed by one more line end, so when the empty line after
        // it has moved down, the wrapping has been through the whole page.
        return text + QString(400, u'w') + lineEnd.toString();
    };
    EditView view;
    view.resize(800, 300);
    view.setWordWrap(EditView::WrapMode::Window);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto wrapAll = [&](EditDocument& document) {
        view.setEditDocument(&document);
        return WrapToTheEnd(view);
    };
    // Enough text for the font to be tried first.
    EditDocument trial;
    // Run before the counting starts, so the measuring that decides whether the font's advances
    // can be relied on is not charged to the page below.
    trial.loadText(page(3000, u"the font's trial"));
    ASSERT_TRUE(wrapAll(trial));
    constexpr int kLines = 20000;
    for (const QStringView lineEnd : {u"\n", u"\r\n", u"\r"}) {
        SCOPED_TRACE(lineEnd.size() == 2 ? "CR LF" : lineEnd == u"\n" ? "LF" : "CR");
        EditDocument fitting;
        fitting.loadText(page(kLines, u"an entry of the list that fits", lineEnd));
        const long before = MeasuredRunsOfAnyKind();
        ASSERT_TRUE(wrapAll(fitting));
        // Fewer than 2000 measured runs for 20000 lines; measuring even one run in each line would
        // go far over it.
        EXPECT_LT(MeasuredRunsOfAnyKind() - before, kLines / 10);
        // The wide line has the number kLines, and it starts on that same row only if none of the
        // lines above it takes two.
        EXPECT_EQ(view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, kLines), kLines) << "every line that fits, one row";
    }
}

// Each line of the text is wider than the view and made of a few short runs
// in two styles, as tags and words are; the view has measured them all once.
// A dash in one run of every four keeps a text layout in its measuring, which
// the count sees (runs of plain Latin text are measured without one).
TEST(EditViewLook, ATabSwitchMeasuresNoTextTheViewHasMeasuredBefore)
{
    using Sci = QsciScintillaBase;
    WrappedText text;
    EditView& view = text.view;
    ASSERT_TRUE(text.exposed);
    QString runs;
    for (int line = 0; line < WrappedText::kLines; ++line)
        runs += QStringLiteral("<b>bold</b> w\u2014 ").repeated(20) + u'\n';
    text.on.document.loadText(runs);
    EditDocument other;
    other.loadText(QStringLiteral("<p>another page</p> ").repeated(40));
    view.setWordWrap(EditView::WrapMode::Window);
    view.setEditDocument(&text.on.document);
    // Seventeen bytes of styles for one repeat: three for the opening tag, four for "bold", five
    // for the closing tag and the blank, and five for the last word, whose dash takes three bytes
    // in UTF-8.
    const QByteArray styles = QByteArray("\0\0\0\1\1\1\1\0\0\0\0\0\1\1\1\1\1", 17).repeated(20) + "\0\0";
    view.SendScintilla(Sci::SCI_STARTSTYLING, 0UL);
    for (int line = 0; line < WrappedText::kLines; ++line)
        view.SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
    const auto wrapAll = [&] {
        QElapsedTimer clock;
        clock.start();
        while (!text.wrappedUpTo(WrappedText::kLines - 1) && clock.elapsed() < 60000)
            QTest::qWait(5);
        return text.wrappedUpTo(WrappedText::kLines - 1);
    };
    // The count only ever has meaning as a difference, so it is read before the text is wrapped
    // for the first time. The check after it proves that the counter sees these runs at all.
    const long first = MeasuredTextRuns();
    ASSERT_TRUE(wrapAll());
    EXPECT_GT(MeasuredTextRuns(), first) << "the first view of the text measures its runs";
    // A text shown for the first time takes the view's tab settings, which
    // Scintilla takes as a new look: the other text is shown once before.
    view.setEditDocument(&other);
    view.setEditDocument(&text.on.document);
    ASSERT_TRUE(wrapAll());
    view.setEditDocument(&other);
    // Paints the other text, so its own measuring is done before the count is taken.
    view.repaint();
    const long before = MeasuredTextRuns();
    view.setEditDocument(&text.on.document);
    view.repaint();
    ASSERT_TRUE(wrapAll());
    // The page was wrapped again to its end, so its lines were laid out anew without a single run
    // being measured.
    EXPECT_EQ(MeasuredTextRuns() - before, 0) << "the same width, font and styles: the widths measured before serve";
}
