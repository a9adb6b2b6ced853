/*
 * Checks the helpers for windows, focus, trees, dialogs, tabs, editor views and web pages by
 * calling them on real Qt widgets and reading the widgets' state back. Calculations run through
 * tables of cases, and requests to the main window are read from the recording form_. Many helpers
 * depend on settings reached through prg, so tests switch single settings between two otherwise
 * equal calls. The web page test also replaces engine functions and the shell's open handler,
 * which live longer than the test and are put back at its end.
 */
#include "editor/ControlSetup.h"
#include "editor/CursorHelpers.h"
#include "editor/DocumentTestSupport.h"
#include "editor/EditorSetup.h"
#include "editor/EngineBinding.h"
#include "editor/FocusHelpers.h"
#include "editor/TreeAndDialogHelpers.h"
#include "editor/WebHelp.h"
#include "editor/WindowPlacement.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "foundation/StrStoreExW.h"
#include "platform/ShellOpen.h"
#include "gui/EditView.h"
#include "gui/WinColor.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// --- Windows on the desktop -------------------------------------------------------------------------

TEST(WindowPlacement, WindowsAreKeptWhereTheirTitleBarCanBeReached)
{
    struct Case {
        QRect desktop;
        int32_t left, top, width, height;
        // Where the window must end up. Its size has no expected value because it must not change.
        int32_t keptLeft, keptTop;
    };
    const QRect fullHd(0, 0, 1920, 1080);
    // A window too far down or right is moved until its edge meets the desktop's: 1080 - 600 = 480
    // and 1920 - 700 = 1220. At 1869, 1029 there are 51 pixels left both ways, so it stays. For
    // the large window 1920 - 2400 would be negative, and the left and top edges win with 0. In
    // the last row the desktop itself begins at -1280, so that is the limit and not 0.
    const Case cases[] = {
        {fullHd, 100, 2000, 800, 600, 100, 480},    // below the desktop: up to its bottom
        {fullHd, 100, -30, 800, 600, 100, 0},
        {fullHd, 1880, 100, 700, 600, 1220, 100},   // beyond the right edge
        {fullHd, 1869, 1029, 300, 200, 1869, 1029}, // more than 50 pixels still on the desktop
        {fullHd, 1900, 1100, 2400, 1300, 0, 0},     // larger than the desktop: the title bar stays on it
        {QRect(-1280, 0, 3200, 1080), -1300, 10, 400, 300, -1280, 10},
    };
    for (const Case& c : cases) {
        int32_t left = c.left, top = c.top, width = c.width, height = c.height;
        const bool moved = KeepRectOnDesktop(left, top, width, height, c.desktop);
        EXPECT_EQ(left, c.keptLeft) << c.left << "," << c.top;
        EXPECT_EQ(top, c.keptTop) << c.left << "," << c.top;
        // The answer is true exactly when left or top has changed.
        EXPECT_EQ(moved, left != c.left || top != c.top);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }

    int32_t width = 0, height = 0;
    GetDefaultMainFormSize(width, height, QSize(1280, 1024));
    EXPECT_EQ(QSize(width, height), QSize(750, 442));
    // The width of 1920 alone does not give the larger size: with a height of 1000 it stays 750 by
    // 442, and with 1200 it becomes 850 by 650.
    GetDefaultMainFormSize(width, height, QSize(1920, 1000));
    EXPECT_EQ(QSize(width, height), QSize(750, 442));
    GetDefaultMainFormSize(width, height, QSize(1920, 1200));
    EXPECT_EQ(QSize(width, height), QSize(850, 650));
}

class WindowHelpers : public DocumentTest {};

TEST_F(WindowHelpers, StoredPositionsComeBackAsTheyWereSaved)
{
    QWidget form;
    form.move(10, 20);
    form.resize(300, 200);
    // The second number tells how many values follow. Three are too few for left, top, width and
    // height, so the text is refused and the form stays where it is.
    EXPECT_EQ(RestoreFormPosition(StrStoreExW(u"1,3,100,120,400,"), &form), 0);
    EXPECT_EQ(RestoreFormPosition(StrStoreExW(u"1,4,100,120,400,300,"), nullptr), 0);
    EXPECT_EQ(form.pos(), QPoint(10, 20));

    EXPECT_EQ(RestoreFormPosition(StrStoreExW(u"1,4,100,120,400,300,"), &form), 1);
    EXPECT_EQ(form.geometry().size(), QSize(400, 300));
    EXPECT_EQ(form.pos(), QPoint(100, 120));
    EXPECT_FALSE(form.isMaximized());

    // The old text has four values. Saving writes five, the last one telling whether the form is
    // maximised.
    StrStoreExW position(u"1,4,1,2,3,4,");
    EXPECT_TRUE(SaveFormPosition(position, &form, 0));
    EXPECT_EQ(position.toQString(), "1,5,100,120,400,300,0,");
    form.move(150, 160);
    form.resize(500, 350);
    // The form now stands at 150, 160, but the stored 100, 120 is kept and the new size alone goes
    // in.
    EXPECT_TRUE(SaveFormPosition(position, &form, kKeepStoredLeftTop));
    EXPECT_EQ(position.toQString(), "1,5,100,120,500,350,0,");

    form.setWindowState(Qt::WindowMinimized);
    StrStoreExW minimised(u"1,5,7,8,9,10,1,");
    // A minimised form has no useful rectangle, so the four stored values stay. The last value
    // still follows the form and goes from 1 to 0.
    EXPECT_TRUE(SaveFormPosition(minimised, &form, 0));
    EXPECT_EQ(minimised.toQString(), "1,5,7,8,9,10,0,");

    QWidget maximised;
    EXPECT_EQ(RestoreFormPosition(StrStoreExW(u"1,5,30,40,500,400,1,"), &maximised), 1);
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
    // Saving works from an empty text as well, with nothing stored before.
    StrStoreExW saved;
    EXPECT_TRUE(SaveFormPosition(saved, &maximised, 0));
    EXPECT_TRUE(saved.toQString().endsWith(",1,"));
}

TEST_F(WindowHelpers, WindowStateAndBringingToFront)
{
    EXPECT_EQ(SetFormWindowState(nullptr, kWindowMaximised), -1);
    QWidget form;
    EXPECT_EQ(SetFormWindowState(&form, kWindowMaximised), 0);
    EXPECT_TRUE(form.isMaximized());
    // While the program is closing the call leaves the window as it is. The same call succeeds
    // once Closing is back to 0.
    prg->Volatile->Closing = 1;
    SetFormWindowState(&form, kWindowNormal);
    EXPECT_TRUE(form.isMaximized());
    prg->Volatile->Closing = 0;
    SetFormWindowState(&form, kWindowNormal);
    EXPECT_FALSE(form.isMaximized());

    // Leaving the main window neither restores it nor activates the form; the form is shown, raised and focused.
    constexpr uint32_t kLeaving = kFrontUsualSteps | kFrontLeaveMainWindow;
    // Masking off the steps asked for leaves those that were added. The usual steps add 0x6E, and
    // with the main window left they add 0x2E, which is the same without 0x40.
    EXPECT_EQ(BringToFrontSteps(kLeaving) & ~kLeaving, 0x2Eu);
    EXPECT_EQ(BringToFrontSteps(kFrontUsualSteps) & ~kFrontUsualSteps, 0x6Eu);
    // Activation asked for by name stays, even when the main window is left.
    EXPECT_EQ(BringToFrontSteps(kLeaving | kFrontActivate) & kFrontActivate, kFrontActivate);
    // Without the usual steps nothing is added to the request.
    EXPECT_EQ(BringToFrontSteps(kFrontFocus), kFrontFocus);
    EXPECT_EQ(BringFormToFront(nullptr, kFrontUsualSteps), -1);
    EXPECT_EQ(BringFormToFront(&form, kFrontUsualSteps), 0);
    EXPECT_TRUE(form.isVisible());

    EXPECT_TRUE(SetWindowTopmost(&form, true, false));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so the function has to show it again.
    EXPECT_TRUE(form.isVisible());
    SetWindowTopmost(&form, false, false);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_EQ(GetMainFormHandle(nullptr, kMainFormHandle), form_->Window());
    EXPECT_EQ(GetMainFormHandle(nullptr, 0), nullptr);
    EnableMainForm(false);
    EXPECT_FALSE(form_->Window()->isEnabled());
    EnableMainForm(true);
}

TEST_F(WindowHelpers, FocusMovesOnlyWhenItIsSafe)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    EXPECT_EQ(SafeSetFocus(nullptr), -1);
    // The answers are -1 for no widget, 0 for a refusal and 1 for focus given. A null window in
    // SafeSetActiveControl counts as a refusal and gives 0.
    EXPECT_EQ(SafeSetFocus(edit), 0); // not shown yet
    window.show();
    EXPECT_EQ(SafeSetFocus(edit), 1);
    EXPECT_EQ(SafeSetActiveControl(&window, edit), 1);
    EXPECT_EQ(SafeSetActiveControl(nullptr, edit), 0);
    edit->setEnabled(false);
    EXPECT_EQ(SafeSetFocus(edit), 0);
    // Each obstacle is removed before the next is set, so every refusal has a single cause.
    edit->setEnabled(true);
    prg->Volatile->StateFlags |= volatileclass::StateConstructing;
    EXPECT_EQ(SafeSetFocus(edit), 0);
    prg->Volatile->StateFlags &= ~volatileclass::StateConstructing;
    prg->Volatile->Closing = 1;
    EXPECT_EQ(SafeSetActiveControl(&window, edit), 0);
    prg->Volatile->Closing = 0;
    EXPECT_FALSE(FocusIsInside(nullptr));
}

// --- Dialogs, trees and controls ---------------------------------------------------------------------------

TEST_F(WindowHelpers, TreeNodesAreFoundDepthFirstIgnoringCase)
{
    // There are two nodes named "Colors", one below "Editor" and one at the top after it. Depth
    // first meets the child before the later top node, which a search level by level would find
    // first. The tree owns the items.
    QTreeWidget tree;
    auto* editor = new QTreeWidgetItem(&tree, {"Editor"});
    auto* colors = new QTreeWidgetItem(editor, {"Colors"});
    new QTreeWidgetItem(editor, {"Fonts"});
    new QTreeWidgetItem(&tree, {"Colors"});

    EXPECT_EQ(FindTreeNodeByText(&tree, "editor"), editor);
    EXPECT_EQ(FindTreeNodeByText(&tree, "COLORS"), colors);
    EXPECT_EQ(FindTreeNodeByText(&tree, "missing"), nullptr);
    EXPECT_EQ(FindTreeNodeByText(nullptr, "Editor"), nullptr);

    StrStoreW path;
    EXPECT_EQ(GetTreeNodePath(path, colors).toQString(), "Editor > Colors");
    // The path is replaced and not appended to, since the same string held "Editor > Colors"
    // before.
    EXPECT_EQ(GetTreeNodePath(path, editor).toQString(), "Editor");

    EXPECT_EQ(SelectTreeNodeByText(&tree, "fonts"), editor->child(1));
    // The parent was closed, and a selected node inside it would not be seen, so selecting opens
    // it.
    EXPECT_TRUE(editor->isExpanded());
    EXPECT_EQ(tree.currentItem(), editor->child(1));
    EXPECT_EQ(tree.selectedItems().size(), 1);

    // The children go with their parent, which is why "Fonts" can't be found afterwards. The
    // pointers editor and colors are invalid from here on.
    EXPECT_TRUE(DeleteTreeNodeByText(&tree, "Editor"));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_FALSE(DeleteTreeNodeByText(&tree, "Fonts"));
}

TEST_F(WindowHelpers, FileDialogsStartAtTheGivenFile)
{
    QFileDialog dialog;
    // With Qt's own dialog the folder and the selection can be read back without showing it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetDialogInitialDir(&dialog, Path(File("start.html")));
    EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(files_.string()));
    // value(0) gives an empty text for an empty list, so a missing selection fails the check and
    // does not end the program.
    EXPECT_TRUE(dialog.selectedFiles().value(0).endsWith("start.html"));
}

TEST_F(WindowHelpers, TabStripsAndPageControls)
{
    QTabBar tabs;
    // Added beforehand to show that the setup empties the strip.
    tabs.addTab("one");
    tabs.addTab("two");
    SetupDocumentTabControl(&tabs, kNewDocumentTabStrip);
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_TRUE(tabs.isMovable());
    EXPECT_EQ(tabs.shape(), QTabBar::RoundedSouth);
    EXPECT_EQ(tabs.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(tabs.contextMenuPolicy(), Qt::CustomContextMenu);

    QTabWidget pages;
    // Set to the other side first, so that the tabs on top below are the call's work.
    pages.setTabPosition(QTabWidget::South);
    EXPECT_EQ(SetTabControlStyle(nullptr, kRoundedTabsOnTop), -1);
    EXPECT_EQ(SetTabControlStyle(&pages, kRoundedTabsOnTop), 0);
    EXPECT_EQ(pages.tabPosition(), QTabWidget::North);
    EXPECT_EQ(pages.tabShape(), QTabWidget::Rounded);
    SetTabControlStyle(&pages, kSlantedTabs);
    EXPECT_EQ(pages.tabShape(), QTabWidget::Triangular);
    // A null tree is accepted when all trees are meant, and refused with -1 when a new one is to
    // be set up.
    EXPECT_EQ(SetupResultsTreeView(nullptr, kAllResultsTrees, 16), 0);
    EXPECT_EQ(SetupResultsTreeView(nullptr, kNewResultsTree, 16), -1);
}

// --- Editor views ---------------------------------------------------------------------------------------------

class EditorViews : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        view_.resize(400, 120);
        view_.setEditDocument(&document_);
    }
    void TearDown() override
    {
        // The view lets go of its document while the program root still exists.
        view_.setEditDocument(nullptr);
        DocumentTest::TearDown();
    }

    // Declared before the view, so it is destroyed after it.
    EditDocument document_;
    EditView view_;
};

TEST_F(EditorViews, OffsetsStayOnTheirLineAndNeverInsideALineBreak)
{
    document_.loadText(u"ab\r\ncd\r\n");
    int32_t clamped = -1;
    EXPECT_TRUE(ClampOffsetToLine(&document_, 2, clamped));
    EXPECT_EQ(clamped, 2);
    EXPECT_FALSE(ClampOffsetToLine(&document_, 3, clamped)); // between CR and LF
    EXPECT_EQ(clamped, 2);
    EXPECT_TRUE(ClampOffsetToLine(&document_, 4, clamped));
    EXPECT_EQ(GetLineStartOffset(&document_, 1), 4);
    EXPECT_EQ(GetLineStartOffset(&document_, 3), -1);
    EXPECT_EQ(GetLineStartOffset(nullptr, 0), -1);

    // Offset 9 lies past the 8 characters and is refused. Offset 3 is inside the text and
    // accepted, but the caret goes to 2, before the line break.
    EXPECT_FALSE(SetCursorAndFlash(&view_, document_.length() + 1, 0));
    EXPECT_FALSE(SetCursorAndFlash(nullptr, 0, 0));
    EXPECT_TRUE(SetCursorAndFlash(&view_, 3, 0));
    EXPECT_EQ(view_.caretOffset(), 2);
}

TEST_F(EditorViews, GoingToALineAndCharacterCountsUtf16Units)
{
    document_.loadText(u"first\nZ\u00e9\U0001F600x\nlast");
    struct Case {
        int32_t line;
        int32_t character;
        int32_t caret;
    };
    const Case cases[] = {{1, 4, 7 + 4}, {1, 500, 7 + 5}, {1, -3, 7}, {2, 2, 14 + 2}, {9, 0, 14 + 2}, {-1, 1, 14 + 1}};
    for (const Case& c : cases) {
        GoToLineChar(&view_, c.line, c.character, kDontFocusView);
        EXPECT_EQ(view_.caretOffset(), c.caret) << c.line << "," << c.character;
    }
    // The numbers are taken the other way round than in GoToLineChar: 2 is the character and 1 the
    // line, as the position read back below confirms.
    EXPECT_TRUE(SafeGoToLineChar(&view_, 2, 1, kDontFocusView));
    EXPECT_EQ(view_.caretOffset(), 7 + 2);
    EXPECT_FALSE(SafeGoToLineChar(nullptr, 2, 1, 0));
    const ColumnLine position = GetCursorColLine(&view_);
    EXPECT_EQ(position.line, 1);
    EXPECT_EQ(position.column, 2);
    EXPECT_EQ(GetCursorColLine(nullptr).line, 0);
    document_.loadText(u"");
    EXPECT_EQ(GetCursorColLine(&view_).column, 0);   // an empty document has its caret in the first column

    document_.loadText(QStringLiteral("line\n").repeated(100));
    EXPECT_FALSE(SetTopLine(&view_, -1));
    EXPECT_TRUE(SetTopLine(&view_, 40));
    EXPECT_EQ(view_.firstVisibleLine(), 40);
}

TEST_F(EditorViews, AJumpFlashesTheLineWhenTheOptionIsOn)
{
    document_.loadText(u"one\ntwo");
    // A flash needs both the option and the flag of the call. The three jumps have the flag alone,
    // the option alone and then both.
    prg->Interface->Flags4 &= ~interfaceclass::kFlags4FlashLines;
    GoToLineChar(&view_, 1, 1, kFlashLine | kDontFocusView);
    EXPECT_TRUE(form_->flashes.empty());
    prg->Interface->Flags4 |= interfaceclass::kFlags4FlashLines;
    GoToLineChar(&view_, 1, 1, kDontFocusView);
    EXPECT_TRUE(form_->flashes.empty());
    GoToLineChar(&view_, 1, 1, kFlashLine | kDontFocusView);
    ASSERT_EQ(form_->flashes.size(), 1u);
    // The flash is at the caret: "one" and CR LF take 5, and character 1 of the next line makes it
    // 6.
    EXPECT_EQ(form_->flashes[0], std::make_pair(6, prg->Config->EditorFocusLineBgColor));
}

TEST_F(EditorViews, ViewsTakeTheirLookFromTheSettings)
{
    // 0 is no usable width. The setup corrects the setting itself and not just the view, so later
    // views get 4 as well.
    prg->Config->TabWidth = 0;
    SetupEditView(&view_, kEditorView);
    EXPECT_EQ(prg->Config->TabWidth, 4);
    EXPECT_EQ(prg->Config->IndentWidth, 1);
    EXPECT_EQ(view_.tabWidthSetting(), 4);
    // The braces make a list with the one element 4, so there was exactly one refresh.
    EXPECT_EQ(form_->refreshes, std::vector<uint32_t>{4});
    EXPECT_EQ(view_.editColors().background, platform::ColorFromWinColor(prg->Config->EditorBackgroundColor));

    interfaceclass& settings = *prg->Interface;
    settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40LineNumbersShown;
    settings.Flags4 |= interfaceclass::kFlags4FoldingBarShown | interfaceclass::kFlags4BookmarkBarShown;
    settings.Flags2V45 |= interfaceclass::kFlags2V45SpecialCharsShown;
    ApplyEditViewGutterAndTabs(&view_, kGutterAndTabsAll);
    EXPECT_GT(view_.marginWidth(0), 0);
    EXPECT_GT(view_.marginWidth(1), 0);
    EXPECT_GT(view_.marginWidth(2), 0);
    EXPECT_EQ(view_.whitespaceVisibility(), QsciScintilla::WsVisible);
    EXPECT_TRUE(view_.eolVisibility());
    settings.InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40LineNumbersShown;
    settings.Flags4 &= ~(interfaceclass::kFlags4FoldingBarShown | interfaceclass::kFlags4BookmarkBarShown);
    settings.Flags2V45 &= ~interfaceclass::kFlags2V45SpecialCharsShown;
    // The same call must also take things away again, so it sets each margin and mark both ways
    // and does not merely add what is on.
    ApplyEditViewGutterAndTabs(&view_, kGutterAndTabsAll);
    EXPECT_EQ(view_.marginWidth(0), 0);
    EXPECT_EQ(view_.marginWidth(2), 0);
    EXPECT_EQ(view_.whitespaceVisibility(), QsciScintilla::WsInvisible);

    EditView messages;
    SetupEditView(&messages, kMessageView);
    EXPECT_TRUE(messages.isViewReadOnly());
    EXPECT_EQ(messages.wordWrap(), EditView::WrapMode::Window);
}

TEST_F(EditorViews, AttachingADocumentChoosesTheScrollBarsBySize)
{
    EditView other;
    // The text has 26 characters and is over this limit, so the view does not track the widest
    // line. With the limit at 200000 it does.
    prg->Interface->EditorPreciseScrollbarsMaxSize = 10;
    document_.loadText(u"longer than ten characters");
    AttachEditDocument(&other, &document_);
    EXPECT_EQ(other.editDocument(), &document_);
    EXPECT_EQ(other.SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTHTRACKING), 0);
    EXPECT_EQ(form_->helpResets, 1);
    prg->Interface->EditorPreciseScrollbarsMaxSize = 200000;
    AttachEditDocument(&other, &document_);
    EXPECT_EQ(other.SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTHTRACKING), 1);
    AttachEditDocument(nullptr, &document_);
    // One reset for each attachment. The call with a null view adds none.
    EXPECT_EQ(form_->helpResets, 2);
    // The local view ends before the fixture's document, so it lets go of it first.
    other.setEditDocument(nullptr);
}

TEST_F(EditorViews, DocumentsReportTheirModifiedStateToTheMainWindow)
{
    EditDocument document;
    SetupEditDocument(&document, kReportModifiedChanges);
    EXPECT_EQ(document.syntaxSchemes().count(), form_->master.syntaxSchemes().count());
    document.setText(u"x");
    document.setModified(false);
    // Setting the text makes the document modified and the next call takes that back, which makes
    // two reports.
    EXPECT_EQ(form_->docChanges, 2);
}

TEST(SpecialCharacters, GlyphsFollowTheEditorFont)
{
    struct Case {
        const char* font;
        std::u16string tabTail, tabHead, space;
    };
    // Font names match in any case but as a whole: "Courier" does not get the glyphs of "Courier
    // New". Arial shows what a font without an entry of its own gets.
    const Case cases[] = {
        {"COURIER NEW", u"#9472", u"#9658", u"#8729"},
        {"Lucida Console", u"#9472", u"#9658", u"#8729"},
        {"verdana", u"#8213", u"#$BB", u"#8729"},
        {"Courier", u"#$BB", u"#$BB", u"#$B7"},
        {"Arial", u"#$BB", u"#$BB", u"#8729"},
    };
    for (const Case& c : cases) {
        const SpecialCharGlyphs glyphs = SpecialCharGlyphsFor(c.font);
        EXPECT_EQ(glyphs.tabTail, c.tabTail) << c.font;
        EXPECT_EQ(glyphs.tabHead, c.tabHead) << c.font;
        EXPECT_EQ(glyphs.space, c.space) << c.font;
    }
}

// --- Web pages and the engine's options --------------------------------------------------------------------------

TEST_F(WindowHelpers, HelpPagesOpenInTheEngineOrTheBrowser)
{
    // In the query a space becomes '+' and a dot "%2e", so "a b.c" turns into "a+b%2ec". The
    // version text goes through the same encoding.
    EXPECT_EQ(ContextHelpAddress(12, u"a b.c").toQString(),
              "http://www.nortavel.example/help.php?m=12&h=a+b%2ec&v=11%2e0230+Zaru");
    EXPECT_EQ(FeedbackFormAddress().toQString(),
              "https://www.nortavel.example/markvane/webemailform.php?s=Feedback&v=11%2e0230+Zaru");

    QStringList opened;
    // Takes the place of the browser and notes what would be opened. The handler before it is kept
    // for the end of the test.
    auto previous = platform::SetShellOpenHandler([&](const QString& document) {
        opened << document;
        return true;
    });
    // A negative number and an empty topic are both refused with 0, and nothing is opened.
    EXPECT_EQ(OpenWebHelp(-1, u"topic"), 0);
    EXPECT_EQ(OpenWebHelp(3, u""), 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(OpenWebHelp(3, u"topic"), 1);
    EXPECT_EQ(opened, QStringList{ContextHelpAddress(3, u"topic").toQString()});

    // The engine's table holds plain function pointers. A lambda can become one only without
    // captures, so what it notes has to be static.
    static QString shown;
    static int command = 0;
    EngineFunctions.ZOVDisplayHelp = [](ZOVWND, int, const char*, int) { return 0; };
    EngineFunctions.ZOVDisplayHelpW = [](ZOVWND, int which, const char16_t* text, int) {
        command = which;
        shown = QString::fromUtf16(text);
        return 0;
    };
    OpenFeedbackForm();
    EXPECT_EQ(command, 35001);
    EXPECT_EQ(shown, FeedbackFormAddress().toQString());
    // Still the one page from before: with the engine's help functions in the table, the form went
    // to them and not to the browser.
    EXPECT_EQ(opened.size(), 1);

    static int page = 0;
    prg->Volatile->ConfigHandle = 5;
    EngineFunctions.ZOVOpenValidatorOptions = [](ZOVWND, int configuration, int which) {
        page = which;
        // Answers 1 for configuration 5 alone, so a true result shows that ConfigHandle was passed
        // on.
        return configuration == 5 ? 1 : 0;
    };
    EXPECT_TRUE(OpenValidatorOptions(nullptr, 2));
    EXPECT_EQ(page, 2);
    ClearEngineFunctions();
    // The handler refers to the local list opened, so it must be gone before the test returns.
    platform::SetShellOpenHandler(std::move(previous));
}

} // namespace
