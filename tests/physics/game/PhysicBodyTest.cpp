/*
 * Drives the physics manager from XML descriptions to finished objects and inspects their bodies,
 * shapes, groups, positions and log entries. A description is first loaded under a key, and an
 * object is then made from a spec that joins key and body name with a backslash. One metre in a
 * description is 100 physics units, while one unit of an object's place is 8. The later tests
 * cover file lookup, the limit on bodies and mesh checks. The record of failed files outlives a
 * single manager, so the fixture clears it around each test.
 */
#include "GamePhysicsFixture.h"

#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "physics/dynamics/Body.h"
#include "physics/shapes/Shape.h"
#include "physics/shapes/Transform.h"
#include "physics/space/Space.h"
#include "support/LogCapture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace GamePhysicsTest;
using Physics::PhysicObject;

namespace {

// A file that can't be opened gives an empty string and no error here, so callers have to check
// the load that follows. Binary mode keeps the bytes as they are on disk.
std::string readData(const std::string& relative)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Used where the mass itself doesn't matter but a dynamic body needs one to be accepted.
const char* kMassOne = "<float name=\"Mass\" value=\"1\" />";

}  // namespace

TEST_F(GamePhysics, ShippedDescriptionsMakeTheirBodies)
{
    // A static description makes an object without a body, and its shapes then stand in the world
    // on their own. The shape type is checked for the first shape only, the group for all of them.
    const struct {
        const char* file;
        const char* spec;
        bool isStatic;
        int group;
        size_t shapes;
        int firstType;
    } cases[] = {
        {"box", "box\\Box", false, 1, 1, Phisics::ShapeBox},
        {"house", "house\\House", true, 11, 2, Phisics::ShapeBox},
        {"soldier", "soldier\\Soldier", false, 12, 1, Phisics::ShapeTransform},
        {"debris", "debris\\Plank", false, 2, 1, Phisics::ShapeTransform},
        {"debris", "debris\\Stone", false, 1, 1, Phisics::ShapeSphere},
        {"debris", "debris\\Beam", false, 1, 2, Phisics::ShapeTransform},
        {"test", "test\\Crate", false, 1, 1, Phisics::ShapeBox},
        {"test", "test\\Ramp", true, 0, 1, Phisics::ShapeMesh},
        {"test", "test\\Pole", true, 0, 1, Phisics::ShapeRay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        LogCapture log;
        ASSERT_TRUE(load(c.file, readData(std::string("Physics/") + c.file + ".phy")));
        PhysicObject* o = make(c.spec, Vector3(10, 5, -10));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(log.count("ERROR"), 0u);
        // Both sides are true for a static object: no body, and marked static in the table.
        EXPECT_EQ(o->body == nullptr, c.isStatic);
        ASSERT_EQ(o->shapes.size(), c.shapes);
        EXPECT_EQ(o->shapes[0]->getType(), c.firstType);
        // Shapes and body both point back to the object, so either one leads to it.
        for (Phisics::Shape* s : o->shapes) {
            EXPECT_EQ(s->getCollisionGroup(), c.group);
            EXPECT_EQ(s->getOwner(), o);
        }
        if (o->body) { EXPECT_EQ(o->body->getUserData(), o); }
        EXPECT_NE(o->material, 0u);
        // Holds for static and dynamic objects alike.
        EXPECT_FLOAT_EQ(o->lifetimeMode, 180.0f);
        // The description's origin stands where it was asked to.
        const Vector3 at = o->getRenderPosition();
        // The place goes through the conversion to physics units and, for a body, the shift to its
        // centre of mass, and must come back unchanged. The tolerance covers the rounding on the
        // way.
        EXPECT_NEAR(at.x, 10.0f, 1e-3f);
        EXPECT_NEAR(at.y, 5.0f, 1e-3f);
        EXPECT_NEAR(at.z, -10.0f, 1e-3f);
    }
    // Relies on the "debris" description loaded in the loop above.
    PhysicObject* plank = make("debris\\Plank");
    EXPECT_EQ(plank->struckEffect, "LuaScripts\\Effects\\WoodSplinters.lua");
    EXPECT_FLOAT_EQ(plank->struckFactor, 50.0f);
}

TEST_F(GamePhysics, LightBodiesGoToGroupTwoAndOverridesApplyToDynamicBodiesOnly)
{
    // The order of choice for a dynamic body is the override, then the description's group, then
    // the mass: up to and including 2 kg gives group 2, anything heavier group 1. An override of 0
    // means none. A static body ignores the override and takes its own group, or 0 when it has
    // none.
    const struct {
        const char* what;
        const char* values;
        const char* mass;
        int override_;
        int group;
    } cases[] = {
        {"2 kg is light", "", "2", 0, 2},
        {"just above 2 kg is heavy", "", "2.01", 0, 1},
        {"the description's group", "<integer name=\"CollisionGroupID\" value=\"14\" />", "50", 0, 14},
        {"the override beats the description", "<integer name=\"CollisionGroupID\" value=\"14\" />", "50", 12, 12},
        {"static without a group", "<boolean name=\"Static\" value=\"true\" />", "50", 12, 0},
        {"static keeps its own group",
         "<boolean name=\"Static\" value=\"true\" /><integer name=\"CollisionGroupID\" value=\"3\" />", "50", 12, 3},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A key of its own for each case keeps the result independent of descriptions loaded
        // before.
        const std::string key = "groups" + std::to_string(k++);
        ASSERT_TRUE(load(key, bodyXml("B", c.values,
                                      shapeXml("0", "Box", std::string("<float name=\"Mass\" value=\"") + c.mass +
                                                               "\" />"))));
        PhysicObject* o = make(key + "\\B", Vector3(0, 0, 0), c.override_);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->shapes[0]->getCollisionGroup(), c.group);
    }
}

TEST_F(GamePhysics, OnlyPosedDynamicShapesAreWrappedInTransforms)
{
    // A dynamic shape that is turned or moved within its body needs a transform around it to hold
    // that pose. A static shape has no body to be relative to, so it takes the pose itself and
    // keeps its plain type.
    const struct {
        const char* what;
        const char* type;
        const char* values;
        const char* pose;
        int shapeType;
    } cases[] = {
        {"plain box", "Box", "", "", Phisics::ShapeBox},
        {"turned box", "Box", "", "<fvector name=\"Rotate\" value=\"0, 0, 10\" />", Phisics::ShapeTransform},
        {"moved box", "Box", "", "<fvector name=\"Translate\" value=\"0, 1, 0\" />", Phisics::ShapeTransform},
        {"plain sphere", "Sphere", "", "", Phisics::ShapeSphere},
        {"moved sphere", "Sphere", "", "<fvector name=\"Translate\" value=\"1, 0, 0\" />", Phisics::ShapeTransform},
        {"static turned box", "Box", "<boolean name=\"Static\" value=\"true\" />",
         "<fvector name=\"Rotate\" value=\"0, 30, 0\" />", Phisics::ShapeBox},
        {"static sphere stays a sphere", "Sphere", "<boolean name=\"Static\" value=\"true\" />",
         "<fvector name=\"Translate\" value=\"1, 0, 0\" />", Phisics::ShapeSphere},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = "poses" + std::to_string(k++);
        // The mass precedes the pose in the same shape entry; static cases carry it too, without
        // effect on the type.
        ASSERT_TRUE(load(key, bodyXml("B", c.values, shapeXml("0", c.type, std::string(kMassOne) + c.pose))));
        PhysicObject* o = make(key + "\\B");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->shapes[0]->getType(), c.shapeType);
    }
}

TEST_F(GamePhysics, DescriptionsAreConvertedToPhysicsUnitsWithZMirrored)
{
    // A static box one metre along +z in the file lands at -100 physics units from the object's place.
    ASSERT_TRUE(load("units", bodyXml("B", "<boolean name=\"Static\" value=\"true\" />",
                                      shapeXml("0", "Box", "<fvector name=\"Translate\" value=\"1, 2, 1\" />"))));
    PhysicObject* o = make("units\\B", Vector3(1, 0, 0));
    ASSERT_NE(o, nullptr);
    const Vector3 p = o->shapes[0]->client.position;
    // The object's place of 1 gives 8 units and the shape's offset of 1 metre gives 100, so x is
    // 108.
    EXPECT_FLOAT_EQ(p.x, 100.0f + 8.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f);
    EXPECT_FLOAT_EQ(p.z, -100.0f);

    // Two boxes of 30 kg at x = 0 and 10 kg at x = 2 m: the body sits at their centre of mass.
    ASSERT_TRUE(load("centre", bodyXml("B", "",
                                       shapeXml("0", "Box", "<float name=\"Mass\" value=\"30\" />") +
                                           shapeXml("1", "Box",
                                                    "<float name=\"Mass\" value=\"10\" />"
                                                    "<fvector name=\"Translate\" value=\"2, 0, 0\" />"))));
    PhysicObject* d = make("centre\\B", Vector3(4, 0, 0));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->body, nullptr);
    // The centre of mass lies at (30 * 0 + 10 * 200) / 40 = 50 units from the description's
    // origin, and the place of 4 adds 4 * 8 = 32, which makes 82.
    EXPECT_NEAR(d->body->getPosition().x, 32.0f + 50.0f, 1e-3f);
    // The masses add up to 40 kg, and each kilogram counts as 100 in physics units.
    EXPECT_NEAR(d->body->getMass(), 4000.0f, 1e-2f);
    EXPECT_TRUE(d->hasRenderOffset());
    // The node follows the body, so it stands 50 / 8 = 6.25 away from the requested place. The
    // render position takes that offset off again and returns 4.
    EXPECT_NEAR(d->nodePosition().x, 4.0f + 50.0f / 8.0f, 1e-4f);
    EXPECT_NEAR(d->getRenderPosition().x, 4.0f, 1e-4f);
    // A static object has no centre of mass to shift to, so its offset is absent.
    EXPECT_FALSE(make("units\\B")->hasRenderOffset());
}

TEST_F(GamePhysics, BadBodiesAreReportedAndNeverCrash)
{
    // Three vertices forming one triangle, so the valid indices are 0 to 2.
    const std::string mesh = "<fvector name=\"Vertices\" value=\"0, 0, 0, 1, 0, 0, 0, 0, 1\" />";
    // A bad shape is left out and the rest of the body is still made, as with the cone beside a
    // box. When all listed shapes are refused the object is refused too, at the cost of a second
    // error. An unknown material or a zero size is reported, yet the object is made. The last two
    // rows are refused without an error, so they have no text to look for.
    const struct {
        const char* what;
        std::string xml;
        const char* spec;
        bool made;
        size_t shapes;     ///< when made
        size_t errors;
        const char* text;  ///< in an ERROR entry
    } cases[] = {
        {"missing body", bodyXml("B", "", shapeXml("0", "Box", kMassOne)), "bad0\\Other", false, 0, 1, "no body \"Other\""},
        {"no shape list", "<root><object name=\"P\"><object name=\"Bodies\"><object name=\"B\" /></object></object></root>", "bad1\\B", false, 0, 1,
         "has no \"Shapes\""},
        {"unknown shape type", bodyXml("B", "", shapeXml("0", "Cone", kMassOne) + shapeXml("1", "Box", kMassOne)),
         "bad2\\B", true, 1, 1, "unknown type \"Cone\""},
        {"only unknown shapes", bodyXml("B", "", shapeXml("0", "Cone", kMassOne)), "bad3\\B", false, 0, 2,
         "unknown type"},
        {"unknown material", bodyXml("B", "<string name=\"Material\" value=\"Lava\" />", shapeXml("0", "Box", kMassOne)),
         "bad4\\B", true, 1, 1, "unknown material \"Lava\""},
        {"dynamic mesh has no inertia",
         bodyXml("B", "", shapeXml("0", "Mesh", mesh + "<ivector name=\"Triangles\" value=\"0, 1, 2\" />")), "bad5\\B",
         false, 0, 1, "Wrong body inertia: bad5::bad5\\B!!!"},
        {"zero mass box", bodyXml("B", "", shapeXml("0", "Box", "<float name=\"Density\" value=\"0\" />")), "bad6\\B",
         false, 0, 1, "Wrong body inertia"},
        {"mesh index out of range",
         bodyXml("B", "<boolean name=\"Static\" value=\"true\" />",
                 shapeXml("0", "Mesh", mesh + "<ivector name=\"Triangles\" value=\"0, 1, 7\" />") +
                     shapeXml("1", "Box", "")),
         "bad7\\B", true, 1, 1, "name missing vertices"},
        {"negative mesh index",
         bodyXml("B", "<boolean name=\"Static\" value=\"true\" />",
                 shapeXml("0", "Mesh", mesh + "<ivector name=\"Triangles\" value=\"0, -1, 2\" />")),
         "bad8\\B", false, 0, 2, "name missing vertices"},
        {"zero size", bodyXml("B", "<boolean name=\"Static\" value=\"true\" />",
                              shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0, 0, 0\" />")),
         "bad9\\B", true, 1, 1, "wrong size = 0 : bad9::bad9\\B!!!"},
        {"spec without a separator", bodyXml("B", "", shapeXml("0", "Box", kMassOne)), "bad10", false, 0, 0, nullptr},
        {"file never loaded", "", "nothere\\B", false, 0, 0, nullptr},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The specs in the table spell out these keys, so the number in each must match the row's
        // position: adding or moving a row means renumbering the ones after it.
        const std::string key = "bad" + std::to_string(k++);
        // An empty text marks the case in which nothing is loaded under the key.
        if (!c.xml.empty()) {
            ASSERT_TRUE(load(key, c.xml));
        }
        // Set up after the load, so the counts below concern the making of the object.
        LogCapture log;
        // Objects of earlier cases stay in the manager, so the count is compared with the one
        // before this case.
        const size_t before = physics->getObjects().size();
        PhysicObject* o = make(c.spec);
        EXPECT_EQ(o != nullptr, c.made);
        EXPECT_EQ(physics->getObjects().size(), before + (c.made ? 1 : 0));
        if (o) { EXPECT_EQ(o->shapes.size(), c.shapes); }
        EXPECT_EQ(log.count("ERROR"), c.errors);
        if (c.text) { EXPECT_TRUE(log.contains(c.text)); }
    }
    // Refused bodies gave their shapes and bodies back: a step and a sync leave only the made objects' shapes.
    settle();
    size_t shapes = 0;
    for (PhysicObject* o : physics->getObjects()) shapes += o->shapes.size();
    // Four cases make an object with one shape each, so four shapes are expected.
    EXPECT_EQ(physics->getSpace()->shapes.size(), shapes);
    size_t bodies = 0;
    for (PhysicObject* o : physics->getObjects()) bodies += o->body != nullptr;
    // Of those four objects two are static, which leaves two bodies.
    EXPECT_EQ(physics->getWorld()->bodies.size(), bodies);
}

TEST_F(GamePhysics, FilesAreReadOnceByBareNameAndFailuresAreRemembered)
{
    // The game root is a folder inside the scratch folder, so the file placed beside the root
    // (outside the data tree) still lies in the test's own scratch folder.
    struct GameRootFolder {
        // Initialised before the constructor's body runs, so it holds the folder from before the
        // change.
        std::filesystem::path outer = std::filesystem::current_path();
        GameRootFolder()
        {
            std::filesystem::create_directories("root");
            std::filesystem::current_path("root");
        }
        // Runs on an early return from a failed ASSERT as well, so later tests start in the folder
        // they expect.
        ~GameRootFolder() { std::filesystem::current_path(outer); }
    } gameRoot;
    {
        // The inner block closes the stream, which puts the text on disk before the load reads it.
        std::ofstream out("crate.phy");
        out << bodyXml("C", "", shapeXml("0", "Box", kMassOne));
    }
    // Only "crate.phy" is left of this path for the lookup, and the name without its extension
    // becomes the key used in the spec below.
    EXPECT_TRUE(physics->loadPhysicFile("Data\\Physics\\crate.phy"));
    EXPECT_NE(make("crate\\C"), nullptr);
    std::remove("crate.phy");
    EXPECT_TRUE(physics->loadPhysicFile("crate.phy"));  // cached: the disk is not asked again

    // A directory part never reaches the disk: "../crate.phy" would be outside the data tree.
    {
        std::ofstream out("../escape.phy");
        out << bodyXml("C", "", shapeXml("0", "Box", kMassOne));
    }
    // Both kinds of slash are cut off, leaving "escape.phy", which does not exist in the current
    // folder.
    EXPECT_FALSE(physics->loadPhysicFile("..\\escape.phy"));
    EXPECT_FALSE(physics->loadPhysicFile("../escape.phy"));
    std::remove("../escape.phy");

    EXPECT_FALSE(physics->loadPhysicFile("missing.phy"));
    {
        // Placed only after the first attempt has failed. The last load of this name succeeds once
        // the record of failures is cleared.
        std::ofstream out("missing.phy");
        out << bodyXml("C", "", shapeXml("0", "Box", kMassOne));
    }
    EXPECT_FALSE(physics->loadPhysicFile("MISSING.phy"));  // failed once, never tried again
    Physics::PhysicManager::forgetFailedFiles();
    EXPECT_TRUE(physics->loadPhysicFile("missing.phy"));
    std::remove("missing.phy");

    LogCapture log;
    // The size is the exact length of the text without its terminator; the tag is cut off in the
    // middle, so parsing fails.
    EXPECT_FALSE(physics->loadPhysicBytes("broken", "<root><object name=", 19));
    EXPECT_EQ(log.count("ERROR"), 1u);
    // This text is well formed, but a tree without any bodies is refused as well.
    EXPECT_FALSE(physics->loadPhysicBytes("empty", "<root><object name=\"P\" /></root>", 32));
}

TEST_F(GamePhysics, AFullBodyPoolMakesAStaticObjectAndSaysSo)
{
    // Must be set before the manager is built again below, since the one from the fixture already
    // has its pool.
    CVarOverride one("w_maxNumBodies", "1");
    // Destroys the old manager first; a plain assignment would build the new one while the old one
    // still existed.
    physics.reset();
    physics = std::make_unique<Physics::PhysicManager>(&scene, &landscape);
    ASSERT_TRUE(load("pool", bodyXml("B", "", shapeXml("0", "Box", kMassOne))));
    PhysicObject* first = make("pool\\B");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->body, nullptr);
    LogCapture log;
    PhysicObject* second = make("pool\\B", Vector3(3, 0, 0));
    ASSERT_NE(second, nullptr);
    // The description is dynamic, but the only body is taken, so the object is made without one
    // and a warning is logged in place of an error.
    EXPECT_EQ(second->body, nullptr);
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_TRUE(log.contains("no free body"));
    // Without a body the shape is placed directly: 3 * 8 = 24.
    EXPECT_FLOAT_EQ(second->shapes[0]->client.position.x, 24.0f);
}

TEST_F(GamePhysics, MeshValidationNamesTrianglesWithVerticesInFront)
{
    // A tetrahedron whose faces all point outwards passes; flipping one face is reported.
    const std::vector<float> v = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Each group of three indices is one face, and all four share the same winding.
    std::vector<int> good = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    LogCapture log;
    EXPECT_TRUE(Physics::PhysicManager::validateMesh(v, good));
    // The capture keeps counting across both calls, so this is the starting point for the second
    // one.
    const size_t outward = log.count("ERROR");
    std::vector<int> bad = good;
    // Turns the second face from 0, 3, 1 into 0, 1, 3, which reverses its direction.
    std::swap(bad[4], bad[5]);
    // Still returns true: a face turned the wrong way is reported but does not make the mesh
    // unusable.
    EXPECT_TRUE(Physics::PhysicManager::validateMesh(v, bad));
    EXPECT_NE(log.count("ERROR"), outward);
    EXPECT_TRUE(log.contains("Physic mesh is wrong! Bad triangle: "));
}

TEST_F(GamePhysics, FilesAreFoundByBareNameInTheMountedData)
{
    // Not handed to the physics manager or the material manager; both find the mounted files
    // through it once it exists.
    VFS::VFSManager vfs;
    ASSERT_TRUE(VFS::ArchiveFS::ScanDirectory(vfs, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn"));
    // The folder part is dropped and the case of the name is ignored, so this finds the shipped
    // "soldier.phy".
    EXPECT_TRUE(physics->loadPhysicFile("Data\\Physics\\Soldier.PHY"));
    EXPECT_NE(make("Soldier\\Soldier"), nullptr);
    EXPECT_FALSE(physics->loadPhysicFile("Data\\Physics\\nothing.phy"));
    // A bare name is enough here too, where the fixture passes a full path.
    Physics::MaterialManager fromVfs("Materials.xml");
    EXPECT_NE(fromVfs.getMaterialId("Stone"), 0u);
}
