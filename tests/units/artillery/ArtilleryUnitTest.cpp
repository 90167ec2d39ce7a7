/** @file ArtilleryUnitTest.cpp The field gun and its crew: places, manning, crew loss, damage, death, ground alignment. */
#include "units/artillery/TLArtilleryUnit.h"

#include "units/artillery/ArtilleryTestSupport.h"
#include "units/artillery/ArtilleryCVars.h"
#include "units/core/DamageInfo.h"

using namespace arttest;

namespace {

// Uses the base fixture with its switches untouched: three gunners in the description and a crew
// node naming a place for each.
class GunCrew : public GunBattle {};

TEST_F(GunCrew, TheDescriptionsSoldiersTakeTheirPlacesWhenTheGunJoinsItsSquad)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getUnitType(), UnitType::ArtilleryUnit);
    // gunXml writes Place1 to Place3, and each names a gunner that exists under SubUnits, so three
    // places come out and all of them are filled.
    ASSERT_EQ(g->getCrewSlots().size(), 3u);
    EXPECT_EQ(g->getCrewCount(), 3);
    EXPECT_TRUE(g->hasCrew());
    for (const auto& slot : g->getCrewSlots()) {
        EXPECT_FALSE(slot->memberName.empty());
        EXPECT_EQ(slot->hiddenUnits, (std::vector<std::string>{"Box1", "Box2"}));
    }
    // The description names the soldier "SubUnits.Gunner2"; the place keeps only the part after
    // the dot. Index 1 is Place2, so the order of the places follows their numbers.
    EXPECT_EQ(g->getCrewSlots()[1]->templateName, "Gunner2");
    EXPECT_EQ(g->getCurrentCrewSlot(), 0);
    ASSERT_NE(g->getCurrentCrewMember(), nullptr);
    // A place refers to its man by unit name, not by pointer, so the name is the link to compare.
    EXPECT_EQ(g->getCurrentCrewMember()->getName(), g->getCrewSlots()[0]->memberName);
    // A gun squad starts out holding its position; the gun stands still and follows the ground.
    EXPECT_TRUE(g->getSquad()->hasFlag(UF_HOLD_POSITION));
    EXPECT_TRUE(g->hasFlag(UF_HOLD_POSITION));
    EXPECT_EQ(g->getSpeed(), 0.0f);
    EXPECT_TRUE(g->hasFlag(UF_LAND_ALIGNED));
}

TEST_F(GunCrew, ALoneSoldierCannotManAnEmptyGunButTwoOfOneSquadCan)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    // A null member means the whole crew: the call returns one squad holding all of them and
    // leaves the gun with no one.
    TLBaseSquad* oldCrew = g->detachCrewToSquad(nullptr, true);
    ASSERT_NE(oldCrew, nullptr);
    ASSERT_EQ(g->getCrewCount(), 0);
    EXPECT_FALSE(g->hasCrew());

    TLBaseSquad* lone = soldiers(0, Vector3(300, 0, -100), 1);
    // The gun is empty and his squad has no second man, so he is refused, and a refusal must leave
    // him in his squad.
    EXPECT_FALSE(g->takeCrewMember(lone->getUnit(0)));
    EXPECT_EQ(lone->getUnitCount(), 1);

    // These two belong to player 1 while the gun still belongs to player 0, so the change of owner
    // shows below.
    TLBaseSquad* pair = soldiers(1, Vector3(300, 0, -300), 2);
    TLBaseUnit* first = pair->getUnit(0);
    TLBaseUnit* second = pair->getUnit(1);
    // He is accepted because a comrade is still in his squad. The second man is then the last of
    // the squad, but by that time the gun already has one man.
    ASSERT_TRUE(g->takeCrewMember(first));
    // The first man left his squad and the manager's list and hangs under the gun.
    EXPECT_EQ(first->getParent(), g);
    EXPECT_TRUE(first->hasFlag(UF_SUB_UNIT));
    EXPECT_EQ(first->getSquad(), nullptr);
    // A crew member is reached through the gun's sub-units; the manager's lookup by number must no
    // longer find him.
    EXPECT_EQ(manager->getUnitById(first->getUnikalNumber()), nullptr);
    // The gun passed to the soldiers' player.
    EXPECT_EQ(g->getPlayerId(), 1);
    // Now the last man of his squad may join a crewed gun.
    EXPECT_TRUE(g->takeCrewMember(second));
    EXPECT_EQ(g->getCrewCount(), 2);
    EXPECT_EQ(pair->getUnitCount(), 0);
}

struct PlaceCase {
    bool crewOfTwo;
    int freedPlace;  ///< a place emptied before the soldier joins (−1 none)
    int expected;    ///< the place he takes (−1: refused)
};

class CrewPlaces : public GunBattle, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // The switch has to be set in the constructor because GoogleTest runs SetUp afterwards, and
    // descriptions written before a change need rewriteGun.
    CrewPlaces() { crewOfTwo = GetParam().crewOfTwo; }
};

TEST_P(CrewPlaces, AJoiningSoldierTakesTheLastFreePlace)
{
    const PlaceCase c = GetParam();
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    ASSERT_NE(g, nullptr);
    if (c.freedPlace >= 0) {
        // A copy, not a reference: freeing the place empties its stored name, and the search below
        // needs the old one.
        const std::string name = g->getCrewSlots()[size_t(c.freedPlace)]->memberName;
        TLBaseUnit* leaving = nullptr;
        for (TLBaseUnit* part : g->getSubUnits())
            if (part->getName() == name) leaving = part;
        ASSERT_NE(leaving, nullptr);
        g->removeCrewMember(leaving);
        // Once off the gun he has no parent, so he is handed to the manager as an ordinary listed
        // unit.
        manager->addUnit(leaving);
        EXPECT_EQ(leaving->getParent(), nullptr);
    }
    TLBaseSquad* men = soldiers(0, Vector3(300, 0, -100), 2);
    TLBaseUnit* joining = men->getUnit(0);
    const bool taken = g->takeCrewMember(joining);
    EXPECT_EQ(taken, c.expected >= 0);
    if (c.expected >= 0) {
        EXPECT_EQ(g->getCrewSlots()[size_t(c.expected)]->memberName, joining->getName());
        EXPECT_EQ(g->getCurrentCrewSlot(), c.expected);
        EXPECT_EQ(g->getCurrentCrewMember(), joining);
        // He stands where the place's description child puts the original crew.
        const Vector3 expectedAt = c.expected == 0 ? Vector3(-12.5f, 0, -12.5f) : Vector3(12.5f, 0, -12.5f);
        // Place 2 is expected only in the crewOfTwo case, whose description has no Gunner3 child,
        // so there is no original position to compare with.
        if (c.expected < 2) {
            EXPECT_NEAR(joining->getPosition().x, expectedAt.x, 1e-3f);
            EXPECT_NEAR(joining->getPosition().z, expectedAt.z, 1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CrewPlaces,
                         ::testing::Values(PlaceCase{true, -1, 2},   // three places, the last one empty
                                           PlaceCase{false, 1, 1},   // the last filled, the second empty
                                           PlaceCase{false, 0, 0},   // only the first free
                                           PlaceCase{false, -1, -1}  // every place served: refused
                                           ));

class GunWithoutPlaces : public GunBattle {
protected:
    // Drops only the Crew object from the description. The three gunners remain as sub-units, so
    // this separates having soldiers from having places for them.
    GunWithoutPlaces() { withCrewNode = false; }
};

TEST_F(GunWithoutPlaces, KeepsAnEmptyPlaceListAndRefusesEverySoldier)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->getCrewSlots().empty());
    // With no places, -1 stands for "no current place"; code that indexes the place list with this
    // value has to check for it first.
    EXPECT_EQ(g->getCurrentCrewSlot(), -1);
    TLBaseSquad* men = soldiers(0, Vector3(300, 0, -100), 3);
    EXPECT_FALSE(g->takeCrewMember(men->getUnit(0)));
    EXPECT_FALSE(g->takeCrewMember(nullptr));
    g->manCrewFromSquad(men);
    EXPECT_EQ(men->getUnitCount(), 3);
}

// Four men meet three places: manning stops when the last place is filled and the fourth man stays
// in his squad. The old crew is sent off first so that all the places are free.
TEST_F(GunCrew, ASquadMansAGunUntilThePlacesAreFull)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    g->detachCrewToSquad(nullptr, true);
    TLBaseSquad* men = soldiers(0, Vector3(300, 0, -100), 4);
    g->manCrewFromSquad(men);
    EXPECT_EQ(g->getCrewCount(), 3);
    EXPECT_EQ(men->getUnitCount(), 1);
}

TEST_F(GunCrew, DetachingOneMemberListsHimWhereHeStoodAndFreesHisPlace)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    TLBaseUnit* member = g->getCurrentCrewMember();
    ASSERT_NE(member, nullptr);
    // A command long enough to be still waiting when he is detached, so the empty queue checked
    // below comes from the detachment and not from the command running out.
    member->addCommand(new AICFrameDelay(50));
    // Read while he still hangs under the gun, where his own position is relative to it. After the
    // detachment his plain position must equal this world position.
    const Vector3 world = member->getSceneNode()->getWorldPosition();
    TLBaseSquad* squad = g->detachCrewToSquad(member, true);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->getUnitCount(), 1);
    EXPECT_EQ(squad->getPlayerId(), 0);
    EXPECT_EQ(member->getParent(), nullptr);
    EXPECT_EQ(manager->getUnitById(member->getUnikalNumber()), member);
    EXPECT_NEAR((member->getPosition() - world).length(), 0.0f, 1e-3f);
    EXPECT_TRUE(member->getMainQueue()->isEmpty());
    EXPECT_EQ(member->getUnitState(), UnitState::STAND);
    EXPECT_TRUE(g->getCrewSlots()[0]->memberName.empty());
    // Place 0 was the current one; once it is empty the gun moves on to the next filled place, 1.
    EXPECT_EQ(g->getCurrentCrewSlot(), 1);
    EXPECT_EQ(g->getCrewCount(), 2);
}

TEST_F(GunCrew, FireDamageSendsTheCrewAwayBurningAndTheGunIsKilledThroughItsQueue)
{
    // An enemy gun, so that the local player's damage factor plays no part.
    TLArtilleryUnit* g = gun("fieldgun", 1, Vector3(100, 0, -100));
    TLBaseUnit* enemy = unit(UnitType::soldier, Vector3(500, 0, -100), 0);
    const int squadsBefore = manager->getSquadCount();
    DamageInfo flame;
    flame.attacker = enemy;
    // Only 0.5 against the gun's 50 health: the gun is lost because the damage is fire, not
    // because of the amount.
    flame.healthDamage = 0.5f;
    flame.kind = DAMAGE_FIRE;
    g->hit(flame);
    EXPECT_EQ(g->getCrewCount(), 0);
    ASSERT_EQ(manager->getSquadCount(), squadsBefore + 1);
    // The detached crew forms a new squad at the end of the manager's list, which is why the count
    // was taken before the hit and the last index is read here.
    TLBaseSquad* crew = manager->getSquad(manager->getSquadCount() - 1);
    EXPECT_EQ(crew->getPlayerId(), 1);
    ASSERT_EQ(crew->getUnitCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(crew->getUnit(i)->getHealth(), 0.5f);
        EXPECT_EQ(crew->getUnit(i)->getLastHit().kind, DAMAGE_FIRE);
    }
    EXPECT_EQ(g->getHealth(), 0.0f);
    EXPECT_TRUE(g->hasFlag(TLArtilleryUnit::auDie));
    // The hit itself only zeroes the health and raises auDie. The death runs from the queue on the
    // next step, so code between the two sees a gun with no health that is not dead yet.
    EXPECT_FALSE(g->isDead());
    steps(1);
    EXPECT_TRUE(g->isDead());
    EXPECT_FALSE(g->hasFlag(UF_REMOVED));
    // Removal is a later stage than death: the dead gun is still present after the first step and
    // is flagged as removed by the end of these 62.
    steps(30 * 2 + 2);
    EXPECT_TRUE(g->hasFlag(UF_REMOVED));
}

TEST_F(GunCrew, AFatalHitKillsTheCrewWithTheGunAndItsOwnShotsDoNothing)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    DamageInfo own;
    // The gun is named as its own attacker, so even 1000 damage against 50 health must change
    // nothing.
    own.attacker = g;
    own.healthDamage = 1000.0f;
    own.kind = DAMAGE_EXPLOSION;
    g->hit(own);
    EXPECT_FLOAT_EQ(g->getHealth(), 50.0f);

    DamageInfo shell;
    shell.healthDamage = 60.0f;
    shell.armourDamage = 5.0f;
    shell.kind = DAMAGE_EXPLOSION;
    g->hit(shell);
    // 60 damage against 50 health ends at exactly 0, not at -10.
    EXPECT_EQ(g->getHealth(), 0.0f);
    EXPECT_EQ(g->getArmour(), 0.0f);
    // Unlike fire, an explosion leaves the crew at their places during the hit. They leave the gun
    // and die when the gun's death runs in the steps below.
    EXPECT_EQ(g->getCrewCount(), 3);
    steps(2);
    EXPECT_TRUE(g->isDead());
    EXPECT_EQ(g->getCrewCount(), 0);
    TLBaseSquad* crew = manager->getSquad(manager->getSquadCount() - 1);
    ASSERT_EQ(crew->getUnitCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(crew->getUnit(i)->isDead());
    EXPECT_TRUE(crew->hasFlag(UF_DEAD));
    // The mount died with the gun.
    ASSERT_NE(mountOf(*g), nullptr);
    EXPECT_TRUE(mountOf(*g)->isDead());
}

TEST_F(GunCrew, AnIdleGunStaysAtPlaceAndKeepsOneMarkOnThePathMap)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(5);
    EXPECT_TRUE(g->isStayingAtPlace());
    EXPECT_TRUE(g->hasFlag(UF_NO_TASKS));
    EXPECT_EQ(routes.liveMarks(), 1);
    EXPECT_EQ(routes.marks[RouteHost::key(g->getPosition())], 1);
    g->setPosition(Vector3(150, 0, -100));
    steps(1);
    // The sum over all points stays 1, so the mark at x = 100 was taken away when the one at x =
    // 150 was added. A leftover mark would make it 2.
    EXPECT_EQ(routes.liveMarks(), 1);
    EXPECT_EQ(routes.marks[RouteHost::key(g->getPosition())], 1);
    g->kill(false);
    steps(1);
    EXPECT_EQ(routes.liveMarks(), 0);
}

TEST_F(GunCrew, CrewHiddenInsideAHouseAndShownAgain)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    g->setFlag(UF_IN_HOUSE_NO_ACT | UF_ROOT_ONLY, true);
    // The filter picks the gunners out of the sub-units, which also include the mount and the
    // ammunition and shell ports.
    for (TLBaseUnit* part : g->getSubUnits())
        if (part->getUnitType() == UnitType::soldier) {
            EXPECT_FALSE(part->hasFlag(UF_VISIBLE));
        }
    g->setFlag(UF_IN_HOUSE_NO_ACT | UF_ROOT_ONLY, false);
    for (TLBaseUnit* part : g->getSubUnits())
        if (part->getUnitType() == UnitType::soldier) {
            EXPECT_TRUE(part->hasFlag(UF_VISIBLE));
        }
}

TEST_F(GunCrew, TargetsAGunMayAttack)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    struct Case {
        int type;
        bool noAttack;
        bool expected;
    } cases[] = {{UnitType::soldier, false, true}, {UnitType::tank, false, true}, {UnitType::plane, false, false},
                 {UnitType::ballone, false, false}, {UnitType::soldier, true, false}};
    // Each target stands 700 away, between the row's minimum range of 100 and its fire range of
    // 2000, so the type and the no-attack mark make the difference.
    for (const Case& c : cases) {
        TestUnit* target = unit(c.type, Vector3(800, 0, -100), 1);
        target->setNotToBeAttacked(c.noAttack);
        EXPECT_EQ(g->canAttack(target), c.expected) << c.type;
    }
    TestUnit* soldier = unit(UnitType::soldier, Vector3(800, 0, -100), 1);
    // The row starts the squad with 20 shells and 200 rounds. With both at zero the gun refuses
    // even a soldier, the first target it accepted above.
    g->getSquad()->setShells(0);
    g->getSquad()->setRounds(0);
    EXPECT_FALSE(g->canAttack(soldier));
}

TEST_F(GunCrew, TheDebugTextOfAFreshHowitzerListsItsKind)
{
    // Made by the factory alone, with no row, squad or description, so the flags show what the
    // type name itself sets. The manager does not know this unit, hence the owning pointer.
    std::unique_ptr<TLBaseUnit> fresh(ObjectFactory<TLBaseUnit>::createObject("howitzer"));
    ASSERT_NE(fresh, nullptr);
    std::string text;
    fresh->getDebugInfo(text);
    const size_t denied = text.find("Denied actions: \n");
    // Must stop the test here, because substr throws when given npos.
    ASSERT_NE(denied, std::string::npos);
    EXPECT_EQ(text.substr(denied),
              "Denied actions: \nauMoving: false\nauMachineGun: false\nauHowitzer: true\nauPreparing: false\n"
              "auDie: false\nauDamageCrew: false\nauZeroIn: false\nauMortar: false\nauNoAttack: false\n\n");
    // Joining its squad it prepares, and is ready once its set-up has run.
    TLArtilleryUnit* h = gun("howitzer", 0, Vector3(100, 0, -100));
    text.clear();
    h->getDebugInfo(text);
    EXPECT_NE(text.find("auPreparing: true"), std::string::npos);
    steps(3);
    text.clear();
    h->getDebugInfo(text);
    EXPECT_NE(text.find("auPreparing: false"), std::string::npos);
}

TEST_F(GunCrew, AHowitzerFiresAtWhatItsOwnSideSees)
{
    TLArtilleryUnit* h = gun("howitzer", 0, Vector3(100, 0, -100));
    h->getSquad()->setViewFactor(0.01f);  // it sees nothing itself
    // The scouts stand between the two sides: 1900 from the howitzer but only 300 short of the
    // enemies.
    TLBaseSquad* scouts = line("rifle", 0, Vector3(2000, 0, -100), 2);
    TLBaseSquad* enemies = line("rifle", 1, Vector3(2300, 0, -100), 3);
    ASSERT_NE(enemies, nullptr);
    // The scouts refresh their lists first, since the howitzer's own update relies on what its
    // side has already seen.
    for (int i = 0; i < scouts->getUnitCount(); ++i) scouts->getUnit(i)->updateEnemyList();
    h->updateEnemyList();
    TLBaseUnit* const* nearest = h->getNearestEnemies();
    int n = 0;
    float last = 0.0f;
    // The list ends with a null pointer and runs from nearest to farthest, so each distance must
    // be at least the one before.
    for (; nearest[n]; ++n) {
        EXPECT_EQ(nearest[n]->getPlayerId(), 1);
        const float d = (nearest[n]->getPosition() - h->getPosition()).length();
        EXPECT_GE(d, last);
        last = d;
    }
    EXPECT_EQ(n, 3);
}

/**
 * Flat ground, or ground rising along −z (ahead of a gun at (256, ·, −256) facing −z) or along +x
 * (to its right) so that the rear and front probes (or the two side probes) stand 2 apart: the
 * terrain interpolates linearly between its samples, so a plane keeps the probes' heights exact.
 */
struct StepGround : Physics::HeightsProvider {
    enum Kind { Flat, Ahead, Right } kind = Flat;
    // 8 chunks of 64 give 512 along each side, which puts the gun at 256 in the middle, well away
    // from the edges.
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float x, float y) const override
    {
        // Here y is the world's -z, so it grows ahead of the gun. The rear probe at 246.25 gets
        // height 0 and the front one, 18.3375 further at 264.5875, gets 2.
        if (kind == Ahead) return (y - (256.0f - 9.75f)) * 2.0f / 18.3375f;
        // The left probe at x = 249.75 gets 0, the right one at 262.25 gets 2, and the gun's
        // centre line at 256 gets 1.
        if (kind == Right) return (x - (256.0f - 6.25f)) * 2.0f / 12.5f;
        return 0.0f;
    }
};

struct AlignCase {
    StepGround::Kind ground;
    float pitch;   ///< radians after one alignment (positive: nose up)
    float roll;    ///< radians (positive: the right side up)
    float height;  ///< the mean of the four probes
};

class GunAlignment : public GunBattle, public ::testing::WithParamInterface<AlignCase> {
protected:
    // The physics world is built from a pointer to this member, so it has to outlive the world;
    // TearDown resets the world before the fixture's members are destroyed.
    StepGround ground;
};

TEST_P(GunAlignment, OneAlignmentTiltsATenthOfTheWayToTheSlopeUnderTheProbes)
{
    const AlignCase c = GetParam();
    // The slope must be chosen before addPhysics, which builds the terrain from these heights.
    ground.kind = c.ground;
    addPhysics(&ground);
    // With a skip count of 0 the single correctTransform call below does its work; at the default
    // only every fourth call would.
    CVarSet every(artillerycvars::ai_tlNumTimesSkipCorrectTransform, "0");
    CVarSet crewEvery(artillerycvars::ai_tlNumTimesSkipCorrectTransformCrew, "0");
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(256, 0, -256));
    ASSERT_NE(g, nullptr);
    g->correctTransform();
    // The height goes to the mean of the probes in one call, while the tilt covers only a tenth of
    // the way.
    EXPECT_NEAR(g->getPosition().y, c.height, 1e-3f);
    const Quaternion q = g->getRotation();
    const Vector3 forward = q.rotate(Vector3(0, 0, -1));
    const Vector3 right = q.rotate(Vector3(1, 0, 0));
    // The y part of a rotated unit vector is the sine of its angle above the horizontal, so asin
    // gives back pitch from the forward axis and roll from the right axis.
    EXPECT_NEAR(std::asin(forward.y), c.pitch, 1e-4f);
    EXPECT_NEAR(std::asin(right.y), c.roll, 1e-4f);
    // The crew stands on the (flat) ground beside the tilted carriage.
    TLBaseUnit* member = g->getCurrentCrewMember();
    ASSERT_NE(member, nullptr);
    if (c.ground == StepGround::Flat) {
        EXPECT_NEAR(member->getSceneNode()->getWorldPosition().y, 0.0f, 1e-3f);
    }
}

// A rise of 2 over 18.3375 is about 0.1086 radians, so one alignment gives about 0.0109. The side
// probes are closer together, so the same rise gives about 0.1587 and a step of 0.0159.
const float kStepTilt = 0.1f * std::atan2(2.0f, 18.3375f);
const float kSideTilt = 0.1f * std::atan2(2.0f, 12.5f);

// For the slope ahead each side probe is at about 1.063, so the mean is (0 + 2 + 1.063 + 1.063) /
// 4, about 1.032. For the slope to the right it is (0 + 2 + 1 + 1) / 4 = 1.
INSTANTIATE_TEST_SUITE_P(Grounds, GunAlignment,
                         ::testing::Values(AlignCase{StepGround::Flat, 0.0f, 0.0f, 0.0f},
                                           // rear 0, front 2, both sides 9.75 × 2 / 18.3375 up
                                           AlignCase{StepGround::Ahead, kStepTilt, 0.0f, (2.0f + 2.0f * 19.5f / 18.3375f) / 4.0f},
                                           // left 0, right 2, front and rear 1
                                           AlignCase{StepGround::Right, 0.0f, kSideTilt, 1.0f}));

TEST_F(GunCrew, AlignmentRunsOnEveryFourthUpdateByDefaultStaggeredByNumber)
{
    StepGround ahead;
    ahead.kind = StepGround::Ahead;
    addPhysics(&ahead);
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(256, 0, -256));
    int changes = 0;
    Quaternion before = g->getRotation();
    // Twelve calls are three full rounds of four, so exactly three alignments fall among them
    // whatever offset the gun's number gives. Each covers only part of the remaining tilt, so the
    // third still turns the gun measurably.
    for (int i = 0; i < 12; ++i) {
        g->correctTransform();
        const Quaternion now = g->getRotation();
        if (std::fabs(now.x - before.x) + std::fabs(now.y - before.y) + std::fabs(now.z - before.z) > 1e-7f) ++changes;
        before = now;
    }
    EXPECT_EQ(changes, 3);
}

}  // namespace
