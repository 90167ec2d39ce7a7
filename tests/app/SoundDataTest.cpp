/** @file SoundDataTest.cpp The game's own sound effects: every configured file is there and plays. */

#include "app/media/WaveFile.h"
#include "core/attr/AttrXml.h"
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SoundData, EverySoundTheMediaConfigurationNamesIsAPlayableMonoWave)
{
    const std::string root = TARNVALE_SOURCE_DIR "/data/";
    const AttrHolder cfg = Attr::loadFromFile(root + "xmlFiles/mediacfg.xml", "");
    ASSERT_TRUE(cfg);
    const AttrHolder sounds = cfg.getObjectAttribute("SoundFX", false);
    ASSERT_TRUE(sounds);
    int files = 0;
    for (const auto& [name, attr] : sounds) {
        const AttrHolder sound = AttrHolder::fromAttribute(attr);
        if (!sound) continue;
        SCOPED_TRACE(name);
        std::string path = Attr::getStringValue(sound.getStringAttribute("Path", false), "");
        ASSERT_FALSE(path.empty());
        for (char& c : path)
            if (c == '\\') c = '/';
        const Attr::IntPtr count = sound.getIntAttribute("SndCount", false);
        for (int v = 1; v <= (count ? count->getValue() : 1); ++v) {
            CWaveFile wave(root + "media/sndfx/" + StringToLower(path) + std::to_string(v) + ".wav");
            EXPECT_TRUE(wave.isLoaded()) << path << v;
            EXPECT_EQ(wave.getFormat().channels, 1);  // 3-D sounds must be mono
            EXPECT_GT(wave.getDuration(), 0);
            ++files;
        }
    }
    EXPECT_GE(files, 12);
}

}  // namespace
