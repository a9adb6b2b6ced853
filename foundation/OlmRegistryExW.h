#pragma once
// OlmRegistryExW: the program's settings store.
//
// A registry class with two additions:
// - a fallback to the default user profile: a value missing under
//   HKEY_CURRENT_USER is read from the same key under HKEY_USERS\.DEFAULT
//   and, depending on the read, copied to the current user;
// - a portable mode in which the same operations work on one INI file
//   instead of the registry: every key is a section ("HCU_" or "HLM_" plus the
//   key path), every value a line; stored paths may carry placeholders for the
//   program folder and drive.
//
// Reads take the default in their in/out value and nearly always succeed;
// failures are reported by results, not exceptions. A typical job:
// Reset, SetRootKey, OpenKeyEx, reads or writes, CloseAll.
//
// Keys are opened from the root key (any open key is closed first), in both
// modes, so a relative key path means the same in the registry and in the INI
// file.

#include "foundation/StrStoreW.h"
#include "platform/Registry.h"

#include <QString>

#include <cstdint>
#include <memory>

class TMemIniFile;

class OlmRegistryExW : public TRegistry {
public:
    // Flags of the typed reads and string writes.
    enum : uint32_t {
        kWriteBack = 0x1,          // write the result to the current key when the value was missing there
        kWriteBackNonEmpty = 0x2,  // with kWriteBack: only when the result is not empty
        kPathPlaceholders = 0x4,   // INI mode: store paths in placeholder form, expand them when read
    };
    // Bits of Flags().
    enum : uint32_t {
        kFallbackOn = 0x1,   // a default-profile reader exists
        kFallbackKey = 0x2,  // the open key has its default-profile twin open
        kIniMode = 0x4,
    };
    // Flag of MakePathPlaceholders.
    enum : uint32_t { kAppend = 0x1 };

    explicit OlmRegistryExW(bool useDefaultUser);
    ~OlmRegistryExW() override;

    // --- Life cycle and mode ----------------------------------------------------
    // Creates or deletes the default-profile reader; throws Exception "2011021800"
    // when it cannot be created.
    void SetUseDefaultUser(bool on);
    // Closes the keys of this store and its reader, then writes and frees the
    // INI object. False when a hive or the INI file could not be written.
    bool CloseAll();
    // CloseAll, then SetUseDefaultUser; with requireNoIni an INI object that
    // survived throws Exception "2011062000: ini is NOT null when it should be".
    void Reset(bool useDefaultUser, bool requireNoIni);

    // --- Keys ------------------------------------------------------------------------
    // True even when the key could not be opened: the reads then fall back to
    // the default profile or give their defaults.
    bool OpenKeyEx(const QString& key, bool canCreate);
    bool OpenKeyReadOnlyEx(const QString& key);
    void CloseKeyEx();
    bool DeleteKeyEx(const QString& key);
    // Deletes the key when it holds no values and no subkeys.
    void DeleteKeyIfEmpty(const QString& key);

    // --- Values (of the key opened last) -----------------------------------------------
    bool ValueExistsEx(const QString& name);
    bool ReadBoolEx(const QString& name, bool& value);
    bool ReadIntegerEx(const QString& name, int32_t& value, uint32_t flags);
    bool ReadIntegerEx(const QString& name, uint32_t& value, uint32_t flags);
    // Copies at most bufferChars - 1 units and ends the buffer with a NUL; false,
    // touching nothing, for a null buffer or a bufferChars below 1.
    bool ReadStringEx(const QString& name, char16_t* buffer, int bufferChars, uint32_t flags);
    bool ReadStringEx(const QString& name, StrStoreW& value, uint32_t flags);
    // Registry only: the boolean write-back of ReadBoolEx.
    bool WriteBoolEx(const QString& name, bool value);
    bool WriteIntegerEx(const QString& name, int32_t value);
    bool WriteStringEx(const QString& name, const QString& value, uint32_t flags);
    bool WriteStringEx(const QString& name, const StrStoreW& value, uint32_t flags);
    bool WriteStringEx(const QString& name, const char16_t* value, uint32_t flags);
    bool DeleteValueEx(const QString& name);

    // --- Portable mode -----------------------------------------------------------------
    // On: throws Exception "filename is NULL or empty" without a name; tries five
    // times to load the file (200 ms apart) and shows box 2 when all fail. The
    // mode is on exactly when the result is true. Off: saves and leaves the mode.
    bool SetIniFile(bool on, const StrStoreW* fileName);
    // Saves the INI object when it has unsaved changes (box 1 and false when
    // that fails); with free, deletes it.
    bool FlushIni(bool free);

    // The texts that the placeholders stand for, set by the owner: the program's
    // drive (empty where there are no drives) and the program folder with its
    // trailing separator.
    void SetDriveText(const StrStoreW& drive) { drive_ = drive; }
    void SetFolderText(const StrStoreW& folder) { folder_ = folder; }
    const StrStoreW& DriveText() const { return drive_; }
    const StrStoreW& FolderText() const { return folder_; }

    // INI mode only: a path beginning with the folder placeholder "**:\" (or
    // "**:/", which earlier versions wrote on Posix systems) gets the folder
    // text in its place, one beginning with "*:" the drive text. True when
    // something was replaced.
    bool ExpandPathPlaceholders(StrStoreW& path);
    // Appends (kAppend) or assigns to target the placeholder form of source:
    // in INI mode a path inside the program folder becomes "**:\" plus the
    // rest, another path on the program's drive "*:" plus the rest; everything
    // else is taken unchanged. An empty folder text matches nothing; an empty
    // drive text matches every path outside the folder, which is then stored
    // as "*:" plus the whole path and reads back unchanged. Posix path style
    // compares exactly, Windows style without regard to case.
    StrStoreW& MakePathPlaceholders(StrStoreW& target, const StrStoreW& source, uint32_t flags);

    // Kinds of ShowIniErrorOnce; other kinds show nothing.
    static constexpr int kIniCannotUpdate = 1;
    static constexpr int kIniCannotCreate = 2;
    static constexpr int kIniCannotRead = 3;
    // Shows the box of an INI failure unless it was shown since the last
    // successful save. The already-shown bits are shared by all stores of the process.
    void ShowIniErrorOnce(int kind);
    // The window that owns the INI error boxes (none by default).
    static void SetIniErrorBoxOwner(void* owner);
    static uint32_t IniErrorsShown();
    static void ResetIniErrorsShownForTests();

    // --- State, for callers that must know and for tests --------------------------------
    uint32_t Flags() const { return flags_; }
    bool IsIniMode() const { return (flags_ & kIniMode) != 0; }
    bool HasIniObject() const { return ini_ != nullptr; }
    const QString& CurrentSection() const { return currentSection_; }
    const StrStoreW& IniFileName() const { return iniFileName_; }
    uint32_t UnsavedWrites() const { return unsavedWrites_; }

private:
    // The overloads differ only in the message their INI form throws without an INI object.
    bool ReadIntegerImpl(const QString& name, int32_t& value, uint32_t flags, const char16_t* noIniMessage);
    bool ReadStringImpl(const QString& name, QString& value, uint32_t flags, const char16_t* noIniMessage);
    bool WriteStringImpl(const QString& name, const QString& value, uint32_t flags, const char16_t* noIniMessage);

    // INI forms.
    bool OpenKeyIni(const QString& key, bool canCreate);
    bool DeleteKeyIni(const QString& key);
    void DeleteKeyIfEmptyIni(const QString& key);
    bool ValueExistsIni(const QString& name);
    bool ReadBoolIni(const QString& name, bool& value);
    bool ReadIntegerIni(const QString& name, int32_t& value, uint32_t flags, const char16_t* noIniMessage);
    bool ReadStringIni(const QString& name, QString& value, uint32_t flags, const char16_t* noIniMessage);
    bool WriteIntegerIni(const QString& name, int32_t value);
    bool WriteStringIni(const QString& name, const QString& value, uint32_t flags, const char16_t* noIniMessage);
    bool DeleteValueIni(const QString& name);

    void RequireIni(const char16_t* message) const;
    bool EnsureIni();
    QString SectionOf(const QString& key) const;
    QString ExpandedPath(const QString& path);
    QString PlaceholderPath(const QString& path);

    StrStoreW drive_;
    StrStoreW folder_;
    std::unique_ptr<OlmRegistryExW> fallback_;
    uint32_t flags_ = 0;
    std::unique_ptr<TMemIniFile> ini_;
    QString currentSection_;
    StrStoreW iniFileName_;
    uint32_t unsavedWrites_ = 0;
};

// --- Plain registry helpers -------------------------------------------------------------

// Deletes a key without subkeys; true also when there is no such key.
bool DeleteRegistryKey(HKEY root, const char16_t* subKey);

// The value's data with two more zero bytes, so a text always ends with a NUL;
// null when it cannot be read. With createIfMissing a missing key or value is
// first written as defaultText.
std::unique_ptr<char16_t[]> ReadRegistryValue(const char16_t* valueName, const char16_t* defaultText, HKEY root,
                                              const char16_t* subKey, bool createIfMissing);

// ReadRegistryValue with value's text as the default; on success value holds
// the text up to its first NUL.
bool ReadRegistryString(const char16_t* valueName, StrStoreW& value, bool createIfMissing, HKEY root,
                        const char16_t* subKey);

// Creates or opens the key; when both valueName and text are given, stores
// text (with its NUL) as REG_SZ. False when anything fails, including the
// write of the hive when the key is closed.
bool WriteRegistryString(const char16_t* valueName, const char16_t* text, HKEY root, const char16_t* subKey);
