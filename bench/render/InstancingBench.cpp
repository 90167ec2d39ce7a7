/** @file InstancingBench.cpp One frame of 5,000 trees or 1,000 skinned figures through the recording device, instancing on and off. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "InstancingTestSupport.h"
#include "PlainFloor.h"
#include "SideBySide.h"
#include "SceneTestSupport.h"
#include "render/device/MovableNode.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/MeshContainer.h"
#include "render/objects/SkinnedRenderObject.h"
#include "core/maths/Frustum.h"

namespace {

/**
 * The reference of both: the least a frame of these objects must do, each one's sphere tested
 * against the camera's frustum and its 4 x 3 placing rows written to an instance buffer.
 */
struct PlainInstances {
    // Filled by each benchmark with the positions of its own objects, so both sides work on the
    // same field.
    std::vector<Vector3> at;
    std::vector<float> rows;
    Frustum frustum;
    PlainInstances()
    {
        // View times projection, in row-vector order. The camera looks almost straight down, so z
        // serves as the up direction; y would be nearly parallel to the view. The numbers repeat
        // those of the camera in BenchScene and have to change together with them, or the two
        // sides would cull differently.
        frustum.setFromMatrix(Matrix4::lookAtLH({0, 150, 0}, {0, 0, 0.001f}, {0, 0, 1}) *
                              Matrix4::perspectiveFovLH(1.2f, 1.0f, 1.0f, 2000.0f));
    }
    void frame() { bench::visibleRows(frustum, at, 3.0f, rows); }
};

const char* instancingName(const benchmark::State& state) { return state.range(0) ? "instancing on" : "instancing off"; }

/** The scene of both benchmarks: effects in memory, an octree, a camera high above seeing the whole field. */
struct BenchScene : scenetest::SceneFixture {
    insttest::MeshMaker meshes;
    MeshContainer meshContainer;
    AnimationContainer animations;
    rend::InstanceBufferContainer buffers;
    // Declared last and so destroyed first, while the containers above and the fixture's device
    // still exist.
    std::unique_ptr<scenetest::TestScene> scene;
    explicit BenchScene(bool instancing)
    {
        device.record = false;
        rend::setLogWatcher([](const char*, const std::string&) {});
        // A process-wide switch; each run sets it here, before the scene and its objects are made.
        rend::DrawQueue::instancingEnabled() = instancing;
        // As the game's effects: the skinned ones read a matrix array, the trees' rows come with the instance stream.
        const std::string instanced = scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        const std::string streamed = scenetest::effectText("sampler2D t : MODELTEXTURE;");
        // The drawing effect and its shadow counterpart get the same text. They are registered
        // before the scene is created, so a load by these names finds them in memory.
        for (const char* name : {"SkinnedRenderObject2", "SMSkinnedRenderObject2"})
            files.files[std::string("Data\\Shader\\") + name + ".fx"] = instanced;
        for (const char* name : {"TreesRenderObject", "Trees_ShadowMap"})
            files.files[std::string("Data\\Shader\\") + name + ".fx"] = streamed;
        scene = std::make_unique<scenetest::TestScene>();
        auto* camera = new CGameCamera("bench");
        camera->setFov(1.2f);
        camera->setAspect(1.0f);
        camera->setNearFar(1.0f, 2000.0f);
        // From a height of 150 with a field of view of 1.2 radians, the view reaches about 150 *
        // tan(0.6) = 103 to each side at ground level. The trees extend to 70 and the figures to
        // 64, so the whole field is in view.
        camera->lookAt({0, 150, 0}, {0, 0, 0.001f}, {0, 0, 1});
        scene->setCamera(camera);
        scene->setShadowsEnabled(true);
        scene->setupVisibilityManager({-200, 200, -200, 200, -200, 200});
    }
    // The maker is static and would outlive this scene. This body runs before the scene member is
    // destroyed.
    ~BenchScene() { CSceneManager::setInstanceObjectMaker(nullptr); }
    /// The visibility pass and every visible object drawn with its effect and, for casters, its shadow effect.
    void frame()
    {
        // This has to come first: it fills the visible lists and the caster list that the loops
        // below read.
        scene->findVisibleObjects(scene->getCamera());
        // Lists from the first overlay list upwards are left out of the frame.
        for (int list = 0; list < CSceneManager::kFirstOverlayList; ++list)
            for (Scene::Renderable* o : scene->getVisibleList(list)) o->Render(o->getEffect());
        // An object that is both visible and a caster is drawn a second time here, with its shadow
        // effect.
        for (Scene::Renderable* o : scene->getShadowCasters()) o->Render(o->getShadowEffect());
    }
    void report(benchmark::State& state, int32_t before)
    {
        // The draw counter runs on for the whole process, so the value taken before the timing is
        // subtracted and the rest averaged. From 100 to 180 over 10 iterations gives 8 draws. The
        // reference issues no draws, so it does not distort the figure.
        state.counters["draws"] = double(CSceneManager::bufferDrawCalls() - before) / double(state.iterations());
    }
};

void BM_Trees5000(benchmark::State& state)
{
    BenchScene b(state.range(0) != 0);
    const MeshPtr pine = b.meshes.mesh("pine.bin", MeshFile::makeTree(9, 2.2f, "pine.tga"));
    const MeshPtr birch = b.meshes.mesh("birch.bin", MeshFile::makeTree(7, 2.8f, "birch.tga"));
    insttest::TestTrees trees;
    // Every third tree is a birch, 1,667 of the 5,000, so two meshes are mixed over the field. The
    // trees stand 2 apart in rows of 71: tree 100 is in column 29 of row 1, at x = -12, z = -68.
    for (int i = 0; i < 5000; ++i)
        trees.trees.push_back(std::make_unique<insttest::TestTree>(i % 3 ? pine : birch,
                                                                   Vector3(float(i % 71) * 2.0f - 70, 0, float(i / 71) * 2.0f - 70)));
    // The trees go into the visibility structure one by one, while the single forest object below
    // is what the scene holds as a render object for them.
    for (auto& t : trees.trees) b.scene->insertVisible(t.get());
    auto* forest = new Scene::TreesRenderObject(b.scene.get(), &trees);
    b.scene->addRenderObject(8, forest);
    PlainInstances plain;
    for (const auto& t : trees.trees) plain.at.push_back(t->centre);
    // Taken after the setup and right before the timing, so that earlier draws are not averaged
    // in.
    const int32_t before = CSceneManager::bufferDrawCalls();
    bench::sideBySide(state, [&] { b.frame(); }, [&] { plain.frame(); });
    b.report(state, before);
    state.SetLabel(std::string(instancingName(state)) +
                   ": 5,000 pines and birches, against a frustum test and the rows of each written to a buffer");
    state.counters["trees_drawn"] = double(forest->getInstances().countInstances(false));
    // The trees are destroyed before the scene, being declared after it, so they must leave its
    // visibility structure first.
    for (auto& t : trees.trees) b.scene->removeVisible(t.get());
}
BENCHMARK(BM_Trees5000)->ArgName("instancing")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SkinnedFigures1000(benchmark::State& state)
{
    BenchScene b(state.range(0) != 0);
    // The skin and the walk are written into the in-memory files before a render object asks for
    // them by name.
    b.meshes.files.files["soldier.skin"] = SkinnedMeshFile::write(SampleContent::makeSoldier());
    b.meshes.files.files["walk.anim"] = AnimationFile::write(SampleContent::makeSoldierWalk(30));
    std::vector<std::unique_ptr<MovableNode>> nodes;
    std::vector<Scene::SkinnedContainerRO*> units;
    for (int i = 0; i < 1000; ++i) {
        nodes.push_back(std::make_unique<MovableNode>());
        // Rows of 32, 4 apart: figure 100 is in column 4 of row 3, at x = -48, z = -52.
        nodes.back()->setPosition(float(i % 32) * 4.0f - 64, 0, float(i / 32) * 4.0f - 64);
        auto* unit = new Scene::SkinnedContainerRO(b.scene.get());
        auto* man = new Scene::SkinnedRenderObject(b.scene.get(), {"soldier.skin"}, 1.0f, true);
        unit->addChild(man, "man", 0);
        man->setAnimation({0, 1, 0}, "walk.anim");
        unit->setNode(nodes.back().get());
        unit->play(0, 1, 0, 1);
        b.scene->addRenderObject(7, unit);
        units.push_back(unit);
    }
    b.frame();  // makes the figures' instance object
    // A static setting shared by all encoded objects, set to a thirtieth of a second per update;
    // the end of the benchmark sets it to zero.
    Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
    PlainInstances plain;
    for (const auto& n : nodes) plain.at.push_back(n->getPosition());
    const int32_t before = CSceneManager::bufferDrawCalls();
    bench::sideBySide(
        state,
        [&] {
            // The animation step is part of the measured time, while the reference only tests and
            // writes fixed positions.
            for (auto* u : units) u->update();
            b.frame();
        },
        [&] { plain.frame(); });
    b.report(state, before);
    state.SetLabel(std::string(instancingName(state)) +
                   ": 1,000 walking soldiers, against a frustum test and the rows of each written to a buffer");
    Scene::MovableEncodedRO::stepTime() = 0.0f;
}
BENCHMARK(BM_SkinnedFigures1000)->ArgName("instancing")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
