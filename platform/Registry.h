#pragma once
// The class library's registry class over the emulated registry: one open
// key at a time, typed reads and writes that throw ERegistryException where
// the callers expect them to, and paths that are relative to the open key
// unless they begin with "\".

#include "platform/Exception.h"
#include "platform/RegistryApi.h"

#include <QString>
#include <QStringList>

#include <cstdint>

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
    explicit TRegistry(uint32_t access = KEY_ALL_ACCESS);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return rootKey_; }
    // Changing the root closes the open key.
    void SetRootKey(HKEY root);
    // Null while no key is open.
    HKEY CurrentKey() const { return currentKey_; }
    // Path of the open key from the root, without a leading "\".
    QString CurrentPath() const { return currentPath_; }
    uint32_t Access() const { return access_; }
    void SetAccess(uint32_t access) { access_ = access; }

    // Never throw; false when the key cannot be opened (the open key stays).
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // False when the most recent CloseKey closed a key whose hive could not
    // be written (the changes stay in memory and are written later).
    bool LastCloseFlushed() const { return lastCloseFlushed_; }

    // Deletes the key with all its subkeys.
    bool DeleteKey(const QString& key);
    bool KeyExists(const QString& key);
    bool ValueExists(const QString& name);
    void GetValueNames(QStringList& out);
    void GetKeyNames(QStringList& out);
    bool HasSubKeys();
    TRegDataType GetDataType(const QString& name);
    // Size in bytes, -1 when the value is missing.
    int GetDataSize(const QString& name);

    bool ReadBool(const QString& name);
    int32_t ReadInteger(const QString& name);
    // "" when the value is missing; the text ends at its first NUL.
    QString ReadString(const QString& name);
    // Bytes copied, 0 when the value is missing.
    int ReadBinaryData(const QString& name, void* buffer, int size);

    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteBinaryData(const QString& name, const void* buffer, int size);

    bool DeleteValue(const QString& name);
    // Moves data and type to the new name when the old exists and the new does not.
    void RenameValue(const QString& oldName, const QString& newName);

private:
    struct DataInfo {
        uint32_t type = REG_NONE;
        uint32_t size = 0;
    };

    HKEY BaseKey(bool relative) const;
    bool OpenWith(const QString& key, bool canCreate, uint32_t access);
    void ChangeKey(HKEY key, const QString& path);
    bool QueryInfo(const QString& name, DataInfo& info) const;
    void PutData(const QString& name, uint32_t type, const void* data, uint32_t size);

    HKEY rootKey_ = HKEY_CURRENT_USER;
    HKEY currentKey_ = nullptr;
    QString currentPath_;
    uint32_t access_;
    bool lastCloseFlushed_ = true;
};

// Decimal with optional leading blanks and sign, or hexadecimal after "$" or
// "0x", within 32 bits; anything else throws EConvertError.
int32_t StrToInt(const QString& text);
