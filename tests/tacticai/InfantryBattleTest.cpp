/** @file InfantryBattleTest.cpp Soldiers on the path map: routes round houses, squads in formation, and two squads fighting it out. */
#include "tacticai/units/UnitFormation.h"
#include "tacticai/units/UnitPathHost.h"

#include "PathTestSupport.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/InfantryTestSupport.h"

namespace {

using infantrytest::Infantry;
using pathtest::TestLandscape;
using pathtest::TestSources;

/**
 * Soldiers on a 40 × 40-tile battle map (1,280 a side) with two houses in the middle, routed by
 * the path map through the unit layer's path host, in formations made by it.
 */
class InfantryBattle : public Infantry {
protected:
    void SetUp() override
    {
        Infantry::SetUp();
        sources.addHouse(&houseA, AI::Path::PathHouse::Habitation, {560, 0, -720}, {720, 0, -560});
        sources.addHouse(&houseB, AI::Path::PathHouse::Habitation, {300, 0, -420}, {380, 0, -340});
        paths.setLandscape(&land);
        paths.setSources(&sources);
        paths.build();
        ASSERT_NE(paths.getMap(), nullptr);
        pathHost.setPathMap(&paths);
        TacticUnitHost::install(&pathHost);
    }
    void TearDown() override
    {
        Infantry::TearDown();
        TacticUnitHost::install(nullptr);
    }
    /// Not on a house or other closed ground (the marks of standing men do not count).
    bool onOpenGround(const TLBaseUnit* unit) const
    {
        AI::Path::CPathFindUnit request = AI::Path::requestOf(*unit);
        request.mask &= ~int(AI::Path::Word::Occupied);
        return paths.isPassable(request, unit->getPosition());
    }

    /// Deeper than one path cell inside the box of a house.
    bool insideAHouse(const Vector3& p) const
    {
        for (const auto& h : sources.houses)
            if (p.x > h.boxMin.x + 16 && p.x < h.boxMax.x - 16 && p.z > h.boxMin.z + 16 && p.z < h.boxMax.z - 16) return true;
        return false;
    }

    TestLandscape land{40, 40, 100.0f};  // above the low ground everywhere
    TestSources sources;
    int houseA = 0, houseB = 0;
    CTacticPassabilityMap paths;
    TacticPathUnitHost pathHost;
};

}  // namespace

TEST_F(InfantryBattle, ASoldierRunsRoundAHouseToHisGoal)
{
    TLManUnit* man = soldier("riflemen", 0, {640, 0, -480});
    ASSERT_NE(man, nullptr);
    ASSERT_NE(dynamic_cast<AI::Path::UnitPathRequestHolder*>(man->getPathRequest()), nullptr) << "the soldier's own request";
    EXPECT_EQ(AI::Path::requestOf(*man).mask, 0xFF63F0);
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AISoldierCommands::AICMoveToEx(Vector3(640, 0, -800), true, 4.0f, 4.0f, true));
    int blocked = 0, taken = 0;
    float aside = 0.0f;
    for (; taken < 600 && man->getMainQueue()->findCommandInTree("AICMoveToEx"); ++taken) {
        steps(1);
        if (!onOpenGround(man)) ++blocked;
        aside = std::max(aside, std::fabs(man->getPosition().x - 640.0f));
    }
    EXPECT_LT(taken, 600);
    EXPECT_EQ(blocked, 0) << "never through the house";
    EXPECT_GT(aside, 80.0f) << "round the house, which stands 80 to either side of the straight way";
    EXPECT_LT((man->getPosition() - Vector3(640, 0, -800)).length(), 16.0f) << "within his goal's cell";
}

TEST_F(InfantryBattle, AHouseRaisedAcrossHisRouteLeavesHimToFinishHisMoveAndTheNextOneGoesRoundIt)
{
    TLManUnit* man = soldier("riflemen", 0, {200, 0, -200});
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AISoldierCommands::AICMoveToEx(Vector3(1000, 0, -200), true, 4.0f, 4.0f, true));
    steps(20);
    // A house goes up across the way (its imprint on the path map, as a house placed in the editor leaves).
    int wall = 0;
    const AI::Path::PathHouse& house = sources.addHouse(&wall, AI::Path::PathHouse::Habitation, {560, 0, -320}, {640, 0, -80});
    paths.addHouse(house);
    int taken = 0;
    for (; taken < 900 && man->getMainQueue()->findCommandInTree("AICMoveToEx"); ++taken) steps(1);
    EXPECT_LT(taken, 900) << "the running move keeps its route and ends; nothing hangs";
    // The next order asks the path map again and goes round the new house.
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AISoldierCommands::AICMoveToEx(Vector3(200, 0, -200), true, 4.0f, 4.0f, true));
    int inside = 0;
    for (taken = 0; taken < 900 && man->getMainQueue()->findCommandInTree("AICMoveToEx"); ++taken) {
        steps(1);
        inside += insideAHouse(man->getPosition()) ? 1 : 0;
    }
    EXPECT_LT(taken, 900);
    EXPECT_EQ(inside, 0);
    EXPECT_LT((man->getPosition() - Vector3(200, 0, -200)).length(), 16.0f);
}

TEST_F(InfantryBattle, TwoSquadsInOneFormationMarchPastTheHousesAndStandAtTheirPlaces)
{
    for (auto& player : host.players) player->warAI = false;
    TLManSquad* first = men("riflemen", 0, {150, 0, -150}, 4);
    TLManSquad* second = men("gunners", 0, {150, 0, -230}, 4);
    SquadFormation* formation = manager->newFormation();
    ASSERT_NE(dynamic_cast<UnitFormation*>(formation), nullptr);
    formation->addSquad(first);
    formation->addSquad(second);
    EXPECT_EQ(first->getFormation(), formation);
    EXPECT_EQ(formation->getSquadCount(), 2);
    steps(2);
    const Vector3 goal(900, 0, -900);
    for (TLManSquad* squad : {first, second}) {
        TLTarget order;
        order.setPoint(goal);
        ASSERT_TRUE(squad->giveOrder(order));
    }
    int blocked = 0;
    for (int i = 0; i < 1200; ++i) {
        steps(1);
        for (TLManSquad* squad : {first, second})
            for (int u = 0; u < squad->getUnitCount(); ++u) blocked += insideAHouse(squad->getUnit(u)->getPosition()) ? 1 : 0;
    }
    EXPECT_EQ(blocked, 0) << "followers may clip a house's edge cells (their waypoints count within 30), never its walls";
    TLBaseUnit* leader = formation->getLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_LT((leader->getPosition() - goal).length(), 80.0f);
    for (TLManSquad* squad : {first, second})
        for (int u = 0; u < squad->getUnitCount(); ++u) {
            TLBaseUnit* m = squad->getUnit(u);
            // The leader looks about once he stands, and the places turn with him: near, not on them.
            Vector3 place;
            squad->getUnitPosition(m, 100000.0f, place);
            EXPECT_LT(infantry::flatDistSq(m->getPosition(), place), 100.0f * 100.0f) << squad->getName() << " " << u;
            EXPECT_LT((m->getPosition() - goal).length(), 250.0f) << squad->getName() << " " << u;
        }
    // A squad that leaves gives up its face; the formation goes on with the other.
    manager->deleteSquad(second);
    EXPECT_EQ(formation->getSquadCount(), 1);
    steps(5);
}

TEST_F(InfantryBattle, TwoSquadsFindFireOnAndKillEachOther)
{
    RandomTable::init(7);
    shotLog.hits = true;
    shotLog.hitChance = 0.35f;
    shotLog.damage = 40.0f;
    TLManSquad* west = men("riflemen", 0, {200, 0, -900}, 4, 40.0f);
    TLManSquad* east = men("gunners", 1, {200, 0, -500}, 4, 40.0f);
    int step = 0;
    auto alive = [](const TLBaseSquad* s) {
        int n = 0;
        for (int i = 0; i < s->getUnitCount(); ++i) n += s->getUnit(i)->isDead() ? 0 : 1;
        return n;
    };
    bool found = false;
    for (; step < 3000 && alive(west) > 0 && alive(east) > 0; ++step) {
        steps(1);
        found = found || (west->getTargetSquad() == east && east->getTargetSquad() == west);
    }
    EXPECT_TRUE(found) << "each squad took the other as its target";
    EXPECT_LT(step, 3000) << "one side is gone: west " << alive(west) << ", east " << alive(east);
    EXPECT_GT(shotLog.hitCount, 3);
    std::set<const TLBaseUnit*> shooters;
    std::set<int> sides;
    for (const UnitShotRequest& s : shotLog.shots) shooters.insert(s.shooter), sides.insert(s.shooter->getPlayerId());
    EXPECT_GE(shooters.size(), 3u);
    EXPECT_EQ(sides.size(), 2u) << "men of both sides fired";
    // The dead fall and are taken away; the living stop attacking.
    steps(200);
    for (TLManSquad* squad : {west, east})
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            const TLBaseUnit* m = squad->getUnit(i);
            if (m->isDead())
                EXPECT_TRUE(m->hasFlag(UF_DEAD_AND_FALLED)) << squad->getName() << " " << i;
            else
                EXPECT_FALSE(m->getMainQueue()->findCommandInTree("AICInAttack")) << squad->getName() << " " << i;
        }
}

// ---- the game's infantry on the offscreen device ----

#include "platform/gfx/EffectGLDevice.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/SunlitPlateScene.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"
#include "units/infantry/InfantryDataSupport.h"

namespace {

struct BattleGround : Physics::HeightsProvider {
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float, float) const override { return 0.0f; }
};

/// A meadow of 1,280 a side under the sun, the camera looking over the middle of it.
void setUpMeadow(CSceneManager& scene, float aspect, const Vector3& eye, const Vector3& at)
{
    rendtest::setUpSunlitPlate(scene, "battle", aspect, eye, at);
    auto* meadow = new CBoxRenderObject(&scene, {1280, 0.05f, 1280}, 0xFF6E8A55u);
    meadow->setPosition({640, -0.2f, -640});
    scene.addRenderObject(8, meadow);
    scene.setupVisibilityManager({-100, 1400, -50, 200, -1400, 100});
    scene.getCamera()->setNearFar(5.0f, 3000.0f);
    scene.setFog(true, 0xFF8FA3B8u, 0.0012f);
}

int living(const TLBaseSquad* squad)
{
    int n = 0;
    for (int i = 0; i < squad->getUnitCount(); ++i) n += squad->getUnit(i)->isDead() ? 0 : 1;
    return n;
}

}  // namespace

TEST(InfantryBattleDrawn, TwoSquadsOfTheGamesInfantryFightItOutOnTheMeadow)
{
    rendertest::RendererOnDevice device(480, 270);
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 core device";
    const std::string folder = unittest::scratchDir(true);
    LogCapture log;
    std::vector<uint8_t> midFight;
    uint32_t w = 0, h = 0;
    int westLeft = 0, eastLeft = 0, shotsFired = 0, midWest = 0, midEast = 0;
    {
        rend::DemoRenderer renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data");
        ASSERT_TRUE(renderer.ready());
        rend::InstanceBufferContainer buffers;
        MeshContainer meshes;
        AnimationContainer animations;
        CSceneManager scene(rend::g_device, renderer.effects());
        setUpMeadow(scene, 480.0f / 270.0f, {430, 100, -780}, {610, 0, -720});
        BattleGround ground;
        infantrydata::DataField field(&scene, &ground);
        TestLandscape land(40, 40, 100.0f);
        TestSources sources;
        CTacticPassabilityMap paths;
        paths.setLandscape(&land);
        paths.setSources(&sources);
        paths.build();
        TacticPathUnitHost pathHost(&paths);
        TacticUnitHost::install(&pathHost);
        // The shots land by the shooter's precision: the shot manager's own flight is tested with it.
        struct Hits {
            int shots = 0;
        } hits;
        UnitShots::install([&hits](const UnitShotRequest& shot) {
            ++hits.shots;
            if (!shot.targetUnit || RandomTable::nextFloat() >= shot.precision * 0.5f) return true;
            DamageInfo d;
            d.attacker = shot.shooter;
            d.healthDamage = 40.0f;
            d.source = shot.start;
            d.kind = DAMAGE_SHOT;
            shot.targetUnit->hit(d);
            return true;
        });
        const float savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        RandomTable::init(11);
        auto* west = dynamic_cast<TLManSquad*>(field.manager->createSquad("rifleman_allies", 0, false));
        auto* east = dynamic_cast<TLManSquad*>(field.manager->createSquad("gunner_ussr", 1, false));
        ASSERT_TRUE(west && east);
        for (int i = 0; i < west->getUnitCount(); ++i) west->getUnit(i)->setPosition({520.0f + 34.0f * float(i % 4), 0, -720.0f - 30.0f * float(i / 4)});
        for (int i = 0; i < east->getUnitCount(); ++i) east->getUnit(i)->setPosition({600.0f + 40.0f * float(i), 0, -540.0f});
        // Within fire range of each other: both open fire at once, neither needs to close in. The squads'
        // own search for enemies (the other test's business) is off: its turn falls on steps that depend
        // on what ran before in the process, and the picture must not.
        field.host.aiStopped = true;
        west->setTargetSquad(east, false);
        east->setTargetSquad(west, false);
        int step = 0;
        for (; step < 2400 && living(west) > 0 && living(east) > 0; ++step) {
            field.manager->update(false);
            field.physics->update(1.0f / 30.0f);
            if (midFight.empty() && living(west) + living(east) <= west->getUnitCount() + east->getUnitCount() - 2) {
                ASSERT_TRUE(rendtest::drawSceneFrame(scene, midFight, w, h));  // makes the figures' instance object
                ASSERT_TRUE(rendtest::drawSceneFrame(scene, midFight, w, h));
                midWest = living(west);
                midEast = living(east);
            }
        }
        westLeft = living(west);
        eastLeft = living(east);
        shotsFired = hits.shots;
        Scene::MovableEncodedRO::stepTime() = savedStep;
        UnitShots::install(nullptr);
        field.manager.reset();
        TacticUnitHost::install(nullptr);
        CSceneManager::setInstanceObjectMaker(nullptr);
    }
    EXPECT_TRUE(westLeft == 0 || eastLeft == 0) << "west " << westLeft << ", east " << eastLeft;
    EXPECT_GT(shotsFired, 10);
    EXPECT_GT(midWest + midEast, 0);
    // Without the shell there is no media configuration to find the shots' sounds in.
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || e.text.rfind("not find ShotSoundFx", 0) == 0) << e.text;
    ASSERT_FALSE(midFight.empty());
    gfx::writePng(folder + "/infantry_battle.png", w, h, midFight.data());
    testsupport::expectMatchesStoredPicture(midFight, w, h, "tacticai", "infantry_battle.png", 100,
                                            folder + "/infantry_battle.png");
}
