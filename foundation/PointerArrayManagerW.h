#pragma once
// PointerArrayManagerW: the program's generic array of object pointers.
// Ownership is decided by callbacks: an array owns its items exactly when it
// has a delete callback, and copies them deeply on assignment when it has a
// copy callback. Dense arrays use slots 0..count-1; sparse arrays may hold an
// item in any slot below the capacity, with null slots between. Sorted use
// works through caller-supplied comparators; the array never looks into items.
//
// Exceptions of the Exception hierarchy raised inside the guarded operations
// (callbacks, comparators, allocation) come out wrapped as
// "*** An exception occurred (code). Class: message. ***"; others pass unchanged.

#include "foundation/IntStoreW.h"

#include <cstdint>
#include <memory>

class PointerArrayManagerW {
public:
    // Frees one item; true when it did.
    using DeleteItemFn = bool (*)(void* item);
    // Returns a deep copy of one item.
    using CopyItemFn = void* (*)(void* item);
    // <0, 0 or >0 as key sorts before, with or after item.
    using KeyComparator = int (*)(const void* key, const void* item);
    // qsort convention: receives the addresses of two slots (void* const*).
    using SlotComparator = int (*)(const void* slotA, const void* slotB);

    static constexpr int32_t NotFound = -1000000001;   // findSorted without a match

    PointerArrayManagerW() = default;
    explicit PointerArrayManagerW(DeleteItemFn deleteItem) : deleteItem_(deleteItem) {}
    PointerArrayManagerW(DeleteItemFn deleteItem, CopyItemFn copyItem)
        : deleteItem_(deleteItem), copyItem_(copyItem)
    {
    }
    PointerArrayManagerW(const PointerArrayManagerW& other);
    ~PointerArrayManagerW();

    PointerArrayManagerW& operator=(const PointerArrayManagerW& other);
    // As assignment, but copies only the first n slots (at most the other's capacity).
    PointerArrayManagerW& assignFirst(const PointerArrayManagerW& other, uint32_t n);

    // --- Reading ---------------------------------------------------------------
    uint32_t getCount() const { return count_; }
    uint32_t getCapacity() const { return capacity_; }
    bool isSparse() const { return sparse_; }
    bool isUnchanged() const { return unchanged_; }
    // Null for an index beyond the used slots.
    void* getItem(uint32_t index) const;
    int indexOf(const void* item) const;
    bool contains(const void* item) const { return indexOf(item) >= 0; }
    // Flag of findFreeSlot: the index of the first null slot or -1; without
    // it, 1 when a slot below count is null, else 0.
    static constexpr int kFreeSlotIndex = 1;
    int findFreeSlot(int flag) const;

    // --- Adding ----------------------------------------------------------------
    int push(void* item);
    // Returns index, or -1 (nothing changed) when index is above count.
    int insertAt(void* item, uint32_t index);
    // Without a comparator the same as push; -1 for a null item.
    int insertSorted(void* item, KeyComparator comparator);
    int addToFreeSlot(void* item);
    // Flag of setAt: the array stays as it is; without it the array becomes sparse.
    static constexpr unsigned kKeepDense = 0x1;
    // Stores an item in a slot without moving others or changing count. False
    // for an index beyond the capacity unless allowGrowth is set.
    bool setAt(void* item, uint32_t index, bool deletePrevious, bool allowGrowth, unsigned flags);

    // --- Removing --------------------------------------------------------------
    // False when index >= count or the delete callback refuses.
    bool removeAt(uint32_t index, bool deleteItem);
    // An item that is not there counts as removed.
    bool removeItem(const void* item, KeyComparator comparator, bool deleteItem);
    // Flags of removeFrom, which does nothing without kRemoveTail.
    static constexpr unsigned kRemoveTail = 0x1;
    static constexpr unsigned kDeleteRemoved = 0x2;
    // Removes from the last item down to index. Returns the number removed, or
    // -1 as soon as one removal fails.
    int removeFrom(uint32_t index, unsigned flags);
    // releaseBuffer 1: deletes every item, frees the buffer and resets the array (0 when an
    // item refused); releaseBuffer 0: deletes the items and keeps buffer and mode.
    int removeAll(int releaseBuffer);
    // Flag of compact: the array also becomes dense, count the number of items.
    static constexpr unsigned kMakeDense = 0x1;
    // Moves the items to the front in their order.
    int compact(unsigned flag);

    // --- Sorting and searching ---------------------------------------------------
    int findInsertIndex(const void* key, KeyComparator comparator) const;
    int findSorted(const void* key, KeyComparator comparator) const;
    void sort(SlotComparator comparator);

    // --- Growth ----------------------------------------------------------------
    void updateArrayLength(uint32_t n);

    // --- User data ---------------------------------------------------------------
    int32_t getCursor() const { return cursor_; }
    void setCursor(int32_t cursor) { cursor_ = cursor; }
    IntStoreW* getNumbers() const { return numbers_.get(); }
    void setNumbers(std::unique_ptr<IntStoreW> numbers) { numbers_ = std::move(numbers); }
    void setDeleteItemAlt(DeleteItemFn deleteItemAlt) { deleteItemAlt_ = deleteItemAlt; }

    // --- Typed helpers -----------------------------------------------------------
    template <class T>
    static bool deleteAs(void* item)
    {
        delete static_cast<T*>(item);
        return true;
    }
    template <class T>
    static void* copyAs(void* item)
    {
        return new T(*static_cast<const T*>(item));
    }
    template <class T>
    T* itemAs(uint32_t index) const
    {
        return static_cast<T*>(getItem(index));
    }

private:
    // Slots that are looked at: those below count, or every slot when sparse.
    uint32_t usedSlots() const { return sparse_ ? capacity_ : count_; }
    DeleteItemFn removalCallback() const { return deleteItemAlt_ ? deleteItemAlt_ : deleteItem_; }
    void growTo(uint32_t n);
    void copyFrom(const PointerArrayManagerW& other, uint32_t slots, uint32_t count);
    int deleteAllAndRelease();
    void deleteAllForReuse();

    bool sparse_ = false;
    bool unchanged_ = true;
    uint32_t count_ = 0;
    int32_t cursor_ = -1;
    std::unique_ptr<IntStoreW> numbers_;
    DeleteItemFn deleteItem_ = nullptr;
    DeleteItemFn deleteItemAlt_ = nullptr;
    CopyItemFn copyItem_ = nullptr;
    void** items_ = nullptr;   // malloc/realloc/free; slots beyond the used ones are null
    uint32_t capacity_ = 0;
};
