/*
 * Passes splash and tip calls, and start-up text for the splash window, on to one process-wide
 * table of callbacks. Each use tests its entry first, because calling an empty std::function
 * throws. Installing replaces the whole table, so entries from an earlier install do not survive.
 */
#include "editor/StartupWindows.h"

#include "editor/MainFormServices.h"
#include "editor/StartupChecks.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"

namespace {

StartupWindowTable& Table()
{
    // Built on first use, so a call made before any install finds empty entries.
    static StartupWindowTable table;
    return table;
}

} // namespace

void InstallStartupWindows(StartupWindowTable table) { Table() = std::move(table); }

void ShowSplash()
{
    if (Table().createSplash)
        Table().createSplash();
}

QWidget* SplashForm() { return Table().splashWindow ? Table().splashWindow() : nullptr; }

bool SplashFormExists() { return SplashForm() != nullptr; }

void DestroySplashForm()
{
    if (Table().destroySplash)
        Table().destroySplash();
}

void SetStatusText(const char16_t* text, uint32_t flags)
{
    if (!text)
        return;
    // The two targets are tested separately: if the splash window still exists once start-up has
    // finished, one text reaches both.
    if (SplashFormExists() && Table().showSplashStatus)
        Table().showSplashStatus(text);
    if (prg && prg->Volatile && prg->Volatile->StartupFinished)
        ShowMainFormStatus(text, MainFormServices::kStatusGreen |
                                     ((flags & kStatusTextInCaption) ? MainFormServices::kStatusSetCaption : 0));
}

void ShowTipOnce(QWidget* owner, const char16_t* text, uint32_t* flagsWord, uint32_t flags, uint32_t bit)
{
    if (Table().showTipOnce)
        Table().showTipOnce(owner, text, flagsWord, flags, bit);
}

void ShowStartupTips(uint32_t flags)
{
    if (Table().showStartupTips)
        Table().showStartupTips(flags);
}

void DestroyTipWindow()
{
    if (Table().destroyTipWindow)
        Table().destroyTipWindow();
}
