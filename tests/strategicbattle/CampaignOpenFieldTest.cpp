// A clash of two campaign armies fought on the open field in the running program, headless: what the player's men
// see of the enemy, and that the two sides meet and fight.
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "core/config/CoreCVars.h"
#include "gui/GuiEvents.h"
#include "platform/keycodes.h"
#include "strategicbattle/StrategicBattleHost.h"
#include "support/CVarOverride.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "tacticlevel/hud/TacticLevelMiniMap.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/squads/TLBaseSquad.h"

#include "CampaignGame.h"

#include <gtest/gtest.h>

using namespace campaigngame;

namespace {

int livingMen(int player)
{
    int n = 0;
    for (TLBaseSquad* s : squadsOfPlayer(player))
        for (int i = 0; i < s->getUnitCount(); ++i) n += s->getUnit(i) && !s->getUnit(i)->isDead();
    return n;
}

/// Whether the local player sees the man: out of his fog (the mini-map's test) and shown on the screen.
bool seen(const CTacticLevel& battle, const TLBaseUnit& man)
{
    return !battle.isPointInFog(man.getPosition()) && man.hasFlag(UF_VISIBLE);
}

/// The enemy's marks on the battle's mini-map, its squads' layer made again now.
int enemyMarks(CTacticLevel& battle)
{
    auto* mini = battle.getParts().miniMap ? dynamic_cast<CTacticLevelMiniMap*>(battle.getParts().miniMap->renderObject()) : nullptr;
    if (!mini) return -1;
    mini->updateUnitMarkers();
    // Each mark is six corners; its material is the sixteenth of the atlas its first corner's u starts in.
    constexpr int kEnemy = 5;
    const auto& layer = mini->getLayer(1);
    int n = 0;
    for (size_t k = 0; k + 5 < layer.size(); k += 6) n += int(layer[k].u / 0.0625f + 0.5f) == kEnemy;
    return n;
}

}  // namespace

// Whichever side attacks, the enemy stays hidden while far, shows once the player's men have him in sight, and the
// two sides come in reach of each other and fight.
TEST(CampaignOpenField, TheEnemyShowsOnceThePlayersMenHaveHimInSightAndBothSidesFight)
{
    RUN_IN_A_FRESH_PROCESS();
    for (const bool playerAttacks : {false, true}) {
        SCOPED_TRACE(playerAttacks ? "the player attacks" : "the player is attacked");
        GameRoot root;
        Game game;
        CVarOverride cityRadius("ai_slCityFishRad", "60");
        CVarOverride field("ai_slUseTacticMap", "Openfield.mpa");
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.startCampaignWithEveryFrame());
        StrategicSession* session = game.session();
        ASSERT_NE(session, nullptr);
        CBattleManager& battles = *session->getBattles();
        CampaignAttack sides;
        ASSERT_TRUE(armAttack(*session, sides));
        // A Borovian general with an army of his own.
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        int foe = -1;
        for (int id : players.getPlayer(sides.borovia)->getPersons())
            if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) foe = id;
        ASSERT_GE(foe, 0);
        SLArmy* foeArmy = session->getArmies()->findArmy(SLArmyRef::person(foe), true);
        ASSERT_NE(foeArmy, nullptr);
        foeArmy->removeAllSquads();
        for (int i = 0; i < 3; ++i) ASSERT_NE(foeArmy->createSquad("rifleman_ussr"), nullptr);

        LogCapture log;
        if (playerAttacks) SLBattlesFace::get().attackPerson(sides.general, foe);
        else SLBattlesFace::get().attackPerson(foe, sides.general);
        ASSERT_NE(battles.getDialog(), nullptr) << "the pre-battle dialog asks the player";
        ActionEvent start;
        start.command = "sl_battle_start_btn";
        battles.getDialog()->actionPerformed(&start);
        ASSERT_TRUE(game.host->isBattleRunning()) << log.text();
        EXPECT_EQ(battles.getTacticMapName(), "Openfield.mpa");
        CTacticLevel* battle = CTacticLevel::getInstance();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(game.runUntil([&] { return battle->isArrangeMode(); }, 400));
        input_events::KeyEvent enter = typedKey(DIK_RETURN);
        game.app->GetPlayedLevel()->onKey(enter);
        ASSERT_TRUE(game.runUntil([&] { return !battle->isArrangeMode(); }, 10));
        const int ours = battle->getPlayerIdByStrategicId(sides.alvenia), theirs = battle->getPlayerIdByStrategicId(sides.borovia);
        ASSERT_EQ(battle->getMyPlayerId(), ours) << "the campaign's player commands his own army";
        ASSERT_NE(ours, theirs);
        ASSERT_EQ(squadsOfPlayer(ours).size(), 3u);
        ASSERT_EQ(squadsOfPlayer(theirs).size(), 3u);

        // Far apart, the enemy is hidden from the player.
        game.runUntil([] { return false; }, 60);
        for (TLBaseSquad* s : squadsOfPlayer(theirs)) EXPECT_FALSE(seen(*battle, *s->getUnit(0))) << "seen from across the field";
        EXPECT_EQ(enemyMarks(*battle), 0) << "the mini-map shows the enemy across the field";

        // The player's men come within sight of the enemy, beyond the reach of their rifles.
        TLBaseSquad* first = squadsOfPlayer(theirs)[0];
        const float sight = squadsOfPlayer(ours)[0]->getViewRadius();
        ASSERT_GT(sight, 0.0f);
        const Vector3 enemy = first->getUnit(0)->getPosition();
        const Vector3 away = squadsOfPlayer(ours)[0]->getUnit(0)->getPosition() - enemy;
        const Vector3 direction = Vector3(away.x, 0.0f, away.z).normalizedCopy();
        for (TLBaseSquad* s : squadsOfPlayer(ours)) s->placeAt(enemy + direction * (sight * 0.7f));
        ASSERT_TRUE(game.runUntil([&] { return !game.app->GetTacticLevel() || seen(*battle, *first->getUnit(0)); }, 300))
            << "the enemy within sight stays hidden: in the fog " << battle->isPointInFog(first->getUnit(0)->getPosition())
            << ", shown " << first->getUnit(0)->hasFlag(UF_VISIBLE);
        ASSERT_NE(game.app->GetTacticLevel(), nullptr);
        EXPECT_GT(enemyMarks(*battle), 0) << "the enemy in sight is not on the mini-map";

        // Both sides come in reach of each other: each loses men to the other's fire.
        const int oursBefore = livingMen(ours), theirsBefore = livingMen(theirs);
        int oursLeft = oursBefore, theirsLeft = theirsBefore;
        game.runUntil([&] {
            if (!game.app->GetTacticLevel()) return true;
            oursLeft = livingMen(ours);
            theirsLeft = livingMen(theirs);
            return oursLeft < oursBefore && theirsLeft < theirsBefore;
        }, 6000);
        EXPECT_LT(theirsLeft, theirsBefore) << "the player's men never had the enemy in reach";
        EXPECT_LT(oursLeft, oursBefore) << "the enemy never had the player's men in reach";
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    }
}
