/** @file LandscapePathROTest.cpp The path-map overlay: the grid on the visible patches, the cell colours, rebuilds and draws. */
#include "render/objects/LandscapePathRO.h"

#include "render/ImmediateRecorder.h"
#include "render/RenderObjectTestSupport.h"

#include <functional>
#include <vector>

#include "render/scene/SceneManager.h"

using namespace gfx;

namespace {

/// Patches of 2 × 2 cells (32 map units a side) on a terrain whose height is x / 100 + mapZ / 1000.
struct PatchGrid : Scene::PathOverlayTerrain {
    struct Patch {
        int column, row;
        bool hasBox;
    };
    std::vector<Patch> patches;
    int heightReads = 0;
    int getPatchCount() const override { return static_cast<int>(patches.size()); }
    bool getPatch(int i, int& column, int& row, Frustum::Box& box) const override
    {
        column = patches[size_t(i)].column;
        row = patches[size_t(i)].row;
        const float x0 = column * 32.0f, z0 = -(row + 1) * 32.0f;
        box = {x0, x0 + 32.0f, -1.0f, 1.0f, z0, z0 + 32.0f};
        return patches[size_t(i)].hasBox;
    }
    int getPatchCellsX() const override { return 2; }
    int getPatchCellsZ() const override { return 2; }
    Frustum::Box getDefaultPatchBox() const override { return {-1e6f, 1e6f, -1, 1, -1e6f, 1e6f}; }
    float getHeight(float x, float mapZ) const override
    {
        ++const_cast<PatchGrid*>(this)->heightReads;
        return x / 100.0f + mapZ / 1000.0f;
    }
};

/// Answers one cell for every point, and remembers where it was asked.
struct OneCell : Scene::PathOverlayCells {
    Scene::PathMapCell cell;
    bool present = true;
    mutable std::vector<Vector3> asked;
    const Scene::PathMapCell* getCell(const Vector3& p) const override
    {
        asked.push_back(p);
        return present ? &cell : nullptr;
    }
};

/// The overlay's shared state cleared before and after a test.
struct OverlayState {
    OverlayState() { reset(); }
    ~OverlayState() { reset(); }
    static void reset()
    {
        LandscapePathRO::setLayerBits(0);
        LandscapePathRO::setBlending(false);
        LandscapePathRO::resetSharedGrid();
    }
};

/// Looks down on the first patches from high above; `eyeX` moves the eye.
CBaseCamera overPatches(float eyeX = 16.0f)
{
    CBaseCamera camera;
    camera.setFov(1.2f);
    camera.setAspect(1.0f);
    camera.setNearFar(1.0f, 5000.0f);
    camera.lookAt({eyeX, 2000, -16}, {eyeX, 0, -15.99f}, {0, 0, 1});
    return camera;
}

}  // namespace

TEST(LandscapePathRO, CellColoursShowTheBaseAndTheShownLayersFlags)
{
    const struct {
        const char* what;
        uint32_t base, flags;
        uint32_t bits;
        uint32_t colour;
    } cases[] = {
        {"no flags: the base colour", 3, 0, 1, 0xAA00003Cu},
        {"flag word doubled", 0, 0x4, 1, 0xAA000008u},
        {"bits 0x300 or 0xF0 give red", 0, 0x10, 1, 0xAAFF0020u},
        {"the top four bits give green", 0, 0x10000000u, 1, 0xAA00FF00u},  // the doubled flag falls inside the alpha
        {"0x7000 gives 0xEE red", 0, 0x1000, 1, 0xAAEE0000u | 0x2000u},
        {"0x6000 gives full red", 0, 0x2000, 1, 0xAAFF0000u | 0x4000u},
        {"a layer not shown adds nothing", 1, 0x10, 2, 0xAA000014u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene::PathMapCell cell;
        cell.base = c.base;
        cell.layers[0] = c.flags;
        EXPECT_EQ(LandscapePathRO::cellColour(&cell, c.bits), c.colour);
    }
    EXPECT_EQ(LandscapePathRO::cellColour(nullptr, 7), 0xAA000000u);
}

TEST(LandscapePathRO, TheEditorToggleClearsOnlyWhenAllGivenBitsAreSet)
{
    OverlayState state;
    LandscapePathRO::toggleLayerBits(1);
    EXPECT_EQ(LandscapePathRO::getLayerBits(), 1u);
    LandscapePathRO::toggleLayerBits(3);  // not all set: both set
    EXPECT_EQ(LandscapePathRO::getLayerBits(), 3u);
    LandscapePathRO::toggleLayerBits(3);  // all set: both cleared
    EXPECT_EQ(LandscapePathRO::getLayerBits(), 0u);
}

TEST(LandscapePathRO, EachVisiblePatchIsSixteenBySixteenQuadsOnTheTerrain)
{
    OverlayState state;
    PatchGrid grid;
    grid.patches = {{0, 0, true}, {1, 0, false}, {50, 50, true}};  // the last is far outside the view
    OneCell cells;
    cells.cell.base = 1;
    LandscapePathRO::setLayerBits(1);
    LandscapePathRO overlay(nullptr, &grid, &cells);
    CBaseCamera camera = overPatches();
    EXPECT_EQ(overlay.rebuild(camera), 2 * LandscapePathRO::kPatchVertices);

    const LandscapePathRO::PathVertex* v = LandscapePathRO::getVertices();
    // The first quad of patch (0, 0): x 0..2, map z 0..2 (world z negated), heights from the terrain.
    const float expected[6][3] = {{0, 0, 0}, {2, 0.02f, 0}, {2, 0.022f, -2}, {0, 0, 0}, {2, 0.022f, -2}, {0, 0.002f, -2}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-6f);
        EXPECT_FLOAT_EQ(v[i].z, expected[i][2]);
        EXPECT_EQ(v[i].colour, 0xAA000014u);
    }
    // Rows outer, columns inner: the second quad steps along x; the 17th starts the next row.
    EXPECT_FLOAT_EQ(v[6].x, 2.0f);
    EXPECT_FLOAT_EQ(v[16 * 6].z, -2.0f);
    // The patch without a box used the default box and starts at x 32.
    EXPECT_FLOAT_EQ(v[LandscapePathRO::kPatchVertices].x, 32.0f);
    // The cell is read under the quad's centre, at the first corner's height.
    ASSERT_FALSE(cells.asked.empty());
    rotest::expectNear(cells.asked[0], {1, 0, -1});

    cells.present = false;
    overlay.rebuild(camera);
    EXPECT_EQ(LandscapePathRO::getVertices()[0].colour, 0xAA000000u);
}

TEST(LandscapePathRO, RebuildsOnlyWhenTheEyeMovesAndDrawsWholePatchBlocks)
{
    OverlayState state;
    rendtest::ImmediateRecorder recorder;
    PatchGrid grid;
    grid.patches = {{0, 0, true}, {1, 0, true}};
    OneCell cells;
    LandscapePathRO overlay(nullptr, &grid, &cells);
    CBaseCamera camera = overPatches();

    overlay.Render_cam(&camera);  // no layer shown: nothing read, nothing drawn
    EXPECT_EQ(grid.heightReads, 0);
    EXPECT_TRUE(recorder.draws.empty());

    LandscapePathRO::setLayerBits(4);
    const int before = CSceneManager::immediateDrawCalls();
    overlay.Render_cam(&camera);
    const int reads = grid.heightReads;
    EXPECT_GT(reads, 0);
    ASSERT_EQ(recorder.draws.size(), 2u);
    for (const auto& d : recorder.draws) {
        EXPECT_EQ(d.type, uint32_t(D3DPT_TRIANGLELIST));
        EXPECT_EQ(d.primitives, 512u);
        EXPECT_EQ(d.stride, 16u);
        EXPECT_EQ(d.fvf, uint32_t(D3DFVF_XYZ | D3DFVF_DIFFUSE));
        EXPECT_EQ(d.rs(D3DRS_ZENABLE), 0u);
        EXPECT_EQ(d.rs(D3DRS_ZWRITEENABLE), 0u);
        EXPECT_EQ(d.rs(D3DRS_ALPHABLENDENABLE), 0u);  // blending is off unless switched on
        EXPECT_EQ(d.rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
        EXPECT_EQ(d.texture, "none");
    }
    EXPECT_EQ(recorder.draws[1].vertex<LandscapePathRO::PathVertex>(0).x, 32.0f);
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), before + 2);

    // Turning without moving keeps the grid; moving the eye rebuilds it.
    CBaseCamera turned = camera;
    turned.lookAt(camera.getPosition(), {100, 0, -15.99f}, {0, 0, 1});
    overlay.Render_cam(&turned);
    EXPECT_EQ(grid.heightReads, reads);
    CBaseCamera moved = overPatches(17.0f);
    LandscapePathRO::setBlending(true);
    recorder.draws.clear();
    overlay.Render_cam(&moved);
    EXPECT_GT(grid.heightReads, reads);
    ASSERT_FALSE(recorder.draws.empty());
    EXPECT_EQ(recorder.draws[0].rs(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(recorder.getRenderState(D3DRS_ZENABLE), 0u);  // the recorder's state before the draw, put back
    EXPECT_EQ(recorder.getRenderState(D3DRS_CULLMODE), 0u);
}

TEST(LandscapePathRO, TheVertexLimitCutsThePatchAfterTheHundredAndThirtiethAndItIsNotDrawn)
{
    OverlayState state;
    rendtest::ImmediateRecorder recorder;
    PatchGrid grid;
    for (int i = 0; i < 140; ++i) grid.patches.push_back({i % 12, i / 12, false});  // default box: always in view
    OneCell cells;
    LandscapePathRO overlay(nullptr, &grid, &cells);
    LandscapePathRO::setLayerBits(1);
    CBaseCamera camera = overPatches(5.0f);
    overlay.Render_cam(&camera);
    const int whole = 130 * LandscapePathRO::kPatchVertices;
    EXPECT_EQ(LandscapePathRO::getVertexCount(), whole + 53 * 6);  // the 131st patch keeps 53 quads
    EXPECT_LT(LandscapePathRO::getVertexCount(), LandscapePathRO::kMaxVertices);
    EXPECT_EQ(recorder.draws.size(), 130u);
}
