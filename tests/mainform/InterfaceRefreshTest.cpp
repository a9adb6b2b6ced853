// The window brought in line with the interface settings, and the View
// menu's commands that change them: full-screen mode, the split editor,
// toolbars, locked docks, the refresh of single parts, the results window's
// bounds, the drag-and-drop window.

#include "mainform/MainFormTestSupport.h"

#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "gui/EditView.h"
#include "gui/SplitRatioKeeper.h"
#include "mainform/SecondaryWindows.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

namespace {

// Qt carries out much of a resize or a change of layout only when events are handled. The tests
// call this before they read sizes or positions, which could otherwise be the old ones.
void SettleWindowLayout() { QApplication::processEvents(); }

// RefreshSteps is called on the class, so the translation from mask to steps is checked without
// opening a window.
TEST_F(MainWindowTest, RefreshUiTakesTheMaskBitsInTheirTableOrderAndTheFirstBitStandsForMost)
{
    struct Case {
        int mask;
        std::vector<uint32_t> steps;
    };
    // The expected steps are listed in the order in which they run. In the fourth row the mask
    // names the repaint first, yet it comes last, so the order of the bits in the call has no
    // effect. In the last row the unlock bit and the second font bit give no step of their own.
    const Case cases[] = {
        {TZOVQEForm::kRefreshAll,
         {TZOVQEForm::kRefreshWrapRuler, TZOVQEForm::kRefreshParseLimit, TZOVQEForm::kRefreshEditorFonts, TZOVQEForm::kRefreshLineMarkers,
          TZOVQEForm::kRefreshWindowBounds, TZOVQEForm::kRefreshTagShortcuts, TZOVQEForm::kRefreshMenuVisibility,
          TZOVQEForm::kRefreshDocumentTabStrips, TZOVQEForm::kRefreshResultsFont, TZOVQEForm::kRefreshDockDragging,
          TZOVQEForm::kRefreshLiveSpelling}},
        {TZOVQEForm::kRefreshAfterOpen, {}},
        {TZOVQEForm::kRefreshAtConstruction, {}},
        {int(TZOVQEForm::kRefreshRepaintEditors | TZOVQEForm::kRefreshWrapRuler | TZOVQEForm::kRefreshTemplateMenu |
             TZOVQEForm::kRefreshValidateMenu),
         {TZOVQEForm::kRefreshValidateMenu, TZOVQEForm::kRefreshTemplateMenu, TZOVQEForm::kRefreshWrapRuler,
          TZOVQEForm::kRefreshRepaintEditors}},
        {int(TZOVQEForm::kRefreshDockDragging | TZOVQEForm::kRefreshUnlockDocks | TZOVQEForm::kRefreshEditorFontsBit2),
         {TZOVQEForm::kRefreshDockDragging}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZOVQEForm::RefreshSteps(c.mask), c.steps) << std::hex << c.mask;
}

TEST_F(MainWindowTest, RefreshUiSwapsTheTagShortCutsShowsTheMenusAndLocksTheDocks)
{
    TZOVQEForm& window = Open();
    interfaceclass& settings = *prg->Interface;
    const QKeySequence ctrlB(Qt::CTRL | Qt::Key_B);
    // The default options give Ctrl+B to STRONG.
    EXPECT_EQ(window.TagsTextSTRONG->shortcut(), ctrlB);
    EXPECT_TRUE(window.TagsBold->shortcut().isEmpty());
    // These lines change only the stored settings. The window must not show any of it until
    // RefreshUI is called with the bits for those parts.
    settings.Flags3 &= ~interfaceclass::kFlags3StrongAndEmShortcuts;
    settings.Flags4 |= interfaceclass::kFlags4ToolbarsLocked | interfaceclass::kFlags4DragDropMenuVisible;
    settings.Flags4 &= ~interfaceclass::kFlags4TagsMenuVisible;
    // Bits that refresh nothing leave every part as it was.
    EXPECT_EQ(window.RefreshUI(int(TZOVQEForm::kRefreshAfterOpen | TZOVQEForm::kRefreshAtConstruction)), 0);
    EXPECT_EQ(window.TagsTextSTRONG->shortcut(), ctrlB);
    EXPECT_TRUE(window.MainToolbarSPX->isMovable());
    EXPECT_TRUE(window.TagsMenu->menuAction()->isVisible());

    EXPECT_EQ(window.RefreshUI(int(TZOVQEForm::kRefreshAll)), 0);
    // Ctrl+B moves from one item to the other. The old holder has to lose it, because Qt treats a
    // shortcut shared by two enabled actions as ambiguous and triggers neither.
    EXPECT_EQ(window.TagsBold->shortcut(), ctrlB);
    EXPECT_EQ(window.TagsItalic->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_TRUE(window.TagsTextSTRONG->shortcut().isEmpty());
    EXPECT_TRUE(window.TagsTextEM->shortcut().isEmpty());
    EXPECT_TRUE(window.DragAndDropMenu->menuAction()->isVisible());
    EXPECT_FALSE(window.TagsMenu->menuAction()->isVisible());
    EXPECT_FALSE(window.MainToolbarSPX->isMovable());
    EXPECT_FALSE(window.EditorMainMenuSPX->isMovable());

    // The setting still says locked. The unlock bit overrules it for this refresh without changing
    // the stored option.
    window.RefreshUI(TZOVQEForm::kRefreshDockDragging | TZOVQEForm::kRefreshUnlockDocks);
    EXPECT_TRUE(window.MainToolbarSPX->isMovable());
    EXPECT_FALSE(window.EditorToolbarSPX->isMovable());   // its dock takes nothing else, itself included

    settings.Flags3 |= interfaceclass::kFlags3StrongAndEmShortcuts;
    // Only the shortcut step is asked for, and it alone must bring the old assignment back.
    window.RefreshUI(TZOVQEForm::kRefreshTagShortcuts);
    EXPECT_EQ(window.TagsTextSTRONG->shortcut(), ctrlB);
    EXPECT_TRUE(window.TagsBold->shortcut().isEmpty());
}

TEST_F(MainWindowTest, TheEditorViewsFollowTheWrapAndBehaviourOptions)
{
    TZOVQEForm& window = Open();
    // The window gets a real size first, because the right margin that is checked below comes from
    // the width left beside the ruler.
    window.resize(800, 600);
    SettleWindowLayout();
    interfaceclass& settings = *prg->Interface;
    // A ruler at column 20 is far narrower than a window of 800 pixels, so wrapping at it must
    // leave a margin that can be measured.
    prg->Config->RightMargin = 20;
    struct Case {
        uint32_t on;
        uint32_t off;
        EditView::WrapMode wrap;
        bool rightMarginUsed;   // wrapping at the ruler narrows the text from the right
    };
    constexpr uint32_t kWrap = interfaceclass::kInterfaceFlags40WordWrap;
    constexpr uint32_t kAtMargin = interfaceclass::kInterfaceFlags40WrapAtRightMargin;
    // Wrapping needs its own bit; the margin bit only chooses where the lines break. Together they
    // wrap at the ruler, and the wrap bit alone wraps at the edge of the window.
    const Case cases[] = {
        {0, kWrap | kAtMargin, EditView::WrapMode::None, false},
        {kWrap, kAtMargin, EditView::WrapMode::Window, false},
        {kWrap | kAtMargin, 0, EditView::WrapMode::Ruler, true},
        {kAtMargin, kWrap, EditView::WrapMode::None, false},   // the margin alone wraps nothing
    };
    for (const Case& c : cases) {
        // Each row names both bits, either to set or to clear, so its result does not depend on
        // the row before it.
        settings.InterfaceFlags40 = (settings.InterfaceFlags40 | c.on) & ~c.off;
        EXPECT_EQ(window.ApplyInterfaceSettings(TZOVQEForm::kApplyViewSettingsOnly), 0);
        // The second view takes the settings as well, although the split that shows it has not
        // been turned on.
        for (EditView* view : {window.LMDEdit1, window.LMDEdit2})
            EXPECT_EQ(view->wordWrap(), c.wrap) << c.on;
        // Only a view that is laid out has a width to narrow.
        EXPECT_EQ(window.LMDEdit1->SendScintilla(QsciScintillaBase::SCI_GETMARGINRIGHT) > 0, c.rightMarginUsed)
            << c.on;
    }
    settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40AutoIndent;
    // When the caret is not bound to characters it may go beyond the end of a line, which
    // Scintilla allows through its virtual space option.
    settings.InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40CursorBoundToChars;
    settings.Flags4 |= interfaceclass::kFlags4HighlightCurrentLine;
    window.ApplyInterfaceSettings(TZOVQEForm::kApplyViewSettingsOnly);
    EXPECT_TRUE(window.LMDEdit2->autoIndents());
    EXPECT_EQ(window.LMDEdit2->SendScintilla(QsciScintillaBase::SCI_GETVIRTUALSPACEOPTIONS),
              long(QsciScintillaBase::SCVS_USERACCESSIBLE));
    EXPECT_TRUE(window.LMDEdit1->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
}

TEST_F(MainWindowTest, FullScreenComesOnlyAfterStartUpHidesTheStatusBarAndGivesBackTheMaximisedWindow)
{
    TZOVQEForm& window = Open();
    window.ViewFullScreen->trigger();   // start-up has not finished
    EXPECT_FALSE(window.isFullScreen());
    // A checkable action flips its own tick when it is triggered, so a refused command has to put
    // back the tick as well as leave the bit alone.
    EXPECT_FALSE(prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40FullScreen);
    EXPECT_FALSE(window.ViewFullScreen->isChecked());

    RunIdleCalls(1);
    // The window is maximised before it goes full screen, so that leaving the mode has a state to
    // return to that differs from the normal size.
    window.showMaximized();
    SettleWindowLayout();
    window.ViewFullScreen->trigger();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(window.TBXStatusBar->isHidden());
    EXPECT_EQ(State().FullScreenActive, 1);
    EXPECT_TRUE(window.ViewFullScreenBtn->isChecked());

    // The mode is entered with one item and left with the other, which shows that the two share
    // one state.
    window.ViewFullScreenBtn->trigger();
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_FALSE(window.TBXStatusBar->isHidden());
    EXPECT_EQ(State().FullScreenActive, 0);
}

TEST_F(MainWindowTest, SplitViewShowsTheSecondViewTurnsWithTheHorizontalSwitchAndKeepsTheRatio)
{
    TZOVQEForm& window = Open();
    window.resize(900, 700);
    SettleWindowLayout();
    window.ViewSplitView->trigger();   // acts at once, before start-up has finished
    SettleWindowLayout();
    ASSERT_FALSE(window.LMDEdit2Panel->isHidden());
    EXPECT_EQ(window.LMDEditsSplitter->orientation(), Qt::Vertical);   // "horizontal": one above the other
    // The share of the first pane is independent of the window's size: panes of 100 and 300 give
    // 0.25. Both checks allow 0.02 for rounding to whole pixels.
    const auto firstShare = [&] {
        const QList<int> sizes = window.LMDEditsSplitter->sizes();
        return double(sizes[0]) / double(sizes[0] + sizes[1]);
    };
    EXPECT_NEAR(firstShare(), 0.5, 0.02);

    // The splitter scales these sizes to the space it has, so only their ratio of 1 to 3 counts.
    // TakeFromPanes then has the keeper note that ratio, which must survive the turn to the other
    // direction.
    window.LMDEditsSplitter->setSizes({100, 300});
    window.LMDEditsSplitKeeper->TakeFromPanes();
    window.ViewHorzSplitBtn->trigger();
    SettleWindowLayout();
    EXPECT_EQ(window.LMDEditsSplitter->orientation(), Qt::Horizontal);
    EXPECT_NEAR(firstShare(), 0.25, 0.02);

    window.LMDEdit2->setFocus();
    // The enter handler is called directly, so the second view becomes the current one even if the
    // test's window gets no focus event. Closing the split must then move the current view back to
    // the first, because the second is hidden.
    window.LMDEditEnter(window.LMDEdit2);
    window.ViewSplitView->trigger();
    EXPECT_TRUE(window.LMDEdit2Panel->isHidden());
    EXPECT_EQ(window.CurrentEditView, window.LMDEdit1);
}

TEST_F(MainWindowTest, AMinimisedWindowTakesOnlyTheViewSettingsAndAnApplyInProgressIsNotRepeated)
{
    TZOVQEForm& window = Open();
    interfaceclass& settings = *prg->Interface;
    // One of these bits concerns the window's parts and the other the editor views, so the checks
    // can tell which half of the settings a call has applied.
    settings.InterfaceFlags40 &= ~(interfaceclass::kInterfaceFlags40MainToolbarVisible |
                                   interfaceclass::kInterfaceFlags40WordWrap);
    // A value of 0 stands for an apply that is already running. The call returns 0 and changes
    // nothing: the lines still wrap at the window although the bit is off.
    State().SettingsReady = 0;
    EXPECT_EQ(window.ApplyInterfaceSettings(0), 0);
    EXPECT_EQ(window.LMDEdit1->wordWrap(), EditView::WrapMode::Window);
    State().SettingsReady = 1;

    window.showMinimized();
    // The return value 1 reports the shortened apply: wrapping is turned off, while the toolbar
    // stays until the window is no longer minimised.
    EXPECT_EQ(window.ApplyInterfaceSettings(0), 1);
    EXPECT_EQ(window.LMDEdit1->wordWrap(), EditView::WrapMode::None);
    EXPECT_FALSE(window.MainToolbarSPX->isHidden());

    window.showNormal();
    window.resize(640, 480);
    // The mark is cleared so that the checks can tell whether the apply stored the bounds anew.
    // Entries 2 and 3 are the width and the height, here 640 and 480.
    State().NormalBoundsValid = 0;
    EXPECT_EQ(window.ApplyInterfaceSettings(0), 0);
    EXPECT_TRUE(window.MainToolbarSPX->isHidden());
    // The apply has to leave the value at 1 again, or each later call would be taken for a repeat
    // and do nothing.
    EXPECT_EQ(State().SettingsReady, 1);
    // The bounds are stored before the apply starts rearranging the window.
    EXPECT_EQ(State().NormalBoundsValid, 1);
    EXPECT_EQ(State().NormalBounds[2], 640);
    EXPECT_EQ(State().NormalBounds[3], 480);
    // The same mark is cleared again, and this time it must stay 0 because the flag tells the
    // apply not to store the bounds.
    State().NormalBoundsValid = 0;
    window.ApplyInterfaceSettings(TZOVQEForm::kApplyKeepBounds);
    EXPECT_EQ(State().NormalBoundsValid, 0);
}

TEST_F(MainWindowTest, ViewCommandsChangeTheirBitsAndWrapAtMarginTurnsWrappingOnToo)
{
    TZOVQEForm& window = Open();
    RunIdleCalls(1);
    interfaceclass& settings = *prg->Interface;
    constexpr uint32_t kWrap = interfaceclass::kInterfaceFlags40WordWrap;
    constexpr uint32_t kAtMargin = interfaceclass::kInterfaceFlags40WrapAtRightMargin;
    settings.InterfaceFlags40 &= ~(kWrap | kAtMargin);
    // The start-up's coloured messages are held no longer.
    const uint32_t later = window.StatusHoldState().LastColouredTick() + StatusHold::kHoldMilliseconds + 1;
    // The clock stands still one millisecond past the hold time, so the message from the next
    // command can appear in the status bar.
    window.SetTickSource([later] { return later; });
    window.ViewWrapAtMargin->trigger();
    EXPECT_EQ(settings.InterfaceFlags40 & (kWrap | kAtMargin), kWrap | kAtMargin);
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(), QStringLiteral("Turning on word wrap too."));
    EXPECT_TRUE(window.OptionsWordWrapBtn->isChecked());
    // The two directions differ: turning on the margin also turns on word wrap, but turning it off
    // leaves word wrap as it is.
    window.OptionsWrapAtMargin->trigger();
    EXPECT_EQ(settings.InterfaceFlags40 & (kWrap | kAtMargin), kWrap);

    window.ViewToolbarsNone->trigger();
    for (QToolBar* toolbar : {window.MainToolbarSPX, window.FileToolbarSPX, window.EditorToolbarSPX})
        EXPECT_TRUE(toolbar->isHidden()) << toolbar->objectName().toStdString();
    window.ViewToolbarsAll->trigger();
    for (QToolBar* toolbar : {window.MainToolbarSPX, window.FileToolbarSPX, window.EditorToolbarSPX})
        EXPECT_FALSE(toolbar->isHidden()) << toolbar->objectName().toStdString();

    window.ViewToolbarsLockToolbars->trigger();
    EXPECT_FALSE(window.FileToolbarSPX->isMovable());
    EXPECT_TRUE(settings.Flags4 & interfaceclass::kFlags4ToolbarsLocked);

    // Both bits start cleared, so a command that flipped them would have them cleared again after
    // the second trigger.
    settings.Flags4 &= ~(interfaceclass::kFlags4FoldingBarShown | interfaceclass::kFlags4BookmarkBarShown);
    window.ViewAllGutterBars->trigger();
    window.ViewAllGutterBars->trigger();   // sets, never flips
    EXPECT_EQ(settings.Flags4 & (interfaceclass::kFlags4FoldingBarShown | interfaceclass::kFlags4BookmarkBarShown),
              interfaceclass::kFlags4FoldingBarShown | interfaceclass::kFlags4BookmarkBarShown);

    // The message window's close box: the option follows, so the next start shows none.
    // Docked beside the results, it shows with them.
    settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    window.ApplyInterfaceSettings(0);
    ASSERT_FALSE(window.MessagePanelSPX->isHidden());
    // Closing the panel has to clear its option too. Otherwise the next apply, which follows the
    // settings, would bring the panel back.
    window.MessagePanelSPX->close();
    EXPECT_FALSE(settings.Flags3 & interfaceclass::kFlags3MessageWindowVisible);
    window.ApplyInterfaceSettings(0);
    EXPECT_TRUE(window.MessagePanelSPX->isHidden());
}

TEST_F(MainWindowTest, TheViewMenuOffersTheDocumentStepsOnlyWhereThereIsADocumentToStepTo)
{
    TZOVQEForm& window = Open();
    RunIdleCalls(1);
    // The items are enabled or disabled when the menu is about to show, so the lambda emits that
    // signal before it reads them. The order is next, previous, first, last.
    const auto enabled = [&] {
        emit window.MainViewSubmenu->aboutToShow();
        return std::vector<bool>{window.ViewNextDocument->isEnabled(), window.ViewPreviousDocument->isEnabled(),
                                 window.ViewFirstDocument->isEnabled(), window.ViewLastDocument->isEnabled()};
    };
    ASSERT_LE(window.LMDTabControl1->count(), 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    AddDocument("/site/a.html");
    AddDocument("/site/b.html");
    QTabBar* tabs = window.LMDTabControl1;
    tabs->setCurrentIndex(0);
    // Next and previous stay enabled at both ends of the tabs. Only the step to the first or last
    // document is turned off, when that document is the current one.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
    tabs->setCurrentIndex(tabs->count() - 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(MainWindowTest, TheDocksAndTheStatusBarOfferTheirOwnMenusAndNotQtsListOfPanels)
{
    TZOVQEForm& window = Open();
    prg->Interface->InterfaceFlags40 |= interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    window.ApplyInterfaceSettings(0);
    SettleWindowLayout();
    ASSERT_FALSE(window.MessagePanelSPX->isHidden());
    struct Case {
        QWidget* target;
        QPoint at;
        QMenu* expected;   // null: no menu at all
    };
    const Case cases[] = {
        {window.MessagePanelSPX, QPoint(5, 5), window.DockPopup},   // its title bar
        {window.TBXStatusBar, QPoint(5, 5), window.StatusBarPopupMenu},
    };
    for (const Case& c : cases) {
        // The event carries the same point twice, relative to the widget and to the screen.
        // sendEvent delivers it before it returns, so the popup can be looked up on the next line.
        QContextMenuEvent event(QContextMenuEvent::Mouse, c.at, c.target->mapToGlobal(c.at));
        QApplication::sendEvent(c.target, &event);
        EXPECT_EQ(QApplication::activePopupWidget(), c.expected) << c.target->objectName().toStdString();
        // An open popup would still be the active one in the next pass and be taken for the menu
        // of the next widget.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

TEST_F(MainWindowTest, TheResultsWindowComesBackAtMostAtMostOfItsArea)
{
    TZOVQEForm& window = Open();
    window.resize(700, 500);
    SettleWindowLayout();
    // The results window is hidden first, so the second call really shows it and has to use the
    // stored position. 5000 is far beyond a window 500 pixels high, so it must be cut down.
    window.Results().ShowResultsWindow(0, 0);
    prg->Interface->HorzSplit1Position = 5000;
    window.Results().ShowResultsWindow(1, 0);
    const int area = window.EditorAndResultsPanel->height();
    ASSERT_GT(area, 0);
    // The limit is 85 percent of the area's height, cut to a whole number: a height of 411 gives
    // 349.35 and so 349. The stored setting is corrected too, not only what is shown.
    EXPECT_EQ(prg->Interface->HorzSplit1Position, int(0.85 * area));
}

TEST_F(MainWindowTest, TheDragAndDropWindowShowsOnlyWhenTheProgramHasOneAndKeepsItsPlace)
{
    // With an empty table nothing can create the drag-and-drop window. Asking for it must then
    // leave the pointer null, even though the option is on.
    InstallSecondaryWindows({});
    TZOVQEForm& window = Open();
    interfaceclass& settings = *prg->Interface;
    settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40DragDropWindowVisible;
    window.ShowDragDropWindow();
    EXPECT_FALSE(window.DragDropForm);

    SecondaryWindowTable table;
    // The form is made as a child of the main window, so Qt destroys it together with its owner
    // and the test need not delete it.
    table.createDragDropForm = [](QWidget* owner) {
        auto* form = new QWidget(owner, Qt::Tool);
        form->setObjectName(QStringLiteral("TDragDropForm"));
        form->resize(120, 80);
        return form;
    };
    InstallSecondaryWindows(std::move(table));
    // A left edge of -30 lies off the screen. Showing the window must move it to 0 and write the
    // corrected value back to the settings.
    settings.DragDropWindowLeft = -30;
    settings.DragDropWindowTop = 40;
    window.ShowDragDropWindow();
    ASSERT_TRUE(window.DragDropForm);
    EXPECT_TRUE(window.DragDropForm->isVisible());
    EXPECT_EQ(window.DragDropForm->parent(), &window);
    EXPECT_EQ(settings.DragDropWindowLeft, 0);
    EXPECT_GE(window.DragDropForm->x(), 0);

    // The form is moved while visible and then hidden through its option. Hiding is the moment at
    // which its place is stored, so the settings must hold 150 and 90 afterwards.
    window.DragDropForm->move(150, 90);
    settings.InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40DragDropWindowVisible;
    window.ShowDragDropWindow();
    EXPECT_FALSE(window.DragDropForm->isVisible());
    EXPECT_EQ(settings.DragDropWindowLeft, 150);
    EXPECT_EQ(settings.DragDropWindowTop, 90);
    // The table belongs to the whole program and not to this window, so it is emptied again for
    // the tests that follow.
    InstallSecondaryWindows({});
}

} // namespace
