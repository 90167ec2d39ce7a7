/** @file HudBench.cpp One frame of the battle HUD with 20 squads of 200 units selected (the panels' update, layout and draw records), and the mini-map's squad layer for 1,000 squads. */
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "../gui/DrawReplay.h"
#include "GuiRecordingDevice.h"
#include "SideBySide.h"
#include "GuiTestElements.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/TextDrawing.h"
#include "core/io/DataChunk.h"
#include "engine/factory/EnumTables.h"
#include "engine/script/ScriptManager.h"
#include "gui/HotkeysManager.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/hud/TLMiddlePanel.h"
#include "tacticlevel/hud/TacticLevelMiniMap.h"

using namespace guitest;

namespace {

// The path is taken from the source tree, not the working directory, so the benchmark runs from
// any folder. Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives
// an empty string and no error.
std::string readHudSource(const std::string& path)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Twenty selected squads of ten units each, read afresh every frame as the level's face does.
struct BenchBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return true; }
    void selectedSquads(std::vector<HudSquadInfo>& out) const override
    {
        // The list is replaced, not added to, so a vector handed in again each frame stays at
        // twenty entries.
        out.clear();
        for (uint32_t i = 0; i < 20; ++i) {
            HudSquadInfo s;
            s.id = i + 1;
            // Squads 1, 4, 7 and so on to 19 are tanks: seven tanks and thirteen soldier squads.
            s.unitType = i % 3 == 0 ? UnitType::tank : UnitType::soldier;
            s.unitCount = 10;
            s.templateName = i % 2 ? "Riflemen_Russia" : "T26_Russia";
            // Health climbs from 0 for the first squad to 0.95 for the last, so the panels get a
            // different value for each squad.
            s.health = float(i) / 20.0f;
            s.experience = 0.5f;
            s.holding = i == 7;
            out.push_back(s);
        }
    }
};

/// The GUI managers over the game's HUD overlay, as the battle has them.
struct HudScreen {
    TestHost host;
    // Members are built in the order they are declared: the host must stand above this line, and
    // the managers below are made with it already installed. The host it displaced is kept for the
    // destructor to put back.
    GuiHost* previous = GuiHost::install(&host);
    std::unique_ptr<HotkeysManager> hotkeys = std::make_unique<HotkeysManager>();
    std::unique_ptr<GuiManager> registry = std::make_unique<GuiManager>();
    std::vector<std::unique_ptr<GuiElementFactory>> factories = makeWidgetFactories();
    CTextureContainer textures;
    std::unique_ptr<OverlayManager> overlays = std::make_unique<OverlayManager>();
    std::unique_ptr<MaterialManager> materials = std::make_unique<MaterialManager>();
    std::unique_ptr<FontManager> fonts = std::make_unique<FontManager>();
    std::unique_ptr<ScriptMgr::ScriptManager> scripts = std::make_unique<ScriptMgr::ScriptManager>();
    GuiRecordingDevice device;
    CInterfaceAll painter;
    std::unique_ptr<BattleHud> hud;

    HudScreen()
    {
        // The registry gets bare pointers while the vector keeps ownership, so the factories have
        // to outlive the registry; the destructor resets the registry before the vector goes.
        for (auto& f : factories) registry->registerFactory(f.get());
        materials->init();
        Font* font = fonts->create("Verdana10").get();
        font->m_faceName = "Verdana";
        font->m_pointSize = 10;
        for (const char* file : {"data/Interface/Materials/interface.mat", "data/Interface/Materials/hud.mat",
                                 "data/Interface/Materials/minimap.mat"}) {
            const std::string text = readHudSource(file);
            DataChunk chunk(text.data(), int(text.size()));
            materials->serializer().parseScript(chunk, file);
        }
        device.keepVertices = false;
        appui::GuiDevice::setCurrent(&device);
        overlays->setViewportSize(1024, 768);
        // The templates are parsed ahead of the HUD's overlay, so that whatever it takes from them
        // is already known. Both must be in before createHud below.
        overlays->parseScript(readHudSource("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readHudSource("data/Interface/Overlays/tl_hud.overlay"), "tl_hud.overlay");
        hud = std::make_unique<BattleHud>(std::make_unique<BenchBattle>());
        hud->createHud(false);
        hud->middle()->showPanel(true);
    }
    // The HUD goes first, while the overlays and managers it was built over still stand. The
    // current device is cleared here because the device is a member and dies after this body; the
    // earlier host returns last.
    ~HudScreen()
    {
        hud.reset();
        appui::GuiDevice::setCurrent(nullptr);
        appui::releaseTextBatches();
        overlays.reset();
        registry.reset();
        fonts.reset();
        materials.reset();
        scripts.reset();
        GuiHost::install(previous);
    }
};

void BM_HudFrame(benchmark::State& state)
{
    HudScreen screen;
    // One frame is drawn before the timing starts, to fill the device with the draws the replay is
    // built from.
    screen.hud->updateGUI();
    screen.painter.RepaintWindows(nullptr, false, nullptr);
    const guibench::DrawReplay replay(screen.device);
    bench::sideBySide(
        state,
        [&] {
            // Without this the recorded draws would pile up from one iteration to the next.
            screen.device.draws.clear();
            screen.hud->updateGUI();
            screen.painter.RepaintWindows(nullptr, false, nullptr);
        },
        [&] { replay(screen.device); });
    state.counters["draw_calls"] = double(replay.frame.size());
    state.SetLabel("the battle's interface, a frame, against replaying its " + std::to_string(replay.frame.size()) +
                   " draws straight on the device");
    state.counters["records"] = double(screen.painter.lastRenderList().size());
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

/// A thousand squad leaders on a 64 × 64 tile grid, half of them the local player's, a few in the fog.
struct CrowdedMap : MiniMapBattle {
    CrowdedMap()
    {
        for (int i = 0; i < 1000; ++i) {
            Leader l;
            // Forty columns 50 apart and 25 rows 80 apart, the row coming from whole-number
            // division. Leader 85 is in column 5, row 2: x = 290, z = -200. The furthest, x = 1990
            // and z = -1960, still fits the 2048-unit grid.
            l.position = Vector3(float(i % 40) * 50.0f + 40.0f, 0.0f, -(float(i / 40) * 80.0f + 40.0f));
            l.player = i % 2;
            l.visible = i % 7 != 0;
            l.sheltered = i % 11 == 0;
            l.crewless = i % 97 == 0;
            leaders.push_back(l);
        }
    }
    bool localPlayer(int& id) const override
    {
        // Matches the even-numbered leaders, which makes 500 of them the local player's.
        id = 0;
        return true;
    }
    bool grid(MiniMapProjection& out) const override
    {
        out.totalX = out.totalZ = 64;
        out.playX = out.playZ = 60;
        out.tileWidth = out.tileDepth = 32;
        return true;
    }
    // The last four columns, x = 1840 to 1990, lie in the fog: 100 leaders, half of them the
    // enemy's.
    bool isPointInFog(const Vector3& p) const override { return p.x > 1800.0f; }
    void squadLeaders(std::vector<Leader>& out) const override { out = leaders; }
    std::vector<Leader> leaders;
};

/// The mini-map's squad layer rebuilt for a thousand squads (the level asks for it every 30th step).
void BM_MiniMapUnits(benchmark::State& state)
{
    HudScreen screen;
    CTacticLevelMiniMap mini(nullptr, nullptr, std::make_unique<CrowdedMap>());
    // The reference below repeats these numbers by hand, so a change here must be made there too.
    mini.setScreenRect(8, 591, 171, 171);
    mini.updateUnitMarkers();
    // The reference: each leader scaled into the map's rectangle and, when seen, a square of six corners written.
    const CrowdedMap source;
    std::vector<float> marks;
    bench::sideBySide(
        state,
        [&] {
            mini.updateUnitMarkers();
            benchmark::DoNotOptimize(mini.getLayer(1).data());
        },
        [&] {
            marks.clear();
            const float scale = 171.0f / (64.0f * 32.0f);
            for (const auto& l : source.leaders) {
                // The local player's leaders are marked even when hidden or in the fog; the others
                // need to be visible and out of it.
                if (l.player != 0 && (!l.visible || source.isPointInFog(l.position))) continue;
                // World z is negative, so subtracting it moves the mark down the screen: z = -200
                // gives y = 591 + 16.7.
                const float x = 8 + l.position.x * scale, y = 591 - l.position.z * scale;
                marks.insert(marks.end(), {x - 1, y - 1, x + 1, y - 1, x + 1, y + 1, x - 1, y - 1, x + 1, y + 1, x - 1, y + 1});
            }
            benchmark::DoNotOptimize(marks.data());
        });
    state.counters["marks"] = double(mini.getLayer(1).size() / 6);
    state.SetLabel("1,000 squad leaders on a 64 x 64 tile mini-map, against scaling each into its square");
}
BENCHMARK(BM_MiniMapUnits)->Unit(benchmark::kMicrosecond);

}  // namespace

// Kept outside the unnamed namespace, since it defines main, which must be the program's global
// entry point.
BENCHMARK_MAIN();
