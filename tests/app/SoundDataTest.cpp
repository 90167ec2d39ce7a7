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

// The strategic map asks for its sounds by name: a name the configuration lacks is silence, not an error.
TEST(SoundData, TheStrategicMapsSoundsByNameAreConfigured)
{
    const AttrHolder cfg = Attr::loadFromFile(TARNVALE_SOURCE_DIR "/data/xmlFiles/mediacfg.xml", "");
    ASSERT_TRUE(cfg);
    const AttrHolder sounds = cfg.getObjectAttribute("SoundFX", false);
    ASSERT_TRUE(sounds);
    for (const char* name : {"Level-up", "SeaMode", "Technology", "MessageBox", "Research_finished", "Buildings", "Information",
                             "SelectCity", "Recruit_infantry", "DeclareWar"})
        EXPECT_TRUE(sounds.getObjectAttribute(name, false)) << name;
}

// A gun's barrel fires as a weapon part of its own and plays the sound its own row names: a row without one fires
// silently (and the game reports it once per barrel).
TEST(SoundData, EveryGunBarrelNamesAShotSoundTheMediaConfigurationHolds)
{
    const std::string root = TARNVALE_SOURCE_DIR "/data/";
    const AttrHolder cfg = Attr::loadFromFile(root + "xmlFiles/mediacfg.xml", "");
    const AttrHolder params = Attr::loadFromFile(root + "xmlFiles/GameParams.xml", "");
    ASSERT_TRUE(cfg && params);
    const AttrHolder sounds = cfg.getObjectAttribute("SoundFX", false);
    // The file's root object is the parameters' own ("GameParams") or holds it.
    AttrHolder game = params.getObjectAttribute("GameParams", false);
    if (!game) game = params;
    const AttrHolder parts = game.getObjectAttribute("SubUnits", false);
    ASSERT_TRUE(sounds && parts);
    int barrels = 0;
    for (const auto& [name, attr] : parts) {
        const AttrHolder row = AttrHolder::fromAttribute(attr);
        if (!row || Attr::getStringValue(row.getStringAttribute("TableType", false), "") != "CannonRecoil") continue;
        SCOPED_TRACE(name);
        const std::string sound = Attr::getStringValue(row.getStringAttribute("ShotSoundFx", false), "");
        EXPECT_FALSE(sound.empty());
        EXPECT_TRUE(sound.empty() || sounds.getObjectAttribute(sound, false)) << sound;
        ++barrels;
    }
    EXPECT_GE(barrels, 4);
}

}  // namespace
