/** @file UnitsBench.cpp The unit manager's step, its area query and the nearest-enemy searches with 2,000 units. */
#include <benchmark/benchmark.h>

#include "SideBySide.h"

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

// Measures the unit manager's step, its owner-and-area query in two output forms, and the
// nearest-enemy search, each beside a plain loop over an array. Every benchmark builds its own
// Battlefield, which writes a small parameter file, loads it, installs a two-player host and fills
// a manager with 2,000 soldiers. The plain loops run on a copy of the same soldiers taken before
// timing starts. The loaded parameters and the installed host are process-wide, so one Battlefield
// must be gone before the next is made.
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
    // Mutable because the const getPlayer hands out non-const pointers to them. They live inside
    // the host, so those pointers are good only while the Battlefield exists.
    mutable BenchPlayer a{0}, b{1};
};

/// Walks straight on for ever.
class Walk : public AICJustMove {
public:
    // The same 3 stands as Speed in the parameter text and in the reference step of 3 / 30, so the
    // three change together.
    Walk() { speed = 3.0f; }
};

/**
 * 200 squads of 10 soldiers on a 10 × 20 grid of squad places 400 apart, the two players'
 * squads side by side (enemies in sight of each other); every second squad walks.
 */
struct Battlefield {
    // Relative to the working directory. The constructor creates it and the destructor deletes it
    // with everything in it, so it must not name a folder that holds anything else.
    std::string folder = "units_bench_scratch";
    BenchHost host;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<TLUnitManager> manager;

    Battlefield()
    {
        std::filesystem::create_directories(folder);
        // The numbers here are repeated in code: SquadSize is the ten soldiers added per squad,
        // and FireRange is the 300 that the plain nearest-enemy loop starts from.
        const std::string xml =
            "<root><object name=\"GameParams\"><object name=\"Units\"><object name=\"rifle\">"
            "<string name=\"TableType\" value=\"soldier\" /><string name=\"Type\" value=\"infantry\" />"
            "<float name=\"Visible\" value=\"40\" /><integer name=\"SquadSize\" value=\"10\" /><float name=\"Speed\" value=\"3\" />"
            "<float name=\"FireRange\" value=\"300\" /><float name=\"FireRangeMin\" value=\"0\" /><float name=\"Health\" value=\"100\" />"
            "</object></object></object></root>";
        const std::string path = folder + "/GameParams.xml";
        plat::writeFile(path, xml.data(), xml.size());
        // The parameters must be loaded before any soldier is made, since each squad and unit
        // below looks up its "rifle" row.
        LoadGameParams(path);
        RebindGameParamEnums(GetGameParams());
        TacticHost::install(&host);
        manager = std::make_unique<TLUnitManager>();
        for (int s = 0; s < 200; ++s) {
            const int player = s % 2;
            // Two consecutive squads share a grid place, player 1's shifted by 250. Squad 23 is
            // player 1 in place 11, so column 1 and row 1: x = 400 + 250 = 650 and z = -400.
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
                // The choice goes by pair of squads, so both sides walk alike: squads 0 and 1
                // stand, 2 and 3 walk. With ten pairs to a row, whole columns walk or stand. Each
                // walker gets a command object of its own.
                if ((s / 2) % 2) unit->addCommand(new Walk());
            }
            manager->addSquad(squad);
        }
    }
    ~Battlefield()
    {
        // Done by hand because members are destroyed only after this body has run. Otherwise the
        // manager and its units would still exist when the host is uninstalled and the parameters
        // are unloaded.
        manager.reset();
        timers.reset();
        TacticHost::install(nullptr);
        UnloadGameParams();
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program. A folder left behind does no harm, as the next run
        // accepts an existing one and rewrites the file.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

/// The units as plain records, for the textbook loops the benchmarks are set beside.
struct PlainUnit {
    Vector3 at;
    int player;
    bool walks;
};

// Copies position and owner, and works out who walks from the index alone. This relies on the
// manager listing units in the order they were added: unit 25 is in squad 2, and 25 / 20 = 1 is
// odd, so it walks, matching the constructor's test on s / 2.
std::vector<PlainUnit> plainUnits(const Battlefield& field)
{
    std::vector<PlainUnit> units;
    for (int i = 0; i < field.manager->getUnitCount(); ++i) {
        TLBaseUnit* u = field.manager->getUnit(i);
        units.push_back({u->getPosition(), u->getPlayerId(), (i / 20) % 2 == 1});
    }
    return units;
}

void BM_UnitManagerStep2000Units200Squads(benchmark::State& state)
{
    Battlefield field;
    // The reference: the least a step does, every walking unit moved on by its speed.
    std::vector<PlainUnit> plain = plainUnits(field);
    // Neither side is reset between rounds, so each step goes on from where the previous one left
    // its units.
    bench::sideBySide(
        state, [&] { field.manager->update(false); },
        [&] {
            for (PlainUnit& u : plain)
                if (u.walks) u.at.z -= 3.0f / 30.0f;
            benchmark::DoNotOptimize(plain.data());
        });
    state.counters["units"] = double(field.manager->getUnitCount());
    state.SetLabel("200 squads of 10 riflemen, half walking, a step, against moving the walkers in a plain array");
}

/// The textbook area query: every unit of the array tested for its owner and distance.
int plainAreaScan(const std::vector<PlainUnit>& units, std::vector<const PlainUnit*>& out)
{
    // Clearing keeps the capacity, so once the list has grown, later scans measure the tests and
    // not allocation. The pointers refer into the caller's array, which must not be resized while
    // they are used.
    out.clear();
    for (const PlainUnit& u : units) {
        // The centre and radius repeat those given to the filter in both query benchmarks. Player
        // 1's soldier at (1450, -1600) gives dx = -350 and dz = 200, so 162,500 against 250,000,
        // and is taken.
        const float dx = u.at.x - 1800.0f, dz = u.at.z + 1800.0f;
        if (u.player == 1 && dx * dx + dz * dz <= 500.0f * 500.0f) out.push_back(&u);
    }
    return int(out.size());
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
    const std::vector<PlainUnit> plain = plainUnits(field);
    std::vector<const PlainUnit*> plainOut;
    bench::sideBySide(
        state,
        [&] {
            // The list is reused, so it is emptied to keep one round's matches from piling onto
            // the last.
            out.clear();
            found = field.manager->getUnits(filter, &out);
            benchmark::DoNotOptimize(found);
        },
        [&] { benchmark::DoNotOptimize(plainAreaScan(plain, plainOut)); });
    state.counters["found"] = double(found);
    state.SetLabel("one player's units within 500 of a point among 2,000, against a plain scan of an array");
}

void BM_FilterOwnerAndArea2000UnitsPlainScan(benchmark::State& state)
{
    Battlefield field;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(1, false);
    filter.setArea(Vector3(1800.0f, 0.0f, -1800.0f), 500.0f, false);
    // Room for all 2,000 units, so even a filter that matched everyone would fit. The size is
    // passed along as the limit.
    std::vector<TLBaseUnit*> out(2000);
    int found = 0;
    const std::vector<PlainUnit> plain = plainUnits(field);
    std::vector<const PlainUnit*> plainOut;
    bench::sideBySide(
        state,
        [&] {
            found = field.manager->getUnitsArray(filter, out.data(), int(out.size()));
            benchmark::DoNotOptimize(found);
        },
        [&] { benchmark::DoNotOptimize(plainAreaScan(plain, plainOut)); });
    state.counters["found"] = double(found);
    state.SetLabel("the same query into a caller's array, against a plain scan of an array");
}

void BM_NearestEnemyOfEveryUnit(benchmark::State& state)
{
    Battlefield field;
    int withEnemy = 0;
    // The reference: the textbook search, each unit against every unit of the other side within fire range.
    const std::vector<PlainUnit> plain = plainUnits(field);
    bench::sideBySide(
        state,
        [&] {
            // Restarted each round, so the counter reports one pass over the units and not a sum
            // over the rounds.
            withEnemy = 0;
            for (int i = 0; i < field.manager->getUnitCount(); ++i)
                withEnemy += field.manager->getUnit(i)->findNearestEnemy() != nullptr;
            benchmark::DoNotOptimize(withEnemy);
        },
        [&] {
            int found = 0;
            for (const PlainUnit& u : plain) {
                // Squared distances spare a root. The comparison below is strict, so an enemy at
                // exactly 300 is not found and the earlier of two equally near ones is kept. For
                // the first soldier, at the origin, the enemy at x = 250 gives 62,500, under
                // 90,000, and wins.
                float best = 300.0f * 300.0f;
                const PlainUnit* nearest = nullptr;
                for (const PlainUnit& e : plain) {
                    if (e.player == u.player) continue;
                    const float dx = e.at.x - u.at.x, dz = e.at.z - u.at.z, d = dx * dx + dz * dz;
                    if (d < best) best = d, nearest = &e;
                }
                found += nearest != nullptr;
            }
            benchmark::DoNotOptimize(found);
        },
        double(field.manager->getUnitCount()));
    state.counters["withEnemy"] = double(withEnemy);
    state.SetLabel("2,000 riflemen of two sides, against each one tested with every enemy within 300");
}

}  // namespace

// No iteration count is fixed here, so the library chooses one and may call a benchmark several
// times to do so, building a new Battlefield on each call.
BENCHMARK(BM_UnitManagerStep2000Units200Squads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOwnerAndArea2000Units)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterOwnerAndArea2000UnitsPlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestEnemyOfEveryUnit)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
