/** @file SoundScriptTest.cpp Voice-overs from Lua heard through the loopback audio device: at once, after a delay, in a queue, stopped; names that leave the voices' folder and names that would change the timer's text. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "core/text/StringTable.h"
#include "platform/audio/Audio.h"
#include "tacticlevel/script/ScriptTimers.h"

namespace {

using ashfordtest::AshfordBattle;

constexpr int kLoopbackRate = 22050;
constexpr const char* kGoal = "voices\\missions\\english\\ashford_goal";
constexpr const char* kVictory = "voices\\missions\\english\\ashford_victory";

int peakOfNextFrames(audio::Device& device, int frames)
{
    std::vector<int16_t> mix(size_t(frames) * 2);
    EXPECT_TRUE(device.render(mix.data(), frames));
    int peak = 0;
    for (int16_t v : mix) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

/// The battle with a media centre on the loopback device and the voices' language of the string table.
struct VoiceBattle : AshfordBattle {
    VoiceBattle()
    {
        // The voice folder is fixed at its first use in the process: the game's own language, as the game loads it.
        globalStrings().setText("__PathToMissionVoiceOver", L"english", false);
        media = std::make_unique<MediaCenter>(AttrHolder(), AttrHolder(), [] { return audio::openLoopbackDevice(kLoopbackRate, 2); });
        if (media->mDSWrapper) media->enableSound(true);
    }
    ~VoiceBattle()
    {
        if (ScriptTimerManager* timers = ScriptTimerManager::getInstance()) timers->removeAll();
    }
    int playingVoices() const
    {
        int n = 0;
        for (int slot = 0; slot < media->mDSWrapper->getSlotCount(); ++slot) n += media->isSoundPlaying(slot) ? 1 : 0;
        return n;
    }
    std::unique_ptr<MediaCenter> media;
};

TEST(SoundScript, AVoiceOverIsHeardAndNamesLeavingTheVoicesFolderAreRefused)
{
    VoiceBattle b;
    ASSERT_TRUE(b.media->mDSWrapper) << "no OpenAL loopback device";
    lua_State* L = b.scripts->getState();
    audio::Device& device = *b.media->mDSWrapper->getDevice();
    EXPECT_LT(peakOfNextFrames(device, 512), 50);
    scripttest::eval(L, "play_sound('ashford_goal.wav')");
    ASSERT_TRUE(b.media->findPlayingSound(kGoal));
    EXPECT_GT(peakOfNextFrames(device, 4096), 1000);
    b.media->stopAllSounds(true);

    LogCapture log;
    for (const char* name : {"..\\\\..\\\\gui\\\\m_click1.wav", "sub/../../../gui/m_click1", "/etc/passwd", "\\\\x.wav", "C:x.wav", ""}) {
        scripttest::eval(L, std::string("play_sound('") + name + "')");
        scripttest::eval(L, std::string("play_sound_t('") + name + "', 1)");
        scripttest::eval(L, std::string("play_sound_q('") + name + "', 0)");
    }
    EXPECT_EQ(b.playingVoices(), 0);
    EXPECT_TRUE(ScriptTimerManager::getInstance()->getTimers().empty());
    // An empty queue is no name: it has no line to refuse.
    EXPECT_EQ(log.count("ERROR"), 17u) << log.text();
    scripttest::check(L, {
                             {"play_sound()", "error: bad argument #1 to `play_sound' (bad argument)"},
                             {"play_sound_t('a.wav')", "error: bad argument #2 to `play_sound_t'"},
                             {"play_sound_q('a.wav', '1')", "error: bad argument #2 to `play_sound_q'"},
                             {"play_sound_loop('NoSuchEffect')", "nil"},
                             {"play_sound('not_recorded.wav')", "nil"},
                         });
}

TEST(SoundScript, DelayedLinesAreTimersWhoseTextTheNameCannotChange)
{
    VoiceBattle b;
    ASSERT_TRUE(b.media->mDSWrapper) << "no OpenAL loopback device";
    lua_State* L = b.scripts->getState();
    ScriptTimerManager* timers = ScriptTimerManager::getInstance();
    ASSERT_TRUE(timers);
    scripttest::eval(L, "play_sound_t('ashford_goal.wav', 3)");
    scripttest::eval(L, "play_sound_t('ashford_goal.wav', 1)");
    ASSERT_EQ(timers->getTimers().size(), 1u) << "the same line twice: the later timing";
    EXPECT_FLOAT_EQ(timers->getRemaining("play_sound(\"ashford_goal.wav\")"), 1.0f);
    // A name that would close the literal and run code stays one literal.
    scripttest::eval(L, "play_sound_t('x\") injected = 1 --', 0.5)");
    scripttest::eval(L, "play_sound_t('y\\\\\") injected = 2 --', 0.5)");
    EXPECT_EQ(timers->getTimers().count("play_sound(\"x\\\") injected = 1 --\")"), 1u);
    timers->update(1.1f, false);
    EXPECT_EQ(scripttest::eval(L, "injected"), "nil");
    EXPECT_TRUE(b.media->findPlayingSound(kGoal)) << "the timer played the line";
    EXPECT_TRUE(timers->getTimers().empty());
}

TEST(SoundScript, AQueueOfLinesFollowsTheirLengthsSkipsTheMissingAndIsClearedWithTheMissionsVoices)
{
    VoiceBattle b;
    ASSERT_TRUE(b.media->mDSWrapper) << "no OpenAL loopback device";
    lua_State* L = b.scripts->getState();
    ScriptTimerManager* timers = ScriptTimerManager::getInstance();
    ASSERT_TRUE(timers);
    // The goal lasts 1.7 s; the missing line and the empty piece move nothing.
    scripttest::eval(L, "play_sound_q('ashford_goal.wav|missing.wav||ashford_victory.wav', 0)");
    EXPECT_TRUE(b.media->findPlayingSound(kGoal));
    ASSERT_EQ(timers->getTimers().size(), 1u);
    EXPECT_NEAR(timers->getRemaining("play_sound(\"ashford_victory.wav\")"), 1.7f, 1e-4f);
    timers->removeAll();
    scripttest::eval(L, "play_sound_q('ashford_goal.wav|ashford_victory.wav|ashford_goal.wav', 2)");
    // The goal's second timing replaces its first; a length counts in whole milliseconds (the victory's 1399).
    ASSERT_EQ(timers->getTimers().size(), 2u);
    EXPECT_NEAR(timers->getRemaining("play_sound(\"ashford_goal.wav\")"), 2.0f + 1.7f + 1.399f, 1e-4f);
    EXPECT_NEAR(timers->getRemaining("play_sound(\"ashford_victory.wav\")"), 3.7f, 1e-4f);

    scripttest::eval(L, "add_timer('other = 1', 5, 1)");
    EXPECT_TRUE(b.media->findPlayingSound(kGoal));
    scripttest::eval(L, "clear_mission_sounds()");
    EXPECT_FALSE(b.media->findPlayingSound(kGoal));
    EXPECT_FALSE(b.media->findPlayingSound(kVictory));
    EXPECT_EQ(timers->getTimers().size(), 3u) << "the timers go at the end of the next update";
    timers->update(0.1f, false);
    ASSERT_EQ(timers->getTimers().size(), 1u);
    EXPECT_EQ(timers->getTimers().begin()->first, "other = 1");
}

// With sound effects switched off the mission's voice-overs are silent, but a script's effect still sounds, once,
// and leaves its slot when it has ended while the effects stay off.
TEST(SoundScript, AScriptEffectSoundsWhileSoundEffectsAreOff)
{
    VoiceBattle b;
    ASSERT_TRUE(b.media->mDSWrapper) << "no OpenAL loopback device";
    b.shell.soundFx["Siren"] = kGoal;
    lua_State* L = b.scripts->getState();
    audio::Device& device = *b.media->mDSWrapper->getDevice();
    b.media->enableSound(false);
    scripttest::eval(L, "play_sound('ashford_victory.wav')");
    EXPECT_FALSE(b.media->findPlayingSound(kVictory)) << "a voice-over is not forced";
    scripttest::eval(L, "play_sound_loop('Siren')");
    const SoundInstance* effect = b.media->findPlayingSound(kGoal);
    ASSERT_TRUE(effect) << "the effect is forced";
    EXPECT_FALSE(effect->getLoop()) << "played once";
    const int slot = effect->getSlot();
    EXPECT_GT(peakOfNextFrames(device, 4096), 1000);
    // The line lasts 1.7 s: mixed to its end, the next update while the effects are off frees its slot.
    for (int i = 0; i < 20 && b.media->isSoundPlaying(slot); ++i) peakOfNextFrames(device, 4096);
    EXPECT_FALSE(b.media->isSoundPlaying(slot));
    b.media->update(0.1f);
    EXPECT_EQ(b.media->getSoundInstance(slot), nullptr);
    EXPECT_FALSE(b.media->isSoundEnabled());
}

}  // namespace
