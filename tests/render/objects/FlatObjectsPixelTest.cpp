/** @file FlatObjectsPixelTest.cpp The flat quad and the fog layer drawn on the real device, checked by their pixels. */
#include "render/objects/SimpleRenderObject.h"
#include "render/objects/SkyFog.h"

#include "render/RenderObjectTestSupport.h"
#include "render/RenderTestDevice.h"

#include "platform/gfx/Device.h"
#include "render/device/D3DXMath.h"

using namespace gfx;

namespace {

constexpr uint32_t kBlackBackground = 0xFF000000u;

uint32_t redOf(uint32_t argb) { return (argb >> 16) & 0xFFu; }

}  // namespace

TEST(FlatObjectPixels, TheSimpleQuadCoversTheMiddleOfTheViewWithItsPicture)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    Device* dev = r.t->device.get();
    CTextureContainer textures;
    rotest::SolidPictureFiles files({{"ring.tga", 0xFF20C040u}});
    CBaseCamera camera = rotest::cameraLookingDown();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlackBackground, 1.0f, 0);

    // 40 units at distance 100 under a 0.8 field of view: a bit under half the view, centred.
    CSimpleRenderObject quad(nullptr, "ring.tga", 40, 40);
    ASSERT_TRUE(quad.isInFrustum(&camera));
    quad.Render_cam(&camera);
    r.t->read();
    EXPECT_EQ(r.t->at(8, 8), 0xFF20C040u);
    EXPECT_EQ(r.t->at(6, 9), 0xFF20C040u);
    EXPECT_EQ(r.t->at(0, 0), kBlackBackground);
    EXPECT_EQ(r.t->at(15, 8), kBlackBackground);

    // Explicit corners: a strip along the left edge only.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlackBackground, 1.0f, 0);
    const Vector3 strip[4] = {{-40, 0, 40}, {-20, 0, 40}, {-40, 0, -40}, {-20, 0, -40}};
    for (int i = 0; i < 4; ++i) quad.explicitCorners[i] = strip[i];
    quad.useExplicitCorners = true;
    ASSERT_TRUE(quad.isInFrustum(&camera));
    quad.Render_cam(&camera);
    r.t->read();
    EXPECT_EQ(r.t->at(1, 8), 0xFF20C040u);
    EXPECT_EQ(r.t->at(8, 8), kBlackBackground);
}

TEST(FlatObjectPixels, TheFogLayerIsBlendedByTheMaskAlphaOrByTheAddedAlpha)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    Device* dev = r.t->device.get();
    CTextureContainer textures;
    rotest::SolidPictureFiles files({{"fog.tga", 0xFFFF0000u}, {"mask.tga", 0x80FFFFFFu}});
    CBaseCamera camera = rotest::cameraLookingDown();
    const D3DMATRIX view = toD3DMatrix(camera.getViewMatrix()), projection = toD3DMatrix(camera.getProjectionMatrix());
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &projection);

    const struct {
        bool addAlpha;
        uint32_t red;
    } cases[] = {{false, 0x80}, {true, 0xFF}};  // half the fog through the mask; mask alpha added to the fog's full alpha
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addAlpha ? "AddAlpha" : "modulated");
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlackBackground, 1.0f, 0);
        FogLayerRecord layer;
        layer.left = -30;
        layer.right = 0;  // the left half of the view only
        layer.top = 60;
        layer.bottom = -60;
        layer.height = 0;
        layer.textureFog = "fog.tga";
        layer.textureMask = "mask.tga";
        layer.addAlpha = c.addAlpha;
        SkyFog fog(nullptr);
        fog.setLayer(&layer);
        fog.Render_cam(&camera);
        r.t->read();
        EXPECT_NEAR(double(redOf(r.t->at(4, 8))), double(c.red), 2.0);
        EXPECT_EQ(r.t->at(4, 8) & 0xFFFFu, 0u);  // only red
        EXPECT_EQ(r.t->at(12, 8), kBlackBackground);

        // The draw left no blending or culling behind for the objects drawn after it.
        uint32_t blend = 1, cull = 0;
        dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        dev->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(blend, 0u);
        EXPECT_EQ(cull, uint32_t(D3DCULL_CCW));
    }
}
