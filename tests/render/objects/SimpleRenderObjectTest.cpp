/** @file SimpleRenderObjectTest.cpp The flat textured quad: its corners, culling by corners and its two draws. */
#include "render/objects/SimpleRenderObject.h"

#include "render/ImmediateRecorder.h"
#include "render/RenderObjectTestSupport.h"
#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"

#include <cmath>

#include "render/scene/SceneManager.h"

using rotest::expectNear;

namespace {

/// A recorder whose draws fail, for the effect path's failure report.
struct RefusingRecorder : rendtest::ImmediateRecorder {
    // The override does not call the base class, so a refused draw is not passed on. The false
    // result is what the drawing object sees as a failed draw.
    bool drawPrimitiveUP(uint32_t, uint32_t, const void*, uint32_t) override { return false; }
};

}  // namespace

// Half the width goes along x and half the depth along z. With 10 by 4 around (100, 5, 50), x runs
// from 95 to 105 and z from 48 to 52. The corners come in strip order: the two at the larger z
// first, then the two at the smaller z, each pair with the smaller x first. A quarter turn carries
// the offset (-5, 0, 2) to (2, 0, 5), which gives (102, 5, 55) for corner 0.
TEST(SimpleRenderObject, CornersLieAroundThePositionTurnedByTheOrientation)
{
    Quaternion quarterTurn;
    quarterTurn.fromAngleAxis(float(M_PI) / 2.0f, Vector3(0, 1, 0));
    const struct {
        const char* what;
        Quaternion orientation;
        Vector3 corners[4];
    } cases[] = {
        {"unturned", Quaternion::IDENTITY, {{95, 5, 52}, {105, 5, 52}, {95, 5, 48}, {105, 5, 48}}},
        // A quarter turn about the vertical puts the long side along z.
        {"quarter turn", quarterTurn, {{102, 5, 55}, {102, 5, 45}, {98, 5, 55}, {98, 5, 45}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSimpleRenderObject quad(nullptr, "", 10, 4);
        quad.setPosition({100, 5, 50});
        quad.setOrientation(c.orientation);
        quad.updateGeometry(true);
        for (int i = 0; i < 4; ++i) expectNear(quad.getCorner(i), c.corners[i]);
    }
    CSimpleRenderObject quad(nullptr, "", 10, 4);
    quad.setPosition({100, 5, 50});
    quad.setOrientation(quarterTurn);
    quad.updateGeometry(false);  // not turned: the orientation is not read
    expectNear(quad.getCorner(0), {95, 5, 52});
}

// updateGeometry is not called here, so isInFrustum has to take the new position into account by
// itself. The negative sizes sit at the origin, where a 10 by 10 quad is visible, so the size
// alone decides their result.
TEST(SimpleRenderObject, VisibleWhileACornerIsInViewAndNeverWithANegativeSize)
{
    CBaseCamera camera = rotest::cameraLookingDown();
    const struct {
        int width, depth;
        Vector3 position;
        bool visible;
    } cases[] = {
        {10, 10, {0, 0, 0}, true},
        {10, 10, {500, 0, 0}, false},   // beside the view
        {-1, 10, {0, 0, 0}, false},
        {10, -1, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.depth));
        CSimpleRenderObject quad(nullptr, "", c.width, c.depth);
        quad.setPosition(c.position);
        EXPECT_EQ(quad.isInFrustum(&camera), c.visible);
    }
    CSimpleRenderObject quad(nullptr, "", 10, 10);
    // Without a camera the answer is false, even for a quad at the origin.
    EXPECT_FALSE(quad.isInFrustum(nullptr));
}

TEST(SimpleRenderObject, ExplicitCornersReplaceThePlacedRectangle)
{
    CBaseCamera camera = rotest::cameraLookingDown();
    CSimpleRenderObject quad(nullptr, "", 10, 10);
    quad.setPosition({1000, 0, 1000});  // far outside the view: it no longer matters
    // The edge at z = 4 is 6 wide and the one at z = -4 is 4 wide. No width and depth could
    // produce this shape, so a match shows that the corners are taken as given.
    const Vector3 given[4] = {{-3, 0, 4}, {3, 0, 4}, {-2, 0, -4}, {2, 0, -4}};
    for (int i = 0; i < 4; ++i) quad.explicitCorners[i] = given[i];
    quad.useExplicitCorners = true;
    EXPECT_TRUE(quad.isInFrustum(&camera));
    const CSimpleRenderObject::Vertex* v = quad.getVertices();
    for (int i = 0; i < 4; ++i) expectNear({v[i].x, v[i].y, v[i].z}, given[i]);
    // The texture covers the quad once whatever its shape: u goes from the left corners to the
    // right ones, v from the first pair to the second.
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].u, uv[i][0]);
        EXPECT_EQ(v[i].v, uv[i][1]);
    }
}

TEST(SimpleRenderObject, DrawsItsStripThroughTheCameraOrTheEffectOfThePass)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    CTextureContainer textures;
    rotest::SolidPictureFiles files({{"ring.tga", 0xFF00FF00u}});
    rendtest::ImmediateRecorder recorder;
    CBaseCamera camera = rotest::cameraLookingDown();
    CSimpleRenderObject quad(nullptr, "ring.tga", 20, 10);
    EXPECT_EQ(quad.getRenderKind(), 1);
    EXPECT_EQ(quad.getTextureName(), "ring.tga");
    ASSERT_TRUE(quad.getTexture());
    ASSERT_TRUE(quad.isInFrustum(&camera));

    // The draw counter is static and shared by the whole program, so only its difference across
    // the call means anything.
    const int before = CSceneManager::immediateDrawCalls();
    quad.Render_cam(&camera);
    ASSERT_EQ(recorder.draws.size(), 1u);
    const auto& d = recorder.draws[0];
    EXPECT_EQ(d.type, uint32_t(gfx::D3DPT_TRIANGLESTRIP));
    // A strip of four corners makes two triangles. The stride of 20 bytes is five floats: x, y, z,
    // u and v.
    EXPECT_EQ(d.primitives, 2u);
    EXPECT_EQ(d.stride, 20u);
    EXPECT_EQ(d.fvf, 0x102u);
    EXPECT_EQ(d.texture, "ring.tga");
    // Vertex 3 is the last corner of a 20 by 10 quad around the origin: half the width gives x =
    // 10, half the depth gives z = -5.
    EXPECT_EQ(d.vertex<CSimpleRenderObject::Vertex>(3).x, 10.0f);
    EXPECT_EQ(d.vertex<CSimpleRenderObject::Vertex>(3).z, -5.0f);
    // The vertices already hold world positions, so the world matrix must neither move nor scale
    // them. A translation here would place the quad twice.
    ASSERT_TRUE(d.worldSet);
    EXPECT_EQ(d.world.m[3][0], 0.0f);
    EXPECT_EQ(d.world.m[0][0], 1.0f);
    // The count is checked before the next line indexes the map, because indexing would silently
    // create a missing entry.
    ASSERT_EQ(recorder.transforms.count(gfx::D3DTS_VIEW), 1u);
    EXPECT_FLOAT_EQ(recorder.transforms[gfx::D3DTS_PROJECTION].m[0][0], camera.getProjectionMatrix().m[0][0]);
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), before + 1);

    recorder.draws.clear();
    quad.Render_cam(nullptr);  // nothing without a camera
    EXPECT_TRUE(recorder.draws.empty());

    quad.Render(nullptr);  // inside an effect's pass: the same strip, no transforms of its own
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].fvf, 0x102u);
    EXPECT_EQ(recorder.draws[0].primitives, 2u);
}

TEST(SimpleRenderObject, AFailedEffectDrawIsReportedAndTheFrameGoesOn)
{
    // The recorder and the log watch both have to exist before the draw, or the refusal and its
    // message would go unseen.
    RefusingRecorder recorder;
    rendtest::LogWatch log;
    CSimpleRenderObject quad(nullptr, "", 20, 10);
    quad.Render(nullptr);
    // Without a camera no draw is attempted, so this call adds no second error and the count below
    // stays at one.
    quad.Render_cam(nullptr);
    EXPECT_TRUE(log.errorContains("CSimpleRenderObject::Render"));
    EXPECT_EQ(log.errors.size(), 1u);
}
