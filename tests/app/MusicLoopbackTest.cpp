/** @file MusicLoopbackTest.cpp A generated music track streamed through OpenAL's loopback device. */

#include "app/media/BackgroundMusic.h"
#include "app/media/MusicStream.h"
#include "app/video/OggClipWriter.h"
#include "LoopbackPeak.h"
#include "support/LogCapture.h"
#include "platform/audio/Audio.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMusicRate = 22050;

TEST(MusicLoopback, ATrackIsHeardAdvancesAndEnds)
{
    ScratchGameRoot root;
    const std::vector<uint8_t> track = Theora::writeVorbisTone(2, kMusicRate, 2.0, 220.0f);
    ASSERT_TRUE(plat::writeFile("track.ogg", track.data(), track.size()));
    auto device = audio::openLoopbackDevice(kMusicRate, 2);
    ASSERT_TRUE(device) << "no OpenAL loopback device";

    BackgroundMusic music([&] { return device.get(); });
    music.setTracks({"track.ogg"}, true);
    music.setVolume(100);
    ASSERT_TRUE(music.playTrack(0));
    ASSERT_NE(music.getStream(), nullptr);
    const int length = const_cast<MusicStream*>(music.getStream())->getLength();
    EXPECT_NEAR(length, 2 * kMusicRate, kMusicRate / 10);

    int loudest = 0, updates = 0;
    while (music.getState() == 1 && updates < 200) {
        loudest = std::max(loudest, loopbackPeak(*device, kMusicRate / 10));
        music.update();
        ++updates;
    }
    EXPECT_GT(loudest, 1000) << "the music is not silent";
    EXPECT_EQ(music.getState(), 2) << "the one-track list ended";
    EXPECT_GE(updates, 19) << "it played for its two seconds";
    loopbackPeak(*device, 512);  // the mixer's output runs a few hundred frames behind its play position
    EXPECT_LT(loopbackPeak(*device, 1024), 50);
}

TEST(MusicLoopback, BadFilesAreRefusedWithAnError)
{
    ScratchGameRoot root;
    auto device = audio::openLoopbackDevice(kMusicRate, 2);
    ASSERT_TRUE(device);
    std::vector<uint8_t> good = Theora::writeVorbisTone(1, kMusicRate, 0.5, 220.0f);
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    plat::writeFile("cut.ogg", cut.data(), cut.size());
    plat::writeFile("empty.ogg", "", 0);
    plat::writeFile("text.ogg", "hello", 5);
    for (const char* name : {"cut.ogg", "empty.ogg", "text.ogg", "missing.ogg"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(openVorbisMusic(*device, name), nullptr);
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    // A mono track plays.
    plat::writeFile("mono.ogg", good.data(), good.size());
    auto mono = openVorbisMusic(*device, "mono.ogg");
    ASSERT_NE(mono, nullptr);
    mono->setVolume(1);
    mono->play();
    EXPECT_GT(loopbackPeak(*device, 2048), 1000);
    mono->stop();
    EXPECT_FALSE(mono->isPlaying());
}

}  // namespace
