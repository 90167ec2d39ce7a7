/** @file TreesMiscRenderObjectTest.cpp The trees and misc-object render objects: what they collect from the octree, and when. */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/InstancingTestSupport.h"
#include "render/SceneTestSupport.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/effects/EffectManager.h"

namespace {

// The scene is declared after the meshes and buffers and so is destroyed before them. Map objects
// are different: tests create them after the fixture, so they die before the scene and have to be
// taken out with removeVisible first.
struct MapFixture : scenetest::SceneFixture {
    insttest::MeshMaker meshes;
    rend::InstanceBufferContainer buffers;
    scenetest::TestScene scene;
    MapFixture()
    {
        // One instancing effect text serves under four names, a colour and a shadow effect for
        // each of the two object kinds.
        const std::string instanced = scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        for (const char* name : {"OFSIRenderObject", "OFSI_ShadowMap", "TreesRenderObject", "Trees_ShadowMap"})
            files.files[std::string("Data\\Shader\\") + name + ".fx"] = instanced;
        scene.setCamera(scenetest::downCamera());
        // The bounds are set before any object is inserted. They reach to 500, so a tree at 400
        // can be inserted although the camera does not see it.
        scene.setupVisibilityManager({-500, 500, -500, 500, -500, 500});
    }
    // Looks the object up in the visible list of the given number, which is filled by the last
    // search for visible objects.
    bool listed(Scene::Renderable* object, int list)
    {
        const auto& v = scene.getVisibleList(list);
        return std::find(v.begin(), v.end(), object) != v.end();
    }
};

}  // namespace

TEST(TreesRenderObject, CollectsTheTreesInViewWithShadowsForTheKindsThatCastThem)
{
    MapFixture f;
    const MeshPtr pine = f.meshes.mesh("pine.bin", MeshFile::makeTree(8, 2, "tree.tga"));
    insttest::TestTrees trees;
    // Six trees stand 5 apart from x = -15 to 10. The first two are of kind 2, which casts no
    // shadow, so a full frame has 6 colour instances but only 4 shadow instances.
    for (int i = 0; i < 6; ++i) trees.trees.push_back(std::make_unique<insttest::TestTree>(pine, Vector3(float(i * 5 - 15), 0, 0), i < 2 ? 2 : 1));
    trees.trees.push_back(std::make_unique<insttest::TestTree>(MeshPtr(), Vector3(3, 0, 3)));     // a type without mesh
    trees.trees.push_back(std::make_unique<insttest::TestTree>(pine, Vector3(400, 0, 400)));      // out of view
    for (auto& t : trees.trees) ASSERT_TRUE(f.scene.insertVisible(t.get()));

    auto* object = new Scene::TreesRenderObject(&f.scene, &trees);
    f.scene.addRenderObject(8, object);
    EXPECT_TRUE(object->castsShadow());
    EXPECT_EQ(object->getEffect(), f.scene.getEffectManager()->getEffect("TreesRenderObject"));

    struct Case { bool shadows; bool shown; bool listed; int colour; int shadow; };
    // The last case follows frames that collected trees, so its zero counts also show that nothing
    // is carried over from an earlier frame.
    for (const Case c : {Case{true, true, true, 6, 4}, Case{false, true, true, 6, 0}, Case{true, false, false, 0, 0}}) {
        // The switches have to be set before findVisibleObjects, because that call does the
        // collecting.
        f.scene.setShadowsEnabled(c.shadows);
        trees.shown = c.shown;
        f.scene.findVisibleObjects(f.scene.getCamera());
        EXPECT_EQ(f.listed(object, 8), c.listed);
        EXPECT_EQ(object->getInstances().countInstances(false), c.colour);
        EXPECT_EQ(object->getInstances().countInstances(true), c.shadow);
    }
    // An empty container keeps it out of the frame too.
    trees.shown = true;
    // The move empties the container, but the trees live on in kept and stay in the octree. Only
    // the empty container can therefore keep the object out of the list.
    auto kept = std::move(trees.trees);
    f.scene.findVisibleObjects(f.scene.getCamera());
    EXPECT_FALSE(f.listed(object, 8));
    // The octree holds plain pointers, so the trees are taken out before kept destroys them.
    for (auto& t : kept) f.scene.removeVisible(t.get());
}

TEST(TreesRenderObject, DrawsThroughItsInstancesInBothPassesAndResetsTheContainer)
{
    MapFixture f;
    const MeshPtr pine = f.meshes.mesh("pine.bin", MeshFile::makeTree(8, 2, "tree.tga"));
    insttest::TestTrees trees;
    for (int i = 0; i < 50; ++i) trees.trees.push_back(std::make_unique<insttest::TestTree>(pine, Vector3(float(i % 10) * 4 - 20, 0, float(i / 10) * 4 - 10)));
    for (auto& t : trees.trees) f.scene.insertVisible(t.get());
    // This object is not added to the scene, so the test makes the frame's calls itself and in
    // order: prepare, collect, then render.
    Scene::TreesRenderObject object(&f.scene, &trees);
    f.scene.setShadowsEnabled(true);
    object.prepareVisibility(nullptr);
    // False means that the object wants to be listed and drawn itself, unlike a skinned figure,
    // which hands its work to an instance object and answers true.
    ASSERT_FALSE(object.addToInstancing());
    // Earlier device calls are cleared so that only the draws of the next Render are counted.
    f.device.calls.clear();
    object.Render(object.getEffect());
    EXPECT_EQ(f.device.drawCalls(), 2);  // 50 trees: 40 and 10
    f.device.calls.clear();
    object.Render(object.getShadowEffect());
    EXPECT_EQ(f.device.drawCalls(), 2);
    // One collection was drawn in two passes, and the container's counter stands at 2 after the
    // two Render calls.
    EXPECT_EQ(trees.frames, 2);
    EXPECT_FALSE(Scene::TreesRenderObject::alphaToCoverageSupported());  // no device reports "ATOC" here
    for (auto& t : trees.trees) f.scene.removeVisible(t.get());
}

// More trees and map objects in view than one octree query list holds: every one becomes an instance, and the frame
// counts in the scene's statistics; a frame of few objects does not.
TEST(TreesRenderObject, EveryObjectInViewIsCollectedPastOneQueryListAndTheFrameIsCounted)
{
    MapFixture f;
    const MeshPtr pine = f.meshes.mesh("pine.bin", MeshFile::makeTree(8, 2, "tree.tga"));
    const MeshPtr crate = f.meshes.box("crate.bin");
    // The number is derived from the capacity, so the test still overfills a query list if that
    // constant changes.
    const int many = int(Scene::VisibleList::CAPACITY) + 904;
    insttest::TestTrees trees;
    std::vector<std::unique_ptr<insttest::TestMisc>> miscs;
    for (int i = 0; i < many; ++i) {
        // Rows of 71 objects, 0.8 apart, run from x = -28 to 28, and each tree shares its spot
        // with a misc object. The tight grid keeps the whole crowd in view.
        const Vector3 at(float(i % 71) * 0.8f - 28, 0, float(i / 71) * 0.8f - 28);
        trees.trees.push_back(std::make_unique<insttest::TestTree>(pine, at));
        miscs.push_back(std::make_unique<insttest::TestMisc>(crate, at));
    }
    for (auto& t : trees.trees) ASSERT_TRUE(f.scene.insertVisible(t.get()));
    for (auto& m : miscs) ASSERT_TRUE(f.scene.insertVisible(m.get()));
    auto* forest = new Scene::TreesRenderObject(&f.scene, &trees);
    f.scene.addRenderObject(8, forest);
    auto* objects = new Scene::MiscRenderObject(&f.scene, nullptr);
    f.scene.addRenderObject(7, objects);
    f.scene.setShadowsEnabled(true);
    // Recording of device calls is off for these large frames, as the counts are read from the
    // instances instead.
    f.device.record = false;

    EXPECT_EQ(f.scene.getFullListFrames(), 0);
    f.scene.beginRender(true);
    f.scene.endRender();
    EXPECT_EQ(forest->getInstances().countInstances(false), many);
    EXPECT_EQ(forest->getInstances().countInstances(true), many);
    EXPECT_EQ(objects->getInstances().countInstances(false), many);
    // Trees and misc objects each overfill a list, yet the statistic rises by one: it counts
    // frames, not lists.
    EXPECT_EQ(f.scene.getFullListFrames(), 1);

    // The first 100 of each kind stay in, so the second frame runs through the same objects with
    // lists that do not fill.
    for (size_t i = 100; i < trees.trees.size(); ++i) f.scene.removeVisible(trees.trees[i].get());
    for (size_t i = 100; i < miscs.size(); ++i) f.scene.removeVisible(miscs[i].get());
    f.scene.beginRender(true);
    f.scene.endRender();
    EXPECT_EQ(forest->getInstances().countInstances(false), 100);
    EXPECT_EQ(f.scene.getFullListFrames(), 1) << "a frame whose lists did not fill is not counted";
    // The comma joins both removals into the one loop body; with a semicolon in its place the
    // second would fall outside the loop.
    for (size_t i = 0; i < 100; ++i) f.scene.removeVisible(trees.trees[i].get()), f.scene.removeVisible(miscs[i].get());
}

TEST(MiscRenderObject, DrawsShownMiscsWithMeshesAndShadowsOnlyWhereTheirTypeAsks)
{
    MapFixture f;
    const MeshPtr crate = f.meshes.box("crate.bin");
    std::vector<std::unique_ptr<insttest::TestMisc>> miscs;
    for (int i = 0; i < 5; ++i) miscs.push_back(std::make_unique<insttest::TestMisc>(crate, Vector3(float(i * 3), 0, 0)));
    miscs[1]->shown = false;     // neither drawn nor shadowed
    miscs[2]->shadow = false;    // drawn, no shadow
    miscs[3]->mesh = MeshPtr();  // a type whose mesh did not load
    for (auto& m : miscs) ASSERT_TRUE(f.scene.insertVisible(m.get()));
    auto* object = new Scene::MiscRenderObject(&f.scene, nullptr);
    f.scene.addRenderObject(7, object);

    struct Case { bool shadows; bool hidden; int colour; int shadow; };
    // Objects 0, 2 and 4 are drawn, and of these only 0 and 4 cast a shadow, which gives 3 and 2.
    // Hiding brings both counts to zero.
    for (const Case c : {Case{true, false, 3, 2}, Case{false, false, 3, 0}, Case{true, true, 0, 0}}) {
        f.scene.setShadowsEnabled(c.shadows);
        object->setHidden(c.hidden);
        f.scene.findVisibleObjects(f.scene.getCamera());
        // The object stays in its list even when hidden and without instances, unlike the trees
        // object, which leaves the list when its container is not shown.
        EXPECT_TRUE(f.listed(object, 7));
        EXPECT_EQ(object->getInstances().countInstances(false), c.colour);
        EXPECT_EQ(object->getInstances().countInstances(true), c.shadow);
    }
    for (auto& m : miscs) f.scene.removeVisible(m.get());
}
