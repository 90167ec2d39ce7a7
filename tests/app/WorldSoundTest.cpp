/** @file WorldSoundTest.cpp The world's ambience sounds through the shell's media centre. */
#include "app/WorldSoundOnMedia.h"

#include <gtest/gtest.h>

#include "MediaConfigs.h"
#include "SoundFiles.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundInstance.h"
#include "platform/audio/Audio.h"
#include "render/SceneTestSupport.h"
#include "render/camera/Camera.h"
#include "world/ambience/WeatherManager.h"

// The wind of the strategic map is a media-configuration sound played by the media centre once the
// shell has put it behind the world's sound interface.
TEST(WorldSoundOnMedia, TheWindPlaysThroughTheMediaCentreAtItsHeightsVolume)
{
    ScratchGameRoot root;
    ScopedSoundFile wind("world/wind_medium1", toneWave(22050, 1, 22050));
    const AttrHolder config =
        testMediaConfig(R"(<object name="Wind_Medium"><string name="Path" value="world\wind_medium"/></object>)");
    MediaCenter media(config, AttrHolder(), [] { return audio::openLoopbackDevice(22050, 2); });
    ASSERT_TRUE(media.mDSWrapper) << "no OpenAL loopback device";
    media.enableSound(true);
    WorldSoundOnMedia onMedia;
    WorldSoundPlayer* previous = installWorldSound(&onMedia);
    {
        scenetest::TestScene scene;
        scene.setCamera(new CGameCamera("GameCamera"));
        WeatherManager w(&scene, config);
        w.setWind(5);
        scene.getCamera()->setPosition({0, 2050, 0});
        w.update();
        ASSERT_GE(w.windSound(), 0);
        ASSERT_NE(media.getSoundInstance(w.windSound()), nullptr);
        w.update();
        EXPECT_NEAR(media.getSoundInstance(w.windSound())->getVolume(), 0.45f * 0.5f, 1e-4f);
        const int handle = w.windSound();
        w.stopSounds();
        EXPECT_EQ(media.getSoundInstance(handle), nullptr);
    }
    installWorldSound(previous);
}
