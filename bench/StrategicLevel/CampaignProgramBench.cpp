/** @file CampaignProgramBench.cpp The campaign in the program itself: a map frame with the HUD beside one without, and the hand-over of a clash to its battle's first drawn frame. */
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicLevelInstall.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "core/config/CoreCVars.h"
#include "gui/GuiEvents.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "strategicbattle/StrategicBattleHost.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "SideBySide.h"
#include "program/battletest/CampaignClash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The program as it plays (the shell with both levels and the host of the campaign's battles) in a game root of
/// its own over the checkout's data, with the shipped campaign started from the main menu (or, `campaign` false,
/// at the main menu, the campaign started later by startCampaign).
struct CampaignProgram {
    explicit CampaignProgram(bool campaign = true)
    {
        namespace fs = std::filesystem;
        const fs::path root = previous / "bench_campaign_battle";
        fs::remove_all(root);
        fs::create_directories(root);
        fs::create_directory_symlink(fs::path(TARNVALE_SOURCE_DIR) / "data", root / "data");
        for (const char* config : {"config.cfg", "config.ai"}) fs::copy_file(fs::path(TARNVALE_SOURCE_DIR) / config, root / config);
        std::ofstream(root / "config.own") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\nsl_AutoSaveBeforeBattle \"false\"\n";
        fs::current_path(root);
        InstallTacticalUnits();
        app = std::make_unique<CBrenmoor>(L"Tarnvale");
        InstallTacticLevel(*app);
        InstallStrategicLevel(*app);
        host = std::make_unique<StrategicBattleHost>(*app);
        started = app->AllGameInit(StartupArguments{});
        if (!started) return;
        cvars::d_grPerf->setFromText("true");  // every frame is taken at once
        app->Update(1);
        if (campaign) startCampaign();
    }
    bool startCampaign()
    {
        level = app->StartStrategicGame(L"Northmark") ? dynamic_cast<CStrategicLevel*>(app->GetStrategicLevel()) : nullptr;
        session = level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
        return session != nullptr;
    }
    ~CampaignProgram()
    {
        if (started) app->AllGameDone(0);
        host.reset();
        app.reset();
        std::filesystem::current_path(previous);
    }

    /// A local general with three rifle squads attacks a neighbour's city held by two; the pre-battle question waits.
    bool attack() { return battletest::armClash(*session, defender); }

    /// The battle won by the attackers and the campaign back; false when it did not come back.
    bool endBattle()
    {
        if (CTacticLevel* battle = CTacticLevel::getInstance()) TLUnitManager::getInstance()->killAllUnits(battle->getPlayerIdByStrategicId(defender), false);
        for (int i = 0; i < 5000 && app->GetTacticLevel(); ++i) app->Update(1);
        if (SLBattleStatsDlg* statistics = session->getBattles()->getStatisticsDialog()) statistics->hide();
        return !app->GetTacticLevel();
    }

    std::filesystem::path previous = std::filesystem::current_path();
    std::unique_ptr<CBrenmoor> app;
    std::unique_ptr<StrategicBattleHost> host;
    bool started = false;
    CStrategicLevel* level = nullptr;
    StrategicSession* session = nullptr;
    int defender = -1;
};

/**
 * One frame of the campaign's map (its step and its drawing) with the HUD's panels, and the same frame with every
 * panel hidden, in turn: the HUD's share of a strategic frame. Goal: at most twice the frame without it.
 */
void BM_StrategicFrameWithTheHudBesideTheMapAlone(benchmark::State& state)
{
    CampaignProgram program;
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (!program.session || !overlays) {
        state.SkipWithError("the campaign does not start");
        return;
    }
    // A few frames first, so that the panels have their contents.
    for (int i = 0; i < 10; ++i) program.app->Update(1), program.app->Render();
    std::vector<gui_elements::Overlay*> hud;
    for (const auto& [name, overlay] : overlays->getOverlays())
        if (overlay && overlay->isVisible() && overlay != overlays->getCursorOverlay()) hud.push_back(overlay);
    const auto frame = [&](bool withHud) {
        for (gui_elements::Overlay* overlay : hud) {
            if (withHud)
                overlay->show();
            else
                overlay->hide();
        }
        program.app->Update(1);
        program.app->Render();
    };
    bench::sideBySide(state, [&] { frame(true); }, [&] { frame(false); });
    state.SetLabel("Northmark's campaign map, its frame with the HUD's " + std::to_string(hud.size()) + " panels against without them");
    state.counters["panels"] = double(hud.size());
    state.counters["goal_ratio"] = 2;
}
BENCHMARK(BM_StrategicFrameWithTheHudBesideTheMapAlone)->Unit(benchmark::kMillisecond);

/// The start button, the tactical level made on the city's map with the armies' squads, and its first frame drawn. Goal 3 s.
void BM_HandOverToTheBattlesFirstFrame(benchmark::State& state)
{
    CampaignProgram program;
    if (!program.session) {
        state.SkipWithError("the campaign does not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!program.attack()) {
            state.SkipWithError("no clash to hand over");
            break;
        }
        state.ResumeTiming();
        ActionEvent start;
        start.command = "sl_battle_start_btn";
        program.session->getBattles()->getDialog()->actionPerformed(&start);
        program.app->Update(1);
        program.app->Render();
        state.PauseTiming();
        if (!program.host->isBattleRunning() || !program.endBattle()) {
            state.SkipWithError("the battle was not fought on its map, or did not come back");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 3000;
    state.SetLabel("the project side of BM_HandOverAgainstFirstMissionLoad: Northmark's clash to the battle's first frame");
}
// Each hand-over takes a city of the neighbour's; it has a few.
BENCHMARK(BM_HandOverToTheBattlesFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/**
 * The hand-over of a clash of Northmark's campaign (the pre-battle dialog's Battle to the battle's first drawn frame)
 * against the reference the goal names: the first mission load of the game from the mission list, of the map the
 * campaign's battles are fought on, to its first drawn frame. The reference runs first, in the program just started
 * at its main menu (a first load can be timed once a process); then the campaign starts and hands over three clashes.
 * `project_ms` is their median, `reference_ms` the first load, `ratio` the one over the other (goal 1.1); `back_ms`
 * is the median of the way back, from the defenders' fall to the campaign running again (the battle's end and its
 * fade-out included).
 */
void BM_HandOverAgainstFirstMissionLoad(benchmark::State& state)
{
    CampaignProgram program(false);
    if (!program.started) {
        state.SkipWithError("the program does not start");
        return;
    }
    const std::string map = "Ashford.mpa";
    std::vector<double> handOvers, backs;
    double reference = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        program.app->SetGameMode(GameMode::MenuMission);
        auto start = Clock::now();
        if (!program.app->StartTacticLevel(map, true)) {
            state.SkipWithError("the mission's map does not start");
            return;
        }
        program.app->Update(1);
        program.app->Render();
        reference = msSince(start);
        program.app->ShowMainMenu(false);
        if (!program.startCampaign()) {
            state.SkipWithError("the campaign does not start");
            return;
        }
        for (int clash = 0; clash < 3; ++clash) {
            if (!program.attack()) {
                state.SkipWithError("no clash to hand over");
                return;
            }
            ActionEvent battle;
            battle.command = "sl_battle_start_btn";
            start = Clock::now();
            program.session->getBattles()->getDialog()->actionPerformed(&battle);
            program.app->Update(1);
            program.app->Render();
            handOvers.push_back(msSince(start));
            if (!program.host->isBattleRunning()) {
                state.SkipWithError("the battle was not fought on its map");
                return;
            }
            start = Clock::now();
            if (!program.endBattle()) {
                state.SkipWithError("the battle did not come back");
                return;
            }
            backs.push_back(msSince(start));
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.SetLabel("Northmark's campaign, three clashes handed over to " + map + ", against " + map + "'s first mission load");
    state.counters["project_ms"] = median(handOvers);
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = reference > 0 ? median(handOvers) / reference : 0.0;
    state.counters["back_ms"] = median(backs);
    state.counters["goal_ratio"] = 1.1;
}
BENCHMARK(BM_HandOverAgainstFirstMissionLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
