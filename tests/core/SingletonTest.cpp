/** @file SingletonTest.cpp Instance registration of singletons and the change callback of flag words. */
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/Singleton.h"

namespace {

struct Other {
    virtual ~Other() = default;
    int padding = 0;
};

// The singleton base is not the first base, so the registered pointer needs adjusting.
struct Manager : Other, OCC::Singleton<Manager> {
    int value = 42;
};

struct FlaggedUnit {
    FlaggedUnit() : flags(this, &FlaggedUnit::onFlags) {}
    void onFlags(unsigned mask, bool on) { calls.push_back({mask, on}); }
    struct Call {
        unsigned mask;
        bool on;
        bool operator==(const Call& o) const { return mask == o.mask && on == o.on; }
    };
    std::vector<Call> calls;
    OCC::FlagObjectCB<FlaggedUnit, unsigned> flags;
};

}  // namespace

TEST(Singleton, InstancePointerFollowsTheObjectsLife)
{
    EXPECT_EQ(nullptr, Manager::getInstance());
    {
        Manager m;
        EXPECT_EQ(&m, Manager::getInstance());
        EXPECT_EQ(42, Manager::getInstance()->value);
        {
            Manager second;  // replaces the registration
            EXPECT_EQ(&second, Manager::getInstance());
        }
        EXPECT_EQ(nullptr, Manager::getInstance());
    }
    EXPECT_EQ(nullptr, Manager::getInstance());

    auto* first = new Manager;
    auto* newer = new Manager;
    delete first;  // no longer the registered one: leaves the newer instance registered
    EXPECT_EQ(newer, Manager::getInstance());
    delete newer;
    EXPECT_EQ(nullptr, Manager::getInstance());
}

TEST(FlagObject, SetsAndClearsOnlyTheMaskedBits)
{
    OCC::FlagObject<unsigned char> f;
    f.addFlag(0x81);
    EXPECT_EQ(0x81, f.flags);
    f.setFlag(0x06, true);
    f.removeFlag(0x01);
    EXPECT_EQ(0x86, f.flags);
    EXPECT_TRUE(f.hasFlag(0x84));
    EXPECT_FALSE(f.hasFlag(0x01));
}

TEST(FlagObject, CallbackOnlyWhenTheWordChanges)
{
    FlaggedUnit u;
    u.flags.addFlag(0x08);
    u.flags.addFlag(0x08);     // already set: no call
    u.flags.removeFlag(0x10);  // already clear: no call
    u.flags.setFlag(0x18, true);   // one bit new: one call with the whole mask
    u.flags.setFlag(0x18, false);  // both cleared in one change
    const std::vector<FlaggedUnit::Call> expected = {{0x08, true}, {0x18, true}, {0x18, false}};
    EXPECT_EQ(expected, u.calls);
    EXPECT_EQ(0u, u.flags.flags);

    OCC::FlagObjectCB<FlaggedUnit, unsigned> silent;  // no callback wanted
    silent.addFlag(1);
    EXPECT_EQ(1u, silent.flags);
}
