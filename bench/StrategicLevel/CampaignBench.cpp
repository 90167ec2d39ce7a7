/** @file CampaignBench.cpp The shipped campaign's running costs with every computer player active: a game day's work, the save and the load of the campaign. */
#include "StrategicLevel/ai/NorthmarkCampaign.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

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
    // The reference: the least a day reads, each city's growth and life quality.
    const SLCityManager& cities = *SLCityManager::getInstance();
    bench::sideBySide(
        state, [&] { campaign.runTo(campaign.level->getDayNumber(), RunningCampaign::kFramesPerDay); },
        [&] {
            float sum = 0;
            for (int i = 0; i < cities.getCityCount(); ++i)
                sum += cities.getCityById(i)->getGrowthRate(true) + cities.getCityById(i)->getRealLifeQuality();
            benchmark::DoNotOptimize(sum);
        });
    state.SetLabel("Northmark at day 10, every side computer-played and two wars, against reading each city's growth and quality");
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
    if (!campaign.session->saveToFile("bench.sav", error)) return state.SkipWithError("the campaign is not saved");
    std::vector<char> bytes;
    bench::readWhole("bench.sav", bytes);
    bool failed = false;
    bench::sideBySide(
        state, [&] { failed = failed || !campaign.session->saveToFile("bench.sav", error); },
        [&] { bench::writeWhole("bench_plain.sav", bytes); });
    if (failed) state.SkipWithError("the campaign is not saved");
    state.counters["file_kb"] = double(plat::fileSize("bench.sav")) / 1024.0;
    state.counters["goal_ms"] = 300;
    state.SetLabel("Northmark at day 30 saved, against writing the save's bytes with stdio");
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
    std::vector<char> bytes;
    bool failed = false;
    bench::sideBySide(
        state, [&] { failed = failed || !campaign.session->loadFromFile("bench.sav", error); },
        [&] { bench::readWhole("bench.sav", bytes); });
    if (failed) state.SkipWithError("the campaign is not loaded");
    state.counters["file_kb"] = double(plat::fileSize("bench.sav")) / 1024.0;
    state.counters["goal_ms"] = 1000;
    state.SetLabel("Northmark's day-30 save checked and loaded, against reading its bytes whole");
}
BENCHMARK(BM_CampaignLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
