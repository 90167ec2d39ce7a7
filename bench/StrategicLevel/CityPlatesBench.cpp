/** @file CityPlatesBench.cpp The city plates' refresh of one frame: 100 cities of two nations, half of them the local player's, every plate shown. */
#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include "StrategicLevel/cities/CitiesFixture.h"
#include "StrategicLevel/gui/HudSupport.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/gui/city/SLCityInfoPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

/// The HUD tests' interface (the game's templates and overlays) without a test around it.
struct PlatesInterface : slhud::HudFixture {
    void TestBody() override {}
    void up()
    {
        SetUp();
        parseMaterials(readSourceFile("data/Interface/Materials/sl_city.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_city.overlay"), "sl_city.overlay");
        world.reset();
        showOverlay(SLCityInfoPanel::kOverlay);
    }
    void down() { TearDown(); }
};

void BM_CityPlatesUpdate100(benchmark::State& state)
{
    PlatesInterface gui;
    gui.up();
    {
        std::vector<CityRow> rows;
        for (int i = 0; i < 100; ++i)
            rows.push_back({"City" + std::to_string(100 + i), i % 2 ? "A" : "B", 500 + 37 * i, float(i % 10) * 300.0f, -float(i / 10) * 300.0f});
        CityWorld world(rows);
        SLArmiesManager armies(world.params());
        SLCityParts parts(world.live, world.params());
        std::vector<std::unique_ptr<SLCityInfoPanel>> plates;
        for (int i = 0; i < 100; ++i) plates.push_back(std::make_unique<SLCityInfoPanel>(world.cities->getCityById(i)));
        for (int i = 0; i < 100; i += 3) world.cities->getCityById(i)->getFactors().DPopulation = i % 2 ? 0.2f : -0.2f;
        // The first refresh makes each plate's elements; the frames after it only refill them.
        for (auto& plate : plates) plate->update();
        // The reference: each plate's texts formatted, its name and its population, into strings kept for it.
        std::vector<std::wstring> texts(200);
        bench::sideBySide(
            state, [&] { for (auto& plate : plates) plate->update(); },
            [&] {
                for (size_t i = 0; i < rows.size(); ++i) {
                    texts[2 * i].assign(rows[i].name.begin(), rows[i].name.end());
                    texts[2 * i + 1] = std::to_wstring(world.cities->getCityById(int(i))->getFactors().DPopulation);
                }
                benchmark::DoNotOptimize(texts.data());
            },
            100);
        plates.clear();
        state.SetLabel("100 cities' plates refilled, against formatting each one's name and population into strings");
    }
    gui.down();
}

}  // namespace

BENCHMARK(BM_CityPlatesUpdate100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
