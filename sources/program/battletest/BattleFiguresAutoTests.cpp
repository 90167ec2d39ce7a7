/** @file BattleFiguresAutoTests.cpp The in-game suite "BattleFigures": a large battle's load, step and frame times, printed. */
#include "CampaignClash.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "app/CBrenmoor.h"
#include "app/dev/AutoTests.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "frontend/menus/MainMenu.h"
#include "gui/GuiEvents.h"
#include "render/levels/LevelLighting.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <cppunit/extensions/HelperMacros.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double wallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
/// The CPU time of this thread: the software renderer draws on it when it runs without threads of its own.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Figure {
    std::vector<double> samples;
    double mean() const
    {
        double sum = 0;
        for (double s : samples) sum += s;
        return samples.empty() ? 0 : sum / double(samples.size());
    }
    double worst() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
    double median() const
    {
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Battle figures: " << line;
    OCC::LogStream::endl(log);
}

std::string ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", value);
    return text;
}

std::string ratio(double project, double reference)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", reference > 0 ? project / reference : 0.0);
    return text;
}

/// Starts the map as the mission list does: the load's time (and its CPU time) and the time to its first frame drawn.
bool startAshford(CBrenmoor& app, double& load, double& loadCpu, double& toFirstFrame)
{
    app.SetGameMode(GameMode::MenuMission);
    const double start = wallMs(), startCpu = cpuMs();
    // The mission list's start: the menu goes, then the map starts.
    if (MainMenu* menu = MainMenu::getInstance(); menu && menu->isShown()) menu->show(false, true, false);
    if (!app.StartTacticLevel("Ashford.mpa", true)) return false;
    load = wallMs() - start;
    loadCpu = cpuMs() - startCpu;
    app.Update(1);
    app.Render();
    toFirstFrame = wallMs() - start;
    return app.GetTacticLevel() != nullptr;
}

/// Rifle squads of both sides in two lines facing each other across the point, until the field holds `units` men.
void fillTheField(TLUnitManager& manager, const Vector3& centre, int units)
{
    for (int row = 0; manager.getUnitCount() < units && row < 200; ++row) {
        const int player = row % 2;
        TLBaseSquad* squad = manager.createSquad(player == 0 ? "rifleman_ussr" : "rifleman_allies", player, false);
        CPPUNIT_ASSERT_MESSAGE("no rifle squad could be made", squad != nullptr);
        const float side = player == 0 ? -1.0f : 1.0f;
        const int column = row / 2;
        manager.placeSquadUnits(squad, centre + Vector3(float(column % 10) * 40.0f - 200.0f, 0.0f, side * (60.0f + float(column / 10) * 30.0f)),
                                4.0f);
    }
}

}  // namespace

/**
 * The largest of the first campaign's maps loaded as the level switch loads it, its field filled to
 * TARNVALE_FIGURES_UNITS men (default 600) of both sides facing each other, both war AIs on, then
 * TARNVALE_FIGURES_STEPS game steps (default 300) timed one frame each: the frame's update with its
 * game step, and the draw's CPU time. The figures go to the standard output and the log; the test
 * fails only when the battle cannot be set up.
 */
class BattleFiguresTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(BattleFiguresTest);
    CPPUNIT_TEST(aLargeBattlesFigures);
    CPPUNIT_TEST_SUITE_END();

public:
    void aLargeBattlesFigures()
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        CPPUNIT_ASSERT(app != nullptr);
        const char* unitsText = std::getenv("TARNVALE_FIGURES_UNITS");
        const char* stepsText = std::getenv("TARNVALE_FIGURES_STEPS");
        const int units = unitsText ? std::max(1, std::atoi(unitsText)) : 600;
        const int steps = stepsText ? std::max(1, std::atoi(stepsText)) : 300;

        // Every frame counts, without the frame limiter's wait.
        const bool perf = cvars::d_grPerf->getBool();
        cvars::d_grPerf->setInt(1);
        double load = 0, loadCpu = 0, firstFrame = 0;
        CPPUNIT_ASSERT_MESSAGE("the map did not load", startAshford(*app, load, loadCpu, firstFrame));
        auto* level = dynamic_cast<CTacticLevel*>(app->GetTacticLevel());
        CPPUNIT_ASSERT(level != nullptr);
        for (int i = 0; i < 600 && level->isStartPending(); ++i) {
            app->Update(1);
            app->Render();
        }
        CPPUNIT_ASSERT_MESSAGE("the battle did not start", !level->isStartPending());
        TLUnitManager* manager = TLUnitManager::getInstance();
        TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        CPPUNIT_ASSERT(manager && areas && areas->keyAreaCount() > 0);
        fillTheField(*manager, areas->keyArea(0)->position(), units);
        for (int player = 0; player < 2; ++player)
            if (TLPlayer* p = level->getTLPlayer(player)) p->setWarAIActive(true);
        app->SetGameSpeed(1);

        Figure update, frameOnly, draw;
        for (int i = 0; i < steps; ++i) {
            double t = cpuMs();
            app->Update(1);
            update.samples.push_back(cpuMs() - t);
            t = cpuMs();
            app->Render();
            draw.samples.push_back(cpuMs() - t);
            if (i % 10 == 0) {
                t = cpuMs();
                app->FrameUpdate();
                frameOnly.samples.push_back(cpuMs() - t);
            }
        }
        // The glow's cost on this battle's frame: frames drawn in turn with it ("AddGlow2") and without it
        // ("FogOfWarWithBump", what a battle draws with the glow switched off), which of the two goes first
        // alternating, the game stepping before each. The first pairs make the glow's targets and are left out.
        const char* glowText = std::getenv("TARNVALE_FIGURES_GLOW_FRAMES");
        const int glowFrames = glowText ? std::max(1, std::atoi(glowText)) : 30;
        CVar* glow = levels::glowEnabledVariable();
        const bool glowWas = glow->getBool();
        Figure glowOn, glowOff;
        for (int pair = -2; pair < glowFrames; ++pair)
            for (int turn = 0; turn < 2; ++turn) {
                const bool on = (turn == 0) == (pair % 2 == 0);
                glow->setInt(on ? 1 : 0);
                app->Update(1);
                const double t = cpuMs();
                app->Render();
                if (pair >= 0) (on ? glowOn : glowOff).samples.push_back(cpuMs() - t);
            }
        glow->setInt(glowWas ? 1 : 0);
        report("map Ashford, " + std::to_string(manager->getUnitCount()) + " units, " + std::to_string(steps) + " steps");
        report("mission load " + ms(load) + " (CPU " + ms(loadCpu) + ")");
        report("game step (frame update with one step, less the frame update alone) mean " +
               ms(update.mean() - frameOnly.mean()) + ", worst frame update with its step " + ms(update.worst()));
        report("frame CPU (update and draw) mean " + ms(update.mean() + draw.mean()) + ", draw mean " + ms(draw.mean()) +
               ", worst draw " + ms(draw.worst()));
        report("glow, the draw's CPU median: project (AddGlow2) " + ms(glowOn.median()) + ", reference (FogOfWarWithBump) " +
               ms(glowOff.median()) + ", ratio " + ratio(glowOn.median(), glowOff.median()) + " (" +
               std::to_string(glowOn.samples.size()) + " frames each)");

        // The same mission started again after this battle, from the main menu it went back to, against its first start.
        app->ShowMainMenu(false);
        for (int i = 0; i < 5; ++i) {
            app->Update(1);
            app->Render();
        }
        double reload = 0, reloadCpu = 0, secondFrame = 0;
        CPPUNIT_ASSERT_MESSAGE("the map did not load again", startAshford(*app, reload, reloadCpu, secondFrame));
        report("mission load again after the battle: project (the second start) " + ms(reload) + ", to its first frame " +
               ms(secondFrame) + "; reference (the first start) " + ms(load) + ", to its first frame " + ms(firstFrame) +
               "; ratio " + ratio(reload, load) + ", to the first frame " + ratio(secondFrame, firstFrame) + " (CPU of the loads " +
               ms(reloadCpu) + " against " + ms(loadCpu) + ")");

        // The hand-over of a clash of Northmark's campaign, the pre-battle dialog's Battle to the battle's first frame
        // on Ashford, against the same first start of the mission.
        app->ShowMainMenu(false);
        const auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                app->Update(1);
                app->Render();
            }
        };
        frames(5);
        if (MainMenu* menu = MainMenu::getInstance(); menu && menu->isShown()) menu->show(false, true, false);
        CPPUNIT_ASSERT_MESSAGE("the campaign did not start", app->StartStrategicGame(L"Northmark"));
        auto* campaign = dynamic_cast<CStrategicLevel*>(app->GetStrategicLevel());
        auto* session = campaign ? dynamic_cast<StrategicSession*>(campaign->getHost()) : nullptr;
        frames(5);
        int defender = -1;
        CPPUNIT_ASSERT_MESSAGE("no clash to hand over", session && battletest::armClash(*session, defender));
        ActionEvent battle;
        battle.command = "sl_battle_start_btn";
        const double handOverStart = wallMs();
        session->getBattles()->getDialog()->actionPerformed(&battle);
        app->Update(1);
        app->Render();
        const double handOver = wallMs() - handOverStart;
        CPPUNIT_ASSERT_MESSAGE("the clash was not fought on its map", app->GetTacticLevel() != nullptr);
        report("hand-over of a clash of Northmark's campaign: project (the dialog's Battle to the battle's first frame) " +
               ms(handOver) + "; reference (the mission's first start to its first frame) " + ms(firstFrame) + "; ratio " +
               ratio(handOver, firstFrame));
        cvars::d_grPerf->setInt(perf ? 1 : 0);
        app->ShowMainMenu(false);
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(BattleFiguresTest, "BattleFigures");
