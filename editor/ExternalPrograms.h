#pragma once
// The two outside programs the Tools menu can hand a document to: where the
// settings store says they are installed, the parameters that name the
// document for each, and starting one without waiting for it.

#include "foundation/StrStoreW.h"

class OlmRegistryExW;

enum class ExternalProgram {
    TopStyle,    // validates a style sheet
    UltraEdit,   // UltraEdit or UEStudio, edits the document
};

// The program's path from the machine's settings (HKEY_LOCAL_MACHINE, read
// only, no default-profile fallback): its keys are tried in turn until one
// gives a non-empty value. Empty when none does. The store looks in the
// machine's hive for the look-up only (in portable mode its INI file answers)
// and is closed and given back its own root and fallback afterwards.
StrStoreW FindExternalProgram(ExternalProgram program, OlmRegistryExW& store);

// The parameters that hand the file at path to the program: TopStyle gets
// /o:"path" /v for an HTML document and /v "path" for any other; UltraEdit
// the quoted path alone.
StrStoreW ExternalProgramParameters(ExternalProgram program, const StrStoreW& path, bool htmlDocument);

// Starts the program with the parameters split as a shell would split them,
// but with no shell in between, and does not wait for it. False when it could
// not be started (missing, not executable).
bool StartExternalProgram(const StrStoreW& program, const StrStoreW& parameters);
