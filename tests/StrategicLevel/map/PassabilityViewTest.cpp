// The passability layers' debug view: the drawing flag follows the shown layer, the squares it draws
// take each cell's colour, and showing a layer writes its file. The layers are read from copies in a
// folder of the test's own, never from the game's data.
#include "SmallWorld.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/passability/SLPassabilityView.h"
#include "platform/Files.h"
#include "engine/script/ScriptManager.h"
#include "render/ImmediateRecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

/// A 3 × 2 grid of 10-unit cells from (0, 0, -20) to (30, 0, 0), its two layers in files of its own.
struct SmallLayers {
    std::filesystem::path folder;
    std::string sea, land;
    CStrategicPassabilityMap grid;

    SmallLayers()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() / ("passview-" + std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::create_directories(folder);
        sea = (folder / "sea.pas").string();
        land = (folder / "land.pas").string();
        write(sea, {0, 1, 0, 0, 0, 1});
        write(land, {1, 0, 0, 0, 0, 0});
        EXPECT_TRUE(grid.init(nullptr, land, sea, Vector3(0, 0, -20), Vector3(30, 0, 0), 0.0f));
    }
    ~SmallLayers() { std::filesystem::remove_all(folder); }

    static void write(const std::string& file, std::vector<uint8_t> cells)
    {
        const std::vector<uint8_t> bytes = slfiles::writeByteGrid({3, 2, std::move(cells)});
        ASSERT_TRUE(plat::writeFile(file, bytes.data(), bytes.size()));
    }
    static std::vector<uint8_t> cellsOf(const std::string& file)
    {
        std::vector<uint8_t> bytes;
        slfiles::ByteGrid grid;
        std::string why;
        if (!plat::readFile(file, bytes) || !slfiles::readByteGrid(bytes.data(), bytes.size(), grid, why)) return {};
        return grid.cells;
    }
};

constexpr uint32_t kAlpha = SLPassabilityView::kCellAlpha << 24;
// Free and blocked cells of the sea layer (yellow, blue) and of the land layer (red, green).
constexpr uint32_t kSeaFree = kAlpha | 0xFFFF00u, kSeaBlocked = kAlpha | 0x0000FFu;
constexpr uint32_t kLandFree = kAlpha | 0xFF0000u, kLandBlocked = kAlpha | 0x00FF00u;

}  // namespace

TEST(SLPassabilityView, DrawsTheShownLayersCellsInTheirColoursOnlyWhileALayerIsShown)
{
    SmallLayers layers;
    SLPassabilityView view(nullptr, layers.grid);
    layers.grid.setView(&view);
    EXPECT_FALSE(view.isDrawing());
    const struct {
        int layer;
        bool drawing;
        std::vector<uint32_t> colours;  ///< per cell, row by row; empty when nothing is drawn
    } cases[] = {
        {CStrategicPassabilityMap::Sea, true, {kSeaFree, kSeaBlocked, kSeaFree, kSeaFree, kSeaFree, kSeaBlocked}},
        {CStrategicPassabilityMap::Land, true, {kLandBlocked, kLandFree, kLandFree, kLandFree, kLandFree, kLandFree}},
        {CStrategicPassabilityMap::None, false, {}},
        {7, false, {}},  // no such layer hides the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer));
        layers.grid.setShownLayer(c.layer);
        EXPECT_EQ(layers.grid.isDrawing(), c.drawing);
        EXPECT_EQ(view.isDrawing(), c.drawing);
        EXPECT_EQ(view.isEnabled(), c.drawing);
        const std::vector<rend::PolyVertex>& squares = view.cellSquares();
        ASSERT_EQ(squares.size(), c.colours.size() * 6);
        for (size_t cell = 0; cell < c.colours.size(); ++cell)
            for (size_t v = 0; v < 6; ++v) EXPECT_EQ(squares[cell * 6 + v].colour, c.colours[cell]) << "cell " << cell;
        // Two rows and three columns of white lines.
        EXPECT_EQ(view.gridLines().size(), c.drawing ? 10u : 0u);
    }
}

TEST(SLPassabilityView, TheSquaresCoverTheirCellsAndFollowAToggledCell)
{
    SmallLayers layers;
    SLPassabilityView view(nullptr, layers.grid);
    layers.grid.setView(&view);
    layers.grid.setShownLayer(CStrategicPassabilityMap::Sea);
    // Cell (column 2, row 1) spans x 20..30 and z -10..-20, at height 0.
    const std::vector<rend::PolyVertex> before = view.cellSquares();
    ASSERT_EQ(before.size(), 36u);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (size_t v = 30; v < 36; ++v) {
        minX = std::min(minX, before[v].x), maxX = std::max(maxX, before[v].x);
        minZ = std::min(minZ, before[v].z), maxZ = std::max(maxZ, before[v].z);
        EXPECT_EQ(before[v].y, 0.0f);
    }
    EXPECT_EQ(minX, 20.0f);
    EXPECT_EQ(maxX, 30.0f);
    EXPECT_EQ(minZ, -20.0f);
    EXPECT_EQ(maxZ, -10.0f);
    EXPECT_EQ(before[30].colour, kSeaBlocked);
    layers.grid.toggleCellAt(Vector3(25, 0, -15));
    EXPECT_EQ(view.cellSquares()[30].colour, kSeaFree);
    EXPECT_EQ(view.cellSquares()[0].colour, kSeaFree);
}

TEST(SLPassabilityView, ShowingALayerWritesItsFileWithBlockedCellsAsTheLayerValue)
{
    SmallLayers layers;
    layers.grid.setShownLayer(CStrategicPassabilityMap::Sea);
    EXPECT_EQ(SmallLayers::cellsOf(layers.sea), (std::vector<uint8_t>{0, 160, 0, 0, 0, 160}));
    EXPECT_EQ(SmallLayers::cellsOf(layers.land), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));  // untouched
    layers.grid.setShownLayer(CStrategicPassabilityMap::Land);
    EXPECT_EQ(SmallLayers::cellsOf(layers.land), (std::vector<uint8_t>{160, 0, 0, 0, 0, 0}));
}

TEST(SLPassabilityView, DrawsTheGridLinesThenTheCellsBlendedAndPutsTheDepthTestBack)
{
    SmallLayers layers;
    SLPassabilityView view(nullptr, layers.grid);
    layers.grid.setView(&view);
    rendtest::ImmediateRecorder device;
    device.renderStates[gfx::D3DRS_ZENABLE] = 1;
    view.Render_cam(nullptr);
    EXPECT_TRUE(device.draws.empty());  // nothing shown
    layers.grid.setShownLayer(CStrategicPassabilityMap::Land);
    view.Render_cam(nullptr);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].type, uint32_t(gfx::D3DPT_LINELIST));
    EXPECT_EQ(device.draws[0].primitives, 5u);
    EXPECT_EQ(device.draws[0].rs(gfx::D3DRS_ZENABLE), 0u);
    EXPECT_EQ(device.draws[0].rs(gfx::D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.draws[1].type, uint32_t(gfx::D3DPT_TRIANGLELIST));
    EXPECT_EQ(device.draws[1].primitives, 12u);
    EXPECT_EQ(device.draws[1].rs(gfx::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(device.draws[1].rs(gfx::D3DRS_SRCBLEND), uint32_t(gfx::D3DBLEND_SRCALPHA));
    EXPECT_EQ(device.draws[1].rs(gfx::D3DRS_DESTBLEND), uint32_t(gfx::D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(device.renderStates[gfx::D3DRS_ZENABLE], 1u);
    layers.grid.setView(nullptr);
}

TEST(SLPassabilityView, ScriptsShowAndHideALayerThroughTheMap)
{
    ScriptMgr::ScriptManager scripts;
    SmallWorld world(SmallWorld::processFolder("passview_world"));  // the layers are the world's own copies
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    SLPassabilityView view(nullptr, *map->getPassabilityMap());
    map->getPassabilityMap()->setView(&view);
    const struct {
        const char* chunk;
        int shown;
    } cases[] = {
        {"sl_show_passability(1, true)", CStrategicPassabilityMap::Sea},
        {"sl_show_passability(2, true)", CStrategicPassabilityMap::Land},
        {"sl_show_passability(2, false)", CStrategicPassabilityMap::None},
        {"sl_show_passability(1)", CStrategicPassabilityMap::None},  // no switch given is off
        {"sl_show_passability('x', true)", CStrategicPassabilityMap::None},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(scripts.doString(c.chunk), 0) << c.chunk;
        EXPECT_EQ(map->getPassabilityMap()->getShownLayer(), c.shown) << c.chunk;
        EXPECT_EQ(view.isDrawing(), c.shown != CStrategicPassabilityMap::None) << c.chunk;
    }
    map->getPassabilityMap()->setView(nullptr);
    map.reset();
    // The function goes with the map: a script calling it afterwards fails instead of reaching a freed map.
    EXPECT_NE(scripts.doString("sl_show_passability(1, true)"), 0);
}
