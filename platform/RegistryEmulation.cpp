// The registry functions over the hive files. Handles name a view (one hive,
// HKEY_USERS itself, or the merged classes view) and a key path, and are
// resolved again on every call, so a key deleted through another handle
// answers ERROR_KEY_DELETED as it does on Windows.

#include "platform/RegistryApi.h"

#include "platform/CharClass.h"
#include "platform/RegistryHive.h"
#include "platform/RegistryHiveFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using platform::registry::HiveFile;
using platform::registry::JournalEntry;
using platform::registry::KeyNode;
using platform::registry::ValueSlot;

// Rights that change the hive; asking for any of them on a read-only hive fails.
constexpr uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | 0x20u /* create link */ |
                                  0x10000u /* delete */ | 0x40000u /* write DAC */ | 0x80000u /* write owner */;

// Both the user's and the machine's hive keep their classes under this path, so one full path
// serves for looking in either.
constexpr std::u16string_view kClassesPath = u"Software\\Classes";
constexpr std::u16string_view kDefaultUser = u".DEFAULT";

// The values index the hives_ array, so kHiveCount has to grow with them.
enum class HiveId : uint8_t { User, Machine, DefaultUser };
constexpr size_t kHiveCount = 3;

// Decides how a handle's path is read and which hives a call looks in.
enum class View : uint8_t {
    Hive,    // a key of one hive
    Users,   // HKEY_USERS itself, whose only subkey is ".DEFAULT"
    Classes, // HKCU\Software\Classes over HKLM\Software\Classes
};

// An open HKEY, kept as a path and not as a node, because the node can be deleted through another
// handle. Call::Resolve turns the path into a node on each call.
struct Handle {
    View view = View::Hive;
    HiveId hive = HiveId::User; // for View::Classes, where writes go (the user's hive)
    std::u16string path;        // for View::Classes, relative to the classes key
    uint32_t access = 0;
    bool predefined = false;
    // Set once this handle is counted in its hive's writers. Close lowers the count for handles
    // with this flag, so the two must change together.
    bool wrote = false;
    // Shortcut past the path lookup, usable while the hive's generation still equals
    // cachedGeneration. Otherwise the pointer must not be followed.
    KeyNode* cached = nullptr;
    uint64_t cachedGeneration = 0;
};

// A handle's key, looked up for one call.
struct Target {
    // In the classes view either pointer may be null, and both are null for HKEY_USERS, so readers
    // test each before use.
    KeyNode* key = nullptr;     // View::Hive; the user's copy for View::Classes
    KeyNode* machine = nullptr; // View::Classes: the machine-wide copy
};

std::u16string_view Text(const char16_t* text)
{
    // A null name means the same as "", which is the default value or the key itself.
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string Join(std::u16string_view base, std::u16string_view sub)
{
    std::u16string path(base);
    // The separator goes between two non-empty parts, so joining with an empty path at either side
    // returns the other part unchanged.
    if (!base.empty() && !sub.empty())
        path += u'\\';
    path += sub;
    return path;
}

std::u16string ClassesPath(std::u16string_view path) { return Join(kClassesPath, path); }

// The caller's subkey as a clean relative path: one trailing "\" is
// tolerated; a leading "\", an empty name inside or a control character is not.
bool NormalizeSubKey(const char16_t* subKey, std::u16string& out)
{
    std::u16string_view path = Text(subKey);
    // "A\B\" becomes "A\B". A lone "\" becomes the empty path, which names the key itself.
    if (!path.empty() && path.back() == u'\\')
        path.remove_suffix(1);
    out.assign(path);
    if (path.empty())
        return true;
    size_t start = 0;
    for (;;) {
        // Checks one name per round. "A\\B" yields "A", then an empty name between the separators,
        // and "\A" yields an empty first name.
        const size_t cut = path.find(u'\\', start);
        const std::u16string_view name = path.substr(start, cut == std::u16string_view::npos ? cut : cut - start);
        if (!platform::registry::IsValidKeyName(name))
            return false;
        if (cut == std::u16string_view::npos)
            return true;
        start = cut + 1;
    }
}

// Splits "first\rest" into its first name and the rest.
std::u16string_view FirstName(std::u16string_view path, std::u16string_view& rest)
{
    // ".DEFAULT\Software\App" gives ".DEFAULT" with the rest "Software\App"; a path of one name
    // leaves the rest empty.
    const size_t cut = path.find(u'\\');
    if (cut == std::u16string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(cut + 1);
    return path.substr(0, cut);
}

// Looks for one name in a comma-separated list, ignoring ASCII case and blanks around the items. "
// hkcu , HKLM" contains "HKCU"; a null list contains nothing.
bool EnvList(const char* list, std::string_view wanted)
{
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const size_t cut = rest.find(',');
        std::string_view item = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item.size() == wanted.size() &&
            std::equal(item.begin(), item.end(), wanted.begin(), [](char a, char b) {
                return platform::ToLowerAscii(a) == platform::ToLowerAscii(b);
            }))
            return true;
    }
    return false;
}

constexpr char kUserHiveFile[] = "HKCU.reg";

std::string UserFolder()
{
    if (const char* dir = std::getenv("ZOV_REGISTRY_USER_DIR"); dir && *dir)
        return dir;
    // A relative XDG_CONFIG_HOME is passed over and the folder under HOME is used instead.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/nortavel/registry";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.config/nortavel/registry";
}

std::string SystemFolder()
{
    if (const char* dir = std::getenv("ZOV_REGISTRY_SYSTEM_DIR"); dir && *dir)
        return dir;
    return "/etc/nortavel/registry";
}

// The state shared by the whole process: hives, open handles and the result of the last write. Its
// methods do not take the mutex themselves, so callers must hold it, through a Call or a lock of
// their own.
class Registry {
public:
    std::mutex mutex;

    HiveFile& Hive(HiveId id)
    {
        // Set up and loaded on first use, so the folder variables can still be set until the first
        // call that needs a hive.
        Configure();
        HiveFile& hive = *hives_[size_t(id)];
        hive.EnsureLoaded();
        return hive;
    }

    // The handle behind an HKEY, or null when it is not open.
    Handle* Lookup(HKEY key)
    {
        const auto value = reinterpret_cast<uintptr_t>(key);
        // The four predefined HKEYs are fixed numbers and not map entries; the offset from the
        // first one is the index into predefined_.
        if (value >= 0x80000000u && value <= 0x80000003u)
            return &predefined_[value - 0x80000000u];
        const auto it = handles_.find(value);
        return it == handles_.end() ? nullptr : &it->second;
    }

    HKEY Add(Handle handle)
    {
        // Ids count upward and a closed one is not put back into use, so a stale HKEY is not taken
        // for a newer handle. Reset leaves the counter running for the same reason.
        const uintptr_t id = next_;
        next_ += 4;
        handles_.emplace(id, std::move(handle));
        return reinterpret_cast<HKEY>(id);
    }

    // Forgets the handle; ERROR_WRITE_FAULT when its close wrote the hive and that failed.
    LSTATUS Close(HKEY key)
    {
        const auto it = handles_.find(reinterpret_cast<uintptr_t>(key));
        if (it == handles_.end())
            return ERROR_INVALID_HANDLE;
        // Taken out of the map before any writing, so the handle is closed even when the write
        // below fails.
        const Handle handle = std::move(it->second);
        handles_.erase(it);
        if (!handle.wrote)
            return ERROR_SUCCESS;
        // In the classes view this is the user's hive, the same one whose writers count was
        // raised.
        HiveFile& hive = Hive(handle.hive);
        // Two handles that changed one hive give a count of 2: the first close leaves 1 and writes
        // nothing, the second reaches 0 and writes. The hive may also be unchanged by then, if
        // RegFlushKey has saved it already.
        if (--hive.writers != 0 || !hive.Dirty())
            return ERROR_SUCCESS;
        return Flush(hive) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }

    bool Flush(HiveFile& hive)
    {
        const bool ok = hive.Flush();
        lastFlushOk_ = ok;
        return ok;
    }

    bool FlushAll()
    {
        // Before Configure has run the hives_ entries are empty and must not be dereferenced, and
        // there is nothing to save.
        if (!configured_)
            return true;
        bool ok = true;
        // Flush is called before ok is looked at, so a failed hive does not keep the later ones
        // from being written.
        for (auto& hive : hives_)
            if (hive->Dirty())
                ok = Flush(*hive) && ok;
        return ok;
    }

    bool LastFlushOk() const { return lastFlushOk_; }

    void Reset()
    {
        handles_.clear();
        for (auto& hive : hives_)
            hive.reset();
        // Rebuilt because the old predefined handles may hold cached pointers into the trees just
        // destroyed.
        predefined_ = MakePredefined();
        configured_ = false;
        lastFlushOk_ = true;
    }

private:
    void Configure()
    {
        if (configured_)
            return;
        configured_ = true;
        // Names the hives to be treated as read-only. It is read once here, together with the
        // folders, and again after a Reset.
        const char* forced = std::getenv("ZOV_REGISTRY_READONLY");
        const std::string user = UserFolder();
        const std::string system = SystemFolder();
        hives_[size_t(HiveId::User)].emplace("HKCU", user, kUserHiveFile, true, EnvList(forced, "HKCU"));
        hives_[size_t(HiveId::Machine)].emplace("HKLM", system, "HKLM.reg", false, EnvList(forced, "HKLM"));
        // The default profile is the installation's, never the program's to change.
        hives_[size_t(HiveId::DefaultUser)].emplace("HKU\\.DEFAULT", system, "HKU-DEFAULT.reg", false, true);
    }

    // The order follows the numeric order of the predefined HKEYs, because Lookup uses the offset
    // as the index. Their paths stay empty, which means the top of each view.
    static std::array<Handle, 4> MakePredefined()
    {
        std::array<Handle, 4> keys;
        keys[0].view = View::Classes;
        keys[1].view = View::Hive;
        keys[1].hive = HiveId::User;
        keys[2].view = View::Hive;
        keys[2].hive = HiveId::Machine;
        keys[3].view = View::Users;
        for (Handle& key : keys) {
            key.access = KEY_ALL_ACCESS;
            key.predefined = true;
        }
        return keys;
    }

    bool configured_ = false;
    std::array<std::optional<HiveFile>, kHiveCount> hives_;
    std::unordered_map<uintptr_t, Handle> handles_;
    uintptr_t next_ = 0x1000;
    std::array<Handle, 4> predefined_ = MakePredefined();
    bool lastFlushOk_ = true;
};

Registry& TheRegistry()
{
    // Built on first use, so a registry call made while other static objects are being constructed
    // finds it ready.
    static Registry registry;
    // Registered after the registry exists, so it runs before the registry is destroyed.
    static const bool flushAtExit = [] {
        std::atexit([] { platform::RegistryEmulation::FlushAll(); });
        return true;
    }();
    (void)flushAtExit;
    return registry;
}

// One registry call: holds the lock and finds the handle's key.
class Call {
public:
    // The lock is taken before the lookup and held until the Call ends, which keeps the handle
    // pointer valid. The mutex is not recursive: a thread that holds a Call must not enter another
    // public registry function that locks.
    explicit Call(HKEY key) : lock_(registry_.mutex), handle_(registry_.Lookup(key)) {}

    Registry& registry() { return registry_; }
    Handle* handle() { return handle_; }

    // ERROR_SUCCESS with Target() filled, or the error to answer.
    LSTATUS Resolve(uint32_t neededAccess = 0)
    {
        // Opening and deleting pass no needed rights and use this to learn whether the handle's
        // key still exists.
        if (!handle_)
            return ERROR_INVALID_HANDLE;
        // Each requested bit must have been granted when the handle was opened. KEY_SET_VALUE on a
        // KEY_READ handle gives 0x20019 & 0x2 = 0 and is refused.
        if ((handle_->access & neededAccess) != neededAccess)
            return ERROR_ACCESS_DENIED;
        switch (handle_->view) {
        case View::Users:
            // HKEY_USERS has no node, so the target stays empty and value lookups through it find
            // nothing.
            return ERROR_SUCCESS;
        case View::Hive: {
            HiveFile& hive = registry_.Hive(handle_->hive);
            // While the generation is unchanged the node found earlier is still the right one, and
            // the path is not walked again.
            if (handle_->cached && handle_->cachedGeneration == hive.Generation()) {
                target_.key = handle_->cached;
                return ERROR_SUCCESS;
            }
            target_.key = hive.Tree().Find(handle_->path);
            // The key existed when the handle was opened, so a path that no longer leads anywhere
            // means it has been deleted since.
            if (!target_.key)
                return ERROR_KEY_DELETED;
            handle_->cached = target_.key;
            handle_->cachedGeneration = hive.Generation();
            return ERROR_SUCCESS;
        }
        case View::Classes: {
            // Looked up in both hives on each call; the cache fields hold one node and are not
            // used for this view.
            const std::u16string path = ClassesPath(handle_->path);
            target_.key = registry_.Hive(HiveId::User).Tree().Find(path);
            target_.machine = registry_.Hive(HiveId::Machine).Tree().Find(path);
            // One copy is enough for the key to exist. HKEY_CLASSES_ROOT resolves even with
            // neither, so that a first class can be created through it.
            if (!target_.key && !target_.machine && !handle_->predefined)
                return ERROR_KEY_DELETED;
            return ERROR_SUCCESS;
        }
        }
        return ERROR_INVALID_HANDLE;
    }

    const Target& target() const { return target_; }

    // The hive that changes go to, or null for HKEY_USERS itself.
    HiveFile* WritableHive()
    {
        if (handle_->view == View::Users)
            return nullptr;
        HiveFile& hive = registry_.Hive(handle_->view == View::Classes ? HiveId::User : handle_->hive);
        // A read-only hive gives null as well, and the callers answer ERROR_ACCESS_DENIED for both
        // cases.
        return hive.ReadOnly() ? nullptr : &hive;
    }

    // Path in the written hive of a key below the handle.
    std::u16string HivePath(std::u16string_view sub) const
    {
        // In the classes view a handle at ".txt" with the subkey "shell" gives
        // "Software\Classes\.txt\shell"; in the other views the joined path is used as it is.
        const std::u16string path = Join(handle_->path, sub);
        return handle_->view == View::Classes ? ClassesPath(path) : path;
    }

    // The user's copy of the handle's key, created when missing (classes view).
    KeyNode* WritableKey(HiveFile& hive)
    {
        // A classes key found just in the machine's hive gets a copy in the user's hive on its
        // first write, so the machine's copy is left as it was.
        if (target_.key || handle_->view != View::Classes)
            return target_.key;
        bool created = false;
        const std::u16string path = HivePath(u"");
        target_.key = hive.Tree().Ensure(hive.Tree().Root(), path, &created);
        // Recorded ahead of the value that follows, so the journal has the key before anything is
        // stored in it.
        if (created)
            Record(hive, JournalEntry::Kind::CreateKey, path);
        return target_.key;
    }

    void Record(HiveFile& hive, JournalEntry::Kind kind, std::u16string path, std::u16string_view name = {},
                uint32_t type = 0, const uint8_t* data = nullptr, uint32_t size = 0)
    {
        JournalEntry entry;
        entry.kind = kind;
        entry.path = std::move(path);
        entry.name.assign(name);
        entry.type = type;
        if (size != 0)
            entry.data.assign(data, data + size);
        hive.Record(std::move(entry));
    }

    // A change through this handle: the hive is written when the last
    // handle that changed it closes. Predefined keys are never closed, so
    // a change through them is written at once unless a writer is open.
    LSTATUS Changed(HiveFile& hive)
    {
        if (handle_->predefined) {
            // With a writer open, the change waits for that writer's close, which then saves it
            // together with the writer's own changes.
            if (hive.writers == 0 && !registry_.Flush(hive))
                return ERROR_WRITE_FAULT;
            return ERROR_SUCCESS;
        }
        // Counted once per handle however many changes it makes, to match the single decrement in
        // Close.
        if (!handle_->wrote) {
            handle_->wrote = true;
            ++hive.writers;
        }
        return ERROR_SUCCESS;
    }

private:
    Registry& registry_ = TheRegistry();
    std::lock_guard<std::mutex> lock_;
    Handle* handle_;
    Target target_;
};

// The value of a resolved key by name; for the classes view the user's
// copy wins over the machine's.
const ValueSlot* FindValue(const Target& target, std::u16string_view name)
{
    if (target.key)
        if (const ValueSlot* value = target.key->Value(name))
            return value;
    if (target.machine)
        return target.machine->Value(name);
    return nullptr;
}

// The index-th value in enumeration order: the user's, then the machine's
// that the user's copy does not override.
const ValueSlot* NthValue(const Target& target, uint32_t index)
{
    if (target.key) {
        if (const ValueSlot* value = target.key->Values().Nth(index))
            return value;
        // Whatever lies past the user's values is counted among the machine's. With A and B in the
        // user's copy and B and C in the machine's, index 2 becomes 0, B is skipped as overridden,
        // and C is returned.
        index -= uint32_t(target.key->Values().Count());
    }
    if (!target.machine)
        return nullptr;
    const ValueSlot* found = nullptr;
    target.machine->Values().ForEach([&](const ValueSlot& value) {
        // The callback cannot end the walk, so once the value is found the remaining rounds return
        // at once.
        if (found || (target.key && target.key->Value(value.Name())))
            return;
        if (index-- == 0)
            found = &value;
    });
    return found;
}

// The same merged order for subkeys: the user's first, then those of the machine that the user's
// key does not have.
const KeyNode* NthKey(const Target& target, uint32_t index)
{
    if (target.key) {
        if (const auto* child = target.key->children.Nth(index))
            return child->get();
        index -= uint32_t(target.key->children.Count());
    }
    if (!target.machine)
        return nullptr;
    const KeyNode* found = nullptr;
    target.machine->children.ForEach([&](const std::unique_ptr<KeyNode>& child) {
        // A subkey present in both hives has already been listed from the user's side and must not
        // use up an index again.
        if (found || (target.key && target.key->Child(child->name)))
            return;
        if (index-- == 0)
            found = child.get();
    });
    return found;
}

// Copies a name with its terminator; ERROR_MORE_DATA (with the length
// needed in *chars) when the buffer is too small.
LSTATUS CopyName(std::u16string_view name, char16_t* out, uint32_t* chars)
{
    // The terminator needs its own place: "Fonts" fits in 6 units, while 5 gives ERROR_MORE_DATA
    // with *chars set to 5, so the caller has to add one.
    if (*chars < name.size() + 1) {
        *chars = uint32_t(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(out, name.data(), name.size() * sizeof(char16_t));
    out[name.size()] = 0;
    *chars = uint32_t(name.size());
    return ERROR_SUCCESS;
}

LSTATUS CopyData(const ValueSlot& value, uint32_t* type, uint8_t* data, uint32_t* dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    // Filled in before the size check, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (type)
        *type = value.type;
    if (!dataSize)
        return ERROR_SUCCESS;
    // Nothing is copied into a buffer that is too small. With null data this test is skipped, and
    // the call ends by reporting the size alone.
    if (data && *dataSize < value.dataSize) {
        *dataSize = value.dataSize;
        return ERROR_MORE_DATA;
    }
    if (data && value.dataSize != 0)
        std::memcpy(data, value.data, value.dataSize);
    *dataSize = value.dataSize;
    return ERROR_SUCCESS;
}

enum class OpenMode { Open, Create };

LSTATUS OpenOrCreate(HKEY key, const char16_t* subKey, uint32_t access, HKEY* result, uint32_t* disposition,
                     OpenMode mode)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::u16string sub;
    if (!NormalizeSubKey(subKey, sub))
        return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (!call.handle())
        return ERROR_INVALID_HANDLE;
    Registry& registry = call.registry();
    const Handle& from = *call.handle();
    const bool wantsWrite = (access & kWriteRights) != 0;

    // Takes the view and hive from the parent handle but starts with no cached node, no recorded
    // change and no predefined mark, since those belong to one handle.
    Handle opened;
    opened.access = access;
    opened.view = from.view;
    opened.hive = from.hive;
    if (from.view == View::Users) {
        // An empty subkey opens HKEY_USERS again, for reading.
        if (sub.empty()) {
            if (wantsWrite)
                return ERROR_ACCESS_DENIED;
            opened.view = View::Users;
            *result = registry.Add(std::move(opened));
            if (disposition)
                *disposition = REG_OPENED_EXISTING_KEY;
            return ERROR_SUCCESS;
        }
        std::u16string_view rest;
        // ".DEFAULT" is the one name here. Others are not found when opening, and refused when
        // creating because this level holds no keys of its own.
        if (!platform::registry::EqualsFolded(FirstName(sub, rest), kDefaultUser))
            return mode == OpenMode::Create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        opened.view = View::Hive;
        opened.hive = HiveId::DefaultUser;
        // ".DEFAULT\Software" leaves "Software", which is a path from the root of the default
        // profile's hive.
        opened.path.assign(rest);
    } else {
        opened.path = Join(from.path, sub);
    }

    // Another process may have rewritten the hive since we read it.
    if (opened.view == View::Classes) {
        // The merged view reads from both hives, so both have to be up to date.
        registry.Hive(HiveId::User).Refresh();
        registry.Hive(HiveId::Machine).Refresh();
    } else {
        registry.Hive(opened.hive).Refresh();
    }
    // Done after the refresh, so that the nodes come from the refreshed trees. It also refuses to
    // open or create below a parent that has been deleted.
    if (const LSTATUS status = call.Resolve(); status != ERROR_SUCCESS)
        return status;

    HiveFile& written = registry.Hive(opened.view == View::Classes ? HiveId::User : opened.hive);
    const std::u16string writtenPath = opened.view == View::Classes ? ClassesPath(opened.path) : opened.path;
    bool exists = written.Tree().Find(writtenPath) != nullptr;
    // A key that just the machine's hive has is opened as existing; no user copy is made until
    // something is written through the handle.
    if (!exists && opened.view == View::Classes)
        exists = registry.Hive(HiveId::Machine).Tree().Find(writtenPath) != nullptr;

    if (!exists) {
        if (mode == OpenMode::Open)
            return ERROR_FILE_NOT_FOUND;
        // The right to create is checked on the parent handle, not among the rights asked for on
        // the new one.
        if (written.ReadOnly() || (call.handle()->access & KEY_CREATE_SUB_KEY) == 0)
            return ERROR_ACCESS_DENIED;
        // Missing parents are made in the same step, and the single journal entry holds the full
        // path.
        if (!written.Tree().Ensure(written.Tree().Root(), writtenPath))
            return ERROR_INVALID_PARAMETER;
        call.Record(written, JournalEntry::Kind::CreateKey, writtenPath);
        // The new handle carries the change, so closing it writes the hive.
        opened.wrote = true;
        // Raised by hand because Changed would count the parent handle. A key created and closed
        // without a value is therefore still saved.
        ++written.writers;
    } else if (wantsWrite && written.ReadOnly()) {
        return ERROR_ACCESS_DENIED;
    }
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = registry.Add(std::move(opened));
    return ERROR_SUCCESS;
}

// Deletes the key at `sub` below the handle: with `tree`, everything below
// it too (an empty `sub` then keeps the key and empties it).
LSTATUS DeleteKey(HKEY key, const char16_t* subKey, bool tree)
{
    std::u16string sub;
    if (!NormalizeSubKey(subKey, sub))
        return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (const LSTATUS status = call.Resolve(); status != ERROR_SUCCESS)
        return status;
    const Handle& handle = *call.handle();
    if (handle.view == View::Users) {
        std::u16string_view rest;
        // The default profile exists but cannot be deleted, which is a different answer from a
        // name that does not exist.
        return sub.empty() || platform::registry::EqualsFolded(FirstName(sub, rest), kDefaultUser)
                   ? ERROR_ACCESS_DENIED
                   : ERROR_FILE_NOT_FOUND;
    }
    Registry& registry = call.registry();
    HiveFile& hive = registry.Hive(handle.view == View::Classes ? HiveId::User : handle.hive);
    const std::u16string path = call.HivePath(sub);
    KeyNode* victim = hive.Tree().Find(path);
    if (!victim) {
        // A key that just the machine's hive has is visible in the classes view, so the answer is
        // a refusal and not that it is missing.
        const bool machineOnly =
            handle.view == View::Classes && registry.Hive(HiveId::Machine).Tree().Find(path) != nullptr;
        return machineOnly ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    }
    if (hive.ReadOnly())
        return ERROR_ACCESS_DENIED;
    const bool emptyOnly = tree && sub.empty();
    if (emptyOnly) {
        hive.Tree().ClearKey(*victim);
        call.Record(hive, JournalEntry::Kind::ClearKey, path);
    } else {
        // The classes key stays too when reached through HKEY_CLASSES_ROOT, as it is the top of
        // that view. Its path is then exactly the constant, because nothing was joined to it.
        if (!victim->parent || (handle.view == View::Classes && path == kClassesPath))
            return ERROR_ACCESS_DENIED; // a hive's root stays
        if (!tree && victim->children.Count() != 0)
            return ERROR_ACCESS_DENIED;
        hive.Tree().DeleteKey(*victim);
        // Uses the path worked out earlier, because the victim node must not be touched after its
        // deletion.
        call.Record(hive, JournalEntry::Kind::DeleteKey, path);
    }
    // Needed for both branches, since emptying a key removes its subkeys as well. It comes before
    // Changed, which may write the hive at once.
    hive.KeysRemoved();
    return call.Changed(hive);
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, const char16_t* subKey, uint32_t, uint32_t access, HKEY* result)
{
    return OpenOrCreate(key, subKey, access, result, nullptr, OpenMode::Open);
}

LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, uint32_t, uint32_t access, HKEY* result,
                        uint32_t* disposition)
{
    return OpenOrCreate(key, subKey, access, result, disposition, OpenMode::Create);
}

LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, uint32_t, char16_t*, uint32_t options, uint32_t access,
                        const void*, HKEY* result, uint32_t* disposition)
{
    // Hands over without taking the lock, because the function it calls takes it. The other
    // overloads with extra slots do the same.
    return RegCreateKeyExW(key, subKey, options, access, result, disposition);
}

LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, uint32_t* type, uint8_t* data, uint32_t* dataSize)
{
    Call call(key);
    if (const LSTATUS status = call.Resolve(KEY_QUERY_VALUE); status != ERROR_SUCCESS)
        return status;
    const ValueSlot* value = FindValue(call.target(), Text(valueName));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*value, type, data, dataSize);
}

LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, uint32_t*, uint32_t* type, uint8_t* data,
                         uint32_t* dataSize)
{
    return RegQueryValueExW(key, valueName, type, data, dataSize);
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, uint32_t type, const uint8_t* data, uint32_t dataSize)
{
    if (!data && dataSize != 0)
        return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (const LSTATUS status = call.Resolve(KEY_SET_VALUE); status != ERROR_SUCCESS)
        return status;
    HiveFile* hive = call.WritableHive();
    if (!hive)
        return ERROR_ACCESS_DENIED;
    // From here on the work is on the user's copy in the classes view. A value equal to the
    // machine's is still stored when the user's copy lacks it.
    KeyNode* target = call.WritableKey(*hive);
    if (!target)
        return ERROR_INVALID_PARAMETER;
    const std::u16string_view name = Text(valueName);
    // Writing back a value as it stands changes nothing, so the hive is not
    // rewritten for it: every start writes its settings back.
    if (const ValueSlot* old = target->Value(name); old && !old->hole && old->type == type &&
                                                     old->dataSize == dataSize &&
                                                     (dataSize == 0 || std::memcmp(old->data, data, dataSize) == 0))
        return ERROR_SUCCESS;
    // Tree first, then journal, then the writer count: Changed may flush straight away through a
    // predefined key, so the change must be complete by then.
    hive->Tree().SetValue(*target, name, type, data, dataSize);
    call.Record(*hive, JournalEntry::Kind::SetValue, call.HivePath(u""), name, type, data, dataSize);
    return call.Changed(*hive);
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, uint32_t, uint32_t type, const uint8_t* data,
                       uint32_t dataSize)
{
    return RegSetValueExW(key, valueName, type, data, dataSize);
}

LSTATUS RegDeleteValueW(HKEY key, const char16_t* valueName)
{
    Call call(key);
    if (const LSTATUS status = call.Resolve(KEY_SET_VALUE); status != ERROR_SUCCESS)
        return status;
    const std::u16string_view name = Text(valueName);
    const Target& target = call.target();
    // A value held just by the machine's copy is visible but cannot be deleted through this view.
    // Deleting the user's copy of a value makes the machine's show through again.
    if (!target.key || !target.key->Value(name))
        return target.machine && target.machine->Value(name) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    HiveFile* hive = call.WritableHive();
    if (!hive)
        return ERROR_ACCESS_DENIED;
    hive->Tree().DeleteValue(*target.key, name);
    call.Record(*hive, JournalEntry::Kind::DeleteValue, call.HivePath(u""), name);
    return call.Changed(*hive);
}

LSTATUS RegDeleteKeyW(HKEY key, const char16_t* subKey) { return DeleteKey(key, subKey, false); }

LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey) { return DeleteKey(key, subKey, true); }

LSTATUS RegEnumValueW(HKEY key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t* type, uint8_t* data,
                      uint32_t* dataSize)
{
    if (!name || !nameChars)
        return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (const LSTATUS status = call.Resolve(KEY_QUERY_VALUE); status != ERROR_SUCCESS)
        return status;
    const ValueSlot* value = NthValue(call.target(), index);
    if (!value)
        return ERROR_NO_MORE_ITEMS;
    // The name is written before the data is looked at. If the data buffer then proves too small,
    // *nameChars already holds the name's length, so a caller must set it to the buffer size again
    // before retrying.
    if (const LSTATUS status = CopyName(value->Name(), name, nameChars); status != ERROR_SUCCESS)
        return status;
    return CopyData(*value, type, data, dataSize);
}

LSTATUS RegEnumValueW(HKEY key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t*, uint32_t* type,
                      uint8_t* data, uint32_t* dataSize)
{
    return RegEnumValueW(key, index, name, nameChars, type, data, dataSize);
}

LSTATUS RegEnumKeyExW(HKEY key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t*, char16_t*, uint32_t*,
                      void*)
{
    if (!name || !nameChars)
        return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (const LSTATUS status = call.Resolve(KEY_ENUMERATE_SUB_KEYS); status != ERROR_SUCCESS)
        return status;
    // HKEY_USERS has no node to list, so its one subkey is answered from the constant.
    if (call.handle()->view == View::Users)
        return index == 0 ? CopyName(kDefaultUser, name, nameChars) : ERROR_NO_MORE_ITEMS;
    const KeyNode* child = NthKey(call.target(), index);
    if (!child)
        return ERROR_NO_MORE_ITEMS;
    return CopyName(child->name, name, nameChars);
}

LSTATUS RegCloseKey(HKEY key)
{
    Call call(key);
    if (!call.handle())
        return ERROR_INVALID_HANDLE;
    // Predefined handles stay usable after a close, and their changes do not wait for one.
    if (call.handle()->predefined)
        return ERROR_SUCCESS;
    // The handle is erased in here, so call.handle() must not be used afterwards; the lock is held
    // until the return.
    return call.registry().Close(key);
}

LSTATUS RegFlushKey(HKEY key)
{
    Call call(key);
    if (!call.handle())
        return ERROR_INVALID_HANDLE;
    // The key is not resolved, so a handle whose key has been deleted can still save that
    // deletion.
    const Handle& handle = *call.handle();
    if (handle.view == View::Users)
        return ERROR_SUCCESS;
    Registry& registry = call.registry();
    HiveFile& hive = registry.Hive(handle.view == View::Classes ? HiveId::User : handle.hive);
    if (!hive.Dirty())
        return ERROR_SUCCESS;
    // The writers count is left alone. A later close of the last writer finds the hive unchanged
    // and does not write it again.
    return registry.Flush(hive) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

namespace platform::RegistryEmulation {

bool FlushAll()
{
    Registry& registry = TheRegistry();
    // Takes the lock itself, so it must not be called by a thread that holds a Call.
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.FlushAll();
}

bool LastFlushSucceeded()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.LastFlushOk();
}

bool RepairUserHive()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Fetching the hive loads its file first, so damage has been noticed by the time the repair is
    // asked for.
    return registry.Hive(HiveId::User).RepairDamage();
}

// Built from the environment without loading the hive, so it can be used in a message before any
// registry call.
std::string UserHivePath() { return UserFolder() + "/" + kUserHiveFile; }

void ResetForTests()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Handles opened earlier answer ERROR_INVALID_HANDLE from here on, while the predefined ones
    // go on working with freshly loaded hives.
    registry.Reset();
    platform::registry::ForgetNotices();
}

} // namespace platform::RegistryEmulation
