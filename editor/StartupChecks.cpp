#include "editor/StartupChecks.h"

#include "editor/SettingsRegistry.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"

int StartupPreChecks(void*, void*, StrStoreW& commandLine, int, uint8_t& stop)
{
    stop = 1;
    // NOT YET BUILT: the hand-over to a running instance (kExitHandedOver)
    // and the refusal while the engine's option windows are open
    // (kExitEngineWindowOpen) come first here.
    if (prg->Volatile->CommandLinePending && ProcessCommandLine(nullptr, commandLine) != 1)
        return kExitAssociationsRemoved;
    SetStatusText(u"Reading registry...", 0);
    if (!LoadSettingsFromRegistry()) {
        ReportSettingsLoadFailure();
        return kExitSettingsUnreadable;
    }
    ++prg->Volatile->ProgramRuns;
    // The program never starts in full-screen mode.
    prg->Interface->InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40FullScreen;
    stop = 0;
    return kExitNormal;
}

void StartupPreCreateStep(void*, void*, StrStoreW&, int, uint8_t& stop) { stop = 0; }

void StartupPostCreate(void*, void*, StrStoreW&, int, uint8_t&)
{
    // NOT YET BUILT: the single-instance message window, dropped files and the
    // first-run timer need the main window.
}
