/** @file CityPlatesBench.cpp The city plates' refresh of one frame: 100 cities of two nations, half of them the local player's, every plate shown. */
#include <benchmark/benchmark.h>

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
        for (auto _ : state)
            for (auto& plate : plates) plate->update();
        plates.clear();
    }
    gui.down();
}

}  // namespace

BENCHMARK(BM_CityPlatesUpdate100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
