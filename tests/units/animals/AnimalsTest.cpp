/** @file AnimalsTest.cpp Animals grazing, fleeing, dying and saved; birds perching, flying and landing; both standing still while the AI is stopped. */
#include "units/cavalry/CavalryTestSupport.h"

#include "core/attr/AttrVectors.h"
#include "engine/command/CommandSave.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"

#include <cmath>

using namespace cavtest;

namespace {

// Adds trees to the cavalry battle, so that birds have something to perch on. The tables from
// extraTables must be in the game parameters before SetUp loads the tree types from them.
class Animals : public Cavalry {
protected:
    /// A tree type "perch" (id 7) whose birds sit at two points 8 and 9 metres up.
    std::string extraTables() const override
    {
        // Both types name the same file of bird points and differ in their "type" value, 0 for the
        // tree and 2 for the tuft. If birds use one and not the other, the type must be the
        // reason.
        return "<object name=\"TreesTypes\"><object name=\"7_perch\"><integer name=\"type\" value=\"0\" />"
               "<integer name=\"GameId\" value=\"7\" /><string name=\"BirdPointFile\" value=\"perch_birds.xml\" />"
               "</object><object name=\"8_tuft\"><integer name=\"type\" value=\"2\" /><integer name=\"GameId\" value=\"8\" />"
               "<string name=\"BirdPointFile\" value=\"perch_birds.xml\" /></object></object>";
    }
    void SetUp() override
    {
        Cavalry::SetUp();
        const std::string perches = "<All><BirdPos><Translate x=\"1\" y=\"8\" z=\"0\" /></BirdPos>"
                                    "<BirdPos><Translate x=\"-1\" y=\"9\" z=\"1\" /></BirdPos></All>";
        // The file is written first and the folder scanned again afterwards, so that the file
        // system knows it by the time tree types or trees ask for it.
        write("perch_birds.xml", std::vector<uint8_t>(perches.begin(), perches.end()));
        vfs.rescanArchive(folder);
        treeTypes.loadTypes("", "", GetGameParamSection("TreesTypes"));
        // The box reaches 20000 each way, wide enough for the bird test, whose trees stand near
        // 10000, −10000.
        scene.setupVisibilityManager(Scene::OctBox{-20000, 20000, -1000, 20000, -20000, 20000});
        trees = std::make_unique<CTreeContainer>(&scene);
    }
    void TearDown() override
    {
        // The container was built on the scene, so it is released before the base class takes its
        // battle down.
        trees.reset();
        Cavalry::TearDown();
    }
    TLAnimalUnit* cow(const Vector3& at) { return dynamic_cast<TLAnimalUnit*>(band("cow", 9, at, 1)->getUnit(0)); }
    TLBirdUnit* crow(const Vector3& at) { return dynamic_cast<TLBirdUnit*>(band("crow", 9, at, 1)->getUnit(0)); }
    static float tiltOf(const TLBaseUnit* unit)
    {
        // The angle between the unit's own up and the world's up: 0 when it stands upright,
        // whatever its heading.
        return unit->getRotation().rotate(Vector3(0, 1, 0)).angleBetween(Vector3(0, 1, 0));
    }

    CTreeManager treeTypes;
    std::unique_ptr<CTreeContainer> trees;
};

}  // namespace

TEST_F(Animals, AGrazingAnimalWandersAroundWhereItFirstStoodAndIdlesBetweenWalks)
{
    const Vector3 home(4000, 0, -4000);
    TLAnimalUnit* a = cow(home);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getUnitType(), UnitType::animal);
    EXPECT_TRUE(a->getExplosionName().empty());
    TLTarget go;
    go.setPoint(Vector3(100, 0, -100));
    EXPECT_FALSE(a->giveOrder(go)) << "animals take no orders";
    float farthest = 0.0f, travelled = 0.0f;
    int walks = 0, idles = 0;
    Vector3 last = home;
    bool walking = false;
    for (int i = 0; i < 3000; ++i) {
        steps(1);
        farthest = std::max(farthest, (a->getPosition() - home).length());
        travelled += (a->getPosition() - last).length();
        last = a->getPosition();
        const bool now = runs(a, "AICMoveToEx");
        // Adds 1 only on the step where a walk begins, so a walk of a hundred steps still counts
        // as one.
        walks += now && !walking;
        walking = now;
        // Counts steps, not pauses: each step spent in the standing clip adds 1.
        idles += runs(a, "AICPlayAnimation") && showing(a) == AnimationType::stay;
    }
    // The centre has to stay where the animal first stood; if it followed each walk, the animal
    // would drift away over time.
    EXPECT_FLOAT_EQ(a->getWalkingCentre().x, home.x);
    EXPECT_FLOAT_EQ(a->getWalkingCentre().z, home.z);
    EXPECT_GE(walks, 3);
    EXPECT_GT(idles, 20);
    EXPECT_GT(travelled, 500.0f);
    // Walk goals lie in the square of side 1000 round the centre; the steering swings a little wider.
    EXPECT_LT(farthest, 800.0f);
}

TEST_F(Animals, ASavedAnimalGrazesAroundItsSavedCentreAndARecordWithoutOneKeepsItsPlace)
{
    TLAnimalUnit* a = cow(Vector3(1000, 0, -1000));
    steps(1);
    // Moved after its first step, so the place where it began and the place where it is saved
    // differ. The record must carry the second one.
    a->setPosition(Vector3(1300, 0, -1200));
    AttrHolder saved = AttrHolder::createObject("Saved");
    ASSERT_TRUE(a->save(saved, TLBaseUnit::kSaveNames | TLBaseUnit::kSavePlacement));
    // The unit writes itself as a child object, under "Unit" followed by its name.
    const AttrHolder record = saved.getObjectAttribute("Unit" + a->getName(), false);
    ASSERT_TRUE(record);
    const Vector3 centre = ReadVectorAttribute(record, "WalkingCenter", false, Vector3::ZERO);
    EXPECT_FLOAT_EQ(centre.x, 1300.0f);
    EXPECT_FLOAT_EQ(centre.z, -1200.0f);

    TLAnimalUnit* b = cow(Vector3(5000, 0, -5000));
    ASSERT_TRUE(b->load(record));
    // Read before any step has run, so the centre can come only from the record and not from the
    // first update.
    EXPECT_FLOAT_EQ(b->getWalkingCentre().x, 1300.0f);
    EXPECT_FLOAT_EQ(b->getPosition().z, -1200.0f);

    // The same record without its centre stands for a save that does not hold one.
    record.removeAttribute("WalkingCenter");
    TLAnimalUnit* c = cow(Vector3(6000, 0, -6000));
    ASSERT_TRUE(c->load(record));
    EXPECT_FLOAT_EQ(c->getPosition().x, 1300.0f) << "the saved place";
    steps(1);
    // The loaded place, 1300, must win over the 6000 where this cow was created, so the centre may
    // be taken only after loading.
    EXPECT_FLOAT_EQ(c->getWalkingCentre().x, 1300.0f) << "taken as centre at the first update";
    EXPECT_FALSE(c->load(AttrHolder::createObject("Empty"))) << "nothing saved";
}

// A flight or walk saved while it runs comes back on the same route, at the same point of it, and goes on to
// land or stop exactly on its goal; the flight's random curve is not drawn again.
TEST_F(Animals, ASavedFlightOrWalkGoesOnAlongItsRouteToItsGoal)
{
    struct Case {
        const char* key;
        bool bird;
    } cases[] = {{"AICFlyToEx", true}, {"AIAnimalCommands::AICMoveToEx", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The flag turns into 0 or 1, so the bird starts at x 2700 and the cow at 2500.
        const Vector3 at(2500 + 200 * float(c.bird), 0, -2500);
        TLAnimalUnit* u = c.bird ? static_cast<TLAnimalUnit*>(crow(at)) : cow(at);
        // Clears what the animal chose for itself, so that the command added next is the current
        // one.
        u->clearCommands(false);
        const Vector3 goal = at + Vector3(400, 0, -300);
        u->addCommand(c.bird ? new AIAnimalCommands::AICFlyToEx(goal, true) : new AIAnimalCommands::AICMoveToEx(goal, true));
        // Long enough to be well on the way but not there yet, so the save catches a route partly
        // used up.
        steps(40);
        auto* before = dynamic_cast<AIAnimalCommands::AICMoveToEx*>(u->getMainQueue()->getCurrentCommand());
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(std::string(before->getSavedType()), c.key);
        // A copy, needed because the command it comes from is cleared before the comparison.
        const std::vector<Vector3> route = before->getRoute();
        ASSERT_FALSE(route.empty());
        AttrHolder saved = AttrHolder::createObject("MainQueue");
        u->getMainQueue()->save(saved);
        u->clearCommands(false);
        LogCapture log;
        ASSERT_TRUE(LoadCommandTree(saved, *u->getMainQueue())) << log.text();
        // The unit itself is not reloaded: it keeps its place, and the restored command has to
        // carry on from there.
        const Vector3 from = u->getPosition();
        steps(1);
        auto* after = dynamic_cast<AIAnimalCommands::AICMoveToEx*>(u->getMainQueue()->getCurrentCommand());
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->getTargetPoint(), goal);
        // Compared exactly. A flight's midpoint is random, so drawing it again on loading would
        // give another route.
        EXPECT_EQ(after->getRoute(), route) << "the same route";
        EXPECT_TRUE(after->isRunning());
        EXPECT_GT((u->getPosition() - from).length(), 0.0f) << "on its way at once";
        // Once the command has ended the pointer is compared but not used, as the command may be
        // gone.
        for (int i = 0; i < 3000 && u->getMainQueue()->getCurrentCommand() == after; ++i) steps(1);
        EXPECT_NE(u->getMainQueue()->getCurrentCommand(), after) << "it arrives";
        if (c.bird) {
            EXPECT_NEAR((u->getPosition() - goal).length(), 0.0f, 1e-3f) << "set exactly on its goal";
        }
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        u->clearCommands(false);
    }
}

TEST_F(Animals, AnAnimalHitRunsThroughFivePointsAndDiesOnlyOnceWithItsFall)
{
    const Vector3 home(8000, 0, -8000);
    TLAnimalUnit* a = cow(home);
    steps(1);
    DamageInfo d;
    d.kind = DAMAGE_SHOT;
    d.healthDamage = 10.0f;
    a->hit(d);
    EXPECT_FLOAT_EQ(a->getHealth(), 90.0f);
    // The hit fills the queue at once, before any step, with one run for each point.
    ASSERT_EQ(a->getMainQueue()->size(), 5u);
    for (const AbstractCommand* c : a->getMainQueue()->commands) {
        const auto* run = dynamic_cast<const AIAnimalCommands::AICMoveToEx*>(c);
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(run->isRunning());
        // The flight points are drawn within 3500 of home along each axis.
        EXPECT_LE(std::fabs(run->getTargetPoint().x - home.x), 3500.0f);
        EXPECT_LE(std::fabs(run->getTargetPoint().z - home.z), 3500.0f);
    }
    steps(10);
    EXPECT_FLOAT_EQ(a->getSpeed(), 40.0f) << "its RunSpeed";
    a->hit(d);
    // The second hit falls while the animal is already running and still takes its 10, from 90 to
    // 80.
    EXPECT_FLOAT_EQ(a->getHealth(), 80.0f) << "hits while fleeing still cost health";
    d.healthDamage = 500.0f;
    a->hit(d);
    // Dying and dead are two states: the deadly hit starts the first, and the second is reached
    // when the fall clip has played out.
    EXPECT_TRUE(a->isDying());
    EXPECT_EQ(a->getPhysicsBody(), nullptr);
    // A further hit on a dying animal must not start the fall over or kill it a second time.
    a->hit(d);
    steps(1);
    EXPECT_EQ(showing(a), AnimationType::death_by_bullet_stand);
    EXPECT_FALSE(a->isDead());
    // Waits for the length of the clip itself, with 2 steps to spare, so the test holds if the
    // clip changes.
    steps(clipFrames("death_by_bullet_stand") + 2);
    EXPECT_TRUE(a->isDead());
    steps(30);
    EXPECT_TRUE(a->getMainQueue()->isEmpty()) << "a dead animal chooses nothing more";
}

TEST_F(Animals, WhileTheBattleAIIsStoppedAnimalsAndBirdsStandStillAndAfterwardsWalkOrFlyFirst)
{
    TLAnimalUnit* a = cow(Vector3(2000, 0, -2000));
    TLBirdUnit* b = crow(Vector3(3000, 0, -3000));
    // Gives both time to choose something, so that the stop has to break off commands already
    // begun.
    steps(40);
    host.aiStopped = true;
    // The stop takes effect during a step, so the places are noted after it; from then on they
    // must not change at all.
    steps(1);
    const Vector3 ap = a->getPosition(), bp = b->getPosition();
    steps(60);
    EXPECT_TRUE(a->getMainQueue()->isEmpty());
    EXPECT_TRUE(b->getMainQueue()->isEmpty());
    EXPECT_EQ(a->getPosition(), ap);
    EXPECT_EQ(b->getPosition(), bp);
    // The stop also sets what comes next: a walk, not a pause, once the AI runs again.
    EXPECT_TRUE(a->isWalkNext());
    host.aiStopped = false;
    steps(1);
    EXPECT_TRUE(runs(a, "AICMoveToEx")) << "the animal walks first";
    EXPECT_TRUE(runs(b, "AICFlyToEx")) << "the bird flies first";
}

// holdOnMap is static and works from the point and the map's size alone, so no battle is set up.
// The map runs from 0 to W along x and from 0 down to −D along z.
TEST(BirdMapEdges, AGroundPointIsHeldOnTheMapDrawingInTheOrderGiven)
{
    const float W = 4000.0f, D = 3000.0f;
    struct Case {
        const char* what;
        Vector3 point;
        int draws;  ///< taken from the random table
        float xLow, xHigh, zLow, zHigh;
    } cases[] = {
        {"inside", {2000, 0, -1500}, 1, 2000, 2000, -1500, -1500},
        {"west of x 10", {5, 0, -1500}, 2, 100, 150, -1500, -1500},
        {"near the z = 0 edge", {2000, 0, -50}, 2, 2000, 2000, -150, -100},
        {"at the far x edge", {3995, 0, -1500}, 2, 1900, 2100, -1500, -1500},
        {"beyond the far z edge", {2000, 0, -3100}, 2, 2000, 2000, -1600, -1400},
        {"the west corner by z = 0", {-20, 0, 30}, 3, 100, 150, -150, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same seed for each case makes the draws repeatable, so they can be counted below.
        RandomTable::init(3);
        const Vector3 p = TLBirdUnit::holdOnMap(c.point, W, D);
        EXPECT_GE(p.x, c.xLow);
        EXPECT_LE(p.x, c.xHigh);
        EXPECT_GE(p.z, c.zLow);
        EXPECT_LE(p.z, c.zHigh);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        // The draws it took: the next one is the one after them.
        const float next = RandomTable::nextFloat();
        // Starts the table over, skips the expected number of draws and compares the next one. A
        // draw more or less would shift every random choice that comes later in a battle.
        RandomTable::init(3);
        for (int i = 0; i < c.draws; ++i) RandomTable::nextFloat();
        EXPECT_FLOAT_EQ(RandomTable::nextFloat(), next);
    }
}

TEST_F(Animals, ABirdTakesOffForAPerchOnATreeOrTheGroundAndLandsOnIt)
{
    // No tree near: its first flight goes to the ground within 1500.
    const Vector3 start(10000, 0, -10000);
    TLBirdUnit* b = crow(start);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getUnitType(), UnitType::bird);
    steps(1);
    auto* flight = dynamic_cast<AIAnimalCommands::AICFlyToEx*>(b->getMainQueue()->getCurrentCommand());
    ASSERT_NE(flight, nullptr);
    Vector3 goal = flight->getTargetPoint();
    EXPECT_LE(std::fabs(goal.x - start.x), 1500.0f);
    EXPECT_LE(std::fabs(goal.z - start.z), 1500.0f);
    EXPECT_FLOAT_EQ(goal.y, 0.0f) << "on the ground";
    // A tree beside it, and its grass tuft (never a perch).
    CTacticTree* tree = trees->createTree(nullptr, start + Vector3(300, 0, 0), 7);
    ASSERT_NE(tree, nullptr);
    // The tuft carries the same bird points as the tree, so a bird that went by the points alone
    // would land on it too.
    ASSERT_NE(trees->createTree(nullptr, start + Vector3(-300, 0, 0), 8), nullptr);
    // Flights and landings: each ends exactly on its goal; some end on the tree's perches.
    int landings = 0, perched = 0;
    for (int i = 0; i < 6000 && landings < 8; ++i) {
        // The flight and its goal are noted before the step, because a flight that lands during
        // the step may no longer exist after it.
        const auto* now = dynamic_cast<AIAnimalCommands::AICFlyToEx*>(b->getMainQueue()->getCurrentCommand());
        if (now) goal = now->getTargetPoint();
        steps(1);
        if (now && b->getMainQueue()->getCurrentCommand() != now) {
            ++landings;
            EXPECT_NEAR((b->getPosition() - goal).length(), 0.0f, 1e-3f);
            // The ground lies at 0, so a goal higher than 90 can only be a perch.
            perched += goal.y > 90.0f;
            // The tuft stands 300 towards lower x; a high goal within 30 of that x would be one of
            // its points.
            EXPECT_FALSE(std::fabs(goal.x - (start.x - 300.0f)) < 30.0f && goal.y > 90.0f) << "not on the grass";
        }
    }
    EXPECT_GE(landings, 8);
    EXPECT_GE(perched, 1);
    // A bird never flees.
    DamageInfo d;
    d.healthDamage = 1.0f;
    b->hit(d);
    EXPECT_FALSE(runs(b, "AICMoveToEx"));
}

TEST_F(Animals, AFlightCurvesThroughAMidpointAboveTheGroundAndKeepsClearOfIt)
{
    // The midpoint is random, so twelve flights are tried; each must keep within the bounds.
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        const Vector3 from(1500 + 20 * float(n), 5, -1500);
        TLBirdUnit* b = crow(from);
        b->clearCommands(false);
        // The way is (300, −5, −200), about 361 long and almost level, so the height of the
        // midpoint comes from the rule about the ground and not from the slope.
        const Vector3 to = from + Vector3(300, -5, -200);
        auto* flight = new AIAnimalCommands::AICFlyToEx(to, false);
        b->addCommand(flight);
        steps(1);
        ASSERT_EQ(flight->getRoute().size(), 2u);
        const Vector3 mid = flight->getRoute()[0];
        EXPECT_EQ(flight->getRoute()[1], to);
        // Between 30 and 60 % of the way, at most 350 to either side, and 50 above the ground at least.
        const Vector3 d = to - from;
        // Projects the midpoint on the straight way: 0 is the start, 1 the goal, and the checks
        // allow 0.01 beyond 30 and 60 %.
        const float along = (mid - from).dotProduct(d) / d.squaredLength();
        EXPECT_GT(along, 0.29f);
        EXPECT_LT(along, 0.61f);
        // The cross product with up gives a level direction at right angles to the way. Made one
        // unit long, it yields the sideways distance in map units.
        Vector3 side = d.crossProduct(Vector3(0, 1, 0));
        side.normalize();
        EXPECT_LE(std::fabs((mid - (from + d * along)).dotProduct(side)), 350.0f);
        EXPECT_GE(mid.y, 50.0f);
        // Low over the ground, it is pushed up at its first height correction.
        EXPECT_GT(b->getPosition().y, 5.0f);
        b->clearCommands(false);
    }
}

TEST_F(Animals, AWalkSteersByAShareOfTheTurnRightsTheAnimalAndEasesItsHeight)
{
    // Rolled 30 degrees about its heading, 20 above the ground, the goal straight ahead.
    TLAnimalUnit* a = cow(Vector3(300, 20, -300));
    a->clearCommands(false);
    Quaternion roll;
    // The factor turns degrees into radians: 30 degrees are about 0.524.
    roll.fromAngleAxis(30.0f * 0.017453292f, Vector3(0, 0, 1));
    a->setRotation(roll);
    a->addCommand(new AIAnimalCommands::AICMoveToEx(Vector3(300, 0, -800), false));
    const float tilt = tiltOf(a);
    steps(1);
    // From 0.524 the tilt goes to about 0.471. Each step takes a tenth of what is left, so the
    // animal rights itself smoothly and not with a jerk.
    EXPECT_NEAR(tiltOf(a), 0.9f * tilt, 1e-3f) << "a tenth of the tilt a step";
    // The height goes from 20 to 19 in the first update.
    EXPECT_NEAR(a->getPosition().y, 0.95f * 20.0f, 1e-3f) << "5 % of the gap at the first update";
    const float after = a->getPosition().y;
    steps(4);
    EXPECT_FLOAT_EQ(a->getPosition().y, after) << "no correction in the next four updates";
    steps(1);
    // The sixth update corrects again, from 19 to 18.05: one correction in every five updates.
    EXPECT_NEAR(a->getPosition().y, 0.95f * after, 1e-3f);

    // The goal close behind it: while the arc would carry it past, the share doubles; then it relaxes.
    TLAnimalUnit* b = cow(Vector3(500, 0, -500));
    b->clearCommands(false);
    // The goal is 9 to the side and 8 behind, about 12 away, and the cow faces −z, so nearly any
    // speed carries it past before it has turned.
    auto* walk = new AIAnimalCommands::AICMoveToEx(Vector3(509, 0, -492), false);
    b->addCommand(walk);
    steps(1);
    EXPECT_FLOAT_EQ(walk->getTurnBlend(), 0.1f) << "at a walk the arc stays short of the point";
    b->setSpeed(300.0f);
    steps(1);
    // At 300 the arc would overshoot the goal, so the share of the turn taken in a step doubles
    // from 0.1 to 0.2.
    EXPECT_FLOAT_EQ(walk->getTurnBlend(), 0.2f);
    b->setSpeed(1.0f);
    steps(1);
    // Slow again, the share falls by a third in the step, to about 0.133, rather than dropping
    // straight back to 0.1.
    EXPECT_NEAR(walk->getTurnBlend(), 0.2f * 2.0f / 3.0f, 1e-5f);

    // Reached flat: a point 50 above counts for a walking animal, not for a bird.
    struct Case {
        bool bird;
        bool reached;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bird ? "bird" : "animal");
        const Vector3 at(700 + 100 * float(c.bird), 0, -700);
        TLAnimalUnit* u = c.bird ? static_cast<TLAnimalUnit*>(crow(at)) : cow(at);
        u->clearCommands(false);
        // Both goals are right overhead. The walk measures its distance flat and is there at once,
        // while the flight still has 50 to climb and stays in the queue.
        u->addCommand(c.bird ? new AIAnimalCommands::AICFlyToEx(at + Vector3(0, 50, 0)) : new AIAnimalCommands::AICMoveToEx(at + Vector3(0, 50, 0)));
        steps(2);
        EXPECT_EQ(u->getMainQueue()->isEmpty(), c.reached);
    }
}

TEST_F(Animals, AnAnimalWhoseCentreIsOffTheMapStandsWhereItIsAndGoesOnChoosing)
{
    // Off the map there are no path cells: no walk finds a route.
    routes.blocks.push_back({-6000, -6000, 6000, 6000});
    // Home lies inside the blocked square, so neither the start nor any goal near it has a path.
    const Vector3 home(-800, 0, 500);
    TLAnimalUnit* a = cow(home);
    for (int i = 0; i < 900; ++i) steps(1);
    // A walk that finds no route must end and let the animal choose again; if it hung in the
    // queue, the queries would stop at one.
    EXPECT_GE(routes.queries.size(), 3u) << "it keeps choosing walks";
    EXPECT_LT((a->getPosition() - home).length(), 1e-3f) << "and stands where it is";
    // Hit, it would flee through five points: none is reachable, so it stands, hurt but alive.
    DamageInfo d;
    d.kind = DAMAGE_SHOT;
    d.healthDamage = 10.0f;
    // Taken before the hit, so that just the queries made by fleeing and after it are counted.
    const size_t before = routes.queries.size();
    a->hit(d);
    steps(10);
    // Each of the five runs asks for its own route and fails, which takes at least five queries.
    EXPECT_GE(routes.queries.size(), before + 5);
    EXPECT_LT((a->getPosition() - home).length(), 1e-3f);
    EXPECT_FLOAT_EQ(a->getHealth(), 90.0f);
    EXPECT_FALSE(a->isDying());
}
