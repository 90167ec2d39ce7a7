/** @file BattleKeysTest.cpp The battle's keys that reach the battle's own order hooks: the start after the deployment with its random task, and the developer's switches. */
#include <gtest/gtest.h>

#include "BattleTestSupport.h"
#include "app/input/InputEvents.h"
#include "core/text/StringTable.h"
#include "engine/command/GameTimer.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/mission/TLRandomTask.h"
#include "tacticlevel/support/PlayerSupport.h"
#include "tacticlevel/support/SupportOrderHooks.h"

namespace {

using battletest::Battle;

// Drives a small battle through its level's key handler and checks what the keys change in the
// level, the shell and the global fog setting. Each battle is wrapped in a fixture that installs
// the order hooks first, then builds the battle, so a typed key passes through the level to those
// hooks. Results are read back from the recording shell, the counting fog and the level's own
// getters. The clock test stands apart and calls its formatting function directly, without a
// battle.
constexpr int kEnter = 28, kPadEnter = 156, kF = 33, kF7 = 65;

/** A battle in its deployment with the game's order hooks installed; a random task can be drawn on its one free key point. */
struct KeysBattle {
    // Member order matters here: the makers and the current hooks are saved before the install
    // runs, and the battle is built only after it. On destruction the battle goes first and this
    // scope last, so the makers end as they were before the install.
    battletest::MakersScope outer;
    OrderHooks* before = &OrderHooks::current();
    bool installed = (InstallPlayerSupport(), true);
    Battle b;
    KeysBattle()
    {
        // This replaces the table the battle's constructor set, so the level has already loaded by
        // the time the random task's row appears.
        b.shell.params = battletest::paramsTree(
            "<object name=\"RandomTLTasks\"><object name=\"1\"><string name=\"Params\" value=\"reward,3\"/></object></object>");
        b.areas->keys.resize(1);
        b.areas->arranging = true;
    }
    // The body runs before the members are destroyed, so the earlier hooks are current again while
    // the battle is torn down.
    ~KeysBattle() { OrderHooks::install(before); }
    /// The key typed with the modifier bits, as the keyboard hands it to the level.
    void type(int code, int modifiers = 0)
    {
        input_events::KeyEvent event;
        event.id = input_events::KEY_TYPED;
        event.keyCode = code;
        event.modifiers = modifiers;
        b.level->onKey(event);
    }
};

TEST(BattleKeys, EnterEndsTheDeploymentAndStartsTheRandomTaskWithItsBox)
{
    // A task completed at once leaves no task behind, just like a key that did nothing; only the
    // box tells the two apart.
    const struct {
        const char* what;
        int key, modifiers;
        bool arranging, completeAtOnce;
        bool taskAfter;
        std::vector<std::wstring> boxes;
    } cases[] = {
        {"Enter: the task runs and its box shows", kEnter, 0, true, false, true, {GetString("IDS_RandomTLTask")}},
        {"the pad's Enter too", kPadEnter, 0, true, false, true, {GetString("IDS_RandomTLTask")}},
        {"completed at once when the variable says so", kEnter, 0, true, true, false, {GetString("IDS_OnRandomTLComplete")}},
        {"with a modifier nothing happens", kEnter, input_events::MOD_SHIFT, true, false, false, {}},
        {"outside the deployment nothing happens", kEnter, 0, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the battle is built and, being declared first, undone after the battle is
        // gone.
        const leveltest::VariableScope complete(tlvars::find("tl_CompleteRandom"), c.completeAtOnce ? "true" : "false");
        KeysBattle k;
        k.b.areas->arranging = c.arranging;
        // The cast holds because the battle's fog maker gives each player a CountingFog.
        const auto* fog = static_cast<const battletest::CountingFog*>(k.b.player(0).getFog());
        k.type(c.key, c.modifiers);
        EXPECT_EQ(k.b.level->getRandomTask() != nullptr, c.taskAfter);
        EXPECT_EQ(k.b.shell.richBoxes, c.boxes);
        const bool started = !c.boxes.empty();
        // The count runs from the fog's creation, so the cases that start nothing also require
        // that loading caused no rebuild.
        EXPECT_EQ(fog->rebuilds > 0, started) << "the fog is drawn again as the battle starts";
        if (c.taskAfter) EXPECT_TRUE(k.b.timers->findTimer(k.b.level->getRandomTaskTimer()));
    }
}

TEST(BattleKeys, TheRandomTasksBoxTellsItsTimeInMinutesAndTwoDigitSeconds)
{
    // Seconds are rounded before they are split: 59.6 becomes 60 and reads 1 and 00, while 9.4
    // falls to 9 and is padded to 09. 485 is 8 * 60 + 5, and a negative time reads as zero.
    const struct {
        float seconds;
        const wchar_t *minutes, *rest;
    } cases[] = {{0.0f, L"0", L"00"}, {9.4f, L"0", L"09"}, {59.6f, L"1", L"00"}, {61.0f, L"1", L"01"}, {485.0f, L"8", L"05"}, {-3.0f, L"0", L"00"}};
    for (const auto& c : cases) {
        std::wstring minutes, rest;
        RandomTaskClock(c.seconds, minutes, rest);
        EXPECT_EQ(minutes, c.minutes) << c.seconds;
        EXPECT_EQ(rest, c.rest) << c.seconds;
    }
}

TEST(BattleKeys, TheDevelopersSwitchesActOnlyUnderTheirFlags)
{
    KeysBattle k;
    // The fog switch is read through a static call rather than from the level, so the checks
    // compare with the state found here and the test puts it back at its end.
    const bool fogBefore = CFogOfWar::IsFogEnabled();
    const bool glowBefore = k.b.level->isGlowOn();
    // Without the developer's flags none of them acts.
    k.type(kF, input_events::MOD_ALT);
    k.type(kF, input_events::MOD_CTRL);
    EXPECT_EQ(CFogOfWar::IsFogEnabled(), fogBefore);
    EXPECT_EQ(k.b.level->isGlowOn(), glowBefore);

    k.b.shell.hack = true;
    k.type(kF, input_events::MOD_ALT);
    EXPECT_EQ(CFogOfWar::IsFogEnabled(), !fogBefore) << "Alt+F switches the fog";
    // Reveal-all is the opposite of the fog: if the fog was on before, it is now off and this is
    // true.
    EXPECT_EQ(k.b.level->isRevealAll(), fogBefore) << "with the fog off every unit shows";
    k.type(kF, input_events::MOD_ALT);
    EXPECT_EQ(CFogOfWar::IsFogEnabled(), fogBefore);
    EXPECT_EQ(k.b.level->isRevealAll(), !fogBefore);
    k.type(kF, input_events::MOD_CTRL);
    EXPECT_EQ(k.b.level->isGlowOn(), !glowBefore) << "Ctrl+F switches the glow";
    k.type(kF, input_events::MOD_CTRL);
    EXPECT_EQ(k.b.level->isGlowOn(), glowBefore);

    // Ctrl+Alt+F7 takes the nations' test bombers in turn, even where the template cannot be made.
    auto* hooks = dynamic_cast<SupportOrderHooks*>(&OrderHooks::current());
    ASSERT_TRUE(hooks);
    const std::string first = hooks->nextTestBomber();
    const char* const order[] = {"Atomic_Russia", "Atomic_Germany", "Atomic_England", "Atomic_France"};
    // The cycle may stand at any nation, so its place is looked up first; the search relies on the
    // name being one of the four.
    int at = 0;
    while (order[at] != first) ++at;
    // Five presses on a cycle of four also cover the wrap: from place 0 the expected places are 1,
    // 2, 3, 0, 1.
    for (int i = 1; i <= 5; ++i) {
        k.type(kF7, input_events::MOD_CTRL | input_events::MOD_ALT);
        EXPECT_STREQ(hooks->nextTestBomber(), order[(at + i) % 4]);
    }
    EXPECT_TRUE(k.b.shell.messages.empty()) << "no bomber was made, none is named";
    SetBattleFogOfWar(fogBefore);
}

}  // namespace

namespace {

TEST(BattleKeys, ShiftCtrlTabHandsTheBattleToTheNextPlayerWithTheOldSelectionCleared)
{
    KeysBattle k;
    k.b.shell.hack = true;
    // The reference is taken while player 0 is active, so the later check looks at the old
    // player's selection and not the new one's.
    battletest::TestSelection& old = k.b.selection(0);
    old.squads = {7, 8};
    k.type(15, input_events::MOD_SHIFT | input_events::MOD_CTRL);
    EXPECT_EQ(k.b.level->getMyPlayerId(), 1);
    EXPECT_TRUE(old.squads.empty()) << "the old player's squads are no longer selected";
    // Stops the test here if nothing was shown, since back() on an empty vector is undefined.
    ASSERT_FALSE(k.b.shell.messages.empty());
    EXPECT_EQ(k.b.shell.messages.back(), L"Active player changed to: " + k.b.player(1).getName());
    // Without the developer's flag the key does nothing.
    k.b.shell.hack = false;
    k.type(15, input_events::MOD_SHIFT | input_events::MOD_CTRL);
    EXPECT_EQ(k.b.level->getMyPlayerId(), 1);
}

}  // namespace
