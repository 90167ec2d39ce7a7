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

void BM_WarAIUpdate500ASide(benchmark::State& state)
{
    WarBattle battle;
    for (auto _ : state) {
        battle.ai->executeAI(1.0f / 30.0f);
        benchmark::DoNotOptimize(battle.ai->mode);
    }
    state.counters["groups"] = double(battle.ai->attackingGroups->getGroups().size());
}
BENCHMARK(BM_WarAIUpdate500ASide)->Unit(benchmark::kMicrosecond);

void BM_ZoneScan1000Units(benchmark::State& state)
{
    WarBattle battle;
    for (auto _ : state) {
        battle.zones->updateStats(1, -1, battle.units);
        benchmark::DoNotOptimize(battle.zones->getZone(0));
    }
}
BENCHMARK(BM_ZoneScan1000Units)->Unit(benchmark::kMicrosecond);

}  // namespace
