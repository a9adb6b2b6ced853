#pragma once
// Makes the program the desktop's handler of file types: a desktop entry in
// $XDG_DATA_HOME/applications and the program's name at the front of the
// types' lists in $XDG_CONFIG_HOME/mimeapps.list ("[Default Applications]"
// and "[Added Associations]").
//
// The program's name goes before the names that were there, never in their
// place: removing it gives each type back what it had, without a copy of the
// old defaults to go stale. A type whose list the user has changed since
// keeps the user's choice; only our name leaves it. Every other line of the
// file stays as it was.

#include <QString>
#include <QStringList>

namespace desktop {

// The file name of the program's desktop entry.
inline constexpr char kDesktopEntryName[] = "zoveditor.desktop";

// The text of the desktop entry that opens a file with the program at programPath.
QString DesktopEntryText(const QString& programPath, const QStringList& mimeTypes);

// mimeapps.list text with entry put at the front of each type's list in both
// sections (sections and lines added where missing).
QString WithDefaults(const QString& text, const QStringList& mimeTypes, const QString& entry);
// mimeapps.list text with entry taken out of each type's list in both
// sections; a list left empty loses its line.
QString WithoutDefaults(const QString& text, const QStringList& mimeTypes, const QString& entry);

// $XDG_DATA_HOME/applications and $XDG_CONFIG_HOME/mimeapps.list (the
// defaults below $HOME when unset); empty when neither is known.
QString ApplicationsFolder();
QString MimeAppsListPath();

// Writes the desktop entry and makes it the default for mimeTypes. False,
// with the reason in error, when a file cannot be written; the files are
// written atomically, so a failure leaves each whole.
bool InstallDesktopDefaults(const QString& programPath, const QStringList& mimeTypes, QString& error);
// Takes the program out of mimeTypes' lists and removes its desktop entry.
bool RemoveDesktopDefaults(const QStringList& mimeTypes, QString& error);

} // namespace desktop
