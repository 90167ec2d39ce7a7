/** @file ObjFileRenderObjectTest.cpp Mesh-file render objects: levels of detail, part maps, the highlight pulse and bounds. */

#include "render/RenderObjectTestSupport.h"
#include "render/RenderTestDevice.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/device/D3DXMath.h"
#include "render/device/DefaultStates.h"
#include "render/draw/GfxDrawDevice.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/model/MeshFile.h"
#include "render/objects/ObjFileRenderObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/**
 * A small world for the objects: a real device with its default states, the texture and mesh
 * containers, and mesh and texture files served from memory.
 */
struct World {
    rendertest::RendererOnDevice device;
    std::unique_ptr<rend::GfxDrawDevice> draws;
    // The readers look in these maps at every request, so a test may add or replace a file after
    // the world is built, provided it does so before creating the object that loads it.
    std::map<std::string, std::vector<uint8_t>> meshFiles, textureFiles;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<MeshContainer> meshes;

    World()
    {
        // Without a device the remaining members stay null and the world converts to false. Each
        // test that builds a world asserts it before doing anything else; the destructor copes
        // with the null pointers.
        if (!device) return;
        InstallDefaultStates(device.t->device.get());
        draws = std::make_unique<rend::GfxDrawDevice>(device.t->device.get());
        // The current draw device is set from a raw pointer while this world keeps the ownership,
        // so the destructor has to clear it before the member is destroyed.
        rend::DrawDevice::setCurrent(draws.get());
        // Both readers capture this world by address. They are static hooks that would outlive it,
        // which is why the destructor takes them out again.
        Mesh::setFileReader([this](const std::string& name, std::vector<uint8_t>& out) { return serve(meshFiles, name, out); });
        CTextureContainer::setFileReader([this](const std::string& name, std::vector<uint8_t>& out) {
            return serve(textureFiles, name, out);
        });
        // Sixteen pixels of four bytes, all 0xC0, serve for every texture name, Black.dds
        // included. The tests therefore tell textures apart by pointer and not by colour.
        std::vector<uint8_t> px(4 * 4 * 4, 0xC0);
        for (const char* t : {"box.tga", "w.tga", "r.tga", "Black.dds"})
            textureFiles[t] = gfx::encodeTga(px.data(), 4, 4, false, false, true);
        meshFiles["models\\near.bin"] = MeshFile::write(MeshFile::makeHouse(4, 6, 2, 1, "w.tga", "r.tga"));
        meshFiles["models\\far.bin"] = MeshFile::write(MeshFile::makeBox({1, 1, 1}, "box", "box.tga"));
        textures = std::make_unique<CTextureContainer>();
        registerMeshResources();
        meshes = std::make_unique<MeshContainer>();
    }
    // The order matters: shared textures are released while the texture container still exists,
    // then the meshes go, then the textures. The global hooks are cleared last, and only after
    // this body do the members for the draw device and the device itself go.
    ~World()
    {
        CObjFileRenderObject::releaseSharedTextures();
        meshes.reset();  // mesh buffers go back to the draw device before it goes
        textures.reset();
        Mesh::setFileReader(nullptr);
        CTextureContainer::setFileReader(nullptr);
        rend::DrawDevice::setCurrent(nullptr);
        ForgetDefaultStatesDevice();
    }
    explicit operator bool() const { return bool(device); }

    // Names must match a key exactly, backslash and case included. A hit copies the bytes into the
    // output; a miss returns false and leaves the output as it was.
    static bool serve(const std::map<std::string, std::vector<uint8_t>>& files, const std::string& name, std::vector<uint8_t>& out)
    {
        auto it = files.find(name);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
};

}  // namespace

TEST(ObjFileRenderObject, LevelsOfDetailFollowTheDistanceToTheCamera)
{
    World w;
    ASSERT_TRUE(w);
    LogCapture log;
    // The thresholds are passed as 200 then 50 and come back in ascending order, while the file
    // names keep their order and get the folder put in front.
    CObjFileRenderObject o(nullptr, "near.obj far.obj", "models\\", "200 50", false, 1.0f);
    EXPECT_EQ(o.getFileNames(), (std::vector<std::string>{"models\\near.obj", "models\\far.obj"}));
    EXPECT_EQ(o.getLodDistances(), (std::vector<float>{50, 200}));
    EXPECT_EQ(o.getRenderKind(), 4);
    EXPECT_TRUE(o.usesEffect());
    EXPECT_EQ(w.meshes->getCount(), 2u);  // every level loaded at construction
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();

    CBaseCamera camera = rotest::cameraAlongZ();
    const struct { float distance; int lod; const char* mesh; } cases[] = {
        {10, 0, "models\\near.bin"},
        {50, 1, "models\\far.bin"},  // a threshold itself belongs to the farther level
        {120, 1, "models\\far.bin"},
        {500, 2, "models\\far.bin"},  // more thresholds than files: the last file serves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // The level is chosen while drawing, so each case moves the object and renders it before
        // asking. The level equals the number of thresholds at or below the distance: 10 passes
        // none, 50 and 120 pass one, 500 passes both. Level 2 has no file of its own, so the mesh
        // stays the second one.
        o.setPosition(Vector3(0, 0, c.distance));
        o.Render_cam(&camera);
        EXPECT_EQ(o.getCurrentLod(), c.lod);
        ASSERT_NE(o.getMesh(), nullptr);
        EXPECT_EQ(o.getMesh()->getName(), c.mesh);
    }
}

TEST(ObjFileRenderObject, AMissingMeshIsReportedOncePerLevelAndDrawsNothing)
{
    World w;
    ASSERT_TRUE(w);
    LogCapture log;
    CObjFileRenderObject o(nullptr, "gone.obj", "models\\", "", false, 1.0f);
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
    EXPECT_TRUE(log.contains("CObjFileRenderObject::getMesh::Cannot find: models\\gone.obj", "ERROR"));
    CBaseCamera camera = rotest::cameraAlongZ();
    // The device's counter is cumulative, so its value before the two renders is the baseline. The
    // error was already logged at construction, and drawing twice shows that the failed load is
    // not reported again.
    const uint64_t draws = w.device.t->device->drawCount();
    o.Render_cam(&camera);
    o.Render_cam(&camera);
    EXPECT_EQ(w.device.t->device->drawCount(), draws);
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
    EXPECT_TRUE(o.isInFrustum(&camera));  // no mesh, no bounds: never culled
    EXPECT_EQ(o.getBoundingObject(), nullptr);
}

TEST(ObjFileRenderObject, PartMapsMatchTheFirstKeyThatStartsTheNameInAnyCase)
{
    // The map is ordered, so "door" is tried before "doorframe" and takes every name that the
    // longer key could match. The key has to start the name and not the reverse, which is why
    // "tur" does not find "turret".
    std::map<std::string, Vector3> map = {{"door", {1, 0, 0}}, {"doorframe", {2, 0, 0}}, {"turret", {3, 0, 0}}};
    const struct { const char* name; float want; } cases[] = {
        {"Door_Left", 1}, {"DOORFRAME2", 1},  // "door" comes first in key order and starts both
        {"turret", 3}, {"Turret01", 3}, {"tur", 0}, {"wall", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A miss returns null and is turned into 0 here, a value no entry uses for x, so a miss
        // cannot pass for a match.
        const Vector3* v = CObjFileRenderObject::findByPrefix(map, c.name);
        EXPECT_EQ(v ? v->x : 0.0f, c.want);
    }
}

TEST(ObjFileRenderObject, PartOffsetsMoveThePartAndTurnWithTheObject)
{
    World w;
    ASSERT_TRUE(w);
    CObjFileRenderObject o(nullptr, "near.obj", "models\\", "", false, 1.0f);
    o.setPosition(Vector3(10, 0, 0));
    Quaternion quarter;
    quarter.fromAngleAxis(float(M_PI) / 2, Vector3(0, 1, 0));  // a quarter turn about y
    o.setOrientation(quarter);
    Vector3 p;
    // Transforming the origin by a part's matrix leaves just the matrix's translation, which is
    // the place where the part ends up.
    const Vector3 origin(0, 0, 0);
    // Without a pivot switch the offset is added unturned; with one it turns with the object.
    Matrix4 m = o.getSubsetWorldMatrix(Vector3(), Vector3(1, 1, 1), Vector3(0, 0, 5));
    D3DXVec3TransformCoord(&p, &origin, &m);
    rotest::expectNear(p, Vector3(10, 0, 5));
    m = o.getSubsetWorldMatrix(Vector3(1, 0, 0), Vector3(1, 1, 1), Vector3(0, 0, 5));
    D3DXVec3TransformCoord(&p, &origin, &m);
    Matrix4 r;
    o.getWorldMatrix(r);
    Vector3 turned;
    const Vector3 offset(0, 0, 5);
    // The expected offset is turned as a direction, so the object's own translation of 10 is not
    // added a second time. Taking it from the object's world matrix also keeps the sign of the
    // turn out of the test.
    D3DXVec3TransformNormal(&turned, &offset, &r);
    rotest::expectNear(p, Vector3(10, 0, 0) + turned);
    EXPECT_GT(std::fabs(turned.x), 4.9f);  // really turned off the z axis
}

TEST(ObjFileRenderObject, TheHighlightPulsesTheTextureFactorUpAndDown)
{
    World w;
    ASSERT_TRUE(w);
    CObjFileRenderObject o(nullptr, "far.obj", "models\\", "", false, 1.0f);  // one textured part
    CBaseCamera camera = rotest::cameraAlongZ();
    o.setPosition(Vector3(0, 0, 10));
    o.setHighlight(true);
    std::vector<uint32_t> factors;
    for (int i = 0; i < 9; ++i) {
        // Each render moves the pulse on by one step, so nine renders give nine values. The
        // variable starts at 0 so that a state read that writes nothing shows up as a mismatch.
        o.Render_cam(&camera);
        uint32_t f = 0;
        w.device.t->device->GetRenderState(gfx::D3DRS_TEXTUREFACTOR, &f);
        factors.push_back(f);
    }
    // Alpha and red stay at FF while green and blue move together by 8. From A5 six steps up reach
    // D5 (0xA5 + 6 * 8), then the direction turns and the next values are CD and C5.
    const std::vector<uint32_t> want = {0xFFFFA5A5, 0xFFFFADAD, 0xFFFFB5B5, 0xFFFFBDBD, 0xFFFFC5C5,
                                        0xFFFFCDCD, 0xFFFFD5D5, 0xFFFFCDCD, 0xFFFFC5C5};
    EXPECT_EQ(factors, want);
    // Switching the highlight off puts the value back at once, without another render.
    o.setHighlight(false);
    EXPECT_EQ(o.getHighlightValue(), 0xFFFF);
}

TEST(ObjFileRenderObject, TheBoundingSphereComesFromTheMeshAndFollowsTheObject)
{
    World w;
    ASSERT_TRUE(w);
    CObjFileRenderObject o(nullptr, "near.obj", "models\\", "", false, 1.0f);
    Mesh* mesh = o.getMesh();
    ASSERT_NE(mesh, nullptr);
    CBaseCamera camera = rotest::cameraAlongZ(1.0f, 100.0f);
    o.setPosition(Vector3(0, 0, 20));
    EXPECT_TRUE(o.isInFrustum(&camera));
    auto* sphere = dynamic_cast<CBoundingSphere*>(o.getBoundingObject());
    // The cast gives null for any other kind of bounding object, so this assertion checks the type
    // as well as the presence.
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->getRadius(), mesh->getBoundingSphere()->getRadius());
    // The house's sphere is centred above its floor: the centre is that offset carried to the object.
    rotest::expectNear(sphere->centre, mesh->getBoundingSphere()->centre + Vector3(0, 0, 20));

    const struct { const char* what; Vector3 position; bool visible; } cases[] = {
        {"ahead", {0, 0, 50}, true},
        {"behind the camera", {0, 0, -20}, false},
        {"past the far plane", {0, 0, 200}, false},
        {"just off to the side, overlapping the edge", {22, 0, 20}, true},
        {"far off to the side", {60, 0, 20}, false},
    };
    // The sphere pointer taken above is compared in every case, so callers may hold on to it while
    // the object moves. In the side case the object stands at x = 22 and counts as visible because
    // its sphere reaches back into the view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        o.setPosition(c.position);
        EXPECT_EQ(o.isInFrustum(&camera), c.visible);
        EXPECT_EQ(o.getBoundingObject(), sphere);  // made once, then moved
        rotest::expectNear(sphere->centre, mesh->getBoundingSphere()->centre + c.position);
    }
    // The two points lie just inside and just outside the radius, with a small margin so that
    // float rounding cannot decide the result.
    EXPECT_TRUE(sphere->containsPoint(sphere->centre + Vector3(sphere->getRadius() * 0.999f, 0, 0)));
    EXPECT_FALSE(sphere->containsPoint(sphere->centre + Vector3(sphere->getRadius() * 1.01f, 0, 0)));
    o.setVisible(false);
    EXPECT_FALSE(o.isInFrustum(&camera));
}

#include "platform/gfx/Effect.h"
#include "platform/gfx/EffectNullDevice.h"
#include "render/effects/SemanticEffect.h"

namespace {

/** Draws on the real device and notes, per draw, the specular texture and world translation the effect holds. */
struct EffectWatchingDraws : rend::GfxDrawDevice {
    // Borrowed from the test, which must set it before the first draw, since the override below
    // uses it without checking.
    rend::SemanticEffect* effect = nullptr;
    std::vector<gfx::Texture*> specular;
    std::vector<Vector3> translation;
    using rend::GfxDrawDevice::GfxDrawDevice;
    // The values are read before the draw is passed on, because the effect holds just one set at a
    // time and the next part overwrites it. Looking after the whole render would show the last
    // part alone.
    void drawIndexedPrimitive(uint32_t type, int32_t base, uint32_t minIndex, uint32_t count, uint32_t start,
                              uint32_t prims) override
    {
        gfx::Effect* fx = effect->getEffect();
        specular.push_back(fx->getTexture(effect->handle(rend::SemanticEffect::SPECULARTEXTURE)));
        float m[16];
        fx->getMatrix(effect->handle(rend::SemanticEffect::WORLD), m);
        // The translation sits in elements 12 to 14 of the sixteen floats, the last row when they
        // are read four to a row.
        translation.push_back(Vector3(m[12], m[13], m[14]));
        rend::GfxDrawDevice::drawIndexedPrimitive(type, base, minIndex, count, start, prims);
    }
};

}  // namespace

TEST(ObjFileRenderObject, EffectPartsGetBlackSpecularUnlessReflectiveAndTheirOffsets)
{
    World w;
    ASSERT_TRUE(w);
    // The effect is created on a device of its own, while the draws go to the real one. The test
    // needs the effect just for the parameter values it holds at each draw.
    gfx::EffectNullDevice nullDevice;
    std::string errors;
    auto fx = gfx::Effect::create(&nullDevice,
                                  "float4x4 mW : WORLD;\nsampler2D tModel : MODELTEXTURE;\nsampler2D tSpec : SPECULARTEXTURE;\n"
                                  "vertex { layout(location = ATTR_POSITION) in vec3 p; void vs() { gl_Position = vec4(p, 1.0); } }\n"
                                  "fragment { void ps() { tv_FragColor = vec4(1.0); } }\n"
                                  "technique T0 { pass P0 { VertexShader = vs; PixelShader = ps; } }\n",
                                  "parts.fx", {}, nullptr, nullptr, errors);
    ASSERT_TRUE(fx) << errors;
    rend::SemanticEffect effect(std::move(fx), "parts", 0);
    EffectWatchingDraws draws(w.device.t->device.get());
    draws.effect = &effect;
    // This replaces the draw device that the world installed, so it has to happen before the
    // object is built and rendered.
    rend::DrawDevice::setCurrent(&draws);

    w.textureFiles["_w.tga"] = w.textureFiles["w.tga"];  // the walls have a specular texture, the roof none
    MeshFile::Data house = MeshFile::makeHouse(4, 6, 2, 1, "w.tga", "r.tga");
    // No file is served under this name, so the roof ends up without a specular texture, the case
    // checked at the end of the test.
    house.materials[1].specularTexture = "none.tga";  // else an empty line would repeat "r.tga"
    // The mesh is loaded when the object is constructed, so the changed house must be in the map
    // by then.
    w.meshFiles["models\\near.bin"] = MeshFile::write(house);
    CObjFileRenderObject o(nullptr, "near.obj", "models\\", "", false, 1.0f);
    o.setPosition(Vector3(5, 0, 0));
    o.offsetMap()["ROOF"] = Vector3(0, 3, 0);
    Mesh* mesh = o.getMesh();
    ASSERT_NE(mesh, nullptr);
    // Textures are compared by address from here on, so the expected black one is fetched from the
    // same container by name.
    gfx::Texture* black = w.textures->GetTexture("Black.dds")->getD3DTexture();
    gfx::Texture* wallSpecular = mesh->getMaterial(0).specularTexture->getD3DTexture();

    o.Render(&effect);
    EXPECT_EQ(draws.specular, (std::vector<gfx::Texture*>{black, black}));  // not reflective: black for every part
    ASSERT_EQ(draws.translation.size(), 2u);
    rotest::expectNear(draws.translation[0], Vector3(5, 0, 0));
    rotest::expectNear(draws.translation[1], Vector3(5, 3, 0));  // "roof" matches the key "ROOF"

    o.setReflective(true);
    // Only the specular list is emptied, so the translations of later renders are appended to the
    // two already checked.
    draws.specular.clear();
    o.Render(&effect);
    ASSERT_EQ(draws.specular.size(), 2u);
    EXPECT_EQ(draws.specular[0], wallSpecular);
    EXPECT_FALSE(mesh->getMaterial(1).specular);  // flagged without a texture: the flag is cleared
    o.Render(&effect);
    // The watching draw device is a local declared after the world and is destroyed before it. The
    // meshes must therefore give back their buffers here, while it still exists, and the global
    // pointer is cleared so that it does not dangle when the world is torn down.
    w.meshes.reset();
    rend::DrawDevice::setCurrent(nullptr);
}
