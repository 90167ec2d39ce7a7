/** @file MusicStartTest.cpp The game's own menu music from data, started with the default options, heard on the loopback device. */

#include "app/media/BackgroundMusic.h"
#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/attr/AttrXml.h"
#include "LoopbackPeak.h"
#include "platform/audio/Audio.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

/// A profile without options: every value is the configuration's default.
class OptionlessProfile : public ProfileOptions {
public:
    bool getBool(const std::string&, bool d) const override { return d; }
    float getFloat(const std::string&, float d) const override { return d; }
    std::string getString(const std::string&, const std::string& d) const override { return d; }
    std::wstring getWString(const std::string&, const std::wstring& d) const override { return d; }
};

/// The checkout is the game root for the length of a test (the configuration names "data\..." paths).
struct InCheckoutRoot {
    InCheckoutRoot() : previous(std::filesystem::current_path()) { std::filesystem::current_path(TARNVALE_SOURCE_DIR); }
    ~InCheckoutRoot() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

constexpr int kStartRate = 44100;

TEST(MusicStart, TheMenuTracksOfTheDataPlayWithTheDefaultOptions)
{
    InCheckoutRoot root;
    LogCapture log;
    const AttrHolder config = Attr::loadFromFile("data/xmlFiles/mediacfg.xml", "");
    ASSERT_TRUE(config);
    MediaCenter media(config, AttrHolder(), [] { return audio::openLoopbackDevice(kStartRate, 2); });
    ASSERT_TRUE(media.mDSWrapper) << "no OpenAL loopback device";
    audio::Device& device = *media.mDSWrapper->getDevice();

    const OptionlessProfile profile;
    std::string difficulty;
    ApplyProfileSoundOptions(&profile, config, media, difficulty);
    EXPECT_TRUE(media.isMusicEnabled()) << "the configuration switches the music on";
    EXPECT_FALSE(PlayMusicList(media, config, "BackgroundMusic.Tracks.Nowhere"));
    ASSERT_TRUE(PlayMusicList(media, config, "BackgroundMusic.Tracks.Menu"));
    EXPECT_EQ(media.getMusicTrackCount(), 1);

    int loudest = 0;
    for (int i = 0; i < 30; ++i) {  // three seconds: the track fades in first
        media.update(0.1f);
        loudest = std::max(loudest, loopbackPeak(device, kStartRate / 10));
    }
    EXPECT_GT(loudest, 1000) << "the menu music is silent";
    EXPECT_EQ(media.mBackground->getState(), 1);
    EXPECT_EQ(log.count("ERROR"), 0u);
}

}  // namespace
