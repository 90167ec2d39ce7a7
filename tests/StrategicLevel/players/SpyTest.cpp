// Spies: the daily search's chance, what becomes of a spy found, watchers, assassination and the spy's save.
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/PersonWorld.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLSpyAbility.h"
#include "core/attr/Attr.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace personworld;

// Exercises the spy ability of persons set down in a small world: the draw that finds a spy, what
// the finder's side then does, the daily search, watchers, assassination and the save. Each test
// builds its own PersonWorld and places people with put(), giving the serving player and a
// position, since both the owner and the land decide the outcome. Chance is either passed in as a
// draw or fixed by a Seeded generator, so results repeat exactly. In the expected lists, id 9 is
// Watcher and id 7 is Scout.
TEST(SLSpyAbility, IsFoundByADrawBelowTheSearchersLevelsLessItsOwnCover)
{
    PersonWorld w;
    // The searcher: total level 4, "Spy" level 2. The spy: "Spy" level 1, total 1, outside the searcher's land.
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Porta"));
    // A second profession makes the total level (2 + 2 = 4) differ from the "Spy" level, so the
    // two cannot be confused in the chance.
    watcher.getAbilities().addProfession("General");
    watcher.getAbilities().setProfessionLevel("General", 2);
    ASSERT_EQ(watcher.getAbilities().getTotalLevel(), 4);
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLSpyAbility& spy = *scout.getAbilities().getSpyAbility();
    const struct {
        float draw;
        bool found;
    } rows[] = {{0.0f, true}, {0.339f, true}, {0.341f, false}, {0.9f, false}};
    // The rows bracket the limit closely: 0.339 finds and 0.341 misses, so the chance here is
    // about 0.34.
    for (const auto& row : rows) EXPECT_EQ(spy.isFoundBy(watcher, row.draw), row.found) << row.draw;

    // In the searcher's own land its player's spy efficiency weighs the spy's levels: o = 0.02 × (1 + 1).
    scout.placeAt(w.cityPos("Southa"));
    // Southa is the searcher's land, where this factor counts. The spy's part grows from 0.02 to
    // 0.04, so the limit falls from 0.34 to 0.32.
    w.players.getPlayer(1)->getFactors().values[ftEnemySpyEfficiency] = 1.0f;
    EXPECT_TRUE(spy.isFoundBy(watcher, 0.319f));
    EXPECT_FALSE(spy.isFoundBy(watcher, 0.321f));
    // Back outside that land, so the cover checks below start again from the 0.34 limit.
    scout.placeAt(w.cityPos("Northa"));

    // Enough cover and nobody finds it; cover never drops below nothing.
    spy.addSecretiveness(20.0f);
    EXPECT_FALSE(spy.isFoundBy(watcher, 0.0f));
    // Far more is taken away than the spy holds, to reach the clamp at zero. With no cover left
    // even 0.35 finds the spy, though 0.341 missed it before.
    spy.addSecretiveness(-1000.0f);
    EXPECT_EQ(spy.getSecretiveness(), 0.0f);
    EXPECT_TRUE(spy.isFoundBy(watcher, 0.35f));
}

TEST(SLSpyAbility, AFoundSpyIsWatchedAbroadAndCapturedAtHomeOrByAnAlly)
{
    PersonWorld w;
    Gui gui;
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Porta"));
    SLPlayer& blue = *w.players.getPlayer(1);
    SLPlayer& neutral = *w.players.getPlayer(2);
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Isle"));
    SLSpyAbility& searcher = *watcher.getAbilities().getSpyAbility();
    SLSpyAbility& spy = *scout.getAbilities().getSpyAbility();

    // In a land neither its own nor an ally's: watched, and seen by the watcher's side.
    searcher.onSpyFound(scout);
    // Being found here only adds the finder's id to the spy's own list; nobody takes it captive.
    EXPECT_EQ(spy.getWatchers(), std::vector<int>{9});
    EXPECT_TRUE(neutral.getCaptives().empty());
    EXPECT_TRUE(scout.isVisibleForPlayer(&blue, true));
    EXPECT_FALSE(scout.isVisibleForPlayer(&neutral, true));

    // An ally's land: the ally takes it, and the two sides' relation changes once.
    w.relations.both(1, 2, SLRelationsFace::Allies);
    searcher.onSpyFound(scout);
    searcher.onSpyFound(scout);
    // The second find of a spy already captive must neither list it twice nor change the relation
    // again.
    EXPECT_EQ(neutral.getCaptives(), std::vector<int>{7});
    const auto& lines = w.relations.record.lines();
    // A match at position 0 makes this a prefix test, so the amount that follows the two player
    // ids is left open.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("addMutualRelationValue 2 1", 0) == 0; }), 1);
    // The spy is the local player's own: no message box tells it.
    EXPECT_FALSE(gui.record.has("showHyperTextBox"));

    // A quest's spy is only ever watched.
    SLPerson& quest = w.put("Quest", 0, w.cityPos("Porta"));
    // The profession has to come first, because it gives this person the spy ability read below.
    quest.getAbilities().addProfession("Spy");
    searcher.onSpyFound(quest);
    EXPECT_FALSE(holds(blue.getCaptives(), quest.getId()));
    EXPECT_EQ(quest.getAbilities().getSpyAbility()->getWatchers(), std::vector<int>{9});
}

TEST(SLSpyAbility, TheLocalPlayerIsToldOfASpyItCaughtAndDecidesItsFateAtOnce)
{
    PersonWorld w;
    Gui gui;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northb"));
    // The roles are reversed: the local player's Scout is the finder and Watcher is the spy found.
    scout.getAbilities().getSpyAbility()->onSpyFound(watcher);
    EXPECT_EQ(w.players.getPlayer(0)->getCaptives(), std::vector<int>{9});
    EXPECT_TRUE(gui.record.has("showHyperTextBox IDS_TITLE_Espionage IDS_MSG_OnSpyFindingMyPlayer spy="));
    // The script bound to the OK button opens the handling of captives, so the player decides as
    // the box closes.
    EXPECT_NE(gui.record.lines().back().find("buttons=OK|sl_get_player(0):process_captives()"), std::string::npos);
}

TEST(SLSpyAbility, TheDailySearchDrawsOncePerSpyInReachAndPassesOverArmiesAndFriends)
{
    PersonWorld w;
    Gui gui;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northa") + Vector3(20, 0, 0));
    // This one is also a spy of player 1, so only its distance keeps it out of the search.
    SLPerson& far = w.put("Quest", 1, w.cityPos("Southa"));
    far.getAbilities().addProfession("Spy");
    SLSpyAbility& search = *scout.getAbilities().getSpyAbility();
    {
        // Only the watcher stands in reach: one draw.
        Seeded seeded(1);
        StrategicRandom predict(1);
        // The outcome is worked out before the search runs, from a twin generator with the same
        // seed, because the search may change the spy's standing.
        const bool found = watcher.getAbilities().getSpyAbility()->isFoundBy(scout, predict.nextUnit());
        search.dailyUpdate();
        // Equal states prove that exactly one number was drawn; a draw for the distant spy would
        // move the state further.
        EXPECT_EQ(seeded.random.getState(), predict.getState());
        EXPECT_EQ(holds(w.players.getPlayer(0)->getCaptives(), watcher.getId()), found);
    }
    // Allies are not searched; a searcher that stopped searching draws nothing.
    w.relations.both(0, 1, SLRelationsFace::Allies);
    // A capture made above must not be the reason that no draw happens below.
    w.players.getPlayer(0)->captives().clear();
    {
        Seeded seeded(1);
        search.dailyUpdate();
        // The state still equals the seed, so nothing was drawn.
        EXPECT_EQ(seeded.random.getState(), 1u);
    }
    // Neutral again, so the switch alone explains the missing draw in the next block.
    w.relations.both(0, 1, SLRelationsFace::Neutral);
    search.setSpySearchEnabled(false);
    {
        Seeded seeded(1);
        search.dailyUpdate();
        EXPECT_EQ(seeded.random.getState(), 1u);
    }
}

TEST(SLSpyAbility, WatchersLeaveWhenTheyStopSearchingOrLoseTheSpyFromTheirReach)
{
    PersonWorld w;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northa") + Vector3(10, 0, 0));
    SLSpyAbility& spy = *scout.getAbilities().getSpyAbility();
    spy.addAntiSpyWatcher(9);
    spy.addAntiSpyWatcher(9);
    // The update drops this id because no person answers to it, and the id added twice ends up
    // listed once.
    spy.addAntiSpyWatcher(404);  // nobody of that id
    spy.updateAntiSpyWatchers();
    EXPECT_EQ(spy.getWatchers(), std::vector<int>{9});
    EXPECT_TRUE(spy.isWatchedBy(w.players.getPlayer(1), false));
    EXPECT_FALSE(spy.isWatchedBy(w.players.getPlayer(2), false));
    w.relations.both(1, 2, SLRelationsFace::Allies);
    // Player 2 has no watcher of its own; the flag lets an ally's watcher count.
    EXPECT_TRUE(spy.isWatchedBy(w.players.getPlayer(2), true));
    // The spy stays at Northa, so the watcher's own move is what breaks the reach.
    watcher.placeAt(w.cityPos("Southa"));
    spy.updateAntiSpyWatchers();
    EXPECT_TRUE(spy.getWatchers().empty());
}

TEST(SLSpyAbility, AssassinatesByItsLevelAndTheTargetsShield)
{
    const struct {
        const char* what;
        float shield;
        float chance;
        bool killed;
    } rows[] = {
        {"a sure chance", 1.0f, 50.0f, true},       // 2 × 50 × 0.01 = 1 beats every draw
        {"no chance", 1.0f, 0.0f, false},
        {"no shield at all", 0.0f, 0.01f, true},    // an unprotected target falls to any chance
        {"a shield that keeps every draw off", 1000.0f, 1.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new world for each row, since a killed envoy is gone from its player's list.
        PersonWorld w;
        Gui gui;
        Seeded seeded(9);
        SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northa"));
        SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northa"));
        envoy.setAntiKillerFactor(row.shield);
        EXPECT_EQ(watcher.getAbilities().getSpyAbility()->tryAssassinate(&envoy, row.chance), row.killed);
        EXPECT_EQ(envoy.isDead(), row.killed);
        EXPECT_EQ(w.players.getPlayer(0)->getPersons().empty(), row.killed);
        // The envoy's side is told of a failed attempt as well as of a successful one.
        EXPECT_TRUE(gui.record.has(std::string("showHyperTextBox - IDS_MSG_OnMyPersonAssassination") + (row.killed ? "Ok" : "Failed")));
    }
    PersonWorld w;
    // Neither person was put into a player's service, so the attempt fails even at the chance that
    // was sure above.
    EXPECT_FALSE(w.person("Watcher").getAbilities().getSpyAbility()->tryAssassinate(&w.person("Envoy"), 50.0f));  // serves nobody
}

TEST(SLSpyAbility, SavesItsSwitchCoverAndWatchers)
{
    // Declared outside the block so that it outlives the first world; the load then has only the
    // saved attributes to work from.
    const AttrHolder save = AttrHolder::createObject("Person");
    {
        PersonWorld w;
        SLSpyAbility& spy = *w.person("Scout").getAbilities().getSpyAbility();
        spy.setSpySearchEnabled(false);
        // Cover starts at 1, so the saved value is 0.5, which differs from what a fresh spy would
        // have.
        spy.addSecretiveness(-0.5f);
        spy.addAntiSpyWatcher(9);
        spy.addAntiSpyWatcher(3);
        w.person("Scout").getAbilities().store(save);
    }
    // The ids are stored as one text, parted by spaces, in the order they were added.
    EXPECT_EQ(Attr::getStringValue(save.getObjectAttribute("SLPersonAbilities", false).getObjectAttribute("SpyAbility", false)
                                       .getStringAttribute("AntiSpyWatchers", false), ""),
              "9 3");
    PersonWorld w;
    SLPersonAbilities& a = w.person("Scout").getAbilities();
    ASSERT_TRUE(a.load(save));
    // Stops the test here on null, as the lines below dereference the pointer.
    ASSERT_NE(a.getSpyAbility(), nullptr);
    EXPECT_FALSE(a.getSpyAbility()->isSpySearchEnabled());
    EXPECT_FLOAT_EQ(a.getSpyAbility()->getSecretiveness(), 0.5f);
    EXPECT_EQ(a.getSpyAbility()->getWatchers(), (std::vector<int>{9, 3}));
    // A person of no spy profession and no saved node has no spy ability after a load.
    const AttrHolder plain = AttrHolder::createObject("Person");
    w.person("Envoy").getAbilities().store(plain);
    ASSERT_TRUE(w.person("Envoy").getAbilities().load(plain));
    EXPECT_EQ(w.person("Envoy").getAbilities().getSpyAbility(), nullptr);
}
