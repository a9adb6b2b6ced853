#pragma once
// Lists the program under "Open With" for file types: a desktop entry in
// $XDG_DATA_HOME/applications with a Validate and an Edit action, and the
// program's name at the end of the types' lists under "[Added Associations]"
// in $XDG_CONFIG_HOME/mimeapps.list. The associations add commands, they do not
// choose the program that opens a type: "[Default Applications]" is never
// written.
//
// Removing takes only the program's name out of the lists (an older version
// also put it under "[Default Applications]"); a line or section left empty
// goes. Every other line of the file stays as it was.

#include <QString>
#include <QStringList>

namespace desktop {

// The file name of the program's desktop entry.
inline constexpr char kDesktopEntryName[] = "zoveditor.desktop";

// The text of the desktop entry that opens a file with the program at
// programPath, with the actions that validate it and edit it.
QString DesktopEntryText(const QString& programPath, const QStringList& mimeTypes);

// mimeapps.list text with entry added at the end of each type's list of added
// associations (section and lines added where missing).
QString WithAddedAssociations(const QString& text, const QStringList& mimeTypes, const QString& entry);
// mimeapps.list text with entry taken out of each type's lists; a list left
// empty loses its line.
QString WithoutAssociations(const QString& text, const QStringList& mimeTypes, const QString& entry);

// $XDG_DATA_HOME/applications and $XDG_CONFIG_HOME/mimeapps.list (the
// defaults below $HOME when unset); empty when neither is known.
QString ApplicationsFolder();
QString MimeAppsListPath();

// Writes the desktop entry and adds it to mimeTypes' associations. False,
// with the reason in error, when a file cannot be written; the files are
// written atomically, so a failure leaves each whole.
bool InstallDesktopAssociations(const QString& programPath, const QStringList& mimeTypes, QString& error);
// Takes the program out of mimeTypes' lists and removes its desktop entry; a
// list left with nothing in it is removed.
bool RemoveDesktopAssociations(const QStringList& mimeTypes, QString& error);

} // namespace desktop
