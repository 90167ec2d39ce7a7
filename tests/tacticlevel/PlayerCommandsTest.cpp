/** @file PlayerCommandsTest.cpp The whole game: a player on the missions' map selects a squad with the mouse and sends it off. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/CBrenmoor.h"
#include "app/input/CDirectInput8.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "platform/Clock.h"
#include "platform/input/InputSystem.h"
#include "platform/keycodes.h"
#include "render/scene/SceneManager.h"
#include "support/FreshProcess.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "units/core/TLBaseUnit.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitFlags.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

/// A game root of the test's own: the checkout's data and configuration, a start-up script that does nothing.
class CommandsGameRoot {
public:
    CommandsGameRoot()
    {
        previous = std::filesystem::current_path();
        root = previous / ("commands_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "LuaScripts");
        const std::filesystem::path data = std::filesystem::path(TARNVALE_SOURCE_DIR) / "data";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "LuaScripts")
                std::filesystem::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LuaScripts" / "init_common.lua") << "-- the test drives the game\n";
        std::ifstream game(std::filesystem::path(TARNVALE_SOURCE_DIR) / "config.cfg");
        std::ofstream config(root / "config.cfg");
        config << game.rdbuf() << "\nwndModeScreen \"true\"\nstartUpVideo \"false\"\n";
        std::filesystem::current_path(root);
    }
    ~CommandsGameRoot()
    {
        std::filesystem::current_path(previous);
        if (::testing::Test::HasFailure()) return;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

private:
    std::filesystem::path previous, root;
};

/// The game started as the executable starts it, shut down however the test ends.
struct Game {
    std::unique_ptr<CBrenmoor> app = std::make_unique<CBrenmoor>(L"Tarnvale");
    bool up = false;
    Game()
    {
        InstallTacticalUnits();
        InstallTacticLevel(*app);
    }
    ~Game()
    {
        if (up) app->AllGameDone(0);
    }
    /// One frame of the game loop: the input polled and handed on, the level's frame and its steps.
    void frame() { app->Update(33); }
    CDirectInput8& input() const { return *CDirectInput8::getInstance(); }
    plat::input::InputSystem& devices() const { return *input().getInputSystem(); }
    /// The mouse moved by the player onto the screen point (the device reports movements).
    void moveMouseTo(const Vector3& screen)
    {
        const Vector3 at = input().mouse().CurPos;
        const float speed = input().mouse().speed;
        devices().injectMouseMotion(int32_t((screen.x - at.x) / speed), int32_t((screen.y - at.y) / speed), now());
        frame();
    }
    void button(int which, bool down)
    {
        devices().injectMouseButton(which, down, now());
        frame();
    }
    void click(int which)
    {
        button(which, true);
        button(which, false);
    }
    /// A key pressed and let go, as the keyboard reports it.
    void key(uint8_t code)
    {
        devices().injectKey(code, true, now());
        frame();
        devices().injectKey(code, false, now());
        frame();
    }
    static uint32_t now() { return uint32_t(plat::processMs()); }
};

}  // namespace

// The player's road into the battle: the mouse's records become the level's events through the
// shell's dispatch, a left click on a squad of the first map selects it, a right click on open
// ground sends it there, and its men walk to the point.
TEST(PlayerCommands, ASquadOnTheMissionsMapIsSelectedByAClickAndSentByARightClick)
{
    if (!testsupport::inFreshProcess()) {
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
        return;
    }
    CommandsGameRoot root;
    Game game;
    ASSERT_TRUE(game.app->AllGameInit(StartupArguments{}));
    game.up = true;
    cvars::d_grPerf->setFromText("true");  // every frame is taken, whatever the clock says
    game.frame();  // the start-up's main menu
    game.app->SetGameMode(3);
    ASSERT_TRUE(game.app->StartTacticLevel("ashford", true));
    auto* level = dynamic_cast<CTacticLevel*>(game.app->GetTacticLevel());
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 400 && level->isStartPending(); ++i) game.frame();
    ASSERT_FALSE(level->isStartPending()) << "the start's fade-in never ended";

    // The local player's first squad, its leader's place on the screen.
    TLUnitManager* units = TLUnitManager::getInstance();
    ASSERT_NE(units, nullptr);
    TLBaseSquad* squad = nullptr;
    for (int i = 0; i < units->getSquadCount() && !squad; ++i)
        if (units->getSquad(i)->getPlayerId() == level->getMyPlayerId() && units->getSquad(i)->getUnitCount() > 0)
            squad = units->getSquad(i);
    ASSERT_NE(squad, nullptr) << "no squad of the local player " << level->getMyPlayerId();
    CSceneManager* scene = level->getSceneManager();
    ASSERT_NE(scene, nullptr);
    TLBaseUnit* leader = squad->getUnit(0);
    const Vector3 onScreen = scene->worldToScreen(leader->getPosition());
    Vector3 low, high;
    game.input().getMouseRange(low, high);
    ASSERT_TRUE(onScreen.x > low.x && onScreen.x < high.x && onScreen.y > low.y && onScreen.y < high.y)
        << "the camera does not show the first squad: " << onScreen.x << ", " << onScreen.y;

    game.moveMouseTo(onScreen);
    EXPECT_NEAR(game.input().mouse().CurPos.x, onScreen.x, 1.5f);
    game.click(0);
    CTLSelect* selection = level->getSelection(level->getMyPlayerId());
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->isSelected(squad)) << "the click did not select the squad";
    EXPECT_TRUE(squad->hasFlag(UF_SELECTED));

    // Open ground well away on the screen; where the level picks it is where the men go.
    const float side = onScreen.x < (low.x + high.x) / 2 ? 1.0f : -1.0f;
    const Vector3 there(onScreen.x + side * 350, onScreen.y, 0);
    game.moveMouseTo(there);
    const Vector3 goal = level->getOrders()->getPickedPoint();
    auto groundDistance = [&] {
        const Vector3 d = squad->calcCenter(true) - goal;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    const float away = groundDistance();
    ASSERT_GT(away, 120.0f) << "the second point is no way off";
    EXPECT_EQ(LevelShell::current().cursorName(), "default") << "over open ground with a selection";
    game.click(1);
    EXPECT_TRUE(leader->getMainQueue()->isExecuting("AICMoveToEx")) << "the right click gave no move";
    EXPECT_EQ(LevelShell::current().cursorName(), "default");

    float closest = away;
    int frames = 0;
    for (; frames < 1800 && closest > 40.0f; ++frames) {
        game.frame();
        closest = std::min(closest, groundDistance());
    }
    EXPECT_LT(closest, 40.0f) << "the squad did not walk to the point, " << away << " away";
    EXPECT_GT(frames, 30) << "the men arrived at once";
    EXPECT_TRUE(selection->isSelected(squad)) << "the order keeps the selection";
}
