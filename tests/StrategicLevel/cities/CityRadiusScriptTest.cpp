// The city script methods that reach persons and the garrison: the skill-radius hooks, the persons of a zone, and
// dismissing the squads picked on the army info panel.
#include "CitiesFixture.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/SLCitySC.h"
#include "StrategicLevel/cities/faces/SLArmyInfoFace.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string person(const std::string& key, int id, const std::string& nation, const std::string& professions)
{
    return "<object name=\"" + key + "\"><integer name=\"Key\" value=\"" + std::to_string(id) + "\"/><string name=\"Nation\" value=\"" +
           nation + "\"/><string name=\"Professions\" value=\"" + professions + "\"/></object>";
}

std::string unit(const std::string& name)
{
    return squadTemplate(name, "A", 2, 1.0f,
                         intField("ProductionTime", 3) + intField("PopulationCost", 100) + squadKinds("infantry", "infantry"));
}

/// Persons, their professions' radii and the squads the cities' world needs for these methods.
std::string tables()
{
    std::string levels = "<object name=\"ProfessionLevels\">";
    for (int n = 1; n <= 10; ++n)
        levels += "<object name=\"" + std::to_string(n) + "\"><integer name=\"DExp\" value=\"" + std::to_string(10 * n) + "\"/></object>";
    return levels + "</object>"
                    "<object name=\"PersonProfessions\"><object name=\"Spy\"/><object name=\"Leader\"/></object>"
                    "<object name=\"Radiuses\"><object name=\"Spy\"><integer name=\"MinRadius\" value=\"10\"/><integer name=\"MaxRadius\" value=\"1000\"/></object>"
                    "<object name=\"Leader\"><integer name=\"MinRadius\" value=\"10\"/><integer name=\"MaxRadius\" value=\"1000\"/></object></object>"
                    "<object name=\"StrategicPerson\">" +
           person("Scout", 7, "A", "Spy;1;Leader;1") + person("Watcher", 9, "B", "Spy;1") + person("Far", 3, "A", "Spy;1") +
           person("Idle", 4, "A", "Spy;1") + "</object><object name=\"Units\">" + unit("a_rifles") + "</object>";
}

/// The army info panel as a list the test picks from; what it was refilled with is kept.
class PickedSquads : public SLNullArmyInfo {
public:
    PickedSquads() { install(this); }
    ~PickedSquads() override { install(nullptr); }
    void getSelectedSquads(std::vector<SLSquad*>& out) const override { out.insert(out.end(), picked.begin(), picked.end()); }
    void refill(const std::vector<SLSquad*>& squads) override
    {
        SLNullArmyInfo::refill(squads);
        shown = squads;
    }
    std::vector<SLSquad*> picked;
    std::vector<SLSquad*> shown;
};

/**
 * Cities "Alpha" (A's, at the origin), "Beta" (A's, far away) and "Gamma" (B's, next to Alpha); persons Scout (7, A's,
 * Spy and Leader) and Watcher (9, B's, Spy) standing at Alpha, Far (3, A's) at Beta, Idle (4) in nobody's service; A's
 * garrisons from the armies manager.
 */
struct RadiusWorld {
    ScriptMgr::ScriptManager scripts;
    CityWorld world{{{"Alpha", "A", 5000, 0, 0}, {"Beta", "A", 9950, 5000, 0}, {"Gamma", "B", 2000, 30, 0}}, 7, {{"A"}, {"B"}}, tables()};
    CVarOverride professions{"ai_slPersonMaxProfessions", "3"};
    CVarOverride maxLevel{"ai_slPersonMaxLevel", "10"};
    std::unique_ptr<SLArmiesManager> armies = std::make_unique<SLArmiesManager>(world.params());
    std::unique_ptr<SLPersonManager> persons = std::make_unique<SLPersonManager>(world.params());

    RadiusWorld()
    {
        serve("Scout", 0, world.city("Alpha").getPos());
        serve("Watcher", 1, world.city("Alpha").getPos() + Vector3(5, 0, 0));
        serve("Far", 0, world.city("Beta").getPos());
        persons->getPersonByName("Idle")->placeAt(world.city("Alpha").getPos());
    }
    ~RadiusWorld()
    {
        persons.reset();
        armies.reset();
    }
    void serve(const char* key, int player, const Vector3& at)
    {
        SLPerson* p = persons->getPersonByName(key);
        world.player(player).persons().push_back(p->getId());
        p->setPlayer(&world.player(player));
        p->placeAt(at);
    }
    SLArmy& garrison(const std::string& city) { return *armies->findArmy(SLArmyRef::garrison(world.city(city).getId()), true); }
    /// Runs the script and gives the global "log".
    std::string run(const std::string& script)
    {
        if (scripts.doString("log = '' " + script) != 0) return "<error>";
        return scripts.getGlobal("log").getString();
    }
};

const char* const kHooks =
    "function sl_skills_on_city_going_out_from_radius(p, c, prof) log = log .. 'out ' .. p:get_id() .. ' ' .. c:get_name() .. ' ' .. prof .. '; ' end "
    "function sl_skills_on_city_entry_in_radius(p, c, prof) log = log .. 'in ' .. p:get_id() .. ' ' .. c:get_name() .. ' ' .. prof .. '; ' end ";

}  // namespace

TEST(CityRadiusScript, TheSkillHooksReachEveryPersonInGameWithTheCityInAProfessionsRadius)
{
    RadiusWorld w;
    ASSERT_TRUE(w.persons->getPersonByName("Scout")->isCityInRadius(w.world.city("Alpha").getId(), "Spy"));
    ASSERT_EQ(w.scripts.doString(kHooks), 0);
    const struct {
        const char* script;
        const char* log;
    } cases[] = {
        // Persons in the manager's order (by id), each one's professions in theirs.
        {"sl_get_city('Alpha'):on_entry_in_radius()", "in 7 Alpha Spy; in 7 Alpha Leader; in 9 Alpha Spy; "},
        {"sl_get_city('Alpha'):on_going_from_radius()", "out 7 Alpha Spy; out 7 Alpha Leader; out 9 Alpha Spy; "},
        // Both hooks of a pair before the next pair.
        {"sl_get_city('Alpha'):renew_all_influences()",
         "out 7 Alpha Spy; in 7 Alpha Spy; out 7 Alpha Leader; in 7 Alpha Leader; out 9 Alpha Spy; in 9 Alpha Spy; "},
        {"sl_get_city('Beta'):on_entry_in_radius()", "in 3 Beta Spy; "},
        // Nobody stands near enough.
        {"sl_get_city('Beta'):on_going_from_radius() sl_get_city('Gamma'):on_entry_in_radius()", "out 3 Beta Spy; in 7 Gamma Spy; in 7 Gamma Leader; in 9 Gamma Spy; "},
        // An object without a city calls nothing.
        {"local none = {} sl_get_city('Alpha').on_entry_in_radius(none) sl_get_city('Alpha').renew_all_influences(none)", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(w.run(c.script), c.log) << c.script;
}

TEST(CityRadiusScript, APersonMovingInOrOutOfACitysRadiusHandsTheHooksTheSameObjects)
{
    RadiusWorld w;
    ASSERT_EQ(w.scripts.doString(kHooks), 0);
    EXPECT_EQ(w.run(""), "");
    w.serve("Idle", 0, w.world.city("Beta").getPos());
    EXPECT_EQ(w.scripts.getGlobal("log").getString(), "in 4 Beta Spy; ");
    ASSERT_EQ(w.scripts.doString("log = ''"), 0);
    w.persons->getPersonByName("Idle")->placeAt(w.world.city("Beta").getPos() + Vector3(2000, 0, 0));
    EXPECT_EQ(w.scripts.getGlobal("log").getString(), "out 4 Beta Spy; ");
}

TEST(CityRadiusScript, AMissingHookIsSkippedAndAFailingOneEndsTheWalk)
{
    RadiusWorld w;
    EXPECT_EQ(w.run("sl_get_city('Alpha'):renew_all_influences()"), "");  // no hooks defined
    ASSERT_EQ(w.scripts.doString("calls = 0 function sl_skills_on_city_entry_in_radius(p, c, prof) calls = calls + 1 error('broken') end"), 0);
    EXPECT_EQ(w.run("sl_get_city('Alpha'):on_entry_in_radius()"), "");
    EXPECT_EQ(w.scripts.getGlobal("calls").getNumber(), 1);
}

TEST(CityRadiusScript, RenewingFiresTheSkillTimersAfterTheHooks)
{
    RadiusWorld w;
    ASSERT_EQ(w.scripts.doString(kHooks), 0);
    ASSERT_EQ(w.scripts.doString("function fired(c, params) log = log .. 'fired ' .. c:get_name() .. '; ' end "
                                 "a = sl_get_city('Alpha') a:add_timer('Spy_1', 0, 5, 'fired', {}) a:add_timer('Own', 0, 5, 'fired', {})"),
              0);
    EXPECT_EQ(w.run("a:renew_all_influences()"),
              "out 7 Alpha Spy; in 7 Alpha Spy; out 7 Alpha Leader; in 7 Alpha Leader; out 9 Alpha Spy; in 9 Alpha Spy; fired Alpha; ");
    EXPECT_EQ(w.run("log = tostring(a:has_timer('Spy_1', -1)) .. ' ' .. tostring(a:has_timer('Own', -1))"), "false true");
}

TEST(CityRadiusScript, PersonsInAZoneComeAsATableFromKeyZero)
{
    RadiusWorld w;
    // Without a zone map no person stands in any city's zone: the list is empty, never nil.
    EXPECT_EQ(w.run("local t = sl_get_city('Alpha'):get_persons_in_zone(-1) log = type(t) .. ' ' .. tostring(t[0]) .. ' ' .. #t"), "table nil 0");
    EXPECT_EQ(w.run("local t = sl_get_city('Alpha').get_persons_in_zone({}, 0) log = type(t) .. ' ' .. tostring(next(t))"), "table nil");
    EXPECT_EQ(w.run("sl_get_city('Alpha'):get_persons_in_zone('x')"), "<error>");  // a text is no player id
}

TEST(CityRadiusScript, DismissingTakesOnlyTheCitysOwnPickedSquadsAndGivesTheirPeopleBack)
{
    const struct {
        const char* city;
        float population;  ///< before: the squad's people come back, the city holding at most 10000
    } cases[] = {{"Alpha", 5000.0f}, {"Beta", 9950.0f}};
    for (const auto& c : cases) {
        RadiusWorld w;
        PickedSquads panel;
        SLArmy& home = w.garrison(c.city);
        SLArmy& other = w.garrison("Gamma");
        SLSquad* first = home.createSquad("a_rifles");
        SLSquad* second = home.createSquad("a_rifles");
        SLSquad* foreign = other.createSquad("a_rifles");
        ASSERT_TRUE(first && second && foreign);
        const float people = GetSquadPopulationCost(*first->getParams(), &w.world.player(0));
        ASSERT_GT(people, 0.0f);
        panel.picked = {foreign, first};
        ASSERT_EQ(w.scripts.doString(std::string("sl_get_city('") + c.city + "'):dismiss_selected_squads()"), 0);
        EXPECT_EQ(home.getSquadCount(), 1) << c.city;
        EXPECT_TRUE(home.getSquads().contains(second)) << c.city;
        EXPECT_EQ(other.getSquadCount(), 1) << c.city;  // another city's squad stays where it is
        EXPECT_FLOAT_EQ(w.world.city(c.city).getFactors().Population, std::min(10000.0f, c.population + people)) << c.city;
        EXPECT_EQ(panel.shown, std::vector<SLSquad*>{second}) << c.city;  // no icon keeps the squad that is gone
        // Nothing of the city picked: nothing changes and the panel is left as it is.
        panel.picked = {foreign};
        panel.record.clear();
        ASSERT_EQ(w.scripts.doString(std::string("sl_get_city('") + c.city + "'):dismiss_selected_squads() sl_get_city('Alpha').dismiss_selected_squads({})"), 0);
        EXPECT_EQ(other.getSquadCount(), 1);
        EXPECT_FALSE(panel.record.has("refill")) << c.city;
    }
}
