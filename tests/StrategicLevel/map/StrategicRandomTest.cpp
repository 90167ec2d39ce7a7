// The strategic session's random numbers: the game's generator with a state of its own, kept by saves.
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "core/maths/RandomTable.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// Seeding changes the game's shared generator for the whole process, so its state is kept first
// and put back once the hundred draws are compared.
TEST(StrategicRandom, DrawsTheGamesSequenceFromItsOwnState)
{
    const uint32_t saved = RandomGenerator::state();
    RandomGenerator::seed(77);
    StrategicRandom engine(77);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(engine.next(), RandomGenerator::next());
    RandomGenerator::seed(saved);
    // A bound of 0 has no value below it, and the answer is 0.
    EXPECT_EQ(engine.nextBelow(0), 0);
    for (int i = 0; i < 1000; ++i) {
        const int v = engine.nextBelow(30);
        ASSERT_TRUE(v >= 0 && v < 30);
        const float f = engine.nextUnit();
        ASSERT_TRUE(f >= 0.0f && f < 1.0f);
    }
}

TEST(StrategicRandom, ALoadedGameDrawsWhatTheRunningOneWould)
{
    StrategicRandom running(12345);
    // Seventeen draws move the state away from its seed, so the match below can only come from the
    // saved state.
    for (int i = 0; i < 17; ++i) running.next();
    const AttrHolder save = AttrHolder::createObject("save");
    running.store(save);
    StrategicRandom loaded(1);
    ASSERT_TRUE(loaded.load(save));
    for (int i = 0; i < 50; ++i) ASSERT_EQ(loaded.next(), running.next());

    // Empty, negative, above the 32-bit limit of 4294967295, and a number with a letter after it:
    // each is refused with one error, and the engine keeps its state of 9.
    for (const char* bad : {"", "-4", "99999999999", "12a"}) {
        SCOPED_TRACE(bad);
        const AttrHolder damaged = AttrHolder::createObject("save");
        damaged.getObjectAttribute("StrategicRandom", true).getStringAttribute("State", true)->setValue(bad);
        StrategicRandom kept(9);
        LogCapture log;
        EXPECT_FALSE(kept.load(damaged));
        EXPECT_EQ(kept.getState(), 9u);
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
}

TEST(StrategicRandom, TheCurrentEngineIsTheSessionsWhileOneIsSet)
{
    StrategicRandom session(5);
    StrategicRandom& fallback = StrategicRandom::current();
    EXPECT_NE(&fallback, &session);
    StrategicRandom::setCurrent(&session);
    EXPECT_EQ(&StrategicRandom::current(), &session);
    // The engine set is a local of this test, so the pointer must be cleared before it goes out of
    // scope.
    StrategicRandom::setCurrent(nullptr);
    EXPECT_EQ(&StrategicRandom::current(), &fallback);
}
