// Hiring in the shipped campaign: whatever nation the player leads, someone is left for him to hire after the
// computer players' weeks of hiring, and a spy hired learns skills he can aim.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ai/SLPlayerAI.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "core/attr/OIPAttribute.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The keys of the persons the hire window offers the player today, as it chooses them.
std::vector<std::string> offeredTo(const SLPlayer& player)
{
    const SLPersonManager& persons = *SLPersonManager::getInstance();
    const GameDate today = CStrategicLevel::getInstance()->getCurrentDate();
    std::vector<std::string> keys;
    for (const SLPerson* p : persons.getPersons())
        if (persons.isPersonAvailableForHire(p->getId(), today) && player.canHire(p)) keys.push_back(p->getKey());
    return keys;
}

bool holds(const std::vector<std::string>& keys, const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

/// A value of the shipped config.ai, or `fallback`.
int shippedTuning(const std::string& name, int fallback)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/config.ai");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        int value = 0;
        if (words >> key && key == name && words >> value) return value;
    }
    return fallback;
}

}  // namespace

// The computer players hired every free spy within the first weeks, so the player found the hire window empty on
// day 32 and on day 102, the free scout was too young ever to be offered, and Dravenna's own persons held views its
// system counts dissident, so it could hire none of them. Each nation's spy now waits for his own nation, shares its
// views, and the scout is grown up from the start.
TEST(CampaignHire, ThePlayerOfEveryNationFindsHisSpyAfterTheComputersHiredAllTheyCould)
{
    const struct {
        const char* nation;
        const char* spy;
        bool scout;  ///< the anarchist scout is offered: the nation's system does not count anarchists dissident
    } table[] = {{"Alvenia", "AlvSpy", true}, {"Borovia", "BorSpy", false}, {"Carsland", "CarSpy", false}, {"Dravenna", "DraSpy", true}};
    for (const auto& row : table) {
        const std::string nation = row.nation, spy = row.spy;
        SCOPED_TRACE(nation);
        ScriptMgr::ScriptManager lua;  // before the campaign, whose script classes it holds
        aitest::NorthmarkCampaign campaign{"campaign_hire", nation};
        ASSERT_NE(campaign.session, nullptr) << campaign.why;
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        const int me = players.getMyPlayerId();
        ASSERT_EQ(me, players.getPlayerIdByName(nation));
        const SLPlayer& player = *players.getPlayer(me);
        const std::vector<std::string> atStart = offeredTo(player);
        EXPECT_TRUE(holds(atStart, spy)) << "his spy is not offered on the first day";
        EXPECT_EQ(holds(atStart, "FreeScout"), row.scout) << "the free scout on the first day";

        // The computer players' first weeks, and then every hire they can pay for, however rich.
        campaign.runTo(32);
        for (int round = 0; round < 12; ++round)
            for (int id = 0; id < players.getPlayerCount(); ++id) {
                SLPlayer* other = players.getPlayer(id);
                SLPlayerAI* ai = id == me ? nullptr : campaign.session->getPlayerAIs()->getAI(id);
                if (!other || !ai || other->isRebel() || other->isNeutral()) continue;
                other->addResource(resScience, 100000.0f, biAll);
                other->addResource(resScience, 100000.0f, biPersons);
                ai->hirePerson();
            }
        const std::vector<std::string> later = offeredTo(player);
        ASSERT_TRUE(holds(later, spy)) << "nobody of his nation is left for him to hire";
        const SLPerson& offered = *SLPersonManager::getInstance()->getPersonByName(spy);
        EXPECT_TRUE(offered.getAbilities().hasProfession("Spy"));
        EXPECT_GE(offered.getHiringCost(&player), 0.0f);
        // No other nation took him.
        EXPECT_FALSE(offered.isInGame());
    }
}

// Each skill stands in the skill chooser's box its "Num" names: the spy's skills all named the first box, so each
// took it from the one before and a spy could learn only the last; the other professions shared boxes too.
TEST(CampaignHire, EveryProfessionsSkillsStandInBoxesOfTheirOwnAndANewSpyMayLearnOneForACity)
{
    LoadGameParams(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml");
    const OIP::IAttribute* skills = slparams::child(GetGameParams(), "PersonSkills");
    ASSERT_NE(skills, nullptr);
    const int boxes = shippedTuning("ai_slSkillsInProfessionMax", 0);
    const int beforeKey = shippedTuning("ai_slBeforeKeySkillsCount", 0);
    ASSERT_GT(boxes, 0);
    std::map<std::string, std::map<int, std::string>> taken;  // by profession: box -> skill
    std::map<std::string, std::set<std::string>> firstChoices;  // by profession: the skills a person may learn first
    for (uint32_t i = 0; i < skills->childCount(); ++i) {
        const OIP::IAttribute* skill = skills->childAt(i);
        const std::string name = skill->name().c_str();
        const std::string profession = slparams::getString(skill, "Profession");
        const int box = slparams::getInt(skill, "Num", -1);
        if (box < 0) continue;
        EXPECT_LT(box, boxes) << name << " stands in a box the chooser has not";
        const auto [at, fresh] = taken[profession].emplace(box, name);
        EXPECT_TRUE(fresh) << name << " and " << at->second << " share the box " << box;
        // The key skill shows once the person holds the skills before it.
        if (!slparams::getBool(skill, "IsKey", false) || beforeKey <= 0) firstChoices[profession].insert(name);
    }
    for (const char* profession : {"General", "Leader", "Spy"}) EXPECT_FALSE(firstChoices[profession].empty()) << profession;
    // A new spy can act on a foreign city with his first skill.
    EXPECT_TRUE(firstChoices["Spy"].count("Sabotage")) << "a new spy has no skill for a foreign city";
}
