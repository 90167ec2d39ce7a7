/** @file SkinnedRenderObjectTest.cpp Skinned figures: levels of detail, the animation table, group variants, submission to instancing. */
#include <gtest/gtest.h>

#include <map>

#include "core/maths/RandomTable.h"
#include "render/InstancingTestSupport.h"
#include "render/SceneTestSupport.h"
#include "render/device/MovableNode.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/MeshContainer.h"
#include "render/objects/InstanceRenderObject.h"
#include "render/objects/SkinnedRenderObject.h"

using Scene::AnimationKey;
using Scene::SkinnedContainerRO;
using Scene::SkinnedRenderObject;

namespace {

// Members are destroyed in reverse order, so the scene, declared last, goes first, while the
// buffers, animations and meshes that its figures use still exist. A new member that the scene
// depends on belongs above it.
struct FigureFixture : scenetest::SceneFixture {
    insttest::MeshMaker meshes;
    MeshContainer meshContainer;
    AnimationContainer animations;
    rend::InstanceBufferContainer buffers;
    scenetest::TestScene scene;
    FigureFixture()
    {
        // Both mesh names hold the same soldier. Tests therefore tell the levels of detail apart
        // by their index, not by their geometry.
        meshes.files.files["soldier.skin"] = SkinnedMeshFile::write(SampleContent::makeSoldier());
        meshes.files.files["soldier_lod.skin"] = SkinnedMeshFile::write(SampleContent::makeSoldier());
        meshes.files.files["walk.anim"] = AnimationFile::write(SampleContent::makeSoldierWalk(10));
        meshes.files.files["idle.anim"] = AnimationFile::write(SampleContent::makeSoldierIdle(10));
        const std::string skinned = scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        files.files["Data\\Shader\\SkinnedRenderObject2.fx"] = skinned;
        files.files["Data\\Shader\\SMSkinnedRenderObject2.fx"] = skinned;
        scene.setCamera(scenetest::downCamera());
        // A fixed seed makes the variant draws repeat from run to run, so the statistical checks
        // below cannot fail at random.
        RandomTable::init(7);
    }
    // The maker is held statically by CSceneManager and would outlive this fixture into the next
    // test. The destructor body runs before the members are destroyed, so the maker is gone before
    // the scene is.
    ~FigureFixture() { CSceneManager::setInstanceObjectMaker(nullptr); }
    // The figure comes back as a raw pointer: a test either wraps it in a unique_ptr or hands it
    // to a container with addChild.
    SkinnedRenderObject* figure(std::vector<std::string> names = {"soldier.skin"})
    {
        return new SkinnedRenderObject(&scene, names, 1.0f, true);
    }
};

}  // namespace

TEST(SkinnedRenderObject, LevelOfDetailByCameraDistance)
{
    FigureFixture f;
    struct Case { std::vector<std::string> names; float distance; int lod; };
    // The switch to level 1 includes the limit itself: 799.9 still gives level 0, 800.0 gives
    // level 1. A figure with one mesh stays at level 0 at any of these distances, here 5000, since
    // it has no other level to go to.
    const Case cases[] = {
        {{"soldier.skin"}, 5000.0f, 0},
        {{"soldier.skin", "soldier_lod.skin"}, 799.9f, 0},
        {{"soldier.skin", "soldier_lod.skin"}, 800.0f, 1},
        {{"soldier.skin", "soldier_lod.skin", "soldier_lod.skin"}, 3000.0f, 1},  // the third level is loaded, never drawn
    };
    for (const Case& c : cases) {
        std::unique_ptr<SkinnedRenderObject> fig(f.figure(c.names));
        fig->SetLOD(c.distance);
        EXPECT_EQ(fig->getLod(), c.lod) << c.names.size() << " names at " << c.distance;
    }
}

TEST(SkinnedRenderObject, AnimationTableLookupsWildcardsAndFallback)
{
    FigureFixture f;
    std::unique_ptr<SkinnedRenderObject> fig(f.figure());
    // Keys are state, type and variant. The entry with state 0 serves as the fallback for other
    // states with the same type and variant.
    fig->setAnimation({2, 5, 0}, "walk.anim");
    fig->setAnimation({0, 5, 1}, "idle.anim");
    fig->setAnimation({2, 6, 0}, "walk.anim");
    ASSERT_TRUE(fig->findAnimation(2, 5, 0));

    struct Play { AnimationKey key; int32_t answer; const char* file; };
    // (2, 5, 1) has no entry of its own and falls back to (0, 5, 1), the idle clip. (2, 5, 0)
    // matches directly. (3, 7, 0) matches neither way: play answers 0 instead of the type and also
    // drops the walk clip left by the play before it.
    for (const Play p : {Play{{2, 5, 1}, 5, "idle.anim"}, Play{{2, 5, 0}, 5, "walk.anim"}, Play{{3, 7, 0}, 0, nullptr}}) {
        EXPECT_EQ(fig->play(p.key.state, p.key.type, p.key.variant, 1), p.answer);
        if (p.file)
            EXPECT_EQ(fig->getAnimation()->getName(), p.file);
        else
            EXPECT_FALSE(fig->getAnimation());
    }
    // A -1 matches any value in its place, so this counts (2, 5, 0) and (0, 5, 1) but not the
    // entry of type 6. countVariants looks at state 2 alone and leaves the state 0 fallback out,
    // hence 1.
    EXPECT_EQ(fig->countAnimations({-1, 5, -1}), 2);
    EXPECT_EQ(fig->countVariants(2, 5), 1);
    // Only (2, 5, 0) goes; (0, 5, 1) and (2, 6, 0) remain. The lookup of (2, 5, 0) then finds
    // nothing even through the fallback, because state 0 has variant 1 only.
    fig->removeAnimations({2, 5, -1});
    EXPECT_EQ(fig->countAnimations({-1, -1, -1}), 2);
    EXPECT_FALSE(fig->findAnimation(2, 5, 0));

    rendtest::LogWatch log;
    fig->setAnimation({4, 5, 0}, "missing.anim");  // stored empty: it hides the state-0 entry of its key
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"Null animation: missing.anim"}));
    EXPECT_EQ(fig->countAnimations({4, 5, 0}), 1);
}

TEST(SkinnedRenderObject, AFigureWithoutItsMeshIgnoresPlayAndIsNotSubmitted)
{
    FigureFixture f;
    rendtest::LogWatch log;
    // The first mesh is missing while the second one exists: a further level of detail does not
    // stand in for the main mesh.
    std::unique_ptr<SkinnedRenderObject> fig(f.figure({"missing.skin", "soldier_lod.skin"}));
    EXPECT_TRUE(log.errorContains("Cannot find: missing.skin"));
    fig->setAnimation({0, 5, 0}, AnimationPtr());
    // The answer is still the type, 5, although nothing plays, so a caller cannot take it as proof
    // of a running animation.
    EXPECT_EQ(fig->play(0, 5, 0, 1), 5);
    EXPECT_FALSE(fig->getAnimation());
    // True tells the caller not to list the figure itself. Here it comes without any instance
    // object having been made, so the list stays empty.
    EXPECT_TRUE(fig->addToInstancing());
    EXPECT_TRUE(f.scene.getRenderList(CSceneManager::kInstanceObjectList).empty());
}

TEST(SkinnedRenderObject, AVisibleFigureHandsItsFrameToTheInstanceObjectOfItsEffect)
{
    FigureFixture f;
    MovableNode node;
    std::unique_ptr<SkinnedRenderObject> fig(f.figure());
    fig->setNode(&node);
    fig->setAnimation({0, 5, 0}, "walk.anim");
    fig->play(0, 5, 0, 1);
    EXPECT_TRUE(fig->addToInstancing());  // never listed itself
    // The size must be asserted before element 0 is read in the next statement.
    ASSERT_EQ(f.scene.getRenderList(CSceneManager::kInstanceObjectList).size(), 1u);
    auto* instances = dynamic_cast<Scene::InstanceRenderObject*>(f.scene.getRenderList(CSceneManager::kInstanceObjectList)[0]);
    ASSERT_NE(instances, nullptr);
    EXPECT_EQ(instances->countInstances(false), 1);
    EXPECT_EQ(instances->countInstances(true), 1);
    // Each drawn bone takes three matrix rows, and one further set of three is added per instance:
    // a figure with 2 drawn bones would need 3 * (2 + 1) = 9 rows.
    EXPECT_EQ(instances->getGroups()[0]->rowsPerInstance, 3 * (fig->getDrawnBoneCount() + 1));

    node.setPosition(5000, 0, 0);  // out of view: nothing added
    // This drops the instances of the previous frame. Without it the count would still show the
    // figure added while it was in view.
    instances->prepareVisibility(nullptr);
    fig->addToInstancing();
    EXPECT_EQ(instances->countInstances(false), 0);
}

TEST(SkinnedContainerRO, VariantsAreDrawnForTheGroupWithTheLastOneHalfAsOften)
{
    FigureFixture f;
    SkinnedContainerRO unit(&f.scene);
    SkinnedRenderObject* man = f.figure();
    unit.addChild(man, "man", 0);
    for (int v = 0; v < 3; ++v) man->setAnimation({2, 5, v}, v == 1 ? "idle.anim" : "walk.anim");
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) {
        // Variant -1 asks the unit to draw one. The answer is the type, so the drawn variant has
        // to be read with getVariant.
        EXPECT_EQ(unit.play(2, 5, -1, 1), 5);
        ++seen[unit.getVariant()];
    }
    // The weights are 2 : 2 : 1, so 3000 plays give about 1200, 1200 and 600. The tolerances are
    // about four standard deviations wide, roughly 27 for the first two and 22 for the last.
    EXPECT_NEAR(seen[0], 1200, 120);
    EXPECT_NEAR(seen[1], 1200, 120);
    EXPECT_NEAR(seen[2], 600, 90);

    // A fixed variant still takes one draw of the random table.
    RandomTable::init(7);
    // Reseeding with the same number replays the same sequence. If the play below takes exactly
    // one value, the next one read is second; if it took none, it would be first. The two
    // initialisers run in the order written.
    const float first = RandomTable::nextFloat(), second = RandomTable::nextFloat();
    RandomTable::init(7);
    unit.play(2, 5, 1, 1);
    EXPECT_EQ(unit.getVariant(), 1);
    EXPECT_EQ(RandomTable::nextFloat(), second);
    (void)first;
    EXPECT_EQ(unit.findByName("man"), man);
    EXPECT_EQ(unit.findByMeshType(0), man);
}

TEST(SkinnedContainerRO, AVariantAnimationRepeatsThePreviousVariantOrKeepsTheDrawnOne)
{
    FigureFixture f;
    SkinnedContainerRO unit(&f.scene);
    SkinnedRenderObject* man = f.figure();
    unit.addChild(man, "man", 0);
    man->setAnimation({2, 5, 0}, "walk.anim");
    man->setAnimation({3, 5, 0}, "idle.anim");
    // The flag sits on the stored animation, not on its key, so it has to be set after
    // setAnimation has made the entry.
    man->findAnimation(3, 5, 0)->variant = true;
    // The first play of a variant animation has no previous variant: the drawn one plays, so the figure stays drawn.
    unit.play(3, 5, -1, 1);
    EXPECT_EQ(unit.getVariant(), 0);
    EXPECT_TRUE(man->getAnimation());
    // This ordinary play leaves 0 as the previous variant, which the variant animation then
    // repeats instead of keeping a drawn one.
    unit.play(2, 5, 0, 1);
    unit.play(3, 5, -1, 1);
    EXPECT_EQ(unit.getVariant(), 0);
    EXPECT_FALSE(unit.allFinished());
    // The result tells whether the flag changed: true for the first call, false for the repeated
    // one. The child stays paused after both.
    EXPECT_TRUE(unit.setChildFlag(true));
    EXPECT_FALSE(unit.setChildFlag(true));
    EXPECT_TRUE(man->isPaused());
}
