#pragma once
// The main window's services that the editor core calls back into. The
// editor core is built and tested without a main window, so the window
// registers itself here once it exists and withdraws when it goes; until
// then MainForm() is null and the core reports through the dialog service
// directly.

#include <cstdint>

class OlmTDInfo;
class QWidget;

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
};

// The registered main window, or null.
MainFormServices* MainForm();
// Registers the main window (null withdraws it).
void SetMainForm(MainFormServices* form);
// True when the registered main window is the application's active window.
bool MainFormIsActive();
