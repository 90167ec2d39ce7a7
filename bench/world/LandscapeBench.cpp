/** @file LandscapeBench.cpp Chunk building, a landscape frame on the recording device, and height queries. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SceneTestSupport.h"
#include "SideBySide.h"
#include "world/Landscape.h"

namespace {

/// Rolling heights and four painted layers over the whole grid, so chunks merge as little as a real map's.
void shape(CLandscape& land)
{
    // One side serves for both rows and columns, so the grid is taken to be square and `h` is
    // filled row by row.
    const int side = land.heights().width();
    std::vector<float> h(size_t(side) * side);
    // Sine times cosine stays within -1 to 1, so heights run from 43 to 67.
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) h[size_t(r) * side + c] = 55.0f + 12.0f * std::sin(c * 0.07f) * std::cos(r * 0.05f);
    land.SetHeights(h);
    for (int r = 0; r < land.cellRows(); ++r)
        for (int c = 0; c < land.cellColumns(); ++c) {
            LandCell& cell = land.cells()->cell(c, r);
            for (int l = 0; l < 4; ++l) {
                // The tile changes every 7 columns and every 5 rows, and a cell's four layers take
                // four different tiles. At c = 14, r = 5 the sum is 2 + 1 + l, giving tiles 3, 4,
                // 5 and 0.
                cell.layers[l].tile = (c / 7 + r / 5 + l) % 6;
                // A quarter for each corner in each of the four layers, so the weights at every
                // corner add up to 1.
                cell.layers[l].weights = {0.25f, 0.25f, 0.25f, 0.25f};
            }
        }
}

// Times the mesh build alone: the landscape is created and shaped once before the loop, and the
// vertices are counted after it.
void BM_BuildChunkMeshes512(benchmark::State& state)
{
    CLandscape land(nullptr);
    land.Create(453, 453, 60.0f);  // a 513 x 513 grid: 512 x 512 cells, 32 x 32 chunks
    shape(land);
    for (auto _ : state) land.BuildGeometry();
    size_t vertices = 0;
    for (const LandChunk& c : land.chunks()) vertices += c.vertices.size();
    state.counters["chunks"] = static_cast<double>(land.chunks().size());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetLabel("the project side of BM_ChunkMeshesAgainstPlainLoop: a shaped 453 x 453 landscape's chunk meshes");
}
BENCHMARK(BM_BuildChunkMeshes512)->Unit(benchmark::kMillisecond);

/// The reference of the chunk meshes: a plain loop writing every cell corner's vertex, unmerged, into one array.
void writeCornerVertices(const CLandscape& land, std::vector<LandVertex>& out)
{
    const LandCellGrid& cells = *land.cells();
    // The caller passes the same vector each time, so only the first call has to allocate. The
    // pointer below is taken after this, since a resize may move the storage.
    out.resize(size_t(cells.width()) * size_t(cells.height()) * 4);
    LandVertex* v = out.data();
    for (int r = 0; r < cells.height(); ++r)
        for (int c = 0; c < cells.width(); ++c) {
            const LandCell& cell = cells.cell(c, r);
            // Bit 0 of `k` is the column step and bit 1 the row step, so this order walks round
            // the cell's edge: (0,0), (0,1), (1,1), (1,0).
            for (int k : {0, 2, 3, 1}) {
                const Vector3& p = cell.positions[k];
                v->y = p.y;
                // A unit normal's component scaled by 32000 stays inside the int16_t range.
                v->nx = int16_t(cell.normals[k].x * 32000.0f);
                v->nz = int16_t(cell.normals[k].z * 32000.0f);
                // Layer 0 goes in the lowest byte; layers 1, 2 and 3 follow from the top byte
                // down.
                v->weights = uint32_t(packLandWeight(cell.layers[1].weights[k])) << 24 |
                             uint32_t(packLandWeight(cell.layers[2].weights[k])) << 16 |
                             uint32_t(packLandWeight(cell.layers[3].weights[k])) << 8 |
                             packLandWeight(cell.layers[0].weights[k]);
                // The cell's colour keeps its low 24 bits, and its top byte is replaced by the
                // alpha worked out from the height.
                v->colour = (cell.colours[k] & 0x00FFFFFFu) | uint32_t(landWaterAlpha(p.y, 255, 0)) << 24;
                for (int l = 0; l < 4; ++l) v->tiles[l] = uint8_t(cell.layers[l].tile);
                v->column = int16_t(c + (k & 1));
                v->row = int16_t(r + (k >> 1));
                // The remainder is taken before the corner step, so a texture span runs 0 to 4
                // without wrapping inside a cell. The right corner of column 3 gets 4, while the
                // left corner of column 4, the same grid point, gets 0.
                v->u = int16_t(c % 4 + (k & 1));
                v->v = int16_t(r % 4 + (k >> 1));
                ++v;
            }
        }
}

// The chunk meshes side by side with the plain loop; ns a cell corner and the ratio.
void BM_ChunkMeshesAgainstPlainLoop(benchmark::State& state)
{
    CLandscape land(nullptr);
    land.Create(453, 453, 60.0f);
    shape(land);
    std::vector<LandVertex> plain;
    // Four corners a cell, the number of vertices the plain loop writes: 512 x 512 x 4 =
    // 1,048,576.
    const double corners = double(land.cellColumns()) * land.cellRows() * 4;
    bench::sideBySide(
        state, [&] { land.BuildGeometry(); },
        [&] {
            writeCornerVertices(land, plain);
            benchmark::DoNotOptimize(plain.data());
        },
        corners);
    state.SetLabel("a shaped 453 x 453 landscape's chunk meshes against a plain loop writing its corners");
}
BENCHMARK(BM_ChunkMeshesAgainstPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times a whole scene frame holding the landscape against bare draw calls. The meshes are built
// beforehand, so neither side pays for them.
void BM_LandscapeFrame(benchmark::State& state)
{
    scenetest::SceneFixture f;
    f.device.record = false;
    f.files.files["Data\\Shader\\LandscapeSplat.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
    // An empty watcher takes the log messages until the end of the run.
    rend::setLogWatcher([](const char*, const std::string&) {});
    auto scene = std::make_unique<scenetest::TestScene>();
    auto* camera = new CGameCamera("view");
    camera->setFov(0.9f);
    camera->setAspect(800.0f / 600.0f);
    camera->setNearFar(2.0f, 3000.0f);
    camera->lookAt({150, 160, -120}, {256, 55, -256}, {0, 1, 0});
    scene->setCamera(camera);
    scene->addDefaultLight();
    {
        // The landscape holds the scene's pointer, so this block ends its life before the scene is
        // reset.
        CLandscape land(scene.get());
        land.Create(100, 100, 60.0f);  // 257 x 257: 16 x 16 chunks, the first map's size
        shape(land);
        land.BuildGeometry();
        // Overwritten by each frame, so the counter reports the last one.
        int calls = 0;
        // The reference: every chunk's mesh drawn with one call each, in the list's order, no culling or sorting.
        rend::DrawDevice* device = rend::DrawDevice::current();
        bench::sideBySide(
            state,
            [&] {
                scene->beginRender(true);
                scene->renderScene();
                scene->endRender();
                calls = CSceneManager::bufferDrawCalls();
            },
            [&] {
                // Three indices make one primitive, hence the division. Nothing is bound between
                // calls, so this side costs the calls alone.
                for (const LandChunk& c : land.chunks())
                    device->drawIndexedPrimitive(4, 0, 0, uint32_t(c.vertices.size()), 0, uint32_t(c.indices.size() / 3));
            });
        state.counters["draw_calls"] = calls;
        state.SetLabel("a shaped 100 x 100 landscape of 16 x 16 chunks in view, against one draw a chunk on the device");
        state.counters["chunks"] = static_cast<double>(land.chunks().size());
    }
    // The scene goes while the watcher is still set, so messages from its teardown are taken too;
    // the watcher is cleared last.
    scene.reset();
    rend::setLogWatcher(nullptr);
}
BENCHMARK(BM_LandscapeFrame)->Unit(benchmark::kMicrosecond);

/// Points spread over the grid, the same for both lookups.
std::vector<std::pair<float, float>> queryPoints(float extent)
{
    std::vector<std::pair<float, float>> p;
    // A fixed seed gives the same points on every call, which keeps runs comparable.
    uint32_t s = 12345;
    for (int i = 0; i < 4096; ++i) {
        s = s * 214013u + 2531011u;
        // Bits 8 to 23 over 65536 give a fraction from 0 up to but not including 1. The first step
        // makes `s` 2644521496, whose bits are 41010, so x is about 0.626 of the extent.
        const float x = (s >> 8 & 0xFFFF) / 65536.0f * extent;
        // A second step for the other coordinate; without it every point would lie on the
        // diagonal.
        s = s * 214013u + 2531011u;
        p.emplace_back(x, (s >> 8 & 0xFFFF) / 65536.0f * extent);
    }
    return p;
}

// The lookup is chosen at compile time, so the timed loop carries no branch for it.
template <bool kTriangles>
void BM_HeightQueries(benchmark::State& state)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 60.0f);
    shape(land);
    const auto points = queryPoints(land.heights().width() * land.tileSize());
    const LandHeightGrid& grid = land.heights();
    for (auto _ : state)
        for (const auto& [x, d] : points)
            benchmark::DoNotOptimize(kTriangles ? grid.GetHeight(x, d, false, true) : grid.GetHeightBilinear(x, d));
    // One iteration runs all 4,096 points, so the time shown is for the batch and the item rate is
    // for single queries.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
    state.SetLabel(kTriangles ? "the project side of BM_HeightQueryAgainstBilinear: 4,096 triangle queries"
                              : "the reference of BM_HeightQueryAgainstBilinear: 4,096 bilinear samples");
}
BENCHMARK(BM_HeightQueries<true>)->Name("BM_HeightQueryOnTriangles");
BENCHMARK(BM_HeightQueries<false>)->Name("BM_HeightQueryBilinear");

// The triangle query side by side with the plain bilinear sample of the same points (ns a query and their ratio).
void BM_HeightQueryAgainstBilinear(benchmark::State& state)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 60.0f);
    shape(land);
    const auto points = queryPoints(land.heights().width() * land.tileSize());
    const LandHeightGrid& grid = land.heights();
    bench::sideBySide(
        state,
        [&] {
            for (const auto& [x, d] : points) benchmark::DoNotOptimize(grid.GetHeight(x, d, false, true));
        },
        [&] {
            for (const auto& [x, d] : points) benchmark::DoNotOptimize(grid.GetHeightBilinear(x, d));
        },
        double(points.size()));
    state.SetLabel("a shaped 100 x 100 landscape, the triangle height query against a bilinear sample of the same points");
}
BENCHMARK(BM_HeightQueryAgainstBilinear);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's `main`.
BENCHMARK_MAIN();
