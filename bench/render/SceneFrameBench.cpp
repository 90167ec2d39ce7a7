/** @file SceneFrameBench.cpp One whole frame of the scene manager over 10,000 visible objects on the recording device. */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "SceneTestSupport.h"
#include "SideBySide.h"

namespace {

/**
 * The simplest object a scene lists: a sphere the camera sees, drawn through its effect by setting
 * its world matrix, committing and issuing one draw.
 */
class SimpleObject : public Scene::Renderable {
public:
    SimpleObject(CSceneManager* scene, const char* effect, const Vector3& at) : Scene::Renderable(scene)
    {
        setEffect(effect);
        centre = at;
        radius = 1.0f;
        world[12] = at.x;
        world[13] = at.y;
        world[14] = at.z;
    }
    bool isInFrustum(CBaseCamera* camera) override { return camera->getFrustum().isSphereVisible(centre, radius); }
    void Render(rend::SemanticEffect* effect) override
    {
        effect->setWorldMatrix(world, true);
        effect->commitChanges();
        rend::DrawDevice::current()->drawPrimitive(4, 0, 12);
        ++draws;
    }
    static inline long draws = 0;
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

void BM_SceneFrame10000Objects(benchmark::State& state)
{
    scenetest::SceneFixture f;
    f.device.record = false;
    rend::setLogWatcher([](const char*, const std::string&) {});
    auto scene = std::make_unique<scenetest::TestScene>();
    scene->setCamera(scenetest::downCamera());
    scene->addDefaultLight();
    constexpr int kObjects = 10000;
    // A 100 × 100 grid under the camera, every one in view; the two effects alternate, as effects mix in a list.
    for (int i = 0; i < kObjects; ++i) {
        const Vector3 at(-40.0f + 0.8f * (i % 100), 0.0f, -40.0f + 0.8f * (i / 100));
        scene->addRenderObject(7 + i % 3, new SimpleObject(scene.get(), i % 2 ? "A" : "B", at));
    }
    size_t visible = 0;
    auto frame = [&] {
        scene->beginRender(true);
        scene->renderScene();
        scene->endRender();
    };
    SimpleObject::draws = 0;
    frame();
    const long drawsPerFrame = SimpleObject::draws;
    for (int i = 0; i < CSceneManager::kRenderLists; ++i) visible += scene->getVisibleList(i).size();
    // The reference: the same objects in one plain list, each tested and drawn with one call, no manager.
    std::vector<SimpleObject*> plain;
    for (int list = 0; list < CSceneManager::kFirstOverlayList; ++list)
        for (Scene::Renderable* o : scene->getVisibleList(list)) plain.push_back(static_cast<SimpleObject*>(o));
    bench::sideBySide(state, frame, [&] {
        rend::DrawDevice* device = rend::DrawDevice::current();
        for (SimpleObject* o : plain)
            if (o->isInFrustum(scene->getCamera())) device->drawPrimitive(4, 0, 12);
    });
    state.counters["visible"] = static_cast<double>(visible);
    state.counters["draws_per_frame"] = static_cast<double>(drawsPerFrame);
    state.SetLabel("10,000 spheres of two effects under the camera, against one plain list, each tested and drawn with one call");
    scene.reset();
    rend::setLogWatcher(nullptr);
}
BENCHMARK(BM_SceneFrame10000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
