#pragma once
// The main window's services that the editor core calls back into. The
// editor core is built and tested without a main window, so the window
// registers itself here once it exists and withdraws when it goes; until
// then MainForm() is null and the core reports through the dialog service
// directly.

#include <cstdint>

class EditDocument;
class EditView;
class OlmTDInfo;
class QWidget;
class fileinfoclass;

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
};

// The registered main window, or null.
MainFormServices* MainForm();
// Registers the main window (null withdraws it).
void SetMainForm(MainFormServices* form);
// True when the registered main window is the application's active window.
bool MainFormIsActive();
