/** @file UnitsBench.cpp The unit manager's step, its area query and the nearest-enemy searches with 2,000 units. */
#include <benchmark/benchmark.h>

#include "app/GameParams.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "platform/Files.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchPlayer : public TacticPlayerFace {
public:
    explicit BenchPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }
    bool hasWarAI() const override { return true; }

private:
    int m_id;
};

class BenchHost : public TacticHost {
public:
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    mutable BenchPlayer a{0}, b{1};
};

/// Walks straight on for ever.
class Walk : public AICJustMove {
public:
    Walk() { speed = 3.0f; }
};

/**
 * 200 squads of 10 soldiers on a 10 × 20 grid of squad places 400 apart, the two players'
 * squads side by side (enemies in sight of each other); every second squad walks.
 */
struct Battlefield {
    std::string folder = "units_bench_scratch";
    BenchHost host;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<TLUnitManager> manager;

    Battlefield()
    {
        std::filesystem::create_directories(folder);
        const std::string xml =
            "<root><object name=\"GameParams\"><object name=\"Units\"><object name=\"rifle\">"
            "<string name=\"TableType\" value=\"soldier\" /><string name=\"Type\" value=\"infantry\" />"
            "<float name=\"Visible\" value=\"40\" /><integer name=\"SquadSize\" value=\"10\" /><float name=\"Speed\" value=\"3\" />"
            "<float name=\"FireRange\" value=\"300\" /><float name=\"FireRangeMin\" value=\"0\" /><float name=\"Health\" value=\"100\" />"
            "</object></object></object></root>";
        const std::string path = folder + "/GameParams.xml";
        plat::writeFile(path, xml.data(), xml.size());
        LoadGameParams(path);
        RebindGameParamEnums(GetGameParams());
        TacticHost::install(&host);
        manager = std::make_unique<TLUnitManager>();
        for (int s = 0; s < 200; ++s) {
            const int player = s % 2;
            const float x = float((s / 2) % 10) * 400.0f + float(player) * 250.0f;
            const float z = -float(s / 20) * 400.0f;
            auto* squad = new TLBaseSquad();
            squad->setInitialPlayerId(player);
            squad->initFromTemplate(GetGameParam("Units", "rifle"));
            for (int u = 0; u < 10; ++u) {
                auto* unit = new TLBaseUnit();
                unit->setUnitType(UnitType::soldier);
                unit->setParams(GetGameParam("Units", "rifle"));
                unit->setPosition(Vector3(x + float(u % 5) * 20.0f, 0.0f, z - float(u / 5) * 20.0f));
                unit->setFlag(UF_VISIBLE, true);
                manager->addUnit(unit);
                squad->addUnit(unit);
                if ((s / 2) % 2) unit->addCommand(new Walk());
            }
            manager->addSquad(squad);
        }
    }
    ~Battlefield()
    {
        manager.reset();
        timers.reset();
        TacticHost::install(nullptr);
        UnloadGameParams();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_UnitManagerStep2000Units200Squads(benchmark::State& state)
{
    Battlefield field;
    for (auto _ : state) field.manager->update(false);
    state.counters["units"] = double(field.manager->getUnitCount());
}

void BM_FilterOwnerAndArea2000Units(benchmark::State& state)
{
    Battlefield field;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(1, false);
    filter.setArea(Vector3(1800.0f, 0.0f, -1800.0f), 500.0f, false);
    PtrArray out;
    out.reserve(256);
    int found = 0;
    for (auto _ : state) {
        out.clear();
        found = field.manager->getUnits(filter, &out);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_FilterOwnerAndArea2000UnitsPlainScan(benchmark::State& state)
{
    Battlefield field;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(1, false);
    filter.setArea(Vector3(1800.0f, 0.0f, -1800.0f), 500.0f, false);
    std::vector<TLBaseUnit*> out(2000);
    int found = 0;
    for (auto _ : state) {
        found = field.manager->getUnitsArray(filter, out.data(), int(out.size()));
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_NearestEnemyOfEveryUnit(benchmark::State& state)
{
    Battlefield field;
    int withEnemy = 0;
    for (auto _ : state) {
        withEnemy = 0;
        for (int i = 0; i < field.manager->getUnitCount(); ++i) withEnemy += field.manager->getUnit(i)->findNearestEnemy() != nullptr;
        benchmark::DoNotOptimize(withEnemy);
    }
    state.counters["withEnemy"] = double(withEnemy);
}

}  // namespace

BENCHMARK(BM_UnitManagerStep2000Units200Squads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOwnerAndArea2000Units)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterOwnerAndArea2000UnitsPlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestEnemyOfEveryUnit)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
