// A strategic battle on a tactical map: the armies' squads take the field, the battle is fought headless, and its
// losses, winner and the capture go back to the campaign.
#include "StrategicLevel/battles/BattleWorld.h"
#include "strategicbattle/StrategicBattleBuilder.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "tacticlevel/AshfordBattle.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

#include <gtest/gtest.h>

namespace {

// The players of the battle world and the game's own squad templates, so that both levels know the same "Units".
std::string campaignTables()
{
    std::string text;
    plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", text);
    const size_t from = text.find("<object name=\"Units\">");
    size_t depth = 0, at = from;
    do {
        const size_t open = text.find("<object", at), close = text.find("</object>", at);
        if (open < close) depth += 1, at = open + 7;
        else depth -= 1, at = close + 9;
    } while (depth > 0 && at < text.size());
    return "<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/><object name=\"Rebel\"/></object>"
           "<object name=\"Relations\"/>" +
           text.substr(from, at - from);
}

std::vector<TLBaseSquad*> squadsOf(int player)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    PtrArray found;
    TLUnitManager::getInstance()->getSquads(filter, &found);
    std::vector<TLBaseSquad*> out;
    for (int i = 0; i < found.getCount(); ++i) out.push_back(found.get<TLBaseSquad>(i));
    return out;
}

// Seasoned men: the game's templates carry no combat table of the campaign, so it is experience that lets them hurt each other.
void season(SLArmy& army)
{
    for (SLSquad* s : army.getSquads().getGroup(0))
        for (SLUnitState* u : s->units()) u->Experience = 1.0f;
}

}  // namespace

TEST(StrategicBattle, TheArmiesFightOnTheCitysMapAndTheOutcomeComesBack)
{
    ashfordtest::AshfordBattle battle;
    ASSERT_TRUE(battle.level);
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    battleworld::World w(5, campaignTables());
    const int city = w.addCity(1, "rifleman_allies 2");
    w.addCity(1);
    const int attacker = w.addPerson(0, Vector3(500, 0, 0), "rifleman_ussr 3");
    SLArmy& army = *w.people[attacker].army;
    season(army);
    season(w.garrison(city));
    army.getSquads().getGroup(0)[0]->units()[0]->Health *= 0.5f;  // a wounded man goes to battle wounded
    const float woundedHealth = army.getSquads().getGroup(0)[0]->units()[0]->Health;
    w.manager->attackCity(city, attacker, false, false, false);
    w.manager->answer("sl_battle_start_btn");
    ASSERT_EQ(w.manager->getState(), CBattleManager::TacticalPrepared);
    ASSERT_EQ(w.tactical.maps.size(), 1u);

    StrategicBattleBuilder builder(w.manager->getInterModuleData());
    std::string why;
    ASSERT_TRUE(builder.build(*battle.level, why)) << why;
    CTacticLevel& level = *battle.level;
    const int ours = builder.getTacticalPlayer(0), theirs = builder.getTacticalPlayer(1);
    EXPECT_EQ(level.getTLPlayer(ours)->getArrangeType(), "attack") << "the attacking person takes the attackers' side";
    EXPECT_EQ(level.getMyPlayerId(), ours) << "the campaign's player commands its own army";
    EXPECT_EQ(level.getPlayerIdByStrategicId(0), ours);
    EXPECT_EQ(level.getPlayerIdByStrategicId(1), theirs);
    EXPECT_TRUE(LevelShell::current().strategicHost());

    const std::vector<TLBaseSquad*> attackers = squadsOf(ours), defenders = squadsOf(theirs);
    ASSERT_EQ(attackers.size(), 3u) << "the map's own squads left, the army's came";
    ASSERT_EQ(defenders.size(), 2u);
    for (TLBaseSquad* s : attackers) EXPECT_EQ(s->getTemplateName(), "rifleman_ussr");
    float lowest = 1e9f;
    for (TLBaseSquad* s : attackers)
        for (int i = 0; i < s->getUnitCount(); ++i) lowest = std::min(lowest, s->getUnit(i)->getHealth());
    EXPECT_FLOAT_EQ(lowest, woundedHealth) << "units keep the health they had on the campaign";

    // The battle: the defenders fall, the attackers lose one squad.
    for (TLBaseSquad* s : defenders)
        for (int i = 0; i < s->getUnitCount(); ++i) s->getUnit(i)->kill(true);
    for (int i = 0; i < attackers[2]->getUnitCount(); ++i) attackers[2]->getUnit(i)->kill(true);
    level.gameOver(ours);
    builder.writeBack(level);
    const AttrHolder players = w.manager->getInterModuleData().getObjectAttribute("Players", false);
    EXPECT_TRUE(players.getObjectAttribute("Player0", false).getObjectAttribute("Player", false).getBoolAttribute("IsWin", false)->getValue());
    EXPECT_FALSE(LevelShell::current().strategicHost());

    LogCapture log;
    w.manager->readResults();
    EXPECT_EQ(log.count("ERROR"), 0u);
    EXPECT_TRUE(w.happened("capture 0 by 0 reason 6"));
    EXPECT_EQ(army.getSquadCount(), 2) << "the fallen squad is gone from the army";
    EXPECT_EQ(w.garrison(city).getSquadCount(), 0);
    EXPECT_EQ(w.manager->getLastResult().getWinner(), 0);
    EXPECT_EQ(w.manager->getState(), CBattleManager::Idle);
}

TEST(StrategicBattle, SidesTheMapCannotTakeAreRefused)
{
    ashfordtest::AshfordBattle battle;
    ASSERT_TRUE(battle.level);
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    battleworld::World w(5, campaignTables());
    const int city = w.addCity(1, "rifleman_allies 2");
    const int attacker = w.addPerson(0, Vector3(500, 0, 0), "rifleman_ussr 2");
    season(*w.people[attacker].army);
    season(w.garrison(city));
    w.manager->attackCity(city, attacker, false, false, false);
    w.manager->answer("sl_battle_start_btn");
    const AttrHolder tree = w.manager->getInterModuleData();
    // A tree whose attackers name a template this game does not have.
    const AttrHolder squads = tree.getObjectAttribute("Players", false).getObjectAttribute("Player0", false)
                                  .getObjectAttribute("Army", false).getObjectAttribute("ArmySquads", false);
    for (const auto& entry : squads) AttrHolder::fromAttribute(entry.second).getStringAttribute("Type", true)->setValue("nosuch");
    StrategicBattleBuilder builder(tree);
    std::string why;
    EXPECT_FALSE(builder.build(*battle.level, why));
    EXPECT_NE(why.find("side 0"), std::string::npos) << why;
    EXPECT_FALSE(LevelShell::current().strategicHost());
    // The campaign goes on: the battle is decided there, with nothing of the attackers lost.
    w.manager->readResults();
    EXPECT_EQ(w.people[attacker].army->getSquadCount(), 2);
}
