/** @file SmartPtrTest.cpp Counting, release order and assignment rules of the shared pointer. */
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/SmartPtr.h"

namespace {

// Checks a reference-counted pointer through objects that write their id to a list when they are
// destroyed. Comparing that list with the expected ids shows both when a deletion happens and that
// it happens once. The tests move from null and plain copies to assignment, including cases where
// source and target share an object, and end with views through a base class. The list is held by
// reference, so it has to be declared before the pointers whose objects write to it.
struct Tracked {
    explicit Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    virtual ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

struct Derived : Tracked {
    using Tracked::Tracked;
    // Readable only through the derived type, so it shows that a cast back reaches the same
    // object.
    int extra = 7;
};

// Holds a pointer to another object: releasing the holder may release what it points to.
struct Holder {
    OCC::SmartPtr<Tracked> inner;
};

}  // namespace

TEST(SmartPtr, NullHasNoCountAndCopiesStayEmpty)
{
    OCC::SmartPtr<Tracked> a(static_cast<Tracked*>(nullptr));
    EXPECT_TRUE(a.isNull());
    // An empty pointer reports 0, and copying or assigning it must not start a count.
    EXPECT_EQ(0, a.getCount());
    OCC::SmartPtr<Tracked> b = a;
    EXPECT_EQ(0, b.getCount());
    b = a;
    EXPECT_FALSE(b);
    EXPECT_TRUE(b == nullptr);
}

TEST(SmartPtr, LastOfSeveralCopiesDeletesExactlyOnce)
{
    std::vector<int> deleted;
    {
        OCC::SmartPtr<Tracked> a(new Tracked(deleted, 1));
        {
            OCC::SmartPtr<Tracked> b = a;
            OCC::SmartPtr<Tracked> c(b);
            EXPECT_EQ(3, a.getCount());
        }
        // Two of the three holders are gone by now, yet nothing may be deleted while one remains.
        EXPECT_TRUE(deleted.empty());
        EXPECT_EQ(1, a.getCount());
        EXPECT_EQ(1, a->id);
        EXPECT_EQ(1, (*a).id);
    }
    EXPECT_EQ(std::vector<int>{1}, deleted);
}

TEST(SmartPtr, AssignmentKeepsCountsRight)
{
    std::vector<int> deleted;
    OCC::SmartPtr<Tracked> a(new Tracked(deleted, 1));
    // If the old reference were released before the new one was counted, the count would reach
    // zero here and delete the object.
    a = a;
    EXPECT_EQ(1, a.getCount());
    OCC::SmartPtr<Tracked> copy = a;
    a = copy;
    EXPECT_EQ(2, a.getCount());

    // A holds the last reference to 2; assigning B deletes 2 only after B is counted.
    OCC::SmartPtr<Tracked> b(new Tracked(deleted, 2));
    OCC::SmartPtr<Tracked> c = b;
    // Object 2 loses one of its two holders, so it lives on until b is assigned as well.
    c = a;
    EXPECT_TRUE(deleted.empty());
    b = a;
    EXPECT_EQ(std::vector<int>{2}, deleted);
    // The four holders of object 1 are a, copy, b and c.
    EXPECT_EQ(4, a.getCount());

    // Assigning a pointer that only the old object keeps alive.
    std::vector<int> chain;
    OCC::SmartPtr<Holder> outer(new Holder);
    outer->inner = OCC::SmartPtr<Tracked>(new Tracked(chain, 9));
    OCC::SmartPtr<Tracked> kept;
    kept = outer->inner;
    // This destroys the holder along with its inner pointer, and object 9 survives through kept
    // alone.
    outer.reset();
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(1, kept.getCount());
    OCC::SmartPtr<Holder> h(new Holder);
    h->inner = OCC::SmartPtr<Tracked>(new Tracked(chain, 10));
    OCC::SmartPtr<Tracked>& ref = h->inner;
    // The member is the only holder of object 10 and is assigned to itself through a reference, so
    // a count that dipped to zero would show up in chain.
    ref = ref;
    EXPECT_TRUE(chain.empty());
}

TEST(SmartPtr, BaseViewsAndCastsShareOneCount)
{
    std::vector<int> deleted;
    OCC::SmartPtr<Derived> d(new Derived(deleted, 3));
    OCC::SmartPtr<Tracked> base = d;
    EXPECT_EQ(2, d.getCount());
    auto back = OCC::SmartPtr<Derived>::staticCast(base);
    EXPECT_EQ(7, back->extra);
    // The original, the base view and the cast back count as three holders of one object.
    EXPECT_EQ(3, d.getCount());
    auto dyn = OCC::SmartPtr<Derived>::dynamicCast(base);
    EXPECT_TRUE(dyn == d);
    std::vector<int> other;
    OCC::SmartPtr<Tracked> plain(new Tracked(other, 4));
    // The object is a plain Tracked, so the checked cast gives an empty pointer and, as the next
    // line shows, leaves no extra count behind.
    EXPECT_TRUE(OCC::SmartPtr<Derived>::dynamicCast(plain).isNull());
    EXPECT_EQ(1, plain.getCount());
    d.reset();
    back.reset();
    dyn.reset();
    // The base view is now the last holder and has to keep the whole derived object alive.
    EXPECT_TRUE(deleted.empty());
    base.reset();  // deleted through the base's virtual destructor
    EXPECT_EQ(std::vector<int>{3}, deleted);
}
