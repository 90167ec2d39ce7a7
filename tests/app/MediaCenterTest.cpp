/** @file MediaCenterTest.cpp The media centre's sound effects. */

#include "app/media/MediaCenter.h"
#include "app/media/DSWrapper.h"
#include "core/config/CVar.h"
#include "gui/GuiHost.h"
#include "FakeAudio.h"
#include "MediaConfigs.h"
#include "SoundFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Plays sounds through a MediaCenter built on a fake audio device, then inspects the sound
// instances and fake sources to see what reached the engine. The sound files are made once for the
// suite, while each test gets a new centre with sound switched on. Play calls return a handle, or
// -1 when nothing plays, and a handle leads to its instance until the slot is freed. The last test
// leaves the fixture aside and gives the centre no device at all.
class Media : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = std::make_unique<ScratchGameRoot>();
        for (const char* name : {"gui/m_click1", "m_fixed", "m_quest", "m_loop"})
            files.push_back(std::make_unique<ScopedSoundFile>(name, toneWave(22050)));
    }
    // Both are static and would otherwise live until the program ends; the files go before the
    // root, in reverse order of creation.
    static void TearDownTestSuite()
    {
        files.clear();
        root.reset();
    }

    void SetUp() override
    {
        media = std::make_unique<MediaCenter>(testMediaConfig(), testGameParams(),
                                              [] { return std::make_unique<FakeDevice>(); });
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // mDSWrapper without checking it.
        ASSERT_TRUE(media->mDSWrapper);
        media->enableSound(true);
    }

    // The handle must belong to a live sound, since getSoundInstance gives null for a freed one.
    // The cast relies on the centre having been built with FakeDevice.
    FakeSource& voice(int handle) { return static_cast<FakeSource&>(*media->getSoundInstance(handle)->getSource()); }

    static inline std::unique_ptr<ScratchGameRoot> root;
    static inline std::vector<std::unique_ptr<ScopedSoundFile>> files;
    std::unique_ptr<MediaCenter> media;
};

TEST_F(Media, ReadsItsTableSizeAndCriticalDistanceFromTheConfiguration)
{
    EXPECT_EQ(media->mDSWrapper->getMaxSlots(), 8);
    EXPECT_FLOAT_EQ(media->mDSWrapper->getCriticalDistance(), 3000.0f);
    EXPECT_EQ(MediaCenter::getInstance(), media.get());
}

// Switching effects off turns down plain, positioned and interface sounds alike, and switching
// them on again is enough for the same call to succeed. An empty name gives -1 even then.
TEST_F(Media, NothingPlaysWhileSoundEffectsAreOff)
{
    media->enableSound(false);
    EXPECT_FALSE(media->isSoundEnabled());
    EXPECT_EQ(media->playSound("m_loop", true, 1, 1.0f), -1);
    EXPECT_EQ(media->playSound3D("m_fixed", Vector3(), true, 1, 1.0f), -1);
    EXPECT_EQ(media->playGuiSound("DefButtonClick", false, 1.0f), -1);
    media->enableSound(true);
    EXPECT_GE(media->playSound("m_loop", true, 1, 1.0f), 0);
    EXPECT_EQ(media->playSound("", false, 1, 1.0f), -1);
}

TEST_F(Media, SoundsInTheWorldPlayAtTheConfiguredVolumeNotTheCallers)
{
    CVar* vol = CVar_Find("d_3dSoundVol");
    ASSERT_NE(vol, nullptr);
    const int a = media->playSound3D("m_fixed", Vector3(10, 0, 0), false, 1, 1.0f);
    ASSERT_GE(a, 0);
    EXPECT_EQ(media->getSoundInstance(a)->getBufferVolume(), -600);
    EXPECT_TRUE(media->getSoundInstance(a)->has3D());
    vol->setFromText("0.25");
    const int b = media->playSound3D("m_quest", Vector3(10, 0, 0), false, 1, 1.0f);
    // Put back before the check: the variable is not part of the fixture, and the second sound
    // must keep the volume it started with.
    vol->setFromText("0.5");
    EXPECT_EQ(media->getSoundInstance(b)->getBufferVolume(), -1200);
}

// The key leads to a configured sound, whose name is kept with a backslash although the file was
// created with a forward slash. A key that yields no sound gives -1.
TEST_F(Media, InterfaceSoundsAreFoundByTheirKey)
{
    const int s = media->playGuiSound("DefButtonClick", false, 1.0f);
    ASSERT_GE(s, 0);
    EXPECT_EQ(media->getSoundInstance(s)->getName(), "gui\\m_click1");
    EXPECT_EQ(media->getSoundInstance(s)->getPriority(), 100);
    EXPECT_FALSE(media->getSoundInstance(s)->has3D());
    EXPECT_EQ(media->playGuiSound("NoSuchKey", false, 1.0f), -1);
    EXPECT_EQ(media->playGuiSound("NoPath", false, 1.0f), -1);
}

TEST_F(Media, PlaysTheSoundsOfTheInterfaceElements)
{
    // The GUI knows the centre only as its sound player, with flags (not 0: loop).
    gui_elements::GuiHost host;
    gui_elements::GuiHost::install(&host);
    host.setGuiSoundPlayer(media.get());
    gui_types::MediaCenter* player = gui_elements::GuiHost::current().getGuiSoundPlayer();
    ASSERT_EQ(player, media.get());
    const int once = player->playGuiSound("DefButtonClick", 0, 1.0f);
    ASSERT_GE(once, 0);
    EXPECT_FALSE(media->getSoundInstance(once)->getLoop());
    media->stopSound(once, true, 0);  // its slot goes back to the engine
    const int looped = player->playGuiSound("DefButtonClick", 1, 1.0f);
    ASSERT_GE(looped, 0);
    EXPECT_TRUE(media->getSoundInstance(looped)->getLoop());
    // The host is a local of this test, so the installed pointer has to be cleared before it goes
    // out of scope.
    gui_elements::GuiHost::install(nullptr);
}

// Spy must stop at the first group that has it, so m_quest stays silent; Fort then shows that the
// search does go on to a later group.
TEST_F(Media, EventSoundsComeFromTheFirstGroupThatKnowsTheKey)
{
    media->playEventSound("Spy", true);  // PersonSkills wins over Quests
    EXPECT_NE(media->findPlayingSound("m_fixed"), nullptr);
    EXPECT_EQ(media->findPlayingSound("m_quest"), nullptr);
    ASSERT_NE(media->findPlayingSound("m_fixed"), nullptr);
    EXPECT_EQ(media->findPlayingSound("m_fixed")->getBufferVolume(), -1200);  // volume 0.25

    media->playEventSound("Fort", true);
    EXPECT_NE(media->findPlayingSound("m_quest"), nullptr);
    // Starts here so that it covers just the two calls that have nothing to play, which must not
    // be logged as errors.
    LogCapture log;
    media->playEventSound("Fort", false);  // no failure sound: "EmptySound", which has no file
    media->playEventSound("Nobody", true);
    EXPECT_EQ(log.count("ERROR"), 0u);
}

// Finishing a loop clears the loop flag on the instance and on its source but keeps the slot, so
// the wave plays out. A sound that does not loop is freed at once.
TEST_F(Media, FinishingALoopLetsItEndItsPassThenFreesIt)
{
    const int loop = media->playSound("m_loop", true, 1, 1.0f);
    ASSERT_GE(loop, 0);
    media->finishSound(loop);
    SoundInstance* s = media->getSoundInstance(loop);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->getLoop());
    EXPECT_FALSE(voice(loop).looping);
    EXPECT_TRUE(media->isSoundPlaying(loop));
    EXPECT_FLOAT_EQ(s->getReleaseTimer(), 1.0f);  // one pass of the one-second wave
    // Stands for the wave running out; the next update notices the ended source and frees the
    // slot.
    voice(loop).finish();
    media->update(0.05f);
    EXPECT_EQ(media->getSoundInstance(loop), nullptr);

    const int once = media->playSound("m_fixed", false, 1, 1.0f);
    media->finishSound(once);
    EXPECT_EQ(media->getSoundInstance(once), nullptr);
    // A failed play returns -1, so callers may hand that value straight back.
    media->finishSound(-1);
}

TEST_F(Media, VolumeAndPositionReachTheEngine)
{
    media->setSoundVolume(42.9f);
    EXPECT_FLOAT_EQ(media->getSoundVolume(), 42.0f);
    // The fraction is dropped, 42.9 becoming 42, and the top is 100. This value is far beyond the
    // range of an int, so the limit has to apply before any conversion to one.
    media->setSoundVolume(1e20f);
    EXPECT_FLOAT_EQ(media->getSoundVolume(), 100.0f);
    EXPECT_FALSE(media->setSoundPosition(-1, Vector3()));
    const int s = media->playSound3D("m_fixed", Vector3(10, 0, 0), false, 1, 1.0f);
    EXPECT_TRUE(media->setSoundPosition(s, Vector3(20, 0, 0)));
    EXPECT_FLOAT_EQ(voice(s).position.x, 20.0f);
    media->setListenerPosition(Vector3(0, 0, 100));
    EXPECT_FLOAT_EQ(media->mDSWrapper->getListenerPosition().z, 100.0f);
}

// A factory that returns null must leave a usable centre: sound stays off even after
// enableSound(true), play calls give -1, the volume reads -1, and update and finishSound can still
// be called.
TEST(MediaWithoutDevice, RunsSilentAfterReportingIt)
{
    // Declared outside the inner block so that it outlives the centre and catches the warning from
    // its destructor.
    LogCapture log;
    {
        MediaCenter media(testMediaConfig(), testGameParams(), [] { return std::unique_ptr<audio::Device>(); });
        EXPECT_EQ(media.mDSWrapper, nullptr);
        EXPECT_TRUE(log.contains("fail DirectSoundCreate8", "ERROR"));
        EXPECT_TRUE(log.contains("Cannot init DirectSound", "ERROR"));
        media.enableSound(true);
        EXPECT_FALSE(media.isSoundEnabled());
        EXPECT_EQ(media.playSound("m_fixed", false, 1, 1.0f), -1);
        EXPECT_EQ(media.playGuiSound("DefButtonClick", false, 1.0f), -1);
        EXPECT_EQ(media.playSound3D("m_fixed", Vector3(), false, 1, 1.0f), -1);
        EXPECT_FLOAT_EQ(media.getSoundVolume(), -1.0f);
        EXPECT_FALSE(media.isSoundPlaying(0));
        media.update(0.1f);
        media.finishSound(0);
    }
    EXPECT_TRUE(log.contains("MediaCenter::~MediaCenter mDSWrapper", "WARNING"));
    EXPECT_EQ(MediaCenter::getInstance(), nullptr);
}

}  // namespace
