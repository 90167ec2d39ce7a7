/** @file CavalryBattleTest.cpp Horsemen on the path map: a squad of riders charges a squad of riflemen and cuts it down. */
#include "tacticai/units/UnitPathHost.h"

#include "PathTestSupport.h"
#include "units/cavalry/CavalryCommands.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/infantry/InfantryTestSupport.h"

#include <set>

namespace {

using infantrytest::Infantry;
using pathtest::TestLandscape;
using pathtest::TestSources;

/**
 * Riders ("horse", three to a squad, walking 10 and galloping 100) beside the infantry's
 * soldiers on a 40 × 40-tile battle map with one house, routed by the path map through the unit
 * layer's path host. The horse's figure plays the soldier's clips.
 */
class CavalryBattle : public Infantry {
protected:
    // Adds the horse after the infantry's own rows, which stay as they are, so the men and the
    // riders can be made by the same unit manager in one battle.
    std::vector<unittest::Row> rows() const override
    {
        std::vector<unittest::Row> all = Infantry::rows();
        unittest::Row horse;
        horse.name = "horse";
        horse.tableType = "cavalry";
        horse.type = "cavalry";
        horse.squadSize = 3;
        horse.speed = 25.0f;
        horse.walkSpeed = 10.0f;
        horse.runSpeed = 100.0f;
        horse.health = 100.0f;
        horse.smu = "Units\\horse.xml";
        all.push_back(horse);
        return all;
    }
    // Only rows of the cavalry table get the description built here; others fall through to the
    // infantry's, so the soldiers keep theirs.
    std::string description(const unittest::Row& row) const override
    {
        if (row.tableType != "cavalry") return Infantry::description(row);
        // Kinds the soldier's figure lacks play his walk.
        const std::set<std::string> own = {"stay", "walk", "run", "shoot", "death_by_bullet_stand", "death_by_bullet_run",
                                           "death_by_gas"};
        std::string clips;
        // Each kind becomes one clip entry. "shoot" is in the set above and names
        // shoot_STAND.anim, while "walk_to_run" is not and names walk_STAND.anim, so none of the
        // four transitions is left without a clip.
        for (const char* kind : {"stay", "walk", "run", "stay_to_walk", "walk_to_run", "run_to_walk", "walk_to_stay",
                                 "shoot", "death_by_bullet_stand", "death_by_bullet_run", "death_by_gas"})
            clips += "<object name=\"" + std::string(kind) + "\"><string name=\"FileName1\" value=\"" +
                     (own.count(kind) ? std::string(kind) : std::string("walk")) + "_STAND.anim\" /></object>";
        return "<root><object name=\"horse\"><string name=\"PhysicBody\" value=\"horse\\Cavalry\" />"
               "<object name=\"Graphics\"><object name=\"body\"><string name=\"Mesh\" value=\"man.skin\" />"
               "<string name=\"MeshType\" value=\"main\" /><object name=\"AnimationsStates\"><object name=\"STAND\">"
               "<object name=\"Animations\">" + clips + "</object></object></object></object></object></object></root>";
    }
    // The base set-up comes first because it provides the physics used next. The path map needs
    // its landscape and sources before build(), and the host is installed only once the map is
    // known to exist.
    void SetUp() override
    {
        Infantry::SetUp();
        const std::string body = GamePhysicsTest::bodyXml(
            "Cavalry", "", GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.6, 1.6, 2.2\" />"));
        // The name "horse" given here and the body's name "Cavalry" are the two halves of the
        // PhysicBody value "horse\Cavalry" in the description, so they must change together.
        ASSERT_TRUE(physics->loadPhysicBytes("horse", body.data(), body.size()));
        // The house lies between the riders, who start at z = -1100, and the riflemen at z = -300,
        // and its x range overlaps theirs, so it is an obstacle near the line of the charge.
        sources.addHouse(&house, AI::Path::PathHouse::Habitation, {560, 0, -720}, {720, 0, -560});
        paths.setLandscape(&land);
        paths.setSources(&sources);
        paths.build();
        ASSERT_NE(paths.getMap(), nullptr);
        pathHost.setPathMap(&paths);
        TacticUnitHost::install(&pathHost);
    }
    // The host is taken out after the base has torn down its units, but before the fixture's
    // members die: the installed pointer refers to the member pathHost and would otherwise dangle
    // into the next test.
    void TearDown() override
    {
        Infantry::TearDown();
        TacticUnitHost::install(nullptr);
    }
    // The house's box drawn in by 16 on each side (560 + 16 = 576, 720 - 16 = 704), so a rider
    // brushing the wall at x = 570 is not counted.
    bool insideTheHouse(const Vector3& p) const { return p.x > 576 && p.x < 704 && p.z > -704 && p.z < -576; }

    // The order matters: the map is given pointers to the landscape and the sources, and the host
    // one to the map. Members are destroyed in reverse, so each user goes before what it points
    // to.
    TestLandscape land{40, 40, 100.0f};
    TestSources sources;
    int house = 0;
    CTacticPassabilityMap paths;
    TacticPathUnitHost pathHost;
};

}  // namespace

TEST_F(CavalryBattle, ASquadOfRidersChargesRiflemenAndCutsThemDown)
{
    RandomTable::init(5);
    for (auto& player : host.players) player->warAI = false;
    TLManSquad* riflemen = men("riflemen", 1, {500, 0, -300}, 4, 40.0f);
    // The cast also checks that the row's type led to the cavalry class; a null squad or one of
    // another class stops the test at the assertion.
    auto* riders = dynamic_cast<TLCavalrySquad*>(manager->createSquad("horse", 0, true));
    ASSERT_NE(riders, nullptr);
    for (int i = 0; i < 3; ++i) {
        TLBaseUnit* r = manager->createUnit("horse", 0);
        ASSERT_NE(dynamic_cast<TLCavalryUnit*>(r), nullptr);
        riders->addUnit(r);
        // Riders start at x = 520, 570 and 620, some 800 units from the riflemen, so they have to
        // cover ground before they can strike.
        r->setPosition(Vector3(520.0f + 50.0f * float(i), 0.0f, -1100.0f));
    }
    ASSERT_NE(dynamic_cast<AI::Path::UnitPathRequestHolder*>(riders->getUnit(0)->getPathRequest()), nullptr);
    steps(2);
    TLTarget order;
    order.squad = riflemen;
    order.setPoint(riflemen->getUnit(0)->getPosition());
    order.flags |= TGT_USER_ORDER;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(riders->getUnit(i)->giveOrder(order)) << "rider " << i;
    EXPECT_EQ(cavalrytargets::count(), 3) << "each rider claims a man of his own";

    // Dead men are expected to stay listed in their squad: the checks after the battle read their
    // last hits from the same list.
    auto standing = [&] {
        int n = 0;
        for (int i = 0; i < riflemen->getUnitCount(); ++i) n += riflemen->getUnit(i)->isDead() ? 0 : 1;
        return n;
    };
    int step = 0, inHouse = 0;
    bool swung = false;
    // Swings and positions are sampled after every single step, since neither could be recovered
    // once the battle is over. The limit ends a charge that never succeeds.
    for (; step < 3000 && standing() > 0; ++step) {
        steps(1);
        for (int i = 0; i < riders->getUnitCount(); ++i) {
            inHouse += insideTheHouse(riders->getUnit(i)->getPosition()) ? 1 : 0;
            swung = swung || playing(riders->getUnit(i)) == AnimationType::shoot;
        }
    }
    EXPECT_LT(step, 3000) << "the riflemen are cut down: " << standing() << " still stand";
    EXPECT_TRUE(swung) << "sabres were swung";
    EXPECT_EQ(inHouse, 0) << "a horseman never rides through a house";
    std::set<const TLBaseUnit*> killers;
    for (int i = 0; i < riflemen->getUnitCount(); ++i) {
        const TLBaseUnit* m = riflemen->getUnit(i);
        if (!m->isDead()) continue;
        EXPECT_TRUE(m->getLastHit().kind == 5 || m->getLastHit().kind == 6) << "by sabre or hooves: man " << i;
        // A hit without an attacker yields null here, which cannot equal the riders' squad, so it
        // fails the check instead of being followed.
        EXPECT_EQ(m->getLastHit().attacker ? m->getLastHit().attacker->getSquad() : nullptr, riders) << "man " << i;
        killers.insert(m->getLastHit().attacker);
    }
    EXPECT_GE(killers.size(), 2u) << "more than one rider struck";
    // The charges end once the squad is gone, and nothing stays claimed.
    for (int i = 0; i < 600 && cavalrytargets::count() > 0; ++i) steps(1);
    // The wait above gives up after 600 steps, so a claim that is never released fails here rather
    // than hanging the test.
    EXPECT_EQ(cavalrytargets::count(), 0);
    for (int i = 0; i < riders->getUnitCount(); ++i) EXPECT_FALSE(riders->getUnit(i)->isDead()) << "the riflemen did not hit back";
}
