// The bases of the strategic map's objects: skills influences and the movable object's steps and save tree.
#include "StrategicLevel/map/objects/SLGameObject.h"
#include "StrategicLevel/map/objects/SLMovableGameObject.h"
#include "StrategicLevel/map/water/CStrategicWater.h"
#include "world/decals/GroundPath.h"
#include "SmallWorld.h"
#include "core/io/DataChunk.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

/// A movable object with a plain token (no map: the ground is at 0), counting its stops.
class Walker : public SLMovableGameObject {
public:
    // The token is set here because the tests move and place the walker straight after making it.
    Walker() : SLMovableGameObject(2) { setFish(tokens().createFish(SLFish::KindPlain)); }
    void onStop() override { ++stops; }
    // Uses the manager that already exists and makes one only when there is none. That one is
    // static, so it lasts until the program ends and outlives the walkers that took tokens from
    // it.
    static SLFishManager& tokens()
    {
        if (!SLFishManager::getInstance()) static SLFishManager manager;
        return *SLFishManager::getInstance();
    }
    int stops = 0;
};

}  // namespace

TEST(SLGameObject, InfluencesAreUniqueByTheirTripleAndKeepTheirOrder)
{
    // Declared before the object so that it is destroyed after it: the influences' parameters are
    // Lua tables.
    ScriptMgr::ScriptManager scripts;
    SLGameObject object;
    // The last argument adds when true and removes when false. Adding the same triple again
    // changes nothing, and so does removing (spy, 3, 8), which was never there.
    object.addSkillInfluence("spy", 3, 7, true);
    object.addSkillInfluence("spy", 3, 7, true);
    object.addSkillInfluence("bonus", 1, -1, true);
    object.addSkillInfluence("spy", 3, 8, false);
    LogCapture log;
    // An underscore parts the name from the keys in a saved Id, so a name that holds one could not
    // be read back. It is refused with a warning, and the count below stays at 2.
    object.addSkillInfluence("bad_name", 1, 2, true);
    EXPECT_TRUE(log.contains("bad_name", "WARNING"));
    ASSERT_EQ(object.getSkillInfluences().size(), 2u);
    EXPECT_TRUE(object.hasSkillInfluence("spy"));
    EXPECT_TRUE(object.hasSkillInfluence("spy", 3, 7));
    EXPECT_FALSE(object.hasSkillInfluence("spy", 3, 8));
    // Params of an absent triple: a fresh table that belongs to no record.
    object.getSkillInfluenceParams("spy", 9, 9).setNumber("x", 1);
    EXPECT_TRUE(object.getSkillInfluenceParams("spy", 9, 9).getByName("x").isNil());
    object.addSkillInfluence("spy", 3, 7, false);
    ASSERT_EQ(object.getSkillInfluences().size(), 1u);
    EXPECT_EQ(object.getSkillInfluences()[0].name, "bonus");
}

TEST(SLGameObject, StoreAndLoadGiveBackNamesKeysOrderAndTables)
{
    ScriptMgr::ScriptManager scripts;
    const AttrHolder node = AttrHolder::createObject("Person_1");
    {
        // An object without influences leaves no list in the node at all, not an empty one.
        SLGameObject empty;
        empty.store(node);
        EXPECT_FALSE(node.getAttribute("SkillsInfluences"));
    }
    SLGameObject object;
    // Eleven records, so that the positions reach two digits: in text order "10" comes before "2",
    // and a load that followed it would mix up the records. Odd ones get the second key -1, even
    // ones 4.
    for (int i = 0; i < 11; ++i) object.addSkillInfluence("k" + std::to_string(i), i, i % 2 ? -1 : 4, true);
    // This is a handle to the record's own table, so the number set through it is stored with the
    // object without being handed back.
    LuaPlus::LuaObject params = object.getSkillInfluenceParams("k3", 3, -1);
    params.setNumber("strength", 2.5);
    EXPECT_EQ(node.getAttribute("SkillsInfluences"), nullptr);
    object.store(node);
    // Children are keyed by position, and the Id joins name, first key and second key: record 2
    // gives "k2_2_4".
    EXPECT_EQ(node.getObjectAttribute("SkillsInfluences", false).getObjectAttribute("2", false).getStringAttribute("Id", false)->getValue(),
              "k2_2_4");

    SLGameObject loaded;
    loaded.load(node);
    ASSERT_EQ(loaded.getSkillInfluences().size(), 11u);
    for (int i = 0; i < 11; ++i) {
        const SLSkillInfluence& r = loaded.getSkillInfluences()[size_t(i)];
        EXPECT_EQ(r.name, "k" + std::to_string(i));
        EXPECT_EQ(r.firstKey, i);
        EXPECT_EQ(r.secondKey, i % 2 ? -1 : 4);
    }
    EXPECT_EQ(loaded.getSkillInfluenceParams("k3", 3, -1).getByName("strength").getNumber(), 2.5);
}

TEST(SLGameObject, LoadReadsIdsOfTwoThreeAndFourPiecesAndSkipsStrangeChildren)
{
    ScriptMgr::ScriptManager scripts;
    const AttrHolder node = AttrHolder::createObject("o");
    const AttrHolder list = node.getObjectAttribute("SkillsInfluences", true);
    // Two pieces leave the second key at -1. With four, the name is only the first piece, "a", and
    // the rest does not shift to make up for it.
    const char* ids[] = {"spy_12", "spy_12_-1", "a_b_1_2"};
    for (int i = 0; i < 3; ++i) list.getObjectAttribute(std::to_string(i), true).getStringAttribute("Id", true)->setValue(ids[i]);
    // Five children make five records, 0 to 4, so "9" points outside them and "x" is no position.
    // Neither may overwrite a good record: were "x" taken as 0, "spy" would be lost.
    list.getObjectAttribute("9", true).getStringAttribute("Id", true)->setValue("far_1_1");
    list.getObjectAttribute("x", true).getStringAttribute("Id", true)->setValue("odd_1_1");
    SLGameObject object;
    EXPECT_TRUE(object.load(node));
    const auto& r = object.getSkillInfluences();
    ASSERT_EQ(r.size(), 5u);  // one default record per child; the two strange children leave theirs empty
    EXPECT_EQ(r[0].name, "spy");
    EXPECT_EQ(r[0].firstKey, 12);
    EXPECT_EQ(r[0].secondKey, -1);
    EXPECT_EQ(r[1].secondKey, -1);
    EXPECT_EQ(r[2].name, "a");
    EXPECT_EQ(r[2].firstKey, 0);  // "b" is no number
    EXPECT_EQ(r[2].secondKey, -1);
    EXPECT_EQ(r[3].name, "");
    EXPECT_EQ(r[4].name, "");
}

TEST(SLMovableGameObject, StepsExactlyItsSpeedAndStopsShortOfTheLastPoint)
{
    // The speed is the distance covered in one update. For the point 2.5 away, two updates bring
    // the walker to 2. The third finds only 0.5 left, less than a step, and does not move it, and
    // the fourth stops it. A point with another after it is different: the walker takes its whole
    // step past 0.3 and stands at 1.
    struct Row {
        const char* what;
        float speed;
        std::vector<Vector3> path;
        int updates;
        Vector3 end;
        bool moving;
        int stops;
    } rows[] = {
        {"no speed never arrives", 0.0f, {{5, 0, 0}}, 10, {0, 0, 0}, true, 0},
        {"a point 2.5 away with step 1", 1.0f, {{2.5f, 0, 0}}, 3, {2, 0, 0}, true, 0},
        {"then the next update stops it", 1.0f, {{2.5f, 0, 0}}, 4, {2, 0, 0}, false, 1},
        {"and later ones change nothing", 1.0f, {{2.5f, 0, 0}}, 8, {2, 0, 0}, false, 1},
        {"a near point is passed by a whole step", 1.0f, {{0.3f, 0, 0}, {0.3f, 0, -5}}, 1, {1, 0, 0}, true, 0},
    };
    for (const Row& row : rows) {
        Walker walker;
        walker.setSpeedFactor(row.speed);
        walker.setPath(row.path);
        for (int i = 0; i < row.updates; ++i) walker.update();
        EXPECT_NEAR(walker.getPos().x, row.end.x, 1e-4) << row.what;
        EXPECT_NEAR(walker.getPos().z, row.end.z, 1e-4) << row.what;
        EXPECT_EQ(walker.isMoving(), row.moving) << row.what;
        EXPECT_EQ(walker.stops, row.stops) << row.what;
    }
    // Stopping an object that is not moving must not call onStop.
    Walker idle;
    idle.stop();
    EXPECT_FALSE(idle.isMoving());
    EXPECT_EQ(idle.stops, 0);
}

TEST(SLMovableGameObject, AWalkingObjectResumesAfterALoad)
{
    const AttrHolder node = AttrHolder::createObject("o");
    {
        Walker walker;
        walker.setSpeedFactor(3.0f);
        // One update at speed 3 reaches x = 3, short of the first point, so both points are still
        // ahead when it is stored.
        walker.setPath({{10, 0, 0}, {10, 0, 10}});
        walker.select();
        walker.update();
        walker.store(node);
    }
    // The flags and the speed are one chunk of ten bytes.
    const Attr::DataChunkPtr chunk = node.getBinaryAttribute("SLMovableGameObject", false)->getValue();
    EXPECT_EQ(chunk->size(), 10);
    Walker loaded;
    ASSERT_TRUE(loaded.load(node));
    EXPECT_TRUE(loaded.isMoving());
    // The walker was selected when stored, but selection does not come back with a load.
    EXPECT_FALSE(loaded.isSelected());
    EXPECT_FALSE(loaded.isPathShown());
    EXPECT_FLOAT_EQ(loaded.getSpeedFactor(), 3.0f);
    EXPECT_NEAR(loaded.getPos().x, 3.0f, 1e-4);
    ASSERT_EQ(loaded.getPath().size(), 2u);
    // About 17 units are left, some six steps of 3, so thirty updates are ample. The walker stops
    // less than one step from the end.
    for (int i = 0; i < 30; ++i) loaded.update();
    EXPECT_FALSE(loaded.isMoving());
    EXPECT_LT((loaded.getPos() - Vector3(10, 0, 10)).length(), 3.0f);

    // A tree of the earlier form keeps its values in keyed children.
    const AttrHolder old = AttrHolder::createObject("o");
    old.getBoolAttribute("IsMove", true)->setValue(true);
    old.getFloatAttribute("SpeedFactor", true)->setValue(2.0f);
    // This tree has no chunk, so the values can only come from the keyed children.
    Walker fromOld;
    fromOld.load(old);
    EXPECT_TRUE(fromOld.isMoving());
    EXPECT_FLOAT_EQ(fromOld.getSpeedFactor(), 2.0f);
}

TEST(SLMovableGameObject, ReachesItsGoalOverLandOnTheMapAndMeasuresRoutes)
{
    // The world is declared first, then the map, then the walker, so they are destroyed in the
    // opposite order. The walker is never handed the map, yet its routes and zones depend on it.
    SmallWorld world("movable_world");
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    Walker walker;
    walker.setPos(Vector3(300, 0, -300));
    EXPECT_EQ(walker.getZoneCityId(), 0);
    // The straight way is 700 units. The lower bound leaves a little slack for the route's ends,
    // the upper one room for a detour. A negative length means that there is no route.
    const float length = walker.getPathLength(Vector3(1000, 0, -300));
    EXPECT_GT(length, 690.0f);
    EXPECT_LT(length, 1100.0f);
    EXPECT_LT(walker.getPathLength(Vector3(1500, 0, -1000)), 0.0f);  // the island: no land route
    walker.setSpeedFactor(10.0f);
    ASSERT_TRUE(walker.findPath(Vector3(1000, 0, -300), false));
    // The route's dots lie just above the land they cross, not at the sea's floor level under the hills.
    const SLPathRO& dots = walker.getPathDots();
    ASSERT_GT(dots.pointCount(), 10u);
    float highest = 0;
    for (size_t i = 0; i < dots.pointCount(); ++i) {
        const Vector3 c = dots.pointCentre(i);
        float ground = 0;
        ASSERT_TRUE(map->getHeightAt(c, ground));
        // Each dot lies 3 above the ground or the water's surface, whichever is higher: over land
        // at 20 it lies at 23.
        EXPECT_NEAR(c.y, std::max(ground, CStrategicWater::kHeight) + 3.0f, 0.01f) << "dot " << i;
        highest = std::max(highest, ground);
    }
    EXPECT_GT(highest, 20.0f) << "the route crosses raised land";
    // The limit keeps a walker that never arrives from hanging the test. At 10 a step, a route
    // shorter than 1100 needs about 110 steps at most.
    int steps = 0;
    while (walker.isMoving() && steps < 1000) walker.update(), ++steps;
    EXPECT_EQ(walker.stops, 1);
    // The walker's own height is used for the goal, so only the distance over the ground counts.
    // It may stop up to one step short.
    EXPECT_LT((walker.getPos() - Vector3(1000, walker.getPos().y, -300)).length(), 10.0f);
    EXPECT_EQ(walker.getZoneCityId(), 1);
    // The measured length must agree with the walk itself: a route of 700 takes about 70 steps,
    // give or take three.
    EXPECT_NEAR(float(steps), length / 10.0f, 3.0f);
}
