// NOT YET BUILT: stand-ins for the operations that the main window calls but
// whose parts come later. Each keeps the operation's name and contract so its
// callers are final; each does nothing, or answers "nothing there", until its
// part replaces it. The orderly shutdown at the end is a stand-in too: it
// runs the steps whose operations exist, in their order.

#include "mainform/PendingOperations.h"

#include "editor/EngineBinding.h"
#include "editor/FlashLineClass.h"
#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/parserclass.h"
#include "editor/tabinfoclass.h"
#include "editor/SettingsRegistry.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/StringArrayStoreW.h"
#include "mainform/ProgramState.h"
#include "mainform/TZOVQEForm.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FileDialogService.h"
#include "gui/WindowControl.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace pending {

StrStoreW CurrentSearchText(EditView*) { return StrStoreW(); }

std::unique_ptr<fileinfoextraclass> RunOpenFromWebDialog(QWidget*) { return nullptr; }
int32_t DownloadedFileType(const fileinfoextraclass&) { return parserclass::kUnknownType; }

bool ExitProgram()
{
    return ShutdownProgram();
}

bool ShutdownProgram()
{
    if (!prg || !prg->Volatile || !ZOVQEForm)
        return true;
    volatileclass& state = *prg->Volatile;
    TZOVQEForm& form = *ZOVQEForm;
    // A window whose engine never loaded was never shown: nothing of it is
    // worth saving, and nothing may call into the engine.
    if (!EngineLoadedForShutdown(state))
        return true;
    const bool quit = (state.StateFlags & volatileclass::StateQuitRequested) != 0;
    if (quit)
        form.ShowStatusMessage(u"Quit signal received--exiting--unsaved changes will be lost.",
                               TZOVQEForm::kStatusRed);
    else
        form.SaveLastOpenFiles(0);
    // The questions first, then the close; a quit asks nothing.
    const int questions = TZOVQEForm::kCloseAllAskOnly | TZOVQEForm::kCloseAllLeaveStripsEmpty |
                          (quit ? TZOVQEForm::kCloseAllWithoutAsking : 0);
    const int closing = TZOVQEForm::kCloseAllAfterQuestions | TZOVQEForm::kCloseAllWithoutAsking |
                        TZOVQEForm::kCloseAllLeaveStripsEmpty;
    if (form.CloseALLFiles(questions) == 1 || (!quit && form.CloseALLFiles(closing) == 1))
        return false;
    WindowControl busy(WindowControl::kScreenCursor, &form);
    busy.setScreenCursor(platform::crHourGlass);
    form.SaveToolbarLayout(TZOVQEForm::kLayoutDocksStayUnlocked);
    state.Closing = 1;
    state.ClearWebInfoLists();
    state.SavePrinterSettingsNow();
    form.ShowStatusMessage(u"Exiting...", TZOVQEForm::kStatusGreen);
    form.setWindowTitle(QStringLiteral("Markvane - Exiting..."));
    form.setEnabled(false);
    DestroyFlashLineList();
    fileinfoclass::DeleteSnapshots(state.Documents.get());
    interfaceclass& settings = *prg->Interface;
    if (form.ResultsPanel->isVisible())
        settings.HorzSplit1Position = form.ResultsPanel->height();
    const bool maximized = form.isMaximized();
    const bool fullScreen = settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40FullScreen;
    if ((fullScreen || maximized) && state.NormalBoundsValid) {
        settings.MainFormLeft = state.NormalBounds[0];
        settings.MainFormTop = state.NormalBounds[1];
        settings.MainFormWidth = state.NormalBounds[2];
        settings.MainFormHeight = state.NormalBounds[3];
    } else if (!fullScreen && !maximized) {
        settings.MainFormLeft = form.x();
        settings.MainFormTop = form.y();
        settings.MainFormWidth = form.width();
        settings.MainFormHeight = form.height();
    }
    if (maximized)
        settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40Maximized;
    else
        settings.InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40Maximized;
    form.SaveRecentLists();
    prg->Registry->CloseAll();
    state.Inserters->removeAll(0);
    SaveSettingsToRegistry();
    if (EngineFunctions.ZOVWriteToRegistry)
        EngineFunctions.ZOVWriteToRegistry(&form, GetEngineConfigHandle(), 0);
    state.ClearDocuments(volatileclass::kDeleteDocuments | volatileclass::kAtTeardown);
    return true;
}

} // namespace pending

// --- Operations of the main window whose parts are not built yet -----------------------------------

int TZOVQEForm::RefreshUI(int mask)
{
    if (ShuttingDown())
        return 2;
    if (mask & kRefreshValidateMenu)
        RefreshValidateDropDown();
    return 0;
}
int TZOVQEForm::ApplyInterfaceSettings(int flags)
{
    if (ShuttingDown())
        return 2;
    if (flags & kApplyViewSettingsOnly) {
        UpdateToolbarChecks();
        return 0;
    }
    const bool resultsVisible =
        prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    ShowResultsWindow(resultsVisible ? 1 : 0, 0);
    return 0;
}
void TZOVQEForm::ShowDragDropWindow() {}
bool TZOVQEForm::CheckWritableView(EditView*& view, int) { return view && view->isEditable(); }
bool TZOVQEForm::CanSpellCheck(EditView*, int, int*) { return false; }
void TZOVQEForm::EnableDynamicHelp() {}
void TZOVQEForm::UpdateDynamicHelpVisibility() {}
void TZOVQEForm::UpdateDynamicHelpCaption() {}
void TZOVQEForm::QuickUpdateCheck() {}
void TZOVQEForm::QueueUpdateCheckPrompt() {}
void TZOVQEForm::EditorPopupMenuPopup() {}
bool TZOVQEForm::FormCloseQuery() { return pending::ExitProgram(); }
