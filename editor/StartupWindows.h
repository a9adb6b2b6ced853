#pragma once
// The splash window and the tip window belong to the secondary windows, a
// layer above the editor core. The core and the main window reach them only
// through the operations below, which forward to the table the program
// installs before it starts (InstallStartupWindows). Without a table (the
// core's and the main window's own tests) nothing is shown: the splash window
// never exists and no notice or tip appears.

#include <cstdint>
#include <functional>

class QWidget;

struct StartupWindowTable {
    // Makes the splash window with its texts, shows and paints it, when the
    // splash option is on and none exists.
    std::function<void()> createSplash;
    // The splash window while it exists, else null.
    std::function<QWidget*()> splashWindow;
    // Puts a start-up text on the splash window's status label, shown and painted at once.
    std::function<void(const char16_t* text)> showSplashStatus;
    // Closes and destroys the splash window.
    std::function<void()> destroySplash;
    // The show-once notice (see ShowTipOnce).
    std::function<void(QWidget* owner, const char16_t* text, uint32_t* flagsWord, uint32_t flags, uint32_t bit)>
        showTipOnce;
    // The tips of the day (see ShowStartupTips).
    std::function<void(uint32_t flags)> showStartupTips;
    // Ends the tip window at shutdown (see DestroyTipWindow).
    std::function<void()> destroyTipWindow;
};

void InstallStartupWindows(StartupWindowTable table);

// --- Splash window ----------------------------------------------------------------------------
// Makes the splash window when the splash option is on and none exists.
void ShowSplash();
bool SplashFormExists();
QWidget* SplashForm();
// Destroys the splash window, if any.
void DestroySplashForm();

// --- Show-once notices and tips ---------------------------------------------------------------
// Flags of ShowTipOnce.
inline constexpr uint32_t kTipShowAlways = 0x1;   // due even when its bit is clear or start-up is not finished
inline constexpr uint32_t kTipModal = 0x2;
// A notice the user can turn off for good: shown while `bit` of *flagsWord is set.
void ShowTipOnce(QWidget* owner, const char16_t* text, uint32_t* flagsWord, uint32_t flags, uint32_t bit);
// Flag of ShowStartupTips.
inline constexpr uint32_t kTipsOnRequest = 0x1;   // shown even when the start-up option is off
// The tips of the day: brought forward when their window exists, else shown when due.
void ShowStartupTips(uint32_t flags);
// Destroys the tip window (tips or notice), if any, its state saved. A modal
// notice still inside its loop is ended instead and deleted once the loop has
// returned; while it runs, new notices and tips are not shown.
void DestroyTipWindow();
