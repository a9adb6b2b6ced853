#include "mainform/ProgramShutdown.h"

#include "editor/EngineBinding.h"
#include "editor/FlashLineClass.h"
#include "editor/SettingsRegistry.h"
#include "editor/SpellCheckBridge.h"
#include "editor/StartupWindows.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/WindowControl.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "mainform/TZOVQEForm.h"
#include "mainform/TerminationSignals.h"
#include "platform/Exception.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace {

bool g_shutdownRunning = false;

// A quit closes every document without asking; the changes are lost, and
// the user is told so.
bool CloseDocumentsForExit(TZOVQEForm& form, const volatileclass& state)
{
    const bool quit = state.StateFlags & volatileclass::StateQuitRequested;
    if (quit)
        form.ShowStatusMessage(u"Quit signal received--exiting--unsaved changes will be lost.",
                               TZOVQEForm::kStatusRed);
    // Stored before the questions: a close refused in them keeps the list. A
    // quit (the system's at logout, say) stores it too, or the next start
    // would bring back an old one.
    form.Documents().SaveLastOpenFiles(0);
    const int questions = TZOVQEForm::kCloseAllAskOnly | TZOVQEForm::kCloseAllLeaveStripsEmpty |
                          (quit ? TZOVQEForm::kCloseAllWithoutAsking : 0);
    if (form.Documents().CloseALLFiles(questions) == 1)
        return false;
    const int closing = TZOVQEForm::kCloseAllAfterQuestions | TZOVQEForm::kCloseAllWithoutAsking |
                        TZOVQEForm::kCloseAllLeaveStripsEmpty;
    return quit || form.Documents().CloseALLFiles(closing) != 1;
}

// --- The steps once the close goes through, in their order ------------------------------------
// Their failures report nothing and do not stop the exit.

void MarkClosing(TZOVQEForm&, volatileclass& state)
{
    // From here on the window's commands and the hand-over receiver do nothing.
    state.Closing = 1;
    // A transfer still running would report its end into windows being taken apart.
    fileinfoextraclass::AbortRunningTransfers();
    state.ClearWebInfoLists();
    state.SavePrinterSettingsNow();
}

void FreeFlashesAndSnapshots(TZOVQEForm&, volatileclass& state)
{
    DestroyFlashLineList();
    fileinfoclass::DeleteSnapshots(state.Documents.get());
}

void ForgetWebPasswords(TZOVQEForm&, volatileclass&)
{
    if (prg->Interface->Flags3 & interfaceclass::kFlags3PasswordSecurity)
        DeleteOpenFromWebCredentials(nullptr, kPasswordsOnly, 0);
}

void SaveRecentLists(TZOVQEForm& form, volatileclass&)
{
    form.Documents().Recent().SaveRecentLists();
    prg->Registry->CloseAll();
}

void DeleteInserters(TZOVQEForm&, volatileclass& state)
{
    // Gone before the settings are saved, so that the save writes none of their values.
    state.Inserters->removeAll(0);
}

void SaveSettings(TZOVQEForm&, volatileclass&) { SaveSettingsToRegistry(); }

void LetTheEngineSaveItsSettings(TZOVQEForm&, volatileclass&)
{
    if (!EngineFunctions.ZOVWriteToRegistry)
        return;
    try {
        // The configuration is made first when the run never needed it.
        EngineFunctions.ZOVWriteToRegistry(nullptr, GetEngineConfigHandle(), 0);
    } catch (const Exception&) {
        // Nothing to save through: the program still ends.
    }
}

void ReleaseSpellCheckBridge(TZOVQEForm&, volatileclass&)
{
    EngineSpellCheckCallback(nullptr, kSpellCheckRelease);
}

void DeleteDocuments(TZOVQEForm&, volatileclass& state)
{
    state.ClearDocuments(volatileclass::kDeleteDocuments | volatileclass::kAtTeardown);
}

void ReleaseHelpCookie(TZOVQEForm&, volatileclass&)
{
    // The engine gives up its help cookie; there is no help viewer here to close with it.
    if (EngineFunctions.ZOVGetInteger3EZ)
        EngineFunctions.ZOVGetInteger3EZ(zovengine::kHelpCookie);
}

using ShutdownStep = void (*)(TZOVQEForm& form, volatileclass& state);

// The order is load-bearing: the find options and the layout are kept after
// the questions; Closing is set before the window is taken apart; the
// inserters go before the settings save; the engine stores its settings after
// the program's own; the spell bridge is released before the documents, and
// the documents before the help cookie. The options dialog goes with the
// window that owns it.
constexpr ShutdownStep kStepsAfterTheQuestions[] = {
    [](TZOVQEForm& form, volatileclass&) { form.Updates().DestroyUpdateCheckTimer(); },
    [](TZOVQEForm& form, volatileclass&) { form.Help().DestroyDynamicHelpTimer(); },
    [](TZOVQEForm& form, volatileclass&) { form.StoreSearchSettings(); },
    [](TZOVQEForm& form, volatileclass&) { form.SaveToolbarLayout(TZOVQEForm::kLayoutDocksStayUnlocked); },
    MarkClosing,
    [](TZOVQEForm& form, volatileclass&) { form.ShowExiting(); },
    [](TZOVQEForm& form, volatileclass&) { form.DisableForExit(); },
    [](TZOVQEForm& form, volatileclass&) { form.Updates().DestroyUpdateCheckClients(); },
    FreeFlashesAndSnapshots,
    [](TZOVQEForm& form, volatileclass&) { form.StoreResultsHeight(); },
    ForgetWebPasswords,
    [](TZOVQEForm& form, volatileclass&) { form.TakeEditorFont(); },
    [](TZOVQEForm& form, volatileclass&) { form.SaveWindowBounds(); },
    [](TZOVQEForm& form, volatileclass&) { form.StoreMainFormBounds(); },
    [](TZOVQEForm& form, volatileclass&) { form.StoreDragDropWindowPosition(); },
    // Its place goes into the settings saved below.
    [](TZOVQEForm&, volatileclass&) { DestroyEditorOptionsDialog(); },
    SaveRecentLists,
    DeleteInserters,
    SaveSettings,
    LetTheEngineSaveItsSettings,
    // Settings that did not reach the disk are lost now: the user hears of it before the program ends.
    [](TZOVQEForm&, volatileclass&) { ReportSettingsStoreNotices(); },
    ReleaseSpellCheckBridge,
    DeleteDocuments,
    ReleaseHelpCookie,
};

} // namespace

bool ExitProgram()
{
    // A close asked for inside the shutdown's own questions (the close-request
    // timer, a handed-over "-Quit") must not start a second shutdown.
    if (g_shutdownRunning)
        return false;
    const QScopedValueRollback<bool> running(g_shutdownRunning, true);
    TZOVQEForm* form = ZOVQEForm;
    QTimer* dynamicHelp = form ? form->Help().DynamicHelpTimer : nullptr;
    const bool dynamicHelpWasRunning = dynamicHelp && dynamicHelp->isActive();
    if (dynamicHelpWasRunning)
        dynamicHelp->stop();
    const bool closes = ShutdownProgram();
    if (!closes && dynamicHelpWasRunning && ZOVQEForm && ZOVQEForm->Help().DynamicHelpTimer)
        ZOVQEForm->Help().DynamicHelpTimer->start();
    return closes;
}

bool ShutdownProgram()
{
    DestroyTipWindow();
    if (!prg || !prg->Volatile || !ZOVQEForm)
        return true;
    volatileclass& state = *prg->Volatile;
    // A window whose engine never loaded (or failed to) was never shown:
    // nothing of it is worth saving, and nothing may call into the engine.
    if (!EngineLoadedForShutdown(state))
        return true;
    TZOVQEForm& form = *ZOVQEForm;
    if (!CloseDocumentsForExit(form, state))
        return false;
    WindowControl busy(WindowControl::kScreenCursor, &form);
    busy.setScreenCursor(platform::crHourGlass);
    for (const ShutdownStep step : kStepsAfterTheQuestions)
        step(form, state);
    return true;
}

void RequestQuit()
{
    if (prg && prg->Volatile) {
        volatileclass& state = *prg->Volatile;
        // Work in progress sees the flag before its next step; no queued
        // command (files handed over, say) runs before the quit.
        state.StateFlags |= volatileclass::StateQuitRequested;
        state.AddCommand(u"-Quit", volatileclass::kCommandAtFront);
    }
    if (ZOVQEForm)
        ZOVQEForm->RequestIdle();
}

bool QuitRequested()
{
    TerminationSignals::DeliverPending();
    return prg && prg->Volatile && (prg->Volatile->StateFlags & volatileclass::StateQuitRequested);
}
