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

#include "SideBySide.h"

#include <algorithm>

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
    // The reference: the fourteen colours looked up once into a table, the texels read from it.
    float green[14];
    for (int p = 0; p < 14; ++p) green[p] = nations.relations->getRelationColor(3, p).g;
    bench::sideBySide(
        state,
        [&] {
            for (int texel = 0; texel < 172 * 172; ++texel) sum += nations.relations->getRelationColor(3, (texel / 9) % 14).g;
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (int texel = 0; texel < 172 * 172; ++texel) sum += green[(texel / 9) % 14];
            benchmark::DoNotOptimize(sum);
        },
        172 * 172);
    state.SetItemsProcessed(state.iterations() * 172 * 172);
    state.SetLabel("the 172 x 172 diplomacy layer of 14 players, against a table of their fourteen colours");
}
BENCHMARK(BM_RelationColorLayer)->Unit(benchmark::kMicrosecond);

/// A strategic day: the relations' and the world policy's day, then every player's diplomacy.
void BM_DiplomacyDay(benchmark::State& state)
{
    Nations nations;
    // The reference: a plain day of a 14 x 14 relations table, each pair drifting back towards neutral.
    float table[14][14] = {};
    for (int a = 0; a < 14; ++a)
        for (int b = 0; b < 14; ++b) table[a][b] = float((a * 7 + b * 3) % 200) - 100.0f;
    bench::sideBySide(
        state,
        [&] {
            nations.relations->dailyUpdate();
            nations.stack.world->dailyUpdate();
            for (int id = 0; id < nations.players->getPlayerCount(); ++id) nations.stack.diplomacy->dailyUpdate(id);
        },
        [&] {
            for (auto& row : table)
                for (float& v : row) v = std::clamp(v - 0.01f * v, -100.0f, 100.0f);
            benchmark::DoNotOptimize(table);
        });
    state.SetLabel("12 nations and the pseudo players, a day, against a 14 x 14 relations table drifting to neutral");
}
BENCHMARK(BM_DiplomacyDay)->Unit(benchmark::kMicrosecond);

}  // namespace
