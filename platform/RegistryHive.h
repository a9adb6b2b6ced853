#pragma once
// Internal to the registry emulation: the in-memory tree of one hive, its
// text form ("REGHIVE 1") and the record of changes not yet written.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

static_assert(std::endian::native == std::endian::little, "values are kept as little-endian bytes");

// Key and value names match without regard to case (upper-case folding, as
// the registry does) and keep the spelling they were created with.
uint32_t FoldedHash(std::u16string_view name);
bool EqualsFolded(std::u16string_view a, std::u16string_view b);

// Non-empty, no "\", no control characters, no unpaired surrogates (the
// hive file writes key paths as plain UTF-8 between brackets).
bool IsValidKeyName(std::u16string_view name);

// Deeper keys are refused, which also bounds the recursion over the tree.
inline constexpr size_t kMaxKeyDepth = 512;

// Items in insertion order, found by name through an open-addressing table
// once there are more than a few. Removal leaves a hole that is compacted
// in one pass later, so deleting many items stays linear.
template <class Item, class Traits>
class NamedList {
public:
    size_t Count() const { return items_.size() - holes_; }

    // Position of the live item with this name, or -1. Positions stay valid
    // until the next Remove or Nth.
    int64_t Find(std::u16string_view name) const { return Find(name, FoldedHash(name)); }
    int64_t Find(std::u16string_view name, uint32_t hash) const
    {
        if (slots_.empty()) {
            for (size_t i = 0; i < items_.size(); ++i)
                if (hashes_[i] == hash && !Traits::IsHole(items_[i]) && EqualsFolded(Traits::Name(items_[i]), name))
                    return int64_t(i);
            return -1;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = slots_[i];
            if (slot == kEmpty)
                return -1;
            if (slot != kTomb) {
                const size_t position = slot - 1;
                if (hashes_[position] == hash && EqualsFolded(Traits::Name(items_[position]), name))
                    return int64_t(position);
            }
        }
    }

    Item& At(size_t position) { return items_[position]; }
    const Item& At(size_t position) const { return items_[position]; }

    // The caller makes sure no live item has this name.
    Item& Add(Item item, uint32_t hash)
    {
        items_.push_back(std::move(item));
        hashes_.push_back(hash);
        if (items_.size() > kLinearLimit) {
            if (slots_.empty() || (usedSlots_ + 1) * 2 > slots_.size())
                Rebuild();
            else
                InsertSlot(hash, uint32_t(items_.size() - 1));
        }
        return items_.back();
    }

    void Remove(size_t position)
    {
        if (!slots_.empty()) {
            const size_t mask = slots_.size() - 1;
            for (size_t i = hashes_[position] & mask;; i = (i + 1) & mask) {
                if (slots_[i] == position + 1) {
                    slots_[i] = kTomb;
                    break;
                }
            }
        }
        Traits::MakeHole(items_[position]);
        ++holes_;
        if (holes_ > 32 && holes_ * 2 > items_.size())
            Compact();
    }

    void Clear()
    {
        items_.clear();
        hashes_.clear();
        slots_.clear();
        holes_ = 0;
        usedSlots_ = 0;
    }

    void Reserve(size_t count)
    {
        items_.reserve(count);
        hashes_.reserve(count);
    }

    // The index-th live item in creation order, or null past the end.
    Item* Nth(size_t index)
    {
        if (holes_ != 0)
            Compact();
        return index < items_.size() ? &items_[index] : nullptr;
    }

    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const Item& item : items_)
            if (!Traits::IsHole(item))
                visit(item);
    }

private:
    static constexpr size_t kLinearLimit = 8;
    static constexpr uint32_t kEmpty = 0;
    static constexpr uint32_t kTomb = 0xFFFFFFFFu;

    void InsertSlot(uint32_t hash, uint32_t position)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i] != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = position + 1;
        ++usedSlots_;
    }

    void Rebuild()
    {
        slots_.assign(std::bit_ceil(std::max<size_t>(16, items_.size() * 4)), kEmpty);
        usedSlots_ = 0;
        for (size_t i = 0; i < items_.size(); ++i)
            if (!Traits::IsHole(items_[i]))
                InsertSlot(hashes_[i], uint32_t(i));
    }

    void Compact()
    {
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (Traits::IsHole(items_[i]))
                continue;
            if (kept != i) {
                items_[kept] = std::move(items_[i]);
                hashes_[kept] = hashes_[i];
            }
            ++kept;
        }
        items_.resize(kept);
        hashes_.resize(kept);
        holes_ = 0;
        if (items_.size() > kLinearLimit)
            Rebuild();
        else {
            slots_.clear();
            usedSlots_ = 0;
        }
    }

    std::vector<Item> items_;
    std::vector<uint32_t> hashes_;
    std::vector<uint32_t> slots_; // position + 1, kEmpty or kTomb
    size_t holes_ = 0;
    size_t usedSlots_ = 0; // live entries and tombstones in slots_
};

// A value's name and bytes live either in the tree's shared storage (values
// read from the file) or in `owned` (values set since).
struct ValueSlot {
    const char16_t* name = nullptr;
    const uint8_t* data = nullptr;
    uint32_t nameLength = 0;
    uint32_t dataSize = 0;
    uint32_t type = 0;
    bool hole = false;
    std::unique_ptr<char16_t[]> owned;

    std::u16string_view Name() const { return {name, nameLength}; }
};

struct KeyNode;

struct KeyTraits {
    static std::u16string_view Name(const std::unique_ptr<KeyNode>& key);
    static bool IsHole(const std::unique_ptr<KeyNode>& key) { return !key; }
    static void MakeHole(std::unique_ptr<KeyNode>& key) { key.reset(); }
};

struct ValueTraits {
    static std::u16string_view Name(const ValueSlot& value) { return value.Name(); }
    static bool IsHole(const ValueSlot& value) { return value.hole; }
    static void MakeHole(ValueSlot& value)
    {
        value.owned.reset();
        value.name = nullptr;
        value.data = nullptr;
        value.nameLength = value.dataSize = 0;
        value.hole = true;
    }
};

struct ParseResult {
    size_t badLines = 0;
    size_t firstBadLine = 0; // 1-based; 0 when none
    bool Damaged() const { return badLines != 0; }
};

using ValueList = NamedList<ValueSlot, ValueTraits>;

// Where a tree's names and bytes live: one growing arena, plus the file's
// text while some keys still hold their value lines undecoded.
struct HiveStorage {
    std::vector<std::unique_ptr<char16_t[]>> arena;
    char16_t* next = nullptr;
    size_t left = 0;
    std::unique_ptr<char[]> text;
    ParseResult result; // malformed lines met so far

    // Room for at least `units` code units at the returned address, kept by Commit.
    char16_t* Cursor(size_t units);
    void Commit(size_t units)
    {
        next += units;
        left -= units;
    }
    // Counts the malformed line that starts at `line` (inside `text`).
    void Bad(const char* line)
    {
        if (result.badLines++ == 0)
            result.firstBadLine = 1 + size_t(std::count(static_cast<const char*>(text.get()), line, '\n'));
    }
};

// A key's value lines as read from the file, decoded on first use: most
// runs touch few keys, so loading a hive only looks for the sections.
struct PendingLines {
    const char* begin = nullptr;
    const char* end = nullptr;
    HiveStorage* storage = nullptr;
};

struct KeyNode {
    std::u16string name;
    KeyNode* parent = nullptr;
    uint32_t depth = 0;
    NamedList<std::unique_ptr<KeyNode>, KeyTraits> children;

    ValueList& Values()
    {
        if (pending_.begin)
            DecodePending();
        return values_;
    }
    const ValueList& Values() const
    {
        if (pending_.begin)
            DecodePending();
        return values_;
    }

    KeyNode* Child(std::u16string_view childName);
    const ValueSlot* Value(std::u16string_view valueName) const;

    // The value lines to decode on first use; earlier pending lines of the
    // same key (a key written twice in the file) are decoded first.
    void SetPending(PendingLines lines);
    void DropPending() { pending_ = {}; }

private:
    void DecodePending() const;

    mutable ValueList values_;
    mutable PendingLines pending_;
};

inline std::u16string_view KeyTraits::Name(const std::unique_ptr<KeyNode>& key) { return key->name; }

// Path of a key from the hive root, names joined with "\", "" for the root.
std::u16string PathOf(const KeyNode& key);

class HiveTree {
public:
    HiveTree();
    HiveTree(HiveTree&&) noexcept;
    HiveTree& operator=(HiveTree&&) noexcept;
    ~HiveTree();

    KeyNode& Root() { return *root_; }
    const KeyNode& Root() const { return *root_; }

    // The key at a "\"-joined path, or null.
    KeyNode* Find(std::u16string_view path);
    // Creates the missing keys of the path; null when a name is invalid or
    // the path is too deep. `created` tells whether the last key is new.
    KeyNode* Ensure(KeyNode& from, std::u16string_view path, bool* created = nullptr);

    void SetValue(KeyNode& key, std::u16string_view name, uint32_t type, const uint8_t* data, uint32_t size);
    bool DeleteValue(KeyNode& key, std::u16string_view name);
    // Removes the key and everything below it (never the root).
    void DeleteKey(KeyNode& key);
    // Removes the key's subkeys and values, keeps the key.
    void ClearKey(KeyNode& key);

    HiveStorage& Storage() { return *storage_; }
    // Decodes every pending value line, so that Result() covers the whole file.
    void DecodeAll();
    // Malformed lines met so far (all of them after DecodeAll).
    const ParseResult& Result() const { return storage_->result; }
    // After the hive has been rewritten without the malformed lines.
    void MarkClean() { storage_->result = {}; }

private:
    std::unique_ptr<KeyNode> root_;
    std::unique_ptr<HiveStorage> storage_;
};

// Decodes value lines into `values`, counting malformed ones in the storage.
void DecodeLines(const PendingLines& lines, ValueList& values);

// Changes since the last write of the hive, replayed onto a fresh copy of
// the file when another process has written it in the meantime.
struct JournalEntry {
    enum class Kind : uint8_t { CreateKey, DeleteKey, ClearKey, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    uint32_t type = 0;
    std::u16string path;
    std::u16string name;
    std::vector<uint8_t> data;
};

void Replay(const std::vector<JournalEntry>& journal, HiveTree& tree);

// Lenient: malformed lines are skipped and counted; the rest is kept.
// Decodes everything and reports every malformed line.
ParseResult ParseHiveText(std::string_view text, HiveTree& tree);
// Takes the file's bytes and only finds the keys; value lines are decoded
// when their key is first used. Reports the malformed lines found so far.
ParseResult ParseHiveTextLazily(std::unique_ptr<char[]> text, size_t size, HiveTree& tree);

struct HiveText {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    std::string_view View() const { return {bytes.get(), size}; }
};

HiveText FormatHiveText(const HiveTree& tree);

} // namespace platform::registry
