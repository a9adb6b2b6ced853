// The application's activation, which queues a check for changes on disk; the
// checks and reloads are DocumentTabs' (DocumentTabsReload.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/inserterclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"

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
