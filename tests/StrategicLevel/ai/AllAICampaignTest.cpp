// The shipped campaign played 120 days by computer players alone, headless: every side's AI with all its
// parts. The same start gives the same day-120 state twice, and a save made on day 60 and loaded again
// reaches that state too, day by day; no ERROR is written, the treasuries stay finite, cities build, and
// the two wars of the start take cities with the generals' start armies.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace {

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

/// What the day-120 state is compared by: the players, the cities, the armies, the persons and the relations, as text.
std::string stateText()
{
    std::ostringstream out;
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    for (int id = 0; id < players.getPlayerCount(); ++id) {
        const SLPlayer* p = players.getPlayer(id);
        out << "player " << id << ' ' << p->getNationKey() << " main " << p->getMainPerson() << " persons " << p->getPersons().size()
            << " cities " << p->getCities().size() << " budget";
        for (int r = 0; r < SLBudget::kResources; ++r)
            for (int item = 0; item < SLBudget::kItems; ++item)
                out << ' ' << number(p->getBudget().getAmount(r, item)) << '/' << number(p->getBudget().getPercentage(r, item));
        float power = 0.0f;
        const int squads = SLArmiesFace::get().armiesSize(id, power);
        out << " rating " << p->getRatingBalance() << " squads " << squads << " power " << number(power) << " relations";
        for (int other = 0; other < players.getPlayerCount(); ++other) out << ' ' << SLRelationsFace::get().getRelationType(id, other);
        out << '\n';
    }
    const SLCityManager& cities = *SLCityManager::getInstance();
    const SLCityParts* parts = SLCityParts::getInstance();
    for (int id = 0; id < cities.getCityCount(); ++id) {
        const SLCity* c = cities.getCityById(id);
        if (!c) continue;
        out << "city " << c->getKeyName() << " owner " << c->PlayerId << " factors " << number(c->getFactors().Population) << ' '
            << number(c->getFactors().LifeQuality) << ' ' << number(c->getFactors().Industry) << ' ' << number(c->getFactors().Education)
            << " dissent " << number(c->getPolitics().getDissentLevel()) << " built";
        if (const SLBuildings* b = parts ? parts->getBuildings(id) : nullptr)
            for (const std::string& name : b->getBuilt()) out << ' ' << name;
        out << " queued";
        if (const SLLocalConstructionStack* s = parts ? parts->getConstructionStack(id) : nullptr) {
            for (const auto& q : s->getBuildingQueries()) out << ' ' << q->BuildingId;
            out << " squads " << s->getSquadQueries().size();
        }
        out << '\n';
    }
    const SLArmiesManager& armies = *SLArmiesManager::getInstance();
    for (int id = 0; id < players.getPlayerCount(); ++id)
        for (const SLArmy* a : armies.getArmiesOf(id)) out << "army " << id << ' ' << a->getHolder().text() << ' ' << a->getSquadCount() << '\n';
    for (const SLPerson* p : SLPersonManager::getInstance()->getPersons()) {
        if (!p || p->getPlayerId() < 0) continue;
        out << "person " << p->getKey() << ' ' << p->getPlayerId() << ' ' << number(p->getPos().x) << ' ' << number(p->getPos().z)
            << " task " << (p->getTaskAI() ? p->getTaskAI()->name : "-") << " levels " << p->getAbilities().getTotalLevel() << '\n';
    }
    return out.str();
}

size_t campaignLinesOf(const LogCapture& log, const std::string& operation)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "MESSAGE" && e.text.find("SLOperations#" + operation) != std::string::npos) ++n;
    return n;
}

/// The skills the persons-skills AI used: its lines, one a use.
size_t skillUses(const LogCapture& log)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "MESSAGE" && e.text.find("SLPersonSkillsAI") != std::string::npos && e.text.find("SLOperations#apply") != std::string::npos) ++n;
    return n;
}

/// The first line where the two states differ, for the failure message.
std::string stateDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb) return "none";
        if (la != lb || ha != hb) return "line " + std::to_string(line) + ":\n  first: " + (ha ? la : "(end)") + "\n  now:   " + (hb ? lb : "(end)");
    }
}

bool treasuriesFinite()
{
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    for (int id = 0; id < players.getPlayerCount(); ++id)
        for (int r = 0; r < SLBudget::kResources; ++r)
            for (int item = 0; item < SLBudget::kItems; ++item)
                if (!std::isfinite(players.getPlayer(id)->getBudget().getAmount(r, item))) return false;
    return true;
}

/// The Lua the campaign's scripts run in, made before the campaign, whose script classes it holds.
struct CampaignScripts {
    ScriptMgr::ScriptManager lua;
};

/**
 * The strategic tuning the game reads at start-up from the shipped config.ai ("name value // note" a line),
 * set before the campaign starts and given back afterwards: the persons take their start levels and weekly
 * experience from it, and the players their first budget shares.
 */
struct ShippedTuning {
    ShippedTuning()
    {
        StrategicCVars_Register();
        std::ifstream file(std::string(TARNVALE_SOURCE_DIR) + "/config.ai");
        for (std::string line; std::getline(file, line);) {
            const size_t name = line.find_first_not_of(" \t");
            if (name == std::string::npos || line.compare(name, 2, "//") == 0) continue;
            const size_t nameEnd = line.find_first_of(" \t", name);
            if (nameEnd == std::string::npos) continue;
            size_t value = line.find_first_not_of(" \t", nameEnd);
            if (value == std::string::npos) continue;
            std::string text;
            if (line[value] == '"') {
                const size_t close = line.find('"', value + 1);
                text = line.substr(value + 1, close == std::string::npos ? std::string::npos : close - value - 1);
            } else {
                text = line.substr(value, line.find("//", value) - value);
                text.erase(text.find_last_not_of(" \t") + 1);
            }
            values.push_back(std::make_unique<CVarOverride>(line.substr(name, nameEnd - name).c_str(), text.c_str()));
            if (!values.back()->found()) unknown.push_back(line.substr(name, nameEnd - name));
        }
    }
    std::vector<std::unique_ptr<CVarOverride>> values;
    std::vector<std::string> unknown;  ///< names config.ai sets that nothing registers
};

/// The campaign with every side computer-played, and the two wars that make it a campaign from its first day;
/// the skills the players use have their game's effects.
struct AllAICampaign : CampaignScripts, ShippedTuning, aitest::NorthmarkCampaign {
    explicit AllAICampaign(const std::string& folder) : NorthmarkCampaign(folder)
    {
        if (!level) return;
        skillScripts = lua.doFile("data\\LuaScripts\\StrategicLevel\\person_skills.lua") == ScriptMgr::ScriptManager::Ok;
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        players.setMyPlayerAIEnabled(true);
        CRelationsManager& relations = *CRelationsManager::getInstance();
        const auto war = [&](const char* a, const char* b) {
            relations.setMutualRelationType(players.getPlayerIdByName(a), players.getPlayerIdByName(b), SLRelationsFace::Opponents, 0.0f);
        };
        war("Borovia", "Dravenna");
        war("Carsland", "Alvenia");
        const SLCityManager& cities = *SLCityManager::getInstance();
        for (int id = 0; id < cities.getCityCount(); ++id) startOwners.push_back(cities.getCityById(id)->PlayerId);
    }
    std::vector<int> startOwners;  ///< by city id
    bool skillScripts = false;
    /// Frames of a day as the game runs them (two seconds a day at thirty frames a second): persons walk one step a
    /// frame, so with fewer an army would not reach the enemy's city before its attack's sixty days run out.
    static constexpr int kFramesPerDay = 60;
    void runTo(int day) { NorthmarkCampaign::runTo(day, kFramesPerDay); }
};

}  // namespace

TEST(AllAICampaign, OneHundredAndTwentyDaysReplayAlikeAndFromTheirDaySixtySave)
{
    std::string first;
    {
        LogCapture log;
        AllAICampaign campaign("all_ai_campaign_first");
        ASSERT_NE(campaign.level, nullptr) << campaign.why;
        ASSERT_TRUE(campaign.skillScripts);
        EXPECT_TRUE(campaign.unknown.empty()) << "config.ai sets " << campaign.unknown.size() << " names nothing registers, the first "
                                              << (campaign.unknown.empty() ? std::string() : campaign.unknown.front());
        ASSERT_EQ(&SLAIPartsFace::get(), static_cast<SLAIPartsFace*>(campaign.session->getPlayerAIs()))
            << "the computer players run with their real parts";
        // The generals take the field with the armies the persons' table gives them; the garrisons fill from their own queues.
        for (const char* general : {"AlvGeneral", "BorGeneral", "CarGeneral", "DraGeneral"}) {
            const SLPerson* person = SLPersonManager::getInstance()->getPersonByName(general);
            ASSERT_NE(person, nullptr) << general;
            const SLArmy* army = slai::army(SLArmyRef::person(person->getId()));
            EXPECT_EQ(army ? army->getSquadCount() : 0, 6) << general;
        }
        // Whether some day found a city in other hands than at the start.
        const SLCityManager& cities = *SLCityManager::getInstance();
        bool changedHands = false;
        const auto lookAtOwners = [&] {
            for (int id = 0; id < cities.getCityCount(); ++id) changedHands = changedHands || cities.getCityById(id)->PlayerId != campaign.startOwners[size_t(id)];
        };
        for (int day = 1; day <= 60; ++day) {
            campaign.runTo(day);
            lookAtOwners();
        }
        const AttrHolder save = AttrHolder::createObject("root");
        campaign.session->store(save);
        const std::string dayOfSave = std::to_string(campaign.level->getDayNumber());
        // Each day's state after the save, to name the first day a reloaded game goes another way.
        std::vector<std::string> days;
        for (int day = 61; day <= 120; ++day) {
            campaign.runTo(day);
            lookAtOwners();
            days.push_back(stateText());
        }
        first = days.back();
        EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
        EXPECT_TRUE(treasuriesFinite());
        EXPECT_GT(campaignLinesOf(log, "addBuildingToConstruction"), 0u) << "the builders queue buildings";
        EXPECT_GT(campaignLinesOf(log, "hirePerson") + campaignLinesOf(log, "addToResearch"), 0u) << "the players hire and research";
        size_t built = 0;
        for (int id = 0; id < cities.getCityCount(); ++id) built += SLCityParts::getInstance()->getBuildings(id)->getBuilt().size();
        EXPECT_GT(built, 0u) << "buildings stand";
        EXPECT_GT(campaignLinesOf(log, "addSquadsToConstruction"), 0u) << "the forces providers order squads";
        EXPECT_GT(campaignLinesOf(log, "captureCity"), 0u) << "the wars take cities";
        EXPECT_TRUE(changedHands) << "a taken city changes hands";
        // With the shipped tuning the persons' start levels open skill places: they learn the skills the AI
        // gives and use them (the leader's call to arms when his country turns to a peaceful course); every
        // skill used has its effect.
        EXPECT_GT(campaignLinesOf(log, "addSkill"), 0u) << "persons learn skills";
        EXPECT_GT(skillUses(log), 0u) << "the computer players use their persons' skills";
        EXPECT_FALSE(log.contains("is not defined; the skill does nothing", "WARNING")) << log.text();
        EXPECT_FALSE(log.contains("is skipped: its effect", "WARNING")) << log.text();

        // The day-60 save, loaded into the running game, reaches the same day 120.
        ASSERT_TRUE(campaign.session->load(save));
        EXPECT_EQ(std::to_string(campaign.level->getDayNumber()), dayOfSave);
        std::string reloaded;
        for (int day = 61; day <= 120; ++day) {
            campaign.runTo(day);
            reloaded = stateText();
            if (reloaded != days[size_t(day - 61)]) {
                ADD_FAILURE() << "the reloaded game goes another way on day " << day << ": " << stateDifference(days[size_t(day - 61)], reloaded);
                break;
            }
        }
        EXPECT_EQ(std::hash<std::string>()(reloaded), std::hash<std::string>()(first));
        EXPECT_TRUE(reloaded == first) << "the day-120 states differ at " << stateDifference(first, reloaded);
        EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
    }
    // The same start again: the same day 120.
    LogCapture log;
    AllAICampaign again("all_ai_campaign_again");
    ASSERT_NE(again.level, nullptr) << again.why;
    again.runTo(120);
    const std::string second = stateText();
    EXPECT_TRUE(second == first) << "the day-120 states differ at " << stateDifference(first, second);
}
