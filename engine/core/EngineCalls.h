/*
 * Declares the operations on handles, global values, options and dialogs behind the engine's
 * exports. A configuration or job starts with NewHandle, is set and read by id, and ends with
 * FreeHandle. Failure is mostly -1, or null for strings.
 */
#pragma once
// What the engine's exported calls do, by handle kind and id. The exports
// themselves only add the test hooks around these.

#include <cstdint>

namespace EngineCalls {

int NewHandle(int kind);
int FreeHandle(int handle);
int HandleCount(int kind);

int SetInteger(int handle, int id, int value);
int SetString(int handle, int id, const char16_t* text);
int SetFlag(int handle, int id, uint32_t mask, int on);
int GetFlag(int handle, int id, uint32_t mask);
int GetInteger(int handle, int id);
// The caller borrows this text and must copy it before changing or freeing the object.
const char16_t* GetString(int handle, int id);

int GetItemInteger(int handle, int id, int index);
const char16_t* GetItemString(int handle, int id, int index);
int SetItemInteger(int handle, int id, int index, int value);
// Needs a configuration handle, even though the answer depends only on the name.
int GetNamedInteger(int handle, int id, const char16_t* name);

int GetGlobalInteger(int id);
int SetGlobalInteger(int id, int value);
const char16_t* GetGlobalString(int id);
int SetGlobalString(int id, const char16_t* text);
int GetGlobalFlag(int id, uint32_t mask);
int SetGlobalFlag(int id, uint32_t mask, int on);
const char16_t* DisplayName(int id, int value);
int SetPointer(int id, void* function);

int ReadOptions(int configuration);
int WriteOptions(int configuration);
int LoadHtmlConfiguration(int configuration, int mode);
// Returns 1 for OK, 0 for Cancel and -1 for a bad handle.
int OpenOptionsDialog(void* owner, int configuration, int page);
int DisplayMessage(void* owner, int id, int flag);
int DisplayHelp(void* owner, int command, const char16_t* text, int flags);

} // namespace EngineCalls
