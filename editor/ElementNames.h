#pragma once
// The HTML element names that take an end tag, which automatic end-tag
// completion consults: a list of StrStoreW in the run-time state, filled once.

#include "foundation/StrStoreW.h"

class PointerArrayManagerW;

// Makes the list own its names, empties it and appends the built-in names in order.
void BuildElementNameList(PointerArrayManagerW& list);
// Appends a copy of the name.
void AddElementName(PointerArrayManagerW& list, const char16_t* name);
// The list's name equal to name ignoring case, or null.
const StrStoreW* FindElementName(const PointerArrayManagerW* list, const char16_t* name);

bool DeleteElementNameItem(void* item);
