#pragma once
// The default inserter configuration files ship in the "Inserters" folder
// beside the program; the inserters read them from the user data folder,
// where the user may change them. A file the user already has is never
// replaced.

#include "foundation/StrStoreW.h"

// The folder beside the program that holds the shipped default files.
inline constexpr const char16_t* kDefaultInserterFolder = u"Inserters";

// Copies each default inserter file that dataFolder lacks from the program
// folder's Inserters folder, creating dataFolder when a file is to be copied.
// Copies are writable by the user even when the shipped file is not. Returns
// how many files were copied; nothing happens without a data folder.
int InstallDefaultInserterFiles(const StrStoreW& programFolder, const StrStoreW& dataFolder);
