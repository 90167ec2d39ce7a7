/** @file PtrArrayTest.cpp Growth, reserve and unordered removal of the pointer array. */
#include <gtest/gtest.h>

#include "core/memory/PtrArray.h"

namespace {
// Exercises a growable array of untyped pointers, looking at its capacity steps, at element order
// and at removal that fills the gap with the last element. The elements are addresses inside one
// static block of integers, so nothing is allocated for them and each index gives a distinct,
// comparable pointer. The last test covers a helper that deletes the objects held in a standard
// vector of pointers.
int items[40];
void* item(int i) { return &items[i]; }
}  // namespace

TEST(PtrArray, GrowsFromZeroToTenThenDoubles)
{
    // Zero is a special start, since doubling it would stay at zero; the first add goes to 10
    // instead.
    PtrArray a(0);
    EXPECT_EQ(0, a.getCapacity());
    a.add(item(0));
    EXPECT_EQ(10, a.getCapacity());
    for (int i = 1; i < 10; ++i) a.add(item(i));
    EXPECT_EQ(10, a.getCapacity());
    a.pushBack(item(10));  // the eleventh
    EXPECT_EQ(20, a.getCapacity());
    EXPECT_EQ(11, a.getCount());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(item(i), a[i]);

    // A non-zero start doubles right away, from 3 to 6, without passing through 10.
    PtrArray b(3);
    for (int i = 0; i < 4; ++i) b.add(item(i));
    EXPECT_EQ(6, b.getCapacity());
}

TEST(PtrArray, ReserveOnlyGrowsAndKeepsOrder)
{
    PtrArray a(4);
    for (int i = 0; i < 3; ++i) a.add(item(i));
    a.reserve(2);
    a.reserve(4);
    EXPECT_EQ(4, a.getCapacity());
    a.reserve(-1);  // as unsigned far above any capacity: refused, nothing changes
    EXPECT_EQ(4, a.getCapacity());
    // Reserve takes the exact number asked for; doubling from 4 would have given 32.
    a.reserve(30);
    EXPECT_EQ(30, a.getCapacity());
    ASSERT_EQ(3, a.getCount());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(item(i), a[i]);

    // Clearing drops the elements but keeps the storage for reuse.
    a.clear();
    EXPECT_EQ(0, a.getCount());
    EXPECT_EQ(30, a.getCapacity());
}

TEST(PtrArray, RemoveUnorderedMovesTheLastIntoTheHole)
{
    PtrArray a;
    for (int i = 0; i < 3; ++i) a.add(item(i));
    // The returned slot now holds the moved element, here item(2), so a loop that removes while
    // walking has to look at the same slot again.
    void** slot = a.removeUnordered(item(0));
    EXPECT_EQ(a.begin(), slot);
    EXPECT_EQ(2, a.getCount());
    EXPECT_EQ(item(2), a[0]);
    EXPECT_EQ(item(1), a[1]);
    // A pointer that was never added gives end() and leaves the count alone.
    EXPECT_EQ(a.end(), a.removeUnordered(item(30)));
    EXPECT_EQ(2, a.getCount());

    PtrArray copy;
    copy.assign(a);
    EXPECT_EQ(a.getCapacity(), copy.getCapacity());
    ASSERT_EQ(2, copy.getCount());
    EXPECT_EQ(item(2), copy.get<int>(0));
    PtrArray other = copy;
    other.removeUnordered(item(2));
    EXPECT_EQ(2, copy.getCount());  // copies are independent
}

TEST(PtrArray, DeleteVectorItemsDeletesEveryNonNullElement)
{
    struct Counted {
        // The counter is held by reference, so it can still be read once the objects are gone.
        explicit Counted(int& n) : n(n) {}
        virtual ~Counted() { ++n; }
        int& n;
    };
    int deleted = 0;
    std::vector<Counted*> v{new Counted(deleted), nullptr, new Counted(deleted)};
    DeleteVectorItems(v);
    EXPECT_EQ(2, deleted);
    // Only the objects are deleted; the vector keeps its three elements, and emptying it is left
    // to the caller.
    EXPECT_EQ(3u, v.size());
}
