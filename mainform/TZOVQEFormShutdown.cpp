// Closing the main window: the close query, the Exit command, the close for a
// quit request, and the shutdown's steps that touch the window's own parts.

#include "mainform/TZOVQEForm.h"

#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/ProgramShutdown.h"
#include "mainform/ProgramState.h"
#include "mainform/ZovApplication.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QTimer>

namespace {

constexpr int kSearchSettingsCount = 4;

} // namespace

bool TZOVQEForm::FormCloseQuery() { return ExitProgram(); }

void TZOVQEForm::FileExitClick() { close(); }

void TZOVQEForm::WireExitCommand() { commands_.Add({FileExit}, [this] { FileExitClick(); }); }

void TZOVQEForm::CloseForQuit()
{
    // Not from events handled inside other work (a dialog's loop, an engine
    // run waiting for its worker): that work would go on with documents the
    // shutdown has deleted. Nor before the event loop has begun its work (the
    // window may still be under construction). The idle call or the
    // close-request timer comes back to it once the work has returned.
    if (!prg->Volatile->StartupFinished || ZovApplication::HandlingDepth() > 1)
        return;
    close();
}

void TZOVQEForm::StoreSearchSettings()
{
    if (SearchSettingsList.getCount() < kSearchSettingsCount)
        SearchSettingsList.resize(kSearchSettingsCount, 0);
    SearchSettingsList[0] = SearchSettings.Direction;
    SearchSettingsList[1] = SearchSettings.Start;
    SearchSettingsList[2] = SearchSettings.ReplaceAllBounds;
    SearchSettingsList[3] = SearchSettings.SearchOptions;
    prg->Interface->EditorSearchDlgOptions.setIntList(SearchSettingsList);
}

void TZOVQEForm::ShowExiting()
{
    ShowStatusMessage(u"Exiting...", kStatusGreen);
    setWindowTitle(QStringLiteral("Markvane - Exiting..."));
}

void TZOVQEForm::DisableForExit()
{
    setEnabled(false);
    EditorMainMenuBar->setEnabled(false);
}

void TZOVQEForm::StoreResultsHeight()
{
    if (ResultsPanel->isVisible())
        prg->Interface->HorzSplit1Position = ResultsPanel->height();
}

void TZOVQEForm::TakeEditorFont()
{
    if (CurrentEditView)
        prg->Config->EditorFont.TakeOver(CurrentEditView->editorFont());
}

void TZOVQEForm::SaveWindowBounds()
{
    // While the settings are applied the window passes through bounds that are not the user's.
    if (!prg || ApplicationTerminating() || !prg->Volatile->SettingsReady || !isVisible() ||
        (prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40FullScreen))
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    volatileclass& state = *prg->Volatile;
    state.NormalBounds[0] = x();
    state.NormalBounds[1] = y();
    state.NormalBounds[2] = width();
    state.NormalBounds[3] = height();
    state.NormalBoundsValid = 1;
}

void TZOVQEForm::StoreMainFormBounds()
{
    interfaceclass& settings = *prg->Interface;
    const volatileclass& state = *prg->Volatile;
    const bool maximized = isMaximized();
    const bool fullScreen = settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40FullScreen;
    // A maximised or full-screen window keeps the bounds it had before, for the next start to restore under it.
    if ((fullScreen || maximized) && state.NormalBoundsValid) {
        settings.MainFormLeft = state.NormalBounds[0];
        settings.MainFormTop = state.NormalBounds[1];
        settings.MainFormWidth = state.NormalBounds[2];
        settings.MainFormHeight = state.NormalBounds[3];
    } else if (!fullScreen && !maximized) {
        settings.MainFormLeft = x();
        settings.MainFormTop = y();
        settings.MainFormWidth = width();
        settings.MainFormHeight = height();
    }
    if (maximized)
        settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40Maximized;
    else
        settings.InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40Maximized;
}
