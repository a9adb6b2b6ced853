/*
 * Reads and writes named settings either in the registry or, in INI mode, in an INI file held in
 * memory, where each key path becomes one section. Methods with an Ini counterpart branch to it on
 * IsIniMode(). A key must be opened before its values are used; the typed reads take the caller's
 * variable as the default, and in registry mode they may look in a second store opened on the
 * default profile before the default is kept or written back. INI writes change only the memory
 * copy and raise unsavedWrites_, and FlushIni later saves the file. The functions at the end work
 * on registry handles directly and share no state with the class.
 */
#include "foundation/OlmRegistryExW.h"

#include "foundation/SettingsKeys.h"
#include "platform/CharClass.h"
#include "platform/MemIniFile.h"
#include "platform/PathStyle.h"
#include "platform/SystemMessageBox.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>

namespace {

// Which INI error boxes were shown since the last successful save, for every store of the process.
uint32_t g_iniErrorsShown = 0;
// Passed to the INI error boxes of every store; null until SetIniErrorBoxOwner is called.
void* g_iniErrorBoxOwner = nullptr;

// A file that cannot be loaded blocks the calling thread for about a second: 5 attempts, each
// followed by a pause of 200 ms.
constexpr int kIniLoadAttempts = 5;
constexpr auto kIniLoadPause = std::chrono::milliseconds(200);

// QChar and char16_t are both 16 bits wide. The pointer is valid only while the QString lives
// unchanged.
const char16_t* Units(const QString& text) { return reinterpret_cast<const char16_t*>(text.constData()); }

QString ToQString(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

void AssignQString(StrStoreW& target, const QString& text) { target.setStringAndStringLength(Units(text), int(text.size())); }

bool HasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

// The INI sections of the two roots: the prefix and the key path.
constexpr char16_t kCurrentUserSection[] = u"HCU_";
constexpr char16_t kLocalMachineSection[] = u"HLM_";

// The values that hold passwords: an INI file holding any of them is kept
// from other users (the registry's user hive always is).
struct SecretPlace {
    const char16_t* key;
    const char16_t* value; // null: every value of the key
};
constexpr SecretPlace kSecretPlaces[] = {
    {kOpenFromWebPasswordsKey, nullptr},
    {kValidatorKey, u"ProxyPassword"},
};

// Looks only at current-user sections. A name with an empty value does not count, so a cleared
// password does not restrict the file.
bool HoldsSecrets(const TMemIniFile& ini)
{
    for (const SecretPlace& place : kSecretPlaces) {
        const QString section = QString::fromUtf16(kCurrentUserSection) + QString::fromUtf16(place.key);
        const QStringList names =
            place.value ? QStringList{QString::fromUtf16(place.value)} : ini.ReadSection(section);
        for (const QString& name : names)
            if (!ini.ReadString(section, name, QString()).isEmpty())
                return true;
    }
    return false;
}

// --- Typed reads of a value that the key holds -------------------------------------------
// Each returns false when the key does not hold the value. A value that cannot
// be converted leaves `value` as it was.

bool ReadPresentBool(TRegistry& registry, const QString& name, bool& value)
{
    if (!registry.ValueExists(name))
        return false;
    try {
        // A value stored as text is converted: "0" gives false and "1" true. Text such as "yes"
        // makes StrToInt throw; value then keeps the default, yet the result is true, so the
        // caller neither asks the default profile nor overwrites the entry.
        value = registry.GetDataType(name) == rdString ? StrToInt(registry.ReadString(name)) != 0
                                                       : registry.ReadBool(name);
    } catch (const Exception&) {
    }
    return true;
}

bool ReadPresentInteger(TRegistry& registry, const QString& name, int32_t& value)
{
    if (!registry.ValueExists(name))
        return false;
    try {
        value = registry.GetDataType(name) == rdString ? StrToInt(registry.ReadString(name))
                                                       : registry.ReadInteger(name);
    } catch (const Exception&) {
    }
    return true;
}

bool ReadPresentString(TRegistry& registry, const QString& name, QString& value)
{
    if (!registry.ValueExists(name))
        return false;
    try {
        value = registry.ReadString(name);
    } catch (const Exception&) {
    }
    return true;
}

// kWriteBackNonEmpty only narrows kWriteBack; on its own it writes nothing.
bool WantsStringWriteBack(uint32_t flags, const QString& value)
{
    return (flags & OlmRegistryExW::kWriteBack) && (!(flags & OlmRegistryExW::kWriteBackNonEmpty) || !value.isEmpty());
}

// The default profile keeps the same key paths below HKEY_USERS\.DEFAULT.
QString DefaultProfileKey(const QString& key)
{
    // Both spellings give one form: "\Software\X" and "Software\X" become "\.DEFAULT\Software\X".
    return key.startsWith(u'\\') ? QStringLiteral("\\.DEFAULT") + key : QStringLiteral("\\.DEFAULT\\") + key;
}

// The leading backslash makes the path start at the root key instead of the key now open.
QString FromRoot(const QString& key) { return key.startsWith(u'\\') ? key : QStringLiteral("\\") + key; }

bool StartsWithPath(const StrStoreW& path, const StrStoreW& prefix)
{
    // An empty prefix matches nothing here; MakePathPlaceholders treats an empty drive text
    // separately.
    if (prefix.isEmpty() || path.getLength() < prefix.getLength())
        return false;
    // Case is ignored for Windows paths only; in the other style the units must be identical.
    if (platform::CurrentPathStyle() == platform::PathStyle::Windows)
        return platform::EqualsNoCaseN(path.getString(), prefix.getString(), prefix.getLength());
    return std::memcmp(path.getString(), prefix.getString(), prefix.getLength() * sizeof(char16_t)) == 0;
}

// The same four units in every path style, so that a file means the same to
// every build that reads it.
constexpr std::u16string_view kFolderPlaceholder = u"**:\\";
// Earlier versions wrote the folder placeholder with "/" on Posix systems.
constexpr std::u16string_view kOldFolderPlaceholder = u"**:/";
// It cannot be confused with the folder placeholders: their second unit is "*", not ":".
constexpr std::u16string_view kDrivePlaceholder = u"*:";

bool StartsWithToken(const StrStoreW& path, std::u16string_view token)
{
    return std::u16string_view(path.getString(), path.getLength()).starts_with(token);
}

// Appends token and the part of source after its first skipped units.
void AppendReplaced(StrStoreW& target, std::u16string_view token, const StrStoreW& source, uint32_t skipped)
{
    target.appendString(token.data(), int(token.size()));
    target.appendString(source.getString() + skipped, int(source.getLength() - skipped));
}

// One row per kind of failure; bit is the row's mark in g_iniErrorsShown.
struct IniErrorBox {
    uint32_t bit;
    const char16_t* textBeforeName;
    const char16_t* caption;
};

// ShowIniErrorOnce takes row kind - 1, so the rows must stay in the order of the kind constants.
const IniErrorBox kIniErrorBoxes[] = {
    {0x1, u"Cannot update ", u"Error - Cannot Update INI File"},
    {0x2, u"Cannot create needed object for ", u"Error - Cannot Create Object"},
    {0x4, u"An exception occurred trying to read from ", u"Error - Cannot Read from Object"},
};

} // namespace

// --- Life cycle and mode --------------------------------------------------------------

OlmRegistryExW::OlmRegistryExW(bool useDefaultUser)
{
    SetRootKey(HKEY_CURRENT_USER);
    SetUseDefaultUser(useDefaultUser);
}

OlmRegistryExW::~OlmRegistryExW()
{
    // Saves pending INI changes as well; the result is lost here, so a caller who needs it calls
    // CloseAll itself first.
    CloseAll();
}

void OlmRegistryExW::SetUseDefaultUser(bool on)
{
    // An unchanged setting keeps the present fallback store and the key it has open.
    if (on == ((flags_ & kFallbackOn) != 0))
        return;
    fallback_.reset();
    if (!on) {
        flags_ &= ~kFallbackOn;
        return;
    }
    try {
        // The inner store is made with false, so it gets no fallback of its own and the
        // construction ends after one level.
        fallback_ = std::make_unique<OlmRegistryExW>(false);
    } catch (const std::bad_alloc&) {
        throw Exception(u"2011021800");
    }
    fallback_->SetRootKey(HKEY_USERS);
    // Set last, so an exception above leaves the flag off and no store behind it.
    flags_ |= kFallbackOn;
}

bool OlmRegistryExW::CloseAll()
{
    CloseKeyEx();
    if (fallback_)
        fallback_->CloseKeyEx();
    // A hive that could not be written keeps its changes in memory; writing
    // them now either succeeds late or makes the failure known to the caller.
    const bool hivesWritten = IsIniMode() || platform::RegistryEmulation::FlushAll();
    // Kept in its own variable so that the INI file is saved even when a hive was not; inside one
    // && expression the first failure would skip it.
    const bool iniWritten = FlushIni(true);
    return iniWritten && hivesWritten;
}

void OlmRegistryExW::Reset(bool useDefaultUser, bool requireNoIni)
{
    CloseAll();
    // CloseAll has already freed the memory copy through FlushIni(true), so this check only
    // asserts that.
    if (requireNoIni && ini_)
        throw Exception(u"2011062000: ini is NOT null when it should be");
    SetUseDefaultUser(useDefaultUser);
}

// --- Keys ---------------------------------------------------------------------------------

bool OlmRegistryExW::OpenKeyEx(const QString& key, bool canCreate)
{
    if (IsIniMode())
        return OpenKeyIni(key, canCreate);
    // Forgets the default-profile key of the previous open; it is set again below only for a key
    // of the current user.
    flags_ &= ~kFallbackKey;
    bool result = true;
    try {
        CloseKey();
        OpenKey(key, canCreate); // its result does not matter: reads still reach the default profile
    } catch (const Exception&) {
        // Only a caller who asked for creation learns of the failure. With canCreate false the
        // result is true even when the key cannot be opened.
        if (canCreate)
            result = false;
    }
    // The default profile mirrors only the current user's keys, so the other roots get no
    // fallback.
    if ((flags_ & kFallbackOn) && fallback_ && RootKey() == HKEY_CURRENT_USER) {
        flags_ |= kFallbackKey;
        try {
            fallback_->CloseKeyEx();
            // Opened read-only: the default profile supplies values, and write-back goes to the
            // user's own key.
            fallback_->OpenKeyReadOnlyEx(DefaultProfileKey(key));
        } catch (const Exception&) {
        }
    }
    return result;
}

bool OlmRegistryExW::OpenKeyReadOnlyEx(const QString& key)
{
    if (IsIniMode())
        return OpenKeyIni(key, false);
    flags_ &= ~kFallbackKey; // the default profile is not consulted for read-only keys
    // The base keeps the narrowed access for later opens; this store's next
    // OpenKeyEx must still be able to write.
    const uint32_t access = Access();
    bool opened = false;
    try {
        CloseKey();
        opened = OpenKeyReadOnly(key);
    } catch (const Exception&) {
    }
    // Reached after an exception too, so the access is restored whether or not the key was opened.
    SetAccess(access);
    return opened;
}

void OlmRegistryExW::CloseKeyEx()
{
    if (IsIniMode())
        currentSection_ = QStringLiteral("Section_Error"); // a stray access afterwards stays visible in the file
    else
        CloseKey();
}

bool OlmRegistryExW::DeleteKeyEx(const QString& key)
{
    if (IsIniMode())
        return DeleteKeyIni(key);
    try {
        DeleteKey(FromRoot(key));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void OlmRegistryExW::DeleteKeyIfEmpty(const QString& key)
{
    if (IsIniMode()) {
        DeleteKeyIfEmptyIni(key);
        return;
    }
    CloseKeyEx();
    bool empty = false;
    if (OpenKeyEx(key, false)) {
        QStringList names;
        GetValueNames(names);
        // A single nameless entry may stand for a default value that is not set, so ValueExists
        // decides whether it counts.
        empty = names.isEmpty() || (names.size() == 1 && names.front().isEmpty() && !ValueExists(QString()));
        // A key deletes with its subkeys: one that still has some is in use.
        empty = empty && !HasSubKeys();
    }
    // Closed before the deletion, which addresses the key by its path from the root and needs no
    // open key.
    CloseKeyEx();
    if (empty)
        DeleteKeyEx(key);
}

// --- Values -------------------------------------------------------------------------------

bool OlmRegistryExW::ValueExistsEx(const QString& name)
{
    // Asks only the open key; a value that only the default profile holds is reported as absent.
    return IsIniMode() ? ValueExistsIni(name) : ValueExists(name);
}

bool OlmRegistryExW::ReadBoolEx(const QString& name, bool& value)
{
    if (IsIniMode())
        return ReadBoolIni(name, value);
    if (ReadPresentBool(*this, name, value))
        return true;
    // Reads into the same variable, so the order of preference is user key, default profile,
    // caller's default.
    if ((flags_ & kFallbackKey) && fallback_)
        ReadPresentBool(*fallback_, name, value);
    // Unlike the integer and string reads, this one writes back without being asked. If the caller
    // passes false and the default profile holds true, value becomes true and is stored in the
    // user's key.
    WriteBoolEx(name, value);
    return true;
}

bool OlmRegistryExW::ReadIntegerEx(const QString& name, int32_t& value, uint32_t flags)
{
    return ReadIntegerImpl(name, value, flags, u"2011061709: ini is NULL");
}

bool OlmRegistryExW::ReadIntegerEx(const QString& name, uint32_t& value, uint32_t flags)
{
    // The round trip through int32_t keeps all 32 bits: 4294967295 is handled as -1 and comes back
    // as 4294967295.
    int32_t signedValue = int32_t(value);
    const bool result = ReadIntegerImpl(name, signedValue, flags, u"2011061710: ini is NULL");
    value = uint32_t(signedValue);
    return result;
}

bool OlmRegistryExW::ReadIntegerImpl(const QString& name, int32_t& value, uint32_t flags,
                                     const char16_t* noIniMessage)
{
    if (IsIniMode())
        return ReadIntegerIni(name, value, flags, noIniMessage);
    if (ReadPresentInteger(*this, name, value))
        return true;
    if ((flags_ & kFallbackKey) && fallback_)
        ReadPresentInteger(*fallback_, name, value);
    // The write is a convenience here: its failure does not change the result, whereas INI mode
    // returns the result of the write.
    if (flags & kWriteBack)
        WriteIntegerEx(name, value);
    return true;
}

bool OlmRegistryExW::ReadStringEx(const QString& name, char16_t* buffer, int bufferChars, uint32_t flags)
{
    if (!buffer || bufferChars <= 0)
        return false;
    const size_t capacity = size_t(bufferChars);
    // On entry the buffer holds the default. The search stops at the capacity, so a buffer without
    // a NUL is not overrun; of 8 such units the first 7 become the default.
    const size_t defaultLength = std::find(buffer, buffer + capacity, u'\0') - buffer;
    QString value(reinterpret_cast<const QChar*>(buffer), qsizetype(std::min(defaultLength, capacity - 1)));
    const bool result = ReadStringImpl(name, value, flags, u"2011061711: ini is NULL");
    // A longer value is cut to fit: 10 units into a buffer of 8 give 7 units and the NUL. The
    // result does not tell that this happened.
    const size_t copied = std::min(size_t(value.size()), capacity - 1);
    std::copy_n(Units(value), copied, buffer);
    buffer[copied] = u'\0';
    buffer[capacity - 1] = u'\0';
    return result;
}

bool OlmRegistryExW::ReadStringEx(const QString& name, StrStoreW& value, uint32_t flags)
{
    QString text = value.toQString();
    const bool result = ReadStringImpl(name, text, flags, u"2011061712: ini is NULL");
    AssignQString(value, text);
    return result;
}

bool OlmRegistryExW::ReadStringImpl(const QString& name, QString& value, uint32_t flags,
                                    const char16_t* noIniMessage)
{
    if (IsIniMode())
        return ReadStringIni(name, value, flags, noIniMessage);
    if (ReadPresentString(*this, name, value))
        return true;
    if ((flags_ & kFallbackKey) && fallback_)
        ReadPresentString(*fallback_, name, value);
    if (!WantsStringWriteBack(flags, value))
        return true;
    // A failed write-back makes the result false, but value already holds the text that was found
    // or the default.
    try {
        WriteString(name, value);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool OlmRegistryExW::WriteBoolEx(const QString& name, bool value)
{
    try {
        WriteBool(name, value);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool OlmRegistryExW::WriteIntegerEx(const QString& name, int32_t value)
{
    if (IsIniMode())
        return WriteIntegerIni(name, value);
    try {
        WriteInteger(name, value);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool OlmRegistryExW::WriteStringEx(const QString& name, const QString& value, uint32_t flags)
{
    return WriteStringImpl(name, value, flags, u"2011061717: ini is NULL");
}

bool OlmRegistryExW::WriteStringEx(const QString& name, const StrStoreW& value, uint32_t flags)
{
    return WriteStringImpl(name, value.toQString(), flags, u"2011061718: ini is NULL");
}

bool OlmRegistryExW::WriteStringEx(const QString& name, const char16_t* value, uint32_t flags)
{
    // A null text is written as an empty string.
    return WriteStringImpl(name, ToQString(value), flags, u"2011061720: ini is NULL");
}

bool OlmRegistryExW::WriteStringImpl(const QString& name, const QString& value, uint32_t flags,
                                     const char16_t* noIniMessage)
{
    if (IsIniMode())
        return WriteStringIni(name, value, flags, noIniMessage);
    try {
        WriteString(name, value);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool OlmRegistryExW::DeleteValueEx(const QString& name)
{
    if (IsIniMode())
        return DeleteValueIni(name);
    try {
        DeleteValue(name);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// --- Portable mode: the file ------------------------------------------------------------------

bool OlmRegistryExW::SetIniFile(bool on, const StrStoreW* fileName)
{
    if (!on) {
        if (IsIniMode()) {
            FlushIni(true);
            flags_ &= ~kIniMode;
        }
        return true;
    }
    if (!fileName || fileName->isEmpty())
        throw Exception(u"filename is NULL or empty");
    // Done before the name changes, so that an error box about the old file still shows the old
    // name. It also leaves ini_ null, which the loading loop needs in order to run.
    FlushIni(true);
    // EnsureIni passes iniFileName_ itself, which needs no copy.
    if (fileName != &iniFileName_)
        iniFileName_ = *fileName;
    const QString path = iniFileName_.toQString();
    for (int attempt = 0; attempt < kIniLoadAttempts && !ini_; ++attempt) {
        try {
            ini_ = std::make_unique<TMemIniFile>(path);
        } catch (const Exception&) {
            std::this_thread::sleep_for(kIniLoadPause); // another program may hold the file for a moment
        }
    }
    const bool result = ini_ != nullptr;
    if (!result)
        ShowIniErrorOnce(kIniCannotCreate);
    // The mode follows the outcome: a store whose file could not be loaded is not left in INI
    // mode.
    if (result)
        flags_ |= kIniMode;
    else
        flags_ &= ~kIniMode;
    return result;
}

bool OlmRegistryExW::FlushIni(bool free)
{
    if (!ini_)
        return true;
    bool saved = true;
    // A file that was only read is not written again.
    if (unsavedWrites_ > 0) {
        try {
            // Whether the file is limited to its owner is decided anew at each save from the
            // values it holds at that moment.
            ini_->UpdateFile(HoldsSecrets(*ini_) ? TMemIniFile::kOwnerOnly : 0);
        } catch (const Exception&) {
            ShowIniErrorOnce(kIniCannotUpdate);
            saved = false;
        }
    }
    unsavedWrites_ = 0;
    // Lets each box appear once more after a good save; a call that had nothing to save counts as
    // good.
    if (saved)
        g_iniErrorsShown = 0;
    if (free)
        ini_.reset();
    return saved;
}

bool OlmRegistryExW::EnsureIni()
{
    // Loads the file again after CloseAll has freed it, so opening a key is enough to resume work.
    return ini_ || SetIniFile(true, &iniFileName_);
}

// The value methods throw here instead of loading the file, because without an opened key there is
// no section to work on.
void OlmRegistryExW::RequireIni(const char16_t* message) const
{
    if (!ini_)
        throw Exception(message);
}

QString OlmRegistryExW::SectionOf(const QString& key) const
{
    // "Software\X" under the current user becomes section "HCU_Software\X". The key is taken as
    // written, so a leading backslash gives a different section.
    if (RootKey() == HKEY_CURRENT_USER)
        return QString::fromUtf16(kCurrentUserSection) + key;
    if (RootKey() == HKEY_LOCAL_MACHINE)
        return QString::fromUtf16(kLocalMachineSection) + key;
    throw Exception(u"OlmRegistryExW::OpenKeyIni(): bad RootKey");
}

// --- Portable mode: keys and values ---------------------------------------------------------

bool OlmRegistryExW::OpenKeyIni(const QString& key, bool canCreate)
{
    if (!EnsureIni())
        return false;
    currentSection_ = SectionOf(key); // sections exist once they hold a value, so canCreate changes nothing
    return true;
}

bool OlmRegistryExW::DeleteKeyIni(const QString& key)
{
    if (!EnsureIni())
        return false;
    try {
        // Erases this one section. The keys below it are sections of their own and stay.
        ini_->EraseSection(SectionOf(key));
    } catch (const Exception&) {
        return false;
    }
    // Counted only after the change succeeded; FlushIni saves only when the count is above zero.
    ++unsavedWrites_;
    return true;
}

void OlmRegistryExW::DeleteKeyIfEmptyIni(const QString& key)
{
    RequireIni(u"2011061705: ini is NULL");
    // Sets currentSection_, which the reads below use.
    OpenKeyEx(key, false);
    QStringList lines;
    try {
        lines = ini_->ReadSectionValues(currentSection_);
    } catch (const Exception&) {
        ShowIniErrorOnce(kIniCannotRead);
    }
    const bool empty = lines.isEmpty() || (lines.size() == 1 && lines.front().isEmpty() &&
                                           !ini_->ValueExists(currentSection_, QString()));
    // Leaves no valid section selected, just as the registry variant leaves no key open.
    CloseKeyEx();
    if (empty) {
        DeleteKeyIni(key);
        ++unsavedWrites_;
    }
}

bool OlmRegistryExW::ValueExistsIni(const QString& name)
{
    RequireIni(u"2011061300: ini is NULL");
    return ini_->ValueExists(currentSection_, name);
}

bool OlmRegistryExW::ReadBoolIni(const QString& name, bool& value)
{
    RequireIni(u"2011061706: ini is NULL");
    try {
        if (ini_->ValueExists(currentSection_, name)) {
            // The caller's default is passed on, so the file class has it to return.
            value = ini_->ReadBool(currentSection_, name, value);
            return true;
        }
    } catch (const Exception&) {
        ShowIniErrorOnce(kIniCannotRead);
        return false;
    }
    try {
        // As in registry mode, a missing bool is stored at once without a flag.
        ini_->WriteBool(currentSection_, name, value);
    } catch (const Exception&) {
        return false;
    }
    ++unsavedWrites_;
    return true;
}

bool OlmRegistryExW::ReadIntegerIni(const QString& name, int32_t& value, uint32_t flags,
                                    const char16_t* noIniMessage)
{
    RequireIni(noIniMessage);
    try {
        if (ini_->ValueExists(currentSection_, name)) {
            // The entry exists at this point, so the 0 does not stand for a missing value; a
            // missing one keeps the caller's default below.
            value = ini_->ReadInteger(currentSection_, name, 0);
            return true;
        }
    } catch (const Exception&) {
        ShowIniErrorOnce(kIniCannotRead);
        return false;
    }
    if (flags & kWriteBack)
        return WriteIntegerIni(name, value);
    return true;
}

bool OlmRegistryExW::ReadStringIni(const QString& name, QString& value, uint32_t flags,
                                   const char16_t* noIniMessage)
{
    RequireIni(noIniMessage);
    try {
        if (ini_->ValueExists(currentSection_, name)) {
            value = ini_->ReadString(currentSection_, name, QString());
            // Only stored text is expanded. A default is returned as the caller gave it, though
            // the write-back below stores it with placeholders.
            if (flags & kPathPlaceholders)
                value = ExpandedPath(value);
            return true;
        }
    } catch (const Exception&) {
        ShowIniErrorOnce(kIniCannotRead);
        return false;
    }
    if (WantsStringWriteBack(flags, value))
        return WriteStringIni(name, value, flags, noIniMessage);
    return true;
}

bool OlmRegistryExW::WriteIntegerIni(const QString& name, int32_t value)
{
    RequireIni(u"2011061716: ini is NULL");
    try {
        ini_->WriteInteger(currentSection_, name, value);
    } catch (const Exception&) {
        return false;
    }
    ++unsavedWrites_;
    return true;
}

bool OlmRegistryExW::WriteStringIni(const QString& name, const QString& value, uint32_t flags,
                                    const char16_t* noIniMessage)
{
    RequireIni(noIniMessage);
    if (HasLineBreak(value))
        return false; // one INI line cannot hold it; the registry can
    try {
        // Only the stored text gets placeholders; the caller's string is not changed.
        ini_->WriteString(currentSection_, name, (flags & kPathPlaceholders) ? PlaceholderPath(value) : value);
    } catch (const Exception&) {
        return false;
    }
    ++unsavedWrites_;
    return true;
}

bool OlmRegistryExW::DeleteValueIni(const QString& name)
{
    if (!ini_)
        return false; // nothing is open, so nothing can be deleted
    try {
        ini_->DeleteKey(currentSection_, name);
    } catch (const Exception&) {
        return false;
    }
    ++unsavedWrites_;
    return true;
}

// --- Placeholders -----------------------------------------------------------------------------

bool OlmRegistryExW::ExpandPathPlaceholders(StrStoreW& path)
{
    if (!IsIniMode())
        return false;
    // One tokenLength serves both spellings of the folder placeholder, so they must be equally
    // long.
    static_assert(kFolderPlaceholder.size() == kOldFolderPlaceholder.size());
    const StrStoreW* replacement = nullptr;
    size_t tokenLength = 0;
    // If folder_ is "D:\Tools\", the path "**:\a.txt" loses its 4-unit token and becomes
    // "D:\Tools\a.txt". If drive_ is "D:", "*:\b.txt" becomes "D:\b.txt".
    if (StartsWithToken(path, kFolderPlaceholder) || StartsWithToken(path, kOldFolderPlaceholder)) {
        replacement = &folder_;
        tokenLength = kFolderPlaceholder.size();
    } else if (StartsWithToken(path, kDrivePlaceholder)) {
        // An empty drive text drops the token: every path outside the folder was stored behind it.
        replacement = &drive_;
        tokenLength = kDrivePlaceholder.size();
    }
    // False means that path is unchanged, either outside INI mode or because it starts with no
    // placeholder.
    if (!replacement)
        return false;
    // Built in a separate string, because the rest of path is still needed as the source.
    StrStoreW expanded(*replacement);
    expanded.appendString(path.getString() + tokenLength, int(path.getLength() - tokenLength));
    path = expanded;
    return true;
}

StrStoreW& OlmRegistryExW::MakePathPlaceholders(StrStoreW& target, const StrStoreW& source, uint32_t flags)
{
    const StrStoreW copy(source); // target and source may be one string
    if (!(flags & kAppend))
        target.setString(u"");
    // The folder is tried before the drive: a path inside it usually matches both, and the drive
    // token would tie it to the folder's place on that drive. With an empty drive text every other
    // path gets "*:" in front, so "/etc/x" is stored as "*:/etc/x" and the expansion drops the
    // token again.
    if (IsIniMode() && StartsWithPath(copy, folder_))
        AppendReplaced(target, kFolderPlaceholder, copy, folder_.getLength());
    else if (IsIniMode() && (drive_.isEmpty() || StartsWithPath(copy, drive_)))
        AppendReplaced(target, kDrivePlaceholder, copy, drive_.getLength());
    else
        target.appendString(copy);
    return target;
}

QString OlmRegistryExW::ExpandedPath(const QString& path)
{
    StrStoreW text(path);
    // The result is ignored: a path without a placeholder comes back as it was.
    ExpandPathPlaceholders(text);
    return text.toQString();
}

QString OlmRegistryExW::PlaceholderPath(const QString& path)
{
    StrStoreW target;
    // Flags 0 replaces the target instead of appending to it.
    MakePathPlaceholders(target, StrStoreW(path), 0);
    return target.toQString();
}

// --- Error boxes ------------------------------------------------------------------------------

void OlmRegistryExW::ShowIniErrorOnce(int kind)
{
    // Kinds count from 1; others are ignored.
    if (kind < 1 || kind > int(std::size(kIniErrorBoxes)))
        return;
    const IniErrorBox& box = kIniErrorBoxes[kind - 1];
    if (g_iniErrorsShown & box.bit)
        return;
    // Marked before the box opens, so a second failure of this kind while it is on screen opens no
    // other.
    g_iniErrorsShown |= box.bit;
    std::u16string text(box.textBeforeName);
    text += u'"';
    text.append(iniFileName_.getString(), iniFileName_.getLength());
    text += u"\".";
    platform::ShowSystemMessageBox(g_iniErrorBoxOwner, text, box.caption, platform::MB_OK | platform::MB_ICONERROR);
}

void OlmRegistryExW::SetIniErrorBoxOwner(void* owner) { g_iniErrorBoxOwner = owner; }

uint32_t OlmRegistryExW::IniErrorsShown() { return g_iniErrorsShown; }

void OlmRegistryExW::ResetIniErrorsShownForTests() { g_iniErrorsShown = 0; }

// --- Plain registry helpers -------------------------------------------------------------------

bool DeleteRegistryKey(HKEY root, const char16_t* subKey)
{
    HKEY key = nullptr;
    // A key that cannot be opened for reading counts as absent, and its deletion as done.
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true; // nothing to delete
    RegCloseKey(key);
    if (RegOpenKeyExW(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    // The empty subkey name means the key behind the handle itself.
    const LSTATUS status = RegDeleteKeyW(key, u"");
    // Closing is part of the result, since a hive may be saved only then. A key already marked as
    // deleted counts as success.
    const bool written = RegCloseKey(key) == ERROR_SUCCESS;
    return (status == ERROR_SUCCESS || status == ERROR_KEY_DELETED) && written;
}

std::unique_ptr<char16_t[]> ReadRegistryValue(const char16_t* valueName, const char16_t* defaultText, HKEY root,
                                              const char16_t* subKey, bool createIfMissing)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        uint32_t size = 0;
        // The first query passes no buffer and gets only the size in bytes.
        if (RegQueryValueExW(key, valueName, nullptr, nullptr, &size) == ERROR_SUCCESS) {
            // Two more zero bytes than the data: a text stored without its NUL still ends.
            auto buffer = std::make_unique<char16_t[]>(size_t(size) / 2 + 2);
            // Tells the second query how much it may write. If the value has grown since the first
            // query, that query fails and the result is null.
            uint32_t filled = size;
            const LSTATUS status =
                RegQueryValueExW(key, valueName, nullptr, reinterpret_cast<uint8_t*>(buffer.get()), &filled);
            // Closed before the status is looked at, so both ways out release the handle.
            RegCloseKey(key);
            if (status != ERROR_SUCCESS)
                return nullptr;
            return buffer;
        }
        RegCloseKey(key);
    }
    // Writes the default and reads it back. The second call passes false, so it cannot recurse
    // further when the value is still missing.
    if (createIfMissing && WriteRegistryString(valueName, defaultText, root, subKey))
        return ReadRegistryValue(valueName, defaultText, root, subKey, false);
    return nullptr;
}

bool ReadRegistryString(const char16_t* valueName, StrStoreW& value, bool createIfMissing, HKEY root,
                        const char16_t* subKey)
{
    const std::unique_ptr<char16_t[]> buffer =
        ReadRegistryValue(valueName, value.getString(), root, subKey, createIfMissing);
    if (!buffer)
        return false;
    value.setString(buffer.get());
    return true;
}

bool WriteRegistryString(const char16_t* valueName, const char16_t* text, HKEY root, const char16_t* subKey)
{
    HKEY key = nullptr;
    // Opens the key or creates it when it is missing.
    if (RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool written = true;
    // Without a name or a text only the key is created, and that counts as success.
    if (valueName && text) {
        // The size is in bytes and includes the NUL: "abc" gives (3 + 1) * 2 = 8.
        const uint32_t bytes = uint32_t((platform::TextLength(text) + 1) * sizeof(char16_t));
        written = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text), bytes) ==
                  ERROR_SUCCESS;
    }
    if (RegCloseKey(key) != ERROR_SUCCESS)
        written = false; // the hive could not be saved
    return written;
}
