#include "editor/StartupChecks.h"

#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/RunningInstance.h"
#include "editor/SettingsRegistry.h"
#include "editor/StartupWindows.h"
#include "editor/TZOVEditorMessageWindow.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "platform/RegistryApi.h"
#include "platform/SystemMessageBox.h"

#include <QLocalSocket>
#include <QWidget>

namespace {

// The engine's options window comes to the front on any message; this one says why.
constexpr char kActivateRequest[] = "activate";

// Yes: the user wants a second instance nevertheless.
bool AskRunAnotherInstance()
{
    OlmTDInfo info;
    info.SetFooterInfo(u"This question can be disabled in the 'Startup' page at 'Options->Editor Options'.", 0);
    return MessageBoxTD(nullptr,
                        u"Another instance of Markvane is already running.\n\nNote that running another instance is "
                        u"not recommended due to potential conflicts among running instances when changing program "
                        u"options and/or disabling/enabling flags.\n\nDo you still want to run another instance?",
                        u"Markvane: Run Another Instance?",
                        platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND,
                        u"Run another instance?", &info) == platform::IDYES;
}

// True when the command line went to the running instance and this start is over.
bool HandOverToRunningInstance(const QStringList& commandLine)
{
    const std::unique_ptr<QLocalSocket> running = FindLocalWindow(kMessageWindowClass);
    if (!running)
        return false;
    // A line that names something is always handed over; a bare start may ask first.
    if (commandLine.isEmpty() &&
        (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45AskBeforeSecondInstance) && AskRunAnotherInstance()) {
        ShowSplash();
        return false;
    }
    // A message that could not be written leaves this start to run as if no instance did.
    return PostToRunningInstance(running.get(), commandLine);
}

// The engine's options window changes options this start would read, so it must be closed first.
// (The configuration editor that was looked for as well does not exist here.)
bool EngineOptionsWindowOpen()
{
    const std::unique_ptr<QLocalSocket> options = FindLocalWindow(kEngineOptionsWindowClass);
    if (!options)
        return false;
    MessageBoxTD(nullptr,
                 u"Before running Markvane Zaru, both the options dialog box and Configuration Editor must be closed.",
                 u"Markvane: Close Window First", platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND,
                 u"Please close window.", nullptr);
    options->write(kActivateRequest);
    options->waitForBytesWritten(kFindWindowTimeoutMs);
    return true;
}

} // namespace

int StartupPreChecks(void*, void*, QStringList& commandLine, int, uint8_t& stop)
{
    stop = 1;
    if (HandOverToRunningInstance(commandLine))
        return kExitHandedOver;
    if (EngineOptionsWindowOpen())
        return kExitEngineWindowOpen;
    if (prg->Volatile->CommandLinePending && ProcessCommandLine(nullptr, commandLine) != 1)
        return kExitAssociationsRemoved;
    SetStatusText(u"Reading registry...", 0);
    // Damage is found before the engine's first write could set it right unseen.
    if (!prg->Registry->IsIniMode())
        platform::RegistryEmulation::RepairUserHive();
    if (!LoadSettingsFromRegistry()) {
        ReportSettingsLoadFailure();
        return kExitSettingsUnreadable;
    }
    // A damaged file set right, or one that cannot be written: the user hears of it now.
    ReportSettingsStoreNotices();
    ++prg->Volatile->ProgramRuns;
    // The program never starts in full-screen mode.
    prg->Interface->InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40FullScreen;
    // Twice: a status text laid out by the first paint is drawn by the second.
    if (QWidget* splash = SplashForm()) {
        splash->repaint();
        splash->repaint();
    }
    stop = 0;
    return kExitNormal;
}

void StartupPreCreateStep(void*, void*, QStringList&, int, uint8_t& stop) { stop = 0; }

void StartupPostCreate(void*, void*, QStringList&, int, uint8_t&)
{
    MainFormServices* form = MainForm();
    if (!form)
        return;
    // Owned by the main window, so it stops listening when the window goes.
    if (QWidget* owner = form->Window())
        ZOVEditorMessageWindow = new TZOVEditorMessageWindow(owner);
    form->UpdateFormCaption(0);
    form->UpdateToolbarChecks();
    form->SetResultsListImages();
    form->HideEditionItems(MainFormServices::kHideDropWindowItems);
    form->AcceptDroppedFiles();
    if (prg->Volatile->StateFlags & volatileclass::StateFirstRunAfterInstall)
        form->StartGettingStartedTimer();
}
