// The wiring of the reload commands and the external viewer, and the
// application's activation (which queues a check for changes on disk). The
// commands, checks and reloads are DocumentTabs' (DocumentTabsReload.cpp,
// DocumentTabsViewer.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/inserterclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"

void TZOVQEForm::WireReloadCommands()
{
    WireItem(FileReload, [this] { Documents().FileReloadClick(); });
    WireItem(FileReloadBtn, [this] { Documents().FileReloadClick(); });
    WireItem(EditorPopupReload, [this] { Documents().FileReloadClick(); });
    WireItem(FileReloadAll, [this] { Documents().ReloadAllDocuments(FileReloadAll, 0); });
    WireItem(FileReloadAllBtn, [this] { Documents().ReloadAllDocuments(FileReloadAllBtn, 0); });
    WireItem(ViewExternalViewer, [this] { Documents().ViewExternalBtnClick(); });
    WireItem(ViewExternalBtn, [this] { Documents().ViewExternalBtnClick(); });
}

void TZOVQEForm::ApplicationActivate()
{
    if (ShuttingDown())
        return;
    volatileclass& state = *prg->Volatile;
    inserterclass::SetPathsAndUpdateAll(state.Inserters.get(), inserterclass::kShowOrHideToolbars);
    // Through the queue, so that a question never interrupts a running command;
    // activations in a row leave one entry.
    state.AddCommand(u"-CheckForFileTimeChange", volatileclass::kRemoveEqualCommands);
    RequestIdle();
}
