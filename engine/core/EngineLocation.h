#pragma once
// Where the engine's files are. The engine library decides from its own
// folder, which is the program folder: its worker lies beside it, help
// topics in "Documentation", and a "zovoptions.ini" there means portable
// mode, as it does for the program itself.

#include <QString>

namespace EngineLocation {

// The folder holding the engine library, without a trailing separator.
QString LibraryFolder();
QString WorkerPath();
// The portable settings file when it exists, else empty.
QString PortableIniPath();
// The folder for the engine's own files (the log): "PortableUserData" beside
// the program in portable mode, else the user's data folder.
QString DataFolder();
QString DocumentationFolder();

} // namespace EngineLocation
