/** @file WarAIBench.cpp One war AI update and the zone count over 500 soldiers a side. */
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAIFaces.h"

#include "core/attr/OIPLoader.h"
#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A soldier that stands where it is put and takes every order without acting on it.
class BenchSoldier : public TLBaseUnit {
public:
    BenchSoldier() { setUnitType(UnitType::soldier); }
    bool executeOrder(TLTarget&) override { return true; }
};

class BenchPlayer : public WarAIPlayer {
public:
    int getId() const override { return 1; }
    std::string getArrangeType() const override { return "attack"; }
};

/**
 * A battle of 6000 × 6000 world units (16 zones) with 50 squads of 10 soldiers a side: the
 * computer player's in the west, the other side's in three eastern zones, so every update
 * looks at attack candidates, groups and duties.
 */
struct WarBattle {
    TLUnitManager manager;
    std::unique_ptr<TLAIZoneManager> zones;
    BenchPlayer player;
    std::unique_ptr<TLMainWarAI> ai;
    std::vector<TLBaseUnit*> units;

    OIP::BlockPool pool;
    const OIP::IAttribute* row = nullptr;  ///< the squads' row: ten men a squad

    WarBattle()
    {
        static const char text[] = "<root><object name=\"bench\"><integer name=\"SquadSize\" value=\"10\" /></object></root>";
        row = OIP::loadAttributeTree(text, sizeof(text) - 1, pool);
        zones = std::make_unique<TLAIZoneManager>(120, 120, true, 0.0f, 0.0f, 6000.0f, 6000.0f);
        for (int side = 0; side < 2; ++side)
            for (int s = 0; s < 50; ++s) {
                auto* squad = new TLBaseSquad();
                squad->initFromTemplate(row);
                squad->setInitialPlayerId(side);
                squad->setName((side ? "ai_" : "foe_") + std::to_string(s));
                for (int i = 0; i < 10; ++i) {
                    auto* u = new BenchSoldier();
                    u->setOwnPlayerId(side);
                    const float x = side ? 200.0f + 50.0f * float(s % 20) : 4600.0f + 40.0f * float(s % 30);
                    const float z = -(200.0f + 100.0f * float(s / 5) + 8.0f * float(i) + (side ? 0.0f : 1500.0f * float(s % 3)));
                    u->setPosition({x + 4.0f * float(i), 0, z});
                    manager.addUnit(u);
                    squad->addUnit(u);
                }
                manager.addSquad(squad);
            }
        for (int i = 0; i < manager.getUnitCount(); ++i) units.push_back(manager.getUnit(i));
        if (CVar* byRatio = CVar_Find("ai_tlSelectAttackByRatio")) byRatio->setFromText("false");
        ai = std::make_unique<TLMainWarAI>(&player, 0);
        ai->init();
        ai->enabled = true;
    }
    ~WarBattle()
    {
        if (CVar* byRatio = CVar_Find("ai_tlSelectAttackByRatio")) byRatio->setFromText("true");
        ai.reset();
        zones.reset();
    }
};

/// The squads' centres of each side, for the textbook choices the benchmarks are set beside.
struct SquadCentres {
    std::vector<Vector3> side[2];
    explicit SquadCentres(const WarBattle& battle)
    {
        for (size_t i = 0; i < battle.units.size(); i += 10) {
            Vector3 c(0, 0, 0);
            for (size_t k = i; k < i + 10 && k < battle.units.size(); ++k) c = c + battle.units[k]->getPosition() * 0.1f;
            side[battle.units[i]->getPlayerId() ? 1 : 0].push_back(c);
        }
    }
};

void BM_WarAIUpdate500ASide(benchmark::State& state)
{
    WarBattle battle;
    // The reference: the textbook choice of targets, each of the computer's squads sent at the
    // nearest enemy squad found by testing every one.
    const SquadCentres centres(battle);
    bench::sideBySide(
        state,
        [&] {
            battle.ai->executeAI(1.0f / 30.0f);
            benchmark::DoNotOptimize(battle.ai->mode);
        },
        [&] {
            int chosen = 0;
            for (const Vector3& own : centres.side[1]) {
                float best = 1e30f;
                int target = -1;
                for (size_t e = 0; e < centres.side[0].size(); ++e) {
                    const Vector3 d = centres.side[0][e] - own;
                    const float d2 = d.x * d.x + d.z * d.z;
                    if (d2 < best) best = d2, target = int(e);
                }
                chosen += target;
            }
            benchmark::DoNotOptimize(chosen);
        });
    state.counters["groups"] = double(battle.ai->attackingGroups->getGroups().size());
    state.SetLabel("50 squads of 10 a side over 16 zones, an update, against each squad sent at the nearest enemy squad");
}
BENCHMARK(BM_WarAIUpdate500ASide)->Unit(benchmark::kMicrosecond);

void BM_ZoneScan1000Units(benchmark::State& state)
{
    WarBattle battle;
    // The reference: the units binned by a division into the 4 x 4 zones, a count and a centre a side.
    struct Stats {
        int count[2];
        float x[2], z[2];
    };
    std::vector<Stats> plain(16);
    bench::sideBySide(
        state,
        [&] {
            battle.zones->updateStats(1, -1, battle.units);
            benchmark::DoNotOptimize(battle.zones->getZone(0));
        },
        [&] {
            for (Stats& z : plain) z = {};
            for (const TLBaseUnit* u : battle.units) {
                const Vector3 p = u->getPosition();
                const int zx = std::clamp(int(p.x / 1500.0f), 0, 3), zz = std::clamp(int(-p.z / 1500.0f), 0, 3);
                Stats& z = plain[size_t(zz * 4 + zx)];
                const int side = u->getPlayerId() ? 1 : 0;
                ++z.count[side];
                z.x[side] += p.x;
                z.z[side] += p.z;
            }
            benchmark::DoNotOptimize(plain.data());
        },
        double(battle.units.size()));
    state.SetLabel("1,000 soldiers over 16 zones, their stats, against binning them by division with a count and a centre");
}
BENCHMARK(BM_ZoneScan1000Units)->Unit(benchmark::kMicrosecond);

}  // namespace
