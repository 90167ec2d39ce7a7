/** @file BillBoardTest.cpp Camera-facing sprites: their corners, culling by corners, drawing and labels. */

#include "render/RenderObjectTestSupport.h"
#include "render/RenderTestDevice.h"

#include <cmath>
#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/camera/Camera.h"
#include "render/device/DefaultStates.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"

using namespace gfx;

namespace {

using rotest::cameraAlongZ;
using rotest::expectNear;

// Copies the sixteen floats as they are, without transposing, so both types must have the same
// size and element order.
D3DMATRIX toD3D(const Matrix4& m)
{
    D3DMATRIX d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
}

/// Serves one solid 4 × 4 texture under the name "solid.tga".
struct SolidTexture {
    // The container lives as long as this object, so sprites made in its scope can find the
    // texture.
    CTextureContainer textures;
    SolidTexture(uint8_t b, uint8_t g, uint8_t r)
    {
        // The reader is shared by all containers and outlives this constructor, so the three
        // colour bytes are captured by value. Returning false means that there is no such file.
        CTextureContainer::setFileReader([b, g, r](const std::string& name, std::vector<uint8_t>& bytes) {
            if (name != "solid.tga") return false;
            std::vector<uint8_t> px;
            // Sixteen pixels for 4 × 4, stored blue, green, red, alpha.
            for (int i = 0; i < 16; ++i) px.insert(px.end(), {b, g, r, 0xFF});
            bytes = encodeTga(px.data(), 4, 4, true, true, false);
            return true;
        });
    }
    // Removes the shared reader so that later tests do not get this texture. The body runs before
    // the members are destroyed, so the reader goes before the container.
    ~SolidTexture() { CTextureContainer::setFileReader(nullptr); }
};

}  // namespace

TEST(SpriteBillBoard, CornersSpanTheSizeAlongTheCameraAxes)
{
    // No scene manager is given: the corners depend only on position, size and camera.
    CSpriteBillBoardRenderObject sprite(nullptr, "solid.tga", 64, 64);
    EXPECT_EQ(sprite.getRenderKind(), 5);
    sprite.setPosition(Vector3(10, 0, 0));
    CBaseCamera camera = cameraAlongZ();
    // The corners are worked out here for the camera passed in and stay until the next call. With
    // a size of 64 around x = 10 they run from 10 - 32 = -22 to 10 + 32 = 42.
    ASSERT_TRUE(sprite.updateGeometry(&camera));
    expectNear(sprite.getCorner(CBillBoardRenderObject::TOP_LEFT), Vector3(-22, 32, 0));
    expectNear(sprite.getCorner(CBillBoardRenderObject::TOP_RIGHT), Vector3(42, 32, 0));
    expectNear(sprite.getCorner(CBillBoardRenderObject::BOTTOM_LEFT), Vector3(-22, -32, 0));
    expectNear(sprite.getCorner(CBillBoardRenderObject::BOTTOM_RIGHT), Vector3(42, -32, 0));
    expectNear(sprite.getRight(), Vector3(1, 0, 0));

    // Turned to look down +x, the sprite faces the new view and keeps its size.
    camera.lookAt(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    ASSERT_TRUE(sprite.updateGeometry(&camera));
    // The camera's right is now -z, so the left corners lie at z = 32 and the right ones at z =
    // -32, while x stays at the sprite's own 10.
    expectNear(sprite.getCorner(CBillBoardRenderObject::TOP_LEFT), Vector3(10, 32, 32));
    expectNear(sprite.getCorner(CBillBoardRenderObject::BOTTOM_RIGHT), Vector3(10, -32, -32));
    expectNear(sprite.getRight(), Vector3(0, 0, -1));
}

TEST(SpriteBillBoard, VisibleWhenAnyCornerIsInsideTheView)
{
    CBaseCamera camera = cameraAlongZ();  // at distance 10 the view reaches 10 to each side
    // Half the size is added on each side. A sprite of 4 at x = 11.5 spans 9.5 to 13.5, so its
    // left corners are inside the reach of 10. A sprite of 40 has its corners at ±20, all outside,
    // and counts as hidden although it fills the view.
    const struct { const char* what; Vector3 position; uint16_t size; bool visible; } cases[] = {
        {"centred", {0, 0, 10}, 4, true},
        {"centre outside, one corner in", {11.5f, 0, 10}, 4, true},
        {"wholly outside", {20, 0, 10}, 4, false},
        {"behind the eye", {0, 0, -10}, 4, false},
        {"covers the view, every corner outside", {0, 0, 10}, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSpriteBillBoardRenderObject sprite(nullptr, "solid.tga", c.size, c.size);
        sprite.setPosition(c.position);
        EXPECT_EQ(sprite.isInFrustum(&camera), c.visible);
        // The same question through the base class has to reach the sprite's own test, as it does
        // for code that holds only a CMovableObject.
        EXPECT_EQ(static_cast<CMovableObject&>(sprite).isInFrustum(&camera), c.visible);
    }
    CSpriteBillBoardRenderObject sprite(nullptr, "solid.tga", 4, 4);
    EXPECT_FALSE(sprite.isInFrustum(nullptr));
}

TEST(SpriteBillBoard, SpritesWithoutAreaAreReportedAndNeverShown)
{
    CBaseCamera camera = cameraAlongZ();
    const struct { uint16_t w, h; } sizes[] = {{0, 8}, {8, 0}, {0, 0}};
    for (const auto& s : sizes) {
        // The capture starts before the sprite is built because the constructor is what reports
        // the bad size.
        LogCapture log;
        CSpriteBillBoardRenderObject sprite(nullptr, "solid.tga", s.w, s.h);
        // Straight ahead, where a sprite with area would be visible, so only the missing area can
        // hide it.
        sprite.setPosition(Vector3(0, 0, 10));
        EXPECT_EQ(log.count("ERROR"), 1u) << s.w << " x " << s.h;
        EXPECT_FALSE(sprite.updateGeometry(&camera));
        EXPECT_FALSE(sprite.isInFrustum(&camera));
    }
}

TEST(SpriteBillBoard, DrawsATexturedQuadFacingTheCameraAndPutsTheDeviceBack)
{
    rendertest::RendererOnDevice r(16, 16);
    ASSERT_TRUE(r);
    Device* d = r.t->device.get();
    InstallDefaultStates(d);
    SolidTexture texture(0x20, 0x40, 0xC0);
    CBaseCamera camera = cameraAlongZ();
    const D3DMATRIX view = toD3D(camera.getViewMatrix()), proj = toD3D(camera.getProjectionMatrix());
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &proj);
    // A vertex format the sprite's textured quad does not use, set so that the check after drawing
    // can tell whether it was put back.
    d->SetFVF(D3DFVF_XYZ);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);

    CSpriteBillBoardRenderObject sprite(nullptr, "solid.tga", 10, 10);
    EXPECT_TRUE(sprite.isReady());
    // With the effect off, the sprite draws with the view and projection set on the device above.
    sprite.setUseEffect(false);
    sprite.setPosition(Vector3(0, 0, 20));  // half the view's width
    // Both counters run on across draws, and this one is static and so shared between tests; only
    // the difference is compared.
    const int32_t immediate = CSceneManager::immediateDrawCalls();
    const uint64_t draws = d->drawCount();
    ASSERT_TRUE(sprite.applyStates());
    d->BeginScene();
    sprite.Render_cam(&camera);
    d->EndScene();
    EXPECT_EQ(d->drawCount(), draws + 1);
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), immediate + 1);

    uint32_t v = 0;
    d->GetFVF(&v);
    // The quad had to change the vertex format and blending to draw itself; both must read as
    // before, or the next object would inherit them.
    EXPECT_EQ(v, uint32_t(D3DFVF_XYZ));
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);

    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(d->readRenderTarget(px, w, h));
    // Gives the four bytes of one pixel in the order blue, green, red, alpha, so [2] is red and
    // [0] blue.
    auto at = [&](uint32_t x, uint32_t y) { return &px[(size_t(y) * w + x) * 4]; };
    EXPECT_NEAR(at(8, 8)[2], 0xC0, 4);  // red channel of the texture in the middle
    EXPECT_NEAR(at(8, 8)[0], 0x20, 4);
    EXPECT_EQ(at(1, 1)[2], 0);  // the corner of the view stays clear
    // The default states keep hold of the device, which goes away with `r` at the end of this
    // test.
    ForgetDefaultStatesDevice();
}

TEST(SpriteBillBoard, LabelNeedsTextFontAndShownSwitchButNotTheTexture)
{
    rendertest::RendererOnDevice r(4, 4);
    ASSERT_TRUE(r);
    struct Call { std::string font; std::wstring text; Vector3 position, right, down; uint32_t colour; };
    std::vector<Call> calls;
    // The drawer is static and captures `calls` by reference, so the test has to remove it before
    // `calls` goes out of scope.
    CSpriteBillBoardRenderObject::setLabelDrawer([&](const std::string& font, const std::wstring& text,
                                                     const Vector3& p, const Vector3& right, const Vector3& down,
                                                     uint32_t colour) {
        calls.push_back({font, text, p, right, down, colour});
        return true;
    });
    CBaseCamera camera = cameraAlongZ();
    const uint64_t draws = r.t->device->drawCount();
    // The first row has everything a label needs; each of the others takes away one condition.
    const struct { const char* what; const wchar_t* text; const char* font; bool shown; bool drawn; } cases[] = {
        {"text and font", L"Bridge", "Arial", true, true},
        {"no text", L"", "Arial", true, false},
        {"no font", L"Bridge", "", true, false},
        {"label switched off", L"Bridge", "Arial", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        CSpriteBillBoardRenderObject sprite(nullptr, "missing.tga", 8, 8);  // no texture container at all
        EXPECT_FALSE(sprite.isReady());
        sprite.setPosition(Vector3(1, 2, 30));
        sprite.labelText = c.text;
        sprite.labelFont = c.font;
        sprite.labelColour = 0xFF00FF00;
        sprite.setLabelShown(c.shown);
        sprite.Render_cam(&camera);
        // Stops on a wrong count, because the checks below read calls[0].
        ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(calls[0].text, L"Bridge");
        expectNear(calls[0].position, Vector3(1, 2, 30));
        expectNear(calls[0].right, Vector3(1, 0, 0));
        // Down is the camera's up axis reversed, so text lines run downwards on screen.
        expectNear(calls[0].down, Vector3(0, -1, 0));
        EXPECT_EQ(calls[0].colour, 0xFF00FF00u);
    }
    EXPECT_EQ(r.t->device->drawCount(), draws);  // no texture: no quad
    CSpriteBillBoardRenderObject::setLabelDrawer(nullptr);
}
