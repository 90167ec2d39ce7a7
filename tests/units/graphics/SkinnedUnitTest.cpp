/** @file SkinnedUnitTest.cpp Skinned figures of a unit, its dead mesh, keyframe animations and animation markers. */
#include "units/graphics/TLSkinnedUnit.h"

#include <climits>

#include "core/attr/OIPLoader.h"
#include "render/files/ByteWriter.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/model/MeshFile.h"
#include "render/model/SampleContent.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/SkinnedRenderObject.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"

using namespace unittest;

namespace {

// Builds units from small XML descriptions and checks what they make of them: skinned parts with
// animation variants, a dead mesh shown at death, and the frames of animation markers. The fixture
// writes a sample soldier and its clips into the test folder, where the descriptions find them by
// file name. Each test parses a tree, adds a unit to the manager, calls init with the tree and
// then questions the unit. The parsed trees stay with the fixture, so a unit may go on reading its
// description during the test.
class SkinnedUnits : public Battle {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the folder and the file system used below belong to
        // it. The rescan comes last, since files written after a scan are not in its listing.
        Battle::SetUp();
        write("man.skin", SkinnedMeshFile::write(SampleContent::makeSoldier()));
        write("man_walk.anim", AnimationFile::write(SampleContent::makeSoldierWalk(4)));
        write("man_idle.anim", AnimationFile::write(SampleContent::makeSoldierIdle(4)));
        write("man_aim.anim", AnimationFile::write(SampleContent::makeSoldierPose(40)));
        vfs.rescanArchive(folder);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        plat::writeFile(folder + "/" + name, bytes.data(), bytes.size());
    }
    /// A description tree from XML text, kept for the test.
    const OIP::IAttribute* tree(const std::string& xml)
    {
        // Each Tree sits behind its own pointer, so the pool and the nodes taken from it stay
        // where they are when the vector grows.
        trees.push_back(std::make_unique<Tree>());
        trees.back()->root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), trees.back()->pool);
        return trees.back()->root;
    }
    struct Tree {
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = nullptr;
        // A destructor's body runs before the members are destroyed, so the nodes are taken down
        // while their pool still exists.
        ~Tree() { OIP::destroyTree(root); }
    };
    std::vector<std::unique_ptr<Tree>> trees;
    MeshContainer meshes;
    AnimationContainer animations;
};

// Writes one part of a figure. The states go in as raw XML, so an empty string gives a part with a
// mesh and no animations, as the gun below has.
std::string part(const std::string& name, const std::string& states)
{
    return "<object name=\"" + name + "\"><string name=\"Mesh\" value=\"man.skin\" /><string name=\"MeshType\" value=\"main\" />"
           "<object name=\"AnimationsStates\">" + states + "</object></object>";
}

}  // namespace

TEST_F(SkinnedUnits, PartsGetTheirAnimationsAndVariantsAndStaleOnesGo)
{
    // Three cases in one posture: "walk" with two files and an empty third, "stay" with a single
    // file, and a kind that does not exist.
    const std::string states =
        "<object name=\"STAND\"><object name=\"Animations\">"
        "<object name=\"walk\"><string name=\"FileName1\" value=\"man_walk.anim\" /><string name=\"FileName2\" value=\"man_idle.anim\" />"
        "<string name=\"FileName3\" value=\"\" /><boolean name=\"IsVariant\" value=\"true\" /></object>"
        "<object name=\"stay\"><string name=\"FileName1\" value=\"man_idle.anim\" /></object>"
        "<object name=\"no_such_kind\"><string name=\"FileName1\" value=\"man_idle.anim\" /></object>"
        "</object></object>";
    const OIP::IAttribute* first = tree("<root><object name=\"rifle\"><object name=\"Graphics\">" + part("body", states) +
                                        part("gun", "") + "</object></object></root>");
    ASSERT_NE(first, nullptr);
    auto* man = new TLSkinnedUnit();
    manager->addUnit(man);
    LogCapture log;
    man->init(first);
    // An unknown kind is reported and passed over; "walk" and "stay" beside it are still loaded,
    // as the counts below show.
    EXPECT_TRUE(log.contains("Something undefined: UnitType:STAND, AnimationType: no_such_kind", "ERROR"));
    auto* container = dynamic_cast<Scene::SkinnedContainerRO*>(man->getRenderObject());
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(scene.holdsRenderObject(container));
    ASSERT_EQ(container->getChildren().size(), 2u);
    Scene::SkinnedRenderObject* body = container->findByName("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->countVariants(UnitState::STAND, AnimationType::walk), 2) << "variants 0 and 1; the empty third ends the list";
    ASSERT_TRUE(body->findAnimation(UnitState::STAND, AnimationType::walk, 1));
    // IsVariant stands once on the "walk" object, yet it holds for the clip from FileName2 as
    // well, which is variant 1.
    EXPECT_TRUE(body->findAnimation(UnitState::STAND, AnimationType::walk, 1)->variant);
    EXPECT_EQ(body->countVariants(UnitState::STAND, AnimationType::stay), 1);
    EXPECT_EQ(man->getUnitState(), UnitState::STAND);

    // Read again without the gun: the container stays, the gun goes.
    const OIP::IAttribute* second = tree("<root><object name=\"rifle\"><object name=\"Graphics\">" + part("body", states) +
                                         "</object></object></root>");
    man->createGraphics(second);
    // The same pointer is expected, not just an equal container: a second reading updates the
    // object the scene already holds. Parts are matched by name, and one that the new description
    // lacks is dropped.
    EXPECT_EQ(man->getRenderObject(), container);
    ASSERT_EQ(container->getChildren().size(), 1u);
    EXPECT_EQ(container->findByName("gun"), nullptr);

    // Speed goes to the container while it is there, and a removed unit answers 0 instead of failing.
    EXPECT_FLOAT_EQ(man->setAnimationSpeed(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(man->getAnimationSpeed(), 2.0f);
    man->removeFromMap();
    EXPECT_EQ(man->getRenderObject(), nullptr);
    // The setter returns the speed now in force: 2 while the container was there, 0 once it is
    // gone, whatever was asked for.
    EXPECT_FLOAT_EQ(man->setAnimationSpeed(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(man->getAnimationSpeed(), 0.0f);
}

TEST_F(SkinnedUnits, AMissingDeadMeshIsLookedForBesideTheMesh)
{
    write("crate_dead.bin", MeshFile::write(MeshFile::makeBox({1, 1, 1}, "crate", "box.tga")));
    // The file was written after the scan in SetUp, so it needs a scan of its own.
    vfs.rescanArchive(folder);
    // The dead mesh named here does not exist, which forces the search by name: "crate.bin" loses
    // ".bin" and gains "_dead.bin", giving the "crate_dead.bin" written above.
    const OIP::IAttribute* d = tree("<root><object name=\"crate\"><string name=\"Mesh\" value=\"crate.bin\" />"
                                    "<string name=\"Mesh_dead\" value=\"no_such_dead.bin\" /></object></root>");
    auto* crate = new TLBaseUnit();
    manager->addUnit(crate);
    crate->init(d);
    auto* dead = dynamic_cast<CObjFileRenderObject*>(crate->getDeadRenderObject());
    ASSERT_NE(dead, nullptr) << "the mesh name less its four last characters, then \"_dead.bin\"";
    // The dead mesh is loaded with the unit but kept hidden; kill then swaps the two, hiding the
    // live mesh and showing this one.
    EXPECT_FALSE(dead->isVisible());
    crate->kill(false);
    EXPECT_TRUE(dead->isVisible()) << "shown at the death of a unit without a falling body";
    EXPECT_FALSE(crate->getRenderObject()->isVisible());
}

TEST_F(SkinnedUnits, MarkersAreFoundByKeyAndType)
{
    // Markers 0 and 1 share posture, animation and variant and differ only in type. Marker 2 alone
    // names a variant; the others count as variant 0. Marker 3 gives its frame as a float far too
    // large for an int.
    const OIP::IAttribute* d = tree(
        "<root><object name=\"rifle\"><string name=\"Mesh\" value=\"box.bin\" /><object name=\"Markers\">"
        "<object name=\"0\"><string name=\"State\" value=\"STAND\" /><string name=\"Animation\" value=\"shoot\" />"
        "<string name=\"MarkerType\" value=\"shoot\" /><integer name=\"FrameNum\" value=\"7\" /></object>"
        "<object name=\"1\"><string name=\"State\" value=\"STAND\" /><string name=\"Animation\" value=\"shoot\" />"
        "<string name=\"MarkerType\" value=\"gas_mask\" /><integer name=\"FrameNum\" value=\"3\" /></object>"
        "<object name=\"2\"><string name=\"State\" value=\"LYING\" /><string name=\"Animation\" value=\"shoot\" />"
        "<integer name=\"Variant\" value=\"1\" /><string name=\"MarkerType\" value=\"shoot\" /><integer name=\"FrameNum\" value=\"9\" /></object>"
        "<object name=\"3\"><string name=\"State\" value=\"STAND\" /><string name=\"Animation\" value=\"walk\" />"
        "<string name=\"MarkerType\" value=\"shoot\" /><float name=\"FrameNum\" value=\"1e12\" /></object>"
        "</object></object></root>");
    auto* u = new TLBaseUnit();
    manager->addUnit(u);
    u->init(d);
    const MarkerKey stand{UnitState::STAND, AnimationType::shoot, 0};
    EXPECT_EQ(u->findMarkerFrame(stand, AnimMarkerType::shoot), 7);
    EXPECT_EQ(u->findMarkerFrame(stand, AnimMarkerType::gas_mask), 3);
    EXPECT_EQ(u->findMarkerFrame({UnitState::LYING, AnimationType::shoot, 1}, AnimMarkerType::shoot), 9);
    // The variant must match exactly. This marker belongs to variant 1, so asking for variant 0
    // finds nothing, and -1 says so.
    EXPECT_EQ(u->findMarkerFrame({UnitState::LYING, AnimationType::shoot, 0}, AnimMarkerType::shoot), -1);
    // 1e12 is beyond the largest int, 2147483647, and C++ leaves such a conversion undefined, so
    // the value has to be limited before it is converted.
    EXPECT_EQ(u->findMarkerFrame({UnitState::STAND, AnimationType::walk, 0}, AnimMarkerType::shoot), INT_MAX)
        << "a frame past the whole numbers is the last of them";
}
