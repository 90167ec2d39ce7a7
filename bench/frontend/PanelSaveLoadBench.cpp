/** @file PanelSaveLoadBench.cpp Saving a running battle through the save and load panel and loading it from the main menu, in the real game. */

#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"
#include "app/ShellCVars.h"
#include "core/config/CVar.h"
#include "frontend/FrontEnd.h"
#include "frontend/menus/GameMenu.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "gui/GuiManager.h"
#include "platform/Files.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/factory/TacticalRegistrations.h"

#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

#include "GameRoot.h"

namespace {

CTacticLevel* battle(CBrenmoor& app) { return dynamic_cast<CTacticLevel*>(app.GetTacticLevel()); }

/// The mission's battle started from the menu and run past its fade-in.
bool startBattle(CBrenmoor& app)
{
    // As the mission list's start does: the menu goes, the battle starts as a mission.
    MainMenu::getInstance()->show(false, true, false);
    app.SetGameMode(GameMode::MenuMission);
    // No fade-in: the benchmark draws no frames, and the battle is ready once its set-up ran.
    shellvars::fadeIn->setFromText("false");
    if (!app.StartTacticLevel("Ashford.mpa", true) || !battle(app)) return false;
    for (int frame = 0; frame < 2000 && battle(app)->isStartPending(); ++frame) app.Update(33);
    return !battle(app)->isStartPending();
}

void setName(const std::wstring& name)
{
    if (gui_elements::GuiElement* field = gui_elements::GuiManager::instance()->getElement("file_name_saveload")) field->setCaption(name);
}

// Argument 0: the in-game menu's panel saves the running battle of the missions' map under one name
// (written over each time). Argument 1: the main menu's panel loads that save, the battle starting
// on its map and taking its state. Each iteration is checked: a save not written or a battle not
// loaded ends the benchmark with an error.
void BM_PanelSaveLoad(benchmark::State& state)
{
    MenuRoot root;
    InstallTacticalUnits();
    CBrenmoor app(L"Tarnvale");
    InstallTacticLevel(app);
    if (!app.AllGameInit(StartupArguments{})) {
        state.SkipWithError("no game window");
        app.AllGameDone(0);
        return;
    }
    SelectProfileByName(L"Bench");
    app.Update(1);  // the main menu shows
    SaveLoadPanel* panel = SaveLoadPanel::getInstance();
    if (!panel || !startBattle(app)) {
        state.SkipWithError("the battle did not start");
        app.AllGameDone(0);
        return;
    }
    const std::wstring name = L"Bench battle";
    const bool load = state.range(0) != 0;
    bool ok = true;
    auto save = [&] {
        ShowGameMenu(true);
        panel->show(false, CGameMenu::getInstance());
        setName(name);
        panel->close("btn_save_saveload");
        if (CurrentProfile()->hasSave(name)) panel->save();  // the overwrite question's Yes
        ShowGameMenu(false);
        return plat::fileExists(CurrentProfile()->getSavePath(name));
    };
    ok = save();
    // The reference: the save's bytes written, or read, whole with stdio.
    const std::string path = plat::nativePath(CurrentProfile()->getSavePath(name));
    std::vector<char> bytes;
    bench::readWhole(path, bytes);
    const std::string plain = path + ".plain";
    if (!load)
        bench::sideBySide(state, [&] { ok = ok && save(); }, [&] { bench::writeWhole(plain, bytes); });
    else
        bench::sideBySide(
            state,
            [&] {
                panel->close("btn_load_saveload");
                ok = ok && battle(app) && !MainMenu::getInstance()->isShown() && app.GetGameMode() == GameMode::MenuMission;
            },
            [&] { bench::readWhole(path, bytes); }, 1.0,
            [&] {
                app.ShowMainMenu(false);
                panel->show(true, MainMenu::getInstance());
                setName(name);
            });
    plat::deleteFile(CurrentProfile()->getSavePath(name) + ".plain");
    if (!ok) state.SkipWithError(load ? "the battle was not loaded" : "the battle was not saved");
    state.SetLabel(load ? std::string("Ashford's battle loaded from the main menu's panel, against reading the save's bytes whole")
                        : std::string("Ashford's battle saved from the in-game menu's panel, against writing the save's bytes with stdio"));
    state.counters["save_kb"] = double(plat::fileSize(CurrentProfile()->getSavePath(name))) / 1024.0;
    app.AllGameDone(0);
}
BENCHMARK(BM_PanelSaveLoad)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
