// The strategic level: its clock and days, the control state it owns, speeds, dates and the host's defaults.
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLControlState.h"
#include "core/config/CVar.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

/// Counts the host's calls.
class CountingHost : public SLLevelHost {
public:
    void updateStep(float) override { ++steps; }
    void dayPassed(int day) override { days.push_back(day); }
    int steps = 0;
    std::vector<int> days;
};

/// A state that knows when it is deleted, and answers a left click with a new state.
class CountedState : public SLControlState {
public:
    explicit CountedState(int* deleted) : m_deleted(deleted) {}
    ~CountedState() override { ++*m_deleted; }
    const char* getName() const override { return "Counted"; }
    SLControlState* onLeftClick(const Vector3&) override { return new CountedState(m_deleted); }

private:
    int* m_deleted;
};

}  // namespace

TEST(CStrategicLevel, APassingDayRunsTheHostsDayWorkOnceAndMovesTheDate)
{
    StrategicCVars_Register();
    CVarOverride day("sl_secondsPerDay", "1");
    CountingHost host;
    CStrategicLevel level(&host);
    ASSERT_TRUE(level.setDate(GameDate(1910, 12, 31)));
    EXPECT_EQ(level.getDayNumber(), 1);
    for (int i = 0; i < 10; ++i) level.update(0.25f);  // two and a half days
    EXPECT_EQ(host.steps, 10);
    EXPECT_EQ(host.days, (std::vector<int>{2, 3}));
    EXPECT_EQ(level.getDayNumber(), 3);
    EXPECT_EQ(level.getCurrentDate().toSaveText(), "1911 1 2 1 0 0 0 0");
    // A long step is one day, not several at once.
    level.update(10.0f);
    EXPECT_EQ(level.getDayNumber(), 4);
    level.update(-3.0f);  // a step back in time is no time
    EXPECT_EQ(level.getDayNumber(), 5);  // the day carried over from the long step

    const AttrHolder save = AttrHolder::createObject("save");
    level.store(save);
    CStrategicLevel loaded(&host);
    ASSERT_TRUE(loaded.load(save));
    EXPECT_EQ(loaded.getDayNumber(), level.getDayNumber());
    EXPECT_TRUE(loaded.getCurrentDate() == level.getCurrentDate());
    EXPECT_FLOAT_EQ(loaded.getDayTime(), level.getDayTime());
    EXPECT_FALSE(loaded.load(AttrHolder::createObject("none")));
}

// A saved day number past any campaign's does not load, and the count holds at its end rather than wrap.
TEST(CStrategicLevel, ADayNumberPastAnyCampaignsIsRefusedAndTheCountHoldsAtItsEnd)
{
    StrategicCVars_Register();
    CVarOverride day("sl_secondsPerDay", "1");
    CountingHost host;
    const struct {
        int saved;
        bool loads;
        int after;  // the day number after the load and one day more
    } cases[] = {
        {120, true, 121},
        {CStrategicLevel::kMaxDayNumber - 1, true, CStrategicLevel::kMaxDayNumber},
        {CStrategicLevel::kMaxDayNumber, true, CStrategicLevel::kMaxDayNumber},
        {CStrategicLevel::kMaxDayNumber + 1, false, 8},
        {2147483647, false, 8},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.saved);
        CStrategicLevel level(&host);
        level.setDayNumber(7);
        const AttrHolder save = AttrHolder::createObject("save");
        level.store(save);
        save.getObjectAttribute("StrategicLevel", false).getIntAttribute("DayNumber", false)->setValue(row.saved);
        LogCapture log;
        EXPECT_EQ(level.load(save), row.loads);
        level.update(1.0f);
        EXPECT_EQ(level.getDayNumber(), row.after);
    }
}

TEST(CStrategicLevel, OwnsTheControlStatesItIsGivenAndReplaces)
{
    int deleted = 0;
    {
        CStrategicLevel level;
        ASSERT_NE(level.getControlState(), nullptr);
        EXPECT_STREQ(level.getControlState()->getName(), "Recording");
        EXPECT_TRUE(level.setControlState(new CountedState(&deleted), false));
        EXPECT_TRUE(level.setControlState(new CountedState(&deleted), true));
        EXPECT_EQ(deleted, 1);  // the replaced state went
        // A click's new state takes the place of the one clicked.
        SLControlState* next = level.getControlState()->onLeftClick({1, 0, -1});
        level.setControlState(next, false);
        EXPECT_EQ(deleted, 2);
        EXPECT_TRUE(level.setControlState(nullptr, false));  // null: back to the recording state
        EXPECT_EQ(deleted, 3);
        EXPECT_STREQ(level.getControlState()->getName(), "Recording");
        level.setControlState(new CountedState(&deleted), false);
    }
    EXPECT_EQ(deleted, 4);  // and the last one goes with the level
}

TEST(CStrategicLevel, RefusesWhatIsNoDateAndAnswersTheShellsQuestions)
{
    StrategicCVars_Register();
    CStrategicLevel level;
    ASSERT_TRUE(level.setDate(GameDate(1910, 5, 1)));
    LogCapture log;
    EXPECT_FALSE(level.setDate(GameDate(1910, 2, 30)));
    EXPECT_FALSE(level.setDate(GameDate()));
    EXPECT_EQ(log.count("WARNING"), 2u);
    EXPECT_EQ(level.getCurrentDate().toSaveText(), "1910 5 1 0 0 0 0 0");

    EXPECT_EQ(level.getGameSpeed(1), 2);  // "0 2 5 25"
    EXPECT_EQ(level.getGameSpeed(3), 25);
    EXPECT_EQ(level.getGameSpeed(7), 1);
    {
        CVarOverride speeds("sl_StrategGameSpeeds", "0 0 5 25");
        EXPECT_EQ(level.getGameSpeed(1), 1);  // never a speed that stops the game
    }
    // Without players and without a host: no player, no save claimed, every call recorded.
    EXPECT_EQ(level.getMyPlayerId(), -1);
    EXPECT_EQ(level.getPlayer(0), nullptr);
    EXPECT_EQ(level.getMyPlayer(), nullptr);
    EXPECT_EQ(level.getMyPlayerNation(), "");
    EXPECT_FALSE(level.saveGame(AttrHolder::createObject("BrenmoorSave")));
    EXPECT_FALSE(level.loadGame(L"any"));
    EXPECT_FALSE(CStrategicLevel::isGameplayOptionChecked("OptionsGameplay_Epidemies_Check"));
    EXPECT_FALSE(CStrategicLevel::isStrategicBattle());
    const float unit = level.getUnitRandom();
    EXPECT_TRUE(unit >= 0.0f && unit < 1.0f);
    const float ranged = level.getRangeRandom(10.0f, 20.0f);
    EXPECT_TRUE(ranged >= 10.0f && ranged < 20.0f);
    Vector3 point;
    EXPECT_FALSE(level.pickMapPoint(100, 100, point));  // no scene, no camera
}
