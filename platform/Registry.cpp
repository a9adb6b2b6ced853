/*
 * Wraps the handle-based registry calls in an object that owns at most one open key, beside a root
 * it does not own. Opening goes through OpenWith, which swaps keys once the new one is open, so a
 * failed open leaves the old key in use. Value calls act on the open key and get an invalid-handle
 * error while there is none; reads ask for a value's size or type before fetching its bytes.
 * Status codes turn into false, -1, an empty result or an exception, depending on the method.
 */
#include "platform/Registry.h"

#include <algorithm>
#include <vector>

namespace {

// Points into the string's own zero-terminated buffer, so the result must not outlive the string
// or a change to it.
const char16_t* Units(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

[[noreturn]] void ThrowRegistry(const char* format, const QString& name)
{
    throw ERegistryException(QString::fromLatin1(format).arg(name).toStdU16String());
}

[[noreturn]] void GetDataFailed(const QString& name) { ThrowRegistry("Failed to get data for '%1'", name); }
[[noreturn]] void InvalidDataType(const QString& name) { ThrowRegistry("Invalid data type for '%1'", name); }

bool IsText(uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

QString JoinPath(const QString& base, const QString& sub)
{
    if (base.isEmpty())
        return sub;
    if (sub.isEmpty())
        return base;
    return base + u'\\' + sub;
}

// Enumerates names (values or subkeys) with a buffer that grows as needed.
template <class Enumerate>
void CollectNames(QStringList& out, Enumerate enumerate)
{
    std::vector<char16_t> buffer(256);
    for (uint32_t index = 0;;) {
        uint32_t chars = uint32_t(buffer.size());
        const LSTATUS status = enumerate(index, buffer.data(), &chars);
        if (status == ERROR_MORE_DATA) {
            // The length reported here leaves out the terminator, hence the + 1. A 600-character
            // name against 256 units gives max(512, 601) = 601, and the same index is then tried
            // again.
            buffer.resize(std::max<size_t>(buffer.size() * 2, size_t(chars) + 1));
            continue;
        }
        // The end of the list and a real error both stop here; the names gathered so far stay in
        // the list.
        if (status != ERROR_SUCCESS)
            return;
        out.append(QString::fromUtf16(buffer.data(), qsizetype(chars)));
        ++index;
    }
}

} // namespace

TRegistry::TRegistry(uint32_t access) : access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root)
{
    if (root == rootKey_)
        return;
    rootKey_ = root;
    CloseKey();
}

// With no key open a relative path also starts at the root, so "Software" and "\Software" then
// name the same key.
HKEY TRegistry::BaseKey(bool relative) const { return currentKey_ && relative ? currentKey_ : rootKey_; }

bool TRegistry::OpenWith(const QString& key, bool canCreate, uint32_t access)
{
    const bool relative = !key.startsWith(u'\\');
    const QString sub = relative ? key : key.mid(1);
    HKEY opened = nullptr;
    // An empty path names the base key itself, which already exists, so it is opened even when
    // creation is allowed.
    const LSTATUS status = canCreate && !sub.isEmpty()
                               ? RegCreateKeyExW(BaseKey(relative), Units(sub), REG_OPTION_NON_VOLATILE, access,
                                                 &opened, nullptr)
                               : RegOpenKeyExW(BaseKey(relative), Units(sub), 0, access, &opened);
    if (status != ERROR_SUCCESS)
        return false;
    QString clean = sub;
    if (clean.endsWith(u'\\'))
        clean.chop(1);
    // The full path is joined before ChangeKey runs, because closing the old key clears
    // currentPath_. With "Software\App" open, "Fonts\" gives "Software\App\Fonts".
    ChangeKey(opened, currentKey_ && relative ? JoinPath(currentPath_, clean) : clean);
    return true;
}

void TRegistry::ChangeKey(HKEY key, const QString& path)
{
    CloseKey();
    currentKey_ = key;
    currentPath_ = path;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) { return OpenWith(key, canCreate, access_); }

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    // The narrower rights are what the class library falls back to where
    // the full read right is refused.
    for (const uint32_t access : {KEY_READ, KEY_READ & ~KEY_NOTIFY, KEY_QUERY_VALUE}) {
        if (OpenWith(key, false, access)) {
            // The rights that worked replace the earlier ones, so a later OpenKey asks for these
            // too.
            access_ = access;
            return true;
        }
    }
    return false;
}

void TRegistry::CloseKey()
{
    // Reset first, so that a close with no open key does not repeat an earlier failure.
    lastCloseFlushed_ = true;
    if (!currentKey_)
        return;
    // The key is forgotten whatever the result, since the handle is gone even when the hive could
    // not be written.
    lastCloseFlushed_ = RegCloseKey(currentKey_) != ERROR_WRITE_FAULT;
    currentKey_ = nullptr;
    currentPath_.clear();
}

bool TRegistry::DeleteKey(const QString& key)
{
    const bool relative = !key.startsWith(u'\\');
    const QString sub = relative ? key : key.mid(1);
    const HKEY base = BaseKey(relative);
    if (sub.isEmpty()) {
        // "" names the open key itself; never empty the whole root.
        if (base == rootKey_)
            return false;
        // Two steps: the tree call with a null subkey empties the key but keeps it, and the second
        // call removes the key, which by then has no subkeys. The handle stays open until
        // CloseKey.
        return RegDeleteTreeW(base, nullptr) == ERROR_SUCCESS && RegDeleteKeyW(base, nullptr) == ERROR_SUCCESS;
    }
    return RegDeleteTreeW(base, Units(sub)) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const QString& key)
{
    const bool relative = !key.startsWith(u'\\');
    const QString sub = relative ? key : key.mid(1);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(BaseKey(relative), Units(sub), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool TRegistry::QueryInfo(const QString& name, DataInfo& info) const
{
    // Null data asks for the type and size without copying anything.
    return RegQueryValueExW(currentKey_, Units(name), &info.type, nullptr, &info.size) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const QString& name)
{
    DataInfo info;
    return QueryInfo(name, info);
}

void TRegistry::GetValueNames(QStringList& out)
{
    out.clear();
    CollectNames(out, [this](uint32_t index, char16_t* name, uint32_t* chars) {
        return RegEnumValueW(currentKey_, index, name, chars, nullptr, nullptr, nullptr);
    });
}

void TRegistry::GetKeyNames(QStringList& out)
{
    out.clear();
    CollectNames(out, [this](uint32_t index, char16_t* name, uint32_t* chars) {
        return RegEnumKeyExW(currentKey_, index, name, chars);
    });
}

bool TRegistry::HasSubKeys()
{
    // One unit holds no more than the terminator, so a first subkey answers ERROR_MORE_DATA. That
    // proves it exists without fetching its name.
    char16_t name[1];
    uint32_t chars = 1;
    const LSTATUS status = RegEnumKeyExW(currentKey_, 0, name, &chars);
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

TRegDataType TRegistry::GetDataType(const QString& name)
{
    DataInfo info;
    if (!QueryInfo(name, info))
        return rdUnknown;
    switch (info.type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
    }
}

int TRegistry::GetDataSize(const QString& name)
{
    DataInfo info;
    return QueryInfo(name, info) ? int(info.size) : -1;
}

bool TRegistry::ReadBool(const QString& name) { return ReadInteger(name) != 0; }

int32_t TRegistry::ReadInteger(const QString& name)
{
    DataInfo info;
    if (!QueryInfo(name, info))
        GetDataFailed(name);
    if (info.type != REG_DWORD)
        InvalidDataType(name);
    // Zeroed because stored data shorter than four bytes overwrites just part of it. Longer data
    // fails with ERROR_MORE_DATA and throws.
    int32_t value = 0;
    uint32_t size = sizeof value;
    if (RegQueryValueExW(currentKey_, Units(name), nullptr, reinterpret_cast<uint8_t*>(&value), &size) !=
        ERROR_SUCCESS)
        GetDataFailed(name);
    return value;
}

QString TRegistry::ReadString(const QString& name)
{
    const int size = GetDataSize(name);
    // Covers a missing value (-1), an empty one and a single stray byte. None holds a whole
    // character, and the type is not checked for them.
    if (size <= 1)
        return QString();
    // The extra unit makes room for an odd last byte: 5 bytes get 3 units, of which the 2 whole
    // ones are searched for a NUL. Stored text may lack its terminator, so the search is bounded
    // too.
    std::vector<char16_t> units(size_t(size) / 2 + 1, 0);
    uint32_t type = REG_NONE;
    uint32_t got = uint32_t(size);
    if (RegQueryValueExW(currentKey_, Units(name), &type, reinterpret_cast<uint8_t*>(units.data()), &got) !=
        ERROR_SUCCESS)
        GetDataFailed(name);
    if (!IsText(type))
        InvalidDataType(name);
    size_t length = 0;
    const size_t whole = got / 2;
    while (length < whole && units[length] != 0)
        ++length;
    return QString::fromUtf16(units.data(), qsizetype(length));
}

int TRegistry::ReadBinaryData(const QString& name, void* buffer, int size)
{
    DataInfo info;
    if (!QueryInfo(name, info))
        return 0;
    // Compared in 64 bits so that a large stored size cannot turn negative. A negative buffer size
    // is refused whatever the value holds.
    if (IsText(info.type) || info.type == REG_DWORD || int64_t(info.size) > int64_t(size))
        InvalidDataType(name);
    uint32_t got = info.size;
    if (RegQueryValueExW(currentKey_, Units(name), nullptr, static_cast<uint8_t*>(buffer), &got) != ERROR_SUCCESS)
        GetDataFailed(name);
    return int(got);
}

void TRegistry::PutData(const QString& name, uint32_t type, const void* data, uint32_t size)
{
    if (RegSetValueExW(currentKey_, Units(name), type, static_cast<const uint8_t*>(data), size) != ERROR_SUCCESS)
        ThrowRegistry("Failed to set data for '%1'", name);
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteInteger(const QString& name, int32_t value) { PutData(name, REG_DWORD, &value, sizeof value); }

void TRegistry::WriteString(const QString& name, const QString& value)
{
    // The stored size counts the terminator: "abc" takes (3 + 1) * 2 = 8 bytes.
    PutData(name, REG_SZ, value.utf16(), uint32_t(value.size() + 1) * 2);
}

void TRegistry::WriteExpandString(const QString& name, const QString& value)
{
    PutData(name, REG_EXPAND_SZ, value.utf16(), uint32_t(value.size() + 1) * 2);
}

void TRegistry::WriteBinaryData(const QString& name, const void* buffer, int size)
{
    PutData(name, REG_BINARY, buffer, uint32_t(size < 0 ? 0 : size));
}

bool TRegistry::DeleteValue(const QString& name)
{
    return RegDeleteValueW(currentKey_, Units(name)) == ERROR_SUCCESS;
}

void TRegistry::RenameValue(const QString& oldName, const QString& newName)
{
    DataInfo info;
    // Renaming a value to its own name also ends here, because the new name exists. Going on would
    // write the value and then delete it.
    if (!QueryInfo(oldName, info) || ValueExists(newName))
        return;
    std::vector<uint8_t> data(info.size);
    uint32_t size = info.size;
    if (RegQueryValueExW(currentKey_, Units(oldName), &info.type, data.data(), &size) != ERROR_SUCCESS)
        GetDataFailed(oldName);
    // Written before the old name goes, so a refused write loses nothing.
    PutData(newName, info.type, data.data(), size);
    DeleteValue(oldName);
}

int32_t StrToInt(const QString& text)
{
    const char16_t* p = Units(text);
    const char16_t* const end = p + text.size();
    const auto fail = [&text]() -> int32_t {
        throw EConvertError((QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value")).toStdU16String());
    };
    while (p < end && *p == u' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+'))
        negative = *p++ == u'-';
    bool hex = false;
    if (p < end && *p == u'$') {
        hex = true;
        ++p;
    } else if (end - p >= 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
        hex = true;
        p += 2;
    }
    // A sign or prefix without digits fails here, as does blank text: "", "-" and "$" are not
    // numbers.
    if (p == end)
        return fail();
    // Hexadecimal covers all 32 bits (so "$FFFFFFFF" is -1); decimal stays within the signed range.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; p < end; ++p) {
        int digit;
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return fail();
        // The value was within the limit before this step, so at most 0xFFFFFFFF * 16 + 15 is
        // formed, which fits 64 bits. The check after each digit keeps long input from wrapping
        // round.
        value = value * (hex ? 16 : 10) + uint64_t(digit);
        if (value > limit)
            return fail();
    }
    const auto magnitude = uint32_t(value);
    // Negated as unsigned because 2147483648 has no positive int32_t: "-2147483648" gives 0 -
    // 0x80000000 = 0x80000000, the lowest value.
    return int32_t(negative ? 0u - magnitude : magnitude);
}
