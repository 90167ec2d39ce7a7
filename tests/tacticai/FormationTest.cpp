/** @file FormationTest.cpp Squads laid out around one leader: their places, turns, separation and membership. */
#include "tacticai/formations/FormationCVars.h"
#include "tacticai/formations/SquadTemplates.h"

#include "FormationTestSupport.h"
#include "PathTestSupport.h"

#include <gtest/gtest.h>

using namespace formationtest;

namespace {

// Compares each component by itself, so a failure names the axis that is off.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

/// Whether the footprints (template bounds + 16, turned with the leader) of two laid-out members overlap.
bool footprintsOverlap(const TLFormation& f, int a, int b, const SquadTemplate& t, const Quaternion& turn)
{
    // The distance is turned back into the template's own axes, where both footprints are upright
    // boxes of the same size. Template 0 spans -30 .. 30, so its box is 76 wide: squads 75.6 apart
    // in x count as separate, 75.4 apart (with z as close) as overlapping. The half unit forgives
    // rounding.
    const Quaternion back = turn.inverse();
    const Vector3 d = back.rotate(f.getLaidOutPosition(a) - f.getLaidOutPosition(b));
    const float w = t.maxX - t.minX + 16, depth = t.maxZ - t.minZ + 16;
    return std::fabs(d.x) < w - 0.5f && std::fabs(d.z) < depth - 0.5f;
}

class Formation : public ::testing::Test {
protected:
    // The switch is static and outlives the test, so a test that turns it on would otherwise
    // change the layout for those after it.
    void TearDown() override { TLFormation::setNewFormations(false); }
};

}  // namespace

TEST_F(Formation, TheTemplatesAreTheSquadsPlaces)
{
    const std::vector<SquadTemplate>& all = GetSquadTemplates();
    ASSERT_EQ(all.size(), 7u);
    // Template 2 is left out of the table because its places lie on a circle and are checked by
    // formula below.
    const struct { int index; size_t offsets; size_t order; Vector3 sixth; float minX, maxX, minZ, maxZ; } cases[] = {
        {0, 10, 10, {-30, 0, 0}, -30, 30, -30, 30},
        {1, 10, 10, {60, 0, 30}, -120, 120, -30, 30},
        {3, 12, 10, {30, 0, 60}, 0, 30, -120, 60},
        {4, 10, 0, {0.5f * 70, 0, -60}, -0.5f * 94, 0.5f * 102, -120, 0},
        {6, 6, 6, {10, 0, 90}, -10, 10, -60, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const SquadTemplate& t = all[c.index];
        EXPECT_EQ(t.offsets.size(), c.offsets);
        EXPECT_EQ(t.order.size(), c.order);
        // Index 5 is the sixth place, counting from zero.
        expectNear(t.offsets[5], c.sixth);
        EXPECT_FLOAT_EQ(t.minX, c.minX);
        EXPECT_FLOAT_EQ(t.maxX, c.maxX);
        EXPECT_FLOAT_EQ(t.minZ, c.minZ);
        EXPECT_FLOAT_EQ(t.maxZ, c.maxZ);
    }
    // The fifth place is a third of a turn round a circle of radius 70, about (-35, 0, 60.6).
    expectNear(all[2].offsets[4], Vector3(70 * std::cos(6.2831853f / 3), 0, 70 * std::sin(6.2831853f / 3)));
    // With the mirrored flag a place goes through the template's order list: place 1 of template 0
    // becomes place 6. Template 2 has no mirrored places, hence the count of 0 below.
    EXPECT_EQ(all[0].offsetOf(1, true), all[0].offsets[6]);
    EXPECT_EQ(all[0].placeCount(false), 10);
    EXPECT_EQ(all[6].placeCount(false), 6);
    EXPECT_EQ(all[2].placeCount(true), 0);
}

TEST_F(Formation, OneSquadStandsInItsTemplateAndItsLeaderChangesPlacesWithTheFirstUnit)
{
    TestSquad squad(Vector3(500, 0, -500), 10);
    squad.leaderIndex = 3;
    TestUnit& leader = squad.unit(3);
    squad.centre = leader.position;  // the squad's centre at its leader
    TLFormation formation;
    ASSERT_TRUE(formation.addSquad(&squad));
    EXPECT_EQ(squad.formation, &formation);
    EXPECT_EQ(formation.getLeader(), &leader);
    const SquadTemplate& t = GetSquadTemplates()[0];
    Vector3 out;
    ASSERT_TRUE(formation.getPosIn(&squad, &leader, 0, out));
    // The slots themselves stay in template order. The exchange between leader and first unit
    // appears only in what getPosIn answers.
    for (int j = 0; j < 10; ++j) expectNear(formation.getSlot(0, j), t.offsets[j]);
    // Facing −z: the side vector is −x.
    const Vector3 P = leader.position;
    expectNear(out, P);
    formation.getPosIn(&squad, &squad.unit(0), 0, out);
    // Unit 0 gets place 3, the one the leader's index would have given. Both signs flip because of
    // the leader's facing; for unit 5 below, the offset (-30, 0, 0) becomes 30 to the +x side of
    // the leader.
    expectNear(out, P + Vector3(-t.offsets[3].x, 0, -t.offsets[3].z));
    formation.getPosIn(&squad, &squad.unit(5), 0, out);
    expectNear(out, P + Vector3(-t.offsets[5].x, 0, -t.offsets[5].z));
    // A mirrored squad takes its places in the template's order.
    squad.mirrored = true;
    // Writing the squad's field tells the formation nothing, so it must be marked dirty; the
    // getPosIn call that follows then lays the places out again before the slot is read.
    formation.setDirty();
    formation.getPosIn(&squad, &squad.unit(1), 0, out);
    expectNear(formation.getSlot(0, 1), t.offsets[6]);
}

TEST_F(Formation, PlacesTurnWithTheLeaderAndKeepTheirSlots)
{
    TestSquad a(Vector3(0, 0, -400), 8), b(Vector3(200, 0, -420), 8);
    TLFormation formation;
    formation.addSquad(&a);
    formation.addSquad(&b);
    formation.update();
    // The formation must be settled here: the turns below never mark it dirty, so the places may
    // change only through the leader's rotation.
    ASSERT_FALSE(formation.isDirty());
    TestUnit& leader = a.unit(0);
    const Quaternion start = leader.rotation;  // the update turned it to the target
    std::vector<Vector3> slotsBefore, offsetsBefore;
    for (TestSquad* s : {&a, &b})
        for (int j = 0; j < 8; ++j) {
            Vector3 out;
            formation.getPosIn(s, &s->unit(j), 0, out);
            offsetsBefore.push_back(out - leader.position);
            slotsBefore.push_back(formation.getSlot(s == &a ? 0 : 1, j));
        }
    // A quarter turn: every place turns about the leader by the same quarter turn.
    for (float angle : {1.5707963f, 3.1415926f, -0.7f}) {
        Quaternion turn;
        turn.fromAngleAxis(angle, Vector3::UNIT_Y);
        // Each angle is applied to the starting rotation, not to the previous turn, so every pass
        // can be compared with the same stored offsets.
        leader.rotation = turn * start;
        // k runs through the stored values in the order they were filled: 0 .. 7 for the first
        // squad, 8 .. 15 for the second.
        size_t k = 0;
        for (TestSquad* s : {&a, &b})
            for (int j = 0; j < 8; ++j, ++k) {
                Vector3 out;
                formation.getPosIn(s, &s->unit(j), 0, out);
                expectNear(out - leader.position, turn.rotate(offsetsBefore[k]), 2e-3f);
                // An exact comparison, unlike the positions: the slots must not have been worked
                // out again at all.
                EXPECT_EQ(formation.getSlot(s == &a ? 0 : 1, j), slotsBefore[k]);
            }
    }
}

TEST_F(Formation, SquadsStandingOnOneSpotArePushedApartTheFirstBarely)
{
    for (bool newType : {false, true}) {
        SCOPED_TRACE(newType ? "new" : "old");
        // Two squads share exactly one spot, so there is no direction between them to push along;
        // the third stands 10 units off in x and z.
        TestSquad a(Vector3(300, 0, -300), 6), b(Vector3(300, 0, -300), 6), c(Vector3(310, 0, -290), 6);
        TLFormation formation;
        formation.setNewType(newType);
        formation.setTarget(Vector3(300, 0, -3000));  // the leader faces −z
        for (TestSquad* s : {&a, &b, &c}) formation.addSquad(s);
        formation.update();
        const SquadTemplate& t = GetSquadTemplates()[0];
        // Each pair is checked once. The identity turn fits because an unturned unit faces -z,
        // where the target lies.
        for (int i = 0; i < 3; ++i)
            for (int k = i + 1; k < 3; ++k) EXPECT_FALSE(footprintsOverlap(formation, i, k, t, Quaternion::IDENTITY)) << i << k;
        // The first squad may drift less than 5 units, so the others do the moving.
        EXPECT_LT((formation.getLaidOutPosition(0) - Vector3(300, 0, -300)).length(), 5.0f);
        // In the new layout a squad's offset is measured from the first squad's laid-out position.
        if (newType) expectNear(formation.getSquadOffset(1), formation.getLaidOutPosition(1) - formation.getLaidOutPosition(0));
    }
}

TEST_F(Formation, TheLeaderIsASoldierUnlessTanksAreAsked)
{
    TestSquad soldiers(Vector3(0, 0, -100), 4, true), tanks(Vector3(100, 0, -100), 2, false);
    TLFormation formation;
    formation.addSquad(&tanks);
    formation.addSquad(&soldiers);
    // The tanks joined first, so the order of joining does not decide the leader.
    EXPECT_EQ(formation.getLeader(), &soldiers.unit(0));
    {
        pathtest::CVarScope tanksLead(AI::Formation::cvars::d_leaderForcedTank, 1);
        // The leader already chosen has to be dropped, or the changed setting would have no choice
        // to act on.
        formation.forgetLeader();
        EXPECT_EQ(formation.getLeader(), &tanks.unit(0));
    }
    // A dead or mounted leader is given up; the squad that held it leaving also forgets it.
    tanks.unit(0).dead = true;
    EXPECT_EQ(formation.getLeader(), &soldiers.unit(0));
    EXPECT_TRUE(formation.removeSquad(&soldiers));
    EXPECT_EQ(soldiers.formation, nullptr);
    EXPECT_TRUE(formation.isDirty());
    // Unit 0 of the tanks is dead by now, so the squad must name its other unit before it can
    // supply a leader.
    tanks.leaderIndex = 1;
    EXPECT_EQ(formation.getLeader(), &tanks.unit(1));
    EXPECT_FALSE(formation.removeSquad(&soldiers));
    EXPECT_TRUE(formation.removeSquad(&tanks));
    // With its last squad gone the formation has nothing to lay out, so it ends up not dirty,
    // unlike after the removal before.
    EXPECT_FALSE(formation.isDirty());
    EXPECT_EQ(formation.getLeader(), nullptr);
}

TEST_F(Formation, UnitsBeyondTheirTemplatesPlacesStandOnTheLeader)
{
    // Template 0 has 10 places, so of 12 units numbers 10 and 11 have none; template 6 has 6, so
    // of 10 units numbers 6 .. 9 have none. Unit 0 is skipped below as it is the leader itself.
    const struct { int templateIndex; int units; int firstWithoutPlace; } cases[] = {{0, 12, 10}, {6, 10, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateIndex);
        TestSquad squad(Vector3(0, 0, -200), c.units);
        squad.templateIndex = c.templateIndex;
        TLFormation formation;
        formation.addSquad(&squad);
        const Vector3 P = squad.unit(0).position;
        for (int j = 1; j < c.units; ++j) {
            Vector3 out;
            formation.getPosIn(&squad, &squad.unit(j), 0, out);
            if (j >= c.firstWithoutPlace)
                expectNear(out, P);
            else
                EXPECT_GT((out - P).length(), 1.0f) << j;
        }
    }
}

TEST_F(Formation, TheNewLayoutTurnsEachSquadsTemplateByItsLeaderAndAddsItsOffset)
{
    TLFormation::setNewFormations(true);
    TestSquad a(Vector3(0, 0, -400), 5), b(Vector3(0, 0, -700), 5);
    b.leaderIndex = 2;
    TLFormation formation;
    formation.addSquad(&a);
    formation.addSquad(&b);
    TestUnit& leader = a.unit(0);
    leader.rotation = facing(1, 0);
    const SquadTemplate& t = GetSquadTemplates()[0];
    Vector3 out;
    formation.getPosIn(&b, &b.unit(4), 0.5f, out);
    expectNear(formation.getSlot(1, 4), t.offsets[4]);
    // Only the place within the template turns with the leader; the squad's offset is added
    // unturned.
    expectNear(out, leader.position + leader.rotation.rotate(t.offsets[4]) + formation.getSquadOffset(1));
    // The squads stand 300 apart but are laid out about 130 apart, so the offset is not simply the
    // distance between their starting places.
    EXPECT_NEAR(formation.getSquadOffset(1).length(), 130, 1);
    expectNear(formation.getSquadOffset(0), Vector3(0, 0, 0));
}

TEST_F(Formation, AnUpdateTurnsASoldierLeaderToTheTargetAndDropsFinishedSquads)
{
    TestSquad a(Vector3(0, 0, -100), 4), b(Vector3(100, 0, -100), 4), c(Vector3(200, 0, -100), 4), d(Vector3(300, 0, -100), 4);
    TLFormation formation;
    for (TestSquad* s : {&a, &b, &c, &d}) formation.addSquad(s);
    // The target differs from the leader in x and height only. The expected facing is exactly +x,
    // so the 50 units of height must not tilt the leader.
    formation.setTarget(Vector3(1000, 50, -100));
    b.alive = false;
    c.units.clear();
    formation.update();
    expectNear(a.unit(0).rotation.rotate(Vector3(0, 0, -1)), Vector3(1, 0, 0));
    // b finished and left; d took its place and waits for the next step; c had no units and left.
    ASSERT_EQ(formation.getSquadCount(), 2);
    EXPECT_EQ(formation.getSquads()[0], &a);
    EXPECT_EQ(formation.getSquads()[1], &d);
    // Removing b turns a, b, c, d into a, d, c. The pass goes on with the third entry, so d, moved
    // to the second, is missed this time, while c is still updated once before it leaves.
    EXPECT_EQ(d.updates, 0);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(b.formation, nullptr);
    formation.update();
    EXPECT_EQ(d.updates, 1);
    EXPECT_EQ(a.updates, 2);
}

TEST_F(Formation, SplittingTakesTheLastSquadThatDoesNotHoldTheLeader)
{
    TLFormation formation;
    EXPECT_EQ(formation.takeSquad(), nullptr);
    // The leader's squad is last: the one before it goes.
    TestSquad tanks(Vector3(0, 0, -100), 2, false), soldiers(Vector3(100, 0, -100), 3, true);
    formation.addSquad(&tanks);
    formation.addSquad(&soldiers);
    ASSERT_EQ(formation.getLeader(), &soldiers.unit(0));
    EXPECT_EQ(formation.takeSquad(), &tanks);
    EXPECT_EQ(tanks.formation, nullptr);
    // A lone member holding the leader is answered but stays.
    EXPECT_EQ(formation.takeSquad(), &soldiers);
    EXPECT_EQ(formation.getSquadCount(), 1);
    // Otherwise the last goes.
    formation.addSquad(&tanks);
    EXPECT_EQ(formation.takeSquad(), &tanks);
    EXPECT_EQ(formation.getSquadCount(), 1);
}

TEST_F(Formation, ASquadsSpeedIsItsFirstUnitsAndTheFormationTakesTheLowest)
{
    TestSquad fast(Vector3(0, 0, -100), 2), slow(Vector3(100, 0, -100), 2), still(Vector3(200, 0, -100), 2);
    fast.unit(0).speed = 90;
    slow.unit(0).orderSpeed = 40;  // no "Speed" parameter: a soldier's order speed
    TLFormation formation;
    // Without squads the speed is this huge value, which any real squad's speed undercuts.
    EXPECT_EQ(formation.getSpeed(), 1e8f);
    formation.addSquad(&fast);
    EXPECT_EQ(formation.getSpeed(), 90);
    formation.addSquad(&slow);
    formation.addSquad(&still);
    // The lower of 90 and 40 wins. The third squad, whose speeds are left at their defaults, does
    // not pull the result down.
    EXPECT_EQ(formation.getSpeed(), 40);
    formation.reset();
    EXPECT_EQ(formation.getSpeed(), 1e8f);
    EXPECT_EQ(formation.getSquadCount(), 0);
    EXPECT_EQ(formation.getLeader(), nullptr);
}
