/*
 * Checks IntStoreW, a growable array of 32-bit integers that keeps its item count apart from its
 * capacity. Capacity is reserved by olmrealloc in steps of three, resize and the constructors fill
 * items into it, and only the count decides which indexes are valid. The tests also pin what
 * copying, assignment and a failed growth leave behind.
 */
#include "foundation/IntStoreW.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Copies the items out for comparison by value. An empty list may return a null pointer, which is
// fine here because adding 0 to it gives an empty range.
std::vector<int32_t> Items(const IntStoreW& list)
{
    return std::vector<int32_t>(list.getItems(), list.getItems() + list.getCount());
}

TEST(IntStoreWTest, GrowsInStepsOfThreeFromTheCurrentCapacity)
{
    struct Case {
        uint32_t startCapacity;
        uint32_t n;
        uint32_t expected;
    };
    // Steps of 3 are added to the current capacity until it reaches n: from 6 to 100 takes 32
    // steps, 6 + 96 = 102. A smaller n, as in 6 to 5, changes nothing.
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 3}, {0, 3, 3}, {3, 4, 6}, {6, 100, 102}, {6, 5, 6}, {99, 100, 102}, {0, 1000000, 1000002},
    };
    for (const Case& c : cases) {
        IntStoreW list;
        // Start capacities must be multiples of 3, since an empty list can reach no others this
        // way.
        list.olmrealloc(c.startCapacity);
        ASSERT_EQ(list.getCapacity(), c.startCapacity);
        list.olmrealloc(c.n);
        EXPECT_EQ(list.getCapacity(), c.expected) << c.startCapacity << " -> " << c.n;
        EXPECT_EQ(list.getCount(), 0u);
    }
}

TEST(IntStoreWTest, ResizeFillsNewItemsAndNeverShrinks)
{
    IntStoreW list(3, -1);
    EXPECT_EQ(list.getCapacity(), 3u);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{-1, -1, -1}));

    // Only the new fourth item gets the fill value, and the capacity goes one step up, from 3 to
    // 6.
    EXPECT_EQ(list.resize(4, 0), 4u);
    EXPECT_EQ(list.getCapacity(), 6u);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{-1, -1, -1, 0}));

    IntStoreW five(5, 1);
    // The return value is the resulting count, which stays 5 for a smaller or negative request.
    EXPECT_EQ(five.resize(2, 7), 5u);
    EXPECT_EQ(five.resize(-3, 7), 5u);
    EXPECT_EQ(Items(five), (std::vector<int32_t>{1, 1, 1, 1, 1}));

    for (int count : {0, -4}) {
        IntStoreW none(count, 9);
        EXPECT_EQ(none.getCount(), 0u);
        EXPECT_EQ(none.getCapacity(), 0u);
        EXPECT_EQ(none.getItems(), nullptr);
    }
}

TEST(IntStoreWTest, IndexOperatorRejectsIndexesOutsideTheItems)
{
    IntStoreW list(3, 4);
    list[2] = 8;
    EXPECT_EQ(list[2], 8);
    const IntStoreW& constList = list;
    EXPECT_EQ(constList[0], 4);
    // 3 equals the count and is the first index past the end; a negative index must not wrap
    // around to a valid item.
    for (int bad : {3, 4, -1}) {
        try {
            (void)list[bad];
            ADD_FAILURE() << "no exception for index " << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"int &IntStoreW::operator[]: bad index");
            EXPECT_EQ(std::u16string(e.ClassName()), u"Exception");
        }
        EXPECT_THROW((void)constList[bad], Exception);
    }
    // Spare capacity does not make an index valid.
    IntStoreW grown(4, 0);
    ASSERT_EQ(grown.getCapacity(), 6u);
    EXPECT_THROW((void)grown[4], Exception);
}

TEST(IntStoreWTest, CopiesAreTightAndAssignmentKeepsTheItems)
{
    IntStoreW source(4, 2);
    source[3] = 5;
    ASSERT_EQ(source.getCapacity(), 6u);

    // The copy reserves room for the 4 items only, not for the 6 slots of its source.
    const IntStoreW copy(source);
    EXPECT_EQ(copy.getCapacity(), 4u);
    EXPECT_EQ(Items(copy), (std::vector<int32_t>{2, 2, 2, 5}));

    const IntStoreW emptyCopy{IntStoreW()};
    EXPECT_EQ(emptyCopy.getCapacity(), 0u);
    EXPECT_EQ(emptyCopy.getItems(), nullptr);

    // Assignment, unlike resize, can lower the count: 10 items become 4.
    IntStoreW target(10, 9);
    target = copy;
    EXPECT_EQ(Items(target), Items(copy));
    EXPECT_GE(target.getCapacity(), copy.getCapacity());

    IntStoreW small;
    small = source;
    EXPECT_EQ(Items(small), Items(source));
    EXPECT_GE(small.getCapacity(), source.getCapacity());

    IntStoreW& alias = small;
    // Assigning a list to itself must not release the buffer before its items are copied.
    small = alias;
    EXPECT_EQ(Items(small), Items(source));
}

TEST(IntStoreWTest, FailedGrowthKeepsTheOldBuffer)
{
    const IntStoreW one(1, 7);
    // A list built with a count of 1 would have capacity 3, so the tight copy is needed. From 1
    // the steps reach 1 + 3 * 1431655765 = 4294967296, one more than 32 bits hold; from 0 or 3
    // they would land exactly on UINT32_MAX.
    IntStoreW list(one);   // capacity 1: growing in steps of 3 to the 32-bit limit overflows it
    try {
        list.olmrealloc(UINT32_MAX);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"IntStoreW::olmrealloc(): can't allocate memory");
    }
    EXPECT_EQ(list.getCapacity(), 1u);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{7}));
}

TEST(IntStoreWTest, EqualsAndAllEqual)
{
    struct Case {
        std::vector<int32_t> a;
        std::vector<int32_t> b;
        int equals;
        int aAllEqual;
    };
    // Two empty lists are equal, yet an empty list does not count as all equal, while a single
    // item does.
    const Case cases[] = {
        {{}, {}, 1, 0},
        {{4}, {4}, 1, 1},
        {{1, 2}, {1, 2}, 1, 0},
        {{1, 2}, {2, 1}, 0, 0},
        {{3, 3, 3}, {3, 3}, 0, 1},
        {{3, 3, 4}, {3, 3, 4}, 1, 0},
    };
    for (const Case& c : cases) {
        IntStoreW a;
        IntStoreW b;
        // Growing by one with v as the fill value appends v.
        for (int32_t v : c.a)
            a.resize(int(a.getCount()) + 1, v);
        for (int32_t v : c.b)
            b.resize(int(b.getCount()) + 1, v);
        EXPECT_EQ(a.equals(b), c.equals);
        // Asked both ways round, so a list that is only the beginning of the other, such as {3, 3}
        // and {3, 3, 3}, is caught from either side.
        EXPECT_EQ(b.equals(a), c.equals);
        EXPECT_EQ(a.allEqual(), c.aAllEqual);
    }
}

} // namespace
