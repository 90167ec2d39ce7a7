/** @file PolylineTest.cpp Outline and fill vertices, their draw calls and states, and the screen viewport test. */
#include "render/objects/Polyline.h"

#include "render/camera/Camera.h"
#include "render/objects/PolylineRenderObject.h"

#include "render/ImmediateRecorder.h"
#include "render/RenderTestSupport.h"
#include "render/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace gfx;
using rend::LineChunk;
using rend::PolyVertex;
using rend::ScreenVertex;
using rendtest::ImmediateRecorder;

namespace {

// The heights run 5, 6, 7, 8, so the first point's height (5) can be told from the middle of the y
// range (6.5). The x range 0..10 and the z range 0..20 put the centre at x 5, z 10.
const std::vector<Vector3> kSquare = {{0, 5, 0}, {10, 6, 0}, {10, 7, 20}, {0, 8, 20}};

// Point i lies at x = i, so the x of a drawn vertex tells which point it came from. Whole numbers
// of this size are exact in a float, which lets the tests compare with EXPECT_EQ.
std::vector<Vector3> pointsOnALine(size_t n)
{
    std::vector<Vector3> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = Vector3(float(i), 0.0f, 0.0f);
    return p;
}

// Compares exactly, without a tolerance: points must arrive in the vertices unchanged.
bool samePosition(const PolyVertex& v, const Vector3& p) { return v.x == p.x && v.y == p.y && v.z == p.z; }

} // namespace

// Vertex 0 is the centre, the points follow from index 1, and the first point is repeated at the
// end. outlineCount leaves the centre out, so four points give 6 vertices but a count of 5.
TEST(PolyLineShape, PointsBecomeCentrePointsAndFirstPointAgain)
{
    rend::PolyLineShape s;
    s.outlineColour = 0xFF112233;
    s.setPoints(&kSquare, nullptr);
    ASSERT_EQ(s.outlineVertices.size(), 6u);
    EXPECT_EQ(s.outlineCount, 5u);
    // The centre is the middle of the x and z ranges at the first point's height.
    EXPECT_FLOAT_EQ(s.outlineVertices[0].x, 5.0f);
    EXPECT_FLOAT_EQ(s.outlineVertices[0].y, 5.0f);
    EXPECT_FLOAT_EQ(s.outlineVertices[0].z, 10.0f);
    for (size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const PolyVertex& v = s.outlineVertices[i];
        EXPECT_TRUE(samePosition(v, kSquare[i - 1]));
        EXPECT_EQ(v.colour, 0xFF112233u);
        // Alternate corners of the texture, never its far edge.
        EXPECT_EQ(v.u, i % 2 ? 0.0f : rend::kPolyLineEdgeCoordinate);
        EXPECT_EQ(v.v, i % 2 ? rend::kPolyLineEdgeCoordinate : 0.0f);
    }
    EXPECT_TRUE(samePosition(s.outlineVertices[5], kSquare[0]));
    EXPECT_EQ(s.outlineVertices[5].v, s.outlineVertices[1].v);

    // Only the count shrinks. The last counted vertex is compared with the first point: vertex 5
    // equals it, so 5 becomes 4; vertex 4 is (0, 8, 20), not (0, 5, 0), so a second call changes
    // nothing.
    s.dropRepeatedEndPoint();
    EXPECT_EQ(s.outlineCount, 4u);
    s.dropRepeatedEndPoint();  // vertex 4 is not the first point
    EXPECT_EQ(s.outlineCount, 4u);
}

TEST(PolyLineShape, CentreIsRightForPointsFarFromTheOrigin)
{
    rend::PolyLineShape s;
    // The whole range lies far from zero, so a range search has to start from the points
    // themselves. A minimum that started at 1e6 would never rise to 3e6, and the centre x would
    // come out as 3e6 instead of 4e6.
    const std::vector<Vector3> far = {{3e6f, 0, -4e6f}, {5e6f, 0, -2e6f}};
    s.setPoints(&far, nullptr);
    EXPECT_FLOAT_EQ(s.outlineVertices[0].x, 4e6f);
    EXPECT_FLOAT_EQ(s.outlineVertices[0].z, -3e6f);
}

TEST(PolyLineShape, OutlineChunks)
{
    // Each chunk is {first vertex, number of lines}. The first starts at 1 because vertex 0 is the
    // centre. A line takes two vertices and a chunk holds at most 25000 lines, so the next one
    // starts 50000 vertices later, at 50001. An odd last vertex is left over: 5 gives 2 lines, and
    // 50001 gives no second chunk.
    const struct {
        uint32_t count;
        std::vector<LineChunk> chunks;
    } cases[] = {
        {0, {}},
        {1, {}},  // less than one line makes no call
        {5, {{1, 2}}},
        {50000, {{1, 25000}}},
        {50001, {{1, 25000}}},
        {50002, {{1, 25000}, {50001, 1}}},
        {120000, {{1, 25000}, {50001, 25000}, {100001, 10000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(rend::outlineChunks(c.count), c.chunks);
    }
}

TEST(PolyLineShape, OutlineDrawsConsecutivePairsWithItsStates)
{
    ImmediateRecorder rec;
    // A recognisable value, so that the check at the end can tell that draw restores the vertex
    // format it found.
    rec.fvf = 0x152;  // whatever was set before
    rend::PolyLineShape s;
    s.depthTest = 0;
    s.setPoints(&kSquare, nullptr);
    D3DMATRIX world = D3DMATRIX::identity();
    // Row 3 holds the translation in Direct3D's row-vector matrices, so this moves the outline by
    // 7 along x.
    world.m[3][0] = 7.0f;
    rend::ImmediateDrawTally tally;
    s.draw(rec, world, tally);

    ASSERT_EQ(rec.draws.size(), 1u);
    const auto& d = rec.draws[0];
    EXPECT_EQ(d.type, uint32_t(D3DPT_LINELIST));
    EXPECT_EQ(d.primitives, 2u);  // p0-p1 and p2-p3: segments come in pairs
    // Three position floats (12 bytes), a 32-bit colour (4) and two texture coordinates (8).
    EXPECT_EQ(d.stride, 24u);
    EXPECT_EQ(d.fvf, rend::kPolyVertexFVF);
    // Drawn vertex 0 is the first point and not the centre, since the outline starts at index 1 of
    // the array.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(samePosition(d.vertex<PolyVertex>(i), kSquare[i]));
    EXPECT_EQ(d.rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
    EXPECT_EQ(d.rs(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.rs(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
    EXPECT_EQ(d.rs(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(d.rs(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(d.texture, "none");
    ASSERT_TRUE(d.worldSet);
    EXPECT_EQ(d.world.m[3][0], 7.0f);
    EXPECT_EQ(rec.fvf, 0x152u);  // put back
    EXPECT_EQ(tally.draws, 1);
    EXPECT_EQ(tally.primitives, 0);  // outlines are not counted as primitives
}

TEST(PolyLineShape, LongOutlinesGoOutInChunks)
{
    ImmediateRecorder rec;
    rend::PolyLineShape s;
    const auto points = pointsOnALine(119999);  // 120000 outline vertices with the repeat
    s.setPoints(&points, nullptr);
    rend::ImmediateDrawTally tally;
    s.draw(rec, D3DMATRIX::identity(), tally);
    ASSERT_EQ(rec.draws.size(), 3u);
    const uint32_t lines[] = {25000, 25000, 10000};
    // The second call starts at outline vertex 50001. Index 0 is the centre, so that is point
    // 50000, whose x is 50000. The third starts at vertex 100001 in the same way and ends with the
    // repeated first point.
    const float firstX[] = {0.0f, 50000.0f, 100000.0f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.draws[i].primitives, lines[i]);
        EXPECT_EQ(rec.draws[i].vertex<PolyVertex>(0).x, firstX[i]);
    }
    EXPECT_EQ(tally.draws, 3);
}

// The fill uses the caller's own triangles when there are some, else a fan around the centre. The
// fan has one triangle less than outlineCount: 5 gives 4 with the repeated end point, 4 gives 3
// without it.
TEST(PolyLineShape, FillChoosesTrianglesFanOrNothing)
{
    // Seven points make two whole triangles (7 / 3 = 2); the seventh, (5, 5, 5), must not be
    // drawn.
    const std::vector<Vector3> triangles = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {5, 5, 5}};
    const struct {
        const char* what;
        const char* texture;
        bool triangles;
        bool dropEnd;
        uint32_t type, primitives;  ///< expected fill draw; 0 primitives: no fill draw
    } cases[] = {
        {"fan over the closed outline", "fill.tga", false, false, D3DPT_TRIANGLEFAN, 4},
        {"fan over the open outline", "fill.tga", false, true, D3DPT_TRIANGLEFAN, 3},
        {"own triangles, the partial one left out", "fill.tga", true, false, D3DPT_TRIANGLELIST, 2},
        {"no texture name, no fill", "", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImmediateRecorder rec;
        rendtest::LogWatch watch;  // the texture cannot load without a device
        rend::PolyLineShape s;
        // With the outline off, the only draw recorded can be the fill.
        s.outline = false;
        s.fill = true;
        // The name alone decides whether there is a fill. The named texture does not load here,
        // yet the draw is still expected.
        s.fillTexture = c.texture;
        s.fillColour = 0x80FF0000;
        s.setPoints(&kSquare, c.triangles ? &triangles : nullptr);
        // Has to follow setPoints, which builds the outline with the repeated point and its count.
        if (c.dropEnd) s.dropRepeatedEndPoint();
        rend::ImmediateDrawTally tally;
        s.draw(rec, D3DMATRIX::identity(), tally);
        if (c.primitives == 0) {
            EXPECT_TRUE(rec.draws.empty());
            continue;
        }
        ASSERT_EQ(rec.draws.size(), 1u);
        const auto& d = rec.draws[0];
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.primitives, c.primitives);
        EXPECT_EQ(d.fvf, rend::kPolyVertexFVF);
        EXPECT_EQ(d.rs(D3DRS_TEXTUREFACTOR), 0x80FF0000u);
        EXPECT_EQ(d.rs(D3DRS_ALPHABLENDENABLE), 1u);
        // Selecting argument 1 with the texture factor as that argument makes both colour and
        // alpha come from fillColour, whatever the vertex colour or the texture holds.
        EXPECT_EQ(d.tss(0, D3DTSS_COLORARG1), uint32_t(D3DTA_TFACTOR));
        EXPECT_EQ(d.tss(0, D3DTSS_COLOROP), uint32_t(D3DTOP_SELECTARG1));
        EXPECT_EQ(d.tss(0, D3DTSS_ALPHAARG1), uint32_t(D3DTA_TFACTOR));
        EXPECT_EQ(d.tss(0, D3DTSS_ALPHAOP), uint32_t(D3DTOP_SELECTARG1));
        EXPECT_TRUE(d.worldSet);  // placed like the outline even with the outline off
        EXPECT_EQ(tally.primitives, int(c.primitives));
    }
}

TEST(PolyLineShape, NewPointsWithoutTrianglesForgetTheOldTriangles)
{
    ImmediateRecorder rec;
    rendtest::LogWatch watch;
    // Thirty vertices would be drawn as a list of ten triangles if the second setPoints left them
    // in place.
    const std::vector<Vector3> triangles(30, Vector3(1, 1, 1));
    rend::PolyLineShape s;
    s.outline = false;
    s.fill = true;
    s.fillTexture = "fill.tga";
    s.setPoints(&kSquare, &triangles);
    s.setPoints(&kSquare, nullptr);
    EXPECT_EQ(s.triangleCount, 0u);
    rend::ImmediateDrawTally tally;
    s.draw(rec, D3DMATRIX::identity(), tally);
    ASSERT_EQ(rec.draws.size(), 1u);
    EXPECT_EQ(rec.draws[0].type, uint32_t(D3DPT_TRIANGLEFAN));
}

TEST(PolyLineShape, ChangedColourReachesTheVerticesAtTheNextDraw)
{
    ImmediateRecorder rec;
    const std::vector<Vector3> triangles = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    rend::PolyLineShape s;
    s.setPoints(&kSquare, &triangles);
    // The colour is written into the vertices by setPoints, so changing the field afterwards has
    // no effect until colourChanged is set too.
    s.outlineColour = 0xFF00FF00;
    rend::ImmediateDrawTally tally;
    s.draw(rec, D3DMATRIX::identity(), tally);
    EXPECT_EQ(rec.draws[0].vertex<PolyVertex>(0).colour, rend::kPolyLineDefaultColour);  // flag not set yet
    s.colourChanged = true;
    s.draw(rec, D3DMATRIX::identity(), tally);
    // draw clears the flag once it has rewritten the colours, so later draws need not do it again.
    EXPECT_FALSE(s.colourChanged);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rec.draws[1].vertex<PolyVertex>(i).colour, 0xFF00FF00u);
    // Every vertex is recoloured, the triangles and the centre included, although this draw uses
    // only the outline.
    for (const PolyVertex& v : s.triangleVertices) EXPECT_EQ(v.colour, 0xFF00FF00u);
    EXPECT_EQ(s.outlineVertices[0].colour, 0xFF00FF00u);
}

TEST(PolyLineShape, NonFinitePointsLeaveItEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vector3> bad = {{0, 0, 0}, {nan, 0, 0}, {1, 1, 1}};
    rendtest::LogWatch watch;
    ImmediateRecorder rec;
    rend::PolyLineShape s;
    // Valid points go in first, so the test shows that refused points clear the old outline rather
    // than leave it standing.
    s.setPoints(&kSquare, nullptr);
    s.setPoints(&bad, nullptr);
    EXPECT_EQ(watch.warnings.size(), 1u);
    EXPECT_EQ(s.outlineCount, 0u);
    EXPECT_TRUE(s.outlineVertices.empty());
    rend::ScreenPolyLine screen;
    // Here the points are good and the triangles are not; one bad value in either list refuses
    // both.
    screen.setPoints(s, &kSquare, &bad);
    EXPECT_EQ(watch.warnings.size(), 2u);
    EXPECT_TRUE(screen.vertices.empty());

    rend::ImmediateDrawTally tally;
    s.draw(rec, D3DMATRIX::identity(), tally);
    screen.draw(s, rec, tally);
    // An empty shape makes no device call at all, so not even its states are set.
    EXPECT_TRUE(rec.calls.empty());
}

TEST(ScreenPolyLine, PointsBecomeCentrePointsAndFirstPointAgain)
{
    rend::PolyLineShape s;
    rend::ScreenPolyLine screen;
    const std::vector<Vector3> points = {{10, 20, 99}, {30, 20, 99}, {30, 60, 99}};
    // The vertices stay in the screen object while the count goes into the shape passed in. That
    // count is the number of points, 3, without the repeated one that the world outline includes.
    screen.setPoints(s, &points, nullptr);
    ASSERT_EQ(screen.vertices.size(), 5u);
    EXPECT_EQ(s.outlineCount, 3u);  // the number of points here
    EXPECT_TRUE(s.outlineVertices.empty());
    EXPECT_EQ(screen.vertices[0].x, 20.0f);
    EXPECT_EQ(screen.vertices[0].y, 40.0f);  // middle of the y range, not the first point's
    for (const ScreenVertex& v : screen.vertices) {
        // The z of 99 given above is dropped: the vertices are already in pixels, with z 0 and rhw
        // 1.
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.colour, rend::kPolyLineDefaultColour);
    }
    EXPECT_EQ(screen.vertices[1].v, 1.0f);
    EXPECT_EQ(screen.vertices[2].u, 1.0f);
    EXPECT_EQ(screen.vertices[4].x, 10.0f);
    EXPECT_EQ(screen.vertices[4].y, 20.0f);
}

TEST(ScreenPolyLine, OutlineIsAClosedStripThenTheFill)
{
    ImmediateRecorder rec;
    rendtest::LogWatch watch;
    rec.fvf = 0x102;
    rend::PolyLineShape s;
    s.fill = true;
    s.fillColour = 0x40FFFFFF;
    rend::ScreenPolyLine screen;
    const std::vector<Vector3> points = {{10, 10, 0}, {50, 10, 0}, {50, 50, 0}, {10, 50, 0}};
    screen.setPoints(s, &points, nullptr);
    rend::ImmediateDrawTally tally;
    screen.draw(s, rec, tally);

    ASSERT_EQ(rec.draws.size(), 2u);
    const auto& line = rec.draws[0];
    EXPECT_EQ(line.type, uint32_t(D3DPT_LINESTRIP));
    // Four points and the return to the first make five strip vertices, hence four segments, where
    // the world outline would draw only two separate lines.
    EXPECT_EQ(line.primitives, 4u);
    EXPECT_EQ(line.fvf, rend::kScreenLineFVF);
    // Four position floats (16 bytes), a 32-bit colour (4) and two texture coordinates (8).
    EXPECT_EQ(line.stride, 28u);
    EXPECT_EQ(line.vertex<ScreenVertex>(4).x, 10.0f);  // back at the first point
    EXPECT_EQ(line.rs(D3DRS_DEPTHBIAS), 1u);
    EXPECT_EQ(line.tss(0, D3DTSS_COLORARG1), uint32_t(D3DTA_DIFFUSE));
    EXPECT_EQ(line.tss(0, D3DTSS_ALPHAARG1), uint32_t(D3DTA_DIFFUSE));

    const auto& fill = rec.draws[1];
    EXPECT_EQ(fill.type, uint32_t(D3DPT_TRIANGLEFAN));
    EXPECT_EQ(fill.primitives, 3u);
    EXPECT_EQ(fill.fvf, rend::kScreenVertexFVF);
    // The bias belongs to the outline alone and is back at 0 before the fill is drawn.
    EXPECT_EQ(fill.rs(D3DRS_DEPTHBIAS), 0u);
    EXPECT_EQ(fill.rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
    EXPECT_EQ(fill.rs(D3DRS_TEXTUREFACTOR), 0x40FFFFFFu);
    EXPECT_EQ(fill.tss(0, D3DTSS_COLORARG1), uint32_t(D3DTA_TFACTOR));
    EXPECT_EQ(rec.fvf, 0x102u);
    EXPECT_EQ(tally.draws, 2);
    // Unlike the world outline, the strip's segments count as primitives: 4 segments and 3
    // triangles.
    EXPECT_EQ(tally.primitives, 4 + 3);
}

// The viewport is 200 by 100 with its edges included, so (200, 100) is inside. The centre is
// tested as well: in the fifth case it is (100, 100), on the lower edge, while all corners are
// outside. In the last case the centre is (-75, 30), and the last point does not make the answer
// true.
TEST(ScreenPolyLine, InViewport)
{
    const struct {
        const char* what;
        std::vector<Vector3> points;
        bool inside;
    } cases[] = {
        {"all left of the viewport", {{-50, 10, 0}, {-10, 10, 0}, {-10, 90, 0}}, false},
        {"all below it", {{10, 101, 0}, {90, 130, 0}, {50, 200, 0}}, false},
        {"one point inside", {{-50, 10, 0}, {5, 5, 0}, {-10, 90, 0}}, true},
        {"a point on the far corner", {{200, 100, 0}, {400, 300, 0}, {500, 100, 0}}, true},
        {"only the centre inside", {{-100, -100, 0}, {300, -100, 0}, {300, 300, 0}, {-100, 300, 0}}, true},
        {"only the last point inside", {{-100, 10, 0}, {-50, 10, 0}, {-200, 10, 0}, {50, 50, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rend::PolyLineShape s;
        rend::ScreenPolyLine screen;
        screen.setPoints(s, &c.points, nullptr);
        EXPECT_EQ(screen.inViewport(s, 200, 100), c.inside);
    }
}

TEST(PolyLineRenderObjects, ConstructionDrawAndFrustum)
{
    ImmediateRecorder rec;
    CBaseCamera camera;
    CPolyLineRenderObject world(nullptr, &kSquare);
    EXPECT_EQ(world.getRenderKind(), 11);
    EXPECT_EQ(world.shape().outlineCount, 5u);
    world.setPosition(Vector3(1, 2, 3));
    // The setter is enough for the next draw to show the new colour; unlike a write to the shape's
    // field, it needs no separate flag.
    world.setOutlineColour(0xFF0000FF);

    world.Render_cam(nullptr);
    EXPECT_TRUE(rec.draws.empty());
    world.Render_cam(&camera);
    ASSERT_EQ(rec.draws.size(), 1u);
    EXPECT_EQ(rec.draws[0].world.m[3][0], 1.0f);  // the object's own world matrix, Direct3D order
    EXPECT_EQ(rec.draws[0].world.m[3][2], 3.0f);
    EXPECT_EQ(rec.draws[0].vertex<PolyVertex>(0).colour, 0xFF0000FFu);
    EXPECT_EQ(world.lastDraws().draws, 1);
    // The two objects differ without a camera: the world one answers true, the screen one further
    // down answers false.
    EXPECT_TRUE(world.isInFrustum(nullptr));
    world.setVisible(false);
    EXPECT_FALSE(world.isInFrustum(&camera));

    const std::vector<Vector3> pixels = {{-30, 10, 0}, {-10, 10, 0}, {-10, 30, 0}};
    CPolyLineScreenRenderObject screen(nullptr, &pixels);
    EXPECT_EQ(screen.getRenderKind(), 11);
    EXPECT_EQ(screen.shape().outlineCount, 3u);  // its own point rule, not the world one
    EXPECT_TRUE(screen.shape().outlineVertices.empty());
    EXPECT_FALSE(screen.isInFrustum(&camera));  // left of the viewport
    const std::vector<Vector3> onScreen = {{630, 470, 0}, {650, 470, 0}, {650, 490, 0}};
    screen.setPoints(&onScreen);
    EXPECT_TRUE(screen.isInFrustum(&camera));
    EXPECT_FALSE(screen.isInFrustum(nullptr));
    // The points' x values are 630 and 650 with the centre at 640, so a width of 600 leaves them
    // all outside.
    rec.viewportWidth = 600;  // the device's viewport decides
    EXPECT_FALSE(screen.isInFrustum(&camera));

    rec.draws.clear();
    screen.Render_cam(&camera);
    ASSERT_EQ(rec.draws.size(), 1u);
    EXPECT_EQ(rec.draws[0].type, uint32_t(D3DPT_LINESTRIP));
    // Render_cam checks visibility itself, so a hidden object draws nothing even when the caller
    // skips the frustum test.
    screen.setVisible(false);
    screen.Render_cam(&camera);
    EXPECT_EQ(rec.draws.size(), 1u);
}

TEST(PolyLineRenderObjects, DrawsCountIntoTheScenesStatistics)
{
    scenetest::SceneFixture f;
    scenetest::TestScene scene;
    ImmediateRecorder rec;
    CBaseCamera camera;
    // The counter is shared by the whole process and may hold draws from earlier tests, so it
    // starts from zero here.
    CSceneManager::immediateDrawCalls() = 0;
    const int32_t before = scene.getPrimitiveCount();
    CPolyLineRenderObject world(&scene, &kSquare);
    world.Render_cam(&camera);
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), 1);
    EXPECT_EQ(scene.getPrimitiveCount(), before);  // world outlines add no primitives
    CPolyLineScreenRenderObject screen(&scene, &kSquare);
    screen.Render_cam(&camera);
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), 2);
    EXPECT_EQ(scene.getPrimitiveCount(), before + 4);  // the strip's four segments
}
