/*
 * Stores object pointers in one malloc'ed buffer and adds, finds, removes, sorts and copies them,
 * freeing or cloning items through callbacks. A mode flag decides which slots count as used: those
 * below count_ in dense mode, the whole capacity in sparse mode. Additions that need room go
 * through updateArrayLength to growTo, which may move the buffer and sets new slots to null.
 * Sorted insertion and lookup share the binary search in findInsertIndex, so the items must
 * already be in the comparator's order. Assignment empties the target with its own callbacks
 * before it takes over the other array's callbacks and items.
 */
#include "foundation/PointerArrayManagerW.h"

#include "foundation/StrStoreW.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Slack added on growth, chosen by the current capacity, so that lists of
// hundreds of thousands of text lines grow in few steps.
uint32_t GrowthSlack(uint32_t capacity)
{
    // The slack is added to the requested length, not to the capacity. A first push asks for 10
    // slots and gets 20; with 120 slots full, the next push asks for 130 and gets 240.
    if (capacity <= 100)
        return 10;
    if (capacity <= 1000)
        return 110;
    if (capacity <= 10000)
        return 1010;
    if (capacity <= 100000)
        return 5010;
    return 50010;
}

std::u16string DecimalText(uint64_t value)
{
    const std::string digits = std::to_string(value);
    // Decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

// Runs one comparison for findInsertIndex, so that an Exception from the caller's comparator
// carries its own code.
int CompareGuarded(PointerArrayManagerW::KeyComparator comparator, const void* key, const void* item)
{
    try {
        return comparator(key, item);
    } catch (const Exception& e) {
        throw WrappedException(u"20110411123", e);
    }
}

} // namespace

// Delegating to the default constructor first gives the assignment an empty, valid array to clear.
// It also means that the destructor runs if copying throws.
PointerArrayManagerW::PointerArrayManagerW(const PointerArrayManagerW& other) : PointerArrayManagerW()
{
    *this = other;
}

PointerArrayManagerW::~PointerArrayManagerW()
{
    try {
        removeAll(1);
    } catch (...) {
        // A delete callback failed; the remaining items cannot be freed from here.
        std::free(items_);
    }
}

// --- Reading -----------------------------------------------------------------------

void* PointerArrayManagerW::getItem(uint32_t index) const
{
    // The capacity test protects the buffer in both modes. A dense array also hides slots from
    // count_ upward, even if setAt stored something there.
    if (index >= capacity_ || (!sparse_ && index >= count_))
        return nullptr;
    return items_[index];
}

int PointerArrayManagerW::indexOf(const void* item) const
{
    const uint32_t slotCount = usedSlots();
    for (uint32_t i = 0; i < slotCount; ++i) {
        // Compares addresses, not contents.
        if (items_[i] == item)
            return int(i);
    }
    return -1;
}

int PointerArrayManagerW::findFreeSlot(int flag) const
{
    // With the flag, a sparse array is searched up to its capacity; without it, the search ends at
    // count_ in both modes.
    const uint32_t slotCount = (flag & kFreeSlotIndex) ? usedSlots() : count_;
    for (uint32_t i = 0; i < slotCount; ++i) {
        if (!items_[i])
            return (flag & kFreeSlotIndex) ? int(i) : 1;
    }
    return (flag & kFreeSlotIndex) ? -1 : 0;
}

// --- Adding ------------------------------------------------------------------------

int PointerArrayManagerW::push(void* item)
{
    if (count_ >= capacity_)
        updateArrayLength(count_ + 10);
    items_[count_] = item;
    unchanged_ = false;
    return int(count_++);
}

int PointerArrayManagerW::insertAt(void* item, uint32_t index)
{
    if (index > count_)
        return -1;
    // The buffer must grow before the move, because the move writes one slot past the old end and
    // growing may relocate items_.
    updateArrayLength(count_ + 1);
    // With 5 items and index 2, three pointers shift from slots 2-4 to 3-5.
    std::memmove(items_ + index + 1, items_ + index, size_t(count_ - index) * sizeof(void*));
    items_[index] = item;
    ++count_;
    unchanged_ = false;
    return int(index);
}

int PointerArrayManagerW::insertSorted(void* item, KeyComparator comparator)
{
    if (!comparator)
        return push(item);
    if (!item)
        return -1;
    // Reserves room in the same steps as push; insertAt alone would ask for just one more slot.
    if (count_ >= capacity_)
        updateArrayLength(count_ + 10);
    // When an equal item is found, the new one goes directly before it.
    return insertAt(item, uint32_t(findInsertIndex(item, comparator)));
}

int PointerArrayManagerW::addToFreeSlot(void* item)
{
    if (!sparse_)
        return push(item);
    int index = findFreeSlot(kFreeSlotIndex);
    if (index < 0) {
        // The old capacity is the index of the first slot that growth adds. With 20 full slots the
        // item gets index 20 and the capacity becomes 31. count_ does not change in this mode.
        index = int(capacity_);
        updateArrayLength(capacity_ + 1);
    }
    items_[index] = item;
    unchanged_ = false;
    return index;
}

bool PointerArrayManagerW::setAt(void* item, uint32_t index, bool deletePrevious, bool allowGrowth,
                                 unsigned flags)
{
    try {
        // The slot may lie at or above count_, and only sparse mode makes searches and deletion
        // look there.
        if (!(flags & kKeepDense))
            sparse_ = true;
        if (index >= capacity_) {
            // For UINT32_MAX, index + 1 would wrap to 0, nothing would grow and the store below
            // would miss the buffer.
            if (!allowGrowth || index == UINT32_MAX)
                return false;
            updateArrayLength(index + 1);
        }
        const DeleteItemFn callback = removalCallback();
        // A slot just added by growth is null, so there is no previous item to delete.
        if (deletePrevious && items_[index] && callback)
            callback(items_[index]);
        items_[index] = item;
        unchanged_ = false;
        return true;
    } catch (const Exception& e) {
        throw WrappedException(u"20110411129", e);
    }
}

// --- Removing ----------------------------------------------------------------------

bool PointerArrayManagerW::removeAt(uint32_t index, bool deleteItem)
{
    try {
        if (index >= count_)
            return false;
        // The alternative delete callback, when set, takes precedence over the ordinary one. A
        // refusal returns before anything has moved, so the array stays intact.
        const DeleteItemFn callback = removalCallback();
        // A null slot has nothing to free, so the callback is not asked about it.
        if (deleteItem && items_[index] && callback && !callback(items_[index]))
            return false;
        // Closes the gap: with count 5 and index 1, three pointers move down, and the vacated slot
        // 4 is then cleared so that no second copy of the last pointer remains.
        std::memmove(items_ + index, items_ + index + 1, size_t(count_ - index - 1) * sizeof(void*));
        items_[--count_] = nullptr;
        unchanged_ = false;
        return true;
    } catch (const Exception& e) {
        throw WrappedException(u"20110411127", e);
    }
}

bool PointerArrayManagerW::removeItem(const void* item, KeyComparator comparator, bool deleteItem)
{
    // With a comparator the array must be sorted, and the stored item that compares equal is
    // removed, which may be a different object from the one passed in. Both not-found results, -1
    // and NotFound, are negative.
    const int index = comparator ? findSorted(item, comparator) : indexOf(item);
    if (index < 0)
        return true;
    return removeAt(uint32_t(index), deleteItem);
}

int PointerArrayManagerW::removeFrom(uint32_t index, unsigned flags)
{
    const uint32_t slotCount = usedSlots();
    if (!(flags & kRemoveTail) || index >= slotCount)
        return 0;
    try {
        int removed = 0;
        // The test comes before the decrement, so the unsigned index can reach 0 without wrapping.
        // In a dense array of 5, index 3 removes slots 4 and 3; going from the end means no other
        // items have to move.
        for (uint32_t i = slotCount; i-- > index;) {
            if (!removeAt(i, (flags & kDeleteRemoved) != 0))
                return -1;
            ++removed;
        }
        return removed;
    } catch (const Exception& e) {
        throw WrappedException(u"20110411122", e);
    }
}

int PointerArrayManagerW::removeAll(int releaseBuffer)
{
    numbers_.reset();
    cursor_ = -1;
    try {
        // The release path reports refused deletions; the reuse path returns 1 whatever the
        // callbacks answer.
        if (releaseBuffer)
            return deleteAllAndRelease();
        deleteAllForReuse();
        return 1;
    } catch (const Exception& e) {
        throw WrappedException(u"20110411121", e);
    }
}

int PointerArrayManagerW::deleteAllAndRelease()
{
    int result = 1;
    const DeleteItemFn callback = removalCallback();
    if (callback) {
        const uint32_t slotCount = usedSlots();
        for (uint32_t i = 0; i < slotCount; ++i) {
            if (!items_[i])
                continue;
            // The slot is cleared as soon as its item is freed, so if a later callback throws, no
            // pointer to a freed item is left behind.
            if (callback(items_[i]))
                items_[i] = nullptr;
            else
                result = 0;   // the refused item is dropped with the buffer below (it leaks)
        }
    }
    // Without a callback the array does not own its items, so just the buffer goes. The callbacks
    // themselves stay set, and the empty array can be filled again.
    std::free(items_);
    items_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    sparse_ = false;
    return result;
}

void PointerArrayManagerW::deleteAllForReuse()
{
    const uint32_t slotCount = usedSlots();
    for (uint32_t i = 0; i < slotCount; ++i) {
        // Without deleteItem_ the pointers are simply cleared. An item whose deletion is refused
        // keeps its slot.
        if (items_[i] && (!deleteItem_ || deleteItem_(items_[i])))
            items_[i] = nullptr;
    }
    count_ = 0;
}

int PointerArrayManagerW::compact(unsigned flag)
{
    uint32_t filled = 0;
    // filled never runs ahead of i, so no unread slot is overwritten. Slots A, null, B, null
    // become A, B, null, null with filled 2.
    for (uint32_t i = 0; i < capacity_; ++i) {
        if (items_[i])
            items_[filled++] = items_[i];
    }
    std::fill(items_ + filled, items_ + capacity_, nullptr);
    if (flag & kMakeDense) {
        sparse_ = false;
        count_ = filled;
    }
    // Items may have changed slots, so a remembered index would no longer fit.
    cursor_ = -1;
    return 1;
}

// --- Sorting and searching -----------------------------------------------------------

int PointerArrayManagerW::findInsertIndex(const void* key, KeyComparator comparator) const
{
    // Binary search over the first count_ slots; returns the index of an equal item or the place
    // where key belongs. For 10, 20, 30 and key 25, mid goes 1, 2, 1: the last step sets low to 2,
    // next equals mid, and the answer is mid + 1 = 2.
    if (!key)
        return -1;
    if (count_ == 0)
        return 0;
    int64_t low = 0;
    int64_t high = count_;
    int64_t mid = count_ / 2;
    for (;;) {
        const int c = CompareGuarded(comparator, key, items_[mid]);
        if (c == 0)
            return int(mid);
        int64_t next = 0;
        int64_t answer = 0;
        if (c < 0) {
            if (mid == 0)
                return 0;
            high = mid - 1;
            next = (low + high) / 2;
            answer = next;
        } else {
            // Key sorts after the last item. Returning here keeps mid from reaching count_, which
            // is not an item to compare.
            if (mid + 1 == count_)
                return int(count_);
            low = mid + 1;
            next = (low + high) / 2;
            answer = mid + 1;
        }
        if (next == mid)
            return int(answer);
        mid = next;
    }
}

int PointerArrayManagerW::findSorted(const void* key, KeyComparator comparator) const
{
    try {
        const int index = findInsertIndex(key, comparator);
        // The search result may be a mere insertion place, possibly count_ itself, so the range is
        // checked and the item compared again. A null key gives -1 and ends as NotFound.
        if (index >= 0 && uint32_t(index) < count_ && comparator(key, items_[index]) == 0)
            return index;
        return NotFound;
    } catch (const Exception& e) {
        throw WrappedException(u"20110411128", e);
    }
}

void PointerArrayManagerW::sort(SlotComparator comparator)
{
    const uint32_t slotCount = usedSlots();
    // A sparse array hands its null slots to the comparator too, which must cope with them. For
    // later sorted lookups this order must agree with the KeyComparator used there.
    if (slotCount > 1)
        std::qsort(items_, slotCount, sizeof(void*), comparator);
}

// --- Copying -------------------------------------------------------------------------

PointerArrayManagerW& PointerArrayManagerW::operator=(const PointerArrayManagerW& other)
{
    // copyFrom begins by deleting the target's items, which on self-assignment would be the
    // source's as well.
    if (this == &other)
        return *this;
    try {
        copyFrom(other, other.capacity_, other.count_);
    } catch (const Exception& e) {
        throw WrappedException(u"20110411125", e);
    }
    return *this;
}

PointerArrayManagerW& PointerArrayManagerW::assignFirst(const PointerArrayManagerW& other, uint32_t n)
{
    if (this == &other)
        return *this;
    try {
        // With 5 items in 20 slots, n = 3 gives 3 slots and count 3, while n = 10 gives 10 slots
        // and count 5. Assigning an array to itself returns earlier and does not shorten it.
        const uint32_t slotCount = std::min(n, other.capacity_);
        // The count never reaches past the copied slotCount: a larger one would let push and
        // removeAt work beyond the buffer.
        copyFrom(other, slotCount, std::min(other.count_, slotCount));
    } catch (const Exception& e) {
        throw WrappedException(u"20110411126", e);
    }
    return *this;
}

void PointerArrayManagerW::copyFrom(const PointerArrayManagerW& other, uint32_t slotCount, uint32_t count)
{
    // Must come first: the old items have to be freed by the old callbacks, which the next lines
    // replace. It also drops the target's numbers, and the other array's are not copied.
    removeAll(1);
    deleteItem_ = other.deleteItem_;
    deleteItemAlt_ = other.deleteItemAlt_;
    copyItem_ = other.copyItem_;
    unchanged_ = other.unchanged_;
    sparse_ = other.sparse_;
    cursor_ = other.cursor_;
    updateArrayLength(slotCount);
    count_ = count;
    for (uint32_t i = 0; i < slotCount; ++i) {
        void* const source = other.items_[i];
        // Without a copy callback both arrays point to the same objects. Null slots are copied as
        // null and never reach the callback.
        items_[i] = (copyItem_ && source) ? copyItem_(source) : source;
    }
}

// --- Growth --------------------------------------------------------------------------

void PointerArrayManagerW::updateArrayLength(uint32_t n)
{
    try {
        growTo(n);
    } catch (const Exception& e) {
        throw WrappedException(u"20110411124", e);
    }
}

void PointerArrayManagerW::growTo(uint32_t n)
{
    if (capacity_ >= n)
        return;
    // The sum is made in 64 bits so that it cannot wrap; a result beyond UINT32_MAX is handled
    // like a failed allocation.
    const uint64_t newCapacity = uint64_t(n) + GrowthSlack(capacity_);
    void* const grown =
        newCapacity <= UINT32_MAX ? std::realloc(items_, size_t(newCapacity) * sizeof(void*)) : nullptr;
    if (!grown) {
        // The items cannot be kept track of any more; owned ones leak, which is accepted
        // when memory has run out.
        std::free(items_);
        items_ = nullptr;
        count_ = 0;
        capacity_ = 0;
        throw EOutOfMemoryError(u"PointerArrayManagerW::updateArrayLength(): failed to allocate memory, expandto: " +
                                DecimalText(newCapacity));
    }
    items_ = static_cast<void**>(grown);
    // realloc leaves the added slots uninitialised, while free-slot search, compacting and
    // deletion rely on null meaning empty.
    std::fill(items_ + capacity_, items_ + newCapacity, nullptr);
    capacity_ = uint32_t(newCapacity);
}
