#pragma once
// The main window's services that the editor core calls back into. The
// editor core is built and tested without a main window, so the window
// registers itself here once it exists and withdraws when it goes; until
// then MainForm() is null and the core reports through the dialog service
// directly.

#include <cstdint>
#include <vector>

class EditDocument;
class EditView;
class OlmTDInfo;
class QLabel;
class QTabBar;
class QWidget;
class fileinfoclass;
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
    // Refreshes caption, hint and icon of every tab showing the document (flag 1 passed on).
    virtual void UpdateDocumentTabs(fileinfoclass& document, uint32_t flags) {}
    // A document's text changed.
    virtual void DocChanged(EditDocument& document) {}
    // Forgets the caret position that dynamic help looked at last.
    virtual void ResetDynamicHelp() {}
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
    virtual EditView* GetCurrentEditView() { return nullptr; }
    // Selects the document's tab (null strip: the current one).
    virtual int SelectTab(QTabBar* tabs, fileinfoclass* document, int* inout, int flags) { return 0; }
    // A new version replaces a document in the document list and in every tab
    // showing it (the tab bindings' update for a changed document). The
    // default replaces it in the run-time state's document list only.
    virtual void UpdateForFileInfoChange(fileinfoclass* newVersion, fileinfoclass* oldVersion, uint32_t flags);
    // Opens a file (or web address) in a new tab: the window builds its new-tab
    // parameters from the name and the flag word. 0 done, else the open
    // routine's result.
    virtual int AddNewFileTab(const char16_t* fileName, uint32_t flags) { return 0; }

    // --- Results window ----------------------------------------------------------------------
    // The counts of the current document's result on the status bar.
    virtual int ShowResultsSummary(int value) { return 0; }
    // Selects a message in the results list (null with 0x10 and 0x2: the selected one).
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

    // --- Commands of the pending-command queue ------------------------------------------------
    virtual void OptionsHTMLConfigurationEditorClick() {}
    virtual void OptionsEditorOptionsClick() {}
    virtual int CheckForUpdates(int flags) { return 0; }
    virtual int CheckFileTimes(int flags) { return 0; }
    // The editor options dialog; flag 1 opens its file-types page.
    virtual int EditorOptions(int flags) { return 0; }
};

// The registered main window, or null.
MainFormServices* MainForm();
// Registers the main window (null withdraws it).
void SetMainForm(MainFormServices* form);
// True when the registered main window is the application's active window.
bool MainFormIsActive();
// The main window's message box, or without a main window a message box of
// the dialog service (a status echo alone shows nothing then).
int ShowMainFormMessage(const char16_t* content, const char16_t* title, OlmTDInfo* info, const char16_t* instruction,
                        uint32_t flags);
// The main window's status message; nothing without a main window.
int ShowMainFormStatus(const char16_t* text, int flags);
