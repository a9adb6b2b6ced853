#pragma once
// The main window's services that the editor core calls back into. The
// editor core is built and tested without a main window, so the window
// registers itself here once it exists and withdraws when it goes; until
// then MainForm() is null and the core reports through the dialog service
// directly.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class EditDocument;
class EditView;
class OlmTDInfo;
class QLabel;
class QTabBar;
class QWidget;
class SpellChecker;
class fileinfoclass;
class fileinfoextraclass;
class msginfoclass;

class MainFormServices {
public:
    // Flags of ShowMessageBox.
    enum : uint32_t {
        kStopIcon = 0x001,        // stop icon; the status echo is red
        kInformationIcon = 0x002,
        kYesNoQuestion = 0x004,   // the pressed button is returned
        kNoStatusEcho = 0x100,
        kStatusEchoOnly = 0x200,
        kReturnButton = 0x400,
    };
    // Flags of ShowStatusMessage.
    enum : int {
        kStatusClear = 0x01,
        kStatusRed = 0x02,
        kStatusGreen = 0x04,
        kStatusNavy = 0x08,
        kStatusBeep = 0x10,
        kStatusStripTags = 0x20,
        kStatusRememberNotification = 0x40,
        kStatusShowNotification = 0x80,
        kStatusSetCaption = 0x100,
    };
    // Mask bits of RefreshUI, each a part of the window brought in line with
    // the settings. Callers also pass bits that refresh nothing; they are
    // named after those callers so that every call reads as words.
    enum : uint32_t {
        kRefreshAll = 0x1,   // every part below but the two menus, kRefreshEditorFontsBit2 and kRefreshRepaintEditors
        kRefreshWrapRuler = 0x2,
        kRefreshParseLimit = 0x4,              // of every document
        kRefreshEditorFonts = 0x8,             // font and colours of the editor views and the message view
        kRefreshAfterOpen = 0x10,              // passed by the open routine; refreshes nothing
        kRefreshValidateMenu = 0x20,           // the mode items of the Validate drop-down
        kRefreshAtConstruction = 0x40,         // passed by the window's constructor; refreshes nothing
        kRefreshLineMarkers = 0x80,            // message-line highlighting, the line markers, the toolbar checks
        kRefreshWindowBounds = 0x800,          // the window's normal bounds are stored
        kRefreshTemplateMenu = 0x2000,         // the New-from-template submenu, once
        // With kRefreshEditorFonts: the editor views' look is applied with its
        // bit 0x2 as well, which the look does not read.
        kRefreshEditorFontsBit2 = 0x4000,
        kRefreshTagShortcuts = 0x40000,        // Ctrl+B and Ctrl+I of the Tags menu
        kRefreshMenuVisibility = 0x80000,      // the Drag-and-Drop and Tags menus
        kRefreshDocumentTabStrips = 0x100000,
        kRefreshResultsFont = 0x200000,
        kRefreshDockDragging = 0x400000,       // refused while the toolbars are locked
        kRefreshLiveSpelling = 0x1000000,
        kRefreshRepaintEditors = 0x4000000,
        kRefreshUnlockDocks = 0x8000000,       // with kRefreshDockDragging: the docks may be dragged in any case
    };
    // Flag of UpdateDocumentTabs, passed on to the tab bindings' update.
    static constexpr uint32_t kTabsMayBeMissing = 0x1;   // a missing document is no error
    // Flags of SelectTab.
    enum : int {
        kSelectCheckDiskOnly = 0x00001,     // a change on disk is reported (result 1), nothing asked or reloaded
        kSelectKeepWhenCurrent = 0x00002,   // a document already selected only brings the editors to the front (2)
        kSelectReopening = 0x00004,         // passed when the last run's documents come back; has no effect
        kSelectNoFocus = 0x00040,           // neither the focus nor the editors page moves
        kSelectQuiet = 0x01000,             // no status-bar document part and no results summary
        kSelectStripChanged = 0x02000,      // the strip has changed its selected tab itself
        kSelectNested = 0x08000,            // allowed inside another selection
        kSelectAsNew = 0x10000,             // newly selected even when its tab already was
        kSelectOfferReloadAll = 0x40000,    // the changed-on-disk question may offer "Reload All"
    };
    // Flags of FocusResultMessage.
    enum : uint32_t {
        kFocusFromList = 0x2,           // the message is the results list's
        kFocusKeepCaret = 0x8,          // the message is selected, the caret stays
        kFocusSelectedWhenNull = 0x10,  // with kFocusFromList: a null message is the list's selected one
    };
    // Flags of CheckForUpdates: bits of the update request, which the update
    // server reads; the program itself tests only kUpdateCheckNoSecureNotice.
    enum : int {
        kUpdateCheckCommandBit1 = 0x1,       // with kUpdateCheckCommandBit2: the command "-CheckForUpdates3"
        kUpdateCheckCommandBit2 = 0x2,
        kUpdateCheckHelpMenu = 0x4,          // asked for from the Help menu item
        kUpdateCheckAboutBox = 0x8,          // asked for from the About box
        kUpdateCheckPromptAnswered = 0x20,   // the user said Yes to the prompt to check
        kUpdateCheckNoSecureNotice = 0x40,   // the secure-server notice is not shown first
        kUpdateCheckEveryRequest1 = 0x200,   // this bit and the next go with every request
        kUpdateCheckEveryRequest2 = 0x800,
        kUpdateCheckManual = 0x1000,         // every manual check
    };
    // Flags of CheckFileTimes.
    enum : int {
        kFileTimesReportOnly = 0x1,       // a change on disk gives 1; nothing is asked, reloaded or recorded
        kFileTimesOfferReloadAll = 0x2,   // the question offers "Reload All"; the caller keeps the answer
        kFileTimesReloadAll = 0x4,        // the question offers "Reload All", which reloads every changed document
    };
    // Flag of EditorOptions.
    static constexpr int kOpenFileTypesPage = 0x1;
    // Flags of HideEditionItems: which items of the features this build lacks to hide.
    enum : uint32_t {
        kHideWindowItems = 0x01,       // the main window's menu and pop-up items
        kHideResultsPageTab = 0x02,    // the message page stays, active, without its tab
        kHideToolbarItems = 0x08,
        kHideAtConstruction = 0x10,    // passed by the main window's constructor; hides nothing
        kHideDropWindowItems = 0x20,   // when the drag-and-drop window exists
    };

    virtual ~MainFormServices() = default;

    // The main window itself.
    virtual QWidget* Window() = 0;
    // True while the splash window stands in front of the main window.
    virtual bool SplashShown() = 0;
    // The main window's message box, which also echoes the text on its status bar.
    virtual int ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo* info,
                               const char16_t* instruction, uint32_t flags) = 0;

    // --- Documents and editor views ------------------------------------------------------
    // The defaults stand for a window that has none of these parts.

    // The splash window while it exists.
    virtual QWidget* SplashWindow() { return nullptr; }
    // The placeholder document that views show when their document goes; its
    // scheme collections are the ones every document copies.
    virtual EditDocument* MasterEditDocument() { return nullptr; }
    // The editor view whose key bindings the other editor views take.
    virtual EditView* FirstEditView() { return nullptr; }
    // Whether the document is the one the current editor view shows.
    virtual bool IsCurrentDocument(const fileinfoclass& document) { return false; }
    // Refreshes caption, hint and icon of every tab showing the document.
    virtual void UpdateDocumentTabs(fileinfoclass& document, uint32_t flags) {}
    // A document's text changed.
    virtual void DocChanged(EditDocument& document) {}
    // Forgets the caret position that dynamic help looked at last.
    virtual void ResetDynamicHelp() {}
    // The parts of the window that the mask names.
    virtual void RefreshUI(uint32_t flags) {}
    // Adds a flashed line to the flash list; false when there is none.
    virtual bool AddFlashLine(EditView& view, EditDocument& document, int32_t offset, uint32_t color) { return false; }

    // --- Status bar, current document, tabs --------------------------------------------------
    // The status-bar text with the kStatus flags; 1 when shown.
    virtual int ShowStatusMessage(const char16_t* text, int flags) { return 0; }
    // The status bar's text label, kept by the busy scope of long runs.
    virtual QWidget* StatusLabel() { return nullptr; }
    virtual fileinfoclass* GetCurrentFileInfo() { return nullptr; }
    // The editor view that last had the focus (the current editor view), or null.
    // The window's spell checker; null while the window has none.
    virtual SpellChecker* MainSpellChecker() { return nullptr; }
    virtual EditView* GetCurrentEditView() { return nullptr; }
    // Selects the document's tab (null strip: the current one).
    virtual int SelectTab(QTabBar* tabs, fileinfoclass* document, int* inout, int flags) { return 0; }
    // A new version replaces a document in the document list and in every tab
    // showing it (the tab bindings' update for a changed document, whose flags
    // tabinfoclass::UpdateForFileInfoChange names). The default replaces it in
    // the run-time state's document list only.
    virtual void UpdateForFileInfoChange(fileinfoclass* newVersion, fileinfoclass* oldVersion, uint32_t flags);
    // Every editor view that shows the old version's text shows the new
    // version's instead, where the user left it with keepPlace, else from the
    // start (AttachNewVersionText). The default serves the current editor view.
    virtual void ShowVersionInViews(fileinfoclass& oldVersion, fileinfoclass& newVersion, bool keepPlace);
    // Opens a file (or web address) in a new tab: the window builds its new-tab
    // parameters from the name and the flag word (AddNewFileTabParmClass's
    // Flags). 0 done, else the open routine's result.
    virtual int AddNewFileTab(const char16_t* fileName, uint32_t flags) { return 0; }
    // Validates the current document, as the Validate command does.
    virtual void ValidateCurrentDocument() {}
    // The result of AddNewFileTab when the file is open (newly, or already and selected).
    static constexpr int kFileTabOpened = 0;
    // The result of AddNewFileTab when the user cancelled its error dialog: a
    // caller opening several files opens no more of them.
    static constexpr int kOpenCancelledByUser = 2;
    // A finished asynchronous download, handed over with its record: the
    // window opens what arrived and takes the record (a new document owns it,
    // else the run-time state parks it). The default parks it. 0, or -2 when
    // the download failed.
    virtual int OpenDownloadedDocument(fileinfoextraclass* record);

    // Several documents are opened one after another until the matching
    // EndOpeningMany (calls nest): the window may put off, until the last one
    // is open, what each open would otherwise redo for every document open.
    virtual void BeginOpeningMany() {}
    virtual void EndOpeningMany() {}

    // --- Results window ----------------------------------------------------------------------
    // The counts of the current document's result on the status bar.
    virtual int ShowResultsSummary(int value) { return 0; }
    // Moves the editor to a message of the results list.
    virtual void FocusResultMessage(msginfoclass* message, uint32_t flags) {}
    // Repaints the editor views that show the document (null: all) after its line markers changed.
    virtual void RepaintDocumentViews(EditDocument* document) {}
    // The read-only view that shows the full text of the selected message.
    virtual EditView* ResultsMessageView() { return nullptr; }
    // Whether the results window shows its message page.
    virtual bool MessagePageShown() { return true; }
    // Makes the editors the main page (instead of another page of the main page control).
    virtual void ShowEditorsPage() {}
    // The placeholder panels of the results pages (the text shown instead of an empty list).
    virtual std::vector<QLabel*> ResultsPlaceholderPanels() { return {}; }

    // --- Start-up after the window exists ------------------------------------------------------
    // The caption for the current document (flags of the window's caption update).
    virtual int UpdateFormCaption(int flags) { return 0; }
    // The view toolbar's check marks from the option words.
    virtual void UpdateToolbarChecks() {}
    // The results list takes the window's small images.
    virtual void SetResultsListImages() {}
    // Hides the items of features this build lacks (kHide flags).
    virtual void HideEditionItems(uint32_t flags) {}
    // Files dropped on the window from now on are opened.
    virtual void AcceptDroppedFiles() {}
    // The first run after installation offers the Getting Started page later.
    virtual void StartGettingStartedTimer() {}

    // --- Commands of the pending-command queue ------------------------------------------------
    // Asks for an idle call soon: commands queued from outside the window's
    // own events (a second start's hand-over) run then.
    virtual void RequestIdle() {}
    virtual void OptionsHTMLConfigurationEditorClick() {}
    virtual void OptionsEditorOptionsClick() {}
    virtual int CheckForUpdates(int flags) { return 0; }
    virtual int CheckFileTimes(int flags) { return 0; }
    // The editor options dialog.
    virtual int EditorOptions(int flags) { return 0; }
};

// Tells the registered main window for the life of the scope that several
// documents are being opened (when more than one is); a window that goes
// meanwhile is not called again.
class OpeningManyScope {
public:
    explicit OpeningManyScope(qsizetype count);
    ~OpeningManyScope();
    OpeningManyScope(const OpeningManyScope&) = delete;
    OpeningManyScope& operator=(const OpeningManyScope&) = delete;

private:
    QPointer<QObject> window_;
};

// The registered main window, or null.
MainFormServices* MainForm();
// Registers the main window (null withdraws it).
void SetMainForm(MainFormServices* form);
// The registered main window's widget, or null: the owner of what it asks.
QWidget* MainFormWindow();
// True when the registered main window is the application's active window.
bool MainFormIsActive();
// The main window's message box, or without a main window a message box of
// the dialog service (a status echo alone shows nothing then).
int ShowMainFormMessage(const char16_t* content, const char16_t* title, OlmTDInfo* info, const char16_t* instruction,
                        uint32_t flags);
// The main window's status message; nothing without a main window.
int ShowMainFormStatus(const char16_t* text, int flags);
