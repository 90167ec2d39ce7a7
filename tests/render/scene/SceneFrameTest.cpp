/** @file SceneFrameTest.cpp The frame phases of the scene manager in their order, effect sharing, mid-frame changes, update and frame rates. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"
#include "platform/gfx/Device.h"
#include "render/effects/EffectManager.h"
#include "render/scene/ParticleManager.h"

using scenetest::Probe;
using scenetest::SceneFixture;
using scenetest::TestScene;

namespace {

// Points into the fixture's events while an InterfaceHook lives and is null otherwise. The
// interface and repaint callbacks are plain function pointers that can capture nothing, so they
// reach the list through this global and check it for null before writing.
std::vector<std::string>* g_events = nullptr;

// The flag separates two uses of one callback: the cursor layer is recorded as "cursor", any other
// call as "interface windows". A full frame makes the second kind of call twice, once after
// postprocessing and once among the overlays.
void interfaceRecorder(CSceneManager*, bool cursorLayer, void*)
{
    if (g_events) g_events->push_back(cursorLayer ? "cursor" : "interface windows");
}

/** Installs the interface stand-in that writes into the fixture's events; removes it again. */
struct InterfaceHook {
    explicit InterfaceHook(std::vector<std::string>& events)
    {
        // Set before the callback is installed, and cleared only after it is removed, so an
        // installed callback finds a valid list. The destructor resets to null instead of
        // restoring an earlier hook, so hooks must not be nested.
        g_events = &events;
        CSceneManager::setInterfaceRepaint(&interfaceRecorder);
    }
    ~InterfaceHook()
    {
        CSceneManager::setInterfaceRepaint(nullptr);
        g_events = nullptr;
    }
};

// Registers itself as the static instance-pass handler for its own lifetime. It keeps a reference
// to the events, so it has to be declared after the fixture and thereby destroyed before it.
struct InstanceRecorder : ModelInstancePasses {
    std::vector<std::string>& events;
    explicit InstanceRecorder(std::vector<std::string>& e) : events(e) { CSceneManager::setModelInstancePasses(this); }
    ~InstanceRecorder() override { CSceneManager::setModelInstancePasses(nullptr); }
    void findVisible(CSceneManager&, const CBaseCamera&, const Scene::VisibleList& found) override
    {
        events.push_back("find instances " + std::to_string(found.count));
    }
    void collectBucket(CSceneManager&, int bucket, int sortMode) override
    {
        // Any non-zero sort mode adds the suffix, so bucket 2 with sorting becomes "bucket 2
        // sorted" while an unsorted bucket 1 stays "bucket 1".
        events.push_back("bucket " + std::to_string(bucket) + (sortMode ? " sorted" : ""));
    }
};

// The callback is not told which list it runs for, so the list number is baked in as N. Each
// instantiation is a separate function: repaintInto<3> writes "repaint 3" and repaintInto<18>
// writes "repaint 18".
template <size_t N>
void repaintInto(CSceneManager*, CBaseCamera*)
{
    if (g_events) g_events->push_back("repaint " + std::to_string(N));
}

/** Index of an event, or -1. */
int at(const std::vector<std::string>& events, const std::string& e)
{
    // Finds the first match only. Events that may occur several times are checked with std::count
    // instead.
    auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
}

/** The events of drawing objects of effects a then b (in the effect order the sort chose). */
std::vector<std::string> effectRuns(rend::SemanticEffect* a, const std::vector<std::string>& drawsA,
                                    rend::SemanticEffect* b, const std::vector<std::string>& drawsB)
{
    // The runs are expected in the order of the effects' addresses. std::less gives a total order
    // even for pointers to unrelated objects, which a plain < does not promise. Swapping the
    // arguments reverses the comparison, so the recursion goes one level deep at most, and equal
    // pointers do not recurse.
    if (std::less<rend::SemanticEffect*>()(b, a)) return effectRuns(b, drawsB, a, drawsA);
    std::vector<std::string> out{"begin " + a->name()};
    out.insert(out.end(), drawsA.begin(), drawsA.end());
    out.push_back("end " + a->name());
    out.push_back("begin " + b->name());
    out.insert(out.end(), drawsB.begin(), drawsB.end());
    out.push_back("end " + b->name());
    return out;
}

/** Objects of one effect keep no fixed order among themselves: sorts each run of draws of one effect. */
std::vector<std::string> sameEffectRunsSorted(std::vector<std::string> events)
{
    // Takes the last word with its space, so "draw tree A" gives " A". Anything that is not a draw
    // gives an empty string, which the loop below treats as the end of a run.
    auto effectOf = [](const std::string& e) { return e.rfind("draw ", 0) == 0 ? e.substr(e.rfind(' ')) : std::string(); };
    for (size_t i = 0; i < events.size();) {
        size_t j = i;
        const std::string effect = effectOf(events[i]);
        while (j < events.size() && !effect.empty() && effectOf(events[j]) == effect) ++j;
        // With "begin A", "draw tree A", "draw rock A", "end A", the run found at i = 1 ends at j
        // = 3, and only entries 1 and 2 are swapped into order. Draws never move across a begin or
        // end, so effect grouping is still compared exactly.
        if (j > i + 1) std::sort(events.begin() + static_cast<long>(i), events.begin() + static_cast<long>(j));
        // For an event that is not a draw j stays equal to i, so i + 1 keeps the loop moving;
        // after a run it jumps straight past it.
        i = std::max(j, i + 1);
    }
    return events;
}

}  // namespace

TEST(SceneFrame, PhasesRunInTheirOrder)
{
    // The fixture comes first because both hooks refer to its events. Destruction runs in reverse,
    // so the scene goes first, then the hooks, and the event list last.
    SceneFixture f;
    InterfaceHook gui(f.events);
    InstanceRecorder instances(f.events);
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    scene.setShadowsEnabled(true);
    scene.addDefaultLight();
    scene.setupVisibilityManager({-100, 100, -100, 100, -100, 100});
    scene.setRepaintFunction(3, &repaintInto<3>);
    scene.setRepaintFunction(18, &repaintInto<18>);
    // The pointers are needed as well as the names, because effectRuns derives the expected order
    // of the two effects from their addresses.
    rend::SemanticEffect* a = scene.getEffectManager()->getEffect("A");
    rend::SemanticEffect* b = scene.getEffectManager()->getEffect("B");

    auto add = [&](int list, const char* name, const char* effect, bool effectPass = true) {
        Probe* p = new Probe(&scene, name, f.events, effect);
        // Probes that are not quiet also report steps of the visibility pass, such as "prepare"
        // and "instancing" in the scene manager tests. The exact lists compared here contain none
        // of those.
        p->quiet = true;
        p->effectPass = effectPass;
        scene.addRenderObject(list, p);
        return p;
    };
    add(0, "ground", "A")->setCastsShadow(true);
    add(3, "tree", "A");
    // The tower sits between two objects of effect A on purpose: the list must still come out as
    // one Begin/End pair per effect, not as A, B, A.
    add(3, "tower", "B");
    add(3, "rock", "A");
    // Without an effect and with the effect pass off, the fence takes the plain route: states,
    // plain draw, restore. The map in list 17 does the same among the overlays.
    add(5, "fence", nullptr, false);
    add(15, "hud", "B");
    add(17, "map", nullptr, false);
    scene.setFrameTrace(f.recorder());

    // True asks for a fresh visibility pass. Without one the frame would draw the lists left by
    // the previous pass.
    scene.beginRender(true);
    EXPECT_TRUE(CSceneManager::isDeviceLost());  // no device to present on
    EXPECT_TRUE(scene.isPostProcessingActive());
    scene.renderScene();
    scene.endRender();

    std::vector<std::string> expected = {
        "begin render", "present",
        "render scene", "shadow fit", "common params",
        // list 0: its instances, the shadow pass, then its objects
        "shadow pass", "render VisibleRenderObjects", "sort", "begin A", "draw ground A", "end A", "render simple",
        // list 1: bucket 1 into the screen texture and the back buffer, then the landscape
        "new render", "find instances 0", "bucket 1", "bucket 1", "bucket 2 sorted",
        // list 3: the repaint callback, then one Begin/End per effect
        "RepaintFunctions", "repaint 3", "render VisibleRenderObjects", "sort"};
    // Built at run time because the order of A and B depends on where the effects were allocated.
    // The tower appears twice because effect B draws its objects in two passes, as the hud shows
    // further down.
    const auto list3 = effectRuns(a, {"draw tree A", "draw rock A"}, b, {"draw tower B", "draw tower B"});
    expected.insert(expected.end(), list3.begin(), list3.end());
    const std::vector<std::string> rest = {
        "render simple",
        // list 5: plain objects run after the (empty) effect runs
        "render VisibleRenderObjects", "sort", "render simple", "states fence", "plain fence", "restore fence",
        "new render", "find instances 0", "bucket 11",
        "particles", "render VisibleRenderObjects", "sort", "render simple",
        "postprocessing", "interface windows",
        "render gui", "begin B", "draw hud B", "draw hud B", "end B", "interface windows", "states map", "plain map",
        "restore map", "repaint 18",
        "debug lines", "render cursor", "cursor",
        "end render"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Both sides get the same normalisation, so tree and rock may come in either order while every
    // phase, begin and end must match exactly. The outline leaves out the "render cycle" entries,
    // which are counted on the raw events next.
    EXPECT_EQ(sameEffectRunsSorted(f.outline()), sameEffectRunsSorted(expected));
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "render cycle"), 15);
    // One endRender adds one sample to the frame rate history.
    EXPECT_EQ(scene.getFrameRates().size(), 1u);
}

TEST(SceneFrame, WireframeSkipsPostProcessingAndGuiOffSkipsOverlays)
{
    SceneFixture f;
    InterfaceHook gui(f.events);
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    Probe* hud = new Probe(&scene, "hud", f.events);
    hud->quiet = true;
    scene.addRenderObject(15, hud);
    scene.setFrameTrace(f.recorder());

    // The flag is static and already back at 0 when the scene is asked, so the answer must have
    // been fixed inside beginRender. Resetting it at once also keeps it from reaching other tests.
    CSceneManager::setWireframe(1);
    scene.beginRender(true);
    CSceneManager::setWireframe(0);
    EXPECT_FALSE(scene.isPostProcessingActive());
    scene.renderScene();
    EXPECT_EQ(at(f.events, "postprocessing"), -1);
    // The interface is still drawn once, by list 16's callback, before the overlays after it.
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "interface windows"), 1);
    EXPECT_LT(at(f.events, "draw hud A"), at(f.events, "interface windows"));

    // The searches look through the entire list, so events of the first frame would otherwise
    // satisfy or break the checks for the second.
    f.events.clear();
    scene.setPostProcessingWanted(false);
    scene.setDrawGui(false);
    scene.setDrawCursor(false);
    scene.beginRender(true);
    scene.renderScene();
    EXPECT_FALSE(scene.isPostProcessingActive());
    // With the GUI off the interface windows must vanish too: their remaining call belongs to the
    // overlay lists, and the call after postprocessing is gone along with that phase.
    for (const char* e : {"postprocessing", "render gui", "draw hud A", "render cursor", "cursor", "interface windows"})
        EXPECT_EQ(at(f.events, e), -1) << e;
}

TEST(SceneFrame, PlainObjectsWhoseStatesFailAreSkipped)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    Probe* refused = new Probe(&scene, "refused", f.events, nullptr);
    refused->effectPass = false;
    // A refused object stops right after its states: neither "plain refused" nor "restore refused"
    // may follow, unlike the fence in the phase test, which reports all three.
    refused->statesOk = false;
    refused->quiet = true;
    Probe* noEffect = new Probe(&scene, "bare", f.events, nullptr);  // effect pass but no effect to run
    noEffect->quiet = true;
    scene.addRenderObject(2, refused);
    scene.addRenderObject(2, noEffect);
    scene.beginRender(true);
    scene.renderScene();
    const std::vector<std::string> expected = {"states refused"};
    // No frame trace is set here, so the list holds only what the probes report. The exact
    // comparison therefore also proves that the bare object produced nothing.
    EXPECT_EQ(f.events, expected);
}

TEST(SceneFrame, ObjectsAddedMovedHiddenAndDeletedMidFrame)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    scene.setShadowsEnabled(true);
    scene.setupVisibilityManager({-100, 100, -100, 100, -100, 100});
    Probe* first = new Probe(&scene, "first", f.events);
    Probe* doomed = new Probe(&scene, "doomed", f.events);
    Probe* hider = new Probe(&scene, "hider", f.events, nullptr);
    Probe* selfish = new Probe(&scene, "selfish", f.events, "B");
    for (Probe* p : {first, doomed, hider, selfish}) p->quiet = true;
    hider->effectPass = false;
    hider->centre = {-5, 0, -5};
    hider->radius = 1;
    // The doomed object is placed in the render list, the shadow casters and the octree, so its
    // removal has to clean up three holders of the same pointer.
    doomed->setCastsShadow(true);
    doomed->centre = {5, 0, 5};
    doomed->radius = 1;
    scene.insertVisible(doomed);
    Probe* late = nullptr;
    for (Probe* p : {first, doomed, hider, selfish}) scene.addRenderObject(4, p);

    // While drawing: the first deletes one of the others, adds a new object and moves the hider;
    // the hider hides itself; the selfish one deletes itself in its first pass.
    bool firstDone = false, selfishDone = false;
    first->duringDraw = [&] {
        // The hook stays installed for the next frame, where doomed no longer exists. The flag
        // keeps the body from passing that stale pointer to the scene again.
        if (firstDone) return;
        firstDone = true;
        EXPECT_TRUE(scene.removeRenderObject(doomed, true));
        late = new Probe(&scene, "late", f.events);
        late->quiet = true;
        scene.addRenderObject(4, late);
        // This only queues the hider. The octree is updated at the start of the next frame, where
        // "transform hider" has to be the first event.
        scene.requestReinsert(hider);
    };
    hider->duringDraw = [&] { hider->visible = false; };
    selfish->duringDraw = [&] {
        if (selfishDone) return;
        selfishDone = true;
        scene.removeRenderObject(selfish, true);
    };
    scene.beginRender(true);
    // The casters are collected by beginRender, before any drawing, so doomed is already listed
    // when it gets removed in the middle of renderScene.
    ASSERT_EQ(scene.getShadowCasters().size(), 1u);
    // Whichever of first and doomed comes first in the sort, doomed must not be drawn after its deletion.
    scene.renderScene();
    const int deleted = at(f.events, "delete doomed");
    ASSERT_GE(deleted, 0);
    EXPECT_EQ(at(f.events, "draw late A"), -1);        // not seen this frame
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "draw selfish B"), 1);  // its second pass is not run
    EXPECT_GE(at(f.events, "plain hider"), 0);          // hidden after the visibility pass: still drawn
    for (size_t i = static_cast<size_t>(deleted); i < f.events.size(); ++i) EXPECT_NE(f.events[i], "draw doomed A");
    // Deletions wait for the end of the drawing; then no list holds them.
    EXPECT_GT(deleted, at(f.events, "plain hider"));
    EXPECT_GT(at(f.events, "delete selfish"), at(f.events, "plain hider"));
    EXPECT_TRUE(scene.getShadowCasters().empty());
    // Objects removed during drawing must leave no empty slots in the visible list once the frame
    // is over.
    for (const auto* e : scene.getVisibleList(4)) EXPECT_NE(e, nullptr);
    // The sphere sits where doomed was. The hider, at (-5, 0, -5), is about 14 units away and
    // could not be mistaken for it, as the radii add up to only 4.
    EXPECT_EQ(scene.findInstancesInSphere({5, 0, 5}, 3, ~0u).count, 0u);

    // Next frame: the moved object is re-inserted before the visibility pass; the new one is drawn.
    f.events.clear();
    scene.beginRender(true);
    scene.renderScene();
    EXPECT_EQ(f.events.front(), "transform hider");
    EXPECT_GE(at(f.events, "draw late A"), 0);
    EXPECT_EQ(at(f.events, "plain hider"), -1);
    // Four objects were added, doomed and selfish were deleted and late joined: first, hider and
    // late remain.
    EXPECT_EQ(scene.getRenderList(4).size(), 3u);

    // A callback that switches cameras mid-frame: the frame ends with the camera it began with.
    const CGameCamera* before = scene.getCamera();
    std::vector<std::string> cameraEvents;
    struct Noting : CGameCamera {
        std::vector<std::string>& events;
        explicit Noting(std::vector<std::string>& e) : CGameCamera("noting"), events(e) {}
        // The destructor leaves a mark, so the test can tell when the scene lets go of the camera
        // and not merely that it did.
        ~Noting() override { events.push_back("camera deleted"); }
    };
    scene.setCamera(new Noting(cameraEvents));
    // Set before beginRender, because the visibility pass decides there whether the hider is drawn
    // at all.
    hider->visible = true;
    scene.beginRender(true);
    hider->duringDraw = [&] {
        if (scene.getCamera()->getName() == "noting") scene.createCamera("next");
        cameraEvents.push_back("drawn");
    };
    scene.renderScene();
    hider->duringDraw = nullptr;
    EXPECT_NE(before, nullptr);
    // createCamera replaces the camera while the hider is drawing, yet "drawn" comes first: the
    // old camera survives until the drawing is done. No endRender has been called, so it is
    // released by the end of renderScene.
    EXPECT_EQ(cameraEvents, (std::vector<std::string>{"drawn", "camera deleted"}));
    EXPECT_EQ(scene.getCamera()->getName(), "next");
    scene.setCamera(scenetest::downCamera());
    scene.setCamera(scene.getCamera());  // taking it again keeps it
    EXPECT_EQ(scene.getCamera()->getName(), "view");
}

TEST(SceneFrame, FrameRateHistoryKeepsSixteenAndAveragesEmptyAsZero)
{
    SceneFixture f;
    TestScene scene;
    EXPECT_EQ(scene.getAverageFrameRate(), 0.0f);
    // More calls than the history holds, and none preceded by a beginRender. Older samples must be
    // dropped to stay at sixteen.
    for (int i = 0; i < 40; ++i) scene.endRender();
    EXPECT_EQ(scene.getFrameRates().size(), 16u);
    EXPECT_GT(scene.getAverageFrameRate(), 0.0f);
    // The calls follow each other almost without delay, so a plain reciprocal of the elapsed time
    // could be huge or infinite. The average has to stay within 1000.
    EXPECT_LE(scene.getAverageFrameRate(), 1000.0f);
}

TEST(SceneFrame, UpdateShowsTheTimeBeforeTheStepAndRefusesBadSteps)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    // The clock is static, shared by all scenes and handed out by reference, so the test can set
    // it directly and has to put it back to zero at the end.
    CSceneManager::accumulatedTime() = 2.0f;
    scene.update(0.5f);
    gfx::Effect* common = scene.getCommonEffect()->getEffect();
    float time[4] = {};
    ASSERT_TRUE(common->getVector(scene.getCommonEffect()->handle(rend::SemanticEffect::TIME), time));
    // The effect receives the clock as it was before the step, 2.0, and only then does the clock
    // advance by 0.5 to 2.5.
    EXPECT_FLOAT_EQ(time[0], 2.0f);
    EXPECT_FLOAT_EQ(CSceneManager::accumulatedTime(), 2.5f);
    rendtest::LogWatch log;
    // Adding NaN would spoil the shared clock for good, since every later sum would be NaN as
    // well. The step is refused with one warning and the clock stays at 2.5.
    scene.update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(CSceneManager::accumulatedTime(), 2.5f);
    EXPECT_EQ(log.warnings.size(), 1u);
    CSceneManager::accumulatedTime() = 0.0f;
}

TEST(SceneFrame, ABadCameraOrViewportSkipsTheFrameAndIsReportedOnce)
{
    SceneFixture f;
    TestScene scene;
    Probe* p = new Probe(&scene, "p", f.events);
    p->quiet = true;
    scene.addRenderObject(2, p);
    // Each row breaks one thing only: the aspect is bad with a sound width, or the width is zero
    // with a sound aspect.
    const struct { const char* what; float aspect; uint32_t width; } cases[] = {
        {"zero aspect", 0.0f, 800},
        {"NaN aspect", std::numeric_limits<float>::quiet_NaN(), 800},
        {"viewport without width", 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.events.clear();
        scene.setCamera(scenetest::downCamera(c.aspect));
        scene.viewport.Width = c.width;
        // One watch spans both frames, so two skipped frames must give a single error. Each row
        // expects an error of its own, so the report must not stay silenced from one bad setup to
        // the next.
        rendtest::LogWatch log;
        for (int frame = 0; frame < 2; ++frame) {
            scene.beginRender(true);
            scene.renderScene();
            EXPECT_TRUE(scene.isFrameSkipped());
        }
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(f.events.empty());
        // Restored so that the next row, and the good frame after the loop, are not skipped
        // because of this width.
        scene.viewport.Width = 800;
    }
    scene.setCamera(scenetest::downCamera());
    scene.beginRender(true);
    EXPECT_FALSE(scene.isFrameSkipped());
    scene.renderScene();
    EXPECT_EQ(f.events.back(), "draw p A");
}

TEST(SceneFrame, OnADeviceTheFrameIsPresentedAndClearedWithTheFogColour)
{
    SceneFixture f;
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    rend::Render::acquireSurfaces();
    {
        // The inner scope destroys the scene before the renderer is shut down below, while the
        // device and its surfaces still exist.
        CSceneManager scene(rend::g_device);
        scene.setCamera(scenetest::downCamera(1.0f));
        // The fog itself is off; its colour must still be used to clear the frame. With no objects
        // in the scene, the centre pixel read back later shows that colour.
        scene.setFog(false, 0xFF3366CCu, 0.01f);
        scene.beginRender(true);
        EXPECT_FALSE(CSceneManager::isDeviceLost());
        EXPECT_FALSE(scene.isFrameSkipped());
        scene.renderScene();
        r.t->read();
        EXPECT_EQ(r.t->at(4, 4), 0xFF3366CCu);
        gfx::D3DMATRIX view{};
        rend::g_device->GetTransform(gfx::D3DTS_VIEW, &view);
        // Direct3D keeps the translation in the fourth row of the view matrix, so this entry
        // differs from an identity matrix as soon as the camera is moved up or down.
        EXPECT_FLOAT_EQ(view.m[3][1], scene.getCamera()->getViewMatrix().m[3][1]);
        uint32_t fill = 0;
        rend::g_device->GetRenderState(gfx::D3DRS_FILLMODE, &fill);
        EXPECT_EQ(fill, gfx::D3DFILL_SOLID);
        scene.endRender();
    }
    rend::Render::shutdown();
}

TEST(SceneFrame, AFrameWithoutAVisibilityPassRedrawsTheLastListsOnce)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    Probe* p = new Probe(&scene, "p", f.events);
    p->quiet = true;
    scene.addRenderObject(2, p);
    scene.beginRender(true);
    scene.renderScene();
    // Changing the probe now has no effect until the next beginRender(true), which asks it again
    // and leaves list 2 empty.
    p->inFrustum = false;  // not asked again: the lists of the last pass are drawn
    f.events.clear();
    scene.beginRender(false);
    scene.renderScene();
    scene.beginRender(false);
    scene.renderScene();
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "draw p A"), 2);
    const auto& particles = scene.getVisibleList(CSceneManager::kParticleList);
    // Redrawing the old lists must not append the particle manager once more for each frame.
    EXPECT_EQ(std::count(particles.begin(), particles.end(), scene.getParticleManager()), 1);
    scene.beginRender(true);
    EXPECT_TRUE(scene.getVisibleList(2).empty());
}
