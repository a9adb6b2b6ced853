#pragma once
// Settings load and save: which key holds which field of the settings
// records, under which value name, with which read flags, in which order
// values are read at start-up and written at exit; the first run after
// installation; the deletion of stored web user names and passwords.
// Everything goes through the root object's settings store.

#include "foundation/StrStoreExW.h"

#include <QString>

#include <cstdint>

class QWidget;

// The tip window's position (left, top, width, height, maximised), kept for
// the tip window as an integer-list text.
extern StrStoreExW TipFormPosition;

// True when every key opened and every value was read (a missing value is no
// failure: its field keeps its default, which is written for the current
// user). Called once, before the main window exists.
bool LoadSettingsFromRegistry();

// True when every write succeeded. Called once, at the end of an orderly shutdown.
bool SaveSettingsToRegistry();

// Reads the two interface words that start-up needs before the full load:
// "Flags2V45" and "Flags5".
void ReloadInterfaceFlags();

// Marks the run as the first after installation; returns true.
bool MarkFirstRunAfterInstall();

// What DeleteOpenFromWebCredentials deletes.
inline constexpr int kUserNamesAndPasswords = 1;
inline constexpr int kPasswordsOnly = 2;
// Flag of DeleteOpenFromWebCredentials: with kUserNamesAndPasswords the
// outcome is shown, owned by owner.
inline constexpr uint32_t kShowOutcome = 0x1;
// True when the deletion succeeded.
bool DeleteOpenFromWebCredentials(QWidget* owner, int type, uint32_t flags);

// The file the settings store reads and writes: the portable INI file, or the
// current user's registry hive.
QString SettingsFileName();

// Tells the user, and standard error, that the settings could not be read
// from SettingsFileName() and that the program ends.
void ReportSettingsLoadFailure();

// Tells the user, once per file and kind, of a settings file that could not be
// written (the changes since are lost) or that was damaged and rewritten (its
// damaged form kept aside). Shows what the settings store noticed since the
// last call; nothing when all went well.
void ReportSettingsStoreNotices();
