/** @file CampaignBench.cpp The shipped campaign's running costs with every computer player active: a game day's work, the save and the load of the campaign. */
#include "StrategicLevel/ai/NorthmarkCampaign.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/**
 * Northmark headless with every side computer-played (the local player's too) and the two wars the all-computer
 * campaign plays, in a game root of its own; `days` days run first, so the figures are of a campaign under way.
 */
struct RunningCampaign : aitest::NorthmarkCampaign {
    explicit RunningCampaign(int days) : NorthmarkCampaign("bench_campaign")
    {
        if (!level) return;
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        players.setMyPlayerAIEnabled(true);
        CRelationsManager& relations = *CRelationsManager::getInstance();
        relations.setMutualRelationType(players.getPlayerIdByName("Borovia"), players.getPlayerIdByName("Dravenna"), SLRelationsFace::Opponents, 0.0f);
        relations.setMutualRelationType(players.getPlayerIdByName("Carsland"), players.getPlayerIdByName("Alvenia"), SLRelationsFace::Opponents, 0.0f);
        runTo(days, kFramesPerDay);
    }
    /// Frames of a game day: every player has its day in one of them.
    static constexpr int kFramesPerDay = 8;
};

/// One game day: the steps of its frames with the players' AIs, the cities', the persons' and the map's day. Goal 5 ms.
void BM_CampaignDayWithEveryComputerPlayer(benchmark::State& state)
{
    RunningCampaign campaign(10);
    if (!campaign.level) {
        state.SkipWithError(campaign.why.c_str());
        return;
    }
    for (auto _ : state) campaign.runTo(campaign.level->getDayNumber(), RunningCampaign::kFramesPerDay);
    state.counters["players"] = SLPlayersManager::getInstance()->getPlayerCount();
    state.counters["last_day"] = campaign.level->getDayNumber();
    state.counters["goal_ms"] = 5;
}
BENCHMARK(BM_CampaignDayWithEveryComputerPlayer)->Unit(benchmark::kMillisecond);

/// The campaign written to its save file (day 30). Goal 300 ms.
void BM_CampaignSave(benchmark::State& state)
{
    RunningCampaign campaign(30);
    if (!campaign.level) {
        state.SkipWithError(campaign.why.c_str());
        return;
    }
    std::wstring error;
    for (auto _ : state)
        if (!campaign.session->saveToFile("bench.sav", error)) state.SkipWithError("the campaign is not saved");
    state.counters["file_kb"] = double(plat::fileSize("bench.sav")) / 1024.0;
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_CampaignSave)->Unit(benchmark::kMillisecond);

/// The day-30 save file checked and loaded into the running campaign. Goal 1 s.
void BM_CampaignLoad(benchmark::State& state)
{
    RunningCampaign campaign(30);
    std::wstring error;
    if (!campaign.level || !campaign.session->saveToFile("bench.sav", error)) {
        state.SkipWithError("no campaign to load");
        return;
    }
    for (auto _ : state)
        if (!campaign.session->loadFromFile("bench.sav", error)) state.SkipWithError("the campaign is not loaded");
    state.counters["file_kb"] = double(plat::fileSize("bench.sav")) / 1024.0;
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_CampaignLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
