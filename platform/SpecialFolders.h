#pragma once
// The folders the program asks the system for: the folder of the running
// program file, the user's application-data folder and the temporary folder.

#include <QString>

namespace platform {

// The folder of the running executable, taken from /proc/self/exe so that a
// launcher link elsewhere still gives the real folder; no trailing separator.
QString ExecutableFolder();

// The per-user application-data folder: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share. False, leaving folder alone, when
// neither is known (no $HOME).
bool GetAppDataFolder(QString& folder);
// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config; false likewise.
bool GetConfigFolder(QString& folder);

// $TMPDIR when set, else /tmp.
QString TemporaryFolder();

} // namespace platform
