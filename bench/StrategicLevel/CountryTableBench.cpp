/** @file CountryTableBench.cpp The my-country window's cities table: 200 cities of the local player sorted again and reloaded. */
#include <benchmark/benchmark.h>

#include "GuiTestElements.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/CitiesFixture.h"
#include "StrategicLevel/gui/country/SLMyCountryCitiesTable.h"
#include "StrategicLevel/gui/country/SLMyCountryGUI.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetFactories.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace guitest;

namespace {

constexpr int kCities = 200;

std::string sourceFile(const std::string& path)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The standard widgets over the managers with the game's templates and the window's overlay.
struct CountryScreen {
    TestHost host;
    GuiHost* previous = GuiHost::install(&host);
    std::unique_ptr<HotkeysManager> hotkeys = std::make_unique<HotkeysManager>();
    std::unique_ptr<GuiManager> registry = std::make_unique<GuiManager>();
    std::vector<std::unique_ptr<GuiElementFactory>> factories = makeWidgetFactories();
    CTextureContainer textures;
    std::unique_ptr<OverlayManager> overlays = std::make_unique<OverlayManager>();
    std::unique_ptr<MaterialManager> materials = std::make_unique<MaterialManager>();
    std::unique_ptr<FontManager> fonts = std::make_unique<FontManager>();

    CountryScreen()
    {
        for (auto& f : factories) registry->registerFactory(f.get());
        materials->init();
        overlays->setViewportSize(1024, 768);
        overlays->parseScript(sourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(sourceFile("data/Interface/Overlays/sl_my_country.overlay"), "sl_my_country.overlay");
    }
    ~CountryScreen()
    {
        overlays.reset();
        registry.reset();
        fonts.reset();
        materials.reset();
        GuiHost::install(previous);
    }
};

std::vector<CityRow> rows()
{
    std::vector<CityRow> out;
    for (int i = 0; i < kCities; ++i)
        out.push_back({"City" + std::to_string(1000 + (i * 7919) % kCities), i % 10 == 9 ? "B" : "A", 300 + (i * 37) % 9000,
                       float(i % 20) * 300.0f, -float(i / 20) * 300.0f});
    for (int i = 0; i < kCities / 10; ++i) out.push_back({"Extra" + std::to_string(i), "A", 500 + 11 * i, 7000.0f + 300.0f * float(i), 0});
    return out;
}

std::string units()
{
    return "<object name=\"Units\"><object name=\"rifles_A\"><string name=\"Nation\" value=\"A\"/><integer name=\"SquadSize\" value=\"2\"/>"
           "<float name=\"Health\" value=\"1\"/><string name=\"SLType\" value=\"infantry\"/><string name=\"TableType\" value=\"soldier\"/>"
           "</object></object>";
}

/// A header click on the cities table (the direction flips each time): the 200 cities sorted again, the rows refilled.
void BM_MyCountryCitiesResortAndReload200(benchmark::State& state, const char* header)
{
    CountryScreen screen;
    CityWorld world(rows(), 7, {{"A"}, {"B"}}, units());
    SLArmiesManager armies(world.params());
    std::vector<SLCity*> mine;
    world.cities->getCitiesOfPlayer(0, mine);
    mine.resize(kCities);
    for (size_t i = 0; i < mine.size(); ++i) {
        SLArmy* garrison = armies.findArmy(SLArmyRef::garrison(mine[i]->getId()), true);
        garrison->setPlayer(0);
        for (size_t s = 0; s < i % 7; ++s) garrison->createSquad("rifles_A");
    }
    SLMyCountryCitiesTable table(SLMyCountryGUI::kScrollBar, 3);
    table.setData(mine);
    if (table.getItems().size() != size_t(kCities)) state.SkipWithError("the table did not take the 200 cities");
    for (auto _ : state) {
        table.onSortColumn(header);
        benchmark::DoNotOptimize(table.getItems().front());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCities);
}
BENCHMARK_CAPTURE(BM_MyCountryCitiesResortAndReload200, ByArmy, "sl_my_country_cities_army_title")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MyCountryCitiesResortAndReload200, ByName, "sl_my_country_cities_name_title")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MyCountryCitiesResortAndReload200, ByPopulation, "sl_my_country_cities_population_title")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
