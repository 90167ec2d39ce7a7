/** @file FrameUpdateTest.cpp The level's game step in its order, the battle set-up, the fade-in, the timer panel, order voices. */
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelTestSupport.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/TLPlayer.h"

namespace {

using leveltest::LevelFixture;

/** Parts that write what is asked of them into one list. */
struct Recording {
    // Filled by the recording parts in call order. It lives as long as the fixture, so a test that
    // makes several levels clears it between them.
    std::vector<std::string> calls;
    // What the units part reports to the level. Left empty, the battle set-up finds no unit and
    // stops early.
    std::vector<Vector3> unitPositions;
    // Seconds reported for whatever timer name is asked for. At zero the level takes the panel's
    // timer as ended.
    float timerLeft = 0;
};
// The makers build the parts inside the level with no link to the fixture, so the parts reach the
// list through this pointer. They use it without a null check: it has to be set before a level is
// made and stay set until that level is gone.
Recording* g_recording = nullptr;

struct RecordingUnits : LevelUnitsPart {
    void startBattle() override { g_recording->calls.push_back("units start"); }
    void update(float, bool) override { g_recording->calls.push_back("units update"); }
    // The player id and the flag are ignored, and the caller's list is replaced, not added to.
    void unitPositions(int, bool, std::vector<Vector3>& out) const override { out = g_recording->unitPositions; }
};
struct RecordingScript : LevelScriptPart {
    void update(float) override { g_recording->calls.push_back("script"); }
};
struct RecordingTimers : LevelTimersPart {
    float remaining(const std::string&) const override { return g_recording->timerLeft; }
    void update(float dt, bool paused) override
    {
        // std::to_string writes six decimals, so a frame of 1/30 s is recorded as "timers
        // 0.033333", the text the paused test counts.
        g_recording->calls.push_back(std::string("timers ") + std::to_string(dt) + (paused ? " paused" : ""));
    }
};
struct RecordingFog : PlayerFogPart {
    void rebuild() override { g_recording->calls.push_back("fog rebuild"); }
};

struct FrameUpdateTest : ::testing::Test, LevelFixture {
    Recording recording;
    std::vector<std::string> steps;
    FrameUpdateTest()
    {
        // The pointer and the makers are set before a test calls make(), because the parts are
        // made through them.
        g_recording = &recording;
        LevelParts::makers().units = [] { return std::make_unique<RecordingUnits>(); };
        LevelParts::makers().script = [] { return std::make_unique<RecordingScript>(); };
        LevelParts::makers().timers = [] { return std::make_unique<RecordingTimers>(); };
        TLPlayer::partMakers().fog = [](TLPlayer&) { return std::make_unique<RecordingFog>(); };
    }
    ~FrameUpdateTest() override
    {
        // The level has to go here and not in the base's destructor: by then recording and steps,
        // which its parts and its step trace write to, would already be destroyed. The makers are
        // shared by the whole program, so they return to their defaults for later tests.
        level.reset();
        LevelParts::makers() = LevelParts::Makers();
        TLPlayer::partMakers() = TLPlayer::PartMakers();
        g_recording = nullptr;
    }
    // Makes a new level and writes the name of each step it reports into steps. The list is not
    // cleared here, so a test clears it just before the update it wants to look at.
    CTacticLevel& traced()
    {
        CTacticLevel& l = make();
        l.setStepTrace([this](const char* step) { steps.push_back(step); });
        return l;
    }
    bool stepped(const std::string& name) const { return std::find(steps.begin(), steps.end(), name) != steps.end(); }
};

TEST_F(FrameUpdateTest, TheStepRunsItsPartsInTheirOrderAndTheScriptOnlyInGameplayOnALoadedMap)
{
    mapData("order", 20, 0, 0);
    file("order.xml", "<?xml version=\"1.0\"?><All/>");
    CTacticLevel& level = traced();
    ASSERT_TRUE(level.load("order", nullptr));
    // Drops what was traced up to now, so that the list holds one update and nothing else.
    steps.clear();
    level.update(0.1f);
    const std::vector<std::string> expected = {
        "start timer",   "command profiler", "players",   "shots",        "areas",        "units",
        "houses",        "affectors",        "mission script", "debug panel", "particles", "decals", "ambient sprites",
        "trees",         "landscape",        "physics",   "misc objects", "game target",  "order voices",
        "command profiler end"};
    // The lists are compared whole, so an extra step fails as well as a missing or misplaced one.
    // No timer is shown and the start timer has barely begun, hence no "timer panel" and no
    // "battle set-up" here.
    EXPECT_EQ(steps, expected);

    struct Case {
        const char* what;
        bool gameplay;
        bool loaded;
    } cases[] = {{"no gameplay", false, true}, {"no map", true, false}};
    // The case without a map comes last because the unloading is not undone; the rest of the test
    // runs on with no map. The affectors and particles must step in both cases, which shows that
    // just the script is held back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.gameplay = c.gameplay;
        if (!c.loaded) level.getTacticMap()->unload();
        steps.clear();
        level.update(0.1f);
        EXPECT_FALSE(stepped("mission script"));
        EXPECT_TRUE(stepped("affectors"));
        EXPECT_TRUE(stepped("particles"));
    }
    // A shown timer panel is refreshed after the game target, before the voices.
    shell.gameplay = true;
    // Time must be left on the timer, or the step would drop the panel.
    recording.timerLeft = 30;
    level.setTimerPanelTimer("countdown");
    steps.clear();
    level.update(0.1f);
    const auto at = std::find(steps.begin(), steps.end(), "timer panel");
    // The neighbours of this entry are read next, so the test stops here if it is missing.
    ASSERT_NE(at, steps.end());
    EXPECT_EQ(*(at - 1), "game target");
    EXPECT_EQ(*(at + 1), "order voices");
    // The finished level does no step work at all.
    level.setFinished();
    steps.clear();
    level.update(0.1f);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(level.isFinished());
}

TEST_F(FrameUpdateTest, TheSetUpRunsAtTheStartOfTheFourthStepOfAFifthOfASecond)
{
    CTacticLevel& level = traced();
    // The timer stands at 0.2, 0.4 and 0.6 after these steps. The set-up looks at it at the start
    // of a step, so the step that reaches 0.6 does not run it yet.
    for (int i = 1; i <= 3; ++i) {
        level.update(0.2f);
        EXPECT_FALSE(level.isStartSetUp()) << i;
    }
    steps.clear();
    level.update(0.2f);
    ASSERT_TRUE(level.isStartSetUp());
    ASSERT_GE(steps.size(), 2u);
    // Index 0 is the start timer, as in the order test, so the set-up runs before the players, the
    // units and the other parts take their step.
    EXPECT_EQ(steps[1], "battle set-up");
    // The timer stops growing once the set-up ran.
    const float timer = level.getStartTimer();
    level.update(0.2f);
    EXPECT_EQ(level.getStartTimer(), timer);
    // Three steps of 0.2 make 0.6. The fourth, which ran the set-up, added nothing, or this would
    // be 0.8.
    EXPECT_NEAR(timer, 0.6f, 1e-5);
}

TEST_F(FrameUpdateTest, FramesRunWhilePausedButTheSetUpAndTheFadeInWaitForSteps)
{
    CTacticLevel& level = traced();
    level.lockInputAfterFade();
    ASSERT_TRUE(level.isInputLocked());
    shell.isPaused = true;
    // Ten seconds of frames, far more than the 0.6 s of steps that bring the set-up, so a start
    // timer fed by frames would show.
    for (int i = 0; i < 300; ++i) {
        level.frameUpdate(1.0f / 30);
        level.updateGUI(1.0f / 30);
    }
    EXPECT_FALSE(level.isStartSetUp());
    EXPECT_TRUE(level.isStartPending());
    EXPECT_EQ(level.getSceneManager()->getFadeOutValue(), 0.0f);
    EXPECT_TRUE(stepped("cursor"));
    EXPECT_TRUE(stepped("squad markers"));
    // The timers part is still called once in each round, with the paused flag set; holding the
    // time is left to the part.
    EXPECT_EQ(std::count(recording.calls.begin(), recording.calls.end(), "timers 0.033333 paused"), 300);
    EXPECT_EQ(shell.cursor, "default");
}

TEST_F(FrameUpdateTest, TheFadeInFollowsTheSetUpAndTakesAHundredFrames)
{
    CTacticLevel& level = traced();
    // Stopped here so that the end of the fade-in can be seen to start the AI again, along with
    // giving the input back.
    level.setAIStopped(true);
    level.lockInputAfterFade();
    while (!level.isStartSetUp()) level.update(0.1f);
    int frames = 0;
    // The limit turns a fade-in that does not end into a failure instead of a hang.
    while (level.isStartPending() && frames < 1000) {
        level.frameUpdate(1.0f / 30);
        ++frames;
    }
    // A hundred frames, with two to spare for rounding and for the frame that closes the fade-in.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 102);
    EXPECT_FALSE(level.isInputLocked());
    EXPECT_FALSE(level.isAIStopped());
}

TEST_F(FrameUpdateTest, TheSetUpStartsTheBattleOrStopsAfterAFruitlessUnitSearch)
{
    struct Case {
        const char* what;
        std::vector<Vector3> units;
        bool fogRebuilt;
    } cases[] = {{"no unit", {}, false}, {"units", {Vector3(1, 0, -1)}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Animals are off for the set-up, but their player must exist for it to have something to
        // remove. The inner scope below turns them on just long enough to create him.
        leveltest::VariableScope noAnimals(tlvars::tl_ExistAnimal, "false");
        recording.calls.clear();
        recording.unitPositions = c.units;
        CTacticLevel& level = traced();
        level.createPlayer("Ostland");
        {
            leveltest::VariableScope animals(tlvars::tl_ExistAnimal, "true");
            level.createAnimalsPlayer();
        }
        // Ostland took id 0, so the animals' player gets the next one.
        ASSERT_EQ(level.getAnimalsPlayerId(), 1);
        level.startBattle();
        // The units part is started in both cases. The search for units comes later, and when it
        // finds none the set-up ends before the fog rebuild and the removal of the animals'
        // player.
        EXPECT_EQ(std::count(recording.calls.begin(), recording.calls.end(), "units start"), 1);
        EXPECT_EQ(std::count(recording.calls.begin(), recording.calls.end(), "fog rebuild"), c.fogRebuilt ? 1 : 0);
        // Without animals the set-up removes the animals' player, but only when it went all the way.
        EXPECT_EQ(level.getAnimalsPlayerId(), c.fogRebuilt ? -1 : 1);
    }
}

TEST_F(FrameUpdateTest, TheSetUpWakesTheComputerPlayersOnlyWhenTheAIIsNotStopped)
{
    // The map editor stops the AI before its map's set-up: one turn of a computer player there sent his men off
    // before anybody asked for it.
    TLPlayer::partMakers().warAI = [](TLPlayer&) { return std::make_unique<PlayerWarAIPart>(); };
    // One unit is enough to keep the set-up from stopping before it reaches the computer players.
    recording.unitPositions = {Vector3(1, 0, -1)};
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "running");
        CTacticLevel& level = traced();
        level.createPlayer("Ostland");
        level.createPlayer("Westmark");
        ASSERT_NE(level.getTLPlayer(1)->getWarAI(), nullptr);
        level.setAIStopped(stopped);
        level.startBattle();
        EXPECT_EQ(level.getTLPlayer(1)->isWarAIActive(), !stopped);
        EXPECT_FALSE(level.getTLPlayer(0)->isWarAIActive()) << "the local player's is never woken";
        // Lifting the stop wakes a computer player the set-up passed over, and leaves one already
        // awake as he is.
        level.setAIStopped(false);
        EXPECT_TRUE(level.getTLPlayer(1)->isWarAIActive());
        EXPECT_FALSE(level.getTLPlayer(0)->isWarAIActive());
    }
}

TEST_F(FrameUpdateTest, TheTimerPanelShowsMinutesAndSecondsAndGoesWhenItsTimerEnds)
{
    const struct {
        float seconds;
        const wchar_t* text;
    } cases[] = {{125.7f, L"2:06"}, {59.5f, L"0:59"}, {59.7f, L"1:00"}, {5.0f, L"0:05"}, {600.0f, L"10:00"}};
    // The seconds are rounded before they are split: 125.7 becomes 126, which is 2:06, and 59.7
    // becomes 60, which is 1:00 and not 0:60. Exactly half goes down, so 59.5 stays 0:59.
    for (const auto& c : cases) EXPECT_EQ(TimerPanelText(c.seconds), c.text) << c.seconds;

    CTacticLevel& level = traced();
    recording.timerLeft = 12;
    level.setTimerPanelTimer("countdown");
    level.update(0.1f);
    EXPECT_EQ(level.getTimerPanelTimer(), "countdown");
    recording.timerLeft = 0;
    level.update(0.1f);
    EXPECT_EQ(level.getTimerPanelTimer(), "");
    EXPECT_EQ(shell.overlays.back(), "-TL_TimerOvl");
}

TEST_F(FrameUpdateTest, OrderVoicesKeepOnePerKeyTheHigherPriorityFirstAndPlayInKeyOrder)
{
    CTacticLevel& level = traced();
    level.queueOrderVoice(3, "c", 1);
    level.queueOrderVoice(1, "a", 2);
    level.queueOrderVoice(1, "b", 2);  // equal priority: the first stays
    level.queueOrderVoice(3, "d", 4);  // higher priority replaces
    // Key 3 was queued first but "a" of key 1 leads, so the queue is ordered by key and not by
    // arrival. "d" with priority 4 took the place of "c" with priority 1.
    ASSERT_EQ(level.getOrderVoices().size(), 2u);
    EXPECT_EQ(level.getOrderVoices()[0].name, "a");
    EXPECT_EQ(level.getOrderVoices()[1].name, "d");
    level.playQueuedVoices();
    EXPECT_EQ(shell.sounds, (std::vector<std::string>{"a.wav", "d.wav"}));
    EXPECT_TRUE(level.getOrderVoices().empty());

    // The voice is named nation, order, kind. In a mixed selection one kind speaks for the rest: a
    // tank before a soldier, an officer before both a tank and a balloon. Mortar and antiair share
    // "artil", and an empty selection says nothing.
    const struct {
        std::vector<std::string> types;
        const char* voice;
    } selections[] = {
        {{"soldier"}, "Ostland_Send_soldier"},       {{"soldier", "tank"}, "Ostland_Send_tank"},
        {{"mortar", "antiair"}, "Ostland_Send_artil"}, {{"tank", "officer", "ballone"}, "Ostland_Send_officer"},
        {{"ballone"}, "Ostland_Send_plane"},          {{}, nullptr},
    };
    TLPlayer player("Ostland");
    for (const auto& s : selections) {
        level.sayOrderForSelection("Send", s.types, player);
        if (s.voice) {
            ASSERT_EQ(level.getOrderVoices().size(), 1u);
            EXPECT_EQ(level.getOrderVoices()[0].name, s.voice);
            EXPECT_EQ(level.getOrderVoices()[0].key, 1);
        } else {
            EXPECT_TRUE(level.getOrderVoices().empty());
        }
        // Empties the queue for the next selection. The voices share key 1, so one left over could
        // keep its place against the next.
        level.playQueuedVoices();
    }
}

}  // namespace
