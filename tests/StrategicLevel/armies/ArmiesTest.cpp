// Armies: squads added within the limits, moved between armies and garrisons, valued for other players, saved, and reached from Lua.
#include "ArmiesWorld.h"
#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "core/attr/Attr.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The argument true raises the garrison's army if there is none yet. The city must be on the map,
// because for an unknown one findArmy gives null and the result is used at once.
SLArmy& garrison(ArmiesWorld& world, int city) { return *world.armies->findArmy(SLArmyRef::garrison(city), true); }

// An ASSERT ends only the function it stands in, so a refused squad stops the filling and fails
// the test, but the caller goes on with a smaller army.
void fill(SLArmy& army, const char* name, int n)
{
    for (int i = 0; i < n; ++i) ASSERT_NE(army.createSquad(name), nullptr) << i;
}

}  // namespace

TEST(SLArmy, MakesAddsRemovesAndMergesSquads)
{
    // The list gives the owner of each city, and a city's id is its place in the list: here cities
    // 0 and 1 both belong to player 0. The cities are made before the world in each case and so
    // outlive it.
    LineOfCities cities({0, 0});
    ArmiesWorld world;
    SLArmy& a = garrison(world, 0);
    SLArmy& b = garrison(world, 1);
    EXPECT_EQ(a.getPlayerId(), 0);
    // The steps build on each other, so a row gives the counts after all steps up to it: three
    // squads made, one moved, the other two merged, one dead squad removed. Changing the order of
    // the rows changes all the numbers after it.
    const struct {
        const char* step;
        int a, b, planesA;
    } table[] = {{"make", 3, 0, 1}, {"move one", 2, 1, 1}, {"merge", 0, 3, 0}, {"remove dead", 0, 2, 0}};
    for (const auto& row : table) {
        const std::string step = row.step;
        if (step == "make") {
            fill(a, "alba_rifles_1", 2);
            ASSERT_NE(a.createSquad("alba_bombers"), nullptr);
        } else if (step == "move one") {
            // Group 1 gives a ground squad here: after the move the plane is still counted in the
            // first army.
            SLSquad* s = a.getSquads().getGroup(1).front();
            // The squad leaves its old army before it joins the new one, so it is never listed in
            // both.
            a.removeSquad(s);
            ASSERT_TRUE(b.addSquad(s));
            EXPECT_EQ(s->getArmy(), &b);
            EXPECT_FALSE(b.addSquad(s));  // already there
        } else if (step == "merge") {
            for (SLSquad* s : a.getSquads().getGroup(0)) ASSERT_TRUE(b.addSquad(s));
            // The squads already belong to the other army, and clearing this list only forgets
            // them. They must not be destroyed here, since the next step still works with them.
            a.getSquads().clear();
        } else {
            b.getSquads().getGroup(1).front()->killAllUnits();
            b.getSquads().removeDeadSquads();
        }
        EXPECT_EQ(a.getSquadCount(), row.a) << step;
        EXPECT_EQ(b.getSquadCount(), row.b) << step;
        EXPECT_EQ(a.getSquads().getSquadsCount(2), row.planesA) << step;
    }
    EXPECT_EQ(b.getSquads().getPlayerId(), 0);
    // The name is found although its case differs from the one the squad was made with.
    EXPECT_EQ(b.countSquadsNamed("ALBA_BOMBERS"), 1);
    EXPECT_EQ(b.countSquadsOfTableType("infantry"), 1);
}

TEST(SLArmy, HoldsSquadsToItsLimitAndTrimsOnlyToItsOwnLimit)
{
    LineOfCities cities({0});
    ArmiesWorld world;
    SLArmy& army = garrison(world, 0);
    // The army's own limit is above fifty, yet the fifty-first squad is refused: there is a
    // ceiling of fifty that a higher limit does not lift.
    army.SquadsLimit = 80;
    fill(army, "alba_rifles_1", 50);
    EXPECT_FALSE(army.canAddSquads(1));
    LogCapture log;
    EXPECT_EQ(army.createSquad("alba_rifles_1"), nullptr);
    SLSquad* outside = world.squads().createSquad("alba_rifles_1");
    EXPECT_FALSE(army.addSquad(outside));  // refused: it stays with its caller
    EXPECT_EQ(outside->getArmy(), nullptr);
    EXPECT_EQ(log.count("WARNING"), 2u);  // each refusal named once
    delete outside;
    // Adding through getSquads() goes past the army's limits, which is how the case gets to sixty
    // squads.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(army.getSquads().addSquad(world.squads().createSquad("alba_tanks")));
    army.dailyUpdate(1);
    EXPECT_EQ(army.getSquadCount(), 60);  // 60 − 80 < 0: nothing trimmed
    army.SquadsLimit = 10;
    army.removeAllSquads();
    fill(army, "alba_rifles_1", 10);
    // Ten squads and three more put in past the limit make thirteen. The daily update brings them
    // back to ten.
    for (int i = 0; i < 3; ++i) army.getSquads().addSquad(world.squads().createSquad("alba_tanks"));
    army.dailyUpdate(1);
    EXPECT_EQ(army.getSquadCount(), 10);

    // Each begun fifteen squads is one class: 15 is still class 1, 16 is class 2 and 31 is class
    // 3, while an empty army has class 0.
    const int classes[][2] = {{0, 0}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}};
    army.SquadsLimit = 50;
    for (const auto& c : classes) {
        army.removeAllSquads();
        for (int i = 0; i < c[0]; ++i) army.getSquads().addSquad(world.squads().createSquad("alba_tanks"));
        EXPECT_EQ(army.getSizeClass(), c[1]) << c[0];
    }
}

TEST(SLArmy, AddsSquadsFromATextUntilFullUnlessForced)
{
    LineOfCities cities({0});
    ArmiesWorld world;
    SLArmy& army = garrison(world, 0);
    army.SquadsLimit = 1;
    LogCapture log;
    // Room for one squad is enough for a true answer: the squads that do not fit are dropped
    // without an error.
    EXPECT_TRUE(army.addSquads("alba_tanks|2 alba_rifles_1", "Test:", false));
    EXPECT_EQ(army.getSquadCount(), 1);
    EXPECT_EQ(log.count("ERROR"), 0u);
    // With the last argument true the same text on the full army is a failure, and what was
    // refused is written to the log.
    EXPECT_FALSE(army.addSquads("alba_tanks|2 alba_rifles_1", "Test:", true));
    EXPECT_EQ(army.getSquadCount(), 1);  // full: nothing more fits, each refusal is named
    EXPECT_TRUE(log.contains("Test: Cannot add this union to garrison: alba_rifles_1", "ERROR"));
    army.SquadsLimit = 50;
    EXPECT_FALSE(army.addSquads("nothing_like_it|2", "Test:", false));
    EXPECT_TRUE(army.addSquads("", "Test:", false));
    EXPECT_EQ(army.getSquadCount(), 1);
}

TEST(SLArmy, ShowsItsStrengthScaledByMisinformationToAllButOwnerAndAllies)
{
    LineOfCities cities({0});
    ArmiesWorld world;
    SLArmy& army = garrison(world, 0);
    fill(army, "alba_tanks", 7);
    // Seven squads times 1.5 is 10.5, shown as 10. Opponents and neutrals get this number, allies
    // and the owner the true seven.
    army.MisinformationFactor = 1.5f;
    world.relations[{0, 1}] = SLRelationsFace::Opponents;
    EXPECT_EQ(army.getPowerForPlayer(army.getSquads(), 1), 10);
    world.relations[{0, 1}] = SLRelationsFace::Neutral;
    EXPECT_EQ(army.getPowerForPlayer(army.getSquads(), 1), 10);
    world.relations[{0, 1}] = SLRelationsFace::Allies;
    EXPECT_EQ(army.getPowerForPlayer(army.getSquads(), 1), 7);
    EXPECT_EQ(army.getPowerForPlayer(army.getSquads(), 0), 7);
    // With no relation on record the other player also sees the true number.
    world.relations.clear();
    float value = 0.0f;
    EXPECT_EQ(army.getPowerForPlayer(army.getSquads(), 1, &value), 7);
    // One squad is worth 100 + 10 + 0.08 = 110.08, so seven make 770.56. The tolerance is for
    // float rounding.
    EXPECT_NEAR(value, 7 * (2 * 50 + 2 * 5 + 40 * 2 * 0.001f), 1e-3);
}

TEST(SLArmy, DisbandsIntoTheNearestGarrisonsAndTheRestBecomesPeople)
{
    LineOfCities cities({0, 0, 1});
    ArmiesWorld world;
    SLArmy& army = garrison(world, 0);
    fill(army, "alba_rifles_1", 5);
    SLArmy& near = garrison(world, 1);
    // The near garrison has 48 squads, so two of the five fit under the ceiling of fifty. The
    // other three leave the army all the same.
    fill(near, "alba_rifles_1", 48);
    army.disband();
    EXPECT_EQ(army.getSquadCount(), 0);
    EXPECT_EQ(near.getSquadCount(), 50);
    EXPECT_EQ(garrison(world, 2).getSquadCount(), 0);  // another player's city takes none

    fill(army, "alba_rifles_1", 3);
    army.getSquads().getGroup(0)[0]->killAllUnits();
    // The neighbour is emptied so that room can't be the reason why a squad stays behind.
    near.removeAllSquads();
    army.disbandRandomSquads(3);
    EXPECT_EQ(near.getSquadCount(), 2);  // the destroyed squad stays behind
    EXPECT_EQ(army.getSquadCount(), 1);
}

TEST(SLArmy, SaveRoundTripGivesBackItsSquadsAndValues)
{
    LineOfCities cities({0});
    ArmiesWorld world;
    SLArmy& army = garrison(world, 0);
    fill(army, "alba_rifles_1", 2);
    ASSERT_NE(army.createSquad("alba_bombers"), nullptr);
    // One unit of one squad is hurt, so the check after the load sees whether health is kept unit
    // by unit.
    army.getSquads().getGroup(0)[1]->units()[1]->Health = 0.3f;
    army.MisinformationFactor = 0.5f;
    army.SquadsLimit = 20;
    army.ArtSupportBonus = 4;
    const AttrHolder parent = AttrHolder::createObject("Garrison_0");
    army.store(parent, true);
    EXPECT_EQ(parent.getObjectAttribute("Army", false).getObjectAttribute("PlaneSupport", false)
                  .getObjectAttribute("SupportBomber", false).getStringAttribute("Plane0", false)->getValue(),
              "alba_bombers|1");

    // A second army object for the same holder is loaded from the node, so it starts without any
    // of the first one's values.
    SLArmy back(SLArmyRef::garrison(0));
    ASSERT_TRUE(back.load(parent, true));
    ASSERT_EQ(back.getSquadCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Ids and table entries must come back in the same order, planes included. The back
        // pointer checked after them is not the saved army's: it has to lead to the army that was
        // loaded.
        EXPECT_EQ(back.getSquads().getGroup(0)[size_t(i)]->getId(), army.getSquads().getGroup(0)[size_t(i)]->getId());
        EXPECT_EQ(back.getSquads().getGroup(0)[size_t(i)]->getParams(), army.getSquads().getGroup(0)[size_t(i)]->getParams());
        EXPECT_EQ(back.getSquads().getGroup(0)[size_t(i)]->getArmy(), &back);
    }
    EXPECT_EQ(back.getSquads().getGroup(0)[1]->units()[1]->Health, 0.3f);
    EXPECT_EQ(back.getSquads().getSquadsCount(2), 1);
    EXPECT_EQ(back.MisinformationFactor, 0.5f);
    EXPECT_EQ(back.SquadsLimit, 20);
    EXPECT_EQ(back.ArtSupportBonus, 4);
    EXPECT_EQ(back.getPlayerId(), 0);
    // The unique name belongs to the object and is not taken over from the save, so two armies
    // loaded from one node can still be told apart.
    EXPECT_NE(back.SLUniq, army.SLUniq);
    EXPECT_FALSE(back.load(AttrHolder::createObject("Nothing"), true));
}

TEST(SLArmiesManager, FindsAPlayersArmyByItsUniqueNameAndNoOtherPlayers)
{
    LineOfCities cities({0, 1});
    ArmiesWorld world;
    SLArmy& first = garrison(world, 0);
    SLArmy& second = garrison(world, 1);
    // The name is looked up within one player's armies, so the right name with the wrong player
    // finds nothing.
    EXPECT_EQ(world.armies->findArmyByName(0, first.SLUniq), &first);
    EXPECT_EQ(world.armies->findArmyByName(1, second.SLUniq), &second);
    EXPECT_EQ(world.armies->findArmyByName(0, second.SLUniq), nullptr);  // the other player's
    EXPECT_EQ(world.armies->findArmyByName(0, ""), nullptr);
    EXPECT_EQ(world.armies->findArmyByName(0, "nobody"), nullptr);
}

TEST(SLArmiesManager, SavesEveryArmyAndNamesWhatItCannotRaise)
{
    LineOfCities cities({0, 1});
    const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
    {
        // The first world ends with this block, so the second one below has nothing but the save
        // to build from.
        ArmiesWorld world;
        fill(garrison(world, 1), "borea_rifles", 2);
        world.armies->store(save);
        LogCapture log;
        // Even with the argument true no army is raised for a holder that does not exist. The
        // answer is null, with one warning for each try.
        EXPECT_EQ(world.armies->findArmy(SLArmyRef::person(4), true), nullptr);  // no such person
        EXPECT_EQ(world.armies->findArmy(SLArmyRef::garrison(9), true), nullptr);
        EXPECT_EQ(log.count("WARNING"), 2u);
        float power = 0.0f;
        EXPECT_EQ(world.armies->armiesSize(1, power), 2);
        EXPECT_GT(power, 0.0f);
        EXPECT_EQ(SLForcesFace::get().getSquadCount(SLArmyRef::garrison(1)), 2);
        EXPECT_EQ(SLForcesFace::get().getArmyPlayer(SLArmyRef::garrison(1)), 1);
    }
    save.getObjectAttribute("SLArmies", false).getObjectAttribute("Stranger_2", true);
    // The first squad's id is set to 7, well above the number of squads, so an id counter that
    // merely counted the loaded squads would fall short of it.
    save.getObjectAttribute("SLArmies", false).getObjectAttribute("Garrison_1", false).getObjectAttribute("Army", false)
        .getObjectAttribute("ArmySquads", false).getObjectAttribute("Squad0", false).getIntAttribute("Id", false)->setValue(7);
    ArmiesWorld world;
    LogCapture log;
    // The stranger fails the load (the session then puts its campaign back); the rest is loaded all the same.
    EXPECT_FALSE(world.armies->load(save));
    EXPECT_TRUE(log.contains("\"Stranger_2\" names no army holder", "WARNING"));
    EXPECT_EQ(SLForcesFace::get().getSquadCount(SLArmyRef::garrison(1)), 2);
    // A new squad's id follows the loaded ones: it must not take one a loaded squad holds.
    SLSquad* fresh = garrison(world, 1).createSquad("borea_rifles");
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->getId(), 7);
    EXPECT_FALSE(world.armies->load(AttrHolder::createObject("Nothing")));
}

TEST(SLArmySC, ScriptsChangeArmiesAndAGoneArmyAnswersNeutrally)
{
    ScriptMgr::ScriptManager scripts;
    LineOfCities cities({0, 0});
    ArmiesWorld world;
    SLArmySC* sc = SLArmySC::getInstance();
    ASSERT_NE(sc, nullptr);
    SLArmy& a = garrison(world, 0);
    SLArmy& b = garrison(world, 1);
    a.SquadsLimit = 10;
    fill(a, "alba_rifles_1", 10);
    fill(b, "alba_tanks", 3);
    scripts.getGlobals().setObject("army", sc->objectOf(&a));
    scripts.getGlobals().setObject("other", sc->objectOf(&b));
    // The results table is filled before the limit is changed, so its answers belong to ten squads
    // with a limit of ten. The lines after it run in order on the same army.
    const char* script =
        "results = { army:is_full(), army:how_many_squads_can_add(), army:can_add_squads(1), army:add_squads('', 'x'),"
        " army:get_squads_count('infantry') }\n"
        "army:set_squads_limit(70)\n"
        "army:add_art_support_bonus(4) army:add_art_support_bonus(-10)\n"
        "army:add_squads_from_army(other)\n"
        "army:set_squad_moral(0.25, false)\n"
        "count = army:get_count_squads()\n";
    ASSERT_EQ(scripts.doString(script), 0);
    LuaPlus::LuaObject results = scripts.getGlobal("results");
    // With ten squads and a limit of ten, is_full and how_many_squads_can_add go by the ceiling of
    // fifty, which leaves 50 - 10 = 40. can_add_squads goes by the army's own limit and says no.
    EXPECT_FALSE(results.getByIndex(1).getBoolean());
    EXPECT_EQ(results.getByIndex(2).getNumber(), 40);
    EXPECT_FALSE(results.getByIndex(3).getBoolean());
    EXPECT_EQ(results.getByIndex(4).getNumber(), 0);
    EXPECT_EQ(results.getByIndex(5).getNumber(), 10);
    // The limit of 70 is held at 50. The bonus goes 4 - 10 = -6 and is held at 0.
    EXPECT_EQ(a.SquadsLimit, 50);
    EXPECT_EQ(a.ArtSupportBonus, 0);
    // Ten squads and the three from the other army make thirteen, and the other army is left
    // empty.
    EXPECT_EQ(scripts.getGlobal("count").getNumber(), 13);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(a.getSquads().getGroup(0).back()->getArmy(), &a);
    EXPECT_FLOAT_EQ(a.getAverageMorale(), 0.25f);
    EXPECT_NE(scripts.doString("army:set_squad_moral(0.5, 1)"), 0);  // not a flag: the method is not run
    EXPECT_FLOAT_EQ(a.getAverageMorale(), 0.25f);

    // The script still holds its object after the army is removed. Its methods must then answer
    // with plain values and raise no script error, as the zero result of doString shows.
    world.armies->removeArmy(SLArmyRef::garrison(0));
    ASSERT_EQ(scripts.doString("gone = { army:is_empty(), army:get_count_squads(), army:add_squad('alba_tanks') }"
                               " other:add_squads_from_army(army)"),
              0);
    LuaPlus::LuaObject gone = scripts.getGlobal("gone");
    EXPECT_TRUE(gone.getByIndex(1).getBoolean());
    EXPECT_EQ(gone.getByIndex(2).getNumber(), 0);
    EXPECT_FALSE(gone.getByIndex(3).getBoolean());
    EXPECT_TRUE(b.isEmpty());
}

// A squad's price factor may reach any size (the scripts add to it): an army's value holds each price at int's end
// instead of a cast out of range, and its power as another player sees it holds too, whatever its misinformation.
TEST(SLArmy, ItsValueAndPowerStayWithinRangeWhateverItsSquadsCost)
{
    LineOfCities cities({0, 1});
    ArmiesWorld world;
    SLArmy& army = garrison(world, 1);
    fill(army, "borea_rifles", 2);
    SLSquadParams* rifles = world.squads().getSquadParams("borea_rifles");
    ASSERT_NE(rifles, nullptr);
    // The factors run from an ordinary price through one far beyond int's range to one close to
    // the largest float, where a further multiplication can reach infinity.
    for (const float factor : {1.0f, 1e30f, 3.4e38f}) {
        SCOPED_TRACE(factor);
        // The parameters belong to the kind of squad, so this one change sets the price of both
        // squads already in the army.
        rifles->CostFactor = factor;
        float power = 0.0f;
        EXPECT_EQ(world.armies->armiesSize(1, power), 2);
        EXPECT_FALSE(std::isnan(power));
        EXPECT_GE(power, 0.0f);
        EXPECT_GE(army.getSquads().getLostHeavyCost(), 0.0f);
    }
    const AttrHolder save = AttrHolder::createObject("save");
    army.store(save, false);
    save.getObjectAttribute("Army", false).removeAttribute("SLArmy");
    // The huge misinformation factor comes in through the saved node, while the price factor is
    // still at the last and largest value of the loop, so both extremes meet in the checks below.
    save.getObjectAttribute("Army", false).getFloatAttribute("MisinformationFactor", true)->setValue(1e30);
    save.getObjectAttribute("Army", false).getIntAttribute("SquadsLimit", true)->setValue(50);
    ASSERT_TRUE(army.load(save, false));
    // The owner is among the four viewers, so both the true and the scaled number are tried. A
    // number that ran past int's end could show up here as a negative one.
    for (int viewer = 0; viewer < 4; ++viewer) EXPECT_GE(army.getPowerForPlayer(army.getSquads(), viewer, nullptr), 0) << viewer;
}

// An army saved for a person the campaign no longer has is left out and the rest loads; one for a city the map
// does not have is a damaged save.
TEST(SLArmiesManager, AnArmyOfAPersonNoLongerThereIsLeftOutAndOneOfNoCityFailsTheLoad)
{
    LineOfCities cities({0, 1});
    const struct {
        const char* holder;
        bool loads;
    } cases[] = {{"Person_77", true}, {"Garrison_9", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.holder);
        const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
        {
            // This world writes a sound save and is gone before the stray holder is added, so the
            // load below starts in a world of its own.
            ArmiesWorld world;
            fill(garrison(world, 1), "borea_rifles", 2);
            world.armies->store(save);
        }
        const AttrHolder armies = save.getObjectAttribute("SLArmies", false);
        armies.getObjectAttribute(row.holder, true).getObjectAttribute("Army", true);
        ArmiesWorld world;
        LogCapture log;
        EXPECT_EQ(world.armies->load(save), row.loads);
        // The good garrison is loaded in both rows, so even a load that reports failure has gone
        // through the rest of the armies.
        EXPECT_EQ(SLForcesFace::get().getSquadCount(SLArmyRef::garrison(1)), 2);
    }
}
