// Factor lists of players and persons: defaults, names, and the save string whatever its length.
#include "StrategicLevel/players/economy/SLFactors.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// Checks lists of float factors that are reached by index or by a type looked up from its name,
// and saved as one string of numbers. A player's list has 15 values, of which 12 to 14 start at 1
// and the others at 0; a person's has one. Loading overwrites values from the front and leaves the
// rest alone, so the list must hold its defaults beforehand.
TEST(SLFactors, StartAtNoChangeAndResetToZero)
{
    SLPlayerFactors player;
    ASSERT_EQ(player.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(player.get(i), i >= 12 ? 1.0f : 0.0f) << i;
    player.reset();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(player.get(i), 0.0f);
    SLPersonFactors person;
    EXPECT_EQ(person.size(), 1u);
    EXPECT_EQ(person.get(0), 0.0f);
}

TEST(SLFactors, NamesResolveExactlyAndUnknownOnesTouchNothing)
{
    EXPECT_EQ(SLFactors::typeFromName("ftSquadsCost"), ftSquadsCost);
    EXPECT_EQ(SLFactors::typeFromName("ftExchangeRes"), ftExchangeRes);
    EXPECT_EQ(SLFactors::typeFromName("ftsquadscost"), ftInvalid);
    EXPECT_EQ(SLFactors::typeFromName(""), ftInvalid);
    SLPlayerFactors f;
    EXPECT_TRUE(f.add(SLFactors::typeFromName("ftScienceCost"), 0.25f));
    EXPECT_EQ(f.get(ftScienceCost), 0.25f);
    // An unknown name can be passed straight on: add refuses the invalid type and get answers 0
    // for it.
    EXPECT_FALSE(f.add(ftInvalid, 1.0f));
    EXPECT_EQ(f.get(ftInvalid), 0.0f);
    SLPersonFactors p;
    EXPECT_FALSE(p.add(ftGeneralRadius, 1.0f));  // a person holds one value only
}

TEST(SLFactors, SaveStringRoundTripsAndShortOrLongOnesFillFromTheFront)
{
    SLPlayerFactors f;
    f.values[3] = 0.125f;
    f.values[13] = 2.5f;
    const AttrHolder node = AttrHolder::createObject("Player_0");
    f.store(node, "PlayerFactors");
    SLPlayerFactors back;
    // With everything at 0, the ones at 12 and 14 can only come back from the saved string.
    back.reset();
    back.load(node, "PlayerFactors");
    EXPECT_EQ(back.values, f.values);

    const struct {
        const char* text;
        float first, second, last;
        size_t warnings;
    } cases[] = {
        {"0.5 0.25", 0.5f, 0.25f, 1.0f, 1},  // short: the rest keeps the defaults
        {"", 0.0f, 0.0f, 1.0f, 0},           // empty: nothing changes
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", 1.0f, 2.0f, 15.0f, 1},
        {"0.5 nan 3", 0.5f, 0.0f, 1.0f, 2},  // the bad value keeps its own
    };
    // In "0.5 nan 3" the bad value and the short list give a warning each. Of 17 numbers the last
    // two are dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AttrHolder saved = AttrHolder::createObject("Player_0");
        saved.getStringAttribute("PlayerFactors", true)->setValue(c.text);
        SLPlayerFactors loaded;
        LogCapture log;
        EXPECT_TRUE(loaded.load(saved, "PlayerFactors"));
        EXPECT_EQ(loaded.size(), 15u);
        EXPECT_EQ(loaded.get(0), c.first);
        EXPECT_EQ(loaded.get(1), c.second);
        EXPECT_EQ(loaded.get(14), c.last);
        EXPECT_EQ(log.count("WARNING"), c.warnings);
    }
    // A missing attribute is no failure either.
    SLPersonFactors person;
    EXPECT_TRUE(person.load(AttrHolder::createObject("Person_0"), "PersonFactors"));
    EXPECT_EQ(person.get(0), 0.0f);
}
