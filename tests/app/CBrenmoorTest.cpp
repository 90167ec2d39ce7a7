/** @file CBrenmoorTest.cpp The application object without a window: flags, the start-mode rule, the frame limiter and the game steps. */
#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CBrenmoor, StartModeTable)
{
    const struct {
        const char* what;
        bool mission;
        const char* start;
        bool strateg, editor, developer, test;
        int mode;
        bool carriedOut;
    } cases[] = {
        {"players always get the main menu", false, "editor", true, true, false, false, 3, true},
        {"players: a test name changes nothing", false, "editor", false, false, false, true, 3, true},
        {"developer, default start value: editor", false, "editor", false, false, true, false, 1, true},
        {"developer, empty start, no switch", false, "", false, false, true, false, 3, true},
        {"developer, empty start, editor switch", false, "", false, true, true, false, 1, true},
        {"developer, strategic wins over editor", false, "", true, true, true, false, 2, true},
        {"developer, start value strateg", false, "strateg", false, false, true, false, 2, true},
        {"developer, a mission starts its battle", true, "editor", false, false, true, false, 0, true},
        {"developer with tests: no start", false, "", false, false, true, true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StartMode m = DecideStartMode(c.mission, c.start, c.strateg, c.editor, c.developer, c.test);
        EXPECT_EQ(m.mode, c.mode);
        EXPECT_EQ(m.carriedOut, c.carriedOut);
    }
}

TEST(CBrenmoor, SlowMotionAfterFastForwardStillSteps)
{
    // Fast forward leaves the counter at its speed; slow motion then starts its own cycle
    // instead of counting up from there for ever.
    int counter = 0;
    EXPECT_EQ(GameStepsThisFrame(3, counter), 3);
    std::string steps;
    for (int frame = 0; frame < 8; ++frame) steps += char('0' + GameStepsThisFrame(-2, counter));
    EXPECT_EQ(steps, "00010001");
}

TEST(CBrenmoor, GameStepsFollowTheSpeed)
{
    const struct {
        int speed;
        const char* steps;  ///< steps of eight accepted frames in a row, from a fresh counter
        int counterAfter;
    } cases[] = {
        {1, "11111111", 1},
        {3, "33333333", 3},
        {-1, "01001001", -1},  // one step every third frame
        {-2, "01000100", 0},   // every fourth
        {0, "01010101", 0},    // while the arrange mode lets steps run: every second frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        int counter = 0;  // as at start-up
        std::string steps;
        for (int frame = 0; frame < 8; ++frame) steps += char('0' + GameStepsThisFrame(c.speed, counter));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(counter, c.counterAfter);
    }
}

/// An application object between tests: the variables it mirrors are put back afterwards.
class Application : public ::testing::Test {
protected:
    void SetUp() override { AppCVars_Register(); }
    void TearDown() override
    {
        app.reset();
        cvars::g_GameHackHotkeys->setFromText("false");
        cvars::g_ticksBySec->setFromText("30");
        cvars::d_grPerf->setFromText("false");
    }
    std::unique_ptr<CBrenmoor> app;
};

TEST_F(Application, MirrorsDeveloperVariablesFromTheStart)
{
    cvars::g_GameHackHotkeys->setFromText("true");
    app = std::make_unique<CBrenmoor>(L"Tarnvale");
    EXPECT_EQ(CBrenmoor::getInstance(), app.get());
    EXPECT_TRUE(app->hasFlag(CBrenmoor::FLAG_HACK_HOTKEYS));
    EXPECT_FALSE(app->hasFlag(CBrenmoor::FLAG_CHEAT_CODES));
    cvars::g_GameHackHotkeys->setFromText("false");
    EXPECT_FALSE(app->hasFlag(CBrenmoor::FLAG_HACK_HOTKEYS));
    app->ToggleFlag(CBrenmoor::FLAG_CHEAT_CODES);
    EXPECT_TRUE(app->hasFlag(CBrenmoor::FLAG_CHEAT_CODES));
    EXPECT_EQ(app->GetMission(-1), nullptr);
    app.reset();
    EXPECT_EQ(CBrenmoor::getInstance(), nullptr);
}

TEST_F(Application, ToggleFlagOfSeveralBits)
{
    app = std::make_unique<CBrenmoor>(L"Tarnvale");
    const int mask = CBrenmoor::FLAG_DEBUG_INFO | CBrenmoor::FLAG_GUI_MODE;
    app->ToggleFlag(mask);
    EXPECT_EQ(app->flags & mask, mask);  // none set: all set
    app->setFlag(CBrenmoor::FLAG_GUI_MODE, false);
    app->ToggleFlag(mask);
    EXPECT_EQ(app->flags & mask, 0);  // one set: all cleared
}

TEST_F(Application, TicksPerSecondSetTheStepAndThePeriod)
{
    app = std::make_unique<CBrenmoor>(L"Tarnvale");
    EXPECT_EQ(app->GetFramePeriodMs(), 33u);  // not called at construction
    EXPECT_FLOAT_EQ(app->GetFrameStep(), 1.0f / 30.0f);
    cvars::g_ticksBySec->setFromText("60");
    EXPECT_EQ(app->GetFramePeriodMs(), 16u);
    EXPECT_FLOAT_EQ(app->GetFrameStep(), 1.0f / 60.0f);
    // Zero from a console or a file must not divide by zero; the next frame puts 30 back.
    cvars::g_ticksBySec->setFromText("0");
    EXPECT_EQ(app->GetFramePeriodMs(), 16u);
    app->Update(1);
    EXPECT_EQ(cvars::g_ticksBySec->getInt(), 30);
    EXPECT_EQ(app->GetFramePeriodMs(), 33u);
    cvars::g_ticksBySec->setFromText("-5");
    app->Update(1);
    EXPECT_EQ(cvars::g_ticksBySec->getInt(), 30);
}

TEST_F(Application, UpdateRunsTheGameStepsOfTheSpeed)
{
    app = std::make_unique<CBrenmoor>(L"Tarnvale");
    ScriptMgr::ScriptManager scripts;  // its clock advances by one step length per game step
    cvars::d_grPerf->setFromText("true");  // no frame limiter: every call is an accepted frame
    const double step = app->GetFrameStep();
    const auto stepsOf = [&](int frames) {
        const double before = scripts.getCurrentTime();
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(app->Update(1));
        return int((scripts.getCurrentTime() - before) / step + 0.5);
    };
    EXPECT_EQ(stepsOf(2), 2);
    app->SetGameSpeed(3);
    EXPECT_EQ(stepsOf(2), 6);
    app->SetGameSpeed(-2);
    EXPECT_EQ(stepsOf(8), 2);
    app->SetGameSpeed(0);  // pauses: frames go on, steps do not
    EXPECT_TRUE(app->isPaused());
    EXPECT_EQ(stepsOf(3), 0);
    app->SetGameSpeed(1);
    EXPECT_FALSE(app->isPaused());
    app->setPause(true);
    EXPECT_EQ(stepsOf(3), 0);
    app->setPause(false);
    EXPECT_EQ(app->ChangeGameSpeed(-1), 0);
    EXPECT_TRUE(app->isPaused());
    EXPECT_EQ(app->ChangeGameSpeed(-1), -1);
    EXPECT_FALSE(app->isPaused());
    EXPECT_EQ(stepsOf(3), 0);  // the counter goes on from the earlier slow motion (−2) ...
    EXPECT_EQ(stepsOf(6), 2);  // ... then one step every third frame
}

TEST_F(Application, FrameLimiterHoldsTheRate)
{
    app = std::make_unique<CBrenmoor>(L"Tarnvale");
    cvars::g_ticksBySec->setFromText("1");  // one frame a second: the second call comes too early
    app->Update(1);
    EXPECT_FALSE(app->Update(1));
}

TEST_F(Application, ShowMainMenuRequestEndsTheFrame)
{
    app = std::make_unique<CBrenmoor>(L"Tarnvale");
    cvars::d_grPerf->setFromText("true");
    app->setFlag(CBrenmoor::FLAG_SHOW_MAIN_MENU, true);
    EXPECT_FALSE(app->Update(1));
    EXPECT_FALSE(app->hasFlag(CBrenmoor::FLAG_SHOW_MAIN_MENU));
    EXPECT_EQ(app->GetLevelType(), LEVEL_MENU);
    EXPECT_TRUE(app->Update(1));
}

}  // namespace
