// NOT YET BUILT: stand-ins for the main window's operations whose parts come
// later. Each keeps the operation's name and contract so its callers are
// final; each does nothing until its part replaces it.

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

// --- Operations of the main window whose parts are not built yet -----------------------------------



