/** @file SceneManagerTest.cpp Render-list ownership, visibility, the octree, lights and picking of the scene manager. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/SceneTestSupport.h"
#include "render/effects/EffectManager.h"
#include "render/scene/ParticleManager.h"

using scenetest::Probe;
using scenetest::SceneFixture;
using scenetest::TestScene;

namespace {

// Compares pointers only and does not dereference them, so it may also be asked about an object
// that has already been deleted.
bool contains(const std::vector<Scene::Renderable*>& list, const Scene::Renderable* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

int countOf(const std::vector<std::string>& events, const std::string& e)
{
    return static_cast<int>(std::count(events.begin(), events.end(), e));
}

}  // namespace

TEST(SceneManager, ConstructionLoadsTheSceneEffectsAndSetsTheDefaults)
{
    SceneFixture f;
    TestScene scene;
    ASSERT_NE(scene.getCommonEffect(), nullptr);
    EXPECT_EQ(scene.getCommonEffect()->name(), "Common");
    EXPECT_EQ(scene.getEffectManager()->getEffect("LandWater")->name(), "LandWater");
    EXPECT_NE(scene.getMovableTree(), nullptr);
    EXPECT_NE(scene.getShadowCamera(), nullptr);
    EXPECT_NE(scene.getParticleManager(), nullptr);
    EXPECT_EQ(scene.getCamera(), nullptr);
    // Only the interface list starts with a callback, which is why the interface windows appear in
    // a frame even when a test sets no repaint function.
    for (int i = 0; i < CSceneManager::kRenderLists; ++i)
        EXPECT_EQ(scene.getRepaintFunction(i) != nullptr, i == CSceneManager::kInterfaceList) << "list " << i;
    EXPECT_FLOAT_EQ(scene.getFadeOutValue(), 1.0f);
    EXPECT_FALSE(scene.getShadowsEnabled());
    // The capacity is reserved at construction, before any caster has been collected.
    EXPECT_EQ(scene.getShadowCasters().capacity(), CSceneManager::kShadowCasterCapacity);
}

TEST(SceneManager, AddRenderObjectRefusesNullAndListsOutsideTheTable)
{
    SceneFixture f;
    TestScene scene;
    Probe* p = new Probe(&scene, "p", f.events);
    // The table ends at 19, so 20 is the first index outside. The rows with bad lists come first:
    // a refused object stays with the caller and can still be added to list 0 afterwards.
    const struct { int list; bool added; } cases[] = {{-1, false}, {20, false}, {1000, false}, {0, true}, {19, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        rendtest::LogWatch log;
        EXPECT_EQ(scene.addRenderObject(c.list, p), c.added);
        EXPECT_EQ(log.errors.size(), c.added ? 0u : 1u);
        // For a list outside the table getRenderList returns an empty list, so this check also
        // works for the refused rows.
        EXPECT_EQ(contains(scene.getRenderList(c.list), p), c.added);
    }
    rendtest::LogWatch log;
    EXPECT_FALSE(scene.addRenderObject(3, nullptr));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "RenderObject==NULL");
    EXPECT_TRUE(scene.getRenderList(-1).empty());
}

TEST(SceneManager, AnObjectInTwoListsIsDeletedOnceAndLeavesEveryList)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    scene.setShadowsEnabled(true);
    Probe* twice = new Probe(&scene, "twice", f.events);
    twice->setCastsShadow(true);
    Probe* other = new Probe(&scene, "other", f.events);
    scene.addRenderObject(3, twice);
    scene.addRenderObject(3, other);
    scene.addRenderObject(9, twice);
    EXPECT_TRUE(scene.holdsRenderObject(twice));
    EXPECT_TRUE(scene.holdsRenderObject(other));
    // Called directly, without a frame, to fill the visible lists and the casters, so that the
    // removal below has pointers to clear in each of them.
    scene.findVisibleObjects(scene.getCamera());
    ASSERT_TRUE(contains(scene.getVisibleList(9), twice));
    ASSERT_TRUE(contains(scene.getShadowCasters(), twice));

    EXPECT_TRUE(scene.removeRenderObject(twice, true));
    // Outside the drawing the deletion happens at once and only one time, although the object was
    // in lists 3 and 9. During a frame it is put off until the drawing is done.
    EXPECT_EQ(countOf(f.events, "delete twice"), 1);
    EXPECT_FALSE(scene.holdsRenderObject(twice));
    for (int i = 0; i < CSceneManager::kRenderLists; ++i) EXPECT_FALSE(contains(scene.getVisibleList(i), twice));
    EXPECT_FALSE(contains(scene.getShadowCasters(), twice));
    EXPECT_TRUE(contains(scene.getVisibleList(3), other));

    EXPECT_FALSE(scene.removeRenderObject(nullptr, true));
    // It lives on the stack, so the delete flag must not be acted on: the scene has to find out
    // that it does not hold the object before it deletes anything.
    Probe stranger(&scene, "stranger", f.events);
    EXPECT_FALSE(scene.holdsRenderObject(&stranger));
    EXPECT_FALSE(scene.removeRenderObject(&stranger, true));

    // Without delete the caller owns it again and no list keeps it.
    EXPECT_TRUE(scene.removeRenderObject(other, false));
    EXPECT_FALSE(scene.holdsRenderObject(other));
    EXPECT_EQ(countOf(f.events, "delete other"), 0);
    delete other;
}

TEST(SceneManager, DeleteAllDeletesEachObjectOnceAndForgetsInstanceObjects)
{
    SceneFixture f;
    TestScene scene;
    Probe* shared = new Probe(&scene, "shared", f.events);
    scene.addRenderObject(1, shared);
    scene.addRenderObject(7, shared);
    scene.addRenderObject(7, new Probe(&scene, "single", f.events));
    // The maker is static and captures the fixture by reference, so it has to be taken out again
    // before the fixture goes away.
    CSceneManager::setInstanceObjectMaker([&f](CSceneManager* m, int, const std::string& name, const std::string&) {
        return new Probe(m, name, f.events);
    });
    Scene::Renderable* instance = scene.getInstanceRenderObj("tank", "tank.mesh");
    ASSERT_NE(instance, nullptr);
    // The name alone is the key: asking for "tank" with a different mesh returns the existing
    // object and the mesh is ignored.
    EXPECT_EQ(scene.getInstanceRenderObj("tank", "other.mesh"), instance);
    EXPECT_TRUE(contains(scene.getRenderList(CSceneManager::kInstanceObjectList), instance));

    // An owner whose destructor removes its part, listed after it, from the scene.
    struct Owner : Probe {
        Probe* part = nullptr;
        using Probe::Probe;
        // Runs while deleteAllRenderObjects is walking the lists, so the scene is changed from
        // inside its own loop. The part must neither be deleted a second time by that loop nor be
        // left behind.
        ~Owner() override { getSceneManager()->removeRenderObject(part, true); }
    };
    auto* owner = new Owner(&scene, "owner", f.events);
    owner->part = new Probe(&scene, "part", f.events);
    // The owner goes in first so that the part is still listed when the owner's destructor asks
    // for its removal.
    scene.addRenderObject(8, owner);
    scene.addRenderObject(8, owner->part);

    EXPECT_TRUE(scene.deleteAllRenderObjects());
    EXPECT_EQ(countOf(f.events, "delete owner"), 1);
    EXPECT_EQ(countOf(f.events, "delete part"), 1);
    EXPECT_EQ(countOf(f.events, "delete shared"), 1);
    EXPECT_EQ(countOf(f.events, "delete single"), 1);
    EXPECT_EQ(countOf(f.events, "delete tank"), 1);
    Scene::Renderable* fresh = scene.getInstanceRenderObj("tank", "tank.mesh");
    EXPECT_NE(fresh, nullptr);  // a new one: the map does not hand out the deleted object
    // The new pointer is not compared with the old one, because the allocator may reuse the
    // address. Being held by the scene is the reliable sign of a live object.
    EXPECT_TRUE(scene.holdsRenderObject(fresh));

    // Removing an instance object also forgets its name.
    EXPECT_TRUE(scene.removeRenderObject(fresh, true));
    f.events.clear();
    // The maker is still installed, so a forgotten name leads to a new object. A name left in the
    // map would lead to the one just deleted.
    scene.getInstanceRenderObj("tank", "tank.mesh");
    CSceneManager::setInstanceObjectMaker(nullptr);
    rendtest::LogWatch log;
    // Without a maker an unknown name gives null and one warning.
    EXPECT_EQ(scene.getInstanceRenderObj("ship", "ship.mesh"), nullptr);
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(SceneManager, VisibilityDecidesVisibleListsAndShadowCasters)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    // The first five flags are inputs, the last two the expected results: whether the object
    // enters its visible list and whether it enters the shadow casters. The two can differ, as the
    // overlay in list 15 is drawn but casts nothing.
    const struct {
        const char* what;
        int list;
        bool visible, inFrustum, instancing, casts, shadowsOn;
        bool listed, caster;
    } cases[] = {
        {"seen caster", 4, true, true, false, true, true, true, true},
        {"seen, casting off", 4, true, true, false, false, true, true, false},
        {"shadows disabled", 4, true, true, false, true, false, true, false},
        {"hidden", 4, false, true, false, true, true, false, false},
        {"outside the frustum", 4, true, false, false, true, true, false, false},
        {"handed to instancing", 4, true, true, true, true, true, false, false},
        {"overlay caster", 15, true, true, false, true, true, true, false},
        {"list 0 caster", 0, true, true, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The probe has the same name in every row, so the counts below would add up over the rows
        // without this.
        f.events.clear();
        Probe* p = new Probe(&scene, "p", f.events);
        p->visible = c.visible;
        p->inFrustum = c.inFrustum;
        p->instancing = c.instancing;
        p->setCastsShadow(c.casts);
        scene.setShadowsEnabled(c.shadowsOn);
        scene.addRenderObject(c.list, p);
        scene.findVisibleObjects(scene.getCamera());
        EXPECT_EQ(contains(scene.getVisibleList(c.list), p), c.listed);
        EXPECT_EQ(contains(scene.getShadowCasters(), p), c.caster);
        // Instancing is asked only of visible objects.
        EXPECT_EQ(countOf(f.events, "instancing p"), c.visible ? 1 : 0);
        // Preparation does not depend on visibility: the hidden row expects it too.
        EXPECT_EQ(countOf(f.events, "prepare p"), 1);
        scene.removeRenderObject(p, true);
    }
}

TEST(SceneManager, LightSlotsAreReusedAfterRemoval)
{
    SceneFixture f;
    TestScene scene;
    rend::D3DLIGHT9 sun;
    sun.Diffuse = {1, 0.5f, 0.25f, 1};
    // The first light gets colours that differ from the defaults, so that it can be recognised
    // later, after the table has grown.
    EXPECT_EQ(scene.addLight(sun), 0);
    EXPECT_EQ(scene.addDefaultLight(), 1);
    EXPECT_EQ(scene.addDefaultLight(), 2);
    EXPECT_EQ(scene.countLights(), 3);

    EXPECT_TRUE(scene.removeLight(1));
    // Removal leaves a hole and does not shift the others, so light 2 keeps its index. countLights
    // counts occupied slots, while getLightRecordCount also counts holes.
    EXPECT_EQ(scene.getLight(1), nullptr);
    EXPECT_EQ(scene.countLights(), 2);
    EXPECT_FALSE(scene.removeLight(3));
    EXPECT_FALSE(scene.removeLight(-1));

    rend::D3DLIGHT9 lamp;
    lamp.Position[1] = 7;
    EXPECT_EQ(scene.addLight(lamp), 1);  // the freed slot
    ASSERT_NE(scene.getLight(1), nullptr);
    EXPECT_FLOAT_EQ(scene.getLight(1)->light.Position[1], 7.0f);
    // A light put into a used slot must be marked stale, or what was computed for the previous
    // light there could be taken for its own.
    EXPECT_EQ(scene.getLight(1)->viewStale, 1);
    EXPECT_EQ(scene.getLightRecordCount(), 3);

    for (int i = 0; i < 40; ++i) scene.addDefaultLight();
    // Three slots plus 40 new lights make 43, with no hole left to fill. The pointer to light 0 is
    // fetched only after this growth.
    EXPECT_EQ(scene.getLightRecordCount(), 43);
    rend::SceneLight* kept = scene.getLight(0);
    EXPECT_FLOAT_EQ(kept->light.Diffuse.g, 0.5f);

    scene.setLightPosition({1, 2, 3}, 0);
    EXPECT_FLOAT_EQ(kept->light.Position[2], 3.0f);
    scene.setLightDiffuse(0, Colour(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(kept->light.Diffuse.b, 0.3f);
    EXPECT_FLOAT_EQ(kept->light.Diffuse.a, 1.0f);  // alpha stays

    rendtest::LogWatch log;
    scene.setLightAmbient(500, Colour(1, 1, 1));
    // One bad component refuses the whole position: y keeps the 2 set above. Together with the
    // ambient call on the unused index 500 this gives two errors.
    scene.setLightPosition({0, std::numeric_limits<float>::quiet_NaN(), 0}, 0);
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_FLOAT_EQ(kept->light.Position[1], 2.0f);

    scene.removeAllLights();
    EXPECT_EQ(scene.countLights(), 0);
    EXPECT_EQ(scene.getLight(0), nullptr);
    // After removeAllLights the numbering starts again at 0.
    EXPECT_EQ(scene.addDefaultLight(), 0);
}

TEST(SceneManager, PickingMeetsPlanesOffTheOriginFromEitherSide)
{
    SceneFixture f;
    TestScene scene;
    Vector3 point(-1, -1, -1);
    EXPECT_FALSE(scene.pickPlanePoint(400, 300, Plane(0, 1, 0, 0), point));  // no camera
    // Without a camera the pick ray falls back to a fixed direction along +z, which callers can
    // still use without meeting a NaN.
    EXPECT_EQ(scene.getPickRay(400, 300).direction.z, 1.0f);
    EXPECT_EQ(scene.worldToScreen({0, 0, 0}).x, 0.0f);

    scene.setCamera(scenetest::downCamera());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The planes follow ax + by + cz + d = 0. So (0, 1, 0, -10) is y = 10, and (0, -1, 0, 10)
    // describes the same height with the normal turned over; both must be hit. At y = 200 the
    // plane lies behind the downward ray, whichever way its normal points.
    const struct {
        const char* what;
        Plane plane;
        bool hit;
        float y;
    } cases[] = {
        {"ground", Plane(0, 1, 0, 0), true, 0},
        {"water level, normal up", Plane(0, 1, 0, -10), true, 10},
        {"water level, normal down", Plane(0, -1, 0, 10), true, 10},
        {"below the ground", Plane(0, 1, 0, 25), true, -25},
        {"above the eye", Plane(0, 1, 0, -200), false, 0},
        {"above the eye, normal down", Plane(0, -1, 0, 200), false, 0},
        {"parallel to the ray", Plane(1, 0, 0, -5), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with NaN so that a write on a miss shows up, and so that a hit which leaves a
        // component unset fails the comparisons.
        Vector3 p(nan, nan, nan);
        EXPECT_EQ(scene.pickPlanePoint(400, 300, c.plane, p), c.hit);
        if (c.hit) {
            EXPECT_NEAR(p.y, c.y, 1e-3f);
            EXPECT_NEAR(p.x, 0.0f, 1e-2f);
            EXPECT_NEAR(p.z, 0.0f, 1e-2f);
        } else {
            EXPECT_TRUE(std::isnan(p.x));  // a miss leaves the point alone
        }
    }

    Vector3 projected;
    const Vector3 screen = scene.worldToScreen({0, 0, 0}, &projected);
    // The viewport is 800 by 600 and the origin projects to its middle. The extra half comes from
    // the pixel centre: 800 / 2 + 0.5 = 400.5.
    EXPECT_FLOAT_EQ(screen.x, 400.5f);
    EXPECT_FLOAT_EQ(screen.y, 300.5f);
    EXPECT_GT(projected.z, 0.0f);
    EXPECT_LT(projected.z, 1.0f);

    // A pixel right of the centre picks a ground point to the camera's right (−x for this camera).
    Vector3 right;
    ASSERT_TRUE(scene.pickPlanePoint(600, 300, Plane(0, 1, 0, 0), right));
    // Picking and projecting must undo each other: the ground point found under pixel 600 comes
    // back at 600.5, within one pixel.
    EXPECT_NEAR(scene.worldToScreen(right).x, 600.5f, 1.0f);
}

TEST(SceneManager, ScreenCornersStopAtTheFirstMissAndKeepEarlierHits)
{
    SceneFixture f;
    TestScene scene;
    auto* camera = new CGameCamera("side");
    camera->setFov(0.8f);
    camera->setAspect(800.0f / 600.0f);
    camera->setNearFar(1.0f, 1000.0f);
    camera->lookAt({0, 10, 0}, {100, 0, 0}, {0, 1, 0});  // looking along +x: the screen's left is +z
    scene.setCamera(camera);
    // Starts with a leftover entry to show that the call clears the vector first. The single point
    // afterwards has z near 50, not 9.
    std::vector<Vector3> points{{9, 9, 9}};
    // The wall z = 50 lies ahead of the left corners only; the right ones look away from it.
    EXPECT_FALSE(scene.pickScreenCornersOnPlane(Plane(0, 0, 1, -50), points));
    // Both left corners would meet the wall, yet only one point is returned: the walk ends at the
    // first corner that misses and does not go on to the remaining one.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].z, 50.0f, 1e-3f);
    // The ground is met by every corner: the pick rays never point upward.
    EXPECT_TRUE(scene.pickScreenCornersOnPlane(Plane(0, 1, 0, 0), points));
    // Four points and not five: the hit from the failed call before is cleared again.
    EXPECT_EQ(points.size(), 4u);
}

TEST(SceneManager, AViewportWithoutSizeGivesNoPickAndNoNaN)
{
    SceneFixture f;
    TestScene scene;
    scene.setCamera(scenetest::downCamera());
    // A zero width would put a division by zero into the conversion from pixels to a ray. The pick
    // must fail, leave the point alone and fall back to the +z ray.
    scene.viewport.Width = 0;
    rendtest::LogWatch log;
    Vector3 p(1, 2, 3);
    EXPECT_FALSE(scene.pickPlanePoint(0, 0, Plane(0, 1, 0, 0), p));
    EXPECT_EQ(p.x, 1.0f);
    const CRay ray = scene.getPickRay(10, 10);
    EXPECT_EQ(ray.direction.z, 1.0f);
    EXPECT_EQ(log.warnings.size(), 1u);  // once, not on every pick
    const Vector3 s = scene.worldToScreen({0, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
}

TEST(SceneManager, TheOctreeRefusesBadBoundsAndForgetsDeletedObjects)
{
    SceneFixture f;
    TestScene scene;
    Scene::Visible loose;
    loose.radius = 1;
    EXPECT_FALSE(scene.insertVisible(&loose));  // no octree yet
    {
        rendtest::LogWatch log;
        // The bounds are pairs of minimum and maximum per axis, so x runs from 0 to -1 here. The
        // call logs an error and no octree is created.
        scene.setupVisibilityManager({0, -1, 0, 1, 0, 1});
        EXPECT_EQ(scene.getVisibilityManager(), nullptr);
        EXPECT_EQ(log.errors.size(), 1u);
    }
    scene.setupVisibilityManager({-100, 100, -100, 100, -100, 100});
    ASSERT_NE(scene.getVisibilityManager(), nullptr);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct { const char* what; Vector3 centre; float radius; int kind; bool indexed; } cases[] = {
        {"sound", {10, 0, 10}, 2, 0, true},
        {"zero radius", {10, 0, 10}, 0, 0, false},
        {"negative radius", {10, 0, 10}, -1, 0, false},
        {"NaN radius", {10, 0, 10}, nan, 0, false},
        {"infinite radius", {10, 0, 10}, inf, 0, false},
        {"NaN centre", {nan, 0, 10}, 2, 0, false},
        {"kind past the table", {10, 0, 10}, 2, 4, false},
        {"negative kind", {10, 0, 10}, 2, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rendtest::LogWatch log;
        Scene::Visible v;
        v.centre = c.centre;
        v.radius = c.radius;
        v.kind = c.kind;
        EXPECT_EQ(scene.insertVisible(&v), c.indexed);
        EXPECT_EQ(log.warnings.size(), c.indexed ? 0u : 1u);
        // Searches around the same place for every row, so it shows both that the sound object is
        // found and that a refused one was not linked in spite of the warning.
        EXPECT_EQ(scene.findInstancesInSphere({10, 0, 10}, 5, ~0u).count, c.indexed ? 1u : 0u);
        // Called for the refused rows too, so removing an object that was never linked must do
        // nothing. For the sound row it is essential, as the object dies at the end of this pass
        // while the octree lives on.
        scene.removeVisible(&v);
        EXPECT_EQ(v.node, nullptr);
    }
    {
        rendtest::LogWatch log;
        EXPECT_EQ(scene.findInstancesInSphere({nan, 0, 0}, 5, ~0u).count, 0u);
        EXPECT_EQ(scene.findInstancesInBox({-inf, 0, 0, 1, 0, 1}, ~0u).count, 0u);
        // One warning for each of the two unusable search areas; both searches return nothing.
        EXPECT_EQ(log.warnings.size(), 2u);
    }

    // A new octree starts empty; objects of the old one are no longer linked to its nodes.
    Scene::Visible kept;
    kept.centre = {1, 1, 1};
    kept.radius = 1;
    ASSERT_TRUE(scene.insertVisible(&kept));
    scene.setupVisibilityManager({-50, 50, -50, 50, -50, 50});
    // The nodes of the old octree are gone, so a link kept here would point to freed memory and
    // break the next insert or removal.
    EXPECT_EQ(kept.node, nullptr);
    EXPECT_EQ(scene.findInstancesInSphere({1, 1, 1}, 2, ~0u).count, 0u);
    EXPECT_TRUE(scene.insertVisible(&kept));
    scene.removeVisible(&kept);

    // A deleted render object leaves the octree and the pending re-inserts with it.
    Probe* unit = new Probe(&scene, "unit", f.events);
    unit->centre = {-20, 0, -20};
    unit->radius = 3;
    scene.addRenderObject(7, unit);
    ASSERT_TRUE(scene.insertVisible(unit));
    scene.requestReinsert(unit);
    // The second request for the same object must not queue it twice.
    scene.requestReinsert(unit);
    EXPECT_EQ(scene.getPendingReinserts().size(), 1u);
    // The box reads as x from -30 to -10, y from -10 to 10 and z from -30 to -10, so the unit's
    // centre at (-20, 0, -20) lies in its middle.
    EXPECT_EQ(scene.findInstancesInBox({-30, -10, -10, 10, -30, -10}, ~0u).count, 1u);
    scene.removeRenderObject(unit, true);
    EXPECT_EQ(scene.findInstancesInBox({-30, -10, -10, 10, -30, -10}, ~0u).count, 0u);
    // A pointer left in this queue would be used at the start of the next frame, after the object
    // is gone.
    EXPECT_TRUE(scene.getPendingReinserts().empty());
}

TEST(SceneManager, OctreeResultsAreBoundedAndAFullTableIsReported)
{
    SceneFixture f;
    TestScene scene;
    scene.setupVisibilityManager({-100, 100, -100, 100, -100, 100});
    std::vector<Scene::Visible> many(Scene::VisibleList::CAPACITY + 10);
    for (size_t i = 0; i < many.size(); ++i) {
        // Lays the objects out in rows of 100, one unit apart. For i = 250 that gives x = 50 - 50
        // = 0 and z = 2 - 20 = -18. With a radius of 0.25 no two of them overlap.
        many[i].centre = {static_cast<float>(i % 100) - 50.0f, 0.0f, static_cast<float>(i / 100) - 20.0f};
        many[i].radius = 0.25f;
        scene.insertVisible(&many[i]);
    }
    rendtest::LogWatch log;
    // Ten more objects exist than a result can hold. The count stops at the capacity and a single
    // warning reports the cut, not one for each object left out.
    EXPECT_EQ(scene.findInstancesInBox({-100, 100, -100, 100, -100, 100}, ~0u).count, Scene::VisibleList::CAPACITY);
    EXPECT_EQ(log.warnings.size(), 1u);
    // The vector is declared after the scene and so destroyed before it. Emptying the octree here
    // keeps it from holding pointers to objects that no longer exist.
    scene.getVisibilityManager()->clear();
}

TEST(SceneManager, ParticleRequestsGoToTheParticleManager)
{
    SceneFixture f;
    struct Systems : Scene::ParticleManager {
        using Scene::ParticleManager::ParticleManager;
        std::string asked;
        Scene::ParticleSystem* createSystem(const std::string& type, const std::string& base, const std::string& ext) override
        {
            asked = type + " " + base + " " + ext;
            return nullptr;
        }
        // Returns the opposite of its argument, so the false expected below proves both that the
        // flag arrives unchanged and that the result is passed back.
        bool removeAllSystems(bool flag) override { return !flag; }
    };
    // The maker is asked while the scene is being constructed, so it has to be set before that
    // line and can be taken out right after it.
    Scene::ParticleManager::setMaker([](CSceneManager* m) -> Scene::ParticleManager* { return new Systems(m); });
    TestScene scene;
    Scene::ParticleManager::setMaker(nullptr);
    auto* systems = dynamic_cast<Systems*>(scene.getParticleManager());
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(scene.createParticleSystem("Data\\Particles\\smoke.part"), nullptr);
    // The path is taken apart on the way: the folders are dropped, the base is "smoke" and the
    // extension keeps its dot.
    EXPECT_EQ(systems->asked, "AdvancedSystem smoke .part");
    EXPECT_FALSE(scene.destroyParticleSystems(true));
}

TEST(SceneManager, DeviceLossReachesEveryListedObject)
{
    SceneFixture f;
    TestScene scene;
    // Uses the first and the last list to show that the walk covers both ends of the table. The
    // objects were never made visible, so it goes by the render lists.
    scene.addRenderObject(0, new Probe(&scene, "a", f.events));
    scene.addRenderObject(19, new Probe(&scene, "b", f.events));
    EXPECT_EQ(scene.InvalidateDeviceObjects(), 0);
    EXPECT_EQ(scene.RestoreDeviceObjects(nullptr), 0);
    const std::vector<std::string> expected = {"invalidate a", "invalidate b", "restore device a", "restore device b"};
    EXPECT_EQ(f.events, expected);
}

TEST(SceneManager, AShadowMapWithoutSizeIsRefused)
{
    SceneFixture f;
    TestScene scene;
    EXPECT_EQ(scene.getShadowMapWidth(), 1024);
    // The order of the rows matters: the first sets 2048 x 512, and the refused ones must leave
    // exactly that. In the last row the width of 512 would be valid, but it must not be taken
    // without its height.
    const struct { int32_t width, height; bool taken; } cases[] = {{2048, 512, true}, {0, 512, false}, {512, -4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        rendtest::LogWatch log;
        scene.setShadowMapSize(c.width, c.height);
        EXPECT_EQ(log.warnings.size(), c.taken ? 0u : 1u);
        EXPECT_EQ(scene.getShadowMapWidth(), 2048);
        EXPECT_EQ(scene.getShadowMapHeight(), 512);
    }
}
