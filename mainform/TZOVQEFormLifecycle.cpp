// Construction and destruction of the main window, and the colours of the
// editor views' message and flashed lines.

#include "mainform/TZOVQEForm.h"

#include "editor/ControlSetup.h"
#include "editor/EditorSetup.h"
#include "editor/ElementNames.h"
#include "editor/EngineBinding.h"
#include "editor/FlashLineClass.h"
#include "editor/MessagesModel.h"
#include "foundation/SettingsKeys.h"
#include "editor/StartupChecks.h"
#include "editor/StartupWindows.h"
#include "editor/WindowPlacement.h"
#include "editor/fileinfoclass.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/parserclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/StringArrayStoreW.h"
#include "mainform/IdleDriver.h"
#include "mainform/MessageListView.h"
#include "mainform/ProgramState.h"
#include "platform/Exception.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/KeyboardQuiet.h"
#include "gui/WindowControl.h"
#include "gui/WinColor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

TZOVQEForm* ZOVQEForm = nullptr;

namespace {

constexpr int kResultsLineColumnMinimum = 42;

// Colours of message lines by marker kind (Windows values, red in the low byte).
struct LineColours {
    uint32_t background;
    uint32_t text;
};
constexpr LineColours kMarkerColours[] = {
    {0x000080, 0xFFFFFF},   // 1: maroon, white
    {0x00FFFF, 0x000000},   // 2: yellow, black
    {0x800000, 0xFFFFFF},   // 3: navy, white
};

int SelectTabForBindings(QTabBar* tabs, fileinfoclass* document, int flags)
{
    return ZOVQEForm ? ZOVQEForm->SelectTab(tabs, document, nullptr, flags) : 0;
}

int SelectTabWithIndexForBindings(QTabBar* tabs, int index, int flags)
{
    return ZOVQEForm ? ZOVQEForm->Documents().SelectTabWithIndex(tabs, index, nullptr, flags) : 0;
}

} // namespace

TZOVQEForm::TZOVQEForm(QWidget* owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("ZOVQEForm"));
    ZOVQEForm = this;
    BuildComponents();
    SetMainForm(this);
    idleDriver_ = std::make_unique<IdleDriver>([this] { ApplicationEvents1Idle(); });
    // From the first key on, windows the program puts up by itself know whether the user is typing.
    KeyboardQuiet::Watch();

    WindowControl busy(WindowControl::kScreenCursor, this);
    busy.setScreenCursor(platform::crHourGlass);
    volatileclass& state = *prg->Volatile;
    interfaceclass& settings = *prg->Interface;
    state.StateFlags |= volatileclass::StateConstructing;
    ShowSplash();
    // The show, resize and activation handlers test StateConstructing, so
    // none of them acts while the window is being built.
    SetStatusText(u"Entering main form constructor...", 0);
    CreateFlashLineList();
    MasterDocument = std::make_unique<EditDocument>();
    RemoveAbsentFeatures();
    Documents().TabSelectionEnabled = true;
    Documents().TabChangeEnabled = true;
    SetFormBoundsOnDesktop(this, &settings.MainFormLeft, &settings.MainFormTop, &settings.MainFormWidth,
                           &settings.MainFormHeight);
    spelling_.SetupSpellChecker();
    HideEditionItems(kHideWindowItems | kHideResultsPageTab | kHideToolbarItems | kHideAtConstruction);
    SetStatusText(u"Initializing editors and other controls...", 0);
    DisableListViewHotTrack(ResultsListView);
    SetupEditView(LMDEdit1, kEditorView);
    SetupEditView(LMDEdit2, kEditorView);
    SetupEditView(LMDStructureEdit, kStructureView);
    SetupEditView(LMDStructureEdit2, kStructureView);
    SetupEditView(LMDResultsMessageEdit, kMessageView);
    // Message lines take their colours in the editor views once highlighting is switched on.
    ApplyLineColors(LMDEdit1);
    ApplyLineColors(LMDEdit2);
    CurrentEditView = LMDEdit1;
    ConnectApplicationEvents();
    UpdateFormCaption(kCaptionLeaveAsIs);
    SetupDocumentTabControl(LMDTabControl1, kNewDocumentTabStrip);
    SetupDocumentTabControl(LMDTabControl2, kNewDocumentTabStrip);
    SetTabControlStyle(ResultsPageControl, kRoundedTabsOnTop);
    SetTabControlStyle(MainPageControl, kSlantedTabs);
    BindTabControls();
    BuildElementNameList(state.ElementNames);
    spelling_.RegisterLiveSpellingViews();
    SetStatusText(u"Initializing syntax parsers...", 0);
    parserclass::AddDefaultFileTypes(state.FileTypes.get());
    parserclass::LoadSchemes(state.FileTypes.get(), MasterDocument.get());
    SetStatusText(u"Initializing other properties...", 0);
    ApplyStoredSearchSettings();
    RefreshUI(kRefreshAtConstruction);
    SetupMenuToolbar(EditorMainMenuSPX, kMenuBarToolbar);
    RefreshUI(kRefreshDockDragging | kRefreshUnlockDocks);
    WireInserterCommands();
    inserterclass::SetPathsAndUpdateAll(state.Inserters.get(),
                                        inserterclass::kShowOrHideToolbars | inserterclass::kKeepToolbarLayout);
    LoadToolbarLayout(kLayoutDocksStayUnlocked);
    SetStatusText(u"Updating menus...", 0);
    Documents().Recent().LoadRecentLists();
    SetupResultsPanel();
    ConnectResultsWindow();
    WireValidationCommands();
    BuildBookmarkMenus();
    if (settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40Maximized)
        SetFormWindowState(this, kWindowMaximised);
    WireLayoutEvents();
    WireViewCommands();
    state.SettingsReady = 1;
    ApplyInterfaceSettings(kApplyRefreshAll | kApplyAtConstruction);
    WireFileCommands();
    WireExitCommand();
    WireGoToLineCommands();
    printing_.RegisterCommands(commands_, Items(), FilePrintOptionsSubmenu);
    WireEditingCommands();
    WireSearchCommands();
    WireTagsCommands();
    WireTagMatchingCommands();
    WireTextToolCommands();
    WireWindowEvents();
    spelling_.RegisterCommands(commands_, Items(), Options);
    updates_.RegisterCommands(commands_, Items());
    WireOptionsCommands();
    help_.RegisterCommands(commands_, Items(), EditorMainMenuBar);
    WireToolsCommands();
    for (EditView* view : {LMDEdit1, LMDEdit2})
        WireEditorView(view);
    Timer1->start();
    state.AddCommand(u"-ShowStartupTips", volatileclass::kRemoveEqualCommands);
    state.StateFlags &= ~volatileclass::StateConstructing;
    // A window left hidden ends through the "-Quit" that the failed load queued.
    LoadEngineAndShow();
    idleDriver_->Start();
}

TZOVQEForm::~TZOVQEForm()
{
    documents_.Recent().ClearFolderMenus();
    idleDriver_.reset();
    // Tab strips and views still refer to documents: let go of them before the
    // run-time state takes the documents with it.
    for (QTabBar* tabs : {LMDTabControl1, LMDTabControl2})
        if (tabs)
            tabs->blockSignals(true);
    for (EditView* view : Documents().EditorViews())
        view->setEditDocument(nullptr);
    DestroyFlashLineList();
    Unregister();
    // The documents empty the results list as they go; nothing of the window answers any more.
    ResultsMessages->disconnect(this);
    ResultsListView->selectionModel()->disconnect(this);
    results_.Disconnect();
    if (prg)
        prg->Volatile.reset();
    CurrentEditView = nullptr;
    if (ResultsPageControl)
        ResultsPageControl->disconnect(this);
}

CommandItems TZOVQEForm::Items() const
{
    CommandItems items;
#define ZOV_COMMAND_ITEM(name) items.name = name;
    ZOV_ITEMS(ZOV_COMMAND_ITEM)
#undef ZOV_COMMAND_ITEM
    return items;
}

void TZOVQEForm::Unregister()
{
    if (MainForm() == this)
        SetMainForm(nullptr);
    if (ZOVQEForm == this)
        ZOVQEForm = nullptr;
    TabWindow = TabWindowServices{};
}

void TZOVQEForm::RemoveAbsentFeatures()
{
    // The open-documents list, the structure, shell and web-browser panels and
    // the results pages other than "Message" belong to features this build
    // lacks: they are never made, and their fields stay null. The editors'
    // page is the only page left, so it shows no tab.
    MainPageControl->tabBar()->hide();
    ResultsPageControl->tabBar()->hide();
}

void TZOVQEForm::ConnectApplicationEvents()
{
    // The application's hint reaches event() as a status-tip event.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            ApplicationActivate();
    });
    // Asking the clipboard on every idle call can block on a slow owner; its changes are enough.
    const auto clipboardChanged = [this] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        clipboardHasText_ = data && data->hasText();
    };
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();
}

void TZOVQEForm::BindTabControls()
{
    volatileclass& state = *prg->Volatile;
    TabWindow.SelectTab = SelectTabForBindings;
    TabWindow.SelectTabWithIndex = SelectTabWithIndexForBindings;
    TabWindow.TabSelectionEnabled = &Documents().TabSelectionEnabled;
    TabWindow.TabChangeEnabled = &Documents().TabChangeEnabled;
    for (auto [tabs, view] : {std::pair{LMDTabControl1, LMDEdit1}, std::pair{LMDTabControl2, LMDEdit2}}) {
        auto binding = std::make_unique<tabinfoclass>();
        binding->SetTabControl(tabs);
        connect(tabs, &QTabBar::currentChanged, this, [this, tabs = tabs] { Documents().TabControlChange(tabs); });
        SetViewTabControl(view, tabs);
        binding->EditView = view;
        binding->DocumentList = state.Documents.get();
        state.TabBindings->push(binding.release());
    }
}

void TZOVQEForm::ApplyStoredSearchSettings()
{
    prg->Interface->EditorSearchDlgOptions.parseIntList(SearchSettingsList);
    if (SearchSettingsList.getCount() <= 3)
        return;
    SearchSettings.Direction = uint8_t(SearchSettingsList[0]);
    SearchSettings.Start = uint8_t(SearchSettingsList[1]);
    SearchSettings.ReplaceAllBounds = uint8_t(SearchSettingsList[2]);
    SearchSettings.SearchOptions = uint8_t(SearchSettingsList[3]);
}

void TZOVQEForm::SetupResultsPanel()
{
    ResultsPanel->setMinimumHeight(150);
    EditorAndResultsPanel->resizeDocks({ResultsPanel}, {prg->Interface->HorzSplit1Position}, Qt::Vertical);
    MessagePanelSPX->setWindowTitle(QStringLiteral("Message Window"));
    // The line-number column is never narrower than its numbers need.
    const auto keepLineColumnWide = [this](int column, int, int width) {
        if (column == 1 && width < kResultsLineColumnMinimum)
            ResultsListView->setColumnWidth(1, kResultsLineColumnMinimum);
    };
    connect(ResultsListView->header(), &QHeaderView::sectionResized, this, keepLineColumnWide);
    if (ResultsListView->columnWidth(1) < kResultsLineColumnMinimum)
        ResultsListView->setColumnWidth(1, kResultsLineColumnMinimum);
}

void TZOVQEForm::BuildBookmarkMenus()
{
    for (int digit = 0; digit <= 9; ++digit) {
        const QString caption = QStringLiteral("Bookmark &%1").arg(digit);
        const auto key = Qt::Key(Qt::Key_0 + digit);
        auto* toggle = new QAction(caption, this);
        toggle->setObjectName(QStringLiteral("ToggleBookmark%1").arg(digit));
        toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key));
        toggle->setData(digit);
        toggle->setEnabled(false);
        EditorPopupToggleBookmark->addAction(toggle);
        auto* go = new QAction(caption, this);
        go->setObjectName(QStringLiteral("GotoBookmark%1").arg(digit));
        go->setShortcut(QKeySequence(Qt::CTRL | key));
        go->setData(digit);
        go->setEnabled(false);
        EditorPopupGotoBookmark->addAction(go);
    }
    connect(EditorPopupMenu, &QMenu::aboutToShow, this, &TZOVQEForm::EditorPopupMenuPopup);
}

bool TZOVQEForm::LoadEngineAndShow()
{
    volatileclass& state = *prg->Volatile;
    if (!state.EngineModule && state.LoadEngineDll(this, 0) < 0)
        return false;   // hidden; the load queued "-Quit"
    if (!state.EngineModule) {
        Unregister();
        throw Exception(u"Cannot continue - cannot load required DLL - please try reinstalling");
    }
    if (EngineFunctions.ZOVSetInteger3)
        EngineFunctions.ZOVSetInteger3(zovengine::kApplicationWindow, int(winId()));
    show();
    return true;
}

bool TZOVQEForm::SplashShown() { return SplashFormExists(); }

QWidget* TZOVQEForm::SplashWindow() { return SplashForm(); }

bool TZOVQEForm::IsCurrentDocument(const fileinfoclass& document)
{
    return CurrentEditView && document.EditDocument && CurrentEditView->editDocument() == document.EditDocument.get();
}

void TZOVQEForm::UpdateDocumentTabs(fileinfoclass& document, uint32_t flags)
{
    if (!prg || !prg->Volatile)
        return;
    // A document being loaded is not listed yet and has no tab: the strips,
    // which may hold thousands of tabs, need not be searched for it.
    if ((flags & kTabsMayBeMissing) && !prg->Volatile->Documents->contains(&document))
        return;
    tabinfoclass::UpdateTab(prg->Volatile->TabBindings.get(), &document, prg->Volatile->Documents.get(), flags);
}

QWidget* TZOVQEForm::StatusLabel() { return StatusTextStatusBarLabel; }

void TZOVQEForm::UpdateForFileInfoChange(fileinfoclass* newVersion, fileinfoclass* oldVersion, uint32_t flags)
{
    if (prg && prg->Volatile)
        tabinfoclass::UpdateForFileInfoChange(prg->Volatile->TabBindings.get(), newVersion, oldVersion,
                                              prg->Volatile->Documents.get(), flags);
}

void TZOVQEForm::RepaintDocumentViews(EditDocument* document)
{
    if (!prg || !prg->Config || !(prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40MessageLineHighlighting))
        return;
    for (EditView* view : Documents().EditorViews())
        if (!document || view->editDocument() == document)
            view->viewport()->update();
}

bool TZOVQEForm::MessagePageShown() { return ResultsPageControl->currentWidget() == MessagesSheet; }

void TZOVQEForm::ShowEditorsPage() { MainPageControl->setCurrentWidget(LMDEditorsSheet); }

bool TZOVQEForm::AddFlashLine(EditView& view, EditDocument& document, int32_t offset, uint32_t color)
{
    if (!FlashLines)
        return false;
    auto item = std::make_unique<FlashLineClass>();
    item->View = &view;
    item->Document = &document;
    item->Offset = offset;
    item->BackColor = color;
    return ::AddFlashLine(FlashLines.get(), item.release());
}

void TZOVQEForm::ApplyLineColors(EditView* view)
{
    if (!view)
        return;
    // A line's marker takes its colours only while message lines are highlighted.
    for (int kind = 1; kind <= 3; ++kind) {
        const LineColours& colours = kMarkerColours[kind - 1];
        if (HighlightMessageLines)
            view->setLineMarkerColors(kind, platform::ColorFromWinColor(colours.background),
                                      platform::ColorFromWinColor(colours.text));
        else
            view->setLineMarkerColors(kind, QColor(), QColor());
    }
}

void TZOVQEForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    TerminateApplication();
}

bool TZOVQEForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // The hint goes to the status message by the status rules; the base
        // class would put it over the status bar's items.
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

QMenu* TZOVQEForm::createPopupMenu()
{
    // The caller deletes the menu it gets; the dock menu's items stay with the window.
    auto* menu = new QMenu(this);
    menu->addActions(DockPopup->actions());
    return menu;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_TZOVQEForm.cpp"
