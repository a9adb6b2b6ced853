#pragma once
// The registry interface the settings code was written against: keys, typed
// values, handles and Win32 error codes, emulated over text hive files.
//
// Hives: HKEY_CURRENT_USER is HKCU.reg in the user's registry folder;
// HKEY_LOCAL_MACHINE and HKEY_USERS\.DEFAULT are HKLM.reg and HKU-DEFAULT.reg
// in the system registry folder; HKEY_CLASSES_ROOT is a merged view of
// HKCU\Software\Classes over HKLM\Software\Classes. Text is UTF-16
// (char16_t), sizes are in bytes unless a parameter says "Chars".
//
// All handles share one process-wide state, so the settings store, its
// default-profile reader and any other user in the process see one registry.
// Changes are kept in memory and written to the hive file when the last
// handle that wrote to the hive is closed, on RegFlushKey, and at exit.

#include <cstdint>
#include <string>
#include <vector>

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using LSTATUS = int32_t;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t(0x80000003u));

inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
// The hive file could not be written; the change stays in memory and the
// next flush tries again.
inline constexpr LSTATUS ERROR_WRITE_FAULT = 29;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

inline constexpr uint32_t KEY_QUERY_VALUE = 0x1;
inline constexpr uint32_t KEY_SET_VALUE = 0x2;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x4;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x8;
inline constexpr uint32_t KEY_NOTIFY = 0x10;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

inline constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;

inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;
inline constexpr uint32_t REG_QWORD = 11;

// Opens an existing key. A subKey of null or "" opens `key` itself again.
// Asking for write access on a read-only hive fails with ERROR_ACCESS_DENIED.
LSTATUS RegOpenKeyExW(HKEY key, const char16_t* subKey, uint32_t options, uint32_t access, HKEY* result);

// Opens the key, creating it and its missing parents. `disposition` (may be
// null) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Key names
// holding control characters are refused with ERROR_INVALID_PARAMETER.
LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, uint32_t options, uint32_t access, HKEY* result,
                        uint32_t* disposition = nullptr);
// The same with the Win32 reserved, class and security slots (ignored).
LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, uint32_t reserved, char16_t* keyClass, uint32_t options,
                        uint32_t access, const void* security, HKEY* result, uint32_t* disposition);

// Reads a value (null or "" names the default value). With data null and
// dataSize given, only the size is returned. A buffer that is too small gives
// ERROR_MORE_DATA with *dataSize set to the size needed.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, uint32_t* type, uint8_t* data, uint32_t* dataSize);
LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, uint32_t* reserved, uint32_t* type, uint8_t* data,
                         uint32_t* dataSize);

// Stores the bytes exactly as given, whatever the type (a REG_SZ value keeps
// or lacks its terminator as the caller passes it).
LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, uint32_t type, const uint8_t* data, uint32_t dataSize);
LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, uint32_t reserved, uint32_t type, const uint8_t* data,
                       uint32_t dataSize);

LSTATUS RegDeleteValueW(HKEY key, const char16_t* valueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise). A subKey
// of null or "" deletes `key` itself. Other handles to the deleted key then
// answer ERROR_KEY_DELETED.
LSTATUS RegDeleteKeyW(HKEY key, const char16_t* subKey);

// Deletes subKey with everything below it; with a null or "" subKey, deletes
// the subkeys and values of `key` and keeps the key.
LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey);

// Enumerates values in creation order. *nameChars holds the buffer's size in
// characters on entry (terminator included) and the name's length on return.
LSTATUS RegEnumValueW(HKEY key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t* type, uint8_t* data,
                      uint32_t* dataSize);
LSTATUS RegEnumValueW(HKEY key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t* reserved,
                      uint32_t* type, uint8_t* data, uint32_t* dataSize);

// Enumerates subkeys in creation order; the trailing Win32 slots are ignored.
LSTATUS RegEnumKeyExW(HKEY key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t* reserved = nullptr,
                      char16_t* keyClass = nullptr, uint32_t* classChars = nullptr, void* lastWriteTime = nullptr);

// Closes the handle. When this was the last open handle that wrote to its
// hive, the hive is written; if that write fails the handle is still closed
// and the result is ERROR_WRITE_FAULT. Closing a predefined key does nothing.
LSTATUS RegCloseKey(HKEY key);

// Writes the handle's hive now when it has unsaved changes;
// ERROR_WRITE_FAULT when that fails.
LSTATUS RegFlushKey(HKEY key);

namespace platform::RegistryEmulation {

// Writes every hive with unsaved changes; false when any write failed. The
// program calls it before it exits; an atexit handler does it as a backstop.
bool FlushAll();

// Result of the most recent hive write attempted by this process (true when
// none was attempted yet). Per-close results come from RegCloseKey.
bool LastFlushSucceeded();

// Reads the whole of HKEY_CURRENT_USER's file now, so that damage is found
// at once, and the file kept aside and rewritten, rather than by whichever
// writer comes next (another library of the process may keep its notices to
// itself). False when a damaged file could not be rewritten.
bool RepairUserHive();

// The file that holds HKEY_CURRENT_USER, for messages that must name it.
std::string UserHivePath();

// Something the user must be told about their own hive's file (the system's
// hives only have their line on standard error). Each file gives each kind
// once per process, its line on standard error included, however often it
// happens again.
struct HiveNotice {
    enum class Kind {
        NotWritten,       // a write failed: the changes stay in memory only
        DamagedKeptAside, // a damaged file was copied aside and rewritten
    };
    Kind kind;
    std::string file;
    std::string detail; // NotWritten: the reason; DamagedKeptAside: the copy's path
    size_t line = 0;    // DamagedKeptAside: the first line not understood
};

// The notices not taken yet, oldest first.
std::vector<HiveNotice> TakeHiveNotices();

// Forgets every hive and handle, unsaved changes included, and reads the
// folder environment variables again on next use. For tests only.
void ResetForTests();

} // namespace platform::RegistryEmulation
