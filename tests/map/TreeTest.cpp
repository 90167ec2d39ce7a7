// Trees: types, map records, sway, falls, toppling by tanks, explosions and the container's switches.
#include "MapTestSupport.h"

#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "physics/game/PhysicObject.h"
#include "support/LogCapture.h"
#include "world/Landscape.h"

#include <cmath>
#include <cstring>

using namespace maptest;

namespace {

// "type" is the kind of tree and "GameId" the number by which trees refer to their type. The data
// holds edge cases on purpose: a double blank in Leaves, four numbers for a box of three, and a
// kind of 7 beyond the known 0 to 2.
const char* kTreeTypes =
    "<root><object name=\"TreesTypes\">"
    "<object name=\"birch\"><integer name=\"type\" value=\"0\" /><integer name=\"GameId\" value=\"1\" />"
    "<boolean name=\"DamagedByTank\" value=\"true\" /><string name=\"Leaves\" value=\"3 4  5\" />"
    "<float name=\"MinLeaveSizeX\" value=\"1\" /><string name=\"EmiterBoxSize\" value=\"10 20 30 40\" /></object>"
    "<object name=\"oak\"><integer name=\"type\" value=\"1\" /><integer name=\"GameId\" value=\"2\" /></object>"
    "<object name=\"tuft\"><integer name=\"type\" value=\"2\" /><integer name=\"GameId\" value=\"3\" /></object>"
    "<object name=\"odd\"><integer name=\"type\" value=\"7\" /><integer name=\"GameId\" value=\"4\" /></object>"
    "</object></root>";

/// A tree record of a given version, written field by field as older maps stored it.
std::vector<uint8_t> treeRecord(uint8_t version, uint16_t type, const Vector3& p, float yaw)
{
    std::vector<uint8_t> b;
    // Values are appended as raw bytes in the machine's own order and without padding. A record
    // thus takes 20 bytes in version 6, 32 in version 5, 28 in version 4 and 19 in version 1.
    auto put = [&b](const void* v, size_t n) { b.insert(b.end(), (const uint8_t*)v, (const uint8_t*)v + n); };
    put(&version, 1);
    put(&type, 2);
    put(&p.x, 4), put(&p.y, 4), put(&p.z, 4);
    // The yaw is stored from version 5 on.
    if (version > 4) put(&yaw, 4);
    const float fall = 0.5f;
    // Versions before 6 carry a fall value. It is not zero here, so a loader that applied it would
    // not leave the tree standing.
    if (version < 6) put(&fall, 4);
    if (version >= 2 && version <= 5) b.push_back(0);
    if (version >= 3 && version <= 5) b.insert(b.end(), 4, 0);
    // The state appears from version 4 on, as four bytes at first and as a single byte from
    // version 6.
    if (version > 3) {
        if (version < 6) {
            const int32_t state = 8;
            put(&state, 4);
        } else {
            b.push_back(8);
        }
    }
    return b;
}

// Each test gets its own types, scene and empty container. Trees are planted by GameId, so the
// types have to be loaded before the first call of plant.
class Trees : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the random draws, and with them the outcome of explosions, the same
        // on each run.
        RandomTable::init(21);
        OIP::CompoundAttribute* root = OIP::loadAttributeTree(kTreeTypes, uint32_t(std::strlen(kTreeTypes)), pool);
        // A fatal failure here keeps the test body from running with no types loaded.
        ASSERT_NE(root, nullptr);
        types.loadTypes(CTreeManager::kTreesDirectory, CTreeManager::kModelsDirectory, root);
        // The attribute tree can go at once; the tests use the types long after it.
        OIP::destroyTree(root);
        // The bounds reach 3000 each way, so the trees that tests plant 2500 away are still inside
        // the managed space, just out of the camera's view.
        scene.setupVisibilityManager({-3000, 3000, -500, 500, -3000, 3000});
        container = std::make_unique<CTreeContainer>(&scene);
    }
    // Members are destroyed in reverse order of declaration, so pathMap would go before the
    // container. Resetting it here lets the trees end while the path map and the scene still
    // exist.
    void TearDown() override { container.reset(); }
    // The type is a GameId, with the birch as default. No stream is passed, so the place and type
    // come from the arguments.
    CTacticTree* plant(const Vector3& at, int type = 1) { return container->createTree(nullptr, at, type); }
    // The camera stands 200 above the target and 400 towards +z, looking down at it. Tests that
    // never call this have their trees out of view.
    void lookAt(const Vector3& target) { lookingCamera(scene, target + Vector3(0, 200, 400), target); }

    OIP::BlockPool pool;
    CTreeManager types;
    ViewportScene scene;
    std::unique_ptr<CTreeContainer> container;
    FakePathMap pathMap;
};

}  // namespace

TEST_F(Trees, TypesAreReadAndKindsOutsideTheThreeAreRefused)
{
    const CTreeType* birch = types.findType(1);
    ASSERT_NE(birch, nullptr);
    EXPECT_EQ(birch->leaves, (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(birch->damagedByTank);
    // Four numbers were given; the first three are used.
    EXPECT_EQ(birch->emitterBox, Vector3(10, 20, 30));
    EXPECT_EQ(birch->leafMin[0], 1.0f);
    EXPECT_EQ(types.findType(3)->kind, CTreeType::Grass);
    EXPECT_EQ(plant({0, 0, 0}, 4), nullptr);   // kind 7
    EXPECT_EQ(plant({0, 0, 0}, 99), nullptr);  // no type
    EXPECT_NE(plant({0, 0, 0}, 3), nullptr);
    // Trees are counted by kind, so 2 means grass here and not the GameId 2 of the oak.
    EXPECT_EQ(container->getTreeCount(2), 1);
    // The switch acts while types are loaded, so it is set before the second manager reads the
    // same data. That manager then has no grass type at all.
    CVarOverride noGrass("g_DisableAllGrass", "true");
    CTreeManager other;
    OIP::BlockPool p;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(kTreeTypes, uint32_t(std::strlen(kTreeTypes)), p);
    other.loadTypes("", "", root);
    OIP::destroyTree(root);
    EXPECT_EQ(other.findType(3), nullptr);
    LogCapture log;
    other.loadTypes("", "", nullptr);
    EXPECT_TRUE(log.contains("not find attribute for trees types in CTreeManager::loadTypes", "ERROR"));
}

// Records before version 5 hold the height in z, and their y becomes the new z. Its sign does not
// matter: 5 in version 4 and -5 in version 1 both load as -5. Version 5 and 6 positions are taken
// unchanged.
TEST_F(Trees, RecordsOfEveryVersionLoadStandingAndWriteBack)
{
    const struct {
        uint8_t version;
        Vector3 stored, loaded;
    } cases[] = {
        {6, {10, 5, -20}, {10, 5, -20}},
        {4, {10, 5, 20}, {10, 20, -5}},    // an older layout kept the height in z
        {1, {10, -5, 20}, {10, 20, -5}},
        {5, {7, 3, -9}, {7, 3, -9}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = treeRecord(c.version, 1, c.stored, 0.5f);
        map::ByteStream s{bytes.data(), bytes.size(), 0};
        // With a stream, the place and type arguments give way to what the record holds.
        CTacticTree* t = container->createTree(&s, {0, 0, 0}, 0);
        ASSERT_NE(t, nullptr) << int(c.version);
        // Each version must consume exactly its own length, or the next record in a section would
        // start at the wrong byte.
        EXPECT_EQ(s.position, bytes.size()) << int(c.version);
        EXPECT_EQ(t->getPosition(), c.loaded) << int(c.version);
        EXPECT_EQ(t->getState(), CTacticTree::Standing);  // whatever state was stored
        EXPECT_TRUE(t->isVisible());
        if (c.version > 4) {
            EXPECT_EQ(t->getYAngle(), 0.5f);
        }
    }
    MemoryBuffer out;
    container->writeSection(out);
    map::ByteStream back{out.data(), out.size(), 0};
    CTreeContainer copy(nullptr);
    EXPECT_EQ(copy.readSection(back), 4);
    // Whatever version a tree came from, it is written at one fixed record size, after a count of
    // four bytes.
    EXPECT_EQ(out.size(), 4u + 4u * CTacticTree::kRecordBytes);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(copy.getList(0)[i]->getPosition(), container->getList(0)[i]->getPosition());
}

TEST_F(Trees, AnExportWritesOnlyTheTreesInsideItsRectangleAndCountsJustThose)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 100);
    land.selection() = {10, 10, 20, 20};
    land.SetSelection(false);
    const CLandscape::GridRect e = land.exportRect();
    // The corner comes from the rectangle really exported, not from the selection. A grid cell is
    // 2 units wide and rows run towards -z.
    const Vector3 corner(2.0f * float(e[0]), 0.0f, -2.0f * float(e[1]));
    // This is cell 15, 15 and the oak below is cell 17, 14, both within 10 to 20; the tree between
    // them is at cell 75, 75.
    plant({30, 0, -30});
    plant({150, 0, -150});  // outside the rectangle
    plant({34, 0, -28}, 2);
    MemoryBuffer out;
    container->writeSection(out);
    // What follows the section in a map file: the reader must stop before it.
    const uint32_t next = 0x5EC7104Eu;
    // Had the section announced three trees but held two records, the reader would take these
    // bytes for the start of a third.
    map::append(out, next);
    map::ByteStream back{out.data(), out.size(), 0};
    CTreeContainer copy(nullptr);
    EXPECT_EQ(copy.readSection(back), 2);
    uint32_t after = 0;
    ASSERT_TRUE(back.field(after));
    EXPECT_EQ(after, next);
    EXPECT_EQ(back.remaining(), 0u);
    // An argument of -1 counts the trees of all kinds together.
    ASSERT_EQ(copy.getTreeCount(-1), 2);
    // The trees kept are made relative to the exported rectangle.
    EXPECT_EQ(copy.getList(0)[0]->getPosition(), Vector3(30, 0, -30) - corner);
}

TEST_F(Trees, ADamagedCountIsNotTrustedBeyondTheBytesAndUnknownTypesAreLeftOut)
{
    std::vector<uint8_t> bytes(4);
    // Two billion records are announced and three follow. The reader has to go by the bytes that
    // remain; making room for the count would ask for a huge block of memory.
    const uint32_t count = 2000000000u;
    std::memcpy(bytes.data(), &count, 4);
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> r = treeRecord(6, 1, Vector3(float(i) * 10, 0, -10), 0.0f);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const std::vector<uint8_t> unknown = treeRecord(6, 77, Vector3(5, 0, -5), 0.0f);
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    map::ByteStream s{bytes.data(), bytes.size(), 0};
    LogCapture log;
    // The result counts the trees kept, not the records read.
    EXPECT_EQ(container->readSection(s, "Meadow"), 2);
    EXPECT_EQ(container->getTreeCount(-1), 2);
    // A tree of an unknown type is left out and named; the rest of the map loads.
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_TRUE(log.contains("map Meadow") && log.contains("unknown type 77"));
}

TEST_F(Trees, TreesInViewSwayWithinTheAmplitude)
{
    lookAt({0, 0, 0});
    CTacticTree* t = plant({0, 0, 0});
    CTacticTree* away = plant({2500, 0, 2500});
    const Matrix4 still = away->getTreeTransform();
    // The start values lie outside the sway on the wrong sides, so the first reading replaces
    // both.
    float lowest = 1, highest = -1;
    // This covers 40 seconds. One sweep across 0.14 radians takes about 2.3 seconds, so the tree
    // turns back many times.
    for (int i = 0; i < 400; ++i) {
        container->update(0.1f);
        lowest = std::min(lowest, t->getSwayAngle());
        highest = std::max(highest, t->getSwayAngle());
    }
    // The tree behind the camera is not in the cache, and only cached trees sway.
    EXPECT_EQ(container->getCachedCount(), 1u);
    // It turns back once past the amplitude: at most one step (0.06 rad/s for 0.1 s) beyond.
    EXPECT_LE(highest, 0.07f + 0.006f);
    EXPECT_GE(lowest, -0.07f - 0.006f);
    EXPECT_LT(lowest, highest);
    EXPECT_EQ(away->getTreeTransform(), still);  // out of view: no sway
}

TEST_F(Trees, FallsAreAnimatedInViewAndInstantOutOfIt)
{
    lookAt({0, 0, 0});
    CTacticTree* seen = plant({0, 0, 0});
    CTacticTree* unseen = plant({2500, 0, -2500});
    unseen->fall(Vector3(0, 0, 1));
    EXPECT_EQ(unseen->getState(), CTacticTree::Fallen);
    EXPECT_FALSE(unseen->isVisible());
    // This element is the cosine of the tilt, so a right angle gives 0 and an upright tree 1.
    EXPECT_NEAR(unseen->getTreeTransform().m[1][1], 0.0f, 1e-5f);  // lying: up turned a right angle
    // A tree that falls is reported to the path map, here at once because no animation runs.
    ASSERT_EQ(pathMap.fallenTrees.size(), 1u);

    seen->fall(Vector3(0, 0, 1));
    EXPECT_EQ(seen->getState(), CTacticTree::Falling);
    container->update(0.0f);  // fills the cache
    // The limit of 30 steps, 1.5 seconds in all, ends the loop even if the tree never comes to
    // rest.
    for (int i = 0; i < 30 && seen->getState() == CTacticTree::Falling; ++i) container->update(0.05f);
    EXPECT_EQ(seen->getState(), CTacticTree::Fallen);
    EXPECT_EQ(pathMap.fallenTrees.size(), 2u);
    EXPECT_LT(seen->getTreeTransform().m[1][1], 0.1f);
}

TEST_F(Trees, ExplosionsFellByDistanceAndRemoveGrass)
{
    // Draws r of the table: a tree at the radius never falls (1 < r never holds); one at the centre
    // falls unless r is exactly 0; an explosion at a tree's own place gives a usable axis.
    CTacticTree* edge = plant({100, 0, 0});
    CTacticTree* centre = plant({0, 0, 0});
    // The tuft is about 42 from the centre, well inside the radius. Grass is removed from its
    // list, while felled trees stay in theirs and are still counted.
    plant({30, 0, 30}, 3);
    plant({900, 0, 0}, 3);
    EXPECT_TRUE(container->applyExplosion(Vector3(0, 0, 0), 100.0f, false, true));
    EXPECT_EQ(edge->getState(), CTacticTree::Standing);
    EXPECT_EQ(centre->getState(), CTacticTree::Fallen);  // out of view: at once
    EXPECT_TRUE(std::isfinite(centre->getTreeTransform().m[0][0]));
    // From the tree's own place there is no direction to normalise, which would put NaN into the
    // transform; the x axis is used instead.
    EXPECT_EQ(centre->getFallAxis(), Vector3(1, 0, 0));
    EXPECT_EQ(container->getTreeCount(2), 1);  // the tuft inside went, the far one stays
    EXPECT_EQ(container->getTreeCount(0), 2);
}

TEST_F(Trees, TanksToppleTheTreesTheyDriveThroughWhenTheTypeAllowsIt)
{
    Physics::PhysicManager physics(nullptr, nullptr);
    const std::string box = "<root><object name=\"Physics\"><object name=\"Bodies\"><object name=\"Tank\">"
                            "<object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
                            "<fvector name=\"Size\" value=\"8, 2, 8\" /><float name=\"Mass\" value=\"100\" /></object>"
                            "</object></object></object></object></root>";
    ASSERT_TRUE(physics.loadPhysicBytes("t", box.data(), box.size()));
    // The body is created after the unit, so the override returns null until tank.body is set
    // below.
    struct Tank : FakeUnit {
        using FakeUnit::FakeUnit;
        Physics::PhysicObject* getPhysicsBody() const override { return body; }
        Physics::PhysicObject* body = nullptr;
    } tank(0, Vector3(0, 0, 0), 2);
    tank.body = physics.createPhysicObject("t\\Tank", "", Vector3(0, 0, 0), Matrix3::identity(), 0);
    ASSERT_NE(tank.body, nullptr);
    // Updating with no time passing and then syncing brings the new body into the world without
    // moving it.
    physics.getWorld()->update(0.0f);
    physics.getWorld()->sync();
    CTacticTree* birch = plant({10, 0, 5}, 1);
    // The oak mirrors the birch across the tank, so the DamagedByTank flag alone decides between
    // them. The third tree has the birch's type and is spared by distance.
    CTacticTree* oak = plant({-10, 0, 5}, 2);
    CTacticTree* outside = plant({200, 0, 0}, 1);
    container->toppleByTank(tank);
    EXPECT_EQ(birch->getState(), CTacticTree::Fallen);
    EXPECT_EQ(oak->getState(), CTacticTree::Standing);  // not damaged by tanks
    EXPECT_EQ(outside->getState(), CTacticTree::Standing);

    // The switch stops everything.
    CVar* all = CVar_Find("tl_setVisibleAllTrees");
    // The variable is global and set by hand, without a scoped override, so the test has to turn
    // it back on at the end for the tests that follow.
    all->setFromText("false");
    EXPECT_FALSE(container->applyExplosion(Vector3(-10, 0, 5), 100.0f, true, true));
    EXPECT_FALSE(container->removeTreesInRadius(Vector3(-10, 0, 5), 100.0f, true, true));
    container->toppleByTank(tank);
    EXPECT_EQ(oak->getState(), CTacticTree::Standing);
    all->setFromText("true");
    EXPECT_TRUE(container->isEnabled());
}

// The gap is filled by the last tree, so removal moves one entry and the order of the list is not
// kept. The moved tree's listIndex has to follow, or its own removal would hit the wrong slot.
TEST_F(Trees, RemovingATreeMovesTheLastIntoItsPlace)
{
    CTacticTree* a = plant({0, 0, 0});
    plant({10, 0, 0});
    CTacticTree* c = plant({20, 0, 0});
    container->removeTree(a);
    ASSERT_EQ(container->getTreeCount(0), 2);
    EXPECT_EQ(container->getList(0)[0], c);
    EXPECT_EQ(c->listIndex, 0);
    std::vector<CTacticTree*> near;
    EXPECT_EQ(container->countTreesInRadius(Vector3(20, 0, 0), 5.0f, near), 1);
    container->clear();
    EXPECT_EQ(container->getTreeCount(3), 0);
}
