/** @file AreasBench.cpp The fog of war's rebuild with a thousand units and the key areas' checks. */
#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/fog/FogOfWar.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A grid of the largest battle maps (512 × 512 cells) lit by `range(0)` circles of 10 to 40 cells'
/// sight: 100 for 1,000 units in squads of ten (a squad lights one circle), 1,000 for 1,000 planes.
void BM_FogRebuildThousandUnits(benchmark::State& state)
{
    RandomTable::init(7);
    std::vector<CFogOfWar::Circle> circles;
    for (int i = 0; i < state.range(0); ++i)
        circles.push_back({RandomTable::intInRange(0, 512), RandomTable::intInRange(0, 512), RandomTable::range(10.0f, 40.0f)});
    CFogOfWar fog(nullptr);
    // The reference: the textbook fill, the grid cleared and every cell of each circle's box tested.
    std::vector<uint8_t> plain;
    bench::sideBySide(
        state,
        [&] {
            fog.rebuildFromCircles(512, 512, circles, true);
            benchmark::DoNotOptimize(fog.texels().data());
        },
        [&] {
            plain.assign(512 * 512, 0);
            for (const auto& c : circles) {
                const int r = int(c.radius) + 1;
                for (int y = std::max(0, c.cz - r); y < std::min(512, c.cz + r); ++y)
                    for (int x = std::max(0, c.cx - r); x < std::min(512, c.cx + r); ++x)
                        if (float((x - c.cx) * (x - c.cx) + (y - c.cz) * (y - c.cz)) <= c.radius * c.radius)
                            plain[size_t(y) * 512 + x] = 255;
            }
            benchmark::DoNotOptimize(plain.data());
        });
    state.SetLabel("512 x 512 cells lit by " + std::to_string(state.range(0)) +
                   " circles of 10-40, against clearing the grid and testing each circle's box");
}
BENCHMARK(BM_FogRebuildThousandUnits)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// Units counted by a scan of 1,000 ground positions, as the unit manager's query scans its list.
struct ScanWorld : KeyAreaWorld {
    std::vector<std::pair<int, Vector3>> units;
    ScanWorld() { KeyAreaWorld::install(this); }
    ~ScanWorld() override { KeyAreaWorld::install(nullptr); }
    void getAttackerAndDefender(int& a, int& d) const override { a = 1, d = 0; }
    int localPlayer() const override { return 0; }
    bool hasPlayer(int) const override { return true; }
    int countUnits(const TLKeyArea& area, int p) const override
    {
        const Vector3 c = area.getWorldPosition();
        const float r2 = area.worldRadius() * area.worldRadius();
        int n = 0;
        for (const auto& [player, at] : units)
            n += player == p && (at.x - c.x) * (at.x - c.x) + (at.z - c.z) * (at.z - c.z) < r2;
        return n;
    }
    void announce(const std::wstring&) override {}
    void randomTaskTaken() override {}
};

/// One check of five key areas (the manager's update) with 1,000 units on the map.
void BM_KeyAreaChecks(benchmark::State& state)
{
    RandomTable::init(11);
    GameTimerManager timers;
    ScanWorld world;
    for (int i = 0; i < 1000; ++i)
        world.units.push_back({i % 2, Vector3(RandomTable::range(0, 16384), 0, -RandomTable::range(0, 16384))});
    TLArrangeAreaManager manager;
    std::vector<TLKeyArea*> areas;
    for (int k = 0; k < 5; ++k) {
        auto* area = new TLKeyArea;
        area->setName("k" + std::to_string(k));
        area->setWarType("key_point");
        area->setPosition(50.0f + 80.0f * float(k), 200.0f);
        area->setDimensions(40, 0);
        manager.getContainer().add(area);
        areas.push_back(area);
    }
    manager.setAIStopped(false);
    // The reference: the counting alone, each area's units of both sides counted by the same scan.
    bench::sideBySide(
        state,
        [&] {
            manager.update();
            timers.update(1.0f / 30);
        },
        [&] {
            int n = 0;
            for (TLKeyArea* area : areas) n += world.countUnits(*area, 0) - world.countUnits(*area, 1);
            benchmark::DoNotOptimize(n);
        });
    state.SetLabel("five key points among 1,000 units, a check, against counting both sides in each by the same scan");
}
BENCHMARK(BM_KeyAreaChecks)->Unit(benchmark::kMicrosecond);

}  // namespace
