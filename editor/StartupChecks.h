#pragma once
// The start-up steps that the program entry runs around the creation of the
// main window. NOT YET BUILT beyond the settings load: the hand-over to a
// running instance, the refusal while the engine's option windows are open,
// the command line's processing, the splash window and the start-up texts
// come with the start-up checks and the main window.

#include "foundation/StrStoreW.h"

#include <cstdint>

// Exit codes of the start-up checks, which the program returns.
enum : int {
    kExitNormal = 0,
    kExitSettingsUnreadable = 1,
    kExitAssociationsRemoved = 6,
    kExitHandedOver = 7,
    kExitEngineWindowOpen = 10,
};

// Sets stop, loads the settings and clears stop again only when start-up may
// go on; returns the exit code. Settings that cannot be read are reported
// (ReportSettingsLoadFailure) and end start-up with kExitSettingsUnreadable.
int StartupPreChecks(void* instance, void* previousInstance, StrStoreW& commandLine, int showCommand, uint8_t& stop);
// Clears stop.
void StartupPreCreateStep(void* instance, void* previousInstance, StrStoreW& commandLine, int showCommand,
                          uint8_t& stop);
// Leaves stop as it is. Not yet built: it needs the main window.
void StartupPostCreate(void* instance, void* previousInstance, StrStoreW& commandLine, int showCommand,
                       uint8_t& stop);
// Flag of SetStatusText: on the status bar the text also becomes the window's caption.
inline constexpr uint32_t kStatusTextInCaption = 0x1;
// A start-up or progress text: on the splash window while it exists, and on
// the status bar once start-up has finished.
void SetStatusText(const char16_t* text, uint32_t flags);
