// The delete callbacks of the run-time state's lists whose item classes are
// not part of the program yet: documents, tab bindings, file types and the
// web origins of downloaded documents. Until those classes exist nothing can
// be put into these lists, so the callbacks are never reached; each one
// moves beside its class when that class is written.

#include "editor/volatileclass.h"

bool DeleteFileInfoItem(void*) { return false; }

bool DeleteFileTypeItem(void*) { return false; }

bool DeleteFileInfoExtraItem(void*) { return false; }
