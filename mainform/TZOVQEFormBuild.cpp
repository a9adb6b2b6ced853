// The main window's components: the menus, toolbars and items of the
// inventory table, the editor area with the two views and their tab strips,
// the results window, the message window, the status bar and the timers.

#include "mainform/TZOVQEForm.h"

#include "editor/MessagesModel.h"
#include "mainform/ElidedLabel.h"
#include "mainform/MainFormInventory.h"
#include "mainform/MessageListView.h"
#include "gui/EditDocument.h"
#include "gui/DocumentTabBar.h"
#include "gui/EditView.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using inventory::Entry;
using inventory::Icon;
using inventory::Kind;

// Creates the main window's parts once and leaves them mostly inert: command items start disabled,
// the timers are not started and the second editor panel is hidden. BuildComponents runs its steps
// in a fixed order, because later steps use widgets that earlier ones stored in the window's
// fields. InventoryBuilder turns table rows into menus, items and separators, finding the parent
// of each row by name among the containers made so far. The editors and the two result docks live
// in a second main window nested as the central widget. The finished parts are then handed to the
// results, recent-files and templates objects.
constexpr int kResultsMinimumHeight = 150;

// The pictures come from the application's current style, so they change with it. Icon::None and
// any value without a case give a null QIcon, which leaves the item without a picture.
QIcon StandardIcon(Icon icon)
{
    // Left unset on purpose: each case that breaks assigns it first, and the default returns
    // before it is read. A new case must do one or the other.
    QStyle::StandardPixmap pixmap;
    switch (icon) {
    case Icon::New: pixmap = QStyle::SP_FileIcon; break;
    case Icon::Open: pixmap = QStyle::SP_DialogOpenButton; break;
    case Icon::Web: pixmap = QStyle::SP_DriveNetIcon; break;
    case Icon::Save: pixmap = QStyle::SP_DialogSaveButton; break;
    case Icon::Reload: pixmap = QStyle::SP_BrowserReload; break;
    case Icon::Close: pixmap = QStyle::SP_DialogCloseButton; break;
    case Icon::Print: pixmap = QStyle::SP_FileDialogContentsView; break;
    case Icon::Validate: pixmap = QStyle::SP_DialogApplyButton; break;
    case Icon::Help: pixmap = QStyle::SP_DialogHelpButton; break;
    case Icon::Undo: pixmap = QStyle::SP_ArrowBack; break;
    case Icon::Redo: pixmap = QStyle::SP_ArrowForward; break;
    case Icon::Find: pixmap = QStyle::SP_FileDialogContentsView; break;
    case Icon::PreviousMessage: pixmap = QStyle::SP_ArrowUp; break;
    case Icon::NextMessage: pixmap = QStyle::SP_ArrowDown; break;
    case Icon::FirstTab: pixmap = QStyle::SP_MediaSkipBackward; break;
    case Icon::LastTab: pixmap = QStyle::SP_MediaSkipForward; break;
    case Icon::FullScreen: pixmap = QStyle::SP_TitleBarMaxButton; break;
    case Icon::LineNumbers: pixmap = QStyle::SP_FileDialogListView; break;
    case Icon::SplitView: pixmap = QStyle::SP_TitleBarNormalButton; break;
    case Icon::External: pixmap = QStyle::SP_ComputerIcon; break;
    case Icon::None:
    default: return QIcon();
    }
    return QApplication::style()->standardIcon(pixmap);
}

// The hint shows on the status bar while the pointer rests on the item, and as its tool tip.
void SetHint(QAction* item, const QString& hint)
{
    item->setStatusTip(hint);
    // The fallback text is copied now, so a caption changed later does not reach a tool tip set
    // this way.
    item->setToolTip(hint.isEmpty() ? item->iconText() : hint);
}

// Builds the rows of the inventory into the window.
class InventoryBuilder {
public:
    // The starting containers are the menu bar and the toolbars, registered under the names that
    // rows use for their parents. The toolbars are looked up among the window's descendants, so
    // they must exist and have their object names before the builder is constructed.
    InventoryBuilder(TZOVQEForm& form, QMenuBar& menuBar) : form_(form)
    {
        containers_.insert("EditorMainMenuBar", &menuBar);
        for (QToolBar* toolbar : form.findChildren<QToolBar*>())
            containers_.insert(toolbar->objectName().toLatin1(), toolbar);
    }

    // Rows must come in table order with a parent before its children, because a container can be
    // found only after its own row was built. Only a pop-up menu or a short-cut item can do
    // without a container; the other kinds add to it directly.
    void Build(const Entry& entry)
    {
        QWidget* container = entry.container ? containers_.value(entry.container) : nullptr;
        // Stops a debug build when a row names a container that is not registered, either through
        // a misspelt name or a row placed too early. A row that names none passes.
        Q_ASSERT_X(container || !entry.container, "InventoryBuilder", entry.container);
        switch (entry.kind) {
        case Kind::Menu: AddMenu(entry, container); break;
        case Kind::PopupMenu: Store(entry, NewMenu(entry)); break;
        case Kind::Item: AddItem(entry, container); break;
        case Kind::Separator: AddSeparator(entry, container); break;
        case Kind::DropDown: AddDropDown(entry, container); break;
        // Link puts the existing menu itself into a second place, so items added to it later show
        // in both. The menu's field must already be filled by an earlier row.
        case Kind::Link: container->addAction((form_.*entry.menu)->menuAction()); break;
        // Mirror adds the menu's present items one by one, not the menu. They are the same QAction
        // objects, so enabling or checking one shows in both places, but an item added to the
        // source afterwards is not mirrored.
        case Kind::Mirror: container->addActions((form_.*entry.menu)->actions()); break;
        }
    }

private:
    // Registering the menu under its name is what lets later rows go into it. If a name came
    // twice, the later menu would take the entry and receive the rows that follow. The window is
    // the parent and so deletes the menu.
    QMenu* NewMenu(const Entry& entry)
    {
        auto* menu = new QMenu(QString::fromUtf16(entry.caption), &form_);
        menu->setObjectName(QString::fromLatin1(entry.name));
        containers_.insert(entry.name, menu);
        return menu;
    }

    // The window's field of the row, when it has one, takes what the row made.
    void Store(const Entry& entry, QMenu* menu)
    {
        // The row holds a pointer to a member of the window, and this assigns through it. A row
        // without one still makes its menu, which is then reachable only by name or through its
        // container.
        if (entry.menu)
            form_.*entry.menu = menu;
    }

    void Store(const Entry& entry, QAction* item)
    {
        if (entry.item)
            form_.*entry.item = item;
    }

    // A menu enters its container through its menuAction, the same action that other code uses to
    // grey out the whole submenu.
    void AddMenu(const Entry& entry, QWidget* container)
    {
        QMenu* menu = NewMenu(entry);
        container->addAction(menu->menuAction());
        Store(entry, menu);
    }

    // Makes the action without placing it anywhere: the window as parent gives it an owner, but
    // its key and its display depend on the caller adding it to a widget. Plain items and
    // drop-down buttons both start here.
    QAction* NewItem(const Entry& entry)
    {
        auto* item = new QAction(QString::fromUtf16(entry.caption), &form_);
        if (entry.name)
            item->setObjectName(QString::fromLatin1(entry.name));
        if (entry.iconText)
            item->setIconText(QString::fromUtf16(entry.iconText));
        // Portable text keeps the table independent of the user's language: a string such as
        // "Ctrl+S" is read the same under each translation.
        if (entry.shortcut)
            item->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut), QKeySequence::PortableText));
        item->setIcon(StandardIcon(entry.icon));
        item->setCheckable(entry.flags & inventory::kCheckable);
        // Comes after the icon text is set, because an item without a hint takes its tool tip from
        // iconText. If the row gives no icon text either, Qt derives it from the caption without
        // the mnemonic mark.
        SetHint(item, entry.hint ? QString::fromUtf16(entry.hint) : QString());
        // Every command waits for the code that carries it out.
        item->setEnabled(false);
        if (entry.flags & inventory::kLayoutHidden)
            item->setVisible(false);
        Store(entry, item);
        return item;
    }

    // The container may be null for a short-cut item, since the window is used instead and the
    // toolbar cast below yields null for a null pointer.
    void AddItem(const Entry& entry, QWidget* container)
    {
        QAction* item = NewItem(entry);
        // A short-cut item belongs to the window itself, so its key works while it is on no menu.
        (entry.flags & inventory::kShortcutOnly ? static_cast<QWidget*>(&form_) : container)->addAction(item);
        // The toolbar makes its button when the action is added, so widgetForAction has something
        // to return only from here on. In a menu the cast fails and the flag has no effect.
        if (auto* toolbar = qobject_cast<QToolBar*>(container); toolbar && (entry.flags & inventory::kTextBesideIcon))
            if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(item)))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    // Separators are actions too, so a row can name one or keep it in a field, which lets other
    // code show or hide it with the items around it.
    void AddSeparator(const Entry& entry, QWidget* container)
    {
        auto* separator = new QAction(&form_);
        separator->setSeparator(true);
        if (entry.name)
            separator->setObjectName(QString::fromLatin1(entry.name));
        container->addAction(separator);
        Store(entry, separator);
    }

    // Makes an action that has a command of its own and also a menu. The row's field receives the
    // action, not the menu; the menu is reached by later rows through the row's name.
    void AddDropDown(const Entry& entry, QWidget* container)
    {
        QAction* button = NewItem(entry);
        auto* menu = new QMenu(&form_);
        // The suffix keeps the two object names apart: a row named "X" gives an action "X" and a
        // menu "XMenu". Rows still write "X" as their container.
        menu->setObjectName(QString::fromLatin1(entry.name) + QStringLiteral("Menu"));
        button->setMenu(menu);
        containers_.insert(entry.name, menu);
        container->addAction(button);
        if (auto* toolbar = qobject_cast<QToolBar*>(container)) {
            if (auto* widget = qobject_cast<QToolButton*>(toolbar->widgetForAction(button))) {
                // Splits the button in two: the main part triggers the action, and the arrow
                // beside it opens the menu.
                widget->setPopupMode(QToolButton::MenuButtonPopup);
                if (entry.flags & inventory::kTextBesideIcon)
                    widget->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
        }
    }

    TZOVQEForm& form_;
    // Object names mapped to widgets that the window owns, so nothing is deleted with the map. It
    // is needed only while the rows are being built.
    QHash<QByteArray, QWidget*> containers_;
};

// The name does double duty, as object name and as the key by which table rows find the toolbar.
// The owner must be the window or something inside it, or the builder's search would miss the
// toolbar.
QToolBar* NewToolBar(QWidget* owner, const char* name, const QString& title)
{
    auto* toolbar = new QToolBar(title, owner);
    toolbar->setObjectName(QString::fromLatin1(name));
    return toolbar;
}

// Made without a parent, like the status labels; the status bar takes ownership when
// BuildStatusBar adds them.
QFrame* NewStatusSeparator(const char* name)
{
    auto* separator = new QFrame;
    separator->setObjectName(QString::fromLatin1(name));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

// The minimum width keeps the neighbours from shifting as short texts change, while a longer text
// can still widen the label. Plain text stops a caption that looks like markup from being rendered
// as such.
QLabel* NewStatusLabel(const char* name, const QString& caption, int minimumWidth, int minimumHeight)
{
    auto* label = new QLabel(caption);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(minimumWidth);
    label->setMinimumHeight(minimumHeight);
    return label;
}

// Qt's menu bar keeps the keys after Esc closes one of its menus, until a
// second Esc; one Esc gives them back to where the user was typing, as other
// programs of the desktop do. The second Esc is what the bar is handed.
void LeaveMenuBarAfterItsMenu(QMenuBar* bar)
{
    // Nothing to do if the keys have already gone elsewhere. An open pop-up means the user moved
    // on to another menu, and an Esc now would disturb that.
    if (!bar->hasFocus() || QApplication::activePopupWidget())
        return;
    // sendEvent delivers before it returns, so the event can live on the stack; postEvent would
    // need one on the heap.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
}

} // namespace

// BuildMenus goes first because the central area takes in the editor toolbar it makes, and
// BuildCentralArea precedes BuildResults because the docks belong to its nested window. The
// hand-overs at the end pass the fields' pointers, so a step moved below them would leave null or
// unset pointers behind.
void TZOVQEForm::BuildComponents()
{
    BuildMenus();
    BuildCentralArea();
    BuildResults();
    BuildStatusBar();
    BuildTimers();
    results_.SetParts({EditorAndResultsPanel,
                       ResultsPanel,
                       MessagePanelSPX,
                       ResultsPageControl,
                       MessagesSheet,
                       ResultsListView,
                       ResultsMessages,
                       MessagesPanel,
                       ResultsPopupMenu,
                       ResultsPopupOptions,
                       ResultsPopupMessageOptions,
                       ResultsPopupCopyToClipboard,
                       ResultsPopupMessageOptionsSeparatorItem,
                       ResultsPopupValidateHTML,
                       ResultsPopupValidateWithWizard,
                       ResultsListClear,
                       ResultsPopupExportLinksAll,
                       ResultsPopupExportLinksBad,
                       ResultsPopupOptionsSelectText,
                       ResultsPopupOptionsSingleClickFocus,
                       ResultsPopupOptionsViewMessageWindow});
    documents_.Recent().AttachMenus(FileRecentFiles, FileOpenBtn, FileOpenFromRecentFolder, FileSaveAsToRecentFolder);
    documents_.Templates().AttachMenu(FileNewFromTemplate, FileNew, FileReload, HelpContents);
}

// The four toolbars and the menu bar are made before the builder, which collects them when it is
// constructed. The editor toolbar is not added to a toolbar area here; BuildCentralArea places it.
void TZOVQEForm::BuildMenus()
{
    EditorMainMenuSPX = NewToolBar(this, "EditorMainMenuSPX", QStringLiteral("Editor Main Menu"));
    MainToolbarSPX = NewToolBar(this, "MainToolbarSPX", QStringLiteral("Main Toolbar"));
    FileToolbarSPX = NewToolBar(this, "FileToolbarSPX", QStringLiteral("File Toolbar"));
    EditorToolbarSPX = NewToolBar(this, "EditorToolbarSPX", QStringLiteral("Editor Toolbar"));
    // The menu bar lives in a toolbar, so that it can be moved and locked like the others.
    EditorMainMenuBar = new QMenuBar(EditorMainMenuSPX);
    EditorMainMenuBar->setObjectName(QStringLiteral("EditorMainMenuBar"));
    // Keeps the bar inside its toolbar on platforms that would otherwise move it to a global menu
    // bar.
    EditorMainMenuBar->setNativeMenuBar(false);
    EditorMainMenuSPX->addWidget(EditorMainMenuBar);
    addToolBar(Qt::TopToolBarArea, EditorMainMenuSPX);
    // Starts a new row, so the menu bar stands above and the main and file toolbars share the line
    // below it.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, MainToolbarSPX);
    addToolBar(Qt::TopToolBarArea, FileToolbarSPX);
    // The editor toolbar has its own dock above the editors and takes nothing else.
    EditorToolbarSPX->setMovable(false);

    InventoryBuilder builder(*this, *EditorMainMenuBar);
    for (const inventory::Entry& entry : inventory::MainFormEntries())
        builder.Build(entry);
    // Later, not at once: the bar takes the keys only after it has hidden its menu.
    for (QAction* title : EditorMainMenuBar->actions())
        if (QMenu* menu = title->menu())
            connect(menu, &QMenu::aboutToHide, EditorMainMenuBar, [bar = EditorMainMenuBar] {
                // The bar is also the timer's context object, so the pending call is dropped if
                // the bar is destroyed first. A zero delay runs it once control is back in the
                // event loop.
                QTimer::singleShot(0, bar, [bar] { LeaveMenuBarAfterItsMenu(bar); });
            });
}

// Builds one editor side and returns three things through its reference parameters: the first
// view, the stack and view list in the cache, and the tab strip. The panel itself has no parent
// until the caller puts it into the splitter. Called once for each side with that side's own
// cache.
QWidget* TZOVQEForm::BuildEditorPanel(const char* panelName, EditView*& view, DocumentViewCache& kept,
                                      const char* viewName, QTabBar*& tabs, const char* tabsName)
{
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    kept.stack = new QStackedWidget(panel);
    view = new EditView(kept.stack);
    view->setObjectName(QString::fromLatin1(viewName));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The first view is both a page of the stack and an entry in the cache's list.
    kept.stack->addWidget(view);
    kept.views.push_back(view);
    // The document tabs sit below their view.
    tabs = new DocumentTabBar(panel);
    tabs->setObjectName(QString::fromLatin1(tabsName));
    // Draws the tabs hanging downwards, to match their place under the view.
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setExpanding(false);
    tabs->setDocumentMode(true);
    // With this policy the strip only emits a signal; WireEditingCommands answers it with the
    // editor's pop-up menu.
    tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(kept.stack, 1);
    layout->addWidget(tabs);
    return panel;
}

void TZOVQEForm::BuildCentralArea()
{
    // Everything between the toolbars and the status bar: the editors in the
    // middle, the results window and the docked panels around them.
    EditorAndResultsPanel = new QMainWindow(this);
    // A main window is a window of its own until told otherwise.
    EditorAndResultsPanel->setWindowFlags(Qt::Widget);
    EditorAndResultsPanel->setObjectName(QStringLiteral("EditorAndResultsPanel"));
    EditorAndResultsPanel->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    // Both lower corners go to the bottom area, so the results run the full width and panels
    // docked at the sides end above them.
    EditorAndResultsPanel->setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    EditorAndResultsPanel->setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    setCentralWidget(EditorAndResultsPanel);

    EditorsAndWBPanel = new QWidget;
    EditorsAndWBPanel->setObjectName(QStringLiteral("EditorsAndWBPanel"));
    auto* editorsLayout = new QVBoxLayout(EditorsAndWBPanel);
    editorsLayout->setContentsMargins(0, 0, 0, 0);
    editorsLayout->setSpacing(0);
    // The layout moves the toolbar from the window into this panel, above the tab control. That is
    // why the menu builder, which looks it up, has to run before.
    editorsLayout->addWidget(EditorToolbarSPX);

    MainPageControl = new QTabWidget;
    MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    MainPageControl->setDocumentMode(true);
    LMDEditorsSheet = new QWidget;
    LMDEditorsSheet->setObjectName(QStringLiteral("LMDEditorsSheet"));
    MainPageControl->addTab(LMDEditorsSheet, QStringLiteral("Editors"));
    // The stretch of 1 gives all spare height to the tab control, while the toolbar keeps its own.
    editorsLayout->addWidget(MainPageControl, 1);

    BothLMDEditsPanel = new QWidget(LMDEditorsSheet);
    BothLMDEditsPanel->setObjectName(QStringLiteral("BothLMDEditsPanel"));
    auto* sheetLayout = new QVBoxLayout(LMDEditorsSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(BothLMDEditsPanel);
    auto* bothLayout = new QVBoxLayout(BothLMDEditsPanel);
    bothLayout->setContentsMargins(0, 0, 0, 0);
    // The default split puts the views one above the other.
    LMDEditsSplitter = new QSplitter(Qt::Vertical, BothLMDEditsPanel);
    LMDEditsSplitter->setObjectName(QStringLiteral("LMDEditsSplitter"));
    // Dragging the divider cannot squeeze a side down to nothing, so a shown view always keeps
    // some height.
    LMDEditsSplitter->setChildrenCollapsible(false);
    bothLayout->addWidget(LMDEditsSplitter);
    // Strip 0 is the first side and strip 1 the second; the same order is used for AttachStrips
    // and for the splitter below.
    LMDEdit1Panel =
        BuildEditorPanel("LMDEdit1Panel", LMDEdit1, documents_.StripViews(0), "LMDEdit1", LMDTabControl1, "LMDTabControl1");
    LMDEdit2Panel =
        BuildEditorPanel("LMDEdit2Panel", LMDEdit2, documents_.StripViews(1), "LMDEdit2", LMDTabControl2, "LMDTabControl2");
    // Has to follow both panels, since BuildEditorPanel is what fills in the two tab strips.
    documents_.AttachStrips(LMDTabControl1, LMDTabControl2);
    LMDEditsSplitter->addWidget(LMDEdit1Panel);
    LMDEditsSplitter->addWidget(LMDEdit2Panel);
    // The second view is the split view's, shown when the option asks for it.
    LMDEdit2Panel->hide();
    EditorAndResultsPanel->setCentralWidget(EditorsAndWBPanel);
}

void TZOVQEForm::BuildResults()
{
    ResultsPanel = new QDockWidget(QStringLiteral("Results"), EditorAndResultsPanel);
    ResultsPanel->setObjectName(QStringLiteral("ResultsPanel"));
    // A fixed part of the window: no title, not movable, not closable.
    ResultsPanel->setTitleBarWidget(new QWidget(ResultsPanel));
    // Without features the user can neither drag, float nor close this dock, so its place changes
    // only through code.
    ResultsPanel->setFeatures(QDockWidget::NoDockWidgetFeatures);
    ResultsPanel->setAllowedAreas(Qt::BottomDockWidgetArea);
    // A floor of 150 pixels for the whole dock, tabs included; the user can enlarge it but not go
    // below.
    ResultsPanel->setMinimumHeight(kResultsMinimumHeight);

    ResultsPageControl = new QTabWidget(ResultsPanel);
    ResultsPageControl->setObjectName(QStringLiteral("ResultsPageControl"));
    ResultsPageControl->setTabPosition(QTabWidget::South);
    MessagesSheet = new QWidget;
    MessagesSheet->setObjectName(QStringLiteral("MessagesSheet"));
    auto* sheetLayout = new QVBoxLayout(MessagesSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    // Owned by the window rather than by the list, because setModel does not take ownership.
    ResultsMessages = new MessagesModel(this);
    ResultsMessages->setObjectName(QStringLiteral("ResultsMessages"));
    ResultsListView = new MessageListView(MessagesSheet);
    ResultsListView->setObjectName(QStringLiteral("ResultsListView"));
    ResultsListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ResultsListView->setModel(ResultsMessages);
    // Widths are set after setModel, because the header has no columns to size before it has a
    // model.
    ResultsListView->setColumnWidth(MessagesModel::kTypeColumn, 100);
    ResultsListView->setColumnWidth(MessagesModel::kLineColumn, 40);
    // Shares the sheet with the list. At the start the list is hidden below, so this notice fills
    // the sheet until the two are switched.
    MessagesPanel = new QLabel(MessagesSheet);
    MessagesPanel->setObjectName(QStringLiteral("MessagesPanel"));
    MessagesPanel->setAlignment(Qt::AlignCenter);
    MessagesPanel->setWordWrap(true);
    MessagesPanel->setTextFormat(Qt::PlainText);
    MessagesPanel->setText(QStringLiteral(
        "You must first validate the document (F6 or click here) to see the messages."));
    sheetLayout->addWidget(ResultsListView);
    sheetLayout->addWidget(MessagesPanel);
    ResultsListView->hide();
    ResultsPageControl->addTab(MessagesSheet, QStringLiteral("Message"));
    ResultsPanel->setWidget(ResultsPageControl);
    // Docked before the message window is made, because splitDockWidget places a dock beside one
    // that already has a position.
    EditorAndResultsPanel->addDockWidget(Qt::BottomDockWidgetArea, ResultsPanel);

    MessagePanelSPX = new QDockWidget(QStringLiteral("Message Window"), EditorAndResultsPanel);
    MessagePanelSPX->setObjectName(QStringLiteral("MessagePanelSPX"));
    // Unlike the results dock, this one can be closed, moved and floated by the user.
    MessagePanelSPX->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                 QDockWidget::DockWidgetFloatable);
    LMDResultsMessageEdit = new EditView(MessagePanelSPX);
    LMDResultsMessageEdit->setObjectName(QStringLiteral("LMDResultsMessageEdit"));
    // Marks the pane itself as read-only, which CheckWritableView relies on: an editing command
    // started here is redirected to the current editor view.
    LMDResultsMessageEdit->setViewReadOnly(true);
    // Lines wrap at the pane's width, so long messages can be read without scrolling sideways.
    LMDResultsMessageEdit->setWordWrap(EditView::WrapMode::Window);
    LMDResultsMessageEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    MessagePanelSPX->setWidget(LMDResultsMessageEdit);
    // By default the message window stands at the right of the results.
    EditorAndResultsPanel->splitDockWidget(ResultsPanel, MessagePanelSPX, Qt::Horizontal);
}

// The texts given here are only starting values. Location and insert mode get a minimum height of
// 19 pixels, while the modified label passes 0 and so sets none.
void TZOVQEForm::BuildStatusBar()
{
    TBXStatusBar = new QStatusBar(this);
    TBXStatusBar->setObjectName(QStringLiteral("TBXStatusBar"));
    TBXStatusBar->setSizeGripEnabled(true);
    TBXStatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
    setStatusBar(TBXStatusBar);
    DocLocationStatusBarLabel = NewStatusLabel("DocLocationStatusBarLabel", QStringLiteral("1: 1"), 70, 19);
    SpTBXSeparatorItem1 = NewStatusSeparator("SpTBXSeparatorItem1");
    EditorStatusBarInsOvrLabel = NewStatusLabel("EditorStatusBarInsOvrLabel", QStringLiteral("INS"), 35, 19);
    SpTBXSeparatorItem2 = NewStatusSeparator("SpTBXSeparatorItem2");
    DocModifiedStatusBarLabel = NewStatusLabel("DocModifiedStatusBarLabel", QStringLiteral("CHANGED"), 85, 0);
    SpTBXSeparatorItem3 = NewStatusSeparator("SpTBXSeparatorItem3");
    // Takes the leftover width, being the only item added with a stretch of 1; the others get 0
    // and stay at the size their content needs.
    auto* statusText = new ElidedLabel(QStringLiteral("Status bar text."));
    statusText->setObjectName(QStringLiteral("StatusTextStatusBarLabel"));
    StatusTextStatusBarLabel = statusText;
    // The list order is the order from left to right, with each separator standing between two
    // labels.
    StatusBarItems = {DocLocationStatusBarLabel, SpTBXSeparatorItem1, EditorStatusBarInsOvrLabel,
                      SpTBXSeparatorItem2,       DocModifiedStatusBarLabel, SpTBXSeparatorItem3,
                      StatusTextStatusBarLabel};
    // Permanent items only: a temporary status-bar message would hide them.
    for (QWidget* item : StatusBarItems)
        TBXStatusBar->addPermanentWidget(item, item == StatusTextStatusBarLabel ? 1 : 0);
}

// Only sets up the periods and connections; neither timer is started here. The intervals are in
// milliseconds: 2000 is two seconds, and 300000 is 300 seconds or five minutes.
void TZOVQEForm::BuildTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    FiveMinuteTimer = new QTimer(this);
    FiveMinuteTimer->setObjectName(QStringLiteral("FiveMinuteTimer"));
    FiveMinuteTimer->setInterval(300000);
    connect(Timer1, &QTimer::timeout, this, &TZOVQEForm::Timer1Timer);
    connect(FiveMinuteTimer, &QTimer::timeout, this, &TZOVQEForm::FiveMinuteTimerTimer);
}
