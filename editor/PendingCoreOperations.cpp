// NOT YET BUILT: stand-ins that keep the names and contracts of operations
// whose parts come later; see the header.

#include "editor/PendingCoreOperations.h"

#include "editor/FolderPaths.h"
#include "editor/inserterclass.h"
#include "editor/prgclass.h"

#include <QFileInfo>

int AddFileAssociations(QWidget*, uint32_t) { return 0; }

int RemoveFileAssociations(QWidget*, uint32_t) { return 0; }

int MakeSourceViewer(QWidget*, bool) { return 0; }

int RestoreSourceViewer(QWidget*, uint32_t) { return 0; }

