/** @file MissionTasksTest.cpp The mission's task list, the script functions on it, the statistics' experience and the random task. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BattleTestSupport.h"
#include "core/maths/RandomTable.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/mission/TLRandomTask.h"

namespace {

using battletest::Battle;

TEST(MissionTasks, ScriptsAddTasksAndMarkThemByTheirExactName)
{
    Battle b;
    ASSERT_TRUE(b.level->getTaskList());
    b.scripts->doString("add_mission_task('T1', 'IDS_TASK_ONE', 0) add_mission_task('T2', 'IDS_TASK_TWO', 1) add_mission_task(3, 'IDS_TASK_3', 1)");
    MissionTaskList& list = *b.level->getTaskList();
    ASSERT_EQ(list.getTasks().size(), 3u);
    EXPECT_EQ(list.getTasks()[1]->kind, 1);
    EXPECT_EQ(list.getTasks()[0]->title, GetRecordTitle("IDS_TASK_ONE"));
    // Letter case counts; an unknown name changes nothing.
    b.scripts->doString("set_mission_task_completed('t1', 50) set_mission_task_completed('T1', 100) set_mission_task_failed('T2')"
                        " set_mission_task_failed('nope') set_mission_task_completed('3', 7)");
    EXPECT_EQ(list.getTasks()[0]->state, 1);
    EXPECT_EQ(list.getTasks()[0]->value, 100);
    EXPECT_EQ(list.getTasks()[1]->state, 2);
    EXPECT_EQ(list.getTasks()[2]->value, 7);
    EXPECT_EQ(b.luaNumber("(is_mission_task_completed('T1') and 1 or 0) + (is_mission_task_completed('t1') and 10 or 0)"), 1);
    EXPECT_EQ(b.luaNumber("is_mission_task_completed('T2') and 1 or 0"), 0);
    // A bad argument is the script's error, with the function's name; the list is unchanged.
    testing::internal::CaptureStderr();
    EXPECT_EQ(b.scripts->doString("set_mission_task_completed('T1', 'many')"), ScriptMgr::ScriptManager::RunError);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("set_mission_task_completed"), std::string::npos);
    EXPECT_EQ(list.getTasks()[0]->value, 100);
    // The map's end takes the tasks with it.
    b.level->clearMapContent();
    EXPECT_FALSE(b.level->getTaskList());
    EXPECT_EQ(b.luaNumber("is_mission_task_completed('T1') and 1 or 0"), 0);
}

TEST(MissionTasks, TheListShowsEachStateInItsPictureAndColour)
{
    const struct {
        int state;
        bool primary;
        const char* picture;
        Colour colour;
    } cases[] = {
        {0, true, "", Colour(1, 1, 1, 1)},
        {1, true, "tl_sq_p_passed", Colour(0, 1, 0, 1)},
        {2, true, "tl_sq_p_no_passed", Colour(1, 0, 0, 1)},
        {0, false, "", Colour(0.7f, 0.7f, 0.7f, 1)},
        {1, false, "tl_sq_p_passed", Colour(0, 0.7f, 0, 1)},
        {2, false, "tl_sq_p_no_passed", Colour(0.7f, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.primary ? " primary" : " secondary"));
        EXPECT_STREQ(MissionTaskList::pictureOf(c.state), c.picture);
        const Colour got = MissionTaskList::colourOf(c.state, c.primary);
        EXPECT_FLOAT_EQ(got.r, c.colour.r);
        EXPECT_FLOAT_EQ(got.g, c.colour.g);
        EXPECT_FLOAT_EQ(got.b, c.colour.b);
    }
}

TEST(MissionTasks, TheStatisticsCreditEveryCompletedTaskHeldToTheHighestLevel)
{
    Battle b;
    b.scripts->doString("add_mission_task('a', 'IDS_A', 0) add_mission_task('b', 'IDS_B', 1) add_mission_task('c', 'IDS_C', 0)"
                        " set_mission_task_completed('a', 300) set_mission_task_completed('b', 150) set_mission_task_failed('c')");
    TLPlayer& local = b.player(0);
    local.setExperience(100);
    b.level->fillMissionStats(nullptr);
    EXPECT_EQ(local.getExperience(), 550);
    // Each filling credits again, never above the highest level's 1000.
    b.level->fillMissionStats(nullptr);
    EXPECT_EQ(local.getExperience(), 1000);
    // The window itself: a text element of its own (no box around it).
    gui_elements::HyperTextGuiElement text("stats_probe");
    b.level->fillMissionStats(&text);
    EXPECT_EQ(local.getExperience(), 1000);
    // The Lua function opens the box and fills it.
    b.scripts->doString("show_stats()");
    EXPECT_EQ(b.shell.richBoxes.size(), 1u);
}

/// The words of the statistics window (trailing spaces dropped) with their colours, in order.
std::vector<std::pair<std::wstring, uint32_t>> statisticsWords(const gui_elements::HyperTextGuiElement& text)
{
    std::vector<std::pair<std::wstring, uint32_t>> words;
    for (const gui_elements::ht_elem::HTBaseWidget* widget : text.getWidgets())
        if (const auto* run = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(widget)) {
            const size_t end = run->text.find_last_not_of(L' ');
            if (end != std::wstring::npos) words.emplace_back(run->text.substr(0, end + 1), run->colour);
        }
    return words;
}

TEST(MissionTasks, TheStatisticsWindowShowsTheRankAndEveryTaskByItsResult)
{
    // The game's own argument strings (the window's lines and their widgets).
    const ArgStringTable lines((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/argstrings.ast").c_str());
    constexpr uint32_t kGreen = 0xFF00C000u, kRed = 0xFFFF0000u;
    const struct {
        const char* what;
        const char* tasks;
        std::wstring title, rank;
        std::vector<std::pair<std::wstring, uint32_t>> expected;  // words that must be there, with their colour
        bool secondary;
        long failedTasks;
    } cases[] = {
        {"a primary task won lifts the rank", "add_mission_task('a', 'IDS_A', 0) set_mission_task_completed('a', 100)",
         GetString("IDS_NEW_RANK"), GetString("IDS_LEVEL_2_U"), {{L"100exp", 0}}, false, 0},
        {"an open task reads as failed, the rank stays",
         "add_mission_task('a', 'IDS_A', 0) add_mission_task('b', 'IDS_B', 1) set_mission_task_failed('b')",
         GetString("IDS_CUR_RANK"), GetString("IDS_LEVEL_1_U"), {{GetString("IDS_MISSION_TASK_FAILED"), kRed}}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        b.player(0).setExperience(0);
        b.scripts->doString(c.tasks);
        gui_elements::HyperTextGuiElement text("stats_words");
        b.level->fillMissionStats(&text);
        const auto words = statisticsWords(text);
        auto has = [&words](const std::wstring& word, uint32_t colour) {
            return std::any_of(words.begin(), words.end(),
                               [&](const auto& w) { return w.first == word && (colour == 0 || w.second == colour); });
        };
        EXPECT_FALSE(text.isHorizontalCentering());
        // The title and the rank are single words here (the test's string table is the keys' own or the game's).
        for (const std::wstring& line : {c.title, c.rank}) {
            const std::wstring last = line.substr(line.find_last_of(L' ') == std::wstring::npos ? 0 : line.find_last_of(L' ') + 1);
            EXPECT_TRUE(has(last, 0)) << std::string(last.begin(), last.end());
        }
        for (const auto& [word, colour] : c.expected) EXPECT_TRUE(has(word, colour)) << std::string(word.begin(), word.end());
        EXPECT_TRUE(has(L"Primary", 0));
        EXPECT_EQ(has(L"Secondary", 0), c.secondary);
        // Every task not completed, open ones too, is listed in red as failed; a completed one shows its reward.
        const std::wstring failed = GetString("IDS_MISSION_TASK_FAILED");
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const auto& w) { return w.first == failed && w.second == kRed; }),
                  c.failedTasks);
        EXPECT_EQ(has(L"+", 0), c.failedTasks == 0);
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const auto& w) { return w.second == kGreen; }) > 0, c.failedTasks == 0);
    }
}

TEST(MissionTasks, TheStatisticsNameTheRankTheProfilesNameForTheCampaign)
{
    // The level rows with the campaigns' own rank names, as the game's parameters give them.
    std::string rows = "<root><object name=\"GameParams\"><object name=\"ParamLevelModificators\">";
    const int points[] = {0, 0, 100, 300, 600, 1000};
    for (int level = 0; level <= 5; ++level) {
        const std::string n = std::to_string(std::max(level, 1));
        rows += "<object name=\"" + std::to_string(level) + "\"><integer name=\"XPPoints\" value=\"" +
                std::to_string(points[level]) + "\"/><string name=\"RankUSSR\" value=\"IDS_RANK_USSR_" + n +
                "\"/><string name=\"RankAllies\" value=\"IDS_RANK_ALLIES_" + n + "\"/></object>";
    }
    rows += "</object></object></root>";
    const struct {
        const char* campaign;  // nullptr: no current mission
        int experience;
        const char* rank;
    } cases[] = {
        {"Allies", 600, "IDS_RANK_ALLIES_4"},
        {"USSR", 600, "IDS_RANK_USSR_4"},
        {"Allies", 0, "IDS_RANK_ALLIES_1"},
        {"USSR", 300, "IDS_RANK_USSR_3"},
        {"USSR", 5000, "IDS_RANK_USSR_5"},
        {"", 600, "IDS_LEVEL_4_U"},      // a mission of no campaign
        {nullptr, 100, "IDS_LEVEL_2_U"},  // no mission at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.campaign ? c.campaign : "(none)") + " " + std::to_string(c.experience));
        Battle b;
        b.shell.params = Attr::parseXmlText(rows.c_str());
        if (c.campaign) {
            b.shell.missions.push_back({"m1", c.campaign});
            b.shell.current = 0;
        }
        b.player(0).setExperience(c.experience);
        const int level = TLPlayer::levelOfExperience(c.experience);
        EXPECT_EQ(TLPlayer::rankKey(level), c.rank);
        gui_elements::HyperTextGuiElement text("stats_rank");
        b.level->fillMissionStats(&text);
        const auto words = statisticsWords(text);
        const std::wstring rank = GetString(c.rank);
        const std::wstring last = rank.substr(rank.find_last_of(L' ') == std::wstring::npos ? 0 : rank.find_last_of(L' ') + 1);
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const auto& w) { return w.first == last; }))
            << std::string(last.begin(), last.end());
    }
}

/** The random tasks of the game parameters: children named by number with their "Params". */
std::string randomTasks(const std::vector<std::pair<std::string, std::string>>& children)
{
    std::string text = "<object name=\"RandomTLTasks\">";
    for (const auto& [name, params] : children)
        text += "<object name=\"" + name + "\"><string name=\"Params\" value=\"" + params + "\"/></object>";
    return text + "</object>";
}

TEST(MissionTasks, ARandomTaskDrawsItsIndexAndAFreeKeyPoint)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> children;
        int chosenNumber;
        std::vector<int> owners;  // the key areas' owners (0 is ours)
        std::vector<int> indexes;
        std::vector<int> areas;   // the key areas a draw may choose
    } cases[] = {
        {"two children: always the first", {{"1", "x,1"}, {"2", "y,2"}}, -1, {-1, -1}, {1}, {0}},
        {"the variable names the child", {{"2", "y,2"}}, 2, {-1}, {2}, {0}},
        {"three free key points: never the last", {{"1", "x,1"}}, -1, {-1, 1, -1}, {1}, {0, 1}},
        {"ours is not free", {{"1", "x,1"}}, -1, {0, 1}, {1}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        b.shell.params = battletest::paramsTree(randomTasks(c.children));
        const leveltest::VariableScope chosen(tlvars::find("tl_RandomTaskNum"), std::to_string(c.chosenNumber));
        for (int owner : c.owners) {
            battletest::TestKeyArea area;
            area.ownerId = owner;
            b.areas->keys.push_back(area);
        }
        std::set<int> areasSeen;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            RandomTable::init(seed);
            TLRandomTask task(*b.areas, *b.units, 0);
            ASSERT_FALSE(task.isEmpty());
            EXPECT_TRUE(std::count(c.indexes.begin(), c.indexes.end(), task.getIndex()));
            for (size_t i = 0; i < b.areas->keys.size(); ++i)
                if (b.areas->keyArea(int(i)) == task.getKeyArea()) areasSeen.insert(int(i));
            EXPECT_EQ(task.getKeyArea()->randomTaskTag(), task.getIndex());
        }
        // Only the areas that may be drawn were drawn; the task's end takes the tags off.
        for (int area : areasSeen) EXPECT_TRUE(std::count(c.areas.begin(), c.areas.end(), area)) << area;
        for (const auto& key : b.areas->keys) EXPECT_EQ(key.tag, -1);
    }
    // Without the table or without a free key point there is no task.
    Battle b;
    EXPECT_TRUE(TLRandomTask(*b.areas, *b.units, 0).isEmpty());
}

TEST(MissionTasks, ARandomTaskRunsAgainstItsTimeLimitAndEndsCompletedOrLost)
{
    Battle b;
    b.shell.params = battletest::paramsTree(randomTasks({{"1", "reward, 10.5, alpha, 2, lonely"}}));
    b.areas->keys.resize(1);
    EXPECT_EQ(b.luaNumber("tl_get_random_param('reward')"), -1);
    const leveltest::VariableScope limit(tlvars::find("tl_RandomTaskTime"), "40 60 0");
    b.level->startRandomTask();
    ASSERT_TRUE(b.level->getRandomTask());
    EXPECT_EQ(b.luaNumber("tl_get_random_param('reward')"), 10.5);
    EXPECT_EQ(b.luaNumber("tl_get_random_param('alpha')"), 2);
    EXPECT_EQ(b.luaNumber("tl_get_random_param('lonely')"), -1);
    EXPECT_EQ(b.shell.overlays.back(), "+TL_TimerOvl");
    const uint64_t timerId = b.level->getRandomTaskTimer();
    auto* timer = dynamic_cast<GameTimer<CTacticLevel>*>(b.timers->findTimer(timerId));
    ASSERT_TRUE(timer);
    EXPECT_GE(timer->period, 40.0f);
    EXPECT_LE(timer->period, 60.0f);
    EXPECT_FALSE(timer->hasFlag(GTF_SUSPENDED));
    // Completed: the Lua hook runs, the box tells the reward, the timer and the tag go.
    b.scripts->doString("hooked = 0 function tl_random_task_1() hooked = hooked + 1 end");
    b.level->completeRandomTask();
    EXPECT_EQ(b.luaNumber("hooked"), 1);
    EXPECT_FALSE(b.level->getRandomTask());
    EXPECT_EQ(b.areas->keys[0].tag, -1);
    EXPECT_FALSE(b.timers->findTimer(timerId));
    EXPECT_EQ(b.shell.richBoxes, std::vector<std::wstring>{GetString("IDS_OnRandomTLComplete")});
    EXPECT_EQ(b.shell.overlays.back(), "-TL_TimerOvl");
    // Run out of time: the loss is told.
    b.level->startRandomTask();
    ASSERT_TRUE(b.level->getRandomTask());
    b.timers->update(61.0f);
    EXPECT_FALSE(b.level->getRandomTask());
    EXPECT_EQ(b.shell.richBoxes.back(), GetString("IDS_OnRandomTLLoss"));
    // The timer ended with its call: the players' four support timers are left.
    EXPECT_EQ(b.timers->getTimerCount(), 4u);
}

}  // namespace
