/** @file WarAIBattleTest.cpp The war AI with soldiers: zone counts, attacking groups, key points, the artillery answer and a battle won. */
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAIKeyAreas.h"

#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticai/units/UnitPathHost.h"

#include "PathTestSupport.h"
#include "WarAITestSupport.h"
#include "units/infantry/InfantryTestSupport.h"

#include "engine/command/CommonCmdQueueManager.h"
#include "units/core/UnitEnv.h"

using namespace waraitest;
using infantrytest::Infantry;

namespace {

/// A command that runs until it is removed, under the name of a gun's command.
class NamedRun : public AbstractCommand {
public:
    explicit NamedRun(const char* name) : m_name(name) {}
    const char* getType() const override { return m_name; }
    int update() override { return 0; }

private:
    const char* m_name;
};

int livingMen(const TLBaseSquad* squad)
{
    int n = 0;
    for (int i = 0; i < squad->getUnitCount(); ++i) n += squad->getUnit(i)->isDead() ? 0 : 1;
    return n;
}

/**
 * Soldiers of the computer player 1 against player 0 on an open battle map of 60 × 40 tiles
 * (1,920 × 1,280), routed by the path map and marching in the unit layer's formations, with a
 * zone grid and a battle of key areas. The war AI runs after every game step, as the level
 * drives it.
 */
class WarAIFight : public Infantry {
protected:
    void SetUp() override
    {
        Infantry::SetUp();
        if (!CommonCmdQueueManager::getInstance()) queues = std::make_unique<CommonCmdQueueManager>();
        paths.setLandscape(&land);
        paths.setSources(&sources);
        paths.build();
        ASSERT_NE(paths.getMap(), nullptr);
        pathHost.setPathMap(&paths);
        TacticUnitHost::install(&pathHost);
    }
    void TearDown() override
    {
        ai.reset();
        zones.reset();
        if (queues) queues.reset();
        else if (CommonCmdQueueManager* q = CommonCmdQueueManager::getInstance()) q->clear();
        Infantry::TearDown();
        TacticUnitHost::install(nullptr);
        // Squads and soldiers act on steps picked by the global step counter: leave it at a round
        // phase, so later tests see the phase a fresh process gives them.
        while (unitenv::stepCounter() % 3600u != 0u) unitenv::advanceStepCounter();
    }
    /// Zones of `size` over the area from (0, 0) `width` east and `depth` south.
    void makeZones(int size, float width, float depth)
    {
        zones = std::make_unique<TLAIZoneManager>(size, size, false, 0.0f, 0.0f, width, depth);
    }
    void startAI()
    {
        ai = std::make_unique<TLMainWarAI>(&player, 0);
        ASSERT_TRUE(ai->init());
        ai->enabled = true;
    }
    /// Game steps, each followed by the war AI's step.
    void play(int n)
    {
        for (int i = 0; i < n; ++i) {
            steps(1);
            ai->execute(1.0f / 30.0f);
        }
    }
    /// Plays until the condition holds or the steps run out; the steps played.
    template <class Until>
    int playUntil(int most, Until until)
    {
        int n = 0;
        for (; n < most && !until(); ++n) play(1);
        return n;
    }
    unsigned flagsOf(const TLBaseSquad* s) { return ai->getSquadFlags(s->getName()).flags; }

    pathtest::TestLandscape land{60, 40, 100.0f};
    pathtest::TestSources sources;
    CTacticPassabilityMap paths;
    TacticPathUnitHost pathHost;
    TestWarBattle battle;
    TestWarPlayer player{1};
    std::unique_ptr<TLAIZoneManager> zones;
    std::unique_ptr<TLMainWarAI> ai;
    std::unique_ptr<CommonCmdQueueManager> queues;
    WarAICVarScope vars;
};

}  // namespace

TEST_F(WarAIFight, CountsEachPlayersUnitsPerZone)
{
    makeZones(300, 900, 300);
    men("riflemen", 1, {20, 0, -100}, 4);
    men("riflemen", 0, {320, 0, -100}, 3);
    men("riflemen", 0, {2000, 0, -100}, 4);  // outside the grid: in no zone, not in the next row
    TLManSquad* animals = men("riflemen", 9, {650, 0, -100}, 2);  // the animals' player counts for nobody
    std::vector<TLBaseUnit*> units;
    for (int i = 0; i < manager->getUnitCount(); ++i) units.push_back(manager->getUnit(i));
    zones->updateStats(1, 9, units);
    struct Expect {
        int zone, own, enemy, interest;
    };
    for (const Expect& e : {Expect{0, 4, 0, 0}, {1, 0, 3, 30}, {2, 0, 0, 0}}) {
        const TLAIZonePlayerStats& s = zones->getZone(e.zone)->getStats(1);
        EXPECT_EQ(s.ownUnits, e.own) << e.zone;
        EXPECT_EQ(s.enemyUnits, e.enemy) << e.zone;
        EXPECT_EQ(s.interest, e.interest) << e.zone;
    }
    ASSERT_NE(animals, nullptr);
}

TEST_F(WarAIFight, AnAttackingGroupGathersThenMarchesOnTheOutnumberedZone)
{
    // Zones of 300: 5 columns × 3 rows. The enemy's four men stand in zone 14 (centre 1350, −750).
    makeZones(300, 1500, 900);
    TLManSquad* enemy = men("riflemen", 0, {1300, 0, -750}, 4, 20.0f);
    TLManSquad* a = men("riflemen", 1, {60, 0, -100}, 4, 20.0f);
    TLManSquad* b = men("riflemen", 1, {400, 0, -700}, 4, 20.0f);
    TLManSquad* c = men("riflemen", 1, {60, 0, -400}, 4, 20.0f);
    ASSERT_TRUE(enemy && a && b && c);
    startAI();
    play(1);
    ASSERT_EQ(ai->mode, 1) << "12 against 4 attacks";
    const auto& groups = ai->attackingGroups->getGroups();
    ASSERT_EQ(groups.count(14), 1u);
    ASSERT_EQ(groups.at(14).size(), 1u);
    const TLAIAttackingGroup& g = groups.at(14).front();
    ASSERT_EQ(g.members.size(), 2u) << "two squads of four are enough against four";
    EXPECT_EQ(WarAISquads::squadOf(g.members[0]->squad), a);
    EXPECT_EQ(WarAISquads::squadOf(g.members[1]->squad), b);
    EXPECT_LT((g.gatheringPoint - b->calcCenter(true)).length(), 1.0f) << "the member nearest the zone";
    EXPECT_FALSE(g.gathered);
    EXPECT_EQ(ai->attackingGroups->getCommittedUnits(14), 8);
    ASSERT_EQ(player.attackPoints.size(), 1u);
    EXPECT_FLOAT_EQ(player.attackPoints[0].x, 1350.0f);
    // Another update makes no second group for the same zone: 8 already face its 4.
    play(31);
    EXPECT_EQ(groups.at(14).size(), 1u);

    const int gathering = playUntil(3000, [&] { return groups.at(14).front().gathered; });
    EXPECT_LT(gathering, 3000) << "the group gathered";
    EXPECT_LT((a->calcCenter(true) - g.gatheringPoint).squaredLength(), 300.0f * 300.0f) << "a came to b first";
    EXPECT_GT(gathering, 200) << "a had to walk to the gathering point";
    EXPECT_EQ(a->getFormation(), b->getFormation()) << "the group marches as one formation";
    EXPECT_NE(a->getFormation(), nullptr);
    // Marching: both squads go on toward the zone's centre, c stays where it was.
    const Vector3 cBefore = c->calcCenter(true);
    playUntil(3000, [&] { return livingMen(enemy) == 0 || a->calcCenter(true).x > 1000.0f; });
    EXPECT_GT(a->calcCenter(true).x, 900.0f);
    EXPECT_GT(b->calcCenter(true).x, 900.0f);
    EXPECT_LT((c->calcCenter(true) - cBefore).length(), 50.0f);
}

TEST_F(WarAIFight, SquadsCaptureAKeyPointAndHalfOfThemStayToDefendIt)
{
    vars.set("w_tileSize", "32");
    vars.set("ai_tlSelectAttackByRatio", "false");
    player.arrangeType = "attack";
    makeZones(300, 1200, 600);
    men("riflemen", 0, {3000, 0, -100}, 4);  // an enemy outside the grid: no zone to attack
    TestKeyArea* hill = battle.addKey("hill", {600, 0, -300}, 4);  // radius 128
    TestKeyArea* ford = battle.addKey("ford", {1100, 0, -500}, 4);
    TLManSquad* a = men("riflemen", 1, {100, 0, -100}, 4, 20.0f);
    TLManSquad* b = men("riflemen", 1, {100, 0, -250}, 4, 20.0f);
    ASSERT_TRUE(a && b);
    startAI();
    EXPECT_EQ(flagsOf(a), unsigned(AIAttacking));
    play(1);
    ASSERT_EQ(ai->mode, 1);
    EXPECT_EQ(flagsOf(a), unsigned(AIAttacking | AISendedToCapture));
    EXPECT_EQ(flagsOf(b), unsigned(AIAttacking | AISendedToCapture));
    CommonCmdQueueManager* q = CommonCmdQueueManager::getInstance();
    EXPECT_NE(q->getQueue("hill_StartCapturingListener"), nullptr);
    EXPECT_NE(q->getQueue("hill_CapturingListener"), nullptr);
    EXPECT_EQ(q->getQueue("ford_CapturingListener"), nullptr);

    const int arrived = playUntil(3000, [&] {
        return (a->calcCenter(true) - hill->centre).length() < 100 && (b->calcCenter(true) - hill->centre).length() < 100;
    });
    ASSERT_LT(arrived, 3000) << "both squads reached the hill";
    // The squads stand in it: the player starts taking it; two seconds later they are capturing.
    hill->capturing = 1;
    play(30);
    EXPECT_FALSE(flagsOf(a) & AICapturing) << "not before the delay";
    EXPECT_EQ(q->getQueue("ford_CapturingListener"), nullptr) << "nobody leaves the hill while it is being taken";
    play(40);
    EXPECT_EQ(flagsOf(a) & AICapturing, unsigned(AICapturing));
    EXPECT_EQ(flagsOf(b) & AICapturing, unsigned(AICapturing));
    EXPECT_EQ(q->getQueue("hill_StartCapturingListener"), nullptr) << "the listener ended";
    // Taken: the first half defends it, the other half goes on to the next key point. The area
    // changes hands right after an AI update, so its listener acts before the next one.
    playUntil(40, [&] { return ai->timer > 0.95f; });
    hill->capturing = -1;
    hill->owner = 1;
    playUntil(200, [&] { return q->getQueue("hill_CapturingListener") == nullptr; });
    EXPECT_EQ(q->getQueue("hill_CapturingListener"), nullptr);
    EXPECT_EQ(flagsOf(a) & (AIDefendingZone | AIAttacking | AICapturing), unsigned(AIDefendingZone));
    EXPECT_EQ(flagsOf(b) & (AIDefendingZone | AIAttacking | AICapturing), unsigned(AIAttacking));
    std::string text;
    ai->getSquadFlagsText(a, text);
    EXPECT_EQ(text, " AISendedToCapture AIDefendingZone   ");
    playUntil(3000, [&] { return q->getQueue("ford_CapturingListener") != nullptr; });
    EXPECT_NE(q->getQueue("ford_CapturingListener"), nullptr) << "b was sent on to the ford";
    playUntil(3000, [&] { return (b->calcCenter(true) - ford->centre).length() < 150; });
    EXPECT_LT((b->calcCenter(true) - ford->centre).length(), 150.0f);
    EXPECT_LT((a->calcCenter(true) - hill->centre).length(), 150.0f) << "a stayed on the hill";
    // Lost again while b still attacks: nobody is called back.
    hill->owner = 0;
    EXPECT_TRUE(ai->getAreaBack(hill));
    EXPECT_EQ(flagsOf(a) & AIDefendingZone, unsigned(AIDefendingZone));
}

TEST_F(WarAIFight, AnswersAFiringEnemyGunWithItsOwnGunAndABomber)
{
    vars.set("ai_ProbToArtilleryAnswerFire", "1");
    vars.set("ai_ProbToBombersAttackArtillery", "1");
    makeZones(300, 1500, 900);
    men("riflemen", 1, {100, 0, -100}, 2);
    men("riflemen", 0, {1400, 0, -800}, 2);
    const OIP::IAttribute* row = GetGameParam("Units", "riflemen");  // FireRange 300: answers within 240
    auto gun = [&](int owner, const Vector3& at, const char* running) {
        unittest::TestUnit* u = unit(UnitType::ArtilleryUnit, at, owner);
        u->setParams(row);
        u->setFlag(0x400000 | UF_ROOT_ONLY, true);  // a howitzer
        u->getMainQueue()->addCommand(new NamedRun(running));
        return u;
    };
    unittest::TestUnit* mine = gun(1, {500, 0, -500}, "AICStayAtPlace");
    unittest::TestUnit* far = gun(1, {100, 0, -800}, "AICStayAtPlace");
    unittest::TestUnit* theirs = gun(0, {700, 0, -500}, "AICFire");
    unittest::TestUnit* mineFiring = gun(1, {900, 0, -100}, "AICFire");
    player.count[WarAIPlayer::Bomber] = 1;
    startAI();
    play(1);
    ASSERT_EQ(mine->orders.size(), 1u) << "the gun in range answers";
    EXPECT_TRUE(mine->orders[0].hasFlag(TGT_ATTACK_POINT));
    EXPECT_TRUE(mine->orders[0].hasFlag(TGT_NUMBER));
    EXPECT_EQ(mine->orders[0].number, 5);
    EXPECT_FLOAT_EQ(mine->orders[0].point.x, 700.0f);
    EXPECT_TRUE(far->orders.empty()) << "out of range";
    ASSERT_EQ(player.calls.size(), 1u);
    EXPECT_EQ(player.calls[0].kind, int(WarAIPlayer::Bomber));
    EXPECT_FLOAT_EQ(player.calls[0].at.x, 700.0f);
    // The mini-map: the own firing gun is an artillery point, the list ends after it.
    EXPECT_FLOAT_EQ(ai->artilleryPoints[0].x, 900.0f);
    EXPECT_EQ(ai->artilleryPoints[1], Vector3(0, 0, 0));
    // The enemy gun falls silent: no answer, and the firing list is emptied before it is refilled.
    theirs->getMainQueue()->clear(false, false);
    mineFiring->getMainQueue()->clear(false, false);
    play(31);
    EXPECT_EQ(ai->artilleryPoints[0], Vector3(0, 0, 0));
    EXPECT_EQ(player.calls.size(), 1u);
}

TEST_F(WarAIFight, IconPointsMergeWithin400AndTheBattleListHoldsNineteen)
{
    makeZones(300, 1500, 900);
    men("riflemen", 0, {1400, 0, -800}, 1);
    // 28 men in attack, all 500 or more apart and in sight.
    std::vector<TLBaseUnit*> own;
    for (int s = 0; s < 7; ++s) {
        TLManSquad* squad = men("riflemen", 1, {0, 0, -100.0f - 500.0f * float(s)}, 4, 500.0f);
        ASSERT_NE(squad, nullptr);
        for (int i = 0; i < squad->getUnitCount(); ++i) own.push_back(squad->getUnit(i));
    }
    startAI();
    for (TLBaseUnit* u : own) u->setFlag(UF_IN_ATTACK | UF_ROOT_ONLY, true);
    ai->updateEnemiesMinimap();
    int n = 0;
    while (n < int(ai->battlePoints.size()) && ai->battlePoints[size_t(n)] != Vector3(0, 0, 0)) ++n;
    EXPECT_EQ(n, 19);
    for (size_t i = 1; i < own.size(); ++i) own[i]->setPosition(own[0]->getPosition() + Vector3(399.0f * float(i % 2), 0, 0));
    ai->updateEnemiesMinimap();
    EXPECT_NE(ai->battlePoints[0], Vector3(0, 0, 0));
    EXPECT_EQ(ai->battlePoints[1], Vector3(0, 0, 0)) << "points closer than 400 merge";
}

TEST_F(WarAIFight, ScoutsGoToTheBestZonesThatAreNotTheirOwn)
{
    makeZones(300, 900, 300);
    men("riflemen", 0, {850, 0, -100}, 1);
    startAI();
    // Scout planes in reserve: one support call per call left, best zones first, cycling.
    player.reserve[WarAIPlayer::Scout] = 2;
    player.count[WarAIPlayer::Scout] = 4;
    zones->getZone(1)->weight = 50;
    ai->reconnoitre();
    ASSERT_EQ(player.calls.size(), 4u);
    EXPECT_FLOAT_EQ(player.calls[0].at.x, 450.0f);
    EXPECT_FLOAT_EQ(player.calls[3].at.x, player.calls[0].at.x);
    // Planes in reserve but no call left: nothing, not even the scout squads.
    player.calls.clear();
    player.count[WarAIPlayer::Scout] = 0;
    ai->reconnoitre();
    EXPECT_TRUE(player.calls.empty());
}

TEST_F(WarAIFight, ForgetsDeletedSquadsAndIdlesWhenAllItsMenAreDead)
{
    makeZones(300, 1500, 900);
    TLManSquad* enemy = men("riflemen", 0, {1300, 0, -750}, 4, 20.0f);
    TLManSquad* a = men("riflemen", 1, {60, 0, -100}, 4, 20.0f);
    TLManSquad* b = men("riflemen", 1, {400, 0, -700}, 4, 20.0f);
    men("riflemen", 1, {60, 0, -400}, 4, 20.0f);
    ASSERT_TRUE(enemy && a && b);
    startAI();
    play(1);
    const auto& groups = ai->attackingGroups->getGroups();
    ASSERT_EQ(groups.at(14).front().members.size(), 2u);
    manager->deleteSquad(b);
    play(31);
    EXPECT_EQ(groups.at(14).front().members.size(), 1u) << "the deleted squad left its group";
    for (const TLAISquadSpecifierPtr& s : ai->specifiers->getSpecifiers()) EXPECT_NE(WarAISquads::squadOf(s->squad), nullptr);
    // Every man of the AI dead: the update stops after counting and orders nothing.
    manager->killAllUnits(1, false);
    play(31);
    EXPECT_EQ(ai->ownUnits, 0);
    const size_t groupsBefore = groups.at(14).size();
    const std::vector<Vector3> pointsBefore = player.attackPoints;
    play(90);
    EXPECT_EQ(groups.at(14).size(), groupsBefore);
    EXPECT_EQ(player.attackPoints.size(), pointsBefore.size());
}

TEST_F(WarAIFight, TheComputerPlayerBeatsAPassiveSide)
{
    RandomTable::init(11);
    shotLog.hits = true;
    shotLog.hitChance = 0.3f;
    shotLog.damage = 40.0f;
    // Zones of 400 over 1600 × 800; the passive side holds two zones in the east.
    makeZones(400, 1600, 800);
    std::vector<TLManSquad*> passive = {men("riflemen", 0, {1350, 0, -200}, 4, 20.0f), men("riflemen", 0, {1350, 0, -600}, 4, 20.0f)};
    std::vector<TLManSquad*> mine;
    for (int i = 0; i < 5; ++i) mine.push_back(men("riflemen", 1, {60, 0, -80.0f - 150.0f * float(i)}, 4, 20.0f));
    startAI();
    auto alive = [](const std::vector<TLManSquad*>& side) {
        int n = 0;
        for (const TLManSquad* s : side) n += livingMen(s);
        return n;
    };
    std::set<int> attacked;
    const int played = playUntil(9000, [&] {
        for (const auto& [zone, groups] : ai->attackingGroups->getGroups())
            if (!groups.empty()) attacked.insert(zone);
        return alive(passive) == 0 || alive(mine) == 0;
    });
    EXPECT_LT(played, 9000) << "passive " << alive(passive) << ", computer " << alive(mine);
    EXPECT_EQ(alive(passive), 0);
    EXPECT_GT(alive(mine), 0);
    EXPECT_EQ(attacked, (std::set<int>{3, 7})) << "both held zones were attacked";
}

TEST_F(WarAIFight, InDefenceSoldiersTakeTheNearestHousesKeyPointsFirstAndOtherSquadsGuardTheKeyPoints)
{
    vars.set("w_tileSize", "32");
    makeZones(300, 1500, 900);
    men("riflemen", 0, {1400, 0, -800}, 4);
    men("riflemen", 0, {1400, 0, -500}, 4);
    TestKeyArea* hill = battle.addKey("hill", {600, 0, -300}, 4);  // radius 128
    battle.roomyHouses = {{150, 0, -150}, {620, 0, -320}, {300, 0, -700}};
    TLManSquad* near = men("riflemen", 1, {100, 0, -100}, 2, 20.0f);
    TLManSquad* far = men("riflemen", 1, {320, 0, -650}, 2, 20.0f);
    unittest::TestUnit* tank = unit(UnitType::tank, {100, 0, -400}, 1);
    TLBaseSquad* tanks = squad("riflemen", 1, {tank});
    ASSERT_TRUE(near && far && tanks);
    tanks->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, true);
    startAI();
    play(1);
    ASSERT_EQ(ai->mode, 0) << "5 against 8 defends";
    // The house in the key point goes first, to the first free squad; the next takes the nearest left.
    EXPECT_TRUE(near->hasFlag(UF_SENDED_AI));
    EXPECT_TRUE(far->hasFlag(UF_SENDED_AI));
    playUntil(1500, [&] { return (near->calcCenter(true) - Vector3(620, 0, -320)).length() < 60; });
    EXPECT_LT((near->calcCenter(true) - Vector3(620, 0, -320)).length(), 60.0f);
    EXPECT_LT((far->calcCenter(true) - Vector3(300, 0, -700)).length(), 60.0f);
    // The tank squad is posted inside the key point and defends it.
    ASSERT_FALSE(tank->orders.empty());
    const TLTarget& posted = tank->orders.front();
    EXPECT_TRUE(posted.hasFlag(TGT_AI_ORDER));
    EXPECT_LE(std::abs(posted.point.x - hill->centre.x), 128.0f + 50.0f);
    EXPECT_LE(std::abs(posted.point.z - hill->centre.z), 128.0f + 50.0f);
    EXPECT_EQ(flagsOf(tanks), unsigned(AIDefendingZone));
    EXPECT_FALSE(tanks->hasFlag(UF_NO_TASKS));
}

TEST_F(WarAIFight, EveryEleventhUpdateClearsUpFarDefendersAndTurnsIdleSquadsOnTheLastHowitzers)
{
    vars.set("w_tileSize", "32");
    vars.set("ai_tlIgnoreKeyPoints", "true");
    makeZones(300, 1500, 900);
    battle.addKey("hill", {100, 0, -100}, 1);
    unittest::TestUnit* howitzer = unit(UnitType::ArtilleryUnit, {1400, 0, -100}, 0);
    howitzer->setFlag(0x400000 | UF_ROOT_ONLY, true);
    TLBaseSquad* guns = squad("riflemen", 0, {howitzer});
    unittest::TestUnit* tank = unit(UnitType::tank, {1400, 0, -800}, 1);
    TLBaseSquad* tanks = squad("riflemen", 1, {tank});
    ASSERT_TRUE(guns && tanks);
    startAI();
    ai->getSquadFlags(tanks->getName()).flags = AIDefendingZone;
    tanks->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, true);
    for (int update = 1; update <= 10; ++update) ai->executeAI(1.0f / 30.0f);
    EXPECT_EQ(flagsOf(tanks), unsigned(AIDefendingZone));
    EXPECT_EQ(tanks->getTargetSquad(), nullptr);
    ai->executeAI(1.0f / 30.0f);
    EXPECT_EQ(flagsOf(tanks), 0u) << "a defender far from every key point is released";
    EXPECT_EQ(tanks->getTargetSquad(), guns) << "the enemy has nothing left but a manned howitzer";
    EXPECT_EQ(ai->cleanupCounter, 10);
    // An unmanned howitzer no longer counts.
    tanks->setTargetSquad(nullptr, false);
    howitzer->crewed = false;
    for (int update = 1; update <= 11; ++update) ai->executeAI(1.0f / 30.0f);
    EXPECT_EQ(tanks->getTargetSquad(), nullptr);
}

TEST_F(WarAIFight, WithoutScoutPlanesAScoutSquadGoesToTheBestZoneThatIsNotItsOwn)
{
    makeZones(300, 900, 300);
    men("riflemen", 0, {2000, 0, -150}, 1);  // outside the grid: no zone to attack
    // Six squads against one man: one of them (the first) scouts.
    TLManSquad* scout = men("riflemen", 1, {420, 0, -150}, 2, 20.0f);
    std::vector<TLManSquad*> others;
    for (int i = 0; i < 5; ++i) others.push_back(men("riflemen", 1, {60, 0, -40.0f - 50.0f * float(i)}, 2, 20.0f));
    zones->getZone(1)->weight = 50;  // the scout's own zone is the best
    zones->getZone(2)->weight = 20;
    startAI();
    play(1);
    ASSERT_EQ(ai->specifiers->getCount(TLAISquadSpecifier::Scout), 1);
    const Vector3 othersBefore = others[0]->calcCenter(true);
    // It heads east into zone 2 (x from 600); once there, that is its own zone and it is sent on.
    const int steps = playUntil(900, [&] { return scout->calcCenter(true).x > 600.0f; });
    EXPECT_LT(steps, 900) << "sent to the second best zone, east of its own";
    EXPECT_LT((others[0]->calcCenter(true) - othersBefore).length(), 40.0f);
}

TEST_F(WarAIFight, OnlyTheLivingMenOfASquadMustShareAPosture)
{
    struct Case {
        const char* what;
        bool firstDead;
        int lyingMan;  ///< a man set lying (−1: none)
        bool uniform;
    };
    const Case cases[] = {
        {"all standing", false, -1, true},
        {"the first man dead, the others standing", true, -1, true},
        {"the first man dead, the second lying", true, 1, false},
        {"the first man lying, the others standing", false, 0, false},
        {"the dead first man was lying, the others stand", true, 0, true},
    };
    float z = -100;
    for (const Case& c : cases) {
        TLManSquad* s = men("riflemen", 1, {100, 0, z}, 4, 20.0f);
        z -= 100;
        ASSERT_NE(s, nullptr);
        if (c.lyingMan >= 0) man(s, c.lyingMan)->setUnitState(UnitState::LYING);
        if (c.firstDead) s->getUnit(0)->kill(true);
        EXPECT_EQ(TLMainWarAI::isSquadStateUniform(s), c.uniform) << c.what;
    }
}

TEST_F(WarAIFight, ASquadThatLostItsFirstManIsStillSentToCapture)
{
    vars.set("w_tileSize", "32");
    vars.set("ai_tlSelectAttackByRatio", "false");
    player.arrangeType = "attack";
    makeZones(300, 1200, 600);
    men("riflemen", 0, {3000, 0, -100}, 4);  // an enemy outside the grid: no zone to attack
    battle.addKey("hill", {600, 0, -300}, 4);
    TLManSquad* a = men("riflemen", 1, {100, 0, -100}, 4, 20.0f);
    ASSERT_NE(a, nullptr);
    a->getUnit(0)->kill(true);
    startAI();
    play(1);
    ASSERT_EQ(ai->mode, 1);
    EXPECT_EQ(flagsOf(a) & AISendedToCapture, unsigned(AISendedToCapture)) << "three living men are enough to capture";
    EXPECT_NE(CommonCmdQueueManager::getInstance()->getQueue("hill_CapturingListener"), nullptr);
}
