/** @file SkyFogTest.cpp The strategic fog layers: the rectangle from the layer, the drift, the two-stage draw and its states. */
#include "render/objects/SkyFog.h"

#include "render/ImmediateRecorder.h"
#include "render/RenderObjectTestSupport.h"
#include "render/RenderTestDevice.h"

#include "render/scene/SceneManager.h"

using namespace gfx;

namespace {

// The sides are chosen to be unequal, 60 along x and 40 along z, with 3 and 2 tiles, so that
// swapped axes or swapped tile counts show up in the vertices.
FogLayerRecord fogLayer()
{
    FogLayerRecord layer;
    layer.left = -20;
    layer.top = 30;
    layer.right = 40;
    layer.bottom = -10;
    layer.height = 250;
    layer.tilesVert = 3;
    layer.tilesHorz = 2;
    layer.textureFog = "fog.tga";
    layer.textureMask = "mask.tga";
    layer.stepX = 0.001f;
    layer.stepY = 0.0f;
    return layer;
}

/// A device, the two pictures and a recorder in front of the device.
struct FogFixture {
    // The recorder stands in front of the device and is declared after it, so it is destroyed
    // first.
    rendertest::RendererOnDevice r;
    CTextureContainer textures;
    rotest::SolidPictureFiles files{{{"fog.tga", 0xFFFF0000u}, {"mask.tga", 0x80FFFFFFu}}};
    rendtest::ImmediateRecorder recorder;
};

}  // namespace

TEST(SkyFog, TheLayerGivesTwoTrianglesWithTheFogTiledAndTheMaskStretchedOnce)
{
    FogFixture f;
    ASSERT_TRUE(f.r);
    FogLayerRecord layer = fogLayer();
    SkyFog fog(nullptr);
    EXPECT_EQ(fog.getRenderKind(), 10);
    // The link goes both ways: the record points back to the fog, and the fog reads the record
    // again on later draws. The record therefore has to live as long as the fog is drawn, which is
    // why the tests declare it first.
    fog.setLayer(&layer);
    EXPECT_EQ(layer.skyFog, &fog);
    EXPECT_TRUE(fog.getFogTexture());
    EXPECT_TRUE(fog.getMaskTexture());
    // Vertices 3 and 4 repeat 0 and 2, the shared diagonal of the two triangles. tilesVert, 3,
    // gives the fog's u along x and tilesHorz, 2, its v along z, with v growing towards the top
    // edge. The mask runs from 0 to 1 both ways whatever the tile counts.
    const struct {
        float x, z, u0, v0, u1, v1;
    } expected[6] = {{-20, 30, 0, 2, 0, 1}, {40, 30, 3, 2, 1, 1}, {40, -10, 3, 0, 1, 0},
                     {-20, 30, 0, 2, 0, 1}, {40, -10, 3, 0, 1, 0}, {-20, -10, 0, 0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const SkyFog::Vertex& v = fog.getVertex(i);
        EXPECT_EQ(v.x, expected[i].x);
        EXPECT_EQ(v.y, 250.0f);
        EXPECT_EQ(v.z, expected[i].z);
        EXPECT_EQ(v.colour, 0x7FFFFFFFu);
        EXPECT_EQ(v.u0, expected[i].u0);
        EXPECT_EQ(v.v0, expected[i].v0);
        EXPECT_EQ(v.u1, expected[i].u1);
        EXPECT_EQ(v.v1, expected[i].v1);
    }
}

TEST(SkyFog, DrawsNothingAndStaysStillWithoutBothPictures)
{
    FogFixture f;
    ASSERT_TRUE(f.r);
    for (const char* missing : {"fog", "mask"}) {
        SCOPED_TRACE(missing);
        // A new record for each pass keeps the other picture valid, so each of the two is tested
        // as the only one missing.
        FogLayerRecord layer = fogLayer();
        (std::string(missing) == "fog" ? layer.textureFog : layer.textureMask) = "absent.tga";
        SkyFog fog(nullptr);
        fog.setLayer(&layer);
        fog.Render_cam(nullptr);
        EXPECT_TRUE(f.recorder.draws.empty());
        // The right edge still has its starting value of 3.0: a call that draws nothing must not
        // advance the drift either.
        EXPECT_EQ(fog.getVertex(1).u0, 3.0f);
    }
    // A fog that was never given a layer has no record to read and must draw nothing.
    SkyFog unset(nullptr);
    unset.Render_cam(nullptr);
    EXPECT_TRUE(f.recorder.draws.empty());
}

TEST(SkyFog, EachDrawMovesTheFogAStepAndKeepsItWithinOneTile)
{
    FogFixture f;
    ASSERT_TRUE(f.r);
    FogLayerRecord layer = fogLayer();
    SkyFog fog(nullptr);
    fog.setLayer(&layer);
    // Vertex 5 is the corner that starts at u0 = 0 and v0 = 0, so its values are the drift itself.
    // The steps are added up in floats, hence the tolerance in place of exact equality.
    for (int frame = 0; frame < 100; ++frame) fog.Render_cam(nullptr);
    EXPECT_NEAR(fog.getVertex(5).u0, 0.1f, 1e-4f);  // a tenth of a tile after 100 frames
    EXPECT_NEAR(fog.getVertex(1).u0, 3.1f, 1e-4f);
    EXPECT_EQ(fog.getVertex(1).u1, 1.0f);           // the mask does not move

    // The record is changed without a second setLayer, and the new steps apply from the next draw.
    layer.stepX = 0.25f;
    layer.stepY = -0.5f;
    for (int frame = 0; frame < 7; ++frame) fog.Render_cam(nullptr);
    // 0.1 + 1.75 wraps to 0.85; -3.5 wraps to 0.5; the other corners keep their tiles.
    EXPECT_NEAR(fog.getVertex(5).u0, 0.85f, 1e-4f);
    EXPECT_NEAR(fog.getVertex(5).v0, 0.5f, 1e-4f);
    // Wrapping shifts all corners by the same whole number of tiles. If each corner were wrapped
    // on its own, the 3 by 2 tiling would collapse; the differences between the corners show that
    // it does not.
    EXPECT_NEAR(fog.getVertex(1).u0 - fog.getVertex(5).u0, 3.0f, 1e-4f);
    EXPECT_NEAR(fog.getVertex(0).v0 - fog.getVertex(5).v0, 2.0f, 1e-4f);
    EXPECT_EQ(f.recorder.draws.size(), 107u);
}

TEST(SkyFog, DrawSetsItsStagesAndBlendingAndPutsEveryStateBack)
{
    FogFixture f;
    ASSERT_TRUE(f.r);
    // Each case changes one switch: addAlpha affects only the alpha operation of stage 1, zTest
    // only the depth test.
    const struct {
        const char* what;
        bool addAlpha, zTest;
        uint32_t alphaOp, zEnable;
    } cases[] = {
        {"plain", false, true, D3DTOP_MODULATE, 1},
        {"AddAlpha", true, true, D3DTOP_ADD, 1},
        {"no ZTest", false, false, D3DTOP_MODULATE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.recorder.draws.clear();
        // The starting culling and alpha test differ from what the fog sets, so a missing restore
        // shows up. The depth test differs only in the last case, which makes that case the proof
        // for its restore.
        f.recorder.renderStates = {{D3DRS_ZENABLE, 1}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ALPHATESTENABLE, 1}};
        f.recorder.stageStates.clear();
        f.recorder.samplerStates.clear();
        f.recorder.fvf = 0x142;
        FogLayerRecord layer = fogLayer();
        layer.addAlpha = c.addAlpha;
        layer.zTest = c.zTest;
        SkyFog fog(nullptr);
        fog.setLayer(&layer);
        const int before = CSceneManager::immediateDrawCalls();
        fog.Render_cam(nullptr);
        ASSERT_EQ(f.recorder.draws.size(), 1u);
        const auto& d = f.recorder.draws[0];
        EXPECT_EQ(d.type, uint32_t(D3DPT_TRIANGLELIST));
        EXPECT_EQ(d.primitives, 2u);
        // A vertex is 32 bytes: three floats of position, four bytes of colour and two pairs of
        // texture coordinates.
        EXPECT_EQ(d.stride, 32u);
        EXPECT_EQ(d.fvf, 0x242u);
        EXPECT_EQ(d.textures.at(0), "fog.tga");
        EXPECT_EQ(d.textures.at(1), "mask.tga");
        // The draw carries the states as they were at the moment of drawing. It can be inspected
        // after Render_cam has returned, when the recorder itself already holds the restored ones.
        EXPECT_EQ(d.rs(D3DRS_ZENABLE), c.zEnable);
        EXPECT_EQ(d.rs(D3DRS_DEPTHBIAS), 1u);
        EXPECT_EQ(d.rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
        EXPECT_EQ(d.rs(D3DRS_ALPHABLENDENABLE), 1u);
        // The fog is mixed over the picture by its alpha: at 0.25 a pixel takes a quarter of the
        // fog and three quarters of what was there.
        EXPECT_EQ(d.rs(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
        EXPECT_EQ(d.rs(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(d.rs(D3DRS_ALPHATESTENABLE), 0u);
        EXPECT_EQ(d.tss(0, D3DTSS_COLOROP), uint32_t(D3DTOP_MODULATE));
        EXPECT_EQ(d.tss(0, D3DTSS_COLORARG1), uint32_t(D3DTA_TEXTURE));
        EXPECT_EQ(d.tss(0, D3DTSS_COLORARG2), uint32_t(D3DTA_DIFFUSE));
        // Stage 1 reads the second coordinate pair, which is why the mask stays in place while the
        // first pair drifts.
        EXPECT_EQ(d.tss(1, D3DTSS_TEXCOORDINDEX), 1u);
        EXPECT_EQ(d.tss(1, D3DTSS_COLORARG2), uint32_t(D3DTA_CURRENT));
        // Multiplying lets the mask thin the fog out, adding makes it denser: two alphas of 0.5
        // give 0.25 with D3DTOP_MODULATE and 1.0 with D3DTOP_ADD.
        EXPECT_EQ(d.tss(1, D3DTSS_ALPHAOP), c.alphaOp);
        EXPECT_EQ(d.tss(1, D3DTSS_ALPHAARG1), uint32_t(D3DTA_TEXTURE));
        for (uint32_t sampler : {0u, 1u})
            for (uint32_t type : {uint32_t(D3DSAMP_MAGFILTER), uint32_t(D3DSAMP_MINFILTER), uint32_t(D3DSAMP_MIPFILTER)})
                EXPECT_EQ(d.samplerStates.at({sampler, type}), uint32_t(D3DTEXF_LINEAR));
        EXPECT_EQ(CSceneManager::immediateDrawCalls(), before + 1);

        // Afterwards the device holds what it held before, so later objects inherit none of it.
        EXPECT_EQ(f.recorder.getRenderState(D3DRS_ZENABLE), 1u);
        EXPECT_EQ(f.recorder.getRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
        EXPECT_EQ(f.recorder.getRenderState(D3DRS_ALPHATESTENABLE), 1u);
        // Blending, depth bias, stage and sampler states were not preset, and the recorder reads
        // them as 0. They must read 0 again afterwards.
        EXPECT_EQ(f.recorder.getRenderState(D3DRS_ALPHABLENDENABLE), 0u);
        EXPECT_EQ(f.recorder.getRenderState(D3DRS_DEPTHBIAS), 0u);
        EXPECT_EQ(f.recorder.getTextureStageState(1, D3DTSS_COLOROP), 0u);
        EXPECT_EQ(f.recorder.getSamplerState(1, D3DSAMP_MAGFILTER), 0u);
        EXPECT_EQ(f.recorder.fvf, 0x142u);
        // The second texture has to be unbound too, or the mask would stay on stage 1 for the next
        // object.
        EXPECT_EQ(f.recorder.textures.at(1), "none");
    }
}
