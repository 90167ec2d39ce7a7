/** @file CountryTableBench.cpp The my-country window's cities table: 200 cities of the local player sorted again and reloaded. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "SideBySide.h"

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

// Measures a header click on the cities table, sort and refill together, against a stable sort of
// plain records with their texts formatted. The screen fixture puts up the widget managers, the
// made rows become a city world, and the local player's cities get garrisons of differing size so
// that the army column has something to sort. The plain records are drawn from the same rows,
// which keeps both sides at 200 entries. The count rests on the arithmetic in the row builder, so
// change the two together.
constexpr int kCities = 200;

// Reads in binary, so line ends arrive as stored. A path that cannot be opened yields an empty
// string, not an error.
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
    // Initialised after host and before the managers, because members are built in declaration
    // order: the managers are created with the test host already installed.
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
        // The registry receives raw pointers while the factories vector keeps ownership, so the
        // registry has to go first.
        for (auto& f : factories) registry->registerFactory(f.get());
        materials->init();
        overlays->setViewportSize(1024, 768);
        overlays->parseScript(sourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(sourceFile("data/Interface/Overlays/sl_my_country.overlay"), "sl_my_country.overlay");
    }
    ~CountryScreen()
    {
        // Explicit resets set the order of teardown. Left to the language, members would die in
        // reverse declaration order, the factories before the registry that was given their
        // pointers. The previous host comes back only after these four managers are gone.
        overlays.reset();
        registry.reset();
        fonts.reset();
        materials.reset();
        GuiHost::install(previous);
    }
};

// Every tenth of the 200 rows goes to B, leaving A 180, and the twenty Extra rows bring A back to
// exactly 200. 7919 shares no factor with 200, so the names are a shuffle without repeats: i = 1
// gives 7919 % 200 = 119, City1119. The population step of 37 tops out at 300 + 7363, below the
// wrap at 9000.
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
    // Declared first and therefore destroyed last, after the table and the world that use its
    // managers.
    CountryScreen screen;
    CityWorld world(rows(), 7, {{"A"}, {"B"}}, units());
    SLArmiesManager armies(world.params());
    std::vector<SLCity*> mine;
    world.cities->getCitiesOfPlayer(0, mine);
    mine.resize(kCities);
    for (size_t i = 0; i < mine.size(); ++i) {
        SLArmy* garrison = armies.findArmy(SLArmyRef::garrison(mine[i]->getId()), true);
        garrison->setPlayer(0);
        // Garrisons cycle through 0 to 6 squads, so the army column is full of ties while names
        // are all different. The squad name must match the object in units().
        for (size_t s = 0; s < i % 7; ++s) garrison->createSquad("rifles_A");
    }
    SLMyCountryCitiesTable table(SLMyCountryGUI::kScrollBar, 3);
    table.setData(mine);
    if (table.getItems().size() != size_t(kCities)) state.SkipWithError("the table did not take the 200 cities");
    // The reference: the same 200 cities as plain records, std::stable_sort by the clicked column (the
    // direction flipping), each row's texts formatted again.
    struct Plain {
        std::string name;
        int population, squads;
    };
    std::vector<Plain> plain;
    // The size is read before the push, so squads run 0, 1, up to 6 and round again, the same
    // spread as the garrisons.
    for (const CityRow& row : rows())
        if (row.nation == "A" && plain.size() < size_t(kCities)) plain.push_back({row.name, row.population, int(plain.size() % 7)});
    // Three texts a row, kept between passes so their storage can be reused.
    std::vector<std::wstring> texts(plain.size() * 3);
    bool up = true;
    // Picks the column from the header's name: one holding "army" gives 2, "population" gives 1,
    // anything else 0, the name.
    const int column = std::strstr(header, "army") ? 2 : std::strstr(header, "population") ? 1 : 0;
    bench::sideBySide(
        state,
        [&] {
            table.onSortColumn(header);
            benchmark::DoNotOptimize(table.getItems().front());
        },
        [&] {
            // Flipped before sorting, so the first pass sorts downwards and each later one has to
            // turn the order round.
            up = !up;
            std::stable_sort(plain.begin(), plain.end(), [&](const Plain& a, const Plain& b) {
                const bool less = column == 0 ? a.name < b.name : column == 1 ? a.population < b.population : a.squads < b.squads;
                // The descending test swaps the operands instead of negating less. A negation
                // would be true for equal rows, which breaks the strict ordering std::stable_sort
                // requires.
                const bool more = column == 0 ? b.name < a.name : column == 1 ? b.population < a.population : b.squads < a.squads;
                return up ? less : more;
            });
            for (size_t i = 0; i < plain.size(); ++i) {
                texts[3 * i].assign(plain[i].name.begin(), plain[i].name.end());
                texts[3 * i + 1] = std::to_wstring(plain[i].population);
                texts[3 * i + 2] = std::to_wstring(plain[i].squads);
            }
            benchmark::DoNotOptimize(texts.data());
        },
        kCities);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCities);
    state.SetLabel(std::string("200 cities' table sorted again by ") + (column == 0 ? "name" : column == 1 ? "population" : "army") +
                   ", against std::stable_sort of plain records and their rows' texts");
}
// The captured string is both the header handed to the table and the source of the reference's
// column, so one argument keeps the two sides on the same key.
BENCHMARK_CAPTURE(BM_MyCountryCitiesResortAndReload200, ByArmy, "sl_my_country_cities_army_title")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MyCountryCitiesResortAndReload200, ByName, "sl_my_country_cities_name_title")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MyCountryCitiesResortAndReload200, ByPopulation, "sl_my_country_cities_population_title")->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so this source cannot share an executable with another that does.
BENCHMARK_MAIN();
