// The main window's own events: files dropped on it, the mouse's extra
// buttons, being shown and activated; the view toolbar's check marks and two
// view toggles; the items of features this build lacks, hidden; the steps of
// the start-up that belong to the window.

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/FocusHelpers.h"
#include "editor/WindowPlacement.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "gui/DocumentTabBar.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/KeyboardQuiet.h"
#include "gui/WindowControl.h"
#include "mainform/MessageListView.h"
#include "mainform/ProgramState.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <iterator>
#include <QTimer>

#include <utility>

namespace {

using Parameters = AddNewFileTabParmClass;

// The interval after which the first run after installation offers the Getting Started page.
constexpr int kGettingStartedDelayMs = 180000;

// ZOV_GETTING_STARTED_DELAY_MS shortens the wait for tests.
int GettingStartedDelayMs()
{
    bool valid = false;
    const int delay = qEnvironmentVariableIntValue("ZOV_GETTING_STARTED_DELAY_MS", &valid);
    return valid && delay > 0 ? delay : kGettingStartedDelayMs;
}

// The status label keeps its text through a drop: the counters go when it is done.
constexpr uint32_t kDropStatusScope = WindowControl::kControlText;

// --- The mouse's extra buttons -------------------------------------------------------------------

struct ExtraButtonCommand {
    Qt::MouseButton button;
    bool control;
    void (*run)(TZOVQEForm& form);
};

// "Back" steps on to the next message and "forward" to the previous one, as the
// program has always had it; with Ctrl they move through the documents.
constexpr ExtraButtonCommand kExtraButtonCommands[] = {
    {Qt::BackButton, false, [](TZOVQEForm& form) { form.Results().ViewNextMessageClick(nullptr); }},
    {Qt::BackButton, true, [](TZOVQEForm& form) { form.Documents().ViewPreviousDocumentClick(); }},
    {Qt::ForwardButton, false, [](TZOVQEForm& form) { form.Results().ViewPreviousMessageClick(nullptr); }},
    {Qt::ForwardButton, true, [](TZOVQEForm& form) { form.Documents().ViewNextDocumentClick(); }},
};

// Sees the release of every mouse button in the program: the extra buttons
// work wherever the focus is in the editors or the results.
class ExtraButtonFilter : public QObject {
public:
    explicit ExtraButtonFilter(TZOVQEForm& form) : QObject(&form), form_(form)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return form_.ExtraMouseButtonUp(mouse->button(), mouse->modifiers());
    }

private:
    TZOVQEForm& form_;
};

// --- The view toolbar's check marks --------------------------------------------------------------

enum class OptionWord { InterfaceFlags40, Flags2V45, EditorFlags40 };

struct ToolbarCheck {
    QAction* TZOVQEForm::*button;
    OptionWord word;
    uint32_t bit;
};

const ToolbarCheck kToolbarChecks[] = {
    {&TZOVQEForm::ViewSplitViewBtn, OptionWord::InterfaceFlags40, interfaceclass::kInterfaceFlags40SplitView},
    {&TZOVQEForm::ViewHorzSplitBtn, OptionWord::InterfaceFlags40, interfaceclass::kInterfaceFlags40HorizontalSplit},
    {&TZOVQEForm::ViewGutterBtn, OptionWord::InterfaceFlags40, interfaceclass::kInterfaceFlags40GutterShown},
    {&TZOVQEForm::ViewLineNumbersBtn, OptionWord::InterfaceFlags40, interfaceclass::kInterfaceFlags40LineNumbersShown},
    {&TZOVQEForm::ViewFullScreenBtn, OptionWord::InterfaceFlags40, interfaceclass::kInterfaceFlags40FullScreen},
    {&TZOVQEForm::OptionsWordWrapBtn, OptionWord::InterfaceFlags40, interfaceclass::kInterfaceFlags40WordWrap},
    {&TZOVQEForm::ViewSymbolsBtn, OptionWord::Flags2V45, interfaceclass::kFlags2V45SpecialCharsShown},
    {&TZOVQEForm::LineHighlightButton, OptionWord::EditorFlags40,
     prgconfigclass::kEditorFlags40MessageLineHighlighting},
};

uint32_t OptionWordValue(OptionWord word)
{
    switch (word) {
    case OptionWord::InterfaceFlags40: return prg->Interface->InterfaceFlags40;
    case OptionWord::Flags2V45: return prg->Interface->Flags2V45;
    case OptionWord::EditorFlags40: return prg->Config->EditorFlags40;
    }
    return 0;
}

// --- Items of features this build lacks ----------------------------------------------------------

// A menu item, toolbar item or separator, or a submenu (by its menu's item).
struct EditionItem {
    QAction* TZOVQEForm::*item;
    QMenu* TZOVQEForm::*menu;
};

constexpr EditionItem Item(QAction* TZOVQEForm::*item) { return {item, nullptr}; }
constexpr EditionItem Submenu(QMenu* TZOVQEForm::*menu) { return {nullptr, menu}; }

// The main window's menu and pop-up items, in the order they are hidden.
const EditionItem kWindowEditionItems[] = {
    Item(&TZOVQEForm::ToolsBatchWizard), Item(&TZOVQEForm::ToolsBatchWizardSep),
    Submenu(&TZOVQEForm::ToolsTidyProfilesSubmenu), Item(&TZOVQEForm::ViewEditorMainTabs),
    Item(&TZOVQEForm::ViewLinkInfoPanel), Item(&TZOVQEForm::ViewStructure), Item(&TZOVQEForm::ViewOpenDocuments),
    Item(&TZOVQEForm::ViewShell1), Item(&TZOVQEForm::ViewShell2), Item(&TZOVQEForm::ViewResultsTopSep),
    Submenu(&TZOVQEForm::ViewWindowsResultsWindowTabs), Item(&TZOVQEForm::ViewResultsBottomSep),
    Item(&TZOVQEForm::ViewWebBrowser), Item(&TZOVQEForm::ViewRefreshShellWindows),
    Item(&TZOVQEForm::ViewPreviousResultsPage), Item(&TZOVQEForm::ViewNextResultsPage),
    Item(&TZOVQEForm::ViewNextPreviousResultsPageSep), Item(&TZOVQEForm::TBXSeparatorItem12),
    Submenu(&TZOVQEForm::ResultsPopupTabs), Item(&TZOVQEForm::OptionsOfflineMode),
    Submenu(&TZOVQEForm::OptionsHTMLConfigurationEditor), Item(&TZOVQEForm::OptionsBeginnerMode),
    Submenu(&TZOVQEForm::OptionsEditConfigurationFiles), Item(&TZOVQEForm::OptionsEditConfigurationFilesSep),
    Item(&TZOVQEForm::EditorPopupValidateWithWizard), Item(&TZOVQEForm::ResultsPopupValidateWithWizard),
    Submenu(&TZOVQEForm::ResultsPopupLinks), Item(&TZOVQEForm::ResultsPopupLinksSep),
    Item(&TZOVQEForm::ResultsPopupMessageOptionsSeparatorItem),
};

const EditionItem kToolbarEditionItems[] = {
    Item(&TZOVQEForm::ViewShell1Btn),         Item(&TZOVQEForm::TBSeparatorItem12),
    Item(&TZOVQEForm::ViewBrowserBtn),        Item(&TZOVQEForm::PreviousResultsTabBtn),
    Item(&TZOVQEForm::NextResultsTabBtn),     Item(&TZOVQEForm::TidyBtn),
    Item(&TZOVQEForm::TidyBtnSep),
};

// The local files among dropped addresses; another address stays as an empty name.
QStringList DroppedNames(const QMimeData* data)
{
    QStringList names;
    if (data)
        for (const QUrl& url : data->urls())
            names.append(url.isLocalFile() ? url.toLocalFile() : QString());
    return names;
}

bool HoldsLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

// --- Dropped files ----------------------------------------------------------------------------------

void TZOVQEForm::AcceptDroppedFiles()
{
    setAcceptDrops(true);
    // An editor view would insert a dropped file's name as text: its drops of
    // files come to the window instead, its drops of text stay its own.
    for (EditView* view : Documents().EditorViews()) {
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
    }
}

void TZOVQEForm::WMDropFiles(const QStringList& names)
{
    if (ShuttingDown())
        return;
    WindowControl busy(WindowControl::kScreenCursor, this);
    busy.setScreenCursor(platform::crHourGlass);
    raise();
    activateWindow();
    const qsizetype count = names.size();
    const WindowControl status(kDropStatusScope, StatusTextStatusBarLabel);
    const OpeningManyScope many(count);
    // A folder, or an address that names no local file, is no document.
    const auto isDocument = [](const QString& name) { return !name.isEmpty() && !QFileInfo(name).isDir(); };
    // The last document is opened as the last one even when folders follow it, so it is shown.
    const qsizetype last = std::distance(names.begin(), std::find_if(names.rbegin(), names.rend(), isDocument).base()) - 1;
    for (qsizetype index = 0; index < count && !ShuttingDown(); ++index) {
        const QString& name = names[index];
        if (!isDocument(name))
            continue;
        StatusTextStatusBarLabel->setText(
            QStringLiteral("[%1<>%2] %3").arg(index + 1).arg(count).arg(QFileInfo(name).fileName()));
        // The whole name, however long: a name cut short may name another file.
        AddNewFileTab(StrStoreW(name).getString(), index < last ? Parameters::kOneOfSeveral : 0u);
    }
    UpdateCaption(nullptr, nullptr);
}

void TZOVQEForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (HoldsLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void TZOVQEForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (HoldsLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void TZOVQEForm::dropEvent(QDropEvent* event)
{
    if (!HoldsLocalFile(event->mimeData()))
        return;
    event->acceptProposedAction();
    // The files open once the drag is over: the program they came from must
    // not wait for them all to open, nor for a question one of them asks.
    QMetaObject::invokeMethod(
        this, [this, names = DroppedNames(event->mimeData())] { WMDropFiles(names); }, Qt::QueuedConnection);
}

bool TZOVQEForm::DropEventFilter(QObject* watched, QEvent* event)
{
    const bool viewport =
        (LMDEdit1 && watched == LMDEdit1->viewport()) || (LMDEdit2 && watched == LMDEdit2->viewport());
    if (!viewport)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!HoldsLocalFile(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!HoldsLocalFile(drop->mimeData()))
            return false;
        dropEvent(drop);
        return true;
    }
    default:
        return false;
    }
}

// --- Extra mouse buttons ----------------------------------------------------------------------------

bool TZOVQEForm::ExtraMouseButtonUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::BackButton && button != Qt::ForwardButton)
        return false;
    // In a dialog or any other part of the window the button means what it means there.
    if (!FocusIsInside(LMDEditorsSheet) && !FocusIsInside(ResultsPageControl))
        return false;
    const bool control = modifiers & Qt::ControlModifier;
    for (const ExtraButtonCommand& command : kExtraButtonCommands)
        if (command.button == button && command.control == control) {
            command.run(*this);
            return true;
        }
    return false;
}

// --- Shown and activated ----------------------------------------------------------------------------

void TZOVQEForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The system shows the window again when it is restored from the task bar:
    // that must not take away the results the user is looking at.
    if (!event->spontaneous())
        FormShow();
}

void TZOVQEForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TZOVQEForm::FormShow()
{
    if (ShuttingDown() || (prg->Volatile->StateFlags & volatileclass::StateConstructing))
        return;
    if (prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40Maximized)
        SetFormWindowState(this, kWindowMaximised);
    ResultsPageControl->setCurrentWidget(MessagesSheet);
    MessagesPanel->setText(QString::fromUtf16(volatileclass::EmptyPanelText(volatileclass::kMessagesPanel)));
    ResultsListView->hide();
    MessagesPanel->show();
}

void TZOVQEForm::FormActivate()
{
    if (ShuttingDown() || (prg->Volatile->StateFlags & volatileclass::StateConstructing))
        return;
    // Besides the application's activation, which queues the same check: this
    // one also runs when a dialog of the program closes.
    inserterclass::SetPathsAndUpdateAll(prg->Volatile->Inserters.get(), inserterclass::kShowOrHideToolbars);
    CheckFileTimes(kFileTimesReloadAll);
}

// --- View toolbar and toggles -----------------------------------------------------------------------

void TZOVQEForm::UpdateToolbarChecks()
{
    if (!prg || !prg->Interface || !prg->Config)
        return;
    for (const ToolbarCheck& check : kToolbarChecks)
        if (QAction* button = this->*check.button)
            button->setChecked(OptionWordValue(check.word) & check.bit);
    SetItemEnabled(ViewHorzSplitBtn, prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40SplitView);
}

void TZOVQEForm::ViewLineNumbersClick()
{
    if (ShuttingDown())
        return;
    prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40LineNumbersShown;
    ApplyInterfaceSettings(kApplyViewSettingsOnly);
}

void TZOVQEForm::ViewRightMarginClick()
{
    if (ShuttingDown())
        return;
    prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40RightMarginShown;
    ApplyInterfaceSettings(kApplyViewSettingsOnly);
}

void TZOVQEForm::WireWindowEvents()
{
    commands_.Add({ViewLineNumbers, ViewLineNumbersBtn}, [this] { ViewLineNumbersClick(); });
    commands_.Add({ViewRightMargin}, [this] { ViewRightMarginClick(); });
    extraButtons_ = new ExtraButtonFilter(*this);
    // Files may be dropped as soon as the window can open them; the start-up's
    // own call after the window is made finds them accepted already.
    AcceptDroppedFiles();
}

// --- Start-up steps of the window -------------------------------------------------------------------

void TZOVQEForm::HideItem(QAction* item)
{
    if (!item)
        return;
    item->setEnabled(false);
    item->setVisible(false);
}

void TZOVQEForm::HideEditionItems(uint32_t flags)
{
    const auto hideAll = [this](const auto& items) {
        for (const EditionItem& entry : items) {
            if (entry.item)
                HideItem(this->*entry.item);
            else if (QMenu* menu = this->*entry.menu)
                HideItem(menu->menuAction());
        }
    };
    if (flags & kHideWindowItems)
        hideAll(kWindowEditionItems);
    if ((flags & kHideResultsPageTab) && ResultsPageControl && MessagesSheet) {
        MessagesSheet->setEnabled(true);
        // The tab widget's own call would hide the page with its tab, and this
        // is the only page: the results window would stay blank.
        ResultsPageControl->tabBar()->setTabVisible(ResultsPageControl->indexOf(MessagesSheet), false);
        ResultsPageControl->setCurrentWidget(MessagesSheet);
    }
    if (flags & kHideToolbarItems)
        hideAll(kToolbarEditionItems);
    // kHideDropWindowItems: the drag-and-drop window is not part of this build,
    // so there are none of its items to hide.
}

void TZOVQEForm::SetResultsListImages()
{
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, ResultsListView);
    ResultsListView->setIconSize(QSize(size, size));
}

void TZOVQEForm::StartGettingStartedTimer()
{
    if (GettingStartedTimer || !prg || !prg->Volatile ||
        !(prg->Volatile->StateFlags & volatileclass::StateFirstRunAfterInstall))
        return;
    KeyboardQuiet::Watch();
    GettingStartedTimer = new QTimer(this);
    GettingStartedTimer->setObjectName(QStringLiteral("GettingStartedTimer"));
    GettingStartedTimer->setInterval(GettingStartedDelayMs());
    connect(GettingStartedTimer, &QTimer::timeout, this, [this] { GettingStartedPromptTimer(GettingStartedTimer); });
    GettingStartedTimer->start();
}

// --- Opening many documents -------------------------------------------------------------------------

void TZOVQEForm::BeginOpeningMany() { documents_.BeginOpeningMany(); }

void TZOVQEForm::EndOpeningMany() { documents_.EndOpeningMany(); }
