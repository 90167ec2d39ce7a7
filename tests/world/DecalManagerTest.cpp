/** @file DecalManagerTest.cpp Decals clipped to the landscape, their fading and their batched draw. */
#include "world/decals/DecalManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "world/Landscape.h"

namespace {

/// A flat landscape at height 60 (grid 2 units a cell) and a decal manager over the recording device.
struct DecalFixture : scenetest::SceneFixture {
    CLandscape land{nullptr};
    scenetest::TestScene scene;
    // Declared after the landscape and the scene, so the manager is destroyed before them.
    std::unique_ptr<CDecalManager> decals;
    DecalFixture()
    {
        // Served from the fixture's file table, so no shader is needed on disk. It has to be
        // entered before the effect is first asked for.
        files.files["Data\\Shader\\DecalRenderObject.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        land.Create(40, 40, 60.0f);
        decals = std::make_unique<CDecalManager>(&scene);
    }
    CDecal* crater(const Vector3& at, float size, float lifetime = 300, float fadeIn = 1)
    {
        // The decal is projected straight down. The cast truncates: size 10 gives int(3.5) = 3 and
        // size 6 gives int(2.5) = 2. The final 0.7 is the lift above the ground.
        return decals->addDecal(at, {0, -1, 0}, {0, 0, -1}, size, size, "", lifetime, fadeIn, int(1 + 0.25f * size), 0.7f);
    }
};

float area(const DecalVertexList& v)
{
    // Adds up half the cross product's length for each group of three vertices, so triangles must
    // not overlap if the sum is to equal the covered area.
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        a += (v[i + 1].position - v[i].position).crossProduct(v[i + 2].position - v[i].position).length() / 2;
    return a;
}

DecalVertex at(float x, float y, float z)
{
    DecalVertex v;
    v.position = {x, y, z};
    v.normal = {0, 1, 0};
    return v;
}

}  // namespace

TEST(DecalManager, APatchFollowsTheTerrainInsideItsBox)
{
    DecalFixture f;
    const Vector3 centre(31, 60, -29);
    CDecal* d = f.crater(centre, 10);
    ASSERT_NE(d, nullptr);
    const DecalVertexList& v = *d->vertices;
    ASSERT_EQ(v.size() % 3, 0u);
    // A square of 10 by 10 on flat ground. Gaps between the clipped pieces would make the sum
    // smaller, and overlaps would make it larger.
    EXPECT_NEAR(area(v), 100.0f, 0.05f);
    for (const DecalVertex& x : v) {
        EXPECT_LE(std::fabs(x.position.x - centre.x), 5.0f + 1e-3f);
        EXPECT_LE(std::fabs(x.position.z - centre.z), 5.0f + 1e-3f);
        // Ground height 60 plus the lift of 0.7 that crater() passes.
        EXPECT_NEAR(x.position.y, 60.7f, 1e-4f) << "lifted along the normal";
        EXPECT_GE(x.u, -1e-4f);
        EXPECT_LE(x.u, 1 + 1e-4f);
        EXPECT_GE(x.v, -1e-4f);
        EXPECT_LE(x.v, 1 + 1e-4f);
        EXPECT_EQ(x.colour, 0xFFFFFFFFu);
    }
    EXPECT_NEAR(d->centre.x, centre.x, 1e-3f);
    // The radius is half the diagonal of the 10 by 10 square, about 7.07, so the circle reaches
    // its corners.
    EXPECT_NEAR(d->radius, std::sqrt(200.0f) / 2, 1e-3f);
    // Near a corner the cell range is cut at the grid; far outside it there is nothing to lay on.
    EXPECT_NE(f.crater({1, 60, -1}, 10), nullptr);
    EXPECT_EQ(f.crater({-200, 60, 200}, 10), nullptr);
    // The first patch and the one at the corner; the refused decal leaves no entry behind.
    EXPECT_EQ(f.decals->decals().size(), 2u);
}

TEST(DecalManager, TrianglesAreClippedAgainstOnePlaneKeepingTheirWinding)
{
    // The signed distance is normal · p + d, here x - 1, so positive values lie outside and
    // negative ones inside.
    const DecalPlane plane{{1, 0, 0}, -1};  // outside where x > 1
    const struct {
        const char* what;
        float x0, x1, x2;
        size_t vertices;
    } cases[] = {
        {"wholly inside", -2, 0, -1, 3},
        {"wholly outside", 2, 3, 4, 0},
        {"all within the epsilon inside", 0.9995f, 0.9995f, 0.9995f, 0},
        {"one vertex far inside, none outside by the epsilon", -1, 1.0005f, 1.0005f, 3},
        {"one vertex inside: one triangle", 0, 2, 2, 3},
        {"two vertices inside: two triangles", 0, 0, 2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The x values come from the case and decide the clipping; the different z values give
        // most of the triangles an area, and so a normal to compare.
        const DecalVertex t[3] = {at(c.x0, 0, 0), at(c.x1, 0, -1), at(c.x2, 0, c.x0 == c.x1 ? -0.0f : 0.5f)};
        DecalVertexList out;
        clipTriangle(t, plane, out);
        ASSERT_EQ(out.size(), c.vertices);
        // The tolerance is needed because a vertex at 1.0005 counts as lying on the plane and is
        // passed on without being moved.
        for (const DecalVertex& v : out) EXPECT_LE(v.position.x, 1.0f + 1e-3f);
        if (out.empty()) continue;
        // The normal of the uncut triangle. A piece whose normal pointed the other way would have
        // a negative dot product with it; zero is allowed, for pieces without area.
        const Vector3 in = (t[1].position - t[0].position).crossProduct(t[2].position - t[0].position);
        for (size_t i = 0; i < out.size(); i += 3) {
            const Vector3 n = (out[i + 1].position - out[i].position).crossProduct(out[i + 2].position - out[i].position);
            EXPECT_GE(n.dotProduct(in), 0.0f) << "winding kept";
        }
    }
}

TEST(DecalManager, BadInputsMakeNoGeometry)
{
    DecalFixture f;
    LogCapture log;
    // Four vertices can't be divided into triangles of three, which is what the size check
    // refuses.
    DecalVertexList four(4), out;
    f.decals->CreateGeometry(four, {0, -1, 0}, {}, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.contains("CDecalManager::CreateGeometry() Error: There is bad size of In!!!", "ERROR"));
    EXPECT_EQ(f.decals->createDecal(nullptr, "", 0, 0), nullptr);
    EXPECT_EQ(f.decals->createDecal(std::make_unique<DecalVertexList>(), "", 0, 0), nullptr);
    EXPECT_FALSE(f.decals->projectPolygon({}, {0, -1, 0}, out, 0, 2));
    // A road strip: a permanent patch between the polygon's edges.
    ASSERT_TRUE(f.decals->projectPolygon({{20, 60, -20}, {20, 60, -24}, {30, 60, -24}, {30, 60, -20}}, {0, -1, 0}, out, 0, 8));
    // The polygon spans 10 units in x and 4 in z.
    EXPECT_NEAR(area(out), 40.0f, 0.05f);
}

// A road piece is wider than the few cells of margin its projection asks for: all of it is laid, whatever the margin.
TEST(DecalManager, AProjectedPolygonIsLaidWholeWhateverItsMargin)
{
    // Expected areas of the cases: the strip is 10 * 4 = 40, the road piece 16 * 24 = 384, and the
    // slanted piece, with both diagonals 24 long, 24 * 24 / 2 = 288. The road piece is 12 cells
    // long at 2 units a cell, far beyond its margin of 2.
    DecalFixture f;
    const struct {
        const char* what;
        std::vector<Vector3> polygon;
        int margin;
        float area;
    } cases[] = {
        {"a strip inside its margin", {{20, 60, -20}, {20, 60, -24}, {30, 60, -24}, {30, 60, -20}}, 8, 40.0f},
        {"a road piece wider than its margin", {{20, 60, -20}, {20, 60, -44}, {36, 60, -44}, {36, 60, -20}}, 2, 384.0f},
        {"a slanted piece without margin", {{20, 60, -30}, {32, 60, -42}, {44, 60, -30}, {32, 60, -18}}, 0, 288.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecalVertexList out;
        ASSERT_TRUE(f.decals->projectPolygon(c.polygon, {0, -1, 0}, out, 0, c.margin));
        EXPECT_NEAR(area(out), c.area, 0.05f);
    }
}

TEST(DecalManager, DecalsFadeInFadeOutAndExpire)
{
    DecalFixture f;
    CDecal* crater = f.crater({30, 60, -30}, 6, 300, 1);
    // A lifetime of 0 makes the decal permanent, and with a fade-in of 0 it is opaque from the
    // start.
    CDecal* road = f.crater({40, 60, -40}, 6, 0, 0);
    ASSERT_TRUE(crater && road);
    // Kept because the slot of a decal changes when another one is removed; the number stays with
    // the decal.
    const uint32_t roadNumber = road->getUnikalNumber();
    f.decals->update(0.01f);
    // Alpha is the top byte of the colour. After 0.01 s of a 1 s fade-in it is about 255 * 0.01 =
    // 2.55.
    EXPECT_LE(crater->vertices->front().colour >> 24, 5u) << "starts transparent";
    for (int i = 0; i < 100; ++i) f.decals->update(0.01f);
    EXPECT_GE(crater->vertices->front().colour >> 24, 250u);
    for (int i = 0; i < 60; ++i) f.decals->update(1.0f);
    // 60 of the 300 s take off 51, leaving about 204. Truncating at each of the 60 steps can lose
    // up to one more every time, hence the wide tolerance.
    EXPECT_NEAR(double(crater->vertices->front().colour >> 24), 255 - 60 * 255.0 / 300, 15.0) << "each rewrite truncates";
    EXPECT_EQ(road->vertices->front().colour, 0xFFFFFFFFu) << "permanent: never changes";
    // The crater expires in the update that takes its lifetime below 0; the road moved into its slot goes on.
    f.decals->update(300.0f);
    ASSERT_EQ(f.decals->decals().size(), 1u);
    EXPECT_EQ(f.decals->decals()[0]->getUnikalNumber(), roadNumber);
    EXPECT_TRUE(f.decals->removeDecal(roadNumber));
    EXPECT_FALSE(f.decals->removeDecal(roadNumber));
    // A countdown that reaches 0 exactly ends it too (0 is what a permanent decal holds from the start).
    ASSERT_NE(f.crater({30, 60, -30}, 6, 2, 0), nullptr);
    f.decals->update(1.0f);
    f.decals->update(1.0f);
    EXPECT_TRUE(f.decals->decals().empty());
}

TEST(DecalManager, DecalsOfOneTextureShareDrawCallsUntilTheBatchIsFull)
{
    DecalFixture f;
    f.scene.setCamera(scenetest::downCamera());
    f.scene.getCamera()->lookAt({40, 400, -40}, {40, 0, -40.001f}, {0, 0, -1});
    f.crater({30, 60, -30}, 6);
    f.crater({50, 60, -50}, 6);
    ASSERT_NE(f.decals->getEffect(), nullptr);
    f.decals->Render(f.decals->getEffect());
    EXPECT_EQ(f.decals->lastDrawCalls(), 1);
    // One patch of 2910 + 3 vertices needs a second call.
    auto big = std::make_unique<DecalVertexList>();
    // 971 triangles give 2913 vertices, one triangle more than fits into a batch.
    for (int i = 0; i < 971; ++i) big->insert(big->end(), {at(30, 60, -30), at(31, 60, -30), at(30, 60, -31)});
    // Removes the two craters, so that the next count belongs to the big patch alone.
    f.decals->clearDecals();
    f.decals->createDecal(std::move(big), "", 0, 0);
    f.decals->Render(f.decals->getEffect());
    EXPECT_EQ(f.decals->lastDrawCalls(), 2);
    // Switched off: nothing drawn, the fading goes on.
    f.decals->drawDecals = false;
    f.decals->Render(f.decals->getEffect());
    // The counter has to go back to 0 even when drawing is skipped, and not keep the 2 of the
    // previous call.
    EXPECT_EQ(f.decals->lastDrawCalls(), 0);
}
