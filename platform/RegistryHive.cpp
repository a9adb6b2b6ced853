/*
 * Edits and looks up the keys and values of one hive, held as a tree of nodes whose children and
 * values are matched by case-folded name. A path is taken apart one name at a time, and each name
 * is looked up among the children of the key reached so far. A key may still hold its value lines
 * as text, and the first call to Values() turns them into slots. Replay drives the same lookup and
 * edit methods from a list of recorded changes.
 */
#include "platform/RegistryHive.h"

#include "platform/CharClass.h"

#include <cstring>

namespace platform::registry {

namespace {

inline char16_t FoldUnit(char16_t c)
{
    // The unsigned subtraction makes one compare test both ends of a to z: "k" gives 10 and loses
    // 32 to become "K", while "[" wraps to a huge number and stays.
    if (c < 0x80)
        return char16_t(c - (unsigned(c - u'a') < 26u ? 32 : 0));
    return platform::ToUpper(c);
}

// Splits a "\"-joined path one name at a time.
class PathWalker {
public:
    explicit PathWalker(std::u16string_view path) : rest_(path) {}
    // Empty names are handed out too: a path ending in a separator yields a last empty name, and
    // an empty path yields one. Callers therefore handle the empty path before they start walking.
    bool Next(std::u16string_view& name)
    {
        if (done_)
            return false;
        const size_t cut = rest_.find(u'\\');
        if (cut == std::u16string_view::npos) {
            name = rest_;
            done_ = true;
        } else {
            name = rest_.substr(0, cut);
            rest_.remove_prefix(cut + 1);
        }
        return true;
    }

private:
    std::u16string_view rest_;
    bool done_ = false;
};

} // namespace

// Must fold exactly as EqualsFolded does, because the lists compare hashes first and would miss a
// name whose spellings hashed differently.
uint32_t FoldedHash(std::u16string_view name)
{
    // Four folded units per multiply keeps the hash off the load's critical path.
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    const char16_t* s = name.data();
    size_t left = name.size();
    for (; left >= 4; left -= 4, s += 4) {
        const uint64_t word = uint64_t(FoldUnit(s[0])) | uint64_t(FoldUnit(s[1])) << 16 | uint64_t(FoldUnit(s[2])) << 32 |
                              uint64_t(FoldUnit(s[3])) << 48;
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    // Zero to three units remain here; a name of five units leaves one. Absent units count as
    // zero, and the length mixed into the seed tells such names apart.
    uint64_t tail = 0;
    for (size_t i = 0; i < left; ++i)
        tail |= uint64_t(FoldUnit(s[i])) << (16 * i);
    h = (h ^ tail) * kMultiplier;
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return uint32_t(h);
}

bool EqualsFolded(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldUnit(a[i]) != FoldUnit(b[i]))
            return false;
    return true;
}

bool IsValidKeyName(std::u16string_view name)
{
    if (name.empty())
        return false;
    for (const char16_t c : name)
        if (c == u'\\' || c < 0x20 || c == 0x7F)
            return false;
    return platform::FindUnpairedSurrogate(name.data(), name.size()) == name.size();
}

KeyNode* KeyNode::Child(std::u16string_view childName)
{
    const int64_t position = children.Find(childName);
    return position < 0 ? nullptr : children.At(size_t(position)).get();
}

// The result points into the list's own array, so adding or removing values of this key can
// invalidate it. Child returns a separately allocated node, which stays put when siblings are
// added.
const ValueSlot* KeyNode::Value(std::u16string_view valueName) const
{
    const ValueList& values = Values();
    const int64_t position = values.Find(valueName);
    return position < 0 ? nullptr : &values.At(size_t(position));
}

void KeyNode::SetPending(PendingLines lines)
{
    if (pending_.begin)
        DecodePending();
    pending_ = lines;
}

void KeyNode::DecodePending() const
{
    // Runs even from const access, so a first read changes the key. The range is taken out before
    // decoding so that the same lines are never decoded twice.
    const PendingLines lines = pending_;
    pending_ = {};
    DecodeLines(lines, values_);
}

// Does not advance: without a Commit the next call can return the same address. A request that
// doesn't fit abandons the rest of the current chunk, but old chunks stay in the arena, so earlier
// pointers hold. With 100 units left, asking for 300 opens a chunk of 32768, and asking for 40000
// opens one of exactly that size.
char16_t* HiveStorage::Cursor(size_t units)
{
    if (left < units) {
        const size_t chunk = std::max<size_t>(units, 32768);
        arena.push_back(std::make_unique_for_overwrite<char16_t[]>(chunk));
        next = arena.back().get();
        left = chunk;
    }
    return next;
}

std::u16string PathOf(const KeyNode& key)
{
    std::vector<const KeyNode*> chain;
    for (const KeyNode* k = &key; k->parent; k = k->parent)
        chain.push_back(k);
    std::u16string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty())
            path += u'\\';
        path += (*it)->name;
    }
    return path;
}

HiveTree::HiveTree() : root_(std::make_unique<KeyNode>()), storage_(std::make_unique<HiveStorage>()) {}
// Nodes point to their parents and pending lines to the storage. Both live on the heap, so a move
// keeps those addresses valid, but the moved-from tree has no root.
HiveTree::HiveTree(HiveTree&&) noexcept = default;
HiveTree& HiveTree::operator=(HiveTree&&) noexcept = default;
HiveTree::~HiveTree() = default;

KeyNode* HiveTree::Find(std::u16string_view path)
{
    KeyNode* key = root_.get();
    if (path.empty())
        return key;
    PathWalker walker(path);
    std::u16string_view name;
    while (key && walker.Next(name))
        key = key->Child(name);
    return key;
}

// With "A" present, "A\B" creates only B and sets `created`. On a null return, keys already made
// for earlier names of the path stay in the tree.
KeyNode* HiveTree::Ensure(KeyNode& from, std::u16string_view path, bool* created)
{
    if (created)
        *created = false;
    KeyNode* key = &from;
    if (path.empty())
        return key;
    PathWalker walker(path);
    std::u16string_view name;
    while (walker.Next(name)) {
        const uint32_t hash = FoldedHash(name);
        const int64_t position = key->children.Find(name, hash);
        if (position >= 0) {
            key = key->children.At(size_t(position)).get();
            if (created)
                *created = false;
            continue;
        }
        if (!IsValidKeyName(name) || key->depth + 1 > kMaxKeyDepth)
            return nullptr;
        auto child = std::make_unique<KeyNode>();
        child->name.assign(name);
        child->parent = key;
        child->depth = key->depth + 1;
        key = key->children.Add(std::move(child), hash).get();
        if (created)
            *created = true;
    }
    return key;
}

void HiveTree::SetValue(KeyNode& key, std::u16string_view name, uint32_t type, const uint8_t* data, uint32_t size)
{
    ValueList& values = key.Values();
    const uint32_t hash = FoldedHash(name);
    const int64_t position = values.Find(name, hash);
    // An existing value keeps the spelling of its name.
    const std::u16string_view kept = position >= 0 ? values.At(size_t(position)).Name() : name;
    // One block holds the name followed by the bytes, rounded up to whole units: a name of 3 units
    // with 5 bytes takes 6.
    const size_t units = kept.size() + (size_t(size) + 1) / 2;
    auto storage = std::make_unique_for_overwrite<char16_t[]>(units == 0 ? 1 : units);
    std::memcpy(storage.get(), kept.data(), kept.size() * sizeof(char16_t));
    uint8_t* bytes = reinterpret_cast<uint8_t*>(storage.get() + kept.size());
    if (size != 0)
        std::memcpy(bytes, data, size);

    // The old slot is replaced only after copying, since `kept` views its memory and `data` may
    // too.
    ValueSlot slot;
    slot.name = storage.get();
    slot.nameLength = uint32_t(kept.size());
    slot.data = bytes;
    slot.dataSize = size;
    slot.type = type;
    slot.owned = std::move(storage);
    if (position >= 0)
        values.At(size_t(position)) = std::move(slot);
    else
        values.Add(std::move(slot), hash);
}

bool HiveTree::DeleteValue(KeyNode& key, std::u16string_view name)
{
    ValueList& values = key.Values();
    const int64_t position = values.Find(name);
    if (position < 0)
        return false;
    values.Remove(size_t(position));
    return true;
}

void HiveTree::DeleteKey(KeyNode& key)
{
    KeyNode* parent = key.parent;
    if (!parent)
        return;
    // Siblings have distinct folded names, so this finds the key itself. Removing it frees the
    // node, and `key` must not be used afterwards.
    const int64_t position = parent->children.Find(key.name);
    if (position >= 0)
        parent->children.Remove(size_t(position));
}

void HiveTree::ClearKey(KeyNode& key)
{
    key.children.Clear();
    // Must come before Values(), which would otherwise decode the lines just to discard them and
    // count their malformed ones.
    key.DropPending();
    key.Values().Clear();
}

namespace {

void DecodeSubtree(KeyNode& key)
{
    key.Values();
    key.children.ForEach([](const std::unique_ptr<KeyNode>& child) { DecodeSubtree(*child); });
}

} // namespace

void HiveTree::DecodeAll() { DecodeSubtree(*root_); }

// Order matters: deleting a key and then setting a value in it leaves a new key with that value
// alone. Deletes and clears skip a missing key, while setting a value creates it.
void Replay(const std::vector<JournalEntry>& journal, HiveTree& tree)
{
    using Kind = JournalEntry::Kind;
    for (const JournalEntry& entry : journal) {
        switch (entry.kind) {
        case Kind::CreateKey:
            tree.Ensure(tree.Root(), entry.path);
            break;
        case Kind::DeleteKey:
            if (KeyNode* key = tree.Find(entry.path))
                tree.DeleteKey(*key);
            break;
        case Kind::ClearKey:
            if (KeyNode* key = tree.Find(entry.path))
                tree.ClearKey(*key);
            break;
        case Kind::SetValue:
            if (KeyNode* key = tree.Ensure(tree.Root(), entry.path))
                tree.SetValue(*key, entry.name, entry.type, entry.data.data(), uint32_t(entry.data.size()));
            break;
        case Kind::DeleteValue:
            if (KeyNode* key = tree.Find(entry.path))
                tree.DeleteValue(*key, entry.name);
            break;
        }
    }
}

} // namespace platform::registry
