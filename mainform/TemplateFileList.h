#pragma once
// The document templates of a folder: every "*.txt" file in it (the extension
// in any case) is one template, named by its file name without the extension.
// A list holds the found files' real names, so that a template opens on a
// case-sensitive file system whatever the case of its extension; it is kept
// sorted by the template names, without regard to case.

#include "foundation/StrStoreW.h"

#include <string_view>

class PointerArrayManagerW;

// The list's delete callback: the items are StrStoreExW texts.
bool DeleteStrStoreExWItem(void* item);
// Two items (StrStoreExW file names) ordered by their template names, folded
// to lower case so that "_" sorts before letters.
int CompareTemplateNames(const void* key, const void* item);
// Adds the template files of the folder to the list at their sorted places.
// A missing or empty folder adds nothing.
void LoadTemplateFileList(PointerArrayManagerW& list, const StrStoreW& folder);
// The template name of a file name the list holds: without its extension.
std::u16string_view TemplateName(const StrStoreW& fileName);
