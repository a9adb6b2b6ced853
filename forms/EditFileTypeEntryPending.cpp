// NOT YET BUILT: the file-type dialog comes with its own branch; until then
// Edit Row leaves the entry as it is. Goes when TEditParserForm.cpp arrives.

#include "forms/TEditParserForm.h"

bool EditFileTypeEntry(QWidget*, parserclass&) { return false; }
