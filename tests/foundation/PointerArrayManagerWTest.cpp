/*
 * Exercises an array of untyped pointers: its growth, searching, sorted and positional insertion,
 * sparse slots, removal and copying. Who owns the items depends on the callbacks given to the
 * array: with a delete callback it frees heap items, without one it merely refers to objects of
 * the test. The callbacks report through globals, which the fixture resets before each test.
 * Exceptions of type Exception raised in callbacks come out wrapped in a text whose number tells
 * the operation, and the tests pin those numbers.
 */
#include "foundation/PointerArrayManagerW.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Item {
    int value;
};

// The callbacks are plain functions, so what they did is recorded here.
std::vector<int> g_deleted;
// A list of its own for the second callback lets a test tell which of the two callbacks deleted an
// item.
std::vector<int> g_deletedAlt;
// An item with this value makes DeleteItem refuse. INT_MIN stands for no refusal, since no test
// stores an item with that value.
int g_refusedValue = INT_MIN;

// Returning false leaves the item alive and unrecorded, which tells the array that the deletion
// was refused. The array must then decide whether to keep the slot, and the tests check that for
// each kind of removal.
bool DeleteItem(void* pointer)
{
    auto* item = static_cast<Item*>(pointer);
    if (item->value == g_refusedValue)
        return false;
    // The value has to be recorded before the delete, because the item cannot be read afterwards.
    g_deleted.push_back(item->value);
    delete item;
    return true;
}

bool DeleteItemAlt(void* pointer)
{
    auto* item = static_cast<Item*>(pointer);
    g_deletedAlt.push_back(item->value);
    delete item;
    return true;
}

// The copy is a new heap object that belongs to the receiving array. The pointer is dereferenced
// unchecked, so the array must not call this for a null slot.
void* CopyItem(void* pointer)
{
    return new Item(*static_cast<Item*>(pointer));
}

// Takes the key first and the stored item second, both as item pointers. The two comparisons yield
// -1, 0 or 1 without the overflow that a - b could run into.
int CompareValues(const void* key, const void* item)
{
    const int a = static_cast<const Item*>(key)->value;
    const int b = static_cast<const Item*>(item)->value;
    return (a > b) - (a < b);
}

// Sorting passes the addresses of two slots, as qsort does, so each argument needs one more
// dereference before the items can be compared. Null slots are not allowed here.
int CompareSlots(const void* slotA, const void* slotB)
{
    return CompareValues(*static_cast<void* const*>(slotA), *static_cast<void* const*>(slotB));
}

// Throws the type that the array wraps, in contrast to the comparator below, whose
// std::runtime_error has to pass through.
int ThrowingComparator(const void*, const void*)
{
    throw Exception(u"boom");
}

int ThrowingStdComparator(const void*, const void*)
{
    throw std::runtime_error("std");
}

class PointerArrayManagerWTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists are global and would otherwise carry over from one test to the next. One test
        // also calls SetUp itself, between the rows of its table.
        g_deleted.clear();
        g_deletedAlt.clear();
        g_refusedValue = INT_MIN;
    }

    // The items come from new, so the array needs a deleting callback, or the test has to free
    // them itself.
    static void PushNew(PointerArrayManagerW& array, std::initializer_list<int> values)
    {
        for (int v : values)
            array.push(new Item{v});
    }

    // Values of the slots below count; -1 for a null slot.
    static std::vector<int> Values(const PointerArrayManagerW& array)
    {
        std::vector<int> values;
        for (uint32_t i = 0; i < array.getCount(); ++i) {
            // Only slots below the count are visited, so items placed higher up in a sparse array
            // do not appear. An item whose value is -1 would look like a null slot.
            const Item* item = array.itemAs<Item>(i);
            values.push_back(item ? item->value : -1);
        }
        return values;
    }

    // Returns the message of an Exception, or a fixed text if the action ends normally, so that a
    // missing throw shows up as a mismatch. Exceptions of other types are not caught and fail the
    // test.
    static std::u16string ThrownText(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return u"(nothing thrown)";
    }
};

TEST_F(PointerArrayManagerWTest, PushGrowsTenPastTheCountWithSlackByCapacity)
{
    Item item{0};
    PointerArrayManagerW array;
    EXPECT_TRUE(array.isUnchanged());
    EXPECT_EQ(array.push(&item), 0);
    EXPECT_FALSE(array.isUnchanged());
    // The first push asks for count + 10 = 10 slots, and growth from a capacity of 0 adds 10 more,
    // which makes 20. The push at count 20 asks for 30 and ends at 40 in the same way.
    EXPECT_EQ(array.getCapacity(), 20u);
    for (int i = 1; i < 20; ++i)
        array.push(&item);
    EXPECT_EQ(array.getCapacity(), 20u);
    EXPECT_EQ(array.push(&item), 20);
    EXPECT_EQ(array.getCapacity(), 40u);
    EXPECT_EQ(array.getCount(), 21u);
    EXPECT_EQ(array.getItem(21), nullptr);
    EXPECT_EQ(array.getItem(39), nullptr);   // below the capacity, but beyond the count
    EXPECT_EQ(array.getItem(40), nullptr);
}

TEST_F(PointerArrayManagerWTest, GrowthSlackDependsOnTheCurrentCapacity)
{
    struct Case {
        uint32_t startN;   // grows an empty array to startN + 10
        uint32_t n;
        uint32_t expected;
    };
    // The slack on top of n depends on the capacity before the call: 10 from 100, 110 from 101,
    // 1010 from 1001, 5010 from 10001 and 50010 from 100001. For example, startN 91 first gives
    // 101, and n 102 then gives 102 + 110 = 212. The rows sit on both sides of each boundary, and
    // the last one shows that a sufficient capacity is left alone.
    const Case cases[] = {
        {0, 1, 11},                // from 0
        {90, 101, 111},            // from 100
        {91, 102, 212},            // from 101
        {990, 1001, 1111},         // from 1000
        {991, 1002, 2012},         // from 1001
        {9990, 10001, 11011},      // from 10000
        {9991, 10002, 15012},      // from 10001
        {99990, 100001, 105011},   // from 100000
        {99991, 100002, 150012},   // from 100001
        {90, 100, 100},            // large enough already
    };
    for (const Case& c : cases) {
        PointerArrayManagerW array;
        // A start of 0 makes no first call, so the second one grows from a capacity of 0.
        if (c.startN)
            array.updateArrayLength(c.startN);
        array.updateArrayLength(c.n);
        EXPECT_EQ(array.getCapacity(), c.expected) << c.startN << " then " << c.n;
        // Growing does not raise the count, so getItem has to answer null for every index. ASSERT
        // stops at the first wrong one, where EXPECT could report up to 150012 failures.
        for (uint32_t i = 0; i < array.getCapacity(); ++i)
            ASSERT_EQ(array.getItem(i), nullptr);
    }
}

TEST_F(PointerArrayManagerWTest, FailedGrowthEmptiesTheArrayAndIsWrapped)
{
    Item item{1};
    PointerArrayManagerW array;
    array.push(&item);
    // The text shows 4294967295 + 10 = 4294967305, which does not fit 32 bits, so the new size has
    // to be computed in a wider type. A wrapped sum would be a small number and the allocation
    // would succeed.
    EXPECT_EQ(ThrownText([&] { array.updateArrayLength(UINT32_MAX); }),
              u"*** An exception occurred (20110411124). EOutOfMemoryError: "
              u"PointerArrayManagerW::updateArrayLength(): failed to allocate memory, expandto: 4294967305. ***");
    // A failed growth drops the slots as well, but the array stays usable, and the next push
    // starts again at index 0.
    EXPECT_EQ(array.getCount(), 0u);
    EXPECT_EQ(array.getCapacity(), 0u);
    EXPECT_EQ(array.push(&item), 0);
}

TEST_F(PointerArrayManagerWTest, BinarySearchFindsTheInsertionIndex)
{
    Item items[] = {{10}, {20}, {30}};
    PointerArrayManagerW array;
    Item key{0};
    EXPECT_EQ(array.findInsertIndex(&key, CompareValues), 0);
    for (Item& item : items)
        array.push(&item);

    // The insertion index equals the number of smaller items: 25 comes after 10 and 20, hence 2,
    // and 35 comes after all three, hence 3. findSorted accepts exact matches only; the row for 25
    // spells out the value of NotFound.
    const struct {
        int key;
        int insertIndex;
        int sortedIndex;
    } cases[] = {
        {5, 0, PointerArrayManagerW::NotFound},  {10, 0, 0}, {15, 1, PointerArrayManagerW::NotFound},
        {20, 1, 1}, {25, 2, -1000000001}, {30, 2, 2}, {35, 3, PointerArrayManagerW::NotFound},
    };
    for (const auto& c : cases) {
        key.value = c.key;
        EXPECT_EQ(array.findInsertIndex(&key, CompareValues), c.insertIndex) << c.key;
        EXPECT_EQ(array.findSorted(&key, CompareValues), c.sortedIndex) << c.key;
    }
    // CompareValues would dereference a null key, so both searches have to answer before they call
    // the comparator.
    EXPECT_EQ(array.findInsertIndex(nullptr, CompareValues), -1);
    EXPECT_EQ(array.findSorted(nullptr, CompareValues), PointerArrayManagerW::NotFound);
}

TEST_F(PointerArrayManagerWTest, SortedInsertKeepsEveryOrderSorted)
{
    PointerArrayManagerW array(DeleteItem);
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        // A fixed seed repeats the same sequence on each run, and unsigned arithmetic wraps
        // without undefined behaviour. Values lie between 0 and 199, so 500 insertions are certain
        // to contain duplicates.
        seed = seed * 1103515245u + 12345u;
        const int value = int((seed >> 16) % 200);   // many equal values
        const int index = array.insertSorted(new Item{value}, CompareValues);
        // The returned index must be the slot where the item landed. Among equal values the place
        // is left open, so the value is compared and not the pointer.
        ASSERT_EQ(array.itemAs<Item>(uint32_t(index))->value, value);
    }
    const std::vector<int> values = Values(array);
    ASSERT_EQ(values.size(), 500u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    EXPECT_EQ(array.insertSorted(nullptr, CompareValues), -1);
    EXPECT_EQ(array.getCount(), 500u);
    Item pushed{-7};
    EXPECT_EQ(array.insertSorted(&pushed, nullptr), 500);   // without a comparator: appended
    // The appended item is a local variable. It has to leave the array without the callback,
    // because DeleteItem would call delete on it.
    array.removeAt(500, false);
}

TEST_F(PointerArrayManagerWTest, ComparatorExceptionsAreWrappedOnlyWhenTheyAreOurs)
{
    Item items[] = {{1}, {2}};
    PointerArrayManagerW array;
    // One stored item gives the comparator something to be called for.
    array.push(&items[0]);
    EXPECT_EQ(ThrownText([&] { array.insertSorted(&items[1], ThrowingComparator); }),
              u"*** An exception occurred (20110411123). Exception: boom. ***");
    // The comparator throws before anything is moved or counted, so the array keeps its single
    // item.
    EXPECT_EQ(array.getCount(), 1u);
    // The first 41 characters end right after the number in brackets, so the check covers the
    // operation's number and leaves the rest of the message open.
    EXPECT_EQ(ThrownText([&] { array.findSorted(&items[1], ThrowingComparator); }).substr(0, 41),
              u"*** An exception occurred (20110411128). ");
    EXPECT_THROW(array.insertSorted(&items[1], ThrowingStdComparator), std::runtime_error);
}

TEST_F(PointerArrayManagerWTest, InsertAtRefusesAnIndexAboveTheCount)
{
    Item items[] = {{1}, {2}, {3}, {4}};
    PointerArrayManagerW array;
    array.push(&items[0]);
    array.push(&items[1]);
    EXPECT_EQ(array.insertAt(&items[2], 3), -1);
    // Adding 1 to this index would wrap to 0 in 32 bits, so a careless bounds check could let it
    // through.
    EXPECT_EQ(array.insertAt(&items[2], UINT32_MAX), -1);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2}));

    // Inserting at 1 moves the old item 2 up by one slot, which gives 1, 3, 2.
    EXPECT_EQ(array.insertAt(&items[2], 1), 1);
    EXPECT_EQ(array.insertAt(&items[3], 3), 3);   // at the count: appended
    EXPECT_EQ(Values(array), (std::vector<int>{1, 3, 2, 4}));

    PointerArrayManagerW fresh;
    EXPECT_EQ(fresh.insertAt(&items[0], 0), 0);
    EXPECT_FALSE(fresh.isUnchanged());
}

TEST_F(PointerArrayManagerWTest, SetAtMakesTheArraySparse)
{
    Item items[] = {{1}, {2}, {3}};
    PointerArrayManagerW array;
    EXPECT_FALSE(array.setAt(&items[0], 5, false, false, 0));
    EXPECT_TRUE(array.isSparse());   // switched even though the slot was refused
    // The first flag asks for the replaced item to be deleted, the second allows growth. Index 5
    // needs 6 slots, and the slack of 10 makes the capacity 16. The count stays 0, so in sparse
    // mode lookups go by the capacity.
    EXPECT_TRUE(array.setAt(&items[0], 5, false, true, 0));
    EXPECT_EQ(array.getCapacity(), 16u);
    EXPECT_EQ(array.getCount(), 0u);
    EXPECT_EQ(array.getItem(5), &items[0]);
    EXPECT_EQ(array.indexOf(&items[0]), 5);
    EXPECT_TRUE(array.contains(&items[0]));
    EXPECT_EQ(array.findFreeSlot(PointerArrayManagerW::kFreeSlotIndex), 0);
    EXPECT_EQ(array.findFreeSlot(0), 0);   // no slot below the count

    // The free slot 0 is filled without raising the count, which is why the push below still
    // writes to index 0 and replaces this pointer.
    EXPECT_EQ(array.addToFreeSlot(&items[1]), 0);
    EXPECT_EQ(array.push(&items[2]), 0);   // push ignores sparse mode and overwrites slot 0
    EXPECT_EQ(array.getCount(), 1u);

    // Closes the gaps in slot order: the item in slot 0 stays, the one in slot 5 moves down to
    // slot 1, and the count is set to the 2 items found. kMakeDense also ends sparse mode, after
    // which lookups go by the count again.
    EXPECT_EQ(array.compact(PointerArrayManagerW::kMakeDense), 1);
    EXPECT_FALSE(array.isSparse());
    EXPECT_EQ(array.getCount(), 2u);
    EXPECT_EQ(array.getItem(0), &items[2]);
    EXPECT_EQ(array.getItem(1), &items[0]);
    EXPECT_EQ(array.getItem(5), nullptr);

    PointerArrayManagerW dense;
    dense.push(&items[0]);
    // The first push made 20 slots, so index 3 fits without growth. kKeepDense leaves the count at
    // 1, which hides the stored pointer from getItem and contains.
    EXPECT_TRUE(dense.setAt(&items[1], 3, false, false, PointerArrayManagerW::kKeepDense));
    EXPECT_FALSE(dense.isSparse());
    EXPECT_EQ(dense.getItem(3), nullptr);   // beyond the count of a dense array
    EXPECT_FALSE(dense.contains(&items[1]));
}

TEST_F(PointerArrayManagerWTest, AddToFreeSlotFillsGapsThenGrows)
{
    Item items[] = {{1}, {2}, {3}};
    PointerArrayManagerW array;
    array.setAt(&items[0], 0, false, true, 0);
    const uint32_t capacity = array.getCapacity();
    // Filling every slot up to the capacity makes the one cleared next the only gap. Once that is
    // taken, addToFreeSlot has to grow, and the new item lands at the old capacity.
    for (uint32_t i = 1; i < capacity; ++i)
        array.setAt(&items[0], i, false, false, 0);
    array.setAt(nullptr, 4, false, false, 0);
    EXPECT_EQ(array.addToFreeSlot(&items[1]), 4);
    EXPECT_EQ(array.addToFreeSlot(&items[2]), int(capacity));
    EXPECT_EQ(array.getItem(capacity), &items[2]);
}

TEST_F(PointerArrayManagerWTest, RemoveAtMovesTheRestAndHonoursARefusal)
{
    PointerArrayManagerW array(DeleteItem);
    PushNew(array, {1, 2, 3});
    EXPECT_FALSE(array.removeAt(3, true));
    EXPECT_TRUE(array.removeAt(0, true));
    EXPECT_EQ(g_deleted, (std::vector<int>{1}));
    EXPECT_EQ(Values(array), (std::vector<int>{2, 3}));

    g_refusedValue = 2;
    // A refused deletion makes removeAt fail and leaves the item in its slot, so the array does
    // not lose an object that still exists.
    EXPECT_FALSE(array.removeAt(0, true));
    EXPECT_EQ(Values(array), (std::vector<int>{2, 3}));
    g_refusedValue = INT_MIN;

    Item* kept = array.itemAs<Item>(1);
    EXPECT_TRUE(array.removeAt(1, false));
    EXPECT_EQ(array.getItem(1), nullptr);
    // Removal without the callback hands the item back to the test, which has to free it.
    delete kept;

    Item absent{9};
    // An item that is not there counts as removed: the call returns true and leaves the array as
    // it was.
    EXPECT_TRUE(array.removeItem(&absent, nullptr, true));
    EXPECT_TRUE(array.removeItem(&absent, CompareValues, true));
    Item key{2};
    // The comparator finds the stored item by value. The array deletes that item and not the key,
    // which is a local variable.
    EXPECT_TRUE(array.removeItem(&key, CompareValues, true));
    EXPECT_EQ(array.getCount(), 0u);
    EXPECT_EQ(g_deleted, (std::vector<int>{1, 2}));
}

TEST_F(PointerArrayManagerWTest, RemoveFromDeletesFromTheEndDown)
{
    struct Case {
        uint32_t index;
        unsigned flags;
        int refused;
        int result;
        std::vector<int> deleted;
        std::vector<int> left;
    };
    // Flags 3 combine kRemoveTail and kDeleteRemoved; 2 alone removes nothing. Deletion runs from
    // the last item down to index, so in the last row item 4 goes, item 3 refuses, and the result
    // is -1 with 0 to 3 still in place and no gap among them.
    const Case cases[] = {
        {2, 3, INT_MIN, 3, {4, 3, 2}, {0, 1}},
        {5, 3, INT_MIN, 0, {}, {0, 1, 2, 3, 4}},
        {2, 2, INT_MIN, 0, {}, {0, 1, 2, 3, 4}},
        {0, 3, 3, -1, {4}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SetUp();
        PointerArrayManagerW array(DeleteItem);
        PushNew(array, {0, 1, 2, 3, 4});
        g_refusedValue = c.refused;
        EXPECT_EQ(array.removeFrom(c.index, c.flags), c.result) << c.index;
        EXPECT_EQ(g_deleted, c.deleted) << c.index;
        EXPECT_EQ(Values(array), c.left) << c.index;
        // Ends the refusal before the array is destroyed, so that the item refused above can still
        // be deleted then.
        g_refusedValue = INT_MIN;
    }

    PointerArrayManagerW shared;
    Item items[] = {{0}, {1}, {2}};
    for (Item& item : items)
        shared.push(&item);
    EXPECT_EQ(shared.removeFrom(1, PointerArrayManagerW::kRemoveTail), 2);   // without bit 1 nothing is deleted
    EXPECT_EQ(shared.getCount(), 1u);
}

TEST_F(PointerArrayManagerWTest, RemoveAllForReuseKeepsTheBuffer)
{
    PointerArrayManagerW array(DeleteItem);
    PushNew(array, {1, 2, 3});
    array.setNumbers(std::make_unique<IntStoreW>(2, 0));
    array.setCursor(1);
    const uint32_t capacity = array.getCapacity();

    // Argument 0 deletes the items from front to back and keeps the buffer for reuse. The numbers
    // and the cursor described the old content, so they are reset with it.
    EXPECT_EQ(array.removeAll(0), 1);
    EXPECT_EQ(g_deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(array.getCount(), 0u);
    EXPECT_EQ(array.getCapacity(), capacity);
    EXPECT_EQ(array.getNumbers(), nullptr);
    EXPECT_EQ(array.getCursor(), -1);

    EXPECT_EQ(array.push(new Item{4}), 0);
    EXPECT_EQ(array.getCapacity(), capacity);
}

TEST_F(PointerArrayManagerWTest, RemoveAllReleasingDropsARefusedItem)
{
    PointerArrayManagerW array(DeleteItem);
    PushNew(array, {1, 2, 3});
    // The pointer is fetched beforehand because the array will forget the item although it refuses
    // deletion.
    Item* refused = array.itemAs<Item>(1);
    g_refusedValue = 2;
    // Unlike removeAt, this goes on past the refusal: item 3 is still deleted and the buffer is
    // released, and only the 0 tells the caller that an item was left over.
    EXPECT_EQ(array.removeAll(1), 0);
    EXPECT_EQ(g_deleted, (std::vector<int>{1, 3}));
    EXPECT_EQ(array.getCount(), 0u);
    EXPECT_EQ(array.getCapacity(), 0u);
    delete refused;   // the array no longer knows it
}

TEST_F(PointerArrayManagerWTest, AlternateDeleteCallbackServesAllButReuse)
{
    PointerArrayManagerW array(DeleteItem);
    array.setDeleteItemAlt(DeleteItemAlt);
    PushNew(array, {1, 2, 3, 4});
    array.removeAt(0, true);
    // After the removal of item 1, slot 0 holds item 2, so that is the one replaced and deleted
    // through the alternate callback.
    array.setAt(new Item{5}, 0, true, false, PointerArrayManagerW::kKeepDense);   // replaces item 2
    EXPECT_EQ(g_deletedAlt, (std::vector<int>{1, 2}));
    // Emptying for reuse goes through the primary callback even though an alternate is set;
    // removeAll(1) further down uses the alternate.
    array.removeAll(0);
    EXPECT_EQ(g_deleted, (std::vector<int>{5, 3, 4}));

    PushNew(array, {6});
    array.removeAll(1);
    EXPECT_EQ(g_deletedAlt, (std::vector<int>{1, 2, 6}));
}

TEST_F(PointerArrayManagerWTest, DeleteCallbackExceptionsAreWrapped)
{
    // The lambda captures nothing, so it converts to a plain function pointer. It throws on each
    // call, and the item has to stay in slot 0 for the next operation to reach the callback again.
    PointerArrayManagerW array([](void*) -> bool { throw Exception(u"cannot"); });
    Item item{1};
    array.push(&item);
    EXPECT_EQ(ThrownText([&] { array.removeAll(0); }),
              u"*** An exception occurred (20110411121). Exception: cannot. ***");
    EXPECT_EQ(ThrownText([&] { array.removeAt(0, true); }),
              u"*** An exception occurred (20110411127). Exception: cannot. ***");
    EXPECT_EQ(ThrownText([&] { array.setAt(&item, 0, true, false, PointerArrayManagerW::kKeepDense); }).substr(0, 41),
              u"*** An exception occurred (20110411129). ");
    constexpr unsigned kCutAndDelete = PointerArrayManagerW::kRemoveTail | PointerArrayManagerW::kDeleteRemoved;
    EXPECT_EQ(ThrownText([&] { array.removeFrom(0, kCutAndDelete); }).substr(0, 41),
              u"*** An exception occurred (20110411122). ");
    // Takes the item out without the callback, so that destroying the array has no item to run the
    // throwing callback on.
    array.removeAt(0, false);
}

TEST_F(PointerArrayManagerWTest, AssignmentSharesOrCopiesTheItems)
{
    Item items[] = {{1}, {2}};
    PointerArrayManagerW shared;
    shared.push(&items[0]);
    shared.push(&items[1]);
    shared.setCursor(1);
    PointerArrayManagerW sharedCopy;
    // Without a copy callback the pointers themselves are taken over, so both arrays refer to the
    // same two items.
    sharedCopy = shared;
    EXPECT_EQ(sharedCopy.getItem(0), &items[0]);
    EXPECT_EQ(sharedCopy.getItem(1), &items[1]);
    EXPECT_EQ(sharedCopy.getCursor(), 1);
    EXPECT_FALSE(sharedCopy.isUnchanged());

    PointerArrayManagerW owning(DeleteItem, CopyItem);
    PushNew(owning, {7, 8, 9});
    owning.setAt(nullptr, 1, true, false, PointerArrayManagerW::kKeepDense);   // a null slot stays null in the copy
    PointerArrayManagerW target(DeleteItem);
    PushNew(target, {100});
    // The target first deletes its own item 100, then receives copies made by CopyItem. The 8 in
    // the list below was deleted earlier, when slot 1 was set to null.
    target = owning;
    EXPECT_EQ(g_deleted, (std::vector<int>{8, 100}));
    EXPECT_EQ(Values(target), (std::vector<int>{7, -1, 9}));
    EXPECT_NE(target.getItem(0), owning.getItem(0));
    EXPECT_GE(target.getCapacity(), owning.getCapacity());

    const PointerArrayManagerW constructed(owning);
    EXPECT_EQ(Values(constructed), (std::vector<int>{7, -1, 9}));
    EXPECT_NE(constructed.getItem(2), owning.getItem(2));

    PointerArrayManagerW& alias = target;
    // Assigning an array to itself must not start by deleting its items, as these are also the
    // source of the copy.
    target = alias;
    EXPECT_EQ(Values(target), (std::vector<int>{7, -1, 9}));

    PointerArrayManagerW empty;
    EXPECT_TRUE(PointerArrayManagerW(empty).isUnchanged());
}

TEST_F(PointerArrayManagerWTest, AssignFirstCopiesOnlyTheFirstSlots)
{
    PointerArrayManagerW owning(DeleteItem, CopyItem);
    PushNew(owning, {1, 2, 3, 4});
    PointerArrayManagerW first;
    first.assignFirst(owning, 2);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2}));
    EXPECT_EQ(first.getItem(2), nullptr);
    // The push lands at index 2, directly behind the two copied slots, which shows that the count
    // was cut along with the items.
    first.push(new Item{5});   // the count stays within the copied slots
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 5}));

    PointerArrayManagerW all;
    // A number above the source's count is limited to that count, so only the four existing slots
    // are copied.
    all.assignFirst(owning, 1000);
    EXPECT_EQ(Values(all), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PointerArrayManagerWTest, SortUsesTheAddressesOfTwoSlots)
{
    Item items[] = {{3}, {1}, {2}, {1}};
    PointerArrayManagerW array;
    for (Item& item : items)
        array.push(&item);
    // CompareValues would be wrong here, since it would read a slot's address as if it were an
    // item. The two items of value 1 may end up in either order, and the check looks at values
    // alone.
    array.sort(CompareSlots);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 1, 2, 3}));
}

TEST_F(PointerArrayManagerWTest, FreeSlotQueries)
{
    Item item{1};
    PointerArrayManagerW array;
    // With kFreeSlotIndex the answer is an index, and -1 means no free slot; without the flag,
    // none is reported as 0.
    EXPECT_EQ(array.findFreeSlot(PointerArrayManagerW::kFreeSlotIndex), -1);
    EXPECT_EQ(array.findFreeSlot(0), 0);
    array.push(&item);
    array.push(nullptr);
    array.push(&item);
    EXPECT_EQ(array.findFreeSlot(PointerArrayManagerW::kFreeSlotIndex), 1);
    EXPECT_EQ(array.findFreeSlot(0), 1);
    // The same pointer is in slots 0 and 2, and the first match counts. Searching for null works
    // like any other pointer and finds the empty slot 1.
    EXPECT_EQ(array.indexOf(&item), 0);
    EXPECT_EQ(array.indexOf(nullptr), 1);
}

} // namespace
