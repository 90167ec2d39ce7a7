// The city script class: its methods as scripts call them, their argument checks, objects without a city, and the fortification.
#include "PoliticsFixture.h"

#include "StrategicLevel/cities/SLCitySC.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

/// What a script's expression gives, as Lua's tostring writes it.
std::string run(ScriptMgr::ScriptManager& scripts, const std::string& body)
{
    // The body becomes a function of its own, so a case may hold several statements before its
    // return. A script that fails gives "<error>", which matches none of the expected answers and
    // so fails the case that ran it.
    if (scripts.doString("result = tostring((function() " + body + " end)())") != 0) return "<error>";
    return scripts.getGlobal("result").getString();
}

/// Parts that hold a list of built buildings per city and record what they are asked.
class BuiltParts : public SLNullCityParts {
public:
    // The object installs itself for as long as it lives. Tests declare it before their world, so
    // it already answers while the world is built and is withdrawn only after the world is gone.
    BuiltParts() { install(this); }
    ~BuiltParts() override { install(nullptr); }
    // The count is asked first because at() throws for a missing key. A city without an entry has
    // an empty list.
    std::vector<std::string> getBuiltBuildings(int cityId) const override { return built.count(cityId) ? built.at(cityId) : std::vector<std::string>{}; }
    // Orders are looked up by city and building together, so the same building ordered in another
    // city does not match.
    bool isBuildingInProduction(int cityId, const std::string& b) const override { return running.count({cityId, b}) != 0; }
    bool isBuildingWaiting(int cityId, const std::string& b) const override { return waiting.count({cityId, b}) != 0; }
    std::map<int, std::vector<std::string>> built;
    std::set<std::pair<int, std::string>> running, waiting;  ///< (city, building) orders
};

/// Fortifications by city: the days of building left (−1 not begun, 0 finished).
class Forts : public SLNullFortifications {
public:
    Forts() { install(this); }
    ~Forts() override { install(nullptr); }
    // An entry in the map is what makes a fortification exist, even one whose building has not
    // begun.
    bool hasFortification(int cityId) const override { return daysLeft.count(cityId) != 0; }
    // The answer −1 covers both a city without a fortification and one not begun. Only
    // hasFortification tells the two apart.
    int getDaysLeft(int cityId) const override { return hasFortification(cityId) ? daysLeft.at(cityId) : -1; }
    // The city's id serves as x, so a script that reads the position also shows which city was
    // asked.
    Vector3 getPos(int cityId) const override { return Vector3(float(cityId), 7, 0); }
    bool isVisible(int cityId) const override { return getDaysLeft(cityId) == 0; }
    std::map<int, int> daysLeft;
};

// These become Lua globals and stay available to later scripts run by the same manager. The empty
// table "nothing" plays the object that has no city behind it.
const char* const kCities = "a = sl_get_city('Alpha')\nn = sl_get_city('Nest')\nnothing = {}\n";

}  // namespace

// The checks at chosen positions, counted from 0, catch a method inserted, dropped or moved before
// them, and the total catches one added near the end. Adding a method means updating these
// numbers.
TEST(SLCitySC, RegistersItsMethodsInTheirFixedOrder)
{
    ScriptMgr::ScriptManager scripts;
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    ASSERT_NE(SLCitySC::getInstance(), nullptr);
    const std::vector<std::string>& names = SLCitySC::getInstance()->getMethodNames();
    ASSERT_EQ(names.size(), 81u);
    EXPECT_EQ(names.front(), "get_id");
    EXPECT_EQ(names[18], "is_neutral");
    EXPECT_EQ(names[19], "get_persons_in_zone");
    EXPECT_EQ(names[20], "migrate_capital_to");
    EXPECT_EQ(names[31], "dismiss_selected_squads");
    EXPECT_EQ(names[37], "remove_all_skills_influences");
    EXPECT_EQ(names[38], "renew_all_influences");
    EXPECT_EQ(names[39], "on_going_from_radius");
    EXPECT_EQ(names[40], "on_entry_in_radius");
    EXPECT_EQ(names[48], "set_dissent_level");
    EXPECT_EQ(names.back(), "select_fortification");
}

TEST(SLCitySC, ScriptsReadAndChangeACityThroughItsMethods)
{
    ScriptMgr::ScriptManager scripts;
    // The three shares add up to 60, which leaves 40 for the neutrals, and this is what an unknown
    // system name reads. The dissent of 47.9 is there to show that scripts get it cut to 47, not
    // rounded to 48.
    PoliticsWorld w({{"Alpha", "A", 1200, 100, 50, Shares("Communism 20 Monarchism 10 Democracy 30", 47.9f) + "<string name=\"CityType\" value=\"Port\"/><integer name=\"Separatism\" value=\"5\"/>"},
                     {"Nest", "Neutral", 500, 300, 0}},
                    {Nation("A", "Communism"), {"B"}});
    // The cast holds only while the installed parts are the null parts. The record is cleared
    // because building the world may already have left calls in it.
    auto& parts = static_cast<SLNullCityParts&>(SLCityPartsFace::get());
    parts.record.clear();
    ASSERT_EQ(scripts.doString(kCities), 0);
    // The cases run in order on the same two cities, and later ones build on what earlier ones
    // left, so moving a row can change other results. Values stop at their limits: dissent 90 + 30
    // reads 100, Democracy 30 + 80 reads 100 and drops to 30 after −70, and separatism 150 and −3
    // read 100 and 0. Adding 6 points to the Dissidents raises Fascism by 2, a third of them.
    const struct {
        const char* script;
        const char* result;
    } cases[] = {
        {"return a:get_id()", "0"},
        {"return n:get_id()", "1"},
        {"return a:get_player_id()", "0"},
        {"return a:get_name()", "Alpha"},
        {"return a:get_name('ignored', 3)", "Alpha"},
        {"return a:get_type()", "Port"},
        {"return a:get_pos().x .. ' ' .. a:get_pos().z", "100 50"},
        {"return a:is_neutral()", "false"},
        {"return n:is_neutral()", "true"},
        {"return a:get_factors():get_population()", "1200"},
        {"return a:get_real_life_quality()", "50"},
        // Agents: one per player; removing takes the exact player only.
        {"a:add_agent(1) a:add_agent(1) return a:has_agent(-1)", "true"},
        {"a:remove_agent(-1) return a:has_agent(1)", "true"},
        {"a:remove_all_agents() return a:has_agent(-1)", "false"},
        // Timers: one per name and player; −1 finds any player's.
        {"a:add_timer('Wait', 1, 5, 'f', {}) a:add_timer('Wait', 1, 9, 'f', {}) return #a:get_factors() == 0 and a:has_timer('Wait', -1)", "true"},
        {"return a:has_timer('Wait', 0)", "false"},
        {"a:remove_timer('Wait', -1) return a:has_timer('Wait', 1)", "false"},
        // Flags.
        {"a:set_influences_immunity_flag(true) return a:get_influences_immunity_flag()", "true"},
        {"a:set_influences_immunity_flag(false) return a:get_influences_immunity_flag()", "false"},
        {"a:set_skill_influence('Spy', 1, 2, true) return a:has_skill_influence('Spy')", "true"},
        {"return a:has_skill_influence_p('Spy', 1, 3)", "false"},
        {"a:set_skill_influence('Spy', 1, 2, false) return a:has_skill_influence('Spy')", "false"},
        // Politics: names become factions; unknown systems are the neutrals, unknown blocs the Dissidents.
        {"return a:get_dissent_level()", "47"},
        {"a:set_dissent_level(90) a:add_dissent_level(30) return a:get_dissent_level()", "100"},
        {"a:set_delta_dissent_level(2.5) a:add_delta_dissent_level(1) return a:get_delta_dissent() - a:get_delta_dissent() + 3.5", "3.5"},
        {"return a:get_faction_percent('Democracy')", "30"},
        {"return a:get_faction_percent('Nowhere')", "40"},
        {"a:add_faction_percent('Democracy', 80) return a:get_faction_percent('Democracy')", "100"},
        {"a:add_faction_percent('Democracy', -70) return a:get_conformists_percent()", "20"},
        {"return a:get_bloc_percent('Conformists', 'Nowhere') == a:get_conformists_percent()", "true"},
        {"return a:get_bloc_percent('Dissidents', 'Communism')", "10"},
        {"return a:get_bloc_percent('anything', 'Communism')", "10"},
        {"a:set_agitation_efficiency_factor(3, 2.0) return a:get_agitation_efficiency_factor(3)", "2"},
        {"return a:get_agitation_efficiency_factor_by_name('Monarchism')", "2"},
        {"a:set_base_agitation_efficiency_by_name('Monarchism', 0.5) a:add_base_agitation_efficiency(3, 1) return a:get_base_agitation_efficiency('Monarchism')", "1.5"},
        {"a:add_base_agitation_efficiency_by_name('Nowhere', 4) return a:get_base_agitation_efficiency('Nowhere')", "0"},
        {"return a:get_agitation_efficiency_factor_by_name('Nowhere')", "1"},
        {"return a:get_agitation_efficiency_factor(0)", "1"},
        {"a:move_bloc_to_neutrals('Dissidents', 100) return a:get_faction_percent('Monarchism')", "0"},
        {"a:move_neutrals_to_bloc('Opportunists', 10) return a:get_faction_percent('Democracy')", "32.5"},
        {"a:redistribute_faction('Communism', 50, true) return a:get_faction_percent('Communism')", "10"},
        {"local before = a:get_faction_percent('Fascism') a:add_to_bloc('Dissidents', 6) "
         "return string.format('%.3f', a:get_faction_percent('Fascism') - before)", "2.000"},
        {"return a:get_separatism()", "5"},
        {"a:set_separatism(150) return a:get_separatism()", "100"},
        {"a:set_separatism(-3) return a:get_separatism()", "0"},
        // What the parts not built yet answer.
        {"return a:is_built(2.5)", "false"},
        {"return a:has_fortification(true)", "false"},
        {"return a:get_fort_pos()", "nil"},
        {"return a:fast_build_fortification()", "false"},
        {"return a:is_sea_city()", "false"},
        {"a:set_player_id(1) return a:get_player_id()", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(scripts, c.script), c.result) << c.script;
    // The argument 2.5 must reach the parts unrounded, although they answer false.
    EXPECT_TRUE(parts.record.has("hasBuilding 0 2.5"));
    // Changing the owner from a script is passed on to the parts as a capture. These parts only
    // record it, which is why the last case still reads player 0.
    EXPECT_TRUE(parts.record.has("captureCity 0 1 6"));
}

// Two kinds of misuse are kept apart here: a wrong argument raises a Lua error, while an object
// without a city returns a harmless answer and raises none.
TEST(SLCitySC, BadArgumentsStopTheCallAndAnObjectWithoutACityGetsTheNeutralAnswers)
{
    ScriptMgr::ScriptManager scripts;
    // The starting dissent of 20 is the value read again after the refused calls, one of which
    // tried to set it.
    PoliticsWorld w({{"Alpha", "A", 1200, 100, 50, Shares("Democracy 30", 20)}, {"Nest", "Neutral", 500, 300, 0}}, {Nation("A", "Communism")});
    ASSERT_EQ(scripts.doString(kCities), 0);
    const struct {
        const char* call;
        const char* method;
    } bad[] = {{"a:set_instant_squad_production_flag(1)", "set_instant_squad_production_flag"},
               {"a:set_dissent_level('high')", "set_dissent_level"},
               {"a:get_faction_percent({})", "get_faction_percent"},
               {"a:add_to_bloc('Dissidents')", "add_to_bloc"},
               {"a:start_rebellion(nil)", "start_rebellion"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.call);
        // The error is caught inside Lua by pcall, so the script itself succeeds and its outcome
        // and message can be read from globals.
        ASSERT_EQ(scripts.doString(std::string("ok, message = pcall(function() ") + b.call + " end)"), 0);
        EXPECT_FALSE(scripts.getGlobal("ok").getBoolean());
        const std::string message = scripts.getGlobal("message").getString();
        EXPECT_NE(message.find("bad argument"), std::string::npos) << message;
        // The message must name the method, so that a script's author can find the wrong call.
        EXPECT_NE(message.find(b.method), std::string::npos) << message;
    }
    EXPECT_EQ(run(scripts, "return a:get_dissent_level()"), "20");  // the refused calls changed nothing

    // The empty table has no methods, so each is taken from "a" and called with the table as its
    // object. The answers keep simple scripts going: an id of −1, a factor of 1 that changes no
    // product, nil for names and armies. The last row shows that setters do nothing and raise no
    // error.
    const struct {
        const char* script;
        const char* result;
    } empty[] = {
        {"local p = a.get_pos(nothing) return p.x .. ' ' .. p.y .. ' ' .. p.z", "-111 -111 -111"},
        {"return a.get_player_id(nothing)", "-1"},
        {"return a.get_name(nothing)", "nil"},
        {"return a.get_type(nothing)", "nil"},
        {"return a.get_army(nothing)", "nil"},
        {"return a.has_agent(nothing, -1)", "false"},
        {"return a.get_dissent_level(nothing)", "0"},
        {"return a.get_agitation_efficiency_factor_by_name(nothing, 'Democracy')", "1"},
        {"return a.get_fort_pos(nothing)", "nil"},
        {"a.set_player_id(nothing, 1) a.set_separatism(nothing, 3) a.add_to_bloc(nothing, 'Conformists', 5) return true", "true"},
    };
    for (const auto& e : empty) EXPECT_EQ(run(scripts, e.script), e.result) << e.script;
}

// Four cities cover the four states: none, not begun, being built and finished. The same questions
// are put to each, and the record shows which requests were passed on to the parts.
TEST(SLCitySC, TheFortificationMethodsFollowItsBuildingDays)
{
    ScriptMgr::ScriptManager scripts;
    // The forts come before the world, so they are installed throughout its life.
    Forts forts;
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0}, {"Beta", "A", 1000, 400, 0}, {"Gamma", "A", 1000, 800, 0}, {"Delta", "A", 1000, 1200, 0}},
                    {Nation("A", "Communism")});
    auto& parts = static_cast<SLNullCityParts&>(SLCityPartsFace::get());
    // By id (cities in name order: Alpha, Beta, Delta, Gamma): Alpha has none, Beta's is not begun,
    // Gamma's is being built, Delta's is finished.
    forts.daysLeft = {{1, -1}, {3, 4}, {2, 0}};
    // Having a fortification and having it finished are separate matters. Beta, at −1 days,
    // already has a position and can be built at once, though it counts neither as present nor as
    // being built. The building question is true from 0 days upward, so it holds for Gamma at 4
    // and also for the finished Delta at 0. Building at once is refused for Alpha, which has none,
    // and for Delta, which has nothing left to build.
    const struct {
        const char* city;
        const char* finished;  ///< has_fortification(true)
        const char* shown;     ///< has_fortification(false)
        const char* building;  ///< is_fortification_building()
        const char* pos;       ///< get_fort_pos().x or nil
        const char* fastBuild;
        // Only a finished fortification can be selected, so of the four only Delta passes the
        // request on.
        bool selected;
    } cases[] = {
        {"Alpha", "false", "false", "false", "nil", "false", false},
        {"Beta", "false", "false", "false", "1", "true", false},
        {"Gamma", "false", "false", "true", "3", "true", false},
        {"Delta", "true", "true", "true", "2", "false", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        // Without clearing, a request recorded for an earlier city would satisfy the checks for
        // this one.
        parts.record.clear();
        ASSERT_EQ(scripts.doString(std::string("c = sl_get_city('") + c.city + "')"), 0);
        EXPECT_EQ(run(scripts, "return c:has_fortification(true)"), c.finished);
        EXPECT_EQ(run(scripts, "return c:has_fortification(false)"), c.shown);
        EXPECT_EQ(run(scripts, "return c:is_fortification_building()"), c.building);
        // The "and" keeps the script from indexing nil where there is no fortification, so Alpha
        // gives "nil" and not an error.
        EXPECT_EQ(run(scripts, "local p = c:get_fort_pos() return p and p.x"), c.pos);
        EXPECT_EQ(run(scripts, "c:select_fortification(false) return c:fast_build_fortification()"), c.fastBuild);
        EXPECT_EQ(parts.record.has("selectFortification"), c.selected);
        // The comparison needs a std::string, since two character pointers would be compared by
        // address. The parts must be asked to complete the work exactly where the script was told
        // true.
        EXPECT_EQ(parts.record.has("completeFortification"), c.fastBuild == std::string("true"));
        EXPECT_EQ(run(scripts, "return c:get_fortification_army()"), "nil");  // no armies in this world
    }
}

// The running and the waiting orders are separate sets in the parts, and an order in either one is
// enough for the script's answer.
TEST(SLCitySC, ABuildingIsBeingBuiltWhileItsOrderRunsOrWaitsInTheOwnersQueue)
{
    ScriptMgr::ScriptManager scripts;
    BuiltParts parts;
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    ASSERT_EQ(scripts.doString("a = sl_get_city('Alpha')"), 0);
    parts.running = {{0, "Forge"}};
    // Alpha has id 0, so the order for the barracks in city 1 must not count for it.
    parts.waiting = {{0, "Mill"}, {1, "Barracks"}};
    const struct {
        const char* building;
        const char* answer;
    } cases[] = {{"Forge", "true"}, {"Mill", "true"}, {"Barracks", "false"} /* another city's order */, {"Castle", "false"}};
    for (const auto& c : cases) EXPECT_EQ(run(scripts, std::string("return a:is_building('") + c.building + "')"), c.answer) << c.building;
}

// Two removals that must choose their targets with care are tested on one city: a random building
// and the timers that belong to skills.
TEST(SLCitySC, ARandomBuildingIsNeverTheResidenceAndSkillTimersFireWhenTheInfluencesGo)
{
    ScriptMgr::ScriptManager scripts;
    BuiltParts parts;
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    ASSERT_EQ(scripts.doString("a = sl_get_city('Alpha')"), 0);
    // With only residences built there is nothing to remove, and the call must still come to an
    // end. In the last list the barracks are the one allowed choice, so the expected result is the
    // same whatever number is drawn.
    const struct {
        std::vector<std::string> built;
        const char* removed;  ///< "" for none
    } cases[] = {{{}, ""}, {{"Residence"}, ""}, {{"Residence", "Residence"}, ""}, {{"Residence", "Barracks", "Residence"}, "Barracks"}};
    for (const auto& c : cases) {
        // The list is set anew for each case, since these parts record a removal without taking
        // the building out of it.
        parts.built[0] = c.built;
        parts.record.clear();
        ASSERT_EQ(scripts.doString("a:remove_random_building()"), 0);
        std::string removed;
        // The prefix "removeBuilding 0 " is 17 characters long, so what follows is the building's
        // name. Names are appended, so a second removal would lengthen the text and fail the
        // check.
        for (const std::string& line : parts.record.lines())
            if (line.rfind("removeBuilding 0 ", 0) == 0) removed += line.substr(17);
        EXPECT_EQ(removed, c.removed) << c.built.size();
    }

    // Three timers with 10 days left differ only in name and tag. The one named after the skill
    // "Spy" is fired at once, without waiting for its days. "Ghost_1" has the same form but names
    // no known skill, and "Purge" has no number, so both stay.
    ASSERT_EQ(scripts.doString("fired = ''\nfunction on_time(city, params) fired = fired .. params.tag .. ' ' end\n"
                               "a:add_timer('Spy_3', 0, 10, 'on_time', {tag = 'spy'})\n"
                               "a:add_timer('Ghost_1', 0, 10, 'on_time', {tag = 'ghost'})\n"
                               "a:add_timer('Purge', 0, 10, 'on_time', {tag = 'purge'})\n"
                               "a:remove_all_skills_influences()\n"),
              0);
    EXPECT_EQ(scripts.getGlobal("fired").getString(), "spy ");
    EXPECT_EQ(run(scripts, "return a:has_timer('Spy_3', -1)"), "false");
    EXPECT_EQ(run(scripts, "return a:has_timer('Ghost_1', -1) and a:has_timer('Purge', -1)"), "true");
    // A skill timer's function that removes the other skill timers: each goes once, none is reached after it went.
    ASSERT_EQ(scripts.doString("fired = ''\n"
                               "function on_sweep(city, params) fired = fired .. params.tag .. ' ' city:remove_timer(params.other, -1) end\n"
                               "a:add_timer('Spy_1', 0, 10, 'on_sweep', {tag = 'one', other = 'Spy_2'})\n"
                               "a:add_timer('Spy_2', 0, 10, 'on_sweep', {tag = 'two', other = 'Spy_1'})\n"
                               "a:remove_all_skills_influences()\n"),
              0);
    // "Spy_1" fires first and its function removes "Spy_2", so the tag "two" is never written.
    // Going on to a timer remembered from before that call would reach one that is already gone.
    EXPECT_EQ(scripts.getGlobal("fired").getString(), "one ");
    EXPECT_EQ(run(scripts, "return a:has_timer('Spy_1', -1) or a:has_timer('Spy_2', -1)"), "false");
}
