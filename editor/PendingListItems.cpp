// The delete callbacks of owning lists whose item classes are not part of the
// program yet: a document's messages. Until that class exists nothing can be
// put into the list, so the callback is never reached; it moves beside its
// class when that class is written.

#include "editor/fileinfoclass.h"
#include "editor/volatileclass.h"

bool DeleteMessageItem(void*) { return false; }
