/** @file DSWrapperTest.cpp The sound-effect engine's rules, against scripted voices. */

#include "app/media/DSWrapper.h"
#include "FakeAudio.h"
#include "SoundFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One second of mono 16-bit sound at 22050 Hz: 44100 bytes.
constexpr uint32_t kWaveBytes = 44100;

// Runs a real DSWrapper on a FakeDevice, so a test can set a voice's cursor and the clock by hand
// and then read back what the engine did to them. The wave files are shared by the whole suite,
// while each test gets a fresh engine from SetUp, and table tests call start again so that sounds
// of one case cannot influence the next.
class SoundEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The scratch root has to exist before the sound files are made, and TearDownTestSuite
        // takes them down in the reverse order.
        root = std::make_unique<ScratchGameRoot>();
        for (const char* name : {"t_one", "t_two", "t_three"})
            files.push_back(std::make_unique<ScopedSoundFile>(name, toneWave(22050)));
        files.push_back(std::make_unique<ScopedSoundFile>("t_stereo", toneWave(2205, 2)));
    }
    static void TearDownTestSuite()
    {
        files.clear();
        root.reset();
    }

    void SetUp() override { start(50); }

    // Replaces the engine with an empty one that has the given number of slots, on a device with
    // the given number of voices. Pointers and slot numbers taken from the previous engine are
    // invalid afterwards.
    void start(int slots, int voices = 256)
    {
        // Without this reset the assignment below would build the new engine while the old one
        // still lives.
        engine.reset();
        engine = std::make_unique<DSWrapper>(slots, AttrHolder());
        device = new FakeDevice(voices);
        // The engine takes ownership here. The raw pointer kept in device stays usable only until
        // the next reset of the engine.
        ASSERT_TRUE(engine->init(std::unique_ptr<audio::Device>(device)));
        // The engine reads its time from now, so time passes only when a test changes it. A second
        // start does not set now back; ages are differences, so the running value does no harm.
        engine->tickCount = [this] { return now; };
        engine->enable();
    }

    // The slot must hold an instance that still has its source: an empty slot, or one whose voice
    // was taken over, would be dereferenced as null. The cast holds because the sources come from
    // the FakeDevice.
    FakeSource& voice(int slot) { return static_cast<FakeSource&>(*engine->getInstance(slot)->getSource()); }

    /// Lets a sound age: the clock moves on and its cursor reaches a fraction of the wave.
    void age(int slot, uint32_t ms, float progress)
    {
        // Both values are moved because the repeat rules look at elapsed time and at playing
        // progress separately. The fraction is taken of kWaveBytes, so it fits the one-second mono
        // waves: 0.25 puts the cursor at byte 11025.
        now += ms;
        voice(slot).offset = int64_t(progress * kWaveBytes);
    }

    // The sound is placed on the x axis, so with the listener at the origin x is also its
    // distance.
    int play3D(const char* name, float x, uint16_t priority = 1, bool loop = false)
    {
        return engine->play(name, Vector3(x, 0, 0), loop, priority, true, 1.0f);
    }
    int play2D(const char* name, uint16_t priority = 1, bool loop = false)
    {
        return engine->play(name, Vector3(), loop, priority, false, 1.0f);
    }

    static inline std::unique_ptr<ScratchGameRoot> root;
    static inline std::vector<std::unique_ptr<ScopedSoundFile>> files;
    std::unique_ptr<DSWrapper> engine;
    FakeDevice* device = nullptr;  // owned by the engine
    uint32_t now = 10000;
};

TEST(SoundInstance, VolumeIsWholeDecibelsOfTheMasterTimesTheInstanceVolume)
{
    // The two volumes are multiplied as fractions and the result is rounded to whole decibels,
    // given in hundredths. Master 50 with volume 1 makes 0.5, which is -6.02 dB and so -600; 0.25
    // is -12.04 dB and gives -1200. Products above one are capped at 0, and zero, negative and
    // very small ones such as 0.009 drop straight to -10000.
    const struct {
        int master;
        float v;
        int hundredths;
    } cases[] = {
        {100, 0.5f, -600}, {100, 0.0f, -10000}, {0, 1.0f, -10000}, {100, 2.0f, 0},     {100, 1.0f, 0},
        {50, 1.0f, -600},  {100, 0.1f, -2000},  {100, -1.0f, -10000}, {100, 0.009f, -10000}, {100, 0.25f, -1200},
        {100, 1e30f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " x " << c.v);
        EXPECT_EQ(SoundInstance::bufferVolume(c.master, c.v), c.hundredths);
    }
}

TEST_F(SoundEngine, VictimIsFarBeyondTheCriticalDistanceThenLowPriorityThenFarAway)
{
    struct Candidate {
        float distance;
        uint16_t priority;
        bool loop, is3D;
    };
    // The victim column is an index into the list, with -1 for no victim. Each pair changes one
    // factor: at equal priority 300 loses to 100, priority 1 loses to 5 even when nearer, and a
    // sound at 2500 goes first despite priority 9 because it lies beyond the critical distance of
    // 2000.
    const struct {
        const char* what;
        std::vector<Candidate> list;
        bool nonLoopingOnly;
        int victim;
    } cases[] = {
        {"farther at equal priority", {{100, 5, false, true}, {300, 5, false, true}}, false, 1},
        {"lower priority though nearer", {{100, 1, false, true}, {300, 5, false, true}}, false, 0},
        {"beyond the critical distance first", {{100, 1, false, true}, {2500, 9, false, true}}, false, 1},
        {"both beyond: lower priority", {{3000, 9, false, true}, {2500, 1, false, true}}, false, 1},
        {"loops spared for a sound without 3-D", {{100, 1, true, true}, {300, 5, false, true}}, true, 1},
        {"loops count otherwise", {{100, 1, true, true}, {300, 5, false, true}}, false, 0},
        {"sounds without 3-D never", {{0, 1, false, false}}, false, -1},
        {"only loops", {{100, 1, true, true}}, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<SoundInstance>> owned;
        std::vector<SoundInstance*> list;
        for (const Candidate& k : c.list) {
            // The slot argument is evaluated before push_back enlarges the vector, so each
            // instance's slot equals its index in the list and can be compared with the victim
            // column.
            owned.push_back(std::make_unique<SoundInstance>(*engine, "t_one", int(owned.size()), k.priority,
                                                            Vector3(k.distance, 0, 0), k.loop, k.is3D));
            owned.back()->setDistance(k.is3D ? k.distance : 0.0f);
            list.push_back(owned.back().get());
        }
        SoundInstance* v = engine->chooseVictim(list, c.nonLoopingOnly);
        EXPECT_EQ(v ? v->getSlot() : -1, c.victim);
    }
}

// Checks the choice among playing copies of the same name: dT and pT are the distance and priority
// of the copy, dN and p those of the new request.
TEST_F(SoundEngine, ACopyIsTakenOverOnlyByARequestThatMattersMore)
{
    // A copy of lower priority always yields; one of higher priority yields only from 2000 on, so
    // 1999 still holds. At equal priority it has to be 500 or more farther away: 800 against 300
    // is taken, 500 against 450 is not, unless the request loops. A copy beyond 2000 yields even
    // to a request that is farther still.
    const struct {
        const char* what;
        float dT;
        uint16_t pT;
        float dN;
        uint16_t p;
        bool loop, taken;
    } cases[] = {
        {"higher priority", 100, 3, 1000, 5, false, true},
        {"lower priority, copy at the critical distance", 2000, 3, 100, 1, false, true},
        {"lower priority, copy within", 1999, 3, 100, 1, false, false},
        {"equal, copy nearer", 100, 3, 500, 3, false, false},
        {"equal, copy nearer but beyond", 2100, 3, 2500, 3, false, true},
        {"equal, as far within the gap", 500, 3, 450, 3, false, false},
        {"equal, as far, looping", 500, 3, 450, 3, true, true},
        {"equal, copy far behind", 800, 3, 300, 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy lies on the x axis and the request on the z axis, so the outcome rests on their
        // distances from the listener and not on the gap between them. Slot 7 merely makes a hit
        // distinguishable from -1.
        SoundInstance copy(*engine, "t_one", 7, c.pT, Vector3(c.dT, 0, 0), false, true);
        EXPECT_FLOAT_EQ(copy.getDistance(), c.dT);
        EXPECT_EQ(engine->chooseSameNameVictim({&copy}, Vector3(0, 0, c.dN), c.p, c.loop), c.taken ? 7 : -1);
    }
}

TEST_F(SoundEngine, RepeatsThatFollowTooSoonAreRefused)
{
    // A repeat must pass both limits, time and progress: 60 ms at 3 % fails on progress alone, 10
    // ms at 50 % on time alone. A higher priority lifts both limits for sounds without position,
    // and so does a 3-D copy far enough behind the new one: 700 against 100 passes, 550 against
    // 100 does not.
    const struct {
        const char* what;
        bool is3D;
        uint16_t first, second;
        uint32_t ms;
        float progress;
        float firstAt, secondAt;
        bool accepted;
    } cases[] = {
        {"2-D within 50 ms", false, 3, 3, 10, 0.5f, 0, 0, false},
        {"2-D before 5 %", false, 3, 3, 60, 0.03f, 0, 0, false},
        {"2-D after both", false, 3, 3, 60, 0.06f, 0, 0, true},
        {"2-D over a more important one", false, 5, 3, 60, 0.06f, 0, 0, false},
        {"2-D over a less important one", false, 1, 3, 10, 0.01f, 0, 0, true},
        {"3-D within 200 ms", true, 3, 3, 100, 0.5f, 100, 100, false},
        {"3-D before 20 %", true, 3, 3, 250, 0.1f, 100, 100, false},
        {"3-D after both", true, 3, 3, 250, 0.25f, 100, 100, true},
        {"3-D copy far behind the new one", true, 3, 3, 10, 0.1f, 700, 100, true},
        {"3-D copy less than 500 behind", true, 3, 3, 10, 0.1f, 550, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(50);
        const int a = c.is3D ? play3D("t_one", c.firstAt, c.first) : play2D("t_one", c.first);
        ASSERT_GE(a, 0);
        age(a, c.ms, c.progress);
        const int b = c.is3D ? play3D("t_one", c.secondAt, c.second) : play2D("t_one", c.second);
        EXPECT_EQ(b >= 0, c.accepted);
        // A sound without position replaces its namesake; 3-D copies play side by side.
        const bool firstKept = engine->getInstance(a) != nullptr;
        // A refused request leaves the first sound alone. An accepted one without position empties
        // slot a, which also means the replacement was given a different slot.
        EXPECT_EQ(firstKept, !c.accepted || c.is3D);
    }
}

TEST_F(SoundEngine, AFourthCopyTakesOverTheLeastImportantWithoutRestartingIt)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "one-shot");
        start(50);
        int copies[3];
        for (int i = 0; i < 3; ++i) {
            copies[i] = play3D("t_one", 100.0f * (i + 1), 1, loop);
            ASSERT_GE(copies[i], 0);
            // 300 ms and 30 % are past the 3-D limits of 200 ms and 20 %, so neither the next copy
            // nor the fourth request is refused as a repeat.
            age(copies[i], 300, 0.3f);
        }
        FakeSource* farthest = &voice(copies[2]);
        const int playsBefore = farthest->plays;
        const int s = play3D("t_one", 50, 2, loop);
        ASSERT_GE(s, 0);
        // The old instance keeps its slot for a while without a voice, so the new sound needs a
        // slot of its own although it uses the same source.
        EXPECT_NE(s, copies[2]);
        SoundInstance* taken = engine->getInstance(s);
        EXPECT_EQ(taken->getSource(), farthest);
        // An unchanged play count shows that the voice ran on through the takeover; only its
        // position and the owning instance changed.
        EXPECT_EQ(farthest->plays, playsBefore);
        EXPECT_FLOAT_EQ(farthest->position.x, 50.0f);
        EXPECT_EQ(taken->getPriority(), 2);
        SoundInstance* old = engine->getInstance(copies[2]);
        ASSERT_NE(old, nullptr);
        EXPECT_FALSE(old->hasBuffer());
        EXPECT_FLOAT_EQ(old->getReleaseTimer(), 2.0f);

        engine->update(1.0f);
        EXPECT_EQ(engine->getInstance(copies[2]) != nullptr, loop);  // a one-shot's husk goes at once
        // Together with the step before, 2.1 seconds have passed, which exceeds the release timer
        // of 2.0, so the looping husk goes too.
        engine->update(1.1f);
        EXPECT_EQ(engine->getInstance(copies[2]), nullptr);
        EXPECT_EQ(engine->getInstance(s), taken);
    }
}

TEST_F(SoundEngine, AFullTableEvictsOnlyForAOneShotWithoutPosition)
{
    start(2);
    const int oneShot = play3D("t_one", 100, 1);
    const int loop = play3D("t_two", 100, 5, true);
    ASSERT_GE(oneShot, 0);
    ASSERT_GE(loop, 0);
    // Even priority 9 close to the listener gets no slot, since a positioned request does not
    // evict from a full table.
    EXPECT_EQ(play3D("t_three", 10, 9), -1);
    const int gui = play2D("t_three");
    EXPECT_EQ(gui, oneShot);
    EXPECT_EQ(engine->getInstance(gui)->getName(), "t_three");
    // Now only a loop is left to evict: refused.
    EXPECT_EQ(play2D("t_one"), -1);
    EXPECT_NE(engine->getInstance(loop), nullptr);
}

TEST_F(SoundEngine, SlotsAreLimitedByTheVoicesOfTheDevice)
{
    // The smaller number wins: 50 slots are asked for, but four voices leave four.
    start(50, 4);
    EXPECT_EQ(engine->getMaxSlots(), 4);
    EXPECT_EQ(engine->getSlotCount(), 4);
}

TEST_F(SoundEngine, SoundsAtTheCriticalDistanceStartAndAreReleasedAtTheNextUpdate)
{
    // The limit is inclusive for starting and exclusive for staying: 2000 is accepted and 2000.5
    // refused, yet the next update drops the sound at exactly 2000, even with no time elapsed.
    const int edge = play3D("t_one", 2000.0f);
    EXPECT_GE(edge, 0);
    EXPECT_EQ(play3D("t_two", 2000.5f), -1);
    engine->update(0.0f);
    EXPECT_EQ(engine->getInstance(edge), nullptr);
}

TEST_F(SoundEngine, EndedOneShotsAreFreedAndPausedLoopsKept)
{
    const int oneShot = play2D("t_one");
    const int loop = play3D("t_two", 10, 1, true);
    voice(oneShot).finish();
    voice(loop).pause();
    engine->update(0.1f);
    EXPECT_EQ(engine->getInstance(oneShot), nullptr);
    ASSERT_NE(engine->getInstance(loop), nullptr);
    // A paused loop does not count as stopped, which is what separates it from the finished
    // one-shot that update frees.
    EXPECT_FALSE(engine->getInstance(loop)->isStopped());
}

TEST_F(SoundEngine, DisablingSilencesEverythingAndEnablingFreesTheOneShots)
{
    const int oneShot = play2D("t_one");
    const int loop = play2D("t_two", 1, true);
    // Disabling stops the sounds but leaves their instances in the slots. Enabling then clears out
    // the one-shots and keeps the loop without restarting it, so its holder still has to release
    // the slot.
    engine->disable();
    EXPECT_TRUE(engine->getInstance(oneShot)->isStopped());
    EXPECT_TRUE(engine->getInstance(loop)->isStopped());
    EXPECT_EQ(play2D("t_three", 1, true), -1);  // loops are refused too while switched off
    EXPECT_EQ(play2D("t_three"), -1);
    engine->enable();
    EXPECT_EQ(engine->getInstance(oneShot), nullptr);
    ASSERT_NE(engine->getInstance(loop), nullptr);
    EXPECT_FALSE(engine->getInstance(loop)->isPlaying());
    engine->stopSound(loop, true, 0);
    EXPECT_EQ(engine->getInstance(loop), nullptr);
}

TEST_F(SoundEngine, PausingOnly3DLeavesTheInterfacePlaying)
{
    const int gui = play2D("t_one");
    const int world = play3D("t_two", 10);
    // The argument restricts the call to 3-D sounds; false reaches the interface sounds as well.
    engine->pauseSounds(true);
    EXPECT_TRUE(engine->getInstance(gui)->isPlaying());
    EXPECT_FALSE(engine->getInstance(world)->isPlaying());
    engine->resumeSounds(true);
    EXPECT_TRUE(engine->getInstance(world)->isPlaying());
    engine->pauseSounds(false);
    EXPECT_FALSE(engine->getInstance(gui)->isPlaying());
}

TEST_F(SoundEngine, RequestsItCannotPlayGetNoSlotAndLogNothing)
{
    LogCapture log;
    EXPECT_EQ(play2D("no_such_sound"), -1);
    EXPECT_EQ(play2D(""), -1);
    EXPECT_EQ(play3D("t_stereo", 10), -1);  // the mixer places mono sounds only
    EXPECT_GE(play2D("t_stereo"), 0);
    EXPECT_EQ(log.total(), 0u) << log.text();
}

TEST_F(SoundEngine, BadSlotsAreIgnored)
{
    // Below the table, just past its 50 slots, far past it, and a valid slot that holds nothing.
    for (int slot : {-1, 50, 1000, 3}) {
        SCOPED_TRACE(slot);
        engine->stopSound(slot, true, 0);
        engine->setSoundVolume(slot, 1.0f);
        engine->setSoundLoop(slot, true);
        EXPECT_EQ(engine->getInstance(slot), nullptr);
        EXPECT_FALSE(engine->setSoundPosition(slot, Vector3()));
        EXPECT_FALSE(engine->playSoundFrom(slot, 0));
        EXPECT_EQ(engine->getSoundFrequency(slot), -1);
        // Distance tells the two kinds of bad slot apart: -1 for an empty slot inside the table, 0
        // for a number outside it.
        EXPECT_EQ(engine->getSoundDistance(slot), slot >= 0 && slot < 50 ? -1.0f : 0.0f);
    }
}

TEST_F(SoundEngine, OneDeviceBufferServesEveryCopyOfAWave)
{
    play3D("t_one", 10);
    // A second passes and the cursor goes to the middle, so that the second copy is not turned
    // away as a repeat.
    now += 1000;
    voice(0).offset = kWaveBytes / 2;
    play3D("t_one", 20);
    play2D("t_one");
    EXPECT_EQ(device->buffersMade, 1);
}

TEST_F(SoundEngine, MasterVolumeAppliesToEveryVoiceWithoutTouchingTheDevice)
{
    const int s = engine->play("t_one", Vector3(), false, 1, false, 0.5f);
    // Values above 100 are clamped to 100, while the negative one below is ignored and leaves 50
    // in place.
    engine->setMasterVolume(150);
    EXPECT_EQ(engine->getMasterVolume(), 100);
    EXPECT_EQ(engine->getInstance(s)->getBufferVolume(), -600);
    engine->setMasterVolume(50);
    EXPECT_EQ(engine->getInstance(s)->getBufferVolume(), -1200);
    engine->setMasterVolume(-5);
    EXPECT_EQ(engine->getMasterVolume(), 50);
    // The gain comes from the rounded decibels: -12 dB is 0.251. The listener's gain stays at 1
    // because the master volume is already contained in each voice.
    EXPECT_NEAR(voice(s).gain, 0.251f, 0.001f);
    EXPECT_FLOAT_EQ(device->listenerGain, 1.0f);
}

TEST_F(SoundEngine, DistancesFollowTheListenerOnlyWhenItMovesMoreThanTenUnits)
{
    const int s = play3D("t_one", 100);
    // A move of 5 units is below the threshold, so the stored distance remains 100; the move to 60
    // recomputes it as 40.
    engine->setListenerPosition(Vector3(5, 0, 0));
    EXPECT_FLOAT_EQ(engine->getSoundDistance(s), 100.0f);
    engine->setListenerPosition(Vector3(60, 0, 0));
    EXPECT_FLOAT_EQ(engine->getSoundDistance(s), 40.0f);
    EXPECT_FLOAT_EQ(device->listener.x, 60.0f);
}

TEST_F(SoundEngine, SlotsCanBeReplayedFromAPlaceAndRetuned)
{
    const int s = play2D("t_one", 1, true);
    EXPECT_FALSE(engine->playSoundFrom(s, 100));  // still playing
    // Pausing makes the slot eligible for playSoundFrom, which refuses a sound that is still
    // playing.
    engine->pauseSounds(false);
    EXPECT_TRUE(engine->playSoundFrom(s, 2000));
    EXPECT_EQ(voice(s).offset, 2000);
    EXPECT_TRUE(engine->getInstance(s)->isPlaying());

    EXPECT_EQ(engine->getSoundFrequency(s), 22050);
    engine->setSoundFrequency(s, 44100);
    // Pitch is the ratio to the wave's own rate: 44100 / 22050 = 2.
    EXPECT_FLOAT_EQ(voice(s).pitch, 2.0f);
    engine->setSoundFrequency(s, -1);  // negative frequencies change nothing
    EXPECT_EQ(engine->getSoundFrequency(s), 44100);

    // This level runs on a different scale from the buffer volume: 0.5 gives -4 here, and the
    // floor of -33 is already reached at 0.01.
    const struct {
        float volume;
        int level;
    } levels[] = {{1.0f, 0}, {0.5f, -4}, {0.0f, -33}, {0.01f, -33}};
    for (const auto& l : levels) {
        engine->setSoundVolume(s, l.volume);
        EXPECT_EQ(engine->getInstance(s)->getVolumeLevel(), l.level) << l.volume;
    }

    // With false the sound stops but keeps its slot, so it can still be queried.
    engine->stopSound(s, false, 0);
    EXPECT_TRUE(engine->isSoundStopped(s));
    EXPECT_FALSE(engine->playSoundFrom(s, 0));  // a stopped sound is never resumed
    // The release is delayed by three seconds: 2.5 are not enough, and 0.6 more make 3.1 and free
    // the slot.
    engine->stopSound(s, true, 3);
    engine->update(2.5f);
    EXPECT_NE(engine->getInstance(s), nullptr);
    engine->update(0.6f);
    EXPECT_EQ(engine->getInstance(s), nullptr);
}

}  // namespace
