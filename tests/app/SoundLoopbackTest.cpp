/** @file SoundLoopbackTest.cpp A button click heard through OpenAL's loopback device. */

#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "LoopbackPeak.h"
#include "MediaConfigs.h"
#include "platform/audio/Audio.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

namespace {

// Used for both the tone and the device, so frame counts match: kRate / 10 is 2205 frames, a tenth
// of a second.
constexpr int kRate = 22050;

TEST(SoundLoopback, AClickIsHeardAndItsSlotFreedWhenItEnds)
{
    ScratchGameRoot root;
    ScopedSoundFile click("gui/m_click1", toneWave(kRate / 10, 1, kRate));
    MediaCenter media(testMediaConfig(), AttrHolder(), [] { return audio::openLoopbackDevice(kRate, 2); });
    ASSERT_TRUE(media.mDSWrapper) << "no OpenAL loopback device";
    media.enableSound(true);
    audio::Device& device = *media.mDSWrapper->getDevice();

    const int s = media.playGuiSound("DefButtonClick", false, 1.0f);
    ASSERT_GE(s, 0);
    EXPECT_GT(loopbackPeak(device, 1024), 2000);
    EXPECT_TRUE(media.isSoundPlaying(s));

    // With the 1024 frames already taken this makes 3229, beyond the click's 2205.
    loopbackPeak(device, kRate / 10);  // past its end
    EXPECT_FALSE(media.isSoundPlaying(s));
    // The sound has already stopped by itself; the instance is looked up only after this update,
    // which clears away ended sounds.
    media.update(1.0f / 30);
    EXPECT_EQ(media.getSoundInstance(s), nullptr);
    EXPECT_LT(loopbackPeak(device, 1024), 50);
}

}  // namespace
