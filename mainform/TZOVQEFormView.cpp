// The View menu: what the user shows or hides of the window (toolbars,
// status bar, results and message windows, the split editor, full-screen
// mode, the editor's gutter bars, wrapping and symbols, two menus). Each
// command changes bits of an option word and then lets the window apply the
// interface settings or refresh one part; the check marks of the items
// follow the words whenever a submenu opens.

#include "mainform/TZOVQEForm.h"

#include "editor/FocusHelpers.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/ProgramState.h"

#include <QMenu>
#include <QTabBar>

#include <array>

namespace {

// Names the option word a bit lives in, so that the tables below can be constant data while the
// words are looked up at run time. None marks an unused slot in a command's list of changes.
enum class Word { None, Flags40, Flags2V45, Flags3, Flags4, Flags5, EditorOptions };

// Returns a reference into the live settings, so writing through it changes the option at once.
// None also ends at InterfaceFlags40, so callers must sort it out first, as ApplyChange does.
uint32_t& WordOf(Word word)
{
    interfaceclass& settings = *prg->Interface;
    switch (word) {
    case Word::Flags2V45: return settings.Flags2V45;
    case Word::Flags3: return settings.Flags3;
    case Word::Flags4: return settings.Flags4;
    case Word::Flags5: return settings.Flags5;
    case Word::EditorOptions: return prg->Config->EditorFlags40;
    case Word::Flags40:
    case Word::None: break;
    }
    return settings.InterfaceFlags40;
}

enum class Change { Flip, Set, Clear };

// The defaults make an empty change, which ApplyChange skips. A command that needs fewer than
// three changes fills the rest of its array with these.
struct BitChange {
    Word word = Word::None;
    uint32_t bits = 0;
    Change change = Change::Flip;
};

// What follows the change: an apply of the interface settings or a refresh, with its argument.
enum class Then { Apply, Refresh };

using Extra = void (*)(TZOVQEForm& form);

// One row for each command. RunViewCommand works through it in a fixed order: the changes, then
// before, then the apply or refresh with its argument, then after. Work that must reach the apply
// belongs in before; work on the finished window, such as moving the focus, belongs in after.
struct ViewCommand {
    QAction* TZOVQEForm::*item;
    QAction* TZOVQEForm::*button;   // the toolbar button or second item of the same command (showing its hint), or null
    bool afterStartup;              // does nothing until start-up has finished
    std::array<BitChange, 3> changes;
    Then then;
    int argument;
    Extra before = nullptr;   // after the change, before the apply or refresh
    Extra after = nullptr;
    QAction* TZOVQEForm::*hintFrom = nullptr;   // the item whose hint a button without its own shows
};

// The order matters: Toolbars pairs each entry with its word by position, the editor bar with
// Flags2V45, the file bar with Flags3 and the main bar with Flags40. Swapping two entries would
// change unrelated bits.
constexpr uint32_t kAllToolbars[] = {interfaceclass::kFlags2V45EditorToolbarVisible,
                                     interfaceclass::kFlags3FileToolbarVisible,
                                     interfaceclass::kInterfaceFlags40MainToolbarVisible};

// Gives the three bars the same change. Showing all uses Set and hiding all uses Clear, so the
// outcome does not depend on which bars were visible before; Flip would merely swap them.
constexpr std::array<BitChange, 3> Toolbars(Change change)
{
    return {BitChange{Word::Flags2V45, kAllToolbars[0], change}, BitChange{Word::Flags3, kAllToolbars[1], change},
            BitChange{Word::Flags40, kAllToolbars[2], change}};
}

// Fills the first slot and leaves two empty ones. One(Word::Flags4, bit) flips that bit; a third
// argument of Change::Clear turns it off however often the command runs.
constexpr std::array<BitChange, 3> One(Word word, uint32_t bits, Change change = Change::Flip)
{
    return {BitChange{word, bits, change}, BitChange{}, BitChange{}};
}

void FocusCurrentView(TZOVQEForm& form) { SafeSetFocus(form.CurrentEditView); }

void MakeCurrentViewActive(TZOVQEForm& form) { SafeSetActiveControl(&form, form.CurrentEditView); }

// Wrapping at the margin means nothing without wrapping: the one turns the other on.
void WrapWhenWrappingAtMargin(TZOVQEForm& form)
{
    uint32_t& flags40 = prg->Interface->InterfaceFlags40;
    // Runs after the margin bit was flipped. If the margin is now on and word wrap is off, wrap is
    // turned on and the user is told. If the margin was just turned off, the first test fails and
    // word wrap stays as it is.
    if ((flags40 & interfaceclass::kInterfaceFlags40WrapAtRightMargin) &&
        !(flags40 & interfaceclass::kInterfaceFlags40WordWrap)) {
        flags40 |= interfaceclass::kInterfaceFlags40WordWrap;
        form.ShowStatusMessage(u"Turning on word wrap too.", 0);
    }
    form.UpdateToolbarChecks();
}

// Brings the toolbar's marks in line with the new bit before the interface settings are applied.
void ChecksFirst(TZOVQEForm& form) { form.UpdateToolbarChecks(); }

using F = TZOVQEForm;
constexpr int kApplyAll = 0;

// The handlers made in WireViewCommands keep references to these rows, so the table must live as
// long as the form; at namespace scope it does. Show and hide items for the same part share a bit:
// ViewStatusBar flips it, while HideStatusBar clears it and so cannot bring the bar back.
const ViewCommand kViewCommands[] = {
    {&F::ViewFullScreen, &F::ViewFullScreenBtn, true, One(Word::Flags40, interfaceclass::kInterfaceFlags40FullScreen),
     Then::Apply, kApplyAll, nullptr, MakeCurrentViewActive},
    {&F::ViewStatusBar, nullptr, false, One(Word::Flags40, interfaceclass::kInterfaceFlags40StatusBarVisible),
     Then::Apply, kApplyAll},
    {&F::HideStatusBar, nullptr, false,
     One(Word::Flags40, interfaceclass::kInterfaceFlags40StatusBarVisible, Change::Clear), Then::Apply, kApplyAll},
    {&F::HideResultsWindow, nullptr, true,
     One(Word::Flags40, interfaceclass::kInterfaceFlags40ResultsWindowVisible, Change::Clear), Then::Apply, kApplyAll,
     nullptr, FocusCurrentView},
    {&F::ViewMessage, &F::ResultsPopupOptionsViewMessageWindow, true,
     One(Word::Flags3, interfaceclass::kFlags3MessageWindowVisible), Then::Apply, kApplyAll},
    {&F::ViewSplitView, &F::ViewSplitViewBtn, false, One(Word::Flags40, interfaceclass::kInterfaceFlags40SplitView),
     Then::Apply, kApplyAll},
    {&F::ViewHorzSplit, &F::ViewHorzSplitBtn, false,
     One(Word::Flags40, interfaceclass::kInterfaceFlags40HorizontalSplit), Then::Apply, kApplyAll},
    {&F::ViewWordWrap, &F::OptionsWordWrap, true, One(Word::Flags40, interfaceclass::kInterfaceFlags40WordWrap),
     Then::Apply, kApplyAll, ChecksFirst},
    {&F::OptionsWordWrapBtn, nullptr, true, One(Word::Flags40, interfaceclass::kInterfaceFlags40WordWrap), Then::Apply,
     kApplyAll, ChecksFirst, nullptr, &F::OptionsWordWrap},
    {&F::ViewWrapAtMargin, &F::OptionsWrapAtMargin, true,
     One(Word::Flags40, interfaceclass::kInterfaceFlags40WrapAtRightMargin), Then::Apply, kApplyAll,
     WrapWhenWrappingAtMargin},
    {&F::ViewSpecialSymbols, &F::ViewSymbolsBtn, false, One(Word::Flags2V45, interfaceclass::kFlags2V45SpecialCharsShown),
     Then::Apply, F::kApplyViewSettingsOnly},
    {&F::ViewWrapSymbol, nullptr, false, One(Word::Flags3, interfaceclass::kFlags3WrapSymbolShown), Then::Apply,
     F::kApplyViewSettingsOnly},
    {&F::ViewBookmarkGutter, nullptr, false, One(Word::Flags4, interfaceclass::kFlags4BookmarkBarShown), Then::Apply,
     F::kApplyViewSettingsOnly},
    {&F::ViewFoldBar, nullptr, false, One(Word::Flags4, interfaceclass::kFlags4FoldingBarShown), Then::Apply,
     F::kApplyViewSettingsOnly},
    {&F::ViewAllGutterBars, nullptr, false,
     {BitChange{Word::Flags4, interfaceclass::kFlags4FoldingBarShown | interfaceclass::kFlags4BookmarkBarShown,
                Change::Set},
      BitChange{Word::Flags40, interfaceclass::kInterfaceFlags40LineNumbersShown, Change::Set}, BitChange{}},
     Then::Apply, F::kApplyViewSettingsOnly},
    {&F::ViewLineHighlighting, &F::LineHighlightButton, false,
     One(Word::EditorOptions, prgconfigclass::kEditorFlags40MessageLineHighlighting), Then::Refresh,
     F::kRefreshLineMarkers},
    {&F::ViewMenusDragAndDrop, nullptr, false, One(Word::Flags4, interfaceclass::kFlags4DragDropMenuVisible),
     Then::Refresh, F::kRefreshMenuVisibility},
    {&F::ViewMenusTag, nullptr, false, One(Word::Flags4, interfaceclass::kFlags4TagsMenuVisible), Then::Refresh,
     F::kRefreshMenuVisibility},
    {&F::ViewToolbarsEditor, nullptr, false, One(Word::Flags2V45, interfaceclass::kFlags2V45EditorToolbarVisible),
     Then::Apply, kApplyAll},
    {&F::ViewToolbarsFile, nullptr, false, One(Word::Flags3, interfaceclass::kFlags3FileToolbarVisible), Then::Apply,
     kApplyAll},
    {&F::ViewToolbarsMain, nullptr, false, One(Word::Flags40, interfaceclass::kInterfaceFlags40MainToolbarVisible),
     Then::Apply, kApplyAll},
    {&F::ViewToolbarsAll, nullptr, false, Toolbars(Change::Set), Then::Apply, kApplyAll},
    {&F::ViewToolbarsNone, nullptr, false, Toolbars(Change::Clear), Then::Apply, kApplyAll},
    {&F::ViewToolbarsLockToolbars, nullptr, false, One(Word::Flags4, interfaceclass::kFlags4ToolbarsLocked),
     Then::Refresh, F::kRefreshDockDragging},
};

// The check marks of the View items (and their twins on the Options menu), by the bit each shows.
struct ViewCheck {
    QAction* TZOVQEForm::*item;
    Word word;
    uint32_t bit;
};

// Wider than the command table: it also covers items with no row there, such as ViewResults and
// ViewLineNumbers, whose bits change elsewhere. Twins like ViewWordWrap and OptionsWordWrap each
// need a row to stay in step. Commands that only set or clear, such as ViewToolbarsAll, have no
// state to show and no row.
const ViewCheck kViewChecks[] = {
    {&F::ViewFullScreen, Word::Flags40, interfaceclass::kInterfaceFlags40FullScreen},
    {&F::ViewLinkInfoPanel, Word::Flags2V45, interfaceclass::kFlags2V45LinkInfoPanelShown},
    {&F::ViewStatusBar, Word::Flags40, interfaceclass::kInterfaceFlags40StatusBarVisible},
    {&F::ViewHorzSplit, Word::Flags40, interfaceclass::kInterfaceFlags40HorizontalSplit},
    {&F::ViewSplitView, Word::Flags40, interfaceclass::kInterfaceFlags40SplitView},
    {&F::ViewBookmarkGutter, Word::Flags4, interfaceclass::kFlags4BookmarkBarShown},
    {&F::ViewFoldBar, Word::Flags4, interfaceclass::kFlags4FoldingBarShown},
    {&F::ViewLineHighlighting, Word::EditorOptions, prgconfigclass::kEditorFlags40MessageLineHighlighting},
    {&F::ViewLineNumbers, Word::Flags40, interfaceclass::kInterfaceFlags40LineNumbersShown},
    {&F::ViewRightMargin, Word::Flags40, interfaceclass::kInterfaceFlags40RightMarginShown},
    {&F::ViewSpecialSymbols, Word::Flags2V45, interfaceclass::kFlags2V45SpecialCharsShown},
    {&F::ViewWordWrap, Word::Flags40, interfaceclass::kInterfaceFlags40WordWrap},
    {&F::OptionsWordWrap, Word::Flags40, interfaceclass::kInterfaceFlags40WordWrap},
    {&F::ViewWrapAtMargin, Word::Flags40, interfaceclass::kInterfaceFlags40WrapAtRightMargin},
    {&F::OptionsWrapAtMargin, Word::Flags40, interfaceclass::kInterfaceFlags40WrapAtRightMargin},
    {&F::ViewWrapSymbol, Word::Flags3, interfaceclass::kFlags3WrapSymbolShown},
    {&F::ViewMenusDragAndDrop, Word::Flags4, interfaceclass::kFlags4DragDropMenuVisible},
    {&F::ViewMenusTag, Word::Flags4, interfaceclass::kFlags4TagsMenuVisible},
    {&F::ViewMenusDynamicHelp, Word::Flags5, interfaceclass::kFlags5DynamicHelp},
    {&F::ViewMessage, Word::Flags3, interfaceclass::kFlags3MessageWindowVisible},
    {&F::ResultsPopupOptionsViewMessageWindow, Word::Flags3, interfaceclass::kFlags3MessageWindowVisible},
    {&F::ViewResults, Word::Flags40, interfaceclass::kInterfaceFlags40ResultsWindowVisible},
    {&F::ViewToolbarsEditor, Word::Flags2V45, interfaceclass::kFlags2V45EditorToolbarVisible},
    {&F::ViewToolbarsFile, Word::Flags3, interfaceclass::kFlags3FileToolbarVisible},
    {&F::ViewToolbarsMain, Word::Flags40, interfaceclass::kInterfaceFlags40MainToolbarVisible},
    {&F::ViewToolbarsLargeIcons, Word::Flags3, interfaceclass::kFlags3LargeIcons},
    {&F::ViewToolbarsLockToolbars, Word::Flags4, interfaceclass::kFlags4ToolbarsLocked},
};

void ApplyChange(const BitChange& change)
{
    // Must come before WordOf, which would answer None with the InterfaceFlags40 word.
    if (change.word == Word::None)
        return;
    uint32_t& word = WordOf(change.word);
    switch (change.change) {
    case Change::Flip: word ^= change.bits; break;
    case Change::Set: word |= change.bits; break;
    case Change::Clear: word &= ~change.bits; break;
    }
}


// Copies the option bits to the check marks, never the other way round. In Qt setChecked does not
// emit triggered, so a handler connected to that signal is not run again by this. Items that do
// not exist are skipped.
void CheckViewItems(TZOVQEForm& form)
{
    if (ShuttingDown())
        return;
    for (const ViewCheck& check : kViewChecks)
        if (QAction* item = form.*check.item)
            item->setChecked(WordOf(check.word) & check.bit);
    // The direction of the split can be chosen only while the view is split; its check mark still
    // shows the stored choice when the item is disabled.
    TZOVQEForm::SetItemEnabled(form.ViewHorzSplit,
                               prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40SplitView);
}

void RunViewCommand(TZOVQEForm& form, const ViewCommand& command)
{
    // Qt flips a checkable item before its handler runs, so a refused click has to be undone on
    // screen. During shutdown the call below returns at once, so the marks are restored only in
    // the case of an unfinished start-up.
    if (ShuttingDown() || (command.afterStartup && !StartupFinished())) {
        CheckViewItems(form);   // a click that did nothing leaves no check mark behind
        return;
    }
    for (const BitChange& change : command.changes)
        ApplyChange(change);
    if (command.before)
        command.before(form);
    // The argument means different things on the two paths, so a row must pair Then::Apply with an
    // apply value and Then::Refresh with a refresh value.
    if (command.then == Then::Apply)
        form.ApplyInterfaceSettings(command.argument);
    else
        form.RefreshUI(command.argument);
    if (command.after)
        command.after(form);
    // All marks are renewed, not just that of the clicked item, because one command can change
    // others: wrapping at the margin can tick word wrap, and a change to the split view enables or
    // disables ViewHorzSplit.
    CheckViewItems(form);
}

// The document items of the View menu, by the tabs of the current view's strip.
void EnableDocumentItems(TZOVQEForm& form)
{
    // With a split editor the strip of the view in use decides. The form's own tab control stands
    // in when there is no current view or the view has no strip.
    QTabBar* tabs = form.CurrentEditView ? ViewTabControl(form.CurrentEditView) : nullptr;
    if (!tabs)
        tabs = form.LMDTabControl1;
    // Without any strip the count is 0 and the index -1, which disables all four items below.
    const int count = tabs ? tabs->count() : 0;
    const int index = tabs ? tabs->currentIndex() : -1;
    TZOVQEForm::SetItemEnabled(form.ViewNextDocument, count > 1);
    TZOVQEForm::SetItemEnabled(form.ViewPreviousDocument, count > 1);
    // First and last also depend on the position. With 3 tabs and the first one selected, index 0
    // disables First and leaves Last on; at index 2 it is the reverse. Next and Previous stay on
    // at both ends.
    TZOVQEForm::SetItemEnabled(form.ViewFirstDocument, count > 1 && index > 0);
    TZOVQEForm::SetItemEnabled(form.ViewLastDocument, count > 1 && index < count - 1);
}

} // namespace

// Joins the tables to the actions, so the form's menu and toolbar items must exist before this is
// called. A new row in the command table needs no further wiring here.
void TZOVQEForm::WireViewCommands()
{
    for (const ViewCommand& command : kViewCommands) {
        QAction* button = command.button ? this->*command.button : nullptr;
        // The handler captures the row by reference, which is sound only because the table is
        // static. The second action is null for commands without a button.
        CommandTable::Command& added =
            commands_.Add({this->*command.item, button}, [this, &command] { RunViewCommand(*this, command); });
        if (command.hintFrom)
            added.HintFrom(this->*command.hintFrom);
    }
    commands_.Add({ViewRefreshMainWindow}, [this] {
        // update only queues a paint event, while repaint draws at once, so the user sees the
        // window redrawn before the command returns.
        update();
        repaint();
    });
    // Marks are renewed at each opening because the same bits can be changed by code outside this
    // table, for example by the commands behind ViewResults.
    for (QMenu* submenu : {ViewEditorSubmenu, ViewMenus, ViewWindows, ViewToolbars, ResultsPopupOptions})
        connect(submenu, &QMenu::aboutToShow, this, [this] { CheckViewItems(*this); });
    connect(MainViewSubmenu, &QMenu::aboutToShow, this, [this] {
        CheckViewItems(*this);
        // CheckViewItems tests for shutdown itself, but EnableDocumentItems does not, so the test
        // is made here before the tabs are touched.
        if (!ShuttingDown())
            EnableDocumentItems(*this);
    });
    // Gives the items correct marks from the start, before any submenu has been opened.
    CheckViewItems(*this);
}
