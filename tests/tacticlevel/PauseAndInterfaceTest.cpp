/** @file PauseAndInterfaceTest.cpp The level's pause and game speed, its HUD, direct control, the orders it sends and the control groups. */
#include <gtest/gtest.h>

#include "BattleTestSupport.h"
#include "app/input/TLModifierFlags.h"
#include "tacticlevel/level/VariableLookup.h"

namespace {

using battletest::Battle;

/** The shell's pause rules over the level, as the game's shell drives it. */
struct LevelPause : PauseHost {
    CTacticLevel* level = nullptr;
    void levelPause(bool pause) override { level->setPause(pause); }
    void levelSpeed(int speed) override { level->setSpeed(speed); }
};

/** The local player's modifier keys for the test's lifetime. */
struct Keys {
    int id;
    Keys(int playerId, bool shift, bool ctrl, bool alt) : id(playerId)
    {
        TLModifierFlags& keys = TLModifierFlags::instance();
        keys.shift[id] = shift, keys.ctrl[id] = ctrl, keys.alt[id] = alt;
    }
    ~Keys()
    {
        TLModifierFlags& keys = TLModifierFlags::instance();
        keys.shift[id] = keys.ctrl[id] = keys.alt[id] = false;
    }
};

TEST(PauseAndInterface, TheSpeedIndexOfAGameSpeedAndTheSpeedOfAnIndex)
{
    Battle b;
    const struct {
        int speed, index;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(b.level->getSpeedIndex(c.speed), c.index) << c.speed;
    EXPECT_EQ(b.level->getSpeedAt(0), 0);
    EXPECT_EQ(b.level->getSpeedAt(1), 1);
    EXPECT_EQ(b.level->getSpeedAt(2), 3);
    const leveltest::VariableScope speeds(tlvars::find("tl_GameSpeeds"), "0 2 4.7");
    EXPECT_EQ(b.level->getSpeedIndex(1), 1);
    EXPECT_EQ(b.level->getSpeedIndex(3), 2);
    EXPECT_EQ(b.level->getSpeedAt(2), 4);
}

TEST(PauseAndInterface, APauseKeepsTheSpeedAndTheResumeReturnsToIt)
{
    Battle b;
    LevelPause host;
    host.level = b.level.get();
    PauseAndSpeed pause(&host);
    b.shell.pause = &pause;
    pause.setGameSpeed(3);
    EXPECT_EQ(b.hud->buttons.back(), "tl_up_ffwd");
    pause.setGameSpeed(0);
    EXPECT_TRUE(pause.isPaused());
    EXPECT_EQ(b.hud->buttons.back(), "tl_up_stop");
    EXPECT_EQ(b.level->getKeptSpeed(), 3);
    EXPECT_EQ(b.level->getSpeedIndexNow(), 0);
    // The pause button's resume goes back to speed 3.
    pause.setPause(false);
    EXPECT_EQ(pause.getGameSpeed(), 3);
    EXPECT_EQ(b.hud->buttons.back(), "tl_up_ffwd");
    pause.setGameSpeed(1);
    EXPECT_EQ(b.hud->buttons.back(), "tl_up_play");
    pause.setGameSpeed(-1);
    EXPECT_EQ(b.hud->buttons.back(), "tl_up_play");
    EXPECT_EQ(b.level->getSpeedIndexNow(), 0);
    // Without a top panel nothing lights and a resume restores no speed.
    b.hud->top = false;
    b.hud->buttons.clear();
    pause.setGameSpeed(2);
    pause.setPause(true);
    pause.setPause(false);
    EXPECT_TRUE(b.hud->buttons.empty());
    EXPECT_EQ(pause.getGameSpeed(), 2);
}

TEST(PauseAndInterface, TheHudIsBuiltOnlyWhereItCanBe)
{
    Battle b;
    ASSERT_TRUE(b.debug);
    // The map of the test has no mini-map: the HUD cannot be built, but the unit debugger is there.
    EXPECT_FALSE(b.level->createHUD());
    EXPECT_EQ(b.hud->built, 0);
    EXPECT_EQ(b.debug->made, 1);
    EXPECT_TRUE(b.level->destroyHUD());
    EXPECT_EQ(b.debug->dropped, 1);
    {
        // Without the battle's panels the developer still has the unit debugger.
        const leveltest::VariableScope noGui(tlvars::find("tl_guiEnabled"), "false");
        EXPECT_TRUE(b.level->createHUD());
        EXPECT_EQ(b.hud->built, 0);
        EXPECT_EQ(b.debug->made, 2);
    }
    // The main menu's live battle makes nothing.
    b.shell.mode = GameMode::MenuMap;
    EXPECT_TRUE(b.level->createHUD());
    EXPECT_EQ(b.hud->built, 0);
    EXPECT_EQ(b.debug->made, 2);
    EXPECT_TRUE(b.level->destroyHUD());
    EXPECT_EQ(b.shell.overlays.back(), "-TL_RightPanelOvl");
}

TEST(PauseAndInterface, OnlyATankCanBeDrivenAndTheInterfaceAndCameraFollow)
{
    Battle b;
    // Direct control rewrites the camera's limits; the test's end puts them back.
    const leveltest::VariableScope limits(tlvars::tl_camLimit, tlvars::tl_camLimit->getValueText());
    b.units->tanks = {{7, false}, {8, false}};
    b.level->setDirectControlUnit(7);
    EXPECT_EQ(b.level->getDirectControlUnit(), 7u);
    EXPECT_FLOAT_EQ(tlvars::tl_camLimit->value.f[0], 400.0f);
    EXPECT_FLOAT_EQ(tlvars::tl_camLimit->value.f[1], 1050.0f);
    EXPECT_EQ(b.shell.overlays.back(), "+TLDirectUnitInterface");
    EXPECT_EQ(b.hud->hides, 1);
    // A second tank ends the first control.
    b.level->setDirectControlUnit(8);
    EXPECT_EQ(b.units->directBits, (std::vector<std::pair<uint32_t, bool>>{{7, true}, {7, false}, {8, true}}));
    // A unit that is no tank only ends the control.
    b.level->setDirectControlUnit(99);
    EXPECT_EQ(b.level->getDirectControlUnit(), 0u);
    EXPECT_FLOAT_EQ(tlvars::tl_camLimit->value.f[0], 600.0f);
    EXPECT_FLOAT_EQ(tlvars::tl_camLimit->value.f[1], 1200.0f);
    EXPECT_EQ(b.shell.overlays.back(), "-TLDirectUnitInterface");
    EXPECT_EQ(b.shell.cursor, "default");
    // A driven tank that died leaves the interface as it was.
    b.level->setDirectControlUnit(7);
    b.units->tanks[7] = true;
    const int shows = b.hud->shows;
    b.level->setDirectControlUnit(0);
    EXPECT_EQ(b.hud->shows, shows);
}

TEST(PauseAndInterface, TheLocalPlayersOrderGoesToItsSelectionUnlessItIsRefused)
{
    Battle b;
    const leveltest::VariableScope limits(tlvars::tl_camLimit, tlvars::tl_camLimit->getValueText());
    b.selection(0).squads = {11, 12};
    const struct {
        const char* what;
        bool arrange, driving;
        float cooldown;
        bool shift, alt;
        bool sent;
        unsigned flags;  // the order target's bits besides the point's
    } cases[] = {
        {"a plain order", false, false, 0, false, false, true, 0x2},
        {"with Shift it is appended", false, false, 0, true, false, true, 0x2 | 0x4},
        {"with Alt the other move", false, false, 0, false, true, true, 0x2 | 0x10},
        {"refused in arrange mode", true, false, 0, false, false, false, 0},
        {"refused under direct control", false, true, 0, false, false, false, 0},
        {"refused while cooling down", false, false, 5, false, false, false, 0},
    };
    b.units->tanks = {{7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const leveltest::VariableScope delay(tlvars::find("tl_TimeDelaySendUnits"), std::to_string(c.cooldown));
        b.units->orders.clear();
        b.shell.sounds.clear();
        b.areas->arranging = c.arrange;
        b.level->setDirectControlUnit(c.driving ? 7 : 0);
        const Keys keys(0, c.shift, false, c.alt);
        if (c.cooldown > 0) b.level->sendOrder(Vector3(1, 0, -1), 0);  // starts the cool-down
        b.units->orders.clear();
        b.shell.sounds.clear();
        b.level->sendOrder(Vector3(100, 0, -200), 0);
        ASSERT_EQ(b.units->orders.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(b.shell.sounds.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        const auto& [order, squads] = b.units->orders[0];
        EXPECT_EQ(squads, (std::vector<uint32_t>{11, 12}));
        EXPECT_EQ(order.flags, c.flags | 0x20);
        EXPECT_EQ(order.playerId, 0);
        EXPECT_EQ(order.point, Vector3(100, 0, -200));
        EXPECT_EQ(b.shell.sounds[0], "@Send.wav");
        // The cool-down of a plain order runs out with the frames.
        b.level->frameUpdate(1.0f);
    }
    // An empty selection sends nothing.
    b.level->setDirectControlUnit(0);
    b.areas->arranging = false;
    b.units->orders.clear();
    b.selection(0).squads.clear();
    b.level->sendOrder(Vector3(1, 0, -1), 1);
    EXPECT_TRUE(b.units->orders.empty());
}

TEST(PauseAndInterface, DigitKeysSelectAssignAndFocusControlGroups)
{
    Battle b;
    battletest::TestSelection& selection = b.selection(0);
    const int key3 = 4;  // the digit 3 is the key code 4: group 2
    {
        const Keys keys(0, false, true, false);
        EXPECT_TRUE(b.level->selectGroup(key3));
    }
    {
        const Keys keys(0, true, true, false);
        b.level->selectGroup(5);
    }
    EXPECT_EQ(selection.calls, (std::vector<std::string>{"assign 2 clear", "assign 3"}));
    selection.calls.clear();
    // A group already selected: Shift takes it away. Another digit in between ends a double tap; a
    // second tap of the same digit within 300 ms centres the camera on the group.
    {
        const Keys keys(0, true, false, false);
        EXPECT_FALSE(b.level->selectGroup(key3));
    }
    b.level->selectGroup(5);
    EXPECT_TRUE(b.level->selectGroup(key3));
    EXPECT_TRUE(b.level->selectGroup(key3));
    EXPECT_EQ(selection.calls,
              (std::vector<std::string>{"deselect 2", "select 3 clear", "select 2 clear", "select 2 clear", "focus 2"}));
}

TEST(PauseAndInterface, ArrangeModeStopsTheAIButNotDuringTheStartOrAfterTheEnd)
{
    Battle b;
    TLPlayer::partMakers().warAI = [](TLPlayer&) { return std::make_unique<PlayerWarAIPart>(); };
    b.player(0).createWarAI(false, true);
    b.player(1).createWarAI(false, false);
    b.level->setArrangeMode(true);
    EXPECT_TRUE(b.level->isAIStopped());
    EXPECT_TRUE(b.areas->arranging);
    EXPECT_FALSE(b.player(1).isWarAIActive());
    b.level->setArrangeMode(false);
    EXPECT_TRUE(b.player(1).isWarAIActive());
    EXPECT_FALSE(b.player(0).isWarAIActive());
    b.level->lockInputAfterFade();
    b.level->setArrangeMode(true);
    EXPECT_FALSE(b.level->isAIStopped());
    EXPECT_FALSE(b.areas->arranging);
}

}  // namespace
