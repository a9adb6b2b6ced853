#pragma once
// The browser's "View Source" editor: a machine-wide value under
// HKEY_LOCAL_MACHINE (and its twin under "SOFTWARE\Wow6432Node" where that
// exists) that names the program showing page sources. The value that was
// there is kept in "ZOVOldDefaultValue" for the restore. Making and restoring
// both work on the root object's settings store (in portable mode its INI
// file), whose state is given back when they end.
//
// This desktop has no counterpart: the keys are only kept in the emulated
// registry.

#include <cstdint>

class OlmRegistryExW;
class QWidget;

// Asks whether "View Source" should open the editor or the validator and makes
// that program the source viewer; noLaterHint leaves out the hint that it can
// be done later.
void MakeSourceViewer(QWidget* owner, bool noLaterHint);

// Modes of RestoreSourceViewer and RestoreViewSourceEditorKey.
inline constexpr int kRestoreAsking = 0;   // asks first and reports the outcome
inline constexpr int kRestoreQuietly = 1;  // no question, no outcome box
// Gives the source viewer back to the program that was there before. 0 when
// there is no settings store to do it with, else 1.
int RestoreSourceViewer(QWidget* owner, int mode);

// Restores one key: the saved value becomes the (default) again, then the key
// and its parent are deleted when left empty. reportOut becomes false when
// the "could not be restored" box was shown (only in kRestoreAsking and not
// for the Wow6432Node twin); okOut false when the (default) could not be
// deleted.
void RestoreViewSourceEditorKey(QWidget* owner, OlmRegistryExW& registry, const char16_t* key,
                                const char16_t* parentKey, int mode, bool& reportOut, bool& okOut, bool isWow64Key);
