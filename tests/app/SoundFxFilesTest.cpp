/** @file SoundFxFilesTest.cpp Sound-effect names to files, profile sound options, save modules. */

#include "app/media/SoundFxFiles.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "core/maths/RandomTable.h"
#include "FakeAudio.h"
#include "MediaConfigs.h"
#include "platform/Files.h"
#include "SoundFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// The variant the random integer table gives at a position for a count.
std::string variantAt(uint16_t position, int count) { return std::to_string(RandomTable::intAt(position) % count + 1); }

TEST(SoundFxFiles, PathsGetTheVariantTheRandomTableDrawsInTurn)
{
    // Starts the draws afresh, so the first one reads position 1. It must come before the table of
    // cases, whose expected names are computed from the same random table.
    RandomTable::init(7);
    const AttrHolder cfg = testMediaConfig();
    // The rows depend on their order, since they share one position in the random table. The first
    // two draw 1 and 2, and the next three draw nothing. The click draws 3 although its count of 1
    // can only give variant 1 (n % 1 + 1), so the last row gets 4.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"Tri", "m_tri" + variantAt(1, 3)},
        {"Tri", "m_tri" + variantAt(2, 3)},
        {"NoPath", ""},                   // draws nothing
        {"Fixed", "m_fixed"},             // SndCount 0: no number, no draw
        {"Missing", "Missing"},           // not configured: the name itself
        {"DefButtonClick", "gui\\m_click" + variantAt(3, 1)},
        {"Tri", "m_tri" + variantAt(4, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSoundFxFile(cfg, c.name), c.file);
    }
}

TEST(SoundFxFiles, BeginAndEndTakeTheMainFilesVariant)
{
    RandomTable::init(11);
    const AttrHolder cfg = testMediaConfig();
    std::string files[3] = {"a", "b", "c"};
    // Draws once, for a count of 4, and the number drawn ends all three names, so the beginning,
    // the main part and the end belong together.
    const int variant = GetSoundFxFiles(cfg, "Engine", files);
    EXPECT_EQ(std::to_string(variant), variantAt(1, 4));
    EXPECT_EQ(files[0], "eng_main" + std::to_string(variant));
    EXPECT_EQ(files[1], "eng_begin" + std::to_string(variant));
    EXPECT_EQ(files[2], "eng_end" + std::to_string(variant));

    // The result is 0 when no variant is drawn. The main name then stays as passed in for an
    // unknown sound, becomes empty for one without a path, and is the plain path for a count of 0.
    const struct {
        const char* name;
        std::string main;
    } none[] = {{"Missing", "a"}, {"NoPath", ""}, {"Fixed", "m_fixed"}};
    for (const auto& c : none) {
        SCOPED_TRACE(c.name);
        // Filled anew for each row, so the checks on b and c show that the call left the beginning
        // and the end alone.
        std::string f[3] = {"a", "b", "c"};
        EXPECT_EQ(GetSoundFxFiles(cfg, c.name, f), 0);
        EXPECT_EQ(f[0], c.main);
        EXPECT_EQ(f[1], "b");
        EXPECT_EQ(f[2], "c");
    }
}

// A profile backed by a map of texts. A name that is not in the map gives the caller's default,
// which is how the rows with an empty map reach the configured and built-in values.
class MapProfile : public ProfileOptions {
public:
    std::map<std::string, std::string> values;
    bool getBool(const std::string& n, bool d) const override
    {
        const auto it = values.find(n);
        // Just the exact text "true" counts as true; other stored texts give false, not the
        // default.
        return it == values.end() ? d : it->second == "true";
    }
    float getFloat(const std::string& n, float d) const override
    {
        const auto it = values.find(n);
        // std::stof throws on a text that does not start with a number, so stored values must be
        // numeric.
        return it == values.end() ? d : std::stof(it->second);
    }
    std::string getString(const std::string& n, const std::string& d) const override
    {
        const auto it = values.find(n);
        return it == values.end() ? d : it->second;
    }
    // Ignores the map: wide texts are always the default.
    std::wstring getWString(const std::string&, const std::wstring& d) const override { return d; }
};

TEST(ProfileSoundOptions, ProfileValuesWinAndTheConfigurationGivesTheDefaults)
{
    // The rows go down the order of precedence. The sound volume shows it: 30 from the profile, 40
    // from the configuration when the profile is silent, 70 when neither has one.
    const struct {
        const char* what;
        std::map<std::string, std::string> values;
        bool fullConfig;
        bool enabled;
        float volume;
        bool hardware;
        std::string difficulty;
        bool musicOn;
        float musicVolume;
    } cases[] = {
        {"all from the profile",
         {{"SndFXEnable", "false"}, {"SndFXVol", "30"}, {"HardwAccelEnable", "false"}, {"DifLevel", "Hard"},
          {"MusicEnable", "true"}, {"MusicVol", "20"}},
         true, false, 30, false, "Hard", true, 20},
        {"defaults of the configuration", {}, true, true, 40, true, "OptionsDifficulty_Easy", false, 50},
        {"built-in defaults", {}, false, false, 70, true, "OptionsDifficulty_Easy", false, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The short configuration holds one empty object and no sound settings, which leaves the
        // built-in defaults.
        const AttrHolder cfg = c.fullConfig ? testMediaConfig() : Attr::parseXmlText("<root><object name=\"m\"/></root>");
        MediaCenter media(cfg, AttrHolder(), [] { return std::make_unique<FakeDevice>(); });
        MapProfile profile;
        profile.values = c.values;
        // Set beforehand, because the call changes it only when the profile has a difficulty; the
        // last two rows expect this very text back.
        std::string difficulty = "OptionsDifficulty_Easy";
        ApplyProfileSoundOptions(&profile, cfg, media, difficulty);
        EXPECT_EQ(media.isSoundEnabled(), c.enabled);
        EXPECT_FLOAT_EQ(media.getSoundVolume(), c.volume);
        EXPECT_EQ(media.hardwareAcceleration, c.hardware);
        EXPECT_EQ(difficulty, c.difficulty);
        EXPECT_EQ(media.isMusicEnabled(), c.musicOn);
        EXPECT_FLOAT_EQ(media.getMusicVolume(), c.musicVolume);
        // These flags are expected in every row, whatever the profile or configuration says about
        // music.
        for (unsigned flag : {BGM_LOOP_PLAYLIST, BGM_FADE_IN_ALWAYS, BGM_FADE_BY_POSITION})
            EXPECT_TRUE(media.mBackground->hasFlag(flag)) << flag;
    }
}

TEST(ProfileSoundOptions, WithoutAProfileNothingChanges)
{
    MediaCenter media(testMediaConfig(), AttrHolder(), [] { return std::make_unique<FakeDevice>(); });
    std::string difficulty = "x";
    LogCapture log;
    ApplyProfileSoundOptions(nullptr, testMediaConfig(), media, difficulty);
    EXPECT_TRUE(log.contains("CBrenmoor::InitMusic no active profile", "WARNING"));
    // The configuration used here would switch sound on, as the second row of the test above
    // shows, so false means that it was not applied either.
    EXPECT_FALSE(media.isSoundEnabled());
    EXPECT_EQ(difficulty, "x");
}

TEST(SaveCompatibility, ASaveNeedsTheStrategicModule)
{
    ScratchGameRoot root;
    // The module must stand inside the "save" object. The other text has a "save" object too, but
    // with a different module, so having the outer object alone is not enough.
    const std::string with = R"(<root><object name="save"><object name="StrategLevelModule">
        <integer name="SaveVersion" value="3"/></object></object></root>)";
    const std::string without = R"(<root><object name="save"><object name="TacticModule"/></object></root>)";
    ASSERT_TRUE(plat::writeFile("save_with.xml", with.data(), with.size()));
    ASSERT_TRUE(plat::writeFile("save_without.xml", without.data(), without.size()));
    EXPECT_TRUE(IsSaveCompatible("save_with.xml"));
    EXPECT_FALSE(IsSaveCompatible("save_without.xml"));
    // A file that cannot be found and an empty name both answer false, just like a save without
    // the module.
    EXPECT_FALSE(IsSaveCompatible("save_missing.xml"));
    EXPECT_FALSE(IsSaveCompatible(""));
}

}  // namespace
