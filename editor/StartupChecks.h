#pragma once
// The start-up steps that the program entry runs around the creation of the
// main window: the hand-over to a running instance, the refusal while the
// engine's options window is open, the command line, the settings load, and
// after the main window exists its message window and start-up services.

#include <QStringList>

#include <cstdint>

// Exit codes of the start-up checks, which the program returns.
enum : int {
    kExitNormal = 0,
    kExitSettingsUnreadable = 1,
    kExitAssociationsRemoved = 6,
    kExitHandedOver = 7,
    kExitEngineWindowOpen = 10,
};

// Sets stop and clears it again only when start-up may go on; returns the
// exit code. A running instance of this session gets the command line
// (kExitHandedOver); a bare start may ask whether to run a second instance
// instead. Settings that cannot be read are reported
// (ReportSettingsLoadFailure) and end start-up with kExitSettingsUnreadable.
int StartupPreChecks(void* instance, void* previousInstance, QStringList& commandLine, int showCommand,
                     uint8_t& stop);
// Clears stop.
void StartupPreCreateStep(void* instance, void* previousInstance, QStringList& commandLine, int showCommand,
                          uint8_t& stop);
// Leaves stop as it is. Needs the registered main window, which owns the
// message window made here.
void StartupPostCreate(void* instance, void* previousInstance, QStringList& commandLine, int showCommand,
                       uint8_t& stop);
// Flag of SetStatusText: on the status bar the text also becomes the window's caption.
inline constexpr uint32_t kStatusTextInCaption = 0x1;
// A start-up or progress text: on the splash window while it exists, and on
// the status bar once start-up has finished.
void SetStatusText(const char16_t* text, uint32_t flags);
