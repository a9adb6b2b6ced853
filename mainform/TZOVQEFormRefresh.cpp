// Bringing the window in line with the interface settings: the editor views'
// behaviour, gutter and wrapping, the toolbars and panels, full-screen mode
// and the split editor (ApplyInterfaceSettings); the parts of the window that
// a mask names, refreshed in a fixed order (RefreshUI); and the floating
// drag-and-drop window.

#include "mainform/TZOVQEForm.h"

#include "editor/ControlSetup.h"
#include "editor/EditorSetup.h"
#include "editor/FocusHelpers.h"
#include "editor/WindowPlacement.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/SplitRatioKeeper.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QFont>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>

namespace {

// Every part but the two menus, the editor look's extra bit and the repaint.
constexpr uint32_t kRefreshAllParts = 0x3FF9FCE;
// The results font whose size is one point larger.
constexpr char16_t kLargerResultsFont[] = u"Segoe UI";
constexpr int kLargerResultsFontSize = 9;
constexpr int kResultsFontSize = 8;
constexpr int kLargerResultsRowHeight = 19;
constexpr int kResultsRowHeight = 18;

bool HasBit(uint32_t word, uint32_t bit) { return (word & bit) != 0; }

// --- The parts of RefreshUI ---------------------------------------------------------------------

using RefreshPart = void (*)(TZOVQEForm& form, uint32_t mask);

void RefreshValidateMenu(TZOVQEForm& form, uint32_t) { form.RefreshValidateDropDown(); }

void RefreshTemplateMenu(TZOVQEForm& form, uint32_t)
{
    if (!(prg->Volatile->StateFlags & volatileclass::StateTemplateMenuBuilt))
        form.Documents().Templates().BuildNewFromTemplateMenu();
}

void RefreshWrapRuler(TZOVQEForm& form, uint32_t)
{
    const bool shown = HasBit(prg->Interface->InterfaceFlags40, interfaceclass::kInterfaceFlags40RightMarginShown);
    for (EditView* view : form.Documents().EditorViews())
        view->setRuler(shown, prg->Config->RightMargin);
}

void RefreshParseLimit(TZOVQEForm&, uint32_t) { UpdateAllDocuments(prg->Volatile->Documents.get(), kUpdateParseLimit); }

void RefreshEditorFonts(TZOVQEForm& form, uint32_t mask)
{
    // The look's bit 0x2 is passed on as the caller gave it; the look does not read it.
    const uint32_t look = kEditorViewLook | (HasBit(mask, TZOVQEForm::kRefreshEditorFontsBit2) ? 0x2u : 0u);
    try {
        for (EditView* view : form.Documents().EditorViews())
            ApplyEditViewFontAndColors(view, look);
        ApplyEditViewFontAndColors(form.LMDResultsMessageEdit, kMessageViewLook);
    } catch (const Exception&) {
        // A font the system cannot give leaves the views as they were.
    }
}

void RefreshLineMarkers(TZOVQEForm& form, uint32_t)
{
    form.HighlightMessageLines =
        HasBit(prg->Config->EditorFlags40, prgconfigclass::kEditorFlags40MessageLineHighlighting) && !ShuttingDown();
    for (EditView* view : form.Documents().EditorViews())
        form.ApplyLineColors(view);
    UpdateAllDocuments(prg->Volatile->Documents.get(), kUpdateLineMarkers);
    form.UpdateToolbarChecks();
}

void RefreshWindowBounds(TZOVQEForm& form, uint32_t) { form.SaveWindowBounds(); }

void RefreshTagShortcuts(TZOVQEForm& form, uint32_t)
{
    const bool strongAndEm = HasBit(prg->Interface->Flags3, interfaceclass::kFlags3StrongAndEmShortcuts);
    const QKeySequence bold(Qt::CTRL | Qt::Key_B);
    const QKeySequence italic(Qt::CTRL | Qt::Key_I);
    const auto give = [](QAction* item, const QKeySequence& keys, bool on) {
        if (item)
            item->setShortcut(on ? keys : QKeySequence());
    };
    give(form.TagsTextSTRONG, bold, strongAndEm);
    give(form.TagsTextEM, italic, strongAndEm);
    give(form.TagsBold, bold, !strongAndEm);
    give(form.TagsItalic, italic, !strongAndEm);
}

void RefreshMenuVisibility(TZOVQEForm& form, uint32_t)
{
    const uint32_t flags = prg->Interface->Flags4;
    form.DragAndDropMenu->menuAction()->setVisible(HasBit(flags, interfaceclass::kFlags4DragDropMenuVisible));
    form.TagsMenu->menuAction()->setVisible(HasBit(flags, interfaceclass::kFlags4TagsMenuVisible));
}

void RefreshDocumentTabStrips(TZOVQEForm& form, uint32_t)
{
    SetupDocumentTabControl(form.LMDTabControl1, kTabStripColour);
    SetupDocumentTabControl(form.LMDTabControl2, kTabStripColour);
}

void RefreshResultsFont(TZOVQEForm& form, uint32_t)
{
    try {
        const QString name = prg->Interface->ResultsWindowFontName.toQString();
        const bool larger = name.compare(QString::fromUtf16(kLargerResultsFont), Qt::CaseInsensitive) == 0;
        QFont font = form.ResultsPageControl->font();
        if (!name.isEmpty())
            font.setFamily(name);
        font.setPointSize(larger ? kLargerResultsFontSize : kResultsFontSize);
        form.ResultsPageControl->setFont(font);
        SetupResultsTreeView(nullptr, kAllResultsTrees, larger ? kLargerResultsRowHeight : kResultsRowHeight);
        ApplyEditViewFontAndColors(form.LMDResultsMessageEdit, kMessageViewLook);
    } catch (const Exception&) {
        // As for the editor fonts: the results keep their look.
    }
}

void RefreshDockDragging(TZOVQEForm& form, uint32_t mask)
{
    const bool locked = HasBit(prg->Interface->Flags4, interfaceclass::kFlags4ToolbarsLocked) &&
                        !HasBit(mask, TZOVQEForm::kRefreshUnlockDocks);
    // The menu bar and the toolbars beside it; the editor toolbar has a dock of its own and never moves.
    for (QToolBar* toolbar : form.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (toolbar != form.EditorToolbarSPX)
            toolbar->setMovable(!locked);
}

void RefreshLiveSpelling(TZOVQEForm& form, uint32_t)
{
    form.Spelling().SetLiveSpelling(HasBit(prg->Interface->Flags3, interfaceclass::kFlags3LiveSpelling));
}

void RefreshRepaintEditors(TZOVQEForm& form, uint32_t)
{
    for (EditView* view : form.Documents().EditorViews())
        view->viewport()->update();
}

struct RefreshStep {
    uint32_t bit;
    RefreshPart run;
};

// The order in which the parts are refreshed.
const RefreshStep kRefreshSteps[] = {
    {TZOVQEForm::kRefreshValidateMenu, RefreshValidateMenu},
    {TZOVQEForm::kRefreshTemplateMenu, RefreshTemplateMenu},
    {TZOVQEForm::kRefreshWrapRuler, RefreshWrapRuler},
    {TZOVQEForm::kRefreshParseLimit, RefreshParseLimit},
    {TZOVQEForm::kRefreshEditorFonts, RefreshEditorFonts},
    {TZOVQEForm::kRefreshLineMarkers, RefreshLineMarkers},
    {TZOVQEForm::kRefreshWindowBounds, RefreshWindowBounds},
    {TZOVQEForm::kRefreshTagShortcuts, RefreshTagShortcuts},
    {TZOVQEForm::kRefreshMenuVisibility, RefreshMenuVisibility},
    {TZOVQEForm::kRefreshDocumentTabStrips, RefreshDocumentTabStrips},
    {TZOVQEForm::kRefreshResultsFont, RefreshResultsFont},
    {TZOVQEForm::kRefreshDockDragging, RefreshDockDragging},
    {TZOVQEForm::kRefreshLiveSpelling, RefreshLiveSpelling},
    {TZOVQEForm::kRefreshRepaintEditors, RefreshRepaintEditors},
};

uint32_t ExpandedMask(int mask)
{
    const auto bits = uint32_t(mask);
    return HasBit(bits, TZOVQEForm::kRefreshAll) ? bits | kRefreshAllParts : bits;
}

// --- ApplyInterfaceSettings ---------------------------------------------------------------------

// For the duration of an apply: the window draws nothing, and the settings
// count as not ready, so that the events the rearrangement sets off do not act.
class ApplyScope {
public:
    ApplyScope(QWidget& window, volatileclass& state) : window_(window), state_(state)
    {
        window_.setUpdatesEnabled(false);
        state_.SettingsReady = 0;
    }
    ~ApplyScope()
    {
        state_.SettingsReady = 1;
        window_.setUpdatesEnabled(true);
    }
    ApplyScope(const ApplyScope&) = delete;
    ApplyScope& operator=(const ApplyScope&) = delete;

private:
    QWidget& window_;
    volatileclass& state_;
};

EditView::WrapMode WrapModeFromSettings(uint32_t flags40)
{
    if (!HasBit(flags40, interfaceclass::kInterfaceFlags40WordWrap))
        return EditView::WrapMode::None;
    return HasBit(flags40, interfaceclass::kInterfaceFlags40WrapAtRightMargin) ? EditView::WrapMode::Ruler
                                                                             : EditView::WrapMode::Window;
}

void ApplyViewSettings(EditView& view)
{
    const interfaceclass& settings = *prg->Interface;
    const uint32_t flags40 = settings.InterfaceFlags40;
    view.setRuler(HasBit(flags40, interfaceclass::kInterfaceFlags40RightMarginShown), prg->Config->RightMargin);
    view.setBackspaceUnindents(HasBit(flags40, interfaceclass::kInterfaceFlags40BackspaceUnindents));
    view.setCursorBeyondLineEnd(!HasBit(flags40, interfaceclass::kInterfaceFlags40CursorBoundToChars));
    view.setUseTabs(HasBit(flags40, interfaceclass::kInterfaceFlags40UseTabCharacter));
    view.setAutoIndent(HasBit(flags40, interfaceclass::kInterfaceFlags40AutoIndent));
    view.setCaretLineVisible(HasBit(settings.Flags4, interfaceclass::kFlags4HighlightCurrentLine));
    view.setKeepBlanks(HasBit(settings.Flags3, interfaceclass::kFlags3KeepTrailingSpaces));
    ApplyEditViewGutterAndTabs(&view, kGutterAndTabsAll);
    view.setWordWrap(WrapModeFromSettings(flags40));
}

} // namespace

// --- RefreshUI --------------------------------------------------------------------------------------

std::vector<uint32_t> TZOVQEForm::RefreshSteps(int mask)
{
    const uint32_t bits = ExpandedMask(mask);
    std::vector<uint32_t> steps;
    for (const RefreshStep& step : kRefreshSteps)
        if (HasBit(bits, step.bit))
            steps.push_back(step.bit);
    return steps;
}

int TZOVQEForm::RefreshUI(int mask)
{
    if (ShuttingDown())
        return 2;
    const uint32_t bits = ExpandedMask(mask);
    for (const RefreshStep& step : kRefreshSteps)
        if (HasBit(bits, step.bit))
            step.run(*this, bits);
    return 0;
}

void TZOVQEForm::ApplyEditorViewSettings(EditView* view)
{
    SetupEditView(view, kEditorView);
    try {
        ApplyEditViewFontAndColors(view, kEditorViewLook);
    } catch (const Exception&) {
        // A font the system cannot give leaves the view with the one it has.
    }
    ApplyLineColors(view);
    ApplyViewSettings(*view);
}

// --- ApplyInterfaceSettings -------------------------------------------------------------------------

int TZOVQEForm::ApplyInterfaceSettings(int flags)
{
    if (ShuttingDown())
        return 2;
    volatileclass& state = *prg->Volatile;
    if (!state.SettingsReady)
        return 0;
    // Setting a view's options again, unchanged, still makes it lay out and wrap its whole text anew.
    if (!(flags & kApplyKeepViews))
        for (EditView* view : Documents().EditorViews())
            ApplyViewSettings(*view);
    if (flags & kApplyViewSettingsOnly) {
        UpdateToolbarChecks();
        return 0;
    }
    if (isMinimized())
        return 1;
    // The bounds are stored while the settings still count as ready: once
    // they do not, storing them does nothing.
    if (!(flags & kApplyKeepBounds))
        RefreshUI(kRefreshWindowBounds);
    const ApplyScope scope(*this, state);
    if (!(flags & kApplyKeepScheme))
        if (fileinfoclass* document = Documents().Current())
            document->AssignScheme();
    const interfaceclass& settings = *prg->Interface;
    const uint32_t flags40 = settings.InterfaceFlags40;
    MainToolbarSPX->setVisible(HasBit(flags40, interfaceclass::kInterfaceFlags40MainToolbarVisible));
    FileToolbarSPX->setVisible(HasBit(settings.Flags3, interfaceclass::kFlags3FileToolbarVisible));
    EditorToolbarSPX->setVisible(HasBit(settings.Flags2V45, interfaceclass::kFlags2V45EditorToolbarVisible));

    const bool fullScreen = HasBit(flags40, interfaceclass::kInterfaceFlags40FullScreen);
    const bool results = HasBit(flags40, interfaceclass::kInterfaceFlags40ResultsWindowVisible);
    if (fullScreen) {
        TBXStatusBar->hide();
        SafeSetActiveControl(this, CurrentEditView);
        if (!state.FullScreenActive) {
            state.WindowStateBeforeFullScreen =
                uint8_t(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
            state.FullScreenActive = 1;
            // Not showFullScreen: a window not shown yet stays hidden until the program shows it.
            setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
        }
        results_.ShowResultsWindow(results && HasBit(flags40, interfaceclass::kInterfaceFlags40ResultsInFullScreen) ? 1 : 0, 0);
    } else {
        if (state.FullScreenActive)
            setWindowState(Qt::WindowStates(state.WindowStateBeforeFullScreen));
        TBXStatusBar->setVisible(HasBit(flags40, interfaceclass::kInterfaceFlags40StatusBarVisible));
        results_.ShowResultsWindow(results ? 1 : 0, 0);
        state.FullScreenActive = 0;
    }
    // Docked beside the results, the message window goes and comes with them.
    const bool message = HasBit(settings.Flags3, interfaceclass::kFlags3MessageWindowVisible);
    MessagePanelSPX->setVisible(message && (!MessagePanelBesideResults() || !ResultsPanel->isHidden()));
    UpdateToolbarChecks();

    if (HasBit(flags40, interfaceclass::kInterfaceFlags40SplitView)) {
        // "Horizontal" split: the views one above the other.
        LMDEditsSplitter->setOrientation(HasBit(flags40, interfaceclass::kInterfaceFlags40HorizontalSplit)
                                             ? Qt::Vertical
                                             : Qt::Horizontal);
        LMDEdit2Panel->show();
        if (LMDEditsSplitKeeper)
            LMDEditsSplitKeeper->Apply();
    } else if (!LMDEdit2Panel->isHidden()) {
        LMDEdit2Panel->hide();
        // The hidden view's document is no longer the one the commands act on.
        if (CurrentEditView == LMDEdit2)
            LMDEditEnter(LMDEdit1);
        SafeSetFocus(LMDEdit1);
    }
    if (flags & kApplyRefreshAll)
        RefreshUI(kRefreshAll);
    return 0;
}

// --- The drag-and-drop window -----------------------------------------------------------------------

void TZOVQEForm::ShowDragDropWindow()
{
    interfaceclass& settings = *prg->Interface;
    const bool shown = HasBit(settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40DragDropWindowVisible);
    if (!DragDropForm) {
        if (!shown)
            return;
        DragDropForm = CreateDragDropForm(this);
        // A program without the window has nothing to show.
        if (!DragDropForm)
            return;
        SetFormBoundsOnDesktop(DragDropForm, &settings.DragDropWindowLeft, &settings.DragDropWindowTop, nullptr,
                               nullptr);
    }
    if (shown) {
        settings.DragDropWindowTop = std::max(settings.DragDropWindowTop, 0);
        settings.DragDropWindowLeft = std::max(settings.DragDropWindowLeft, 0);
        if (DragDropForm->x() < 0 || DragDropForm->y() < 0)
            DragDropForm->move(std::max(DragDropForm->x(), 0), std::max(DragDropForm->y(), 0));
        // Showing it must not take the focus from where the user works.
        QWidget* focused = QApplication::focusWidget();
        DragDropForm->setAttribute(Qt::WA_ShowWithoutActivating);
        DragDropForm->show();
        if (focused)
            focused->setFocus();
    } else {
        settings.DragDropWindowTop = DragDropForm->y();
        settings.DragDropWindowLeft = DragDropForm->x();
        DragDropForm->hide();
    }
}
