/** @file DiplomacyBench.cpp The relations' cost where it is paid often: the mini-map's diplomacy layer and a strategic day of every player's diplomacy. */
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/diplomacy/DiplomacyStack.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

/// Twelve nations and the pseudo players, some allied, some at war.
struct Nations {
    Nations() : params(table()), stack(params.root()), relations(stack.relations), players(stack.players)
    {
        for (int a = 0; a < 12; ++a)
            for (int b = a + 1; b < 12; ++b)
                relations->setMutualRelationType(a, b, (a + b) % 5 == 0 ? SLRelationsFace::Opponents : (a + b) % 7 == 0 ? SLRelationsFace::Allies
                                                                                                                     : SLRelationsFace::Neutral,
                                                 float(a - b));
    }
    static std::string table()
    {
        std::string body = "<object name=\"Players\">";
        for (int i = 0; i < 12; ++i) body += "<object name=\"N" + std::to_string(10 + i) + "\"/>";
        return body + "<object name=\"Neutral\"/><object name=\"Rebel\"/></object>";
    }

    ParamsTree params;
    DiplomacyStack stack;
    std::unique_ptr<CRelationsManager>& relations;
    std::unique_ptr<SLPlayersManager>& players;
};

/// One repaint of the mini-map's 172 × 172 diplomacy layer: a colour per texel, the owners changing every few texels.
void BM_RelationColorLayer(benchmark::State& state)
{
    Nations nations;
    float sum = 0.0f;
    for (auto _ : state) {
        for (int texel = 0; texel < 172 * 172; ++texel) sum += nations.relations->getRelationColor(3, (texel / 9) % 14).g;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 172 * 172);
}
BENCHMARK(BM_RelationColorLayer)->Unit(benchmark::kMicrosecond);

/// A strategic day: the relations' and the world policy's day, then every player's diplomacy.
void BM_DiplomacyDay(benchmark::State& state)
{
    Nations nations;
    for (auto _ : state) {
        nations.relations->dailyUpdate();
        nations.stack.world->dailyUpdate();
        for (int id = 0; id < nations.players->getPlayerCount(); ++id) nations.stack.diplomacy->dailyUpdate(id);
    }
}
BENCHMARK(BM_DiplomacyDay)->Unit(benchmark::kMicrosecond);

}  // namespace
