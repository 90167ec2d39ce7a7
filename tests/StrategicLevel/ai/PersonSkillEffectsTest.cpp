// The skills the computer players use, on the shipped campaign with the game's own skill scripts: each
// effect called as the bonus action or the selection calls it, and the target changed as the skill says.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLPersonSkillsAI.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityCommands.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLControlState.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

const char* const kSkillScript = "data\\LuaScripts\\StrategicLevel\\person_skills.lua";

/// Northmark with the skill scripts read: a person of Borovia acts on Dravenna's capital or on one of its own cities.
struct SkillWorld {
    explicit SkillWorld(const std::string& folder, bool loadScript = true) : campaign(folder)
    {
        if (loadScript) loaded = lua.doFile(kSkillScript) == ScriptMgr::ScriptManager::Ok;
    }
    SLPlayer& player(int id) { return *players.getPlayer(id); }
    SLPerson& actor() { return *slai::person(player(borovia).getPersons().front()); }
    SLCity& theirCity() { return *slai::city(player(dravenna).getCities().front()); }
    SLCity& ourCity() { return *slai::city(player(borovia).getCities().front()); }
    LuaPlus::LuaObject cityObject(const SLCity& city) { return SLCityFace::get().getCityScriptObject(city.getId()); }
    /// As the city bonus action calls it: the person's id and the city's script object.
    ScriptMgr::LuaCallResult onCity(const std::string& skill, SLCity& city)
    {
        return ScriptMgr::CallLuaGlobal("sl_set_skill_bonus_" + skill, {actor().getId(), cityObject(city)});
    }

    ScriptMgr::ScriptManager lua;  // before the campaign, whose script classes it holds
    aitest::NorthmarkCampaign campaign;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    int borovia = players.getPlayerIdByName("Borovia"), dravenna = players.getPlayerIdByName("Dravenna");
    bool loaded = false;
};

/// A technology of the science in the given state, or none.
std::string techIn(SLScience& science, int status)
{
    std::vector<SLTech*> techs;
    science.techsByStatus(status, techs);
    return techs.empty() ? std::string() : techs.front()->name;
}

struct CitySkillCase {
    const char* skill;
    bool ours;                                                   ///< the target is one of the actor's player's cities
    std::function<void(SkillWorld&, SLCity&)> before;            ///< sets the target up
    std::function<void(SkillWorld&, SLCity&, std::string&)> check;  ///< tells what is wrong, or leaves the text empty
};

}  // namespace

TEST(PersonSkillEffects, EachCitySkillChangesItsTargetCityAsTheSkillSays)
{
    std::string theftTech, sabotagedTech;
    float sabotagedDays = 0.0f, dissentBefore = 0.0f;
    const std::vector<CitySkillCase> cases = {
        {"HireAgent", false, [](SkillWorld& w, SLCity& c) { ASSERT_FALSE(c.hasAgent(w.borovia)); },
         [](SkillWorld& w, SLCity& c, std::string& wrong) {
             if (!c.hasAgent(w.borovia)) wrong = "no agent of the spy's player";
         }},
        {"TechnologyTheft", false,
         [&](SkillWorld& w, SLCity&) {
             SLScience& theirs = *SLSciences::scienceOf(w.dravenna);
             theftTech = techIn(theirs, SLTech::kAvailable);
             ASSERT_FALSE(theftTech.empty());
             theirs.fastDevelop(theftTech);
             ASSERT_TRUE(theirs.isDeveloped(theftTech));
             // Everything else they know, we know too: the theft has one technology to take.
             for (const auto& [age, techs] : theirs.getTechMap())
                 for (const SLTech& t : techs)
                     if (!t.isBlank() && t.name != theftTech && theirs.isDeveloped(t.name)) SLSciences::scienceOf(w.borovia)->fastDevelop(t.name);
             ASSERT_FALSE(SLSciences::scienceOf(w.borovia)->isDeveloped(theftTech));
         },
         [&](SkillWorld& w, SLCity&, std::string& wrong) {
             if (!SLSciences::scienceOf(w.borovia)->isDeveloped(theftTech)) wrong = "the thief's player lacks " + theftTech;
         }},
        {"ScienceSabotage", false,
         [&](SkillWorld& w, SLCity&) {
             SLScience& theirs = *SLSciences::scienceOf(w.dravenna);
             sabotagedTech = techIn(theirs, SLTech::kAvailable);
             ASSERT_FALSE(sabotagedTech.empty());
             ASSERT_EQ(theirs.addToResearch(sabotagedTech, 80.0f, false, false), SLScience::kStarted);
             sabotagedDays = theirs.getTech(sabotagedTech)->CurrentTime;
             ASSERT_GT(sabotagedDays, 0.0f);
         },
         [&](SkillWorld& w, SLCity&, std::string& wrong) {
             const SLTech* t = SLSciences::scienceOf(w.dravenna)->getTech(sabotagedTech);
             if (!t || !(t->CurrentTime < sabotagedDays)) wrong = "the research of " + sabotagedTech + " lost nothing";
         }},
        {"InciteRebellion", false,
         [&](SkillWorld&, SLCity& c) {
             c.getPolitics().setDissentLevel(20.0f);
             dissentBefore = c.getPolitics().getDissentLevel();
         },
         [&](SkillWorld&, SLCity& c, std::string& wrong) {
             if (!(c.getPolitics().getDissentLevel() > dissentBefore)) wrong = "the dissent did not rise";
         }},
        {"SpecOperation", true,
         [](SkillWorld& w, SLCity& c) {
             c.addAgent(w.dravenna);
             ASSERT_TRUE(c.hasAgent(w.dravenna));
             // A timed influence of theirs, as their skill's script starts it.
             w.lua.doString("function skill_test_add_timer(city, player) city:add_timer('InciteRebellion', player, 30, '', nil) end");
             ScriptMgr::CallLuaGlobal("skill_test_add_timer", {w.cityObject(c), w.dravenna});
             ASSERT_NE(c.findTimer("InciteRebellion", w.dravenna), nullptr);
         },
         [](SkillWorld& w, SLCity& c, std::string& wrong) {
             if (c.hasAgent(w.dravenna)) wrong = "the foreign agent stayed";
             if (c.findTimer("InciteRebellion", w.dravenna)) wrong += " the foreign timed influence stayed";
         }},
        {"Purge", true, [](SkillWorld& w, SLCity& c) { c.addAgent(w.dravenna); },
         [](SkillWorld& w, SLCity& c, std::string& wrong) {
             if (c.hasAgent(w.dravenna)) wrong = "the agent stayed";
             c.addAgent(w.dravenna);
             if (c.hasAgent(w.dravenna)) wrong += " an agent was hired during the purge";
         }},
    };
    for (const CitySkillCase& k : cases) {
        SCOPED_TRACE(k.skill);
        SkillWorld w(std::string("skill_effect_") + k.skill);
        ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
        ASSERT_TRUE(w.loaded);
        SLCity& target = k.ours ? w.ourCity() : w.theirCity();
        k.before(w, target);
        if (::testing::Test::HasFatalFailure()) return;
        LogCapture log;
        const ScriptMgr::LuaCallResult called = w.onCity(k.skill, target);
        EXPECT_TRUE(called.called && called.ok()) << log.text();
        std::string wrong;
        k.check(w, target, wrong);
        EXPECT_EQ(wrong, "");
    }
}

TEST(PersonSkillEffects, AnAssassinationKillsAnUnguardedTargetAndTheLeadersCallCalmsHisCities)
{
    SkillWorld w("skill_effect_persons");
    ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
    ASSERT_TRUE(w.loaded);
    SLPerson& spy = w.actor();
    spy.getAbilities().addProfession("Spy");
    spy.getAbilities().getProfession("Spy")->level = 3;
    ASSERT_TRUE(spy.getAbilities().hasProfession("Spy"));
    SLPerson& victim = *slai::person(w.player(w.dravenna).getPersons().back());
    victim.setAntiKillerFactor(0.0f);  // no shield: any chance succeeds
    ASSERT_TRUE(victim.isInGame());
    const ScriptMgr::LuaCallResult killed = ScriptMgr::CallLuaGlobal("sl_set_skill_bonus_Assassination", {spy.getId(), victim.getId()});
    EXPECT_TRUE(killed.called && killed.ok());
    EXPECT_FALSE(victim.isInGame());

    // The call: the leader's own cities in his reach lose dissent, and the skill is done (not left selected).
    const std::vector<int>& ours = w.player(w.borovia).getPersons();
    ASSERT_GE(ours.size(), 2u);
    SLPerson& leader = *slai::person(ours.back());
    leader.getAbilities().addProfession("Leader");
    ASSERT_TRUE(leader.getAbilities().hasProfession("Leader"));
    CVarOverride skillSlots("ai_slPersonSkillMax", "6");  // the shipped configuration's slots
    leader.getAbilities().addSkill("Leader", "ChiefCall");
    ASSERT_TRUE(leader.getAbilities().hasSkill("ChiefCall"));
    leader.setPos(SLCityFace::get().getCityPos(w.ourCity().getId()));
    leader.updateCitiesInRadiuses();
    std::vector<SLCity*> reached;
    for (int id : w.player(w.borovia).getCities())
        if (leader.isCityInRadius(id, "Leader")) reached.push_back(slai::city(id));
    ASSERT_FALSE(reached.empty()) << "a city of his in the leader's reach";
    for (SLCity* c : reached) c->getPolitics().setDissentLevel(50.0f);
    leader.getAbilities().selectSkillByName("ChiefCall", true, true);
    for (SLCity* c : reached) EXPECT_LT(c->getPolitics().getDissentLevel(), 50.0f) << c->getKeyName();
    EXPECT_FALSE(leader.getAbilities().getSkill("ChiefCall")->selected);
}

// A spy had nothing to do: the Watch skill had no script, so a player could neither aim it nor count it for the quest
// that asks for it. Aimed at a foreign person (not at one's own), the spy goes to him; at his arrival the watched one
// is seen by the spy's player, the skill reloads and the quest's count goes down.
TEST(PersonSkillEffects, TheWatchIsAimedAtAForeignPersonAndShowsHimToTheSpysPlayerAndCountsForItsQuest)
{
    SkillWorld w("skill_effect_watch");
    ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
    ASSERT_TRUE(w.loaded);
    CVarOverride skillSlots("ai_slPersonSkillMax", "6");
    SLPerson& spy = w.actor();
    spy.getAbilities().addProfession("Spy");
    spy.getAbilities().addSkill("Spy", "Watch");
    ASSERT_TRUE(spy.getAbilities().hasSkill("Watch"));
    SLPerson& watched = *slai::person(w.player(w.dravenna).getPersons().back());
    SLPerson& ours = *slai::person(w.player(w.borovia).getPersons().back());
    ASSERT_NE(&ours, &spy);
    // Chosen by the local player, the skill waits for him to point at the person; another player's spy waits for nothing.
    const int before = w.players.getMyPlayerId();
    w.players.setMyPlayerId(w.borovia);
    ScriptMgr::CallLuaGlobal("sl_on_select_person_skill_Watch", {spy.getId()});
    w.campaign.level->frameUpdate(0.0f);  // a state a script asks for takes over at the next frame
    ASSERT_NE(w.campaign.level->getControlState(), nullptr);
    EXPECT_STREQ(w.campaign.level->getControlState()->getName(), "SelectPersonForSkill");
    w.campaign.level->setControlState(nullptr, false);
    w.players.setMyPlayerId(w.dravenna);
    ScriptMgr::CallLuaGlobal("sl_on_select_person_skill_Watch", {spy.getId()});
    w.campaign.level->frameUpdate(0.0f);
    EXPECT_TRUE(!w.campaign.level->getControlState() || std::string(w.campaign.level->getControlState()->getName()) != "SelectPersonForSkill");
    w.players.setMyPlayerId(before);

    spy.getActions().clear(false, false);
    EXPECT_TRUE(ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_Watch", {spy.getId(), ours.getId()}).called);
    EXPECT_TRUE(spy.getActions().isEmpty()) << "one's own person is not watched";
    EXPECT_TRUE(ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_Watch", {spy.getId(), watched.getId()}).called);
    EXPECT_FALSE(spy.getActions().isEmpty()) << "the spy sets off to the watched person";

    // The quest's count as the quest keeps it, and the spy's arrival.
    ASSERT_EQ(w.lua.doString("watch_quest = { Watch = 2 } sl_get_quest_tmp_script_params = function(id) if id == 'Pool_Watch' then "
                             "return watch_quest end end"),
              ScriptMgr::ScriptManager::Ok);
    spy.getAbilities().selectSkillByName("Watch", true, false);
    const ScriptMgr::LuaCallResult done = ScriptMgr::CallLuaGlobal("sl_set_skill_bonus_Watch", {spy.getId(), watched.getId()});
    EXPECT_TRUE(done.called && done.ok());
    EXPECT_TRUE(watched.hasFlag(SLPerson::FlagWatch));
    EXPECT_NE(watched.findTimer("WatchMode", w.borovia), nullptr);
    EXPECT_TRUE(watched.isVisibleForPlayer(&w.player(w.borovia), true)) << "the spy's player sees the watched one";
    EXPECT_FALSE(spy.getAbilities().getSkill("Watch")->selected);
    EXPECT_GT(spy.getAbilities().getSkill("Watch")->reloadingTime, 0) << "the skill reloads";
    EXPECT_EQ(w.lua.doString("assert(watch_quest.Watch == 1)"), ScriptMgr::ScriptManager::Ok) << "the quest's count goes down";
}

TEST(PersonSkillEffects, InPeaceTheLocalPlayerIsAttackedBySpiesOnlyFromTheBackHalfOfTheDiplomacysPriorities)
{
    SkillWorld w("skill_rank");
    ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
    ASSERT_TRUE(w.loaded);
    const int me = w.players.getMyPlayerId();
    ASSERT_NE(me, w.borovia);
    CVarOverride skillSlots("ai_slPersonSkillMax", "6");
    CRelationsManager& relations = *CRelationsManager::getInstance();
    SLDiplomacy& diplomacy = *SLDiplomacyManager::getInstance()->getDiplomacy(w.borovia);
    SLPerson& spy = w.actor();
    spy.getAbilities().addProfession("Spy");
    for (const char* skill : {"Assassination", "InciteRebellion"}) spy.getAbilities().addSkill("Spy", skill);
    ASSERT_TRUE(spy.getAbilities().hasSkill("Assassination"));
    ASSERT_TRUE(spy.getAbilities().hasSkill("InciteRebellion"));
    SLPersonSkillsAI& skills = w.campaign.ai(w.borovia).getPersonSkills();
    struct Case {
        int type;          ///< Borovia's relation to the local player
        float value;       ///< how Borovia regards him: high puts him first among its priorities, low last
        bool backHalf;
        bool sent;
    };
    const Case cases[] = {
        {CRelationsManager::Neutral, 90.0f, false, false},
        {CRelationsManager::Allies, -90.0f, true, false},
        {CRelationsManager::Neutral, -90.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
        relations.setMutualRelationType(w.borovia, me, c.type, 0.0f);
        relations.setRelationValue(w.borovia, me, c.value);
        diplomacy.rebuildPriorityList();
        const float rank = diplomacy.getPlayerRank(me);
        ASSERT_EQ(rank >= 0.5f, c.backHalf) << rank;
        ASSERT_FALSE(w.players.getPlayer(w.borovia)->isEnemy(me));
        EXPECT_EQ(skills.applyAssassinationSkill(spy), c.sent);
        EXPECT_EQ(skills.applyInciteRebellionSkill(spy), c.sent);
    }
}

namespace {

/// A spy skill the local player aims: the state the map waits in, a target it refuses and one it takes.
struct AimedSkillCase {
    const char* skill;
    const char* state;                                            ///< the map's state while it waits for the target
    std::function<void(SkillWorld&)> before;                      ///< sets the world up for the target taken
    std::function<ScriptMgr::LuaArg(SkillWorld&)> refused, taken;
    std::function<void(SkillWorld&, std::string&)> effect;        ///< tells what the use left wrong, or nothing
};

SLCity* residenceOf(SkillWorld& w, int player, bool wanted)
{
    for (int id : w.player(player).getCities())
        if (SLCityPartsFace::get().hasBuilding(id, "Residence") == wanted) return slai::city(id);
    return nullptr;
}

}  // namespace

// Only the Watch could be aimed by a player: his spy's other skills had only the computer players' effects, and a
// city click never reached a skill, for nothing answered the map's target check. Each is aimed now: chosen on the
// spy's page by the local player, the map waits for its kind of target, refuses one the skill cannot act on, sends
// the spy to one it can, and at his arrival the effect acts and the skill reloads.
TEST(PersonSkillEffects, EachSpySkillIsAimedByThePlayerAtItsKindOfTargetAndReloadsAfterItsUse)
{
    std::string stolen;
    float speedBefore = 0.0f;
    int victimId = -1;
    const auto city = [](SLCity* c) { return ScriptMgr::LuaArg(c ? SLCityFace::get().getCityScriptObject(c->getId()) : LuaPlus::LuaObject()); };
    const auto their = [city](SkillWorld& w) { return city(&w.theirCity()); };
    const auto ours = [city](SkillWorld& w) { return city(&w.ourCity()); };
    const auto theirCapital = [city](SkillWorld& w) { return city(residenceOf(w, w.dravenna, true)); };
    const auto theirTown = [city](SkillWorld& w) { return city(residenceOf(w, w.dravenna, false)); };
    const auto nothing = [](SkillWorld&) {};
    const std::vector<AimedSkillCase> cases = {
        {"HireAgent", "SelectCityForSkill", nothing, ours, their,
         [](SkillWorld& w, std::string& wrong) {
             if (!w.theirCity().hasAgent(w.borovia)) wrong = "no agent";
         }},
        {"TechnologyTheft", "SelectCityForSkill",
         [&stolen](SkillWorld& w) {
             // One technology they have and we lack: a town of theirs has no science to steal, their capital has.
             SLScience& theirs = *SLSciences::scienceOf(w.dravenna);
             stolen = techIn(theirs, SLTech::kAvailable);
             theirs.fastDevelop(stolen);
         },
         theirTown, theirCapital,
         [&stolen](SkillWorld& w, std::string& wrong) {
             if (!SLSciences::scienceOf(w.borovia)->isDeveloped(stolen)) wrong = "nothing stolen";
         }},
        {"ScienceSabotage", "SelectCityForSkill",
         [](SkillWorld& w) {
             SLScience& theirs = *SLSciences::scienceOf(w.dravenna);
             ASSERT_EQ(theirs.addToResearch(techIn(theirs, SLTech::kAvailable), 80.0f, false, false), SLScience::kStarted);
         },
         ours, theirCapital, nullptr},
        {"Sabotage", "SelectCityForSkill", [&speedBefore](SkillWorld& w) { speedBefore = w.theirCity().getFactors().ProductionSpeed; }, ours,
         their,
         [&speedBefore](SkillWorld& w, std::string& wrong) {
             SLCity& c = w.theirCity();
             if (!(c.getFactors().ProductionSpeed < speedBefore)) wrong = "the city works as fast as before";
             SLCityTimerCmd* timer = dynamic_cast<SLCityTimerCmd*>(c.findTimer("Sabotage", w.borovia));
             if (!timer) return void(wrong += " no end to the sabotage");
             timer->onTimeOut();
             if (c.getFactors().ProductionSpeed != speedBefore) wrong += " the city does not work as before when it ends";
         }},
        {"InciteRebellion", "SelectCityForSkill", nothing, ours, their, nullptr},
        {"SpecOperation", "SelectCityForSkill", nothing, their, ours, nullptr},
        {"Purge", "SelectCityForSkill", nothing, their, ours, nullptr},
        {"Assassination", "SelectPersonForSkill", nothing,
         [](SkillWorld& w) { return ScriptMgr::LuaArg(w.player(w.borovia).getPersons().back()); },
         [](SkillWorld& w) { return ScriptMgr::LuaArg(w.player(w.dravenna).getPersons().back()); },
         [&victimId](SkillWorld&, std::string& wrong) {
             if (slai::person(victimId)->isInGame()) wrong = "the unguarded target lives";
         }},
    };
    std::ifstream recordsFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/argstrings.ast.txt");
    const std::string records((std::istreambuf_iterator<char>(recordsFile)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(records.empty());
    for (const AimedSkillCase& k : cases) {
        SCOPED_TRACE(k.skill);
        SkillWorld w(std::string("skill_aimed_") + k.skill);
        ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
        ASSERT_TRUE(w.loaded);
        CVarOverride skillSlots("ai_slPersonSkillMax", "6");
        SLPerson& spy = w.actor();
        spy.getAbilities().addProfession("Spy");
        spy.getAbilities().getProfession("Spy")->level = 3;
        spy.getAbilities().addSkill("Spy", k.skill);
        ASSERT_TRUE(spy.getAbilities().hasSkill(k.skill));
        SLPerson& victim = *slai::person(w.player(w.dravenna).getPersons().back());
        victim.setAntiKillerFactor(0.0f);
        victimId = victim.getId();
        ASSERT_NE(residenceOf(w, w.dravenna, true), nullptr) << "their capital";
        ASSERT_NE(residenceOf(w, w.dravenna, false), nullptr) << "a town of theirs";
        ASSERT_NE(&w.actor(), slai::person(w.player(w.borovia).getPersons().back())) << "a person of ours besides the spy";
        k.before(w);
        if (::testing::Test::HasFatalFailure()) return;
        const int before = w.players.getMyPlayerId();
        w.players.setMyPlayerId(w.borovia);

        // Chosen by the local player, the skill waits for its target on the map.
        spy.getAbilities().selectSkillByName(k.skill, true, true);
        w.campaign.level->frameUpdate(0.0f);
        ASSERT_NE(w.campaign.level->getControlState(), nullptr);
        EXPECT_STREQ(w.campaign.level->getControlState()->getName(), k.state);
        w.campaign.level->setControlState(nullptr, false);

        const ScriptMgr::LuaArg refused = k.refused(w), taken = k.taken(w);
        if (std::string(k.state) == "SelectCityForSkill") {
            const auto allowed = [&](const ScriptMgr::LuaArg& c) {
                return ScriptMgr::CallLuaGlobal("sl_skill_check_target_city", {c, spy.getId(), std::string(k.skill)}).isTrue();
            };
            EXPECT_FALSE(allowed(refused));
            EXPECT_TRUE(allowed(taken));
        }
        const std::string aim = std::string("sl_on_select_target_for_skill_") + k.skill;
        spy.getActions().clear(false, false);
        EXPECT_TRUE(ScriptMgr::CallLuaGlobal(aim, {spy.getId(), refused}).called);
        EXPECT_TRUE(spy.getActions().isEmpty()) << "the spy set off to a target the skill cannot act on";
        EXPECT_TRUE(ScriptMgr::CallLuaGlobal(aim, {spy.getId(), taken}).called);
        EXPECT_FALSE(spy.getActions().isEmpty()) << "the spy does not set off to the target";

        // At the spy's arrival, as the bonus action calls the effect.
        spy.getAbilities().selectSkillByName(k.skill, true, false);
        LogCapture log;
        const ScriptMgr::LuaCallResult used = ScriptMgr::CallLuaGlobal(std::string("sl_set_skill_bonus_") + k.skill, {spy.getId(), taken});
        EXPECT_TRUE(used.called && used.ok()) << log.text();
        EXPECT_FALSE(spy.getAbilities().getSkill(k.skill)->selected);
        EXPECT_GT(spy.getAbilities().getSkill(k.skill)->reloadingTime, 0) << "the skill does not reload";
        if (k.effect) {
            std::string wrong;
            k.effect(w, wrong);
            EXPECT_EQ(wrong, "");
        }
        w.players.setMyPlayerId(before);
        // The spy's page tells what the skill does from its record.
        EXPECT_NE(records.find(std::string("\nIDS_DESC_") + k.skill + "\n##TEXT_BEGIN##\n"), std::string::npos) << "no hint";
    }
}

// An ally is no rival: his city is no target of the skills against a nation.
TEST(PersonSkillEffects, AnAllysCityIsNoTargetOfAPlayersSpy)
{
    SkillWorld w("skill_aimed_ally");
    ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
    ASSERT_TRUE(w.loaded);
    const int spy = w.actor().getId();
    const auto allowed = [&](const char* skill) {
        return ScriptMgr::CallLuaGlobal("sl_skill_check_target_city", {w.cityObject(w.theirCity()), spy, std::string(skill)}).isTrue();
    };
    EXPECT_TRUE(allowed("InciteRebellion"));
    CRelationsManager::getInstance()->setMutualRelationType(w.borovia, w.dravenna, SLRelationsFace::Allies, 0.0f);
    for (const char* skill : {"HireAgent", "Sabotage", "InciteRebellion"}) EXPECT_FALSE(allowed(skill)) << skill;
}

TEST(PersonSkillEffects, AMissingEffectIsWarnedOfOnceByName)
{
    SkillWorld w("skill_effect_missing", false);
    ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
    SLPersonSkillsAI::forgetEffectWarnings();
    LogCapture log;
    EXPECT_FALSE(SLPersonSkillsAI::warnIfEffectMissing("sl_set_skill_bonus_HireAgent"));
    EXPECT_FALSE(SLPersonSkillsAI::warnIfEffectMissing("sl_set_skill_bonus_HireAgent"));
    size_t warnings = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "WARNING" && e.text.find("\"sl_set_skill_bonus_HireAgent\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u) << log.text();
    // The AI sending a spy for a skill without its effect names that effect too.
    CVarOverride skillSlots("ai_slPersonSkillMax", "6");
    SLPerson& spy = w.actor();
    spy.getAbilities().addProfession("Spy");
    spy.getAbilities().addSkill("Spy", "HireAgent");
    ASSERT_TRUE(spy.getAbilities().hasSkill("HireAgent"));
    SLPersonSkillsAI::forgetEffectWarnings();
    {
        LogCapture sent;
        ASSERT_TRUE(w.campaign.ai(w.borovia).getPersonSkills().applyHireAgentSkill(spy)) << sent.text();
        EXPECT_TRUE(sent.contains("\"sl_set_skill_bonus_HireAgent\" is not defined", "WARNING")) << sent.text();
    }
    // Once the start-up script has run, every skill the AI uses has its effect.
    ASSERT_EQ(w.lua.doFile("data\\LuaScripts\\init_common.lua"), ScriptMgr::ScriptManager::Ok);
    for (const char* hook : {"sl_set_skill_bonus_HireAgent", "sl_set_skill_bonus_TechnologyTheft", "sl_set_skill_bonus_ScienceSabotage",
                             "sl_set_skill_bonus_Assassination", "sl_set_skill_bonus_InciteRebellion", "sl_set_skill_bonus_SpecOperation",
                             "sl_set_skill_bonus_Purge", "sl_on_select_person_skill_ChiefCall", "sl_on_select_person_skill_AllRoundDefense"})
        EXPECT_TRUE(SLPersonSkillsAI::warnIfEffectMissing(hook)) << hook;
    SLPersonSkillsAI::forgetEffectWarnings();
}

TEST(PersonSkillEffects, AllRoundDefenseRaisesAndShowsTheFortificationOfTheGeneralsCityUntilItIsCancelled)
{
    SkillWorld w("skill_effect_defence");
    ASSERT_NE(w.campaign.level, nullptr) << w.campaign.why;
    ASSERT_TRUE(w.loaded);
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    SLCity* fortified = nullptr;
    for (int id : w.player(w.borovia).getCities())
        if (!fortified && forts.hasFortification(id) && !forts.isVisible(id)) fortified = slai::city(id);
    ASSERT_NE(fortified, nullptr) << "a city of Borovia with a fortification not shown";
    SLPerson& general = w.actor();
    CVarOverride skillSlots("ai_slPersonSkillMax", "6");
    general.getAbilities().addProfession("General");
    general.getAbilities().addSkill("General", "AllRoundDefense");
    ASSERT_TRUE(general.getAbilities().hasSkill("AllRoundDefense"));
    general.setPos(SLCityFace::get().getCityPos(fortified->getId()));
    ASSERT_EQ(general.getZoneCityId(), fortified->getId());
    general.getAbilities().selectSkillByName("AllRoundDefense", true, true);
    EXPECT_TRUE(forts.isBuilt(fortified->getId()));
    EXPECT_TRUE(forts.isVisible(fortified->getId()));
    general.getAbilities().selectSkillByName("AllRoundDefense", false, true);
    EXPECT_FALSE(forts.isVisible(fortified->getId()));
}
