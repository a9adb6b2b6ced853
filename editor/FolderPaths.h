#pragma once
// Folder paths as the root object and the settings keep them: without a
// trailing separator, joined with the separator of the current path style.

#include "foundation/StrStoreW.h"

#include <initializer_list>

// folder, then the separator and each name in turn.
StrStoreW JoinPath(const StrStoreW& folder, std::initializer_list<const char16_t*> names);

// Removes one trailing separator; a folder that is only a separator stays.
void RemoveTrailingSeparator(StrStoreW& folder);
