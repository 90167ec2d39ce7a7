// The strategic script classes in a running campaign: the shipped Northmark campaign started with a script manager,
// driven from Lua through "SLLevel" and the players' objects, down to cities, their factors, armies, science and diplomacy.
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLLiveControlWorld.h"
#include "StrategicLevel/control/SLScriptControl.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

/// Northmark started headless with a script manager, in a game root of its own (the checkout's data linked, a cache).
class CampaignScripts : public ::testing::Test {
protected:
    // The game root comes first, because the parameters are read by a path relative to it. The
    // global P is set last, since SLLevel answers only while a campaign runs. A fatal failure here
    // makes gtest skip the test's body but still call TearDown, which therefore has to cope with a
    // level that was never made.
    void SetUp() override
    {
        m_root.emplace("campaign_scripts");
        LoadGameParams("data/xmlFiles/GameParams.xml");
        ASSERT_NE(GetGameParams(), nullptr);
        StrategicCVars_Register();
        std::string why;
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        ASSERT_NE(level, nullptr) << why;
        // Both are borrowed from the running campaign and fetched only after its start; use them
        // no longer than level stands.
        players = SLPlayersManager::getInstance();
        cities = SLCityManager::getInstance();
        ASSERT_EQ(lua.doString("P = SLLevel:get_my_player()"), 0);
    }
    // The explicit order matters. Members are destroyed in reverse order of declaration, so left
    // to itself m_root would go before level, and the campaign would be taken down after its game
    // root had been left.
    void TearDown() override
    {
        level.reset();
        m_root.reset();
    }
    /// The text of a Lua expression's value ("nil" for nil), or "error: " and the message when it fails.
    std::string eval(const std::string& expression)
    {
        // The pcall turns a run-time error into text instead of a failed chunk. The and/or choice
        // holds for false and nil too, because tostring makes them the non-nil strings "false" and
        // "nil". Only the expression's first value is kept.
        const std::string chunk = "local ok, r = pcall(function() return " + expression +
                                  " end) result = ok and tostring(r) or ('error: ' .. tostring(r))";
        // The pcall cannot catch an expression that does not compile; that fails the whole chunk
        // and ends here.
        if (lua.doString(chunk) != 0) return "chunk failed";
        return lua.getGlobal("result").getString();
    }
    // ASSERT in a helper leaves only the helper: after a failed chunk the test is marked as failed
    // but goes on with its next statement.
    void run(const std::string& chunk) { ASSERT_EQ(lua.doString(chunk), 0) << chunk; }
    // Looked up anew on each call, so it follows a change of the local player. It needs a running
    // campaign, as the pointer is dereferenced unchecked.
    SLPlayer& me() const { return *players->getPlayer(players->getMyPlayerId()); }

    // Declared before level and so destroyed after it: the campaign's script objects never outlive
    // the Lua state.
    ScriptMgr::ScriptManager lua;
    // As members, these two overrides are in force before SetUp starts the campaign and last until
    // after TearDown.
    CVarOverride cityRadius{"ai_slCityFishRad", "60"};  // as the shipped configuration has it
    CVarOverride scienceSlots{"ai_slScienceAgeTechAmount", "6"};
    LogCapture log;
    std::unique_ptr<CStrategicLevel> level;
    SLPlayersManager* players = nullptr;
    SLCityManager* cities = nullptr;

private:
    // Optional, so that the root is entered and left at chosen points of SetUp and TearDown rather
    // than with the fixture's own life.
    std::optional<CheckoutGameRoot> m_root;
};

// The expected text is compared with the beginning of the answer only, so "error" stands for a
// failure with whatever message.
struct Case {
    std::string expression;
    std::string expected;
};

}  // namespace

TEST_F(CampaignScripts, TheLevelObjectAnswersForTheCampaign)
{
    const std::string me = std::to_string(players->getMyPlayerId());
    // The ids run from 0, so with six players 6 is the first one nobody has. The dates count from
    // 1 May 1910: 31 days lead to 1 June, and 245 days (31+30+31+31+30+31+30+31) lead exactly to 1
    // January 1911, the first day on which the year changes.
    for (const Case& c : std::initializer_list<Case>{
             {"SLLevel:get_my_player_nation()", "Alvenia"},
             {"SLLevel:get_my_player_num()", me},
             {"P:get_id()", me},
             {"P:get_nation()", "Alvenia"},
             {"P:is_my_player()", "true"},
             {"SLLevel:get_players_count()", "6"},
             {"SLLevel:get_player(" + me + "):get_nation()", "Alvenia"},
             {"SLLevel:get_player(6)", "nil"},
             {"SLLevel:get_player_nation(6)", ""},
             {"SLLevel:get_date_as_string()", "1.5.1910"},
             {"SLLevel:get_days_count(1910, 6, 1)", "31"},
             {"SLLevel:get_date_with_days_added(245).Year", "1911"},
             {"sl_get_my_player_id()", me},
             {"sl_set_my_player_ai_enabled(1)", "error"},
         }) {
        const std::string answer = eval(c.expression);
        EXPECT_EQ(answer.substr(0, c.expected.size()), c.expected) << c.expression << ": " << answer;
    }
    // Naming another local player goes to the players manager; one it does not have is refused.
    run("SLLevel:set_my_player_num(1) SLLevel:set_my_player_num(40)");
    // The 1 shows both halves: the first call took effect and the second left it alone. As run()
    // demands a result of 0, the refusal must also not be a Lua error.
    EXPECT_EQ(players->getMyPlayerId(), 1);
    EXPECT_EQ(eval("SLLevel:get_my_player_num()"), "1");
}

// The bonuses follow the player's list of city names, not the owner noted in the city. Every city
// is compared with its own value from before, so the listed ones must have changed and the rest
// must not.
TEST_F(CampaignScripts, CityBonusesGoToTheCitiesOfThePlayersList)
{
    const std::vector<std::string>& listed = me().getCityNames();
    ASSERT_FALSE(listed.empty());
    const auto isListed = [&](const SLCity* city) { return std::find(listed.begin(), listed.end(), city->getKeyName()) != listed.end(); };
    std::vector<float> industryBefore;
    // Kept by city id, which works because the ids run without a gap from 0 to the count less one.
    for (int id = 0; id < cities->getCityCount(); ++id) industryBefore.push_back(cities->getCityById(id)->getFactors().BonusIndustry);
    // The life quality and production speed calls are only required to run without an error; their
    // effect is not checked below.
    run("P:add_epidemic_bonus(500) P:add_industry_bonus(5) P:add_life_quality_bonus(-2) P:add_production_speed(3)");
    int others = 0;
    for (int id = 0; id < cities->getCityCount(); ++id) {
        const SLCity* city = cities->getCityById(id);
        const CCityFactors& f = city->getFactors();
        others += !isListed(city);
        EXPECT_FLOAT_EQ(f.BonusIndustry, industryBefore[size_t(id)] + (isListed(city) ? 5.0f : 0.0f)) << city->getKeyName();
        if (isListed(city)) {
            // The bonus is bounded above: 500 was added, 100 is kept.
            EXPECT_FLOAT_EQ(f.BonusEpidemic, 100.0f) << city->getKeyName();
        }
    }
    // Without at least one city off the list, the loop would never have tested that the others
    // stay as they were.
    EXPECT_GT(others, 0);
    // The lower bound: 100 less 500 would be -400, and 0 is kept.
    run("P:add_epidemic_bonus(-500)");
    for (const std::string& name : listed) EXPECT_FLOAT_EQ(cities->getCity(name)->getFactors().BonusEpidemic, 0.0f) << name;
    // The city's own factors object shows the same record and keeps its bounds.
    const std::string first = listed.front();
    // F is a Lua global because each run and eval is a chunk of its own; a local would be gone by
    // the next call. The population of 12000 is cut to 10000 in the same way as the bonuses.
    run("F = sl_get_city('" + first + "'):get_factors() F:set_population(12000)");
    EXPECT_EQ(eval("F:get_population()"), "10000");
    EXPECT_EQ(eval("F:get_epidemic_bonus()"), "0");
    EXPECT_EQ(eval("F:get_table().bonus_industry"), eval("F:get_industry_bonus()"));
}

TEST_F(CampaignScripts, PoliticsScienceDiplomacyAndArmiesAreReachedFromThePlayer)
{
    const CPoliticSystem* politics = SLPoliticsManager::getInstance()->getSystem(me().getId());
    ASSERT_NE(politics, nullptr);
    EXPECT_EQ(eval("P:get_current_politic_type()"), CPoliticSystem::getSystemName(politics->getCurrent()));
    // A bloc name that is not known is answered like the dissidents' and is no error.
    EXPECT_EQ(eval("P:get_politic_bloc('Anything').Count"), eval("P:get_politic_bloc('Dissidents').Count"));
    const std::string conformists = eval("P:get_politic_bloc('Conformists').Count");
    // The bloc may be empty in the shipped data, and then there is no first entry to ask for.
    if (conformists != "0") {
        EXPECT_NE(eval("P:get_politic_bloc('Conformists')[1]"), "nil");
    }
    EXPECT_EQ(eval("P:get_politic_bloc('Conformists')[0]"), "nil");  // this list counts from 1, with its Count

    const SLScience& science = *SLSciences::scienceOf(me().getId());
    // The last age can lie beyond the number of ages, so the script is given the smaller of the
    // two.
    EXPECT_EQ(eval("P:get_science():get_current_tech_age()"), std::to_string(std::min(science.getLastAge(), science.getAgesAmount())));
    EXPECT_EQ(eval("P:get_science():is_developed('Tech_None')"), "false");
    run("P:get_science():add_to_research('Tech_Metallurgy')");
    EXPECT_NE(science.getTech("Tech_Metallurgy")->Status, SLTech::kAvailable);

    EXPECT_EQ(eval("P:get_diplomacy():get_trade_agreement_percent(1)"), "0");
    EXPECT_EQ(eval("P:get_diplomacy():declare_war('Nobody')"), "false");

    const std::string first = me().getCityNames().front();
    run("A = sl_get_city('" + first + "'):get_army()");
    EXPECT_EQ(eval("A:is_empty() == (A:get_count_squads() == 0)"), "true");
    // An army holds at most 50 squads, and the two answers share that number out: with 3 squads in
    // it, it must say that 47 can be added.
    EXPECT_EQ(eval("A:how_many_squads_can_add() + A:get_count_squads()"), "50");
    // A player's id given as text is refused. Searching backwards from position 0 can match at the
    // very start only, so this is a test for a prefix.
    EXPECT_EQ(eval("P:is_enemy('1')").rfind("error", 0), 0u);
}

// Lua globals live as long as the script manager and so outlast the campaign. L holds the level
// object itself, which is still there to be called after the name SLLevel has become nil.
TEST_F(CampaignScripts, ObjectsKeptPastTheCampaignFailWithAnErrorInsteadOfReachingIt)
{
    run("S = P:get_science() L = SLLevel");
    // Ends the campaign in the middle of the test; the reset in TearDown then finds nothing to do.
    level.reset();
    EXPECT_EQ(eval("SLLevel"), "nil");
    for (const char* expression : {"P:get_id()", "S:get_research_list_size()", "L:get_my_player_num()"})
        EXPECT_EQ(eval(expression).rfind("error: ", 0), 0u) << expression;
}

TEST_F(CampaignScripts, ScriptsSelectOnTheMapAndTheirSkillTargetStatesTakeOverAtTheNextFrame)
{
    auto* control = dynamic_cast<SLScriptControl*>(&SLScriptControlFace::get());
    ASSERT_NE(control, nullptr) << "the campaign's map screen answers the scripts' selections";
    SLLiveControlWorld controls;
    CSLSelectHelper* selection = CSLSelectHelper::getInstance();
    ASSERT_NE(selection, nullptr);
    ASSERT_GE(me().getPersons().size(), 2u);
    const int first = me().getPersons()[0], second = me().getPersons()[1];
    run("Q = SLPersMan:get_person(" + std::to_string(first) + ") R = SLPersMan:get_person(" + std::to_string(second) + ")");

    // A selection changes at once and the common state follows at the next frame.
    run("P:select_person(R, false)");
    ASSERT_EQ(selection->getSelectedPersons().size(), 1u);
    EXPECT_EQ(selection->getSelectedPersons()[0]->getId(), second);
    ASSERT_NE(control->getPending(), nullptr);
    EXPECT_STREQ(control->getPending()->getName(), "Common");
    // Called by hand where the game would do it at the next frame, so the moments before and after
    // the change can both be looked at.
    control->applyPending();
    EXPECT_EQ(control->getPending(), nullptr);
    EXPECT_STREQ(level->getControlState()->getName(), "Common");

    const SLCity* capital = nullptr;
    // Takes the first city this player owns, whichever it is. The loop also ends at the null that
    // an id past the last city gives.
    for (int id = 0; !capital && cities->getCityById(id); ++id)
        if (cities->getCityById(id)->getPlayer() == &me()) capital = cities->getCityById(id);
    ASSERT_NE(capital, nullptr);
    run("P:select_city('" + capital->getKeyName() + "', false)");
    EXPECT_EQ(selection->getSelectedCity(), capital);
    run("P:deselect_city()");
    EXPECT_EQ(selection->getSelectedCity(), nullptr);

    // Each skill's target state waits for the next frame, so the state running the script is not replaced under itself.
    const struct {
        const char* call;
        const char* state;
    } rows[] = {
        {"Q:set_select_person_for_skill_state('Sabotage', '', false)", "SelectPersonForSkill"},
        {"Q:set_select_city_for_skill_state('Sabotage', {isOnlyCapital = true})", "SelectCityForSkill"},
        {"Q:set_select_city_or_person_for_skill_state('Sabotage', '', false, false)", "SelectCityOrPersonForSkill"},
    };
    for (const auto& r : rows) {
        // Every row starts from the common state; otherwise the state left by the row before would
        // spoil the check made right after the call.
        level->setControlState(new SLCommonControlState(controls), false);
        run(r.call);
        EXPECT_STREQ(level->getControlState()->getName(), "Common") << r.call;
        control->applyPending();
        EXPECT_STREQ(level->getControlState()->getName(), r.state) << r.call;
    }
    level->setControlState(new SLCommonControlState(controls), false);

    // Another player's selection or a person nobody has changes nothing.
    run("P:select_person(nil, false)");
    EXPECT_EQ(control->getPending(), nullptr);
    // An id that cannot be the local player's: 1 when that is 0, otherwise 0.
    const int other = players->getMyPlayerId() == 0 ? 1 : 0;
    control->selectCity(other, capital->getId(), false);
    control->selectPersonForSkill(-5, "Sabotage", {}, false);
    EXPECT_EQ(control->getPending(), nullptr);
    // The city was deselected above, so a null here means that the other player's selection was
    // ignored.
    EXPECT_EQ(selection->getSelectedCity(), nullptr);
}

// The expected factors are absolute. Whatever the system before had left behind would show as a
// wrong factor in the next row, which is how taking the bonuses back is tested.
TEST_F(CampaignScripts, APlayersSystemGivesItsHiringBonusAndPenaltyByTheShippedNumbersAndTakesThemBackOnLeaving)
{
    ASSERT_EQ(lua.doFile("data/LuaScripts/StrategicLevel/political_systems.lua"), ScriptMgr::ScriptManager::Ok);
    const CPoliticSystem& politics = *SLPoliticsManager::getInstance()->getSystem(me().getId());
    // Each system's own views hire cheaper, its dissidents' dearer, everyone else at the plain price.
    const struct {
        const char* system;
        float own, dissident;
    } cases[] = {{"Fascism", 0.8f, 1.5f}, {"Communism", 0.75f, 1.4f}, {"Democracy", 0.9f, 1.1f}};
    // The campaign started before the bonuses were read: the first switch must be a change.
    ASSERT_NE(CPoliticSystem::getSystemName(politics.getCurrent()), cases[0].system);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        run(std::string("P:set_current_politic_type('") + c.system + "', false)");
        ASSERT_EQ(CPoliticSystem::getSystemName(politics.getCurrent()), c.system);
        // The script gives the discount in whole percent: 0.8 makes 20. The rounding is needed
        // because 1 - 0.8f times 100 lies a hair under 20, and a plain cast would make it 19.
        EXPECT_EQ(eval(std::string("SLLevel:get_politic_param('") + c.system + "', 'Cheaper')"),
                  std::to_string(int(std::lround((1 - c.own) * 100))));
        const std::set<int>& dissidents = *politics.getFactionSystems(2);
        // Systems are numbered from 1, so the count itself is the last valid number.
        for (int system = 1; system <= politics::kSystemCount; ++system) {
            const float expected = system == politics.getCurrent() ? c.own : dissidents.count(system) ? c.dissident : 1.0f;
            EXPECT_NEAR(politics.getPersonCostFactor(system), expected, 1e-5) << CPoliticSystem::getSystemName(system);
        }
    }
}
