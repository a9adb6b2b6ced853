// NOT YET BUILT: stand-ins for the operations that the main window calls but
// whose parts come later. Each keeps the operation's name and contract so its
// callers are final; each does nothing, or answers "nothing there", until its
// part replaces it.

#include "mainform/PendingOperations.h"

#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/parserclass.h"
#include "editor/tabinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"
#include "mainform/TZOVQEForm.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FileDialogService.h"

#include <QMenu>
#include <QWidget>

namespace pending {

std::unique_ptr<fileinfoextraclass> RunOpenFromWebDialog(QWidget*) { return nullptr; }

} // namespace pending

// --- Operations of the main window whose parts are not built yet -----------------------------------

void TZOVQEForm::BuildNewFromTemplateMenu() {}

void TZOVQEForm::EnableDynamicHelp() {}
void TZOVQEForm::UpdateDynamicHelpVisibility() {}
void TZOVQEForm::UpdateDynamicHelpCaption() {}
void TZOVQEForm::QuickUpdateCheck() {}
void TZOVQEForm::QueueUpdateCheckPrompt() {}

