// The delete callbacks of owning lists whose item classes are not part of the
// program yet: the run-time state's tab bindings. Until those classes exist
// nothing can be put into these lists, so the callbacks are never reached;
// each one moves beside its class when that class is written.

#include "editor/fileinfoclass.h"
#include "editor/volatileclass.h"

bool DeleteTabInfoItem(void*) { return false; }
