/** @file MusicLoopbackTest.cpp A generated music track streamed through OpenAL's loopback device. */

#include "app/media/BackgroundMusic.h"
#include "app/media/MusicStream.h"
#include "app/video/OggClipWriter.h"
#include "LoopbackPeak.h"
#include "support/LogCapture.h"
#include "platform/audio/Audio.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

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
    // A clip of pictures with its sound track, given as music, used to open on its sound and play nothing.
    Theora::ClipSpec clip;
    clip.frames = 4;
    const std::vector<uint8_t> video = Theora::writeClip(clip);
    ASSERT_FALSE(video.empty());
    plat::writeFile("clip.ogv", video.data(), video.size());
    // A track claiming a million frames a second would make quarter-second blocks of gigabytes.
    std::vector<uint8_t> fast = good;
    const uint8_t kVorbisId[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto id = std::search(fast.begin(), fast.end(), kVorbisId, kVorbisId + 7);
    ASSERT_NE(id, fast.end());
    const size_t rateAt = size_t(id - fast.begin()) + 7 + 4 + 1;  // after the version and the channel count
    for (int i = 0; i < 4; ++i) fast[rateAt + size_t(i)] = uint8_t(1000000u >> (8 * i));
    ogg_page page;  // the identification header's page, its checksum made whole again
    page.header = fast.data();
    page.header_len = 27 + fast[26];
    page.body = fast.data() + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < fast[26]; ++i) page.body_len += fast[27 + size_t(i)];
    ogg_page_checksum_set(&page);
    plat::writeFile("fast.ogg", fast.data(), fast.size());
    for (const char* name : {"cut.ogg", "empty.ogg", "text.ogg", "missing.ogg", "clip.ogv", "fast.ogg"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(openVorbisMusic(*device, name), nullptr);
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(name, "ERROR"));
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

// A chained file whose links differ in format (stereo at 44.1 kHz, then mono at 22.05 kHz) played
// its second link four times too fast, and its length added frames of both rates: each link is
// read in its own format and converted to the stream's, so both last their second.
TEST(MusicLoopback, ChainedLinksOfOtherFormatsPlayAtTheirOwnSpeed)
{
    constexpr int kRate = 44100;
    ScratchGameRoot root;
    std::vector<uint8_t> chained = Theora::writeVorbisTone(2, kRate, 1.0, 220.0f, 0.0f, 0x101);
    const std::vector<uint8_t> second = Theora::writeVorbisTone(1, kRate / 2, 1.0, 330.0f, 0.0f, 0x202);
    ASSERT_FALSE(chained.empty());
    ASSERT_FALSE(second.empty());
    chained.insert(chained.end(), second.begin(), second.end());
    ASSERT_TRUE(plat::writeFile("chained.ogg", chained.data(), chained.size()));
    auto device = audio::openLoopbackDevice(kRate, 2);
    ASSERT_TRUE(device) << "no OpenAL loopback device";
    LogCapture log;
    auto music = openVorbisMusic(*device, "chained.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->getLength(), 2 * kRate, kRate / 20);
    music->setVolume(1);
    music->play();
    // A tenth of a second of the device's output per step, until the stream has played out.
    int steps = 0, loudInSecondHalf = 0;
    while (music->isPlaying() && steps < 60) {
        const int peak = loopbackPeak(*device, kRate / 10);
        if (steps >= 12 && steps < 18 && peak > 1000) ++loudInSecondHalf;
        music->update();
        ++steps;
    }
    EXPECT_NEAR(steps, 20, 2) << "two seconds of sound, the second link at its own speed";
    EXPECT_GE(loudInSecondHalf, 5) << "the second link is heard";
    EXPECT_EQ(log.count("ERROR"), 0u);
    // Stopping in the second link and playing on goes on from there.
    music->reset();
    music->play();
    for (int i = 0; i < 14; ++i) {
        loopbackPeak(*device, kRate / 10);
        music->update();
    }
    music->stop();
    const int at = music->getPosition();
    EXPECT_GT(at, kRate);
    music->play();
    EXPECT_GT(loopbackPeak(*device, 4096), 1000);
    EXPECT_GE(music->getPosition(), at);
}

}  // namespace
