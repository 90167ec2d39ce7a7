/** @file RenderObjectTest.cpp Numbers and names, movable and render objects, their state blocks and the helpers. */

#include "render/RenderObjectTestSupport.h"
#include "support/FreshProcess.h"
#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "render/device/DefaultStates.h"
#include "render/device/MovableNode.h"
#include "render/objects/RenderObject.h"
#include "render/objects/Polyline.h"
#include "support/LogCapture.h"

using namespace gfx;

namespace {

/// The smallest concrete render object: it draws nothing and counts nothing.
class PlainObject : public CRenderObject {
public:
    // With the default null scene there is no effect manager to look names up in; tests that need
    // effects pass a scene.
    explicit PlainObject(int32_t kind = 7, CSceneManager* scene = nullptr) : CRenderObject(kind, scene) {}
    void Render_cam(CBaseCamera*) override {}
    void Render(rend::SemanticEffect*) override {}
    HRESULT RestoreDeviceObjects(Device*) override { return 0; }
    HRESULT InvalidateDeviceObjects() override { return 0; }
    using CRenderObject::m_node;
};

/// A sphere that records how often the owner moved it.
class CountingSphere : public CBoundingSphere {
public:
    using CBoundingSphere::CBoundingSphere;
    // Counts the call and then does the real update, so the sphere still follows its owner. The
    // count also reveals an update that leaves the centre where it was.
    bool update() override
    {
        ++updates;
        return CBoundingSphere::update();
    }
    int updates = 0;
};

// The camera looks along +z: in the tests below, z = 20 is in view and z = -50 is behind the eye.
CBaseCamera forwardCamera() { return rotest::cameraAlongZ(1.0f, 100.0f); }

/// Point (w = 1) through a row-major matrix in the column-vector convention.
Vector3 applyColumn(const float m[16], const Vector3& p)
{
    // In this convention the translation stands in m[3], m[7] and m[11]. The bottom row is not
    // used.
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

using rotest::expectNear;

// Compares component by component, so q and -q count as different although they are the same
// rotation. Expected values must therefore have the right sign too.
void expectNear(const Quaternion& a, const Quaternion& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

const float kNaNValue = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(RenderObject, StartsVisibleInThePlainPassWithIdentityTransformsAndNoEffects)
{
    PlainObject o(4);
    EXPECT_EQ(o.getRenderKind(), 4);
    EXPECT_TRUE(o.isVisible());
    EXPECT_TRUE(o.isEnabled());
    // Render objects start without effect drawing, while the plain renderable further down starts
    // with it.
    EXPECT_FALSE(o.usesEffect());
    EXPECT_FALSE(o.castsShadow());
    EXPECT_FALSE(o.isBeingDestroyed());
    EXPECT_FALSE(o.addToInstancing());
    EXPECT_EQ(o.getEffect(), nullptr);
    EXPECT_EQ(o.getShadowEffect(), nullptr);  // no scene manager, no "ShadowMap"
    EXPECT_FALSE(o.getTexture());
    EXPECT_EQ(o.materialDiffuse[3], 1.0f);
    EXPECT_EQ(o.materialAmbient[0], 1.0f);
    EXPECT_EQ(o.getTextureName(), "empty");
    EXPECT_EQ(o.getTextureFormat(), uint32_t(D3DFMT_R5G6B5));
    EXPECT_EQ(o.getTextureLevels(), 1u);
    EXPECT_EQ(o.getPosition(), Vector3(0, 0, 0));
    // The scale starts at zero, yet the world matrix below is the identity, because the scale is
    // never applied to it.
    EXPECT_EQ(o.getScale(), Vector3(0, 0, 0));
    EXPECT_EQ(o.getOrientation(), Quaternion::IDENTITY);
    EXPECT_FALSE(o.isStateBlockInitialised());
    Matrix4 w;
    o.getWorldMatrix(w);
    EXPECT_EQ(w, Matrix4::identity());

    // Without a scene manager the effect lookups store nothing.
    EXPECT_EQ(o.setEffect("Default"), nullptr);
    EXPECT_EQ(o.setShadowEffect("ShadowMap"), nullptr);

    // The plain renderable draws through its effect unless told otherwise.
    Scene::Renderable r;
    EXPECT_TRUE(r.usesEffect());
    EXPECT_TRUE(r.isVisible());
    EXPECT_FALSE(r.isInFrustum(nullptr));
    r.setVisible(false);
    EXPECT_FALSE(r.isVisible());
}

TEST(Renderable, EffectsComeFromTheSceneManagersEffectManager)
{
    scenetest::SceneFixture f;
    scenetest::TestScene scene;
    PlainObject o(7, &scene);
    // The constructor has already looked up "ShadowMap" through the scene, so the shadow effect is
    // there before any setter runs.
    ASSERT_NE(o.getShadowEffect(), nullptr);
    EXPECT_EQ(o.getShadowEffect()->name(), "ShadowMap");
    rend::SemanticEffect* a = o.setEffect("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(o.getEffect(), a);
    EXPECT_EQ(a->name(), "A");
    // The drawing effect and the shadow effect are separate slots; each setter returns the effect
    // it stored.
    rend::SemanticEffect* b = o.setShadowEffect("B");
    EXPECT_EQ(b, o.getShadowEffect());
    EXPECT_EQ(o.getShadowEffect()->name(), "B");
}

TEST(RenderObject, NumbersGrowByTwoPerObjectAndNamesCarryTheNumber)
{
    PlainObject a, b;
    // Each named object moves the shared counter twice, once for its number and once for its name.
    // If a gets n, its name moves the counter to n + 1 and b gets n + 2. Only differences are
    // checked, since the counter runs on through the whole process.
    EXPECT_EQ(b.getUnikalNumber(), a.getUnikalNumber() + 2);
    EXPECT_EQ(a.getName(), "RO__" + std::to_string(a.getUnikalNumber()));
    EXPECT_EQ(b.getName(), "RO__" + std::to_string(b.getUnikalNumber()));
    EXPECT_EQ(CNamedObject::findByName(a.getName()), &a);

    CObjectWithUnikalNumber plain;  // a number without a name moves the counter once
    EXPECT_EQ(plain.getUnikalNumber(), b.getUnikalNumber() + 2);
    EXPECT_EQ(CObjectWithUnikalNumber::currentUnikalCounter(), plain.getUnikalNumber());
}

TEST(RenderObject, NameCollisionsGiveDerivedNamesAndFreedNamesCanBeTaken)
{
    PlainObject a, b;
    LogCapture log;
    EXPECT_TRUE(a.setName("tower"));
    EXPECT_EQ(CNamedObject::findByName("tower"), &a);
    const std::string oldB = b.getName();

    // Read before the collision, because the derived name ends in the counter's value at that
    // moment.
    const uint32_t counter = CObjectWithUnikalNumber::currentUnikalCounter();
    // False means that the wanted name was taken, not that nothing happened: b has a new name,
    // made from the wanted one, and its old name is free.
    EXPECT_FALSE(b.setName("tower"));
    EXPECT_EQ(b.getName(), "tower_" + std::to_string(counter));
    EXPECT_EQ(CNamedObject::findByName(b.getName()), &b);
    EXPECT_EQ(CNamedObject::findByName(oldB), nullptr);  // the old name was given up
    EXPECT_EQ(CNamedObject::findByName("tower"), &a);

    const uint32_t before = CObjectWithUnikalNumber::currentUnikalCounter();
    EXPECT_TRUE(a.setName("tower"));  // its own name: nothing changes
    EXPECT_EQ(CObjectWithUnikalNumber::currentUnikalCounter(), before);

    {
        // c exists only in this block, so its destructor frees "bridge" before a asks for it.
        PlainObject c;
        EXPECT_TRUE(c.setName("bridge"));
    }
    EXPECT_EQ(CNamedObject::findByName("bridge"), nullptr);
    EXPECT_TRUE(a.setName("bridge"));
    // An object holds one registered name at a time; taking "bridge" gave up "tower".
    EXPECT_EQ(CNamedObject::findByName("tower"), nullptr);

    EXPECT_TRUE(b.setName(""));  // an empty name is allowed and never registered
    EXPECT_EQ(CNamedObject::findByName(""), nullptr);
    // A name collision is ordinary behaviour and is not logged as an error.
    EXPECT_EQ(log.count("ERROR"), 0u);
}

TEST(Renderable, WorldTransformPutsTheRotationAboveTheTranslationColumn)
{
    Scene::Renderable r;
    Quaternion q;
    q.fromAngleAxis(float(M_PI) / 2.0f, Vector3(0, 0, 1));
    r.setLocalPosition(Vector3(5, 6, 7));
    r.setLocalOrientation(q);
    EXPECT_TRUE(r.isWorldDirty());
    // The setters only mark the transform dirty; this call rebuilds it and clears the mark.
    r.updateWorldTransform();
    EXPECT_FALSE(r.isWorldDirty());
    float w[16];
    r.getWorldTransform_(w);
    // (1, 0, 0) turned a quarter about z is (0, 1, 0), and adding (5, 6, 7) gives (5, 7, 7).
    expectNear(applyColumn(w, Vector3(1, 0, 0)), Vector3(5, 7, 7));  // x turns to y, then moves
    // The bottom row holds no translation here. A matrix laid out for row vectors would have 5 in
    // w[12].
    EXPECT_EQ(w[12], 0.0f);
    EXPECT_EQ(w[15], 1.0f);
    expectNear(r.getWorldPosition(), Vector3(5, 6, 7));

    // An attached node decides both answers.
    MovableNode node;
    node.setPosition(1, 2, 3);
    // The position (5, 6, 7) set on the renderable no longer counts once a node is attached.
    r.setNode(&node);
    expectNear(r.getWorldPosition(), Vector3(1, 2, 3));
    r.getWorldTransform_(w);
    expectNear(applyColumn(w, Vector3(0, 0, 0)), Vector3(1, 2, 3));
}

TEST(RenderObject, WorldMatrixUsesRowVectorsFromNodeStoredMatrixOrRotationThenTranslation)
{
    PlainObject o;
    Quaternion q;
    q.fromAngleAxis(float(M_PI) / 2.0f, Vector3(0, 0, 1));
    o.setOrientation(q);
    o.setPosition(Vector3(10, 0, 0));
    o.setScale(Vector3(3, 3, 3));  // kept, never applied
    Matrix4 w;
    o.getWorldMatrix(w);
    // The rotation comes first: (1, 0, 0) becomes (0, 1, 0), then moves to (10, 1, 0). Translating
    // first would give (0, 11, 0).
    expectNear(w.transformCoord(Vector3(1, 0, 0)), Vector3(10, 1, 0));

    Matrix4 stored = Matrix4::translation(Vector3(0, 0, 9));
    EXPECT_TRUE(o.setWorldMatrix(stored));
    o.getWorldMatrix(w);
    expectNear(w.transformCoord(Vector3(1, 0, 0)), Vector3(10, 1, 0));  // stored but not used yet
    // Storing a matrix and using it are separate steps. From here the stored matrix replaces
    // position and orientation altogether.
    o.setUseWorldMatrix(true);
    o.getWorldMatrix(w);
    EXPECT_EQ(w, stored);

    MovableNode node;
    node.setPosition(0, 4, 0);
    node.setOrientation(q);
    // An attached node comes before the stored matrix, even though the use of that matrix is still
    // switched on.
    o.setNode(&node);
    o.getWorldMatrix(w);
    // The node's quarter turn makes (0, 1, 0) of the point, and its position lifts that to (0, 5,
    // 0).
    expectNear(w.transformCoord(Vector3(1, 0, 0)), Vector3(0, 5, 0));
    expectNear(o.getPosition(), Vector3(0, 4, 0));  // the movable part follows the node when asked
}

TEST(MovableObject, OnlyPositionSettersMoveTheBoundingCentre)
{
    PlainObject o;
    // The test keeps its own pointer to the sphere so that it can read the centre and the update
    // count after each setter.
    auto* sphere = new CountingSphere(Vector3(0, 0, 0), 1.0f, 2.0f);
    o.setBoundingObject(sphere);
    o.setPosition(Vector3(1, 2, 3));
    expectNear(sphere->centre, Vector3(1, 2, 3));
    // Component 1 is y; x and z keep their values.
    o.setPositionComponent(8.0f, 1);
    expectNear(sphere->centre, Vector3(1, 8, 3));
    o.translate(Vector3(1, 1, 1));
    expectNear(sphere->centre, Vector3(2, 9, 4));
    // Taken after the three moves, so that any update caused by a rotation or scale setter shows
    // as a difference.
    const int updates = sphere->updates;
    o.setOrientation(Quaternion(0, 1, 0, 0));
    o.setUniformScale(2.0f);
    o.rotate(Quaternion(0, 0, 1, 0));
    o.setRotationAngles(Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(sphere->updates, updates);
    EXPECT_EQ(o.getScale(), Vector3(2, 2, 2));
    EXPECT_EQ(o.getRotationAngles(), Vector3(0.1f, 0.2f, 0.3f));
    // The angles replace the orientation; the two rotations applied just before leave no trace in
    // it.
    expectNear(o.getOrientation(), eulerToQuaternion(Vector3(0.1f, 0.2f, 0.3f)));

    LogCapture log;
    o.setPosition(Vector3(kNaNValue, 0, 0));
    o.setPositionComponent(std::numeric_limits<float>::infinity(), 0);
    o.setPositionComponent(1.0f, 3);
    // One error for each refused call: a NaN, an infinity, and component 3, which is outside 0..2.
    // Neither the position nor the sphere may change.
    EXPECT_EQ(log.count("ERROR"), 3u);
    expectNear(o.getPosition(), Vector3(2, 9, 4));
    expectNear(sphere->centre, Vector3(2, 9, 4));
}

TEST(RenderObject, FrustumTestHonoursEnabledThenTheBoundingSphere)
{
    const CBaseCamera camera = forwardCamera();
    CBaseCamera* cam = const_cast<CBaseCamera*>(&camera);
    PlainObject o;
    o.setPosition(Vector3(0, 0, -50));  // behind the eye: without bounds it still counts as visible
    EXPECT_TRUE(o.isInFrustum(cam));
    o.setVisible(false);
    EXPECT_FALSE(o.isInFrustum(cam));
    EXPECT_FALSE(o.isVisible());
    o.setVisible(true);

    o.setBoundingObject(new CBoundingSphere(Vector3(0, 0, 0), 1.0f, 1.0f));
    // The position is set again after the sphere is attached, because the position setter is what
    // carries the sphere along.
    o.setPosition(Vector3(0, 0, -50));
    EXPECT_FALSE(o.isInFrustum(cam));
    o.setPosition(Vector3(0, 0, 20));
    EXPECT_TRUE(o.isInFrustum(cam));
    // Through the movable part the same test answers.
    EXPECT_TRUE(static_cast<CMovableObject&>(o).isInFrustum(cam));

    MovableNode node;  // the node's position moves the sphere before the test
    node.setPosition(0, 0, -30);
    // The object's own position is in view at z = 20, but the node's z = -30 decides, so the
    // answer turns false.
    o.setNode(&node);
    EXPECT_FALSE(static_cast<Scene::Renderable&>(o).isInFrustum(cam));
}

TEST(BoundingSphere, RefusesRadiiAndScalesThatAreNotFiniteOrNegative)
{
    LogCapture log;
    CBoundingSphere s(Vector3(0, 0, 20), 1.0f, 2.0f);
    const float bad[] = {kNaNValue, -1.0f, std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(s.setRadius(v));
        // setScale reports nothing to the caller; a refusal shows only in the log and in the
        // unchanged world radius below.
        s.setScale(v);
    }
    // Three bad values, each tried on the radius and on the scale.
    EXPECT_EQ(log.count("ERROR"), 6u);
    EXPECT_EQ(s.getRadius(), 2.0f);
    EXPECT_EQ(s.getWorldRadius(), 2.0f);
    EXPECT_TRUE(s.setRadius(0.0f));  // a point is a valid (if small) bound

    const CBaseCamera camera = forwardCamera();
    s.centre = Vector3(kNaNValue, 0, 20);
    // A centre that is not a number counts as out of view, and so does a missing camera.
    EXPECT_FALSE(s.isInFrustum(&camera));
    EXPECT_FALSE(s.isInFrustum(nullptr));
}

TEST(RenderObject, LodIsTheCountOfDistancesNotAboveTheCameraDistance)
{
    PlainObject o;
    LogCapture log;
    // The NaN is dropped with one warning and the rest is sorted upwards. Sorting with a NaN in
    // the list would not work, since it has no order against other numbers.
    o.setLodDistances({200.0f, kNaNValue, 50.0f});
    EXPECT_EQ(log.count("WARNING"), 1u);
    ASSERT_EQ(o.getLodDistances(), (std::vector<float>{50.0f, 200.0f}));
    CBaseCamera camera;
    // The level is the number of distances less than or equal to the camera distance: 49.9 reaches
    // none, exactly 50 reaches one, and exactly 200 reaches both.
    const struct { float z; int32_t lod; } cases[] = {{0, 0}, {49.9f, 0}, {50, 1}, {199, 1}, {200, 2}, {1000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        o.setPosition(Vector3(0, 0, c.z));
        o.selectLod(&camera);
        EXPECT_EQ(o.getCurrentLod(), c.lod);
    }
}

TEST(RenderObject, AttachmentSlotsGrowWithNullsAndReturnThePreviousPointer)
{
    PlainObject o;
    int a = 0, b = 0;
    EXPECT_EQ(o.getAttachment(0), nullptr);
    // Setting slot 3 creates slots 0 to 2 as well, filled with null.
    EXPECT_EQ(o.setAttachment(3, &a), nullptr);
    // An unset slot and an index past the end both read as null, so a caller cannot tell them
    // apart.
    EXPECT_EQ(o.getAttachment(1), nullptr);
    EXPECT_EQ(o.getAttachment(3), &a);
    // The previous pointer is handed back to the caller. The attachments here are local variables,
    // so the object must not free them.
    EXPECT_EQ(o.setAttachment(3, &b), &a);
    EXPECT_EQ(o.getAttachment(3), &b);
    EXPECT_EQ(o.getAttachment(100), nullptr);
    EXPECT_EQ(o.hook(42, 1, 2), 42);
}

TEST(RenderObject, TextureDescriptionReleasesOnlyATextureTheObjectCreated)
{
    rendertest::RendererOnDevice r(4, 4);
    ASSERT_TRUE(r);
    CTextureContainer textures;
    ASSERT_TRUE(textures.CreateTexture("rt_a", 4, 4, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    ASSERT_TRUE(textures.CreateTexture("rt_b", 4, 4, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));

    PlainObject fresh;  // "empty" and not created: nothing to release
    fresh.setTextureDesc("rt_a", D3DFMT_A8R8G8B8, 2);
    EXPECT_TRUE(textures.FindTexture("rt_a"));
    EXPECT_EQ(fresh.getTextureName(), "rt_a");
    EXPECT_EQ(fresh.getTextureLevels(), 2u);

    fresh.setTextureDesc("rt_b", D3DFMT_A8R8G8B8, 1);  // not created by this object: kept
    EXPECT_TRUE(textures.FindTexture("rt_a"));

    // Marks the current texture, "rt_b", as made by this object. The next change of name then
    // releases "rt_b", the texture being left, and not the one being taken up.
    fresh.setTextureCreated(true);
    fresh.setTextureName("rt_a", D3DFMT_A8R8G8B8, 1);
    EXPECT_FALSE(textures.FindTexture("rt_b"));
    EXPECT_TRUE(textures.FindTexture("rt_a"));
}

TEST(Renderable, TextureHandleIsSharedWithTheContainer)
{
    rendertest::RendererOnDevice r(4, 4);
    ASSERT_TRUE(r);
    LogCapture log;
    {
        Scene::Renderable orphan;  // no container yet: reported, nothing held
        orphan.setTexture("x.tga");
        EXPECT_FALSE(orphan.getTexture());
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    CTextureContainer textures;
    CTextureContainer::setFileReader([](const std::string& name, std::vector<uint8_t>& bytes) {
        // Any other name fails to load, which the "missing.tga" step below relies on.
        if (name != "grey.tga") return false;
        std::vector<uint8_t> px(4 * 4 * 4, 0x80);
        bytes = encodeTga(px.data(), 4, 4, true, true, false);
        return true;
    });
    {
        // Both renderables live in an inner block, so their texture handles are gone before the
        // container is destroyed.
        Scene::Renderable a, b;
        a.setTexture("grey.tga");
        b.setTexture("grey.tga");
        ASSERT_TRUE(a.getTexture());
        EXPECT_EQ(a.getTexture().get(), b.getTexture().get());
        // Compared with later counts rather than a fixed number, because the container may hold
        // references of its own.
        const int held = a.getTexture().getCount();
        a.setTexture("grey.tga");  // the same texture: the count stays
        EXPECT_EQ(a.getTexture().getCount(), held);
        b.setTexture("missing.tga");
        // A failed load leaves the handle empty instead of keeping the old texture, so b's
        // reference to "grey.tga" is given up and the count falls by one.
        EXPECT_FALSE(b.getTexture());
        EXPECT_EQ(a.getTexture().getCount(), held - 1);
    }
    // The reader is shared by all containers, so it is removed here to keep it out of later tests.
    CTextureContainer::setFileReader(nullptr);
}

namespace {

/// A real device with the default states installed, and the cache put back afterwards.
struct StateFixture {
    rendertest::RendererOnDevice r{4, 4};
    Device* device = nullptr;
    StateFixture()
    {
        // Without a device the pointer stays null, and each test stops at its
        // ASSERT_TRUE(f.device).
        if (!r) return;
        device = rend::g_device;
        InstallDefaultStates(device);
    }
    // The destructor body runs before the member r is destroyed, so the cache lets go of the
    // device while it still exists.
    ~StateFixture() { ForgetDefaultStatesDevice(); }
    // Asks the device itself, so the tests see what really arrived there and not what a cache
    // remembers.
    uint32_t renderState(D3DRENDERSTATETYPE s) const
    {
        uint32_t v = 0;
        device->GetRenderState(s, &v);
        return v;
    }
};

}  // namespace

TEST(RenderObjectSettings, UntouchedObjectAppliesOnlyTheDefaultsAndOnlyWhenNeeded)
{
    StateFixture f;
    ASSERT_TRUE(f.device);
    PlainObject o;
    // Setting a state creates the object's state block even when the value is the default. Being
    // at defaults depends on the values, not on whether a setter was called.
    o.setRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // the default value: still at defaults
    EXPECT_TRUE(o.isStateBlockInitialised());
    EXPECT_TRUE(o.isAtDefaults());
    EXPECT_EQ(o.getRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
    EXPECT_EQ(o.getRenderState(D3DRS_FILLMODE), CRenderObjectSettings::kStateKeep);

    // Done before the count is taken, so that applyStates finds the world transform already in
    // place and has no reason to make a call.
    SetWorldIdentity();
    const uint64_t calls = f.device->stateCallCount();
    EXPECT_TRUE(o.applyStates());
    EXPECT_EQ(f.device->stateCallCount(), calls);  // the device holds the defaults already

    f.device->SetRenderState(D3DRS_ALPHAREF, 7);  // someone else changed a state and said so
    // Code that changes device states directly has to clear this flag. While it is set,
    // applyStates takes the defaults as present and would leave ALPHAREF at 7.
    DefaultStateSet::instance().defaultsApplied = false;
    EXPECT_TRUE(o.applyStates());
    EXPECT_EQ(f.renderState(D3DRS_ALPHAREF), 33u);
    EXPECT_TRUE(DefaultStateSet::instance().defaultsApplied);
}

TEST(RenderObjectSettings, OwnStatesReachTheDeviceAndKeepEntriesLeaveItAlone)
{
    StateFixture f;
    ASSERT_TRUE(f.device);
    PlainObject o;
    o.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    o.setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    o.setRenderState(D3DRS_ZENABLE, CRenderObjectSettings::kStateKeep);
    o.setSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    o.setTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_FALSE(o.isAtDefaults());
    D3DMATERIAL9 m{};
    m.Diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    o.setMaterial(m);

    // The installed default for this state is 1, so a 0 that survives applyStates shows that the
    // keep entry was skipped.
    f.device->SetRenderState(D3DRS_ZENABLE, 0);  // a value the object says to keep
    D3DMATRIX moved = D3DMATRIX::identity();
    moved.m[3][0] = 4;
    // Leaves a moved world transform behind, as another object's drawing might; applyStates must
    // reset it to the identity, checked below.
    SetWorldTransform(moved);
    EXPECT_TRUE(o.applyStates());

    uint32_t v = 0;
    EXPECT_EQ(f.renderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(f.renderState(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
    EXPECT_EQ(f.renderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(f.renderState(D3DRS_ALPHAREF), 33u);  // defaults copied into the table go out too
    f.device->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, uint32_t(D3DTEXF_LINEAR));
    f.device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, uint32_t(D3DTOP_MODULATE));
    // The device no longer holds the defaults, and the cleared flag is what makes the next object
    // at defaults send them again.
    EXPECT_FALSE(DefaultStateSet::instance().defaultsApplied);
    D3DMATRIX world{};
    f.device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world.m[3][0], 0.0f);
    D3DMATERIAL9 onDevice{};
    f.device->GetMaterial(&onDevice);
    EXPECT_EQ(onDevice.Diffuse.g, 0.5f);

    // A later object at defaults puts the defaults back.
    PlainObject plain;
    EXPECT_TRUE(plain.applyStates());
    EXPECT_EQ(f.renderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(f.renderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
}

TEST(RenderObjectSettings, BlockMadeBeforeAnyDeviceKeepsEveryStateItWasNotGiven)
{
    // The default lists are shared by the whole process. This entry reads as undefined once they
    // have been built, and then the situation under test can no longer arise here.
    if (DefaultStateSet::instance().renderStates[0] == kStateUndefined) {
        // Built by earlier tests of this process: the test runs in a process where they are not.
        if (testsupport::inFreshProcess()) GTEST_SKIP() << "the default lists were built before any test ran";
        // Runs this one test in a new process, where the lists are still unbuilt; 0 means that it
        // passed there.
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
        return;
    }
    PlainObject early;
    early.setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // With no defaults to copy yet, entries that were not given must read as keep. A copied zero
    // would switch the depth test off when the block is applied.
    EXPECT_EQ(early.getRenderState(D3DRS_ZENABLE), CRenderObjectSettings::kStateKeep);
    EXPECT_EQ(early.getSamplerState(0, D3DSAMP_MAGFILTER), CRenderObjectSettings::kStateKeep);

    rendertest::RendererOnDevice r(4, 4);
    ASSERT_TRUE(r);
    Device* d = rend::g_device;
    InstallDefaultStates(d);
    EXPECT_TRUE(early.applyStates());
    uint32_t v = 0;
    d->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, 1u);  // the installed default, not a copied zero
    d->GetRenderState(D3DRS_COLORWRITEENABLE, &v);
    // 15 is 1 + 2 + 4 + 8, the write bits of all four colour channels.
    EXPECT_EQ(v, 15u);
    d->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, uint32_t(D3DCULL_NONE));
    // No fixture cleans up in this test, so the cache must forget the device here, before r is
    // destroyed.
    ForgetDefaultStatesDevice();
}

TEST(RenderObjectSettings, StatesOutsideTheTablesAreRefused)
{
    StateFixture f;
    ASSERT_TRUE(f.device);
    PlainObject o;
    LogCapture log;
    // Each of the five calls has one index outside its table: the state number, the stage, the
    // stage state, the sampler or the sampler state. Each logs one error and stores nothing.
    o.setRenderState(256, 1);
    o.setTextureStageState(3, D3DTSS_COLOROP, 1);
    o.setTextureStageState(0, 64, 1);
    o.setSamplerState(7, D3DSAMP_MAGFILTER, 1);
    o.setSamplerState(0, 32, 1);
    EXPECT_EQ(log.count("ERROR"), 5u);
    EXPECT_TRUE(o.isAtDefaults());
    // Reading outside the tables is answered with the keep value and does not reach past their
    // end.
    EXPECT_EQ(o.getSamplerState(9, 0), CRenderObjectSettings::kStateKeep);
}

TEST(RenderObjectHelpers, PowersOfTwoAboveAndEulerAnglesAndRotation)
{
    // The result is strictly greater than the input, so a power of two moves on to the next one: 4
    // gives 8. Zero is a special case and stays 0.
    const struct { uint32_t n, expected; } powers[] = {
        {0, 0}, {1, 2}, {2, 4}, {3, 4}, {4, 8}, {5, 8}, {1023, 1024}, {1024, 2048}, {0x7FFFFFFFu, 0x80000000u},
        {0x80000000u, 0},  // no 32-bit power of two lies above
    };
    for (const auto& c : powers) EXPECT_EQ(nextPowerOfTwoAbove(c.n), c.expected) << c.n;

    // Each angle alone turns about its own axis: a0 about y, a1 about z, a2 about x.
    const float h = std::sqrt(0.5f);
    // The last row fixes the order of the turns: first about y, then about z, the product z ⊗ y.
    // With the order reversed, x would be +0.5 instead of -0.5.
    const struct { Vector3 angles; Quaternion q; } eulers[] = {
        {{0, 0, 0}, {0, 0, 0, 1}},
        {{float(M_PI) / 2, 0, 0}, {0, h, 0, h}},
        {{0, float(M_PI) / 2, 0}, {0, 0, h, h}},
        {{0, 0, float(M_PI) / 2}, {h, 0, 0, h}},
        {{float(M_PI) / 2, float(M_PI) / 2, 0}, {-0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : eulers) {
        // Packs the three angles into one number, so that a failure message tells which row it
        // came from.
        SCOPED_TRACE(c.angles.x + 10 * c.angles.y + 100 * c.angles.z);
        expectNear(eulerToQuaternion(c.angles), c.q);
    }

    // Turning p by q is the Hamilton product q ⊗ p.
    Quaternion p, q;
    p.fromAngleAxis(0.7f, Vector3(0, 1, 0));
    // The two rotations have different axes, so q * p and p * q differ and a swapped product would
    // fail.
    q.fromAngleAxis(-1.1f, Vector3(1, 0, 0));
    expectNear(rotateOrientation(p, q), q * p);
    PlainObject o;
    o.setOrientation(p);
    o.rotate(q);
    expectNear(o.getOrientation(), q * p);
}

TEST(RenderObjectHelpers, DefaultRayAndScreenVertex)
{
    CRay ray;
    // A default ray starts at the origin and points along +z with length 1, so parameter 2 gives
    // (0, 0, 2).
    EXPECT_EQ(ray.getPoint(2.0f), Vector3(0, 0, 2));
    const CRay moved(Vector3(1, 1, 1), Vector3(1, 0, 0));
    EXPECT_EQ(moved.getPoint(3.0f), Vector3(4, 1, 1));

    const rend::ScreenVertex v;  // the screen drawing's vertex starts as the default vertex
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    EXPECT_EQ(v.u + v.v + v.x + v.y + v.z, 0.0f);
}
