#pragma once
// TZOVQEForm: the main window. It holds every menu, toolbar, dock, panel and
// tab strip of the program and the two editor views; its services tell the
// user things (status bar, caption, message boxes), its idle handler runs the
// deferred start-up and the queued commands, and its timers poll for a close
// request and save the recent lists.
//
// The implementation is split by concern:
//   TZOVQEFormBuild.cpp      the components and their layout
//   TZOVQEFormLifecycle.cpp  construction and destruction, line colours
//   TZOVQEFormStatus.cpp     status bar, caption and message boxes
//   TZOVQEFormIdle.cpp       idle processing, deferred start-up and timers
//   TZOVQEFormLayout.cpp     toolbar layout, docks and splitters
//   TZOVQEFormRefresh.cpp    the interface settings applied, RefreshUI, the drag-and-drop window
//   TZOVQEFormView.cpp       the View menu's commands and check marks
//   TZOVQEFormReload.cpp     the application's activation: a check for changes on disk
//   TZOVQEFormGoToLine.cpp   Go to Line/Char
//   TZOVQEFormOpen.cpp       opening a document by name
//   TZOVQEFormValidate.cpp   the validation commands and the Validate drop-down
//   TZOVQEFormResults.cpp    the wiring of the results window (ResultsWindow, mainform/results/)
//   TZOVQEFormSearch.cpp     the wiring of the Search menu (SearchCommands, mainform/search/)
//   TZOVQEFormTags.cpp       the Tags menu: InsertText, the markup items, Insert Colour
//   TZOVQEFormTagsDateTime.cpp  the date and time items of the Tags menu
//   TZOVQEFormTagMatching.cpp  Find Matching Tag, automatic end tags
//   TZOVQEFormShutdown.cpp   the close query, Exit, the window's part of the shutdown
//   TZOVQEFormEvents.cpp     dropped files, extra mouse buttons, show and activation,
//                            the view toolbar's check marks, the window's start-up steps
//   TZOVQEFormTools.cpp      the Tools menu's engine tools and the outside programs
//   TZOVQEFormFiles.cpp      the document commands' registering, the tab strips' events, the File menu's pop-ups
//   TZOVQEFormViews.cpp      the editor views: the current one, the documents' set-up of new ones
//   TZOVQEFormFlags.h        the flag words and result codes of the operations
//
// The documents and their tabs are DocumentTabs (mainform/documents/), reached
// through Documents(); they reach the window through DocumentTabsHost. The
// other parts of their own follow the same pattern: ResultsWindow, SearchCommands,
// PrintCommands, SpellingCommands, UpdateChecks and HelpCommands, each with its
// ...Host interface.
//
// Components that this build lacks are never created: their fields stay null.
// Menu items whose command is not built yet exist and stay disabled. Each
// concern's Wire...Commands function, or a part's RegisterCommands, registers
// its commands in the window's CommandTable (mainform/commands/), one statement
// a command: its components, its handler and its enabling rule.

#include "editor/MainFormServices.h"
#include "mainform/IdleSchedule.h"
#include "mainform/MainFormComponents.h"
#include "mainform/TZOVQEFormFlags.h"
#include "mainform/commands/CommandItems.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/StatusHold.h"
#include "mainform/documents/DocumentTabs.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "mainform/help/HelpCommands.h"
#include "mainform/help/HelpCommandsHost.h"
#include "mainform/printing/PrintCommands.h"
#include "mainform/printing/PrintCommandsHost.h"
#include "mainform/results/ResultsWindow.h"
#include "mainform/results/ResultsWindowHost.h"
#include "mainform/search/SearchCommands.h"
#include "mainform/search/SearchCommandsHost.h"
#include "mainform/spelling/SpellingCommands.h"
#include "mainform/spelling/SpellingCommandsHost.h"
#include "mainform/updates/UpdateChecks.h"
#include "mainform/updates/UpdateChecksHost.h"

#include "foundation/IntStoreW.h"
#include "foundation/StrStoreW.h"
#include "gui/EditCommand.h"
#include "gui/ViewInsertion.h"
#include "gui/TLMDEditSearchDlgOptions.h"

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QStringView>

#include <array>
#include <optional>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class EditDocument;
class EditView;
class IdleDriver;
class SpellChecker;
class InserterToolbar;
class MessageListView;
class MessagesModel;
class OlmTDInfo;
class QAction;
class QColorDialog;
class QDockWidget;
class QStackedWidget;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QShowEvent;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolBar;
class SplitRatioKeeper;
class AddNewFileTabParmClass;
class QFileIconProvider;
enum class ExternalProgram;
class PointerArrayManagerW;
class StringArrayStoreW;
class fileinfoclass;
class tabinfoclass;
class fileinfoextraclass;
class msginfoclass;
class ticlass;

class TZOVQEForm : public QMainWindow, public MainFormServices, public DocumentTabsHost, public ResultsWindowHost,
                   public SearchCommandsHost, public PrintCommandsHost, public SpellingCommandsHost,
                   public UpdateChecksHost, public HelpCommandsHost, public TZOVQEFormFlags {
    Q_OBJECT

public:
    // Where the form keeps its components; the caller is the program entry.
    explicit TZOVQEForm(QWidget* owner = nullptr);
    ~TZOVQEForm() override;
    TZOVQEForm(const TZOVQEForm&) = delete;
    TZOVQEForm& operator=(const TZOVQEForm&) = delete;

    // --- Status bar, caption and message boxes --------------------------------------
    // 1 when carried out (also for an empty text), 2 when a held coloured
    // message refused it.
    int ShowStatusMessage(const char16_t* text, int flags) override;
    void SetStatusMessageText(const char16_t* text, int flags);
    void SetStatusItemCaption(const char16_t* text);
    // The pressed button with kYesNoQuestion or kReturnButton when a box was shown; else 0.
    int ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo* info, const char16_t* instruction,
                       uint32_t flags) override;
    QWidget* Window() override { return this; }
    bool SplashShown() override;
    QWidget* SplashWindow() override;
    EditDocument* MasterEditDocument() override { return MasterDocument.get(); }
    EditView* FirstEditView() override { return LMDEdit1; }
    bool IsCurrentDocument(const fileinfoclass& document) override;
    void UpdateDocumentTabs(fileinfoclass& document, uint32_t flags) override;
    void DocChanged(EditDocument& document) override;
    void ResetDynamicHelp() override { help_.ResetDynamicHelp(); }
    void RefreshUI(uint32_t flags) override { RefreshUI(int(flags)); }
    bool AddFlashLine(EditView& view, EditDocument& document, int32_t offset, uint32_t color) override;
    QWidget* StatusLabel() override;
    EditView* GetCurrentEditView() override { return CurrentEditView; }
    void UpdateForFileInfoChange(fileinfoclass* newVersion, fileinfoclass* oldVersion, uint32_t flags) override;
    void ShowVersionInViews(fileinfoclass& oldVersion, fileinfoclass& newVersion, bool keepPlace) override
    {
        documents_.ShowVersionInViews(oldVersion, newVersion, keepPlace);
    }
    void RepaintDocumentViews(EditDocument* document) override;
    EditView* ResultsMessageView() override { return LMDResultsMessageEdit; }
    bool MessagePageShown() override;
    void ShowEditorsPage() override;
    std::vector<QLabel*> ResultsPlaceholderPanels() override { return {MessagesPanel}; }
    int ShowResultsSummary(int value) override;
    void FocusResultMessage(msginfoclass* message, uint32_t flags) override;
    void ShowNotAvailable(uint8_t flags) override;
    int UpdateFormCaption(int flags) override;
    void UpdateCaption(QTabBar* tabControl, fileinfoclass* document);
    // The caption (the form's caption buffer), or null when the given document
    // is not the current one.
    const char16_t* BuildCaption(QTabBar* tabControl, fileinfoclass* document);
    int UpdateStatusBar(uint8_t flags, int unchanged, int readOnly);
    // The current document's changed state, read once, on its tab, in the
    // caption and on the status bar together.
    void RefreshChangedState();
    void SetFileSaved(fileinfoclass* document);
    void SetFileChanged(fileinfoclass* document);
    void ApplicationHint(QObject* sender);
    // The editor views' status changes (EditView::StatusChange bits): the caret
    // position and the insert mode of the current view on the status bar.
    void LMDEditStatusChanged(EditView* view, uint32_t changes);
    // The tick source of the hold rules (milliseconds); tests give their own clock.
    void SetTickSource(std::function<uint32_t()> tickSource);
    const StatusHold& StatusHoldState() const { return statusHold_; }

    // --- Idle processing, deferred start-up and timers ---------------------------------
    void ApplicationEvents1Idle();
    void FinishStartup();
    void LoadConfigurationStep();
    void LoadSystemImageList();
    void Timer1Timer();
    void FiveMinuteTimerTimer();
    void GettingStartedPromptTimer(QTimer* sender);
    void LoadToolbarLayout(int flags);
    void SaveToolbarLayout(int flags);
    uint32_t IdleCount() const { return idleSchedule_.Count(); }
    // Asks for an idle call, for work the program queued itself.
    void RequestIdle() override;
    uint64_t IdleCalls() const;

    // --- The documents and their tabs (mainform/documents/) --------------------------------
    DocumentTabs& Documents() override { return documents_; }
    fileinfoclass* GetCurrentFileInfo() override { return documents_.Current(); }
    int SelectTab(QTabBar* tabs, fileinfoclass* document, int* inout, int flags) override
    {
        return documents_.SelectTab(tabs, document, inout, flags);
    }
    // What the documents reach of the window (TZOVQEFormViews.cpp); the rest of
    // DocumentTabsHost is the window's own status, caption and results methods.
    void SetUpEditorView(EditView* view) override;
    void FrontViewChanged(EditView* shown, EditView* view) override;
    void EnableTabStepButtons(bool first, bool last) override;
    QTimer* DynamicHelpTicker() override { return help_.DynamicHelpTimer; }

    // --- Opening documents in tabs (TZOVQEFormOpen.cpp) ------------------------------------
    int AddNewFileTab(const char16_t* fileName, uint32_t flags) override;
    void ValidateCurrentDocument() override;
    int OpenDownloadedDocument(fileinfoextraclass* record) override { return documents_.OpenDownloadedDocument(record); }

    // --- The editor views' focus (TZOVQEFormViews.cpp) ------------------------------------------
    // The focus entered an editor view: it becomes the current one and its strip's tab is selected again.
    void LMDEditEnter(EditView* sender);

    // --- Changes on disk (TZOVQEFormReload.cpp; the checks and reloads are DocumentTabs') -------
    int CheckFileTimes(int flags) override { return documents_.CheckFileTimes(flags, nullptr); }
    // The application came to the front: the current document is compared with its file at the next idle call.
    void ApplicationActivate();

    // --- Go to line (TZOVQEFormGoToLine.cpp) ----------------------------------------------------
    void EditGoToLineClick(QObject* sender);

    // --- Printing (mainform/printing/) --------------------------------------------------------
    PrintCommands& Printing() { return printing_; }

    // --- Editing commands (TZOVQEFormEditing.cpp, TZOVQEFormBookmarks.cpp) --
    // The focused control when it is an editor view, else null.
    EditView* GetActiveEditView();
    // attempt counts the tries made before this one (0 on the first call).
    void CutToClipboard(QObject* sender, int attempt);
    void CopyToClipboard(QObject* sender, int attempt);
    void PasteFromClipboard(QObject* sender, int attempt);
    void EditCutClick(QObject* sender);
    void EditCopyClick(QObject* sender);
    void EditPasteClick(QObject* sender);
    void EditSelectAllClick(QObject* sender);
    void EditUndoClick(QObject* sender);
    void EditRedoClick(QObject* sender);
    void EditUndoLastMajorChangeClick(QObject* sender);
    void EditRedoLastMajorChangeClick(QObject* sender);
    void IndentBtnClick(QObject* sender);
    void UnindentBtnClick(QObject* sender);
    void EditDeleteToEndOfLineClick(QObject* sender);
    void EditDeleteLineClick(QObject* sender);
    void EditHiddenShiftPlusEnterClick(QObject* sender);
    void EditFoldFoldAllTopFoldsClick(QObject* sender);
    void EditFoldUnfoldAllTopFoldsClick(QObject* sender);
    void EditFoldFoldAllClick(QObject* sender);
    void EditFoldUnfoldAllClick(QObject* sender);
    void EditFoldFoldCurrentTopClick(QObject* sender);
    void EditFoldFoldTopsHereClick(QObject* sender);
    // item: the status bar item clicked (kItemLocation, kItemInsertMode).
    void EditorStatusBarLabelClick(int item);
    void Edit1Popup();
    void GenericEditViewPopupPopup();
    void EditorPopupToggleBookmarkPopup();
    void EditorPopupGotoBookmarkPopup();
    // sender: a bookmark item, whose data is its digit.
    void ToggleBookmark(QAction* sender);
    void GotoBookmark(QAction* sender);
    // --- Search and replace (mainform/search/, wired in TZOVQEFormSearch.cpp) ------------------
    SearchCommands& Search() { return search_; }
    EditView* SecondEditView() override { return LMDEdit2; }

    // --- The Tags menu (TZOVQEFormTags.cpp, TZOVQEFormTagsDateTime.cpp) ------------------------
    // Flags of InsertText; kInsertSpaceBefore is also InsertTextAtCaret's.
    static constexpr uint32_t kInsertNewLine = ViewInsertion::kNewLine;
    static constexpr uint32_t kInsertKeepCase = ViewInsertion::kKeepCase;
    static constexpr uint32_t kInsertBackspace = ViewInsertion::kBackspace;
    static constexpr uint32_t kInsertSpaceBefore = ViewInsertion::kSpaceBefore;
    // The start text before and the end text after the selection (or the caret)
    // of the focused editor view, as one undo step. Null texts are empty.
    void InsertText(const char16_t* startText, const char16_t* endText, uint32_t flags);
    // Types the text at the view's caret: CR a new line, TAB a tab, BS a backspace.
    int InsertTextAtCaret(EditView* view, EditDocument* document, uint32_t flags, const char16_t* text);
    void TagsColorClick();
    // The captions of the date and time items show what they would insert now.
    void TagsInsertTimeDateSubmenuPopup();
    void TagsDateTimeSetFormatClick();
    // --- Tag matching and automatic end tags (TZOVQEFormTagMatching.cpp) -------------------------
    // Ctrl+M: the caret to the tag that matches the one it stands in.
    void SearchFindMatchingTagClick();
    void TagsInsertAutoEndTagClick();
    // flags: kAutoEndTagAfterSlash (editor/TagMatching.h) when "</" has just been typed.
    void InsertAutoEndTag(EditView* sender, uint32_t flags);
    // The editor views' after-command event: end tags completed while typing.
    void LMDEdit1AfterCommand(EditView* sender, EditCommand command, QStringView argument);
    // The first character of the last text typed into an editor view; 0 after the current view changed.
    char16_t LastTypedChar = 0;

    // --- Text tools on the selection (TZOVQEFormTextTools.cpp) -----------------------------------
    // flags: SelectionTools::kEndEachLine ends each line in the element instead of enclosing it.
    void EncloseSelectedLines(const char16_t* name, uint32_t flags);
    // options: SelectionTools::kSortCaseSensitive, kSortDescending.
    void SortSelectedLines(EditView* view, uint32_t options);
    void EditorPopupEncloseInCustomElementClick(QObject* sender);
    void EditorPopupWhitespaceAtLineEndsClick(QObject* sender);
    // The element name last entered for enclosing lines, kept for the run.
    StrStoreW LastCustomElementName;

    // --- Inserters (TZOVQEFormInserters.cpp) -------------------------------------------------
    void WireInserterCommands();
    // The View menu's inserter items: the type's bit of TextInserterFlags toggled.
    void ViewInserterClick(uint32_t type);
    void ViewInsertersAllClick();
    void ViewInsertersNoneClick();
    // Ticks the inserter items from their bits.
    void ViewInsertersPopup();
    void InserterCommand(int32_t type, uint32_t flags);
    // entry: the clicked item's ticlass.
    void InserterItemClick(InserterToolbar* toolbar, const ticlass* entry);
    void InserterWindowClose(InserterToolbar* toolbar);

    // --- Spelling (mainform/spelling/) ---
    SpellingCommands& Spelling() { return spelling_; }
    SpellChecker* MainSpellChecker() override { return spelling_.AddictSpell.get(); }

    // --- Update checks (mainform/updates/) ---
    UpdateChecks& Updates() { return updates_; }
    int CheckForUpdates(int flags) override { return updates_.CheckForUpdates(nullptr, flags); }

    // --- Help and dynamic help (mainform/help/) ---
    HelpCommands& Help() { return help_; }
    // --- Tools (TZOVQEFormTools.cpp) ---
    void WireToolsCommands();
    // The enabling of the Tools menu's items from the view in use, as the menu opens.
    void Tools1Popup();
    void ToolsTidyClick(QObject* sender);
    // Converts a file picked in the open dialog with the engine's text file tool.
    void ToolsConvertClick(QObject* sender);
    // One of the engine's quick tools on the current document; its output becomes a new version.
    void ToolsQuickToolClick(int tool);
    void ToolsToolsOptionsClick(QObject* sender);
    void EditWithUltraEditClick(QObject* sender);
    void ValidateStyleSheetwithTopStyle1Click(QObject* sender);
    // The save question before the document goes to an outside program; phrase
    // ends its first sentence (" before editing in ...").
    void AskSaveBeforeExternalTool(QObject* sender, fileinfoclass* document, const char16_t* phrase);
    // Looks the program up, asks to save, and starts it on the document's file; tells of a missing program.
    void OpenInExternalProgram(QObject* sender, ExternalProgram program);
    // The items of the batch wizard and the tidy profiles, which this build hides: nothing happens.
    void ToolsBatchWizardClick(QObject* sender);
    void ToolsValidateWithBatchWizardClick(QObject* sender);
    void ToolsTidyProfilesSubmenuPopup();
    // --- Files (TZOVQEFormFiles.cpp) ---
    // The document commands, registered by DocumentTabs, the tab strips' mouse
    // events, and the File menu's pop-ups and recent-folders menus.
    void WireFileCommands();

    // --- Options menu (TZOVQEFormOptions.cpp) ---
    void WireOptionsCommands();
    // The check marks of the Options menu; the engine configuration is made when there is none.
    void OptionsPopup();
    void OptionsSyntaxHighlightingClick();
    void OptionsEditorOptionsClick() override;
    // flags: kOpenFileTypesPage. 1 when the dialog closed with OK and its settings were applied, else 0.
    int EditorOptions(int flags) override;
    // The engine switches read as unchecked whenever the submenu opens.
    void OptionsValidatorEngineOptionsPopup();
    void OptionsValidatorEngineOptionsClick();
    // A switch of the engine submenu: its new check state becomes the engine's flag.
    void OptionsEngineSwitchClick(QAction* item, bool checked);
    void OptionsLoggingPopup();
    void OptionsLoggingEnableClick();
    void OptionsLoggingViewClick();
    void OptionsLoggingDeleteClick();
    // The engine's validation log file.
    StrStoreW ValidationLogPath();
    void DragAndDropMenuPopup();
    void DragDropViewDragDropWindowClick();
    void HideDragDropWindowClick();
    void DragDropUseToolClick();
    void DragDropUseValidatorClick();
    void RevalidateLastDocument1Click();
    void DragDropOptionsClick();
    // The shutdown's step: a shown drop window's position into the settings.
    void StoreDragDropWindowPosition();

    // --- Menu items -------------------------------------------------------------------------
    // Enables an item whose command is built; an item not yet wired stays disabled.
    static void SetItemEnabled(QAction* item, bool enabled);
    static bool IsWired(const QAction* item);

    // --- Operations that several concerns call: the first three in TZOVQEFormRefresh.cpp,
    // the view checks and the editor's pop-up in TZOVQEFormEditing.cpp ---------------------------
    int RefreshUI(int mask);
    int ApplyInterfaceSettings(int flags) override;
    void ShowDragDropWindow();
    bool CheckWritableView(EditView*& view, int flags) override;
    void EditorPopupMenuPopup();

    // --- Closing the program (TZOVQEFormShutdown.cpp; the shutdown is ProgramShutdown.cpp) -----
    // The close query: the close goes on exactly when this is true.
    bool FormCloseQuery();
    // "E&xit": asks the window to close.
    void FileExitClick();
    // The close for a quit request (idle call, close-request timer).
    void CloseForQuit();
    // The shutdown's steps on the window's parts.
    // The find options into the stored four-value list.
    void StoreSearchSettings();
    void ShowExiting();
    // The window and its menu bar take no input any more.
    void DisableForExit();
    void StoreResultsHeight();
    // The editor font of the settings becomes the current editor view's.
    void TakeEditorFont();
    // The bounds of a visible window in its normal state, kept as its normal bounds.
    void SaveWindowBounds();
    // The window's bounds and maximised state into the settings.
    void StoreMainFormBounds();

    // --- Window events and start-up steps (TZOVQEFormEvents.cpp) ---------------------------------
    // Files dropped on the window or an editor view, opened in turn; folders
    // and addresses of no local file (empty names) are skipped.
    void WMDropFiles(const QStringList& names);
    // The release of an extra mouse button anywhere in the program: true when it ran a command.
    bool ExtraMouseButtonUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The window shown by the program (not restored by the system), and activated.
    void FormShow();
    void FormActivate();
    void UpdateToolbarChecks() override;
    void ViewLineNumbersClick();
    void ViewRightMarginClick();
    // Hides and disables a menu or toolbar item; nothing for null.
    static void HideItem(QAction* item);
    void HideEditionItems(uint32_t flags) override;
    void SetResultsListImages() override;
    void AcceptDroppedFiles() override;
    void StartGettingStartedTimer() override;
    void BeginOpeningMany() override;
    void EndOpeningMany() override;

    // --- Interface refresh (TZOVQEFormRefresh.cpp) ----------------------------------------------
    // RefreshUI (0 done, 2 nothing done), ApplyInterfaceSettings (0 done, 1 minimised: only the
    // view settings, 2 nothing done) and ShowDragDropWindow are declared with the operations above.
    // The parts RefreshUI handles for a mask, by their bits, in the order it handles them.
    static std::vector<uint32_t> RefreshSteps(int mask);
    // The floating drag-and-drop window, made on first use; null until then, or for good
    // while the program has none.
    QPointer<QWidget> DragDropForm;

    // --- Layout, docking and the View menu (TZOVQEFormLayout.cpp, TZOVQEFormView.cpp) ------------
    // The window's size changed: the results window kept within its bounds.
    void FormResize();
    // Whether the message window, docked beside the results, goes and comes with them.
    bool MessagePanelBesideResults() const;
    // Keeps the two editor views' proportion (the settings' split ratio).
    SplitRatioKeeper* LMDEditsSplitKeeper = nullptr;

    // --- Validation commands (TZOVQEFormValidate.cpp) ------------------------------------------
    void ToolsValidateClick(QObject* sender) override;
    void ToolsValidateAllClick(QObject* sender);
    void ValidationModeItemClick(QAction* item);
    void ValidateBigBtnPopup();
    void ToggleValidateAllResultsMessage();
    // The mode items of the Validate drop-down, and the rest of it once.
    void RefreshValidateDropDown();
    void BuildValidateMenu();
    // 0; 1 the current document is blank; -2 shutting down; kValidateItBusy
    // another validation runs. The mode is ValidateDocument's
    // (kDocumentsOwnMode: the document's own).
    int ValidateIt(QObject* sender, fileinfoclass* document, int flags, int mode);
    // The answer of ShowResultsSummary; kValidateItBusy another validation runs.
    int ValidateAll(QObject* sender, int flags);
    // A validation runs: the window stays painted meanwhile, so a command that
    // is no keystroke (a queued command, a second start's hand-over) may come.
    bool ValidationRunning = false;
    // Refuses a validation while one runs, and tells the user why.
    bool RefuseWhileValidating();

    // --- Results window (mainform/results/, wired in TZOVQEFormResults.cpp) -------------------
    ResultsWindow& Results() { return results_; }
    void AttachResultsList(fileinfoclass* document) override;
    int UpdateResultsView(fileinfoclass* document, uint8_t flags) override;

    // --- Line colours of the editor views -----------------------------------------------------
    // The colours of message lines (by marker kind) and flashed lines on a view.
    void ApplyLineColors(EditView* view);

    // --- The editor views (TZOVQEFormViews.cpp) -------------------------------------------------
    // Each strip keeps a view per document it showed last (DocumentTabs::StripViews);
    // LMDEdit1 and LMDEdit2 are always the views their strips show.
    // What the window does with each editor view's signals and commands.
    void WireEditorView(EditView* view);
    // The settings of the options and the View menu, on one editor view.
    void ApplyEditorViewSettings(EditView* view);

    // --- Components --------------------------------------------------------------------------
#define ZOV_DECLARE_MENU(name) QMenu* name = nullptr;
#define ZOV_DECLARE_ITEM(name) QAction* name = nullptr;
#define ZOV_DECLARE_TOOLBAR(name) QToolBar* name = nullptr;
#define ZOV_DECLARE_REMOVED(name) QWidget* name = nullptr;
    ZOV_MENUS(ZOV_DECLARE_MENU)
    ZOV_ITEMS(ZOV_DECLARE_ITEM)
    ZOV_TOOLBARS(ZOV_DECLARE_TOOLBAR)
    ZOV_REMOVED_COMPONENTS(ZOV_DECLARE_REMOVED)
#undef ZOV_DECLARE_MENU
#undef ZOV_DECLARE_ITEM
#undef ZOV_DECLARE_TOOLBAR
#undef ZOV_DECLARE_REMOVED

    QMenuBar* EditorMainMenuBar = nullptr;      // the menu bar inside EditorMainMenuSPX
    QMainWindow* EditorAndResultsPanel = nullptr;  // editors, results and their docks
    QWidget* EditorsAndWBPanel = nullptr;
    QTabWidget* MainPageControl = nullptr;
    QWidget* LMDEditorsSheet = nullptr;
    QWidget* BothLMDEditsPanel = nullptr;
    QSplitter* LMDEditsSplitter = nullptr;
    QWidget* LMDEdit1Panel = nullptr;
    QWidget* LMDEdit2Panel = nullptr;
    EditView* LMDEdit1 = nullptr;
    EditView* LMDEdit2 = nullptr;
    QTabBar* LMDTabControl1 = nullptr;
    QTabBar* LMDTabControl2 = nullptr;
    QDockWidget* ResultsPanel = nullptr;
    QTabWidget* ResultsPageControl = nullptr;
    QWidget* MessagesSheet = nullptr;
    MessageListView* ResultsListView = nullptr;
    MessagesModel* ResultsMessages = nullptr;   // the list's rows: the messages of its document
    QLabel* MessagesPanel = nullptr;
    QDockWidget* MessagePanelSPX = nullptr;
    EditView* LMDResultsMessageEdit = nullptr;
    EditView* LMDStructureEdit = nullptr;    // the read-only views of pages this build lacks
    EditView* LMDStructureEdit2 = nullptr;
    QStatusBar* TBXStatusBar = nullptr;
    QLabel* DocLocationStatusBarLabel = nullptr;
    QFrame* SpTBXSeparatorItem1 = nullptr;
    QLabel* EditorStatusBarInsOvrLabel = nullptr;
    QFrame* SpTBXSeparatorItem2 = nullptr;
    QLabel* DocModifiedStatusBarLabel = nullptr;
    QFrame* SpTBXSeparatorItem3 = nullptr;
    QLabel* StatusTextStatusBarLabel = nullptr;
    std::array<QWidget*, kStatusItemCount> StatusBarItems{};
    QTimer* Timer1 = nullptr;
    QTimer* FiveMinuteTimer = nullptr;
    QTimer* GettingStartedTimer = nullptr;   // made by the start-up of a first run
    // The items of the Validate drop-down: the mode item and those built once.
    QAction* ValidationModeFullItem = nullptr;
    QAction* ValidateCurrentDocumentItem = nullptr;
    QAction* ValidateAllDocumentsItem = nullptr;
    QAction* ValidateStyleSheetItem = nullptr;
    QAction* ValidateAllResultsMessageItem = nullptr;

    // --- Fields of the window's own ----------------------------------------------------------
    EditView* CurrentEditView = nullptr;
    // The document views fall back to; the schemes are loaded into it and every document copies them.
    std::unique_ptr<EditDocument> MasterDocument;
    TLMDEditSearchDlgOptions SearchSettings;
    IntStoreW SearchSettingsList;
    uint8_t HighlightMessageLines = 0;
    // The status bar's record of what the modified item shows (bits 1, 2, 4).
    int32_t StatusBarTag = 0;
    std::unique_ptr<QFileIconProvider> SystemImageList;

signals:
    // The deferred start-up ran (first idle call).
    void startupFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    QMenu* createPopupMenu() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Window events (TZOVQEFormEvents.cpp).
    void WireWindowEvents();
    // The editor views' drags and drops of files: true when taken.
    bool DropEventFilter(QObject* watched, QEvent* event);
    QObject* extraButtons_ = nullptr;
    // Building (TZOVQEFormBuild.cpp).
    void BuildComponents();
    void BuildMenus();
    void BuildCentralArea();
    void BuildResults();
    void BuildStatusBar();
    void BuildTimers();
    QWidget* BuildEditorPanel(const char* panelName, EditView*& view, DocumentViewCache& kept, const char* viewName,
                              QTabBar*& tabs, const char* tabsName);
    // Closing the program (TZOVQEFormShutdown.cpp).
    void WireExitCommand();
    // Go to line (TZOVQEFormGoToLine.cpp).
    void WireGoToLineCommands();
    // The View menu and the layout's own events (TZOVQEFormView.cpp, TZOVQEFormLayout.cpp).
    void WireViewCommands();
    void WireLayoutEvents();
    // Editing (TZOVQEFormEditing.cpp, TZOVQEFormBookmarks.cpp).
    void WireEditingCommands();
    void WireBookmarkCommands();
    // The Tags menu (TZOVQEFormTags.cpp, TZOVQEFormTagsDateTime.cpp).
    void WireTagsCommands();
    void WireDateTimeCommands();
    // Made at the first Insert Colour and kept, so that it opens with the colours chosen before.
    QPointer<QColorDialog> colorDialog_;
    // Search (TZOVQEFormSearch.cpp).
    void WireSearchCommands();
    // Tag matching (TZOVQEFormTagMatching.cpp).
    void WireTagMatchingCommands();
    // The Selection submenu's text tools (TZOVQEFormTextTools.cpp).
    void WireTextToolCommands();
    // The focused control when it is an editor view, after start-up; else null.
    EditView* FocusedEditView() override;
    // Constructor steps (TZOVQEFormLifecycle.cpp).
    // The window's items, for the parts that register commands of their own.
    CommandItems Items() const;
    void Unregister();
    void ConnectApplicationEvents();
    void RemoveAbsentFeatures();
    void ApplyStoredSearchSettings();
    void BuildBookmarkMenus();
    void BindTabControls();
    void SetupResultsPanel();
    // The results window's commands and signals.
    void ConnectResultsWindow();
    void WireValidationCommands();
    // The question or notice when the current document is blank.
    void RefuseBlankDocument(QObject* sender);
    bool LoadEngineAndShow();
    // Idle (TZOVQEFormIdle.cpp).
    void RunIdleStep(IdleStep step);
    void AddDynamicHelpItem();
    void SetStartupHints();
    // False when there is no editor view to take the state from.
    bool UpdateCommandStates();
    // Status (TZOVQEFormStatus.cpp).
    // Connects the editor views' status changes to the status bar.
    uint32_t Ticks() const;
    void SetStatusColour(int flags);
    // A hint covers the status message only while its item is under the mouse:
    // the empty hint that follows brings back the message it covered.
    void ShowHint(const QString& hint);
    bool HintMenuEventFilter(QObject* watched, QEvent* event);
    // A text for work that is over leaves the status bar, unless another message took its place.
    void EndStatusText(const char16_t* text);
    void SetModifiedText(int32_t bit, const char16_t* text);
    void ShowDocumentState(int unchanged, int readOnly);
    // Marks the document (the current one for null) modified or not; missingText is thrown without any.
    void MarkDocument(fileinfoclass* document, bool modified, const char16_t* missingText);

    StatusHold statusHold_;
    std::function<uint32_t()> tickSource_;
    StrStoreW captionBuffer_;
    StrStoreW hintBuffer_;
    struct CoveredStatus {
        QString text;
        int flags = 0;
    };
    std::optional<CoveredStatus> coveredByHint_;
    QString shownHint_;
    // The open menus whose items showed a hint.
    QList<QPointer<QObject>> hintPopups_;
    IdleSchedule idleSchedule_;
    std::unique_ptr<IdleDriver> idleDriver_;
    bool clipboardHasText_ = false;
    bool statusColoured_ = false;
    // The spell checker and its marks outlast the documents, as when they were the window's own fields.
    SpellingCommands spelling_{*this};
    DocumentTabs documents_{*this};
    // Every command of the window: its components, handler, enabling rule and shared hint.
    CommandTable commands_{*this};
    ResultsWindow results_{*this};
    SearchCommands search_{*this, SearchSettings};
    PrintCommands printing_{*this};
    UpdateChecks updates_{*this};
    HelpCommands help_{*this, updates_};
};

// The one main window, set as the first act of its constructor.
extern TZOVQEForm* ZOVQEForm;
