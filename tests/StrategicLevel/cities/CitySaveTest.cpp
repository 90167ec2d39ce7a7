// Cities saved and loaded: the whole manager's tree again, the keyed form, gaps and ids that name no
// player, and the agents and timers of the day-process queue.
#include "CitiesFixture.h"

#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/io/DataChunk.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each row gives name, nation, population, x and z. Ids follow the names in alphabetical order,
// not the row order, so Delta is city 2 and Gamma is city 3.
std::vector<CityRow> fourCities()
{
    return {{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 2000, 60, 0}, {"Gamma", "B", 1500, 700, 0}, {"Delta", "Neutral", 600, 900, 0}};
}

// Comparing whole trees as text lets one check cover every value the text holds, without listing
// the fields here.
std::string textOf(const AttrHolder& node) { return node.asAttribute()->getText(); }

}  // namespace

// One world is saved after day 9 and then runs on to day 20. A second world loads that save and
// runs the same days. Equal text right after the load shows that the state came back, and equal
// text after day 20 shows that nothing the days depend on was left out.
TEST(SLCityManagerSave, SaveLoadSaveGivesTheSameTreeAndTheGameGoesOnAlike)
{
    // Both overrides last until the test ends, so the saved world and the loaded one run their
    // days under the same epidemic settings.
    CVarOverride base("ai_slEpidemicBase", "3");
    CVarOverride recover("ai_slEpidemicRecoverChance", "2");
    const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
    std::string after;
    uint32_t state = 0;
    {
        CityWorld world(fourCities(), 5);
        world.runDays(1, 9);
        // From here on the cities get state that a plain run might not produce: an agent, an
        // influence, a timer, an epidemic, a building choice and a highlight. Without it the save
        // could lose one of these kinds and the texts would still agree.
        world.city("Beta").addAgent(0);
        world.city("Beta").addSkillInfluence("Spy", 0, -1, true);
        world.city("Gamma").addTimer(new SLCityTimerCmd("Purge", 1, 12, "", LuaPlus::LuaObject()));
        world.city("Alpha").startEpidemic(9);
        world.city("Alpha").mBuildingForAIBuilding = "Hospital";
        world.city("Delta").setHilite(true);
        world.cities->store(save);
        // The random state is read straight after the store and before another day runs, so it
        // belongs to the same moment as the save. Read later, it would send the loaded world down
        // another path from day 10.
        state = StrategicRandom::current().getState();
        world.runDays(10, 20);
        const AttrHolder later = AttrHolder::createObject("BrenmoorSave");
        world.cities->store(later);
        // The text is kept outside the block because this world is destroyed at its end, before
        // the second one is made.
        after = textOf(later);
    }
    CityWorld again(fourCities(), 99);
    LogCapture log;  // the load's own words: the world's players tell of their unset budget shares
    ASSERT_TRUE(again.cities->load(save));
    // This comes after the load and before the next day, so numbers drawn while the second world
    // was built and loaded have no effect on the comparison.
    StrategicRandom::current().setState(state);  // the session saves the random numbers
    const AttrHolder reread = AttrHolder::createObject("BrenmoorSave");
    again.cities->store(reread);
    EXPECT_EQ(textOf(reread), textOf(save));
    EXPECT_EQ(log.count("WARNING"), 0u) << log.text();
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    EXPECT_TRUE(again.city("Alpha").isEpidemic());
    EXPECT_EQ(again.city("Alpha").getEpidemicStartTime(), 9);
    EXPECT_TRUE(again.city("Beta").hasAgent(0));
    EXPECT_TRUE(again.city("Beta").hasSkillInfluence("Spy", 0, -1));
    ASSERT_NE(again.city("Gamma").findTimer("Purge", 1), nullptr);
    EXPECT_EQ(again.city("Gamma").findTimer("Purge", 1)->Duration, 12);
    EXPECT_TRUE(again.city("Delta").isHilited());
    // The players' own lists of cities must agree with the owners after a load: player 1 holds
    // both cities of nation B.
    EXPECT_EQ(again.player(1).getCityNames(), (std::vector<std::string>{"Beta", "Gamma"}));
    // The loaded game goes on exactly as the saved one did.
    again.runDays(10, 20);
    const AttrHolder later = AttrHolder::createObject("BrenmoorSave");
    again.cities->store(later);
    EXPECT_EQ(textOf(later), after);
    EXPECT_FALSE(again.cities->load(AttrHolder::createObject("BrenmoorSave")));  // no cities in it: nothing changes
}

// A clean save is spoiled by hand in three different ways, one for each of Alpha, Beta and Delta,
// while Gamma stays as it was saved. The load must report each fault by city and key and still
// take over what can be read.
TEST(SLCityManagerSave, GapsAndOwnersThatNameNoPlayerAreNamedAndTheRestLoads)
{
    const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
    {
        CityWorld world(fourCities());
        world.cities->store(save);
    }
    // The holders refer to the tree inside the save, so edits made through them are what the load
    // reads later. Passing true creates an attribute that is missing, while false only looks for
    // one.
    const AttrHolder cities = save.getObjectAttribute("SLCityManager", false);
    // Alpha: the keyed form, with an owner that names no player and no "Nation".
    const AttrHolder alpha = cities.getObjectAttribute("0", false);
    // With the binary value gone, the load has to fall back to the separately named attributes set
    // below.
    alpha.removeAttribute("SLCity");
    alpha.getIntAttribute("PlayerId", true)->setValue(17);
    // Player 1 exists, so this value must survive although the current owner beside it is
    // rejected.
    alpha.getIntAttribute("OldPlayerId", true)->setValue(1);
    alpha.getIntAttribute("PlayerChangingDay", true)->setValue(-40);
    alpha.getIntAttribute("GameState", true)->setValue(0);
    alpha.getBoolAttribute("IsEpidemic", true)->setValue(true);
    alpha.getIntAttribute("EpidemicStartTime", true)->setValue(3);
    alpha.getBoolAttribute("IsAutoBuilding", true)->setValue(true);
    alpha.getStringAttribute("mBuildingForAIBuilding", true)->setValue("Mill");
    // Beta: a state value cut after its first two fields, and flags that are no number.
    const AttrHolder beta = cities.getObjectAttribute("1", false);
    const Attr::DataChunkPtr whole = beta.getBinaryAttribute("SLCity", false)->getValue();
    auto* cut = new OCC::DataChunk(11);
    // The cut leaves the owner readable and ends before the day of the owner's change. That is why
    // Beta keeps player 1 below while "PlayerChangingDay" is reported as missing.
    std::memcpy(cut->data(), whole->data(), 11);
    cut->data()[1] = 8, cut->data()[2] = 0;
    beta.getBinaryAttribute("SLCity", true)->setValue(Attr::DataChunkPtr(cut));
    beta.getStringAttribute("Flags", true)->setValue("bright");
    // Delta: missing whole.
    cities.removeAttribute("2");

    LogCapture log;
    CityWorld again(fourCities());
    // The row starts Delta with 600. Setting 601 first tells a city the load left alone from one
    // it reset to its starting values.
    again.city("Delta").getFactors().Population = 601;
    // The missing city fails the load (the session then puts its campaign back); the rest is loaded all the same.
    EXPECT_FALSE(again.cities->load(save));
    EXPECT_EQ(again.city("Alpha").PlayerId, -1);
    EXPECT_TRUE(log.contains("\"Alpha\" has the saved \"PlayerId\" 17, which names no player", "WARNING"));
    EXPECT_EQ(again.city("Alpha").OldPlayerId, 1);
    EXPECT_EQ(again.city("Alpha").PlayerChangingDay, -40);
    EXPECT_TRUE(again.city("Alpha").isEpidemic());
    EXPECT_EQ(again.city("Alpha").mBuildingForAIBuilding, "Mill");
    EXPECT_TRUE(log.contains("\"Alpha\" has no saved \"Nation\"", "WARNING"));
    // Alpha was the only city of player 0, so the list becomes empty only if the load also updates
    // the players, not just the city.
    EXPECT_TRUE(again.player(0).getCityNames().empty());  // it lost its owner
    EXPECT_EQ(again.city("Beta").PlayerId, 1);
    EXPECT_TRUE(log.contains("\"Beta\" has no saved \"PlayerChangingDay\"", "WARNING"));
    EXPECT_TRUE(log.contains("\"Beta\" has the saved \"Flags\" \"bright\"", "WARNING"));
    EXPECT_TRUE(log.contains("the save holds no city 2 (\"Delta\")", "WARNING"));
    EXPECT_EQ(again.city("Delta").getFactors().Population, 601);
    EXPECT_EQ(again.city("Gamma").PlayerId, 1);
    // Gaps and bad values in a save count as warnings, so none of the faults above may be logged
    // as an error.
    EXPECT_EQ(log.count("ERROR"), 0u);
}

// The Lua hook adds one to a global counter per call, so the counter shows how many agents acted
// in each daily update.
TEST(SLCityCommands, AgentsAreOnePerPlayerAndRunTheirHookWhileTheirPlayerLives)
{
    // Declared before the world, the script manager is destroyed after it, so it is still there
    // while the world and its queue are taken down.
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("calls = 0\nfunction sl_skills_agent_weekly_action(city, player) calls = calls + 1 end"), 0);
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    SLCity& city = world.city("Alpha");
    city.addAgent(1);
    city.addAgent(0);
    city.addAgent(0);  // the second agent of player 0 is refused although player 1's stands first
    EXPECT_TRUE(city.hasAgent(0));
    EXPECT_TRUE(city.hasAgent(1));
    // Player −1 stands for any player when asking about agents.
    EXPECT_TRUE(city.hasAgent(-1));
    EXPECT_FALSE(city.hasAgent(2));
    city.getDailyQueue().dailyUpdate();
    EXPECT_EQ(scripts.getGlobal("calls").getNumber(), 2);
    world.player(1).makeDead();
    city.getDailyQueue().dailyUpdate();  // player 1's agent ends without calling
    // Two agents made two calls in the first update, and only player 0's agent adds one now: 2 + 1
    // = 3.
    EXPECT_EQ(scripts.getGlobal("calls").getNumber(), 3);
    EXPECT_FALSE(city.hasAgent(1));
    city.addTimer(new SLCityTimerCmd("Purge", 0, 5, "", LuaPlus::LuaObject()));
    // The agent goes before the hiring attempts, so that any agent found afterwards could only
    // come from an order that should have been refused.
    city.removeAgent(0);
    SLNullShell shell;
    SLShellFace::install(&shell);
    city.addAgent(2);  // refused while a purge runs, and not the local player's: nothing is said
    EXPECT_EQ(shell.record.total(), 0u);
    city.addAgent(0);  // refused; the local player reads which city
    // The shell is a local object, so it is uninstalled as soon as the attempts are over and no
    // installed pointer outlives it.
    SLShellFace::install(nullptr);
    EXPECT_FALSE(city.hasAgent(-1));
    ASSERT_EQ(shell.record.lines().size(), 1u);
    EXPECT_EQ(shell.record.lines().front(), "showMessageBoxHT IDS_MSG_OnAgentHiringFailed city|" + WStringToString(city.getName()));
    EXPECT_FALSE(city.getName().empty());
}

// Each timer's table carries its own tag and the Lua function appends that tag to a string, so one
// comparison checks which timers fired, in which order and how often.
TEST(SLCityCommands, TimersCountTheirDaysCallTheirFunctionOnceAndKeepEverythingInASave)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("fired = ''\nfunction on_timer(city, params) fired = fired .. params.tag .. ' ' end"), 0);
    const AttrHolder node = AttrHolder::createObject("0");
    {
        CityWorld world({{"Alpha", "A", 1000, 0, 0}});
        SLCity& city = world.city("Alpha");
        auto params = [&](const char* tag) {
            LuaPlus::LuaObject table = scripts.createTableObject();
            table.setString("tag", tag);
            return table;
        };
        // One update takes a day off each timer and ends those with none left. "one" goes from 1
        // to 0 and fires, "zero" and "minus" fire in the same update, and "three" stays with 2
        // days. "dead" loses its player and "gone" is removed before the update, so neither fires.
        const struct {
            const char* tag;
            int player, days;
        } timers[] = {{"one", 0, 1}, {"zero", 0, 0}, {"minus", 0, -1}, {"three", 0, 3}, {"dead", 1, 1}, {"gone", 0, 1}};
        for (const auto& t : timers) city.addTimer(new SLCityTimerCmd(t.tag, t.player, t.days, "on_timer", params(t.tag)));
        // A timer whose function does not exist must still end with its day and leave the others
        // undisturbed.
        city.addTimer(new SLCityTimerCmd("nobody", -1, 1, "no_such_function", LuaPlus::LuaObject()));
        // A null timer is ignored, which the count of one remaining timer below confirms.
        city.addTimer(nullptr);
        city.removeTimer("gone", 1);  // not that player's: stays
        city.removeTimer("gone", 0);
        world.player(1).makeDead();
        city.getDailyQueue().dailyUpdate();
        EXPECT_EQ(scripts.getGlobal("fired").getString(), "one zero minus ");
        ASSERT_EQ(city.getTimers().size(), 1u);
        EXPECT_EQ(city.findTimer("three", -1)->Duration, 2);
        EXPECT_EQ(city.findTimer("three", 1), nullptr);
        // The city is stored with its timer partly run down, so the load must bring back the
        // remaining 2 days and not the 3 it began with.
        city.store(node);
    }
    CityWorld again({{"Alpha", "A", 1000, 0, 0}});
    ASSERT_TRUE(again.city("Alpha").load(node));
    SLCityTimerCmd* loaded = again.city("Alpha").findTimer("three", 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Duration, 2);
    EXPECT_EQ(loaded->OnTimeOutScriptFunc, "on_timer");
    again.city("Alpha").getDailyQueue().dailyUpdate();
    // The second update takes the timer from 1 day to 0, so it fires once and leaves the queue.
    again.city("Alpha").getDailyQueue().dailyUpdate();
    EXPECT_EQ(scripts.getGlobal("fired").getString(), "one zero minus three ");
    EXPECT_TRUE(again.city("Alpha").getTimers().empty());
}
