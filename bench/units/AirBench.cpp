/** @file AirBench.cpp One game step of 100 aircraft in flight: circling, chasing and firing runs, turns away and back. */
#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

#include "app/GameParams.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "platform/Files.h"
#include "units/air/AirSupport.h"
#include "units/air/PlaneCommands.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/manager/TLUnitManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures what one unit manager step costs with 100 planes, against a plain march that starts
// from the same positions. Sky builds the whole world in its constructor: it writes and loads a
// small parameter file, installs a two-player host, fills the manager and runs 60 warm-up steps.
// The benchmark hands sideBySide the real step, the reference step and a callback that now and
// then replaces the world. The host and the game parameters are process-wide, so only one Sky may
// exist at a time.
class SkyPlayer : public TacticPlayerFace {
public:
    explicit SkyPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }

private:
    int m_id;
};

class SkyHost : public TacticHost {
public:
    // Ids 0 and 1 are the two sides and any other id gives null, in line with the count of 2. The
    // players are mutable because this const method hands out non-const pointers to them.
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    int getMyPlayerId() const override { return 0; }
    mutable SkyPlayer a{0}, b{1};
};

/**
 * 50 squads of two planes, the players' squads facing each other over a 10 × 5 grid 1500 apart:
 * in every squad one plane circles over its place and the other attacks the nearest enemy plane.
 */
struct Sky {
    std::string folder = "air_bench_scratch";
    SkyHost host;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<TLUnitManager> manager;

    Sky()
    {
        std::filesystem::create_directories(folder);
        const std::string xml =
            "<root><object name=\"GameParams\"><object name=\"Units\"><object name=\"fighter\">"
            "<string name=\"TableType\" value=\"plane\" /><string name=\"Type\" value=\"air_fighter\" />"
            "<float name=\"Visible\" value=\"50\" /><integer name=\"SquadSize\" value=\"2\" /><float name=\"Speed\" value=\"300\" />"
            "<float name=\"FireRange\" value=\"300\" /><float name=\"FireRangeMin\" value=\"0\" /><float name=\"Health\" value=\"100\" />"
            "</object></object></object></root>";
        const std::string path = folder + "/GameParams.xml";
        plat::writeFile(path, xml.data(), xml.size());
        LoadGameParams(path);
        RebindGameParamEnums(GetGameParams());
        RegisterAirObjects();
        TacticHost::install(&host);
        manager = std::make_unique<TLUnitManager>();
        std::vector<TLPlaneUnitEx*> fighters[2];
        for (int s = 0; s < 50; ++s) {
            const int player = s % 2;
            auto* squad = new TLPlaneSquad();
            squad->setInitialPlayerId(player);
            squad->initFromTemplate(GetGameParam("Units", "fighter"));
            for (int u = 0; u < 2; ++u) {
                auto* plane = new TLPlaneUnitEx();
                plane->setParams(GetGameParam("Units", "fighter"));
                plane->setSpeed(300.0f);
                // Squads 2k and 2k+1 share a grid place and stand 700 apart in z, beyond the
                // FireRange of 300. For s = 23 the player is 1, the column 11 % 10 = 1 and the row
                // 23 / 20 = 1, so the first plane starts at (1500, 600, -2200).
                plane->setPosition(Vector3(float((s / 2) % 10) * 1500.0f + float(u) * 200.0f, 600.0f + 50.0f * float(u),
                                           -float(s / 20) * 1500.0f - float(player) * 700.0f));
                plane->setFlag(UF_VISIBLE, true);
                manager->addUnit(plane);
                squad->addUnit(plane);
                fighters[player].push_back(plane);
            }
            manager->addSquad(squad);
        }
        // Orders need a second pass because the target planes must exist first. Squads add their
        // two planes in turn, so odd indices are second planes: fighters[0][3] of squad 2 and
        // fighters[1][3] of squad 3 attack each other.
        for (int p = 0; p < 2; ++p)
            for (size_t i = 0; i < fighters[p].size(); ++i) {
                TLPlaneUnitEx* plane = fighters[p][i];
                if (i % 2 == 0)
                    plane->addCommand(new AIPlaneCommands::AICStayAtPlace());
                else
                    plane->addCommand(new AIPlaneCommands::AICAttackPlane(fighters[1 - p][i]));
            }
        // Into their manoeuvres: first plans made, chases under way.
        for (int i = 0; i < 60; ++i) manager->update(true);
    }
    ~Sky()
    {
        // The manager goes first, while the timers, host and parameters it was built with are
        // still in place.
        manager.reset();
        timers.reset();
        TacticHost::install(nullptr);
        UnloadGameParams();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_GameStep100AircraftInFlight(benchmark::State& state)
{
    // Shot-down planes fall and idle ones go down: a fresh sky every 300 steps keeps 100 in flight.
    auto sky = std::make_unique<Sky>();
    int n = 0;
    // The reference: the textbook flight, each plane straight for a point 3,000 ahead at its speed.
    bench::PlainMarch plain;
    for (int i = 0; i < sky->manager->getUnitCount(); ++i) {
        const Vector3 p = sky->manager->getUnit(i)->getPosition();
        plain.add(p, Vector3(p.x, p.y, p.z - 3000.0f), 80.0f);
    }
    bench::sideBySide(
        state, [&] { sky->manager->update(true); }, [&] { plain.step(1.0f / 30.0f); }, 1.0,
        [&] {
            if (++n % 600 == 0) {
                // The old sky must be gone before the new one is built. With the assignment alone
                // the new constructor would run first, and the old destructor would then remove
                // the new sky's host, parameters and folder.
                sky.reset();
                sky = std::make_unique<Sky>();
            }
        });
    state.counters["planes"] = double(sky->manager->getUnitCount());
    state.SetLabel("100 aircraft in flight, a step, against each flying straight for a point ahead");
}

}  // namespace

BENCHMARK(BM_GameStep100AircraftInFlight)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
