// A player's persons and prisoners: hiring, the main person and its blocking, discharges, and what becomes of captives.
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/PersonWorld.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "support/CVarOverride.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace personworld;

namespace {

/// Politics that keep the political system they were told.
struct Politics : SLNullPolitics {
    // One value answers for every player id. Tests set it directly to start from a given system.
    int system = 0;
    // The code under test reaches politics through the installed face. The destructor must take it
    // out again, or later tests would call an object that no longer exists.
    Politics() { install(this); }
    ~Politics() override { install(nullptr); }
    int currentSystem(int) const override { return system; }
    void setPoliticalSystem(int playerId, int type) override
    {
        // The base call enters the order in the record, which the tests search; without it only
        // the value would change.
        SLNullPolitics::setPoliticalSystem(playerId, type);
        system = type;
    }
};

// Installed only so that the tests can read from its record whether a player's AI was asked for a
// new main person.
struct Ai : SLNullPlayerAI {
    Ai() { install(this); }
    ~Ai() override { install(nullptr); }
};


}  // namespace

TEST(SLPlayerPersons, HiresAPersonOnceAndARebelHiresWithoutAMessage)
{
    PersonWorld w;
    Gui gui;
    Politics politics;
    SLPlayer& amber = *w.players.getPlayer(0);
    SLPerson& envoy = w.person("Envoy");
    amber.hirePerson(&envoy, w.cityPos("Northa"));
    amber.hirePerson(&envoy, w.cityPos("Northa"));
    // The second hire of the same person adds no second entry; 5 is the envoy's id.
    EXPECT_EQ(amber.getPersons(), std::vector<int>{5});
    EXPECT_EQ(envoy.getPlayer(), &amber);
    EXPECT_TRUE(envoy.isInGame());
    EXPECT_NE(envoy.getFish(), nullptr);
    // The others' pending hires of the person are withdrawn; this player's own is not asked for.
    EXPECT_TRUE(politics.record.has("withdrawPersonQuery 1 5"));
    EXPECT_FALSE(politics.record.has("withdrawPersonQuery 0 5"));
    EXPECT_TRUE(gui.record.has("postGameMessage 8 IDS_PERSON_HIRE_MSG person="));
    EXPECT_EQ(amber.getPerson("Envoy"), &envoy);
    // The marshal exists in the world, but a player finds by name only the persons in its own
    // list.
    EXPECT_EQ(amber.getPerson("Marshal"), nullptr);

    // The envoy's hiring message must go first, or the check for a silent hire by the rebels would
    // find it.
    gui.record.clear();
    SLPlayer& rebel = *w.players.getPlayerByName("Rebel");
    rebel.hirePerson(&w.person("Marshal"), w.cityPos("Northa"));
    EXPECT_TRUE(holds(rebel.getPersons(), 2));
    EXPECT_FALSE(gui.record.has("postGameMessage"));
}

TEST(SLPlayerPersons, LosingTheMainPersonAsksTheAIOrEndsInAnarchy)
{
    PersonWorld w;
    Gui gui;
    Politics politics;
    Ai ai;
    SLPlayer& amber = *w.players.getPlayer(0);
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northa"));
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    amber.setMainPerson(&envoy);
    ASSERT_EQ(amber.MainPersonId, 5);
    EXPECT_EQ(amber.getPersons().front(), 5);
    EXPECT_EQ(amber.findMainPerson(), &envoy);

    // Losing anyone but the main person changes neither the main person nor the political system,
    // and opens no box.
    amber.removePerson(marshal.getId());
    EXPECT_EQ(amber.MainPersonId, 5);
    EXPECT_FALSE(gui.record.has("showMessageBox"));

    amber.removePerson(envoy.getId());
    EXPECT_EQ(amber.MainPersonId, -1);
    // 5 is Anarchism. The system started at 0, so the value shows that the switch was really made.
    EXPECT_EQ(politics.system, 5);
    EXPECT_TRUE(gui.record.has("showMessageBox IDS_MSG_OnRemoveMainPerson"));
    EXPECT_FALSE(ai.record.has("provideMainPerson 0"));  // the local player plays by hand

    // A computer player asks its AI first; a system already in Anarchism is not switched again.
    SLPlayer& blue = *w.players.getPlayer(1);
    SLPerson& old = w.put("Old", 1, w.cityPos("Porta"));
    blue.setMainPerson(&old);
    politics.system = 5;
    // The record still holds the switch made for the first player, which would spoil the check
    // that none follows here.
    politics.record.clear();
    gui.record.clear();
    blue.removePerson(old.getId());
    EXPECT_TRUE(ai.record.has("provideMainPerson 1"));
    EXPECT_FALSE(politics.record.has("setPoliticalSystem"));
    EXPECT_FALSE(gui.record.has("showMessageBox"));
}

TEST(SLPlayerPersons, RefusesAMainPersonThatIsNoLeaderOfItsOwn)
{
    PersonWorld w;
    Gui gui;
    SLPlayer& amber = *w.players.getPlayer(0);
    // The marshal is put in Amber's list so that his not being a leader is the sole ground for
    // refusal. The envoy can lead but is in no list in this test.
    w.put("Marshal", 0, w.cityPos("Northa"));
    const struct {
        const char* what;
        SLPerson* person;
    } rows[] = {
        {"no person", nullptr},
        {"not a leader", &w.person("Marshal")},
        {"a leader of nobody's list", &w.person("Envoy")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture log;
        amber.setMainPerson(row.person);
        EXPECT_EQ(amber.MainPersonId, -1);
        // The refusal is silent: no log line and no game message, only an unchanged MainPersonId.
        EXPECT_FALSE(log.contains("setMainPerson"));
        EXPECT_FALSE(gui.record.has("postGameMessage"));
    }
}

TEST(SLPlayerPersons, BlocksTheChangeOfALivingMainPersonUntilItsTimerRunsOut)
{
    PersonWorld w;
    Gui gui;
    SLPlayer& amber = *w.players.getPlayer(0);
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northa"));
    SLPerson& kid = w.put("Kid", 0, w.cityPos("Northa"));

    // Without a main person there is nothing to block: the timer goes.
    amber.addTimer("MainPersonChangeBlocking", 5, "", LuaPlus::LuaObject());
    // This query has a side effect: with no main person in place it removes the timer it finds.
    EXPECT_FALSE(amber.isMainPersonChangeBlocked());
    EXPECT_EQ(amber.getTimer("MainPersonChangeBlocking"), nullptr);

    amber.setMainPerson(&envoy);
    amber.addTimer("MainPersonChangeBlocking", 5, "", LuaPlus::LuaObject());
    EXPECT_TRUE(amber.isMainPersonChangeBlocked());
    EXPECT_TRUE(gui.record.has("showHyperTextBox - IDS_MSG_OnMainPersonChangeBlocking date="));
    // The kid is a leader of Amber's own, so the running timer alone stands in the way. It also
    // protects the envoy from discharge just below, which would be another way of changing the
    // main person.
    amber.setMainPerson(&kid);
    EXPECT_EQ(amber.MainPersonId, envoy.getId());
    amber.dischargePerson(&envoy);
    EXPECT_TRUE(envoy.isInGame());
    EXPECT_TRUE(holds(amber.getPersons(), envoy.getId()));

    // Anyone else may go; the person leaves the game with a message.
    gui.record.clear();
    amber.dischargePerson(&kid);
    EXPECT_FALSE(kid.isInGame());
    EXPECT_FALSE(holds(amber.getPersons(), kid.getId()));
    EXPECT_TRUE(gui.record.has("postGameMessage 8 IDS_MSG_DischargePerson nation="));
    // A person of another player is not this one's to discharge.
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Porta"));
    amber.dischargePerson(&watcher);
    EXPECT_TRUE(watcher.isInGame());
}

TEST(SLPlayerPersons, ComputerCaptorsHireExecuteOrPardonByTheDraw)
{
    // Level-0 captives never escape, so each fate takes one draw and an execution one more.
    const struct {
        const char* what;
        const char* maxHired;
        int seed;
    } rows[] = {
        {"room for persons", "10", 3}, {"room for persons", "10", 11}, {"room for persons", "10", 2026},
        {"no room: nobody is hired", "0", 3}, {"no room: nobody is hired", "0", 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", seed " + std::to_string(row.seed));
        PersonWorld w;
        Gui gui;
        CVarOverride room("ai_slMaxHiredPersons", row.maxHired);
        SLPlayer& amber = *w.players.getPlayer(0);
        SLPlayer& blue = *w.players.getPlayer(1);
        const char* keys[] = {"Kid", "Late", "Quest"};
        for (const char* key : keys) ASSERT_TRUE(blue.addCaptive(&w.put(key, 0, w.cityPos("Northa"))));
        // A person already held cannot be taken a second time; the false return is how a caller
        // learns of it.
        EXPECT_FALSE(blue.addCaptive(&w.person("Kid")));

        // A second generator with the same seed repeats the draws processCaptives is expected to
        // make, in the same order. Both are seeded after the captives are set up, so draws made
        // during the setup cannot shift the sequence.
        StrategicRandom predict(uint32_t(row.seed));
        Seeded seeded(uint32_t(row.seed));
        // The lowest fate that can be drawn: without room for persons fate 0, the hiring, is left
        // out.
        const int x = std::string(row.maxHired) == "0" ? 1 : 0;
        std::vector<int> fates;
        for (size_t i = 0; i < 3; ++i) {
            // Gives a whole number from x to 3: a draw of 0.6 makes int(2.4) = 2 with x = 0, and
            // int(2.8) = 2 with x = 1. 0 hires, 1 and 2 execute, 3 pardons.
            const int c = int(float(x) + predict.nextUnit() * float(4 - x));
            if (c == 1 || c == 2) predict.nextUnit();  // the escape that cannot succeed
            fates.push_back(c);
        }
        blue.processCaptives();
        EXPECT_TRUE(blue.getCaptives().empty());
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(keys[i]);
            const SLPerson& p = w.person(keys[i]);
            // A hired captive changes sides completely: it must leave Amber's list as well as
            // enter Blue's. A pardoned one stays Amber's, and an executed one is dead and off the
            // list.
            if (fates[i] == 0) {
                EXPECT_EQ(p.getPlayer(), &blue);
                EXPECT_TRUE(holds(blue.getPersons(), p.getId()));
                EXPECT_FALSE(holds(amber.getPersons(), p.getId()));
            } else if (fates[i] == 3) {
                EXPECT_EQ(p.getPlayer(), &amber);
                EXPECT_TRUE(p.isInGame());
            } else {
                EXPECT_TRUE(p.isDead());
                EXPECT_FALSE(holds(amber.getPersons(), p.getId()));
            }
            if (x == 1) {
                EXPECT_NE(fates[i], 0);
            }
        }
        // Equal states prove that exactly the predicted number of draws was made. One draw more or
        // fewer would change every later random result of a game.
        EXPECT_EQ(seeded.random.getState(), predict.getState());
    }
}

TEST(SLPlayerPersons, ACaptiveIdNoPersonHoldsIsLetGo)
{
    PersonWorld w;
    Gui gui;
    SLPlayer& blue = *w.players.getPlayer(1);
    // Written straight into the list, since addCaptive takes a person and there is none with this
    // id.
    blue.captives() = {404};  // as a damaged save may name it
    blue.processCaptives();
    EXPECT_TRUE(blue.getCaptives().empty());
}

TEST(SLPlayerPersons, TheLocalPlayerChoosesInItsWindowWhenNoBoxIsOpen)
{
    PersonWorld w;
    Gui gui;
    SLPlayer& amber = *w.players.getPlayer(0);
    ASSERT_TRUE(amber.addCaptive(&w.put("Watcher", 1, w.cityPos("Porta"))));
    gui.boxOpen = true;
    amber.processCaptives();
    // An open box only puts the choice off; the captive is kept and the next call opens the
    // window.
    EXPECT_FALSE(gui.record.has("openCaptivesDialog"));
    gui.boxOpen = false;
    amber.processCaptives();
    EXPECT_TRUE(gui.record.has("openCaptivesDialog 0"));
    // Opening the window decides nothing: the watcher, id 9, stays a captive until the player has
    // chosen.
    EXPECT_EQ(amber.getCaptives(), std::vector<int>{9});
}

TEST(SLPlayerPersons, ACaptiveEscapesByItsLevelToACityOfItsSide)
{
    PersonWorld w;
    Gui gui;
    SLPlayer& blue = *w.players.getPlayer(1);
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northb"));  // total level 2: a chance of 0.08
    // The seed search below relies on the chance of 0.08, so a change of the marshal's levels has
    // to stop the test here.
    ASSERT_EQ(marshal.getAbilities().getTotalLevel(), 2);
    // The first seed whose first draw lies below the chance.
    uint32_t seed = 1;
    while (StrategicRandom(seed).nextUnit() >= 0.08f) ++seed;
    {
        Seeded seeded(seed);
        blue.addCaptive(&marshal);
        // The escape succeeds when the draw is below the chance, and it takes the captive off the
        // captor's list itself.
        EXPECT_TRUE(blue.tryRunAwayFromFate(&marshal));
    }
    EXPECT_TRUE(blue.getCaptives().empty());
    EXPECT_EQ((marshal.getPos() - w.cityPos("Northb")).length(), 0.0f);
    EXPECT_TRUE(gui.record.has("showHyperTextBox - IDS_MSG_OnCaptiveRunAway person="));

    // The same draw saves neither a captive nobody serves nor one without levels.
    SLPerson& old = w.person("Old");
    // Placed on the map without a player, so there is no side to whose city he could flee.
    old.placeAt(w.cityPos("Porta"));
    // Level 0 makes the chance 0, and no draw lies below that.
    SLPerson& kid = w.put("Kid", 0, w.cityPos("Northa"));
    for (SLPerson* captive : {&old, &kid}) {
        // Seeded anew for each captive, so both get the draw that freed the marshal and bad luck
        // cannot be the reason for failing.
        Seeded seeded(seed);
        blue.addCaptive(captive);
        EXPECT_FALSE(blue.tryRunAwayFromFate(captive)) << captive->getKey();
        EXPECT_TRUE(holds(blue.getCaptives(), captive->getId()));
    }
}

TEST(SLPlayerPersons, PardonedAndExecutedCaptivesOfAFreePersonChangeNoRelation)
{
    PersonWorld w;
    Gui gui;
    SLPlayer& blue = *w.players.getPlayer(1);
    SLPerson& kid = w.person("Kid");  // served nobody
    blue.addCaptive(&kid);
    blue.pardonCaptive(&kid);
    EXPECT_TRUE(blue.getCaptives().empty());
    // Relations change between the captor and the captive's former player. With no former player
    // there is nobody to please.
    EXPECT_FALSE(w.relations.record.has("addMutualRelationValue"));

    SLPerson& late = w.put("Late", 0, w.cityPos("Northa"));
    blue.addCaptive(&late);
    {
        Seeded seeded(5);
        blue.executeCaptive(&late);
    }
    EXPECT_TRUE(late.isDead());
    // Late served Amber, so the execution touches the relation of player 1, the captor, and player
    // 0.
    EXPECT_TRUE(w.relations.record.has("addMutualRelationValue 1 0"));
    EXPECT_TRUE(gui.record.has("showHyperTextBox - IDS_MSG_OnCaptiveExecute person="));
}

TEST(SLPlayerPersons, HiresNoDissidentNorAPersonPricedBelowNothingNorBeyondItsRoom)
{
    // Adds two settings that answer for any player and person, so each row below can vary one
    // ground for refusal alone.
    struct PickyPolitics : Politics {
        bool dissident = false;
        float coefficient = 1.0f;
        bool isDissident(int, int) const override { return dissident; }
        float politicalCoefficient(int, int) const override { return coefficient; }
    };
    PersonWorld w;
    PickyPolitics politics;
    const SLPlayer& amber = *w.players.getPlayer(0);
    const SLPerson& envoy = w.person("Envoy");
    const struct {
        const char* what;
        bool dissident;
        float coefficient;
        bool hires;
    } rows[] = {
        {"a welcome person", false, 1.0f, true},
        {"a dissident of the political system", true, 1.0f, false},
        {"a price below nothing", false, -1.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        politics.dissident = row.dissident;
        politics.coefficient = row.coefficient;
        EXPECT_EQ(amber.canHire(&envoy), row.hires);
    }
    // A null person is answered with false rather than followed.
    EXPECT_FALSE(amber.canHire(nullptr));
    // Unlike canHire this asks about no particular person, only whether the player has room for
    // one more.
    EXPECT_TRUE(amber.canHirePerson());
    {
        // The override lasts as long as this block, and with a limit of 0 even a player without
        // persons has no room.
        CVarOverride room("ai_slMaxHiredPersons", "0");
        EXPECT_FALSE(amber.canHirePerson());
    }
}

TEST(SLPlayerPersons, ScriptsHandAPlayersPrisonersToItsChoice)
{
    // The script manager must outlive the world in the inner block: the global "kept" then still
    // refers to a player that is gone.
    ScriptMgr::ScriptManager scripts;
    {
        PersonWorld w;
        Gui gui;
        SLPlayer& amber = *w.players.getPlayer(0);
        ASSERT_TRUE(amber.addCaptive(&w.put("Watcher", 1, w.cityPos("Porta"))));
        // The text a caught spy's message box runs on its button.
        ASSERT_EQ(scripts.doString("kept = sl_get_player(0) kept:process_captives()"), 0);
        EXPECT_TRUE(gui.record.has("openCaptivesDialog 0"));
    }
    // A player object kept past its game reaches nothing.
    LogCapture log;
    // The call ends in a script error, a result other than 0, instead of touching the destroyed
    // player.
    EXPECT_NE(scripts.doString("kept:process_captives()"), 0);
}

TEST(SLPlayerPersons, ACapturedCitysZoneSendsForeignPersonsHomeOrTakesThemAtWar)
{
    // A leader of level 0 has the level rating 0.5: the seed whose first draw is below it takes him at war.
    constexpr float kRating = 0.5f;
    // Returns a seed whose first draw gives the wanted outcome, by the same comparison of rating
    // and draw. 0 means that none of the 999 seeds tried did, and each case asserts against it.
    const auto seedWhere = [](bool taken) {
        // Small seeds all begin low in this generator: the seeds are spread over its range.
        for (uint32_t k = 1; k < 1000; ++k) {
            const uint32_t seed = k * 104729u;
            StrategicRandom probe(seed);
            if ((kRating > probe.nextUnit()) == taken) return seed;
        }
        return 0u;
    };
    // The neutral and the allied case use a seed that would take the leader at war, so it is the
    // relation that spares him there and not the draw.
    const struct {
        const char* what;
        int relation;
        uint32_t seed;
        bool taken;
    } cases[] = {
        {"on neutral terms", SLRelationsFace::Neutral, seedWhere(true), false},
        {"at war, taken", SLRelationsFace::Opponents, seedWhere(true), true},
        {"at war, spared and sent home", SLRelationsFace::Opponents, seedWhere(false), false},
        {"allied", SLRelationsFace::Allies, seedWhere(true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.seed, 0u);
        PersonWorld w;
        Gui gui;
        Politics politics;
        Seeded seeded(c.seed);
        w.players.preparePlayers(true);
        w.relations.both(0, 1, c.relation);
        SLPlayer& amber = *w.players.getPlayer(0);
        SLPlayer& blue = *w.players.getPlayer(1);
        // Blue needs cities of its own, or its persons would have no home to be sent to.
        for (const char* city : {"Porta", "Southa", "Portb"}) blue.addCity(city);
        // Blue's unarmed leader and its spy in Northa's zone, another of its persons in Northb's.
        SLPerson& kid = w.put("Kid", 1, w.cityPos("Northa"));
        SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northa"));
        SLPerson& late = w.put("Late", 1, w.cityPos("Northb"));
        // The outcome depends on the zone each person stands in, so the placing is checked before
        // the capture.
        ASSERT_EQ(kid.getZoneCityId(), w.city("Northa"));
        ASSERT_EQ(late.getZoneCityId(), w.city("Northb"));
        ASSERT_FLOAT_EQ(kid.getLevelRating(), kRating);

        // Called on the player whose persons are concerned; 0 is the captor, who receives the
        // captives.
        blue.onCityCaptured(0, w.city("Northa"));
        EXPECT_EQ(holds(amber.getCaptives(), kid.getId()), c.taken);
        const float moved = (kid.getPos() - w.cityPos("Northa")).length();
        // Below 1 means he was not moved, above 100 that he was set down at another city.
        if (c.taken) EXPECT_LT(moved, 1.0f);
        else EXPECT_GT(moved, 100.0f) << "sent home";
        // A spy without squads stays on neutral terms and at war; an ally's goes home; a person in another zone is not concerned.
        const float spyMoved = (watcher.getPos() - w.cityPos("Northa")).length();
        if (c.relation == SLRelationsFace::Allies) EXPECT_GT(spyMoved, 100.0f);
        else EXPECT_LT(spyMoved, 1.0f);
        // A spy without squads is taken in none of the four cases, not even with the draw that
        // takes the leader at war.
        EXPECT_FALSE(holds(amber.getCaptives(), watcher.getId()));
        EXPECT_LT((late.getPos() - w.cityPos("Northb")).length(), 1.0f);
    }
}
