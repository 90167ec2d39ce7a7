/** @file LevelSwitchTest.cpp Level types, scene managers, starting maps and the editor with small stand-in levels. */
#include "app/shell/LevelSwitch.h"

#include "app/shell/PauseAndSpeed.h"
#include "core/config/CVar.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Scene managers are only compared by address here; these stand for two distinct ones.
CSceneManager* const kLevelScene = reinterpret_cast<CSceneManager*>(0x1000);
CSceneManager* const kStrategicScene = reinterpret_cast<CSceneManager*>(0x2000);

// Writes what is done to it into the host's journal. The journal is borrowed, and even the
// destructor writes to it, so the host must outlive the level.
struct SmallLevel : GameLevel {
    std::vector<std::string>* journal;
    bool loads;
    explicit SmallLevel(std::vector<std::string>* j, bool l) : journal(j), loads(l) {}
    ~SmallLevel() override { journal->push_back("level deleted"); }
    bool loadMap(const std::string& name) override
    {
        journal->push_back("load " + name);
        return loads;
    }
    void startNewMap() override { journal->push_back("new map"); }
    void activate() override { journal->push_back("activate"); }
    void setAIStopped(bool stopped) override { journal->push_back(stopped ? "AI stopped" : "AI runs"); }
    CSceneManager* getSceneManager() const override { return kLevelScene; }
    // An id other than 0 or 1, so GetMyPlayerId() returning 3 shows that the answer came from the
    // level.
    int getMyPlayerId() const override { return 3; }
};

struct SmallHost : LevelSwitchHost {
    std::vector<std::string> journal;
    // Copied into a level when it is made: changing it affects the next level, not one that
    // already exists.
    bool mapsLoad = true;
    bool strategic = false;
    bool fade = false;
    bool hotkeys = false;
    bool loadingShown = false;
    std::unique_ptr<GameLevel> makeTacticLevel() override { return std::make_unique<SmallLevel>(&journal, mapsLoad); }
    std::unique_ptr<GameLevel> makeEditor() override { return std::make_unique<SmallLevel>(&journal, mapsLoad); }
    CSceneManager* strategicSceneManager() const override { return strategic ? kStrategicScene : nullptr; }
    void ensureStrategicSceneManager() override { strategic = true; }
    bool fadeInWanted() const override { return fade; }
    void fadeIn() override { journal.push_back("fade in"); }
    void setHackHotkeys(bool on) override { hotkeys = on; }
    void showLoadingScreen(const std::string&, int, const std::string&) override { loadingShown = true; }
    void hideLoadingScreen() override { loadingShown = false; }
};

// The member order matters: levels holds references to host and pause, so it is declared last and
// destroyed first. A level deleted along with it can then still write to host.journal.
struct LevelSwitchFixture {
    SmallHost host;
    PauseAndSpeed pause;
    LevelSwitch levels{host, pause};
};

} // namespace

TEST(LevelSwitch, SwitchSceneManagerTable)
{
    LevelSwitchFixture f;
    ASSERT_TRUE(f.levels.StartTacticLevel("a.mpa", false));
    // The rows run in order on one fixture, each starting from the state the last one left. Type 1
    // takes the level out of use without deleting it; type 0 is refused, so the type stays 1, yet
    // the level is current again afterwards.
    const struct {
        int type;
        bool result;
        int levelTypeAfter;
        bool levelIsCurrent;
    } cases[] = {{1, true, 1, false}, {0, false, 1, true}, {3, true, 3, true}, {2, true, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(f.levels.SwitchSceneManager(c.type), c.result);
        EXPECT_EQ(f.levels.getLevelType(), c.levelTypeAfter);
        EXPECT_EQ(f.levels.getCurrentLevel() != nullptr, c.levelIsCurrent);
    }
}

TEST(LevelSwitch, CurrentSceneManagerTable)
{
    const struct {
        const char* what;
        int levelType;
        bool strategic, level, missionInMenu;
        CSceneManager* drawn;
    } cases[] = {
        {"menu over the strategic scene", 1, true, true, true, kStrategicScene},
        {"menu with a live map and no strategic scene", 1, false, true, true, kLevelScene},
        {"menu without either", 1, false, true, false, nullptr},
        {"tactical level", 2, true, true, false, kLevelScene},
        {"editor without a level", 3, true, false, false, nullptr},
        {"no level type", 0, true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each row, so no level or strategic scene carries over from the row
        // before.
        LevelSwitchFixture f;
        if (c.level) {
            ASSERT_TRUE(f.levels.StartTacticLevel("a.mpa", false));
        }
        f.host.strategic = c.strategic;
        f.levels.setMissionInMenu(c.missionInMenu);
        // Set last because StartTacticLevel() leaves the type at 2, which would overwrite the type
        // of the row.
        f.levels.setLevelType(c.levelType);
        EXPECT_EQ(f.levels.GetCurrentSceneManager(), c.drawn);
    }
}

TEST(LevelSwitch, AMissionStartsPausedUnlessFromTheListOrBehindTheMenu)
{
    for (GameMode mode : {GameMode::MainMenu, GameMode::Mission, GameMode::MenuMission, GameMode::MenuMap}) {
        SCOPED_TRACE(int(mode));
        LevelSwitchFixture f;
        f.levels.setGameMode(mode);
        ASSERT_TRUE(f.levels.StartTacticLevel("battle.mpa", false));
        // MainMenu and Mission start paused; MenuMission and MenuMap start running. The rest of
        // the state is the same in all four modes.
        EXPECT_EQ(f.pause.isPaused(), mode != GameMode::MenuMission && mode != GameMode::MenuMap);
        EXPECT_EQ(f.levels.getLevelType(), 2);
        EXPECT_EQ(f.levels.getCurrentMapName(), "battle.mpa");
        EXPECT_EQ(f.levels.GetMyPlayerId(), 3);
        EXPECT_FALSE(f.host.loadingShown);
    }
}

TEST(LevelSwitch, AMapThatFailsToLoadLeavesNoHalfLevel)
{
    LevelSwitchFixture f;
    // Creates the strategic scene manager, which the failed load further down needs as the scene
    // to fall back to.
    f.levels.ShowMainMenu(false);
    ASSERT_TRUE(f.levels.StartTacticLevel("good.mpa", false));
    // Puts the good level behind the menu: the type becomes 1 and the level is no longer current,
    // but it is still alive when the broken map is started.
    f.levels.SwitchSceneManager(1);
    f.host.mapsLoad = false;
    LogCapture log;
    EXPECT_FALSE(f.levels.StartTacticLevel("broken.mpa", false));
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("\"broken.mpa\""));
    // The earlier good level is gone too, not just the broken one: a failed start does not bring
    // back the level it was to replace.
    EXPECT_EQ(f.levels.getTacticLevel(), nullptr);
    EXPECT_EQ(f.levels.getCurrentLevel(), nullptr);
    EXPECT_EQ(f.levels.getLevelType(), 1);  // back over the strategic scene
    // The name changes only when a load succeeds, so it still tells of the last good map although
    // its level no longer exists.
    EXPECT_EQ(f.levels.getCurrentMapName(), "good.mpa");
    EXPECT_FALSE(f.host.loadingShown);
    EXPECT_EQ(f.levels.GetCurrentSceneManager(), kStrategicScene);

    EXPECT_FALSE(f.levels.CreateTacticLevel(""));  // an empty name loads nothing
    EXPECT_TRUE(log.contains("empty name"));
}

TEST(LevelSwitch, EditorTurnsHotkeysOnAndAStartedMapTurnsThemOff)
{
    LevelSwitchFixture f;
    GameLevel* editor = f.levels.StartEditor("");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.levels.getLevelType(), 3);
    EXPECT_TRUE(f.host.hotkeys);
    EXPECT_FALSE(f.levels.IsGameplayActive());
    // An empty name gives the editor a new map, so no "load" entry comes before "activate".
    EXPECT_EQ(f.host.journal, (std::vector<std::string>{"new map", "activate"}));
    EXPECT_EQ(f.levels.StartEditor("other.mpa"), editor);  // already editing: the same level
    // Unlike StartEditor(), which hands back the running editor, CreateEditor() refuses while
    // there is one.
    EXPECT_FALSE(f.levels.CreateEditor("x.mpa"));

    ASSERT_TRUE(f.levels.StartTacticLevel("a.mpa", false));
    EXPECT_FALSE(f.host.hotkeys);
    // Starting the map already turned the hotkeys off. They are forced on here so that the final
    // false can only come from EndTacticLevel().
    f.host.hotkeys = true;
    f.levels.EndTacticLevel();
    EXPECT_FALSE(f.host.hotkeys);
    EXPECT_EQ(f.levels.getTacticLevel(), nullptr);
}

TEST(LevelSwitch, TheMainMenuWithAndWithoutALiveMap)
{
    LevelSwitchFixture f;
    // Starts away from the normal speed, so the 1 read below shows that opening the menu resets
    // it.
    f.pause.setGameSpeed(3);
    f.levels.ShowMainMenu(false);
    EXPECT_EQ(f.levels.getLevelType(), 1);
    EXPECT_EQ(f.levels.getGameMode(), GameMode::MainMenu);
    EXPECT_EQ(f.levels.GetCurrentSceneManager(), kStrategicScene);
    EXPECT_EQ(f.pause.getGameSpeed(), 1);

    f.levels.setMissionInMenu(true);
    f.host.fade = true;
    f.levels.ShowMainMenu(false);
    EXPECT_EQ(f.levels.getLevelType(), 2);  // the menu map runs as a tactical level
    EXPECT_EQ(f.levels.getGameMode(), GameMode::MenuMap);
    EXPECT_FALSE(f.pause.isPaused());
    EXPECT_TRUE(f.levels.IsGameplayActive());
    // The fade is switched on above, yet stopping the AI must be the last thing the host and level
    // hear.
    EXPECT_EQ(f.host.journal.back(), "AI stopped");
}

TEST(LevelSwitch, MakingALevelDumpsTheAllocationsWhenAsked)
{
    // Console variables outlive a single test, so an existing one is reused and registered only if
    // absent. Its text is saved here and put back at the end, otherwise the dump would stay on or
    // off for later tests.
    CVar* dump = CVar_Find("dumpAllocsCreateTL");
    if (!dump) dump = CVar_Register("dumpAllocsCreateTL", CVAR_BOOL, "false", 32, "");
    const std::string saved = dump->getValueText();
    const char* const file = "createTL.txt";
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Removed in each round, so a file found afterwards was written by this round's
        // CreateTacticLevel() and not by an earlier run.
        std::remove(file);
        dump->setFromText(on ? "true" : "false");
        LevelSwitchFixture f;
        ASSERT_TRUE(f.levels.CreateTacticLevel("good.mpa"));
        std::FILE* written = std::fopen(file, "r");
        // Opening for reading fails when the file is absent, so a null handle stands for "no
        // dump": expected in the first round, not in the second.
        EXPECT_EQ(written != nullptr, on);
        if (written) std::fclose(written);
    }
    std::remove(file);
    dump->setFromText(saved.c_str());
}
