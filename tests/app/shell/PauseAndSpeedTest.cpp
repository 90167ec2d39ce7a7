/** @file PauseAndSpeedTest.cpp Pause rules with the main menu and modal dialogs, and the game-speed steps. */
#include "app/shell/PauseAndSpeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host whose menu and dialog are switches, recording what it was told.
struct RecordingPauseHost : PauseHost {
    bool menu = false;
    bool modal = false;
    std::vector<std::string> told;
    bool mainMenuVisible() const override { return menu; }
    bool modalOverlayOpen() const override { return modal; }
    void levelPause(bool p) override { told.push_back(p ? "level pause" : "level resume"); }
    void levelSpeed(int s) override { told.push_back("level speed " + std::to_string(s)); }
    void pauseWorldSounds(bool p) override { told.push_back(p ? "sounds pause" : "sounds resume"); }
    void freezeScreenMessages(bool f) override { told.push_back(f ? "messages freeze" : "messages age"); }
    void showPauseText(bool s) override { told.push_back(s ? "pause text" : "no pause text"); }
};

} // namespace

TEST(PauseAndSpeed, PausingTellsLevelSoundsAndMessages)
{
    RecordingPauseHost host;
    PauseAndSpeed game(&host);
    game.setPause(true);
    EXPECT_TRUE(game.isPaused());
    EXPECT_EQ(host.told, (std::vector<std::string>{"level pause", "sounds pause", "messages freeze", "pause text"}));
    host.told.clear();
    game.setPause(true);  // no change: nothing told
    EXPECT_TRUE(host.told.empty());
    game.setPause(false);
    EXPECT_FALSE(game.isPaused());
    EXPECT_EQ(host.told.back(), "no pause text");
}

TEST(PauseAndSpeed, TheMainMenuRefusesPauseAndResume)
{
    RecordingPauseHost host;
    host.menu = true;
    host.modal = true;  // the menu's own modal overlay is no pause
    PauseAndSpeed game(&host);
    game.setPause(true);
    EXPECT_FALSE(game.isPaused());
    EXPECT_FALSE(game.isModalOverlayActive());
    EXPECT_TRUE(host.told.empty());
}

TEST(PauseAndSpeed, AModalDialogHoldsThePause)
{
    RecordingPauseHost host;
    PauseAndSpeed game(&host);
    game.setPause(true);
    host.modal = true;
    game.setPause(false);  // refused while the dialog is open
    EXPECT_TRUE(game.getPausedFlag());
    host.modal = false;
    game.setPause(false);
    EXPECT_FALSE(game.isPaused());

    // Not paused, a dialog open: the game counts as paused, toggling changes nothing.
    host.modal = true;
    EXPECT_TRUE(game.isPaused());
    host.told.clear();
    EXPECT_TRUE(game.togglePause());
    EXPECT_FALSE(game.getPausedFlag());
    EXPECT_TRUE(host.told.empty());
}

TEST(PauseAndSpeed, GameSpeedSteps)
{
    RecordingPauseHost host;
    PauseAndSpeed game(&host);
    game.setGameSpeed(0);
    EXPECT_TRUE(game.isPaused());
    EXPECT_EQ(game.getGameSpeed(), 0);
    EXPECT_EQ(host.told.back(), "level speed 0");

    game.setGameSpeed(2);
    EXPECT_FALSE(game.isPaused());
    EXPECT_EQ(game.getGameSpeed(), 2);

    // ChangeGameSpeed: 1 → 0 pauses, 0 → −1 resumes (slow motion); the level hears only of the pause.
    game.setGameSpeed(1);
    host.told.clear();
    EXPECT_EQ(game.changeGameSpeed(-1), 0);
    EXPECT_TRUE(game.isPaused());
    EXPECT_EQ(game.changeGameSpeed(-1), -1);
    EXPECT_FALSE(game.isPaused());
    for (const std::string& t : host.told) EXPECT_EQ(t.find("level speed"), std::string::npos);
}

TEST(PauseAndSpeed, ARunningSpeedClearsThePauseEvenInTheMainMenu)
{
    RecordingPauseHost host;
    PauseAndSpeed game(&host);
    game.setPause(true);
    host.menu = true;
    host.told.clear();
    game.setGameSpeed(2);
    EXPECT_FALSE(game.isPaused());
    // The refused resume told nobody: the sounds stay as they were.
    EXPECT_EQ(host.told, (std::vector<std::string>{"level speed 2"}));
}
