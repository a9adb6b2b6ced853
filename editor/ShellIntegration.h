#pragma once
// The program's per-user file associations: the "ValidateZOVLite" and
// "EditZOVLite" verbs of the web file types under HKEY_CURRENT_USER
// "Software\Classes", and, so that they take effect on this desktop, a desktop
// entry of the program with the same two actions, listed for the MIME types of
// the same extensions (editor/DesktopAssociations.h).
//
// Every message goes through MessageBoxTD with the caller's window as owner.

#include "foundation/StrStoreW.h"

#include <cstdint>

class QWidget;

// Modes of GetPathFromRegistry.
inline constexpr int kPathOfNamedExecutable = 0;  // the executable's file name is read from valueName
inline constexpr int kPathWithValueName = 1;      // valueName itself is the file name

// The installation folder ("InstallDirV110") with a trailing separator in
// pathOut, followed by the executable's file name; the running program's
// folder and file name where no value is stored. A value stored empty fails,
// with the box that asks for a new installation.
// The boxes of the shell integration: the caller's window owns them; a footer,
// when given, is an information footer.
int ShellBox(QWidget* owner, const char16_t* text, const char16_t* title, uint32_t style, const char16_t* instruction,
             const char16_t* footer);

bool GetPathFromRegistry(QWidget* owner, StrStoreW& exeOut, StrStoreW& pathOut, const char16_t* valueName, int mode);

// Writes one verb of one extension, giving the extension its class and the
// class its description where they are missing.
bool AddFileAssociation(const char16_t* extension, const char16_t* caption, const char16_t* executable,
                        const char16_t* arguments, const char16_t* defaultClass, const char16_t* verb,
                        const char16_t* typeDescription);

// Asks, then adds every verb of the web file types. laterHint adds to the
// question how to do it later; report shows the outcome. A failure to read
// the executables' paths is shown also without report when an owner is
// given. True when the user declines.
bool AddFileAssociations(QWidget* owner, bool laterHint, bool report);

// Removes verb (and secondVerb, when not null) from the extension's class.
// False when the extension has no per-user class or a key cannot be deleted.
bool DeleteShellVerb(const char16_t* extension, const char16_t* verb, const char16_t* secondVerb);

// Removes every verb AddFileAssociations adds, and the program's desktop
// associations and entry; with report, shows the outcome.
bool RemoveFileAssociations(QWidget* owner, bool report);
