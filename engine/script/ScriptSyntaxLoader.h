#pragma once
// Finds and loads the JavaScript parser module the first time a script must
// be checked, and hands out its entry. Without the module (a build without
// it, a failed load) the script checks fall back to their own scan.

#include "engine/script/ScriptSyntax.h"

#include <string>

namespace ScriptSyntaxLoader {

// The module's entry, loaded on the first call; null when it cannot be had.
ZovCheckScriptSyntaxFunction Entry();

// Loads the module and starts its parser on this thread, as the first script
// would: a worker started ahead of a page with scripts does it while it waits.
void Warm();

// Ends this thread's parser, if one was started, so that its heap is not
// held while the rest of a large page is checked; a later script starts
// another.
void End();

// Where the module is looked for, before the first Entry(): programs other
// than the worker (tests, tools) that link the checks directly say where it
// was built. By default it lies beside the running program.
void UseModule(const std::string& path);

} // namespace ScriptSyntaxLoader
