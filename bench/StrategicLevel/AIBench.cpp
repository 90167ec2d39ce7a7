/** @file AIBench.cpp The computer players' cost where it is paid every day: one strategic day of eight players' AIs. */
#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/diplomacy/DiplomacyStack.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

/// The parts not built yet cost nothing here: the figure is the player AI's own work and the foreign policy.
class SilentParts : public SLAIPartsFace {
public:
    SilentParts() { install(this); }
    ~SilentParts() override { install(nullptr); }
    void economistDay(int) override {}
    void economistWeeklyReview(int) override {}
    void hirePerson(int) override {}
    void chooseResearch(int) override {}
    void ensureMainPerson(int) override {}
    void developPersonSkills(int, int) override {}
    void builderWeek(int) override {}
    void personSkillsUpdate(int) override {}
    void agitateOurCities(int) override {}
    void increaseIndustryProduction(int) override {}
};

/// Eight nations and the pseudo players, some pairs at war, with the relations, the world policy and their diplomacies.
struct EightNations {
    EightNations() : params(table()), stack(params.root())
    {
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b)
                if ((a + b) % 3 == 0) stack.relations->setMutualRelationType(a, b, SLRelationsFace::Opponents, -50.0f);
        stack.world->recalculate();
        ais = std::make_unique<SLPlayerAIManager>(*stack.players);
    }
    ~EightNations() { ais.reset(); }
    static std::string table()
    {
        std::string body = "<object name=\"Players\">";
        for (int i = 0; i < 8; ++i) body += "<object name=\"N" + std::to_string(10 + i) + "\"/>";
        return body + "<object name=\"Neutral\"/><object name=\"Rebel\"/></object>";
    }

    ParamsTree params;
    CStrategicLevel level;
    SilentParts parts;
    DiplomacyStack stack;
    std::unique_ptr<SLPlayerAIManager> ais;
};

/// One day of the eight nations' AIs, the days running on so that the weekly and monthly steps come in their turn.
void BM_PlayerAIDayOfEightPlayers(benchmark::State& state)
{
    EightNations nations;
    int day = 1;
    for (auto _ : state) {
        nations.level.setDayNumber(day++);
        for (int id = 0; id < 8; ++id) nations.ais->dailyUpdate(id);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_PlayerAIDayOfEightPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
