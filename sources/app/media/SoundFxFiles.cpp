/** @file SoundFxFiles.cpp Sound-effect files and profile sound options. */

#include "app/media/SoundFxFiles.h"

#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "core/attr/AttrXml.h"
#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"

namespace {

/// The object of a sound in the media configuration, or an empty holder.
AttrHolder soundObject(const AttrHolder& mediaConfig, const std::string& name)
{
    return AttrHolder::fromAttribute(mediaConfig.getAttributeByPath(Attr::AttrPath("SoundFX." + name)));
}

std::string pathOf(const AttrHolder& sound) { return Attr::getStringValue(sound.getStringAttribute("Path", false), ""); }

int countOf(const AttrHolder& sound)
{
    const Attr::IntPtr count = sound.getIntAttribute("SndCount", false);
    // A sound without "SndCount" counts as having one variant, so its file still ends in "1"; only
    // an explicit 0 means an unnumbered file.
    return count ? count->getValue() : 1;
}

/// The next variant number 1..count from the random integer table.
int drawVariant(int count) { return RandomTable::nextInt() % count + 1; }

}  // namespace

// A name with no entry under "SoundFX" is taken to be a file name already and comes back
// unchanged, while an entry without "Path" gives an empty string. Otherwise a variant is drawn at
// each call: "Path" "click" with "SndCount" 3 gives "click1", "click2" or "click3".
std::string GetSoundFxFile(const AttrHolder& mediaConfig, const std::string& name)
{
    const AttrHolder sound = soundObject(mediaConfig, name);
    if (!sound) return name;
    std::string file = pathOf(sound);
    if (file.empty()) return file;
    const int count = countOf(sound);
    if (count != 0) file += std::to_string(drawVariant(count));
    return file;
}

// Fills files[0] with the main sound, files[1] with its "Begin" part and files[2] with its "End"
// part, and returns the variant drawn. A part that is not configured leaves its slot untouched, so
// the caller must pass in cleared strings. Unlike GetSoundFxFile, an unknown name gives 0 here,
// not the name itself.
int GetSoundFxFiles(const AttrHolder& mediaConfig, const std::string& name, std::string files[3])
{
    const AttrHolder sound = soundObject(mediaConfig, name);
    if (!sound) return 0;
    files[0] = pathOf(sound);
    if (files[0].empty()) return 0;
    const int count = countOf(sound);
    // The result is 0 although files[0] already holds the path, so callers must go by the return
    // value.
    if (count == 0) return 0;
    // One draw serves all three files, so the parts match: variant 2 of "horn" goes with number 2
    // of "hornBegin" and "hornEnd".
    const int variant = drawVariant(count);
    const std::string number = std::to_string(variant);
    files[0] += number;
    if (const AttrHolder end = soundObject(mediaConfig, name + "End")) files[2] = pathOf(end) + number;
    if (const AttrHolder begin = soundObject(mediaConfig, name + "Begin")) files[1] = pathOf(begin) + number;
    return variant;
}

void ApplyProfileSoundOptions(const ProfileOptions* profile, const AttrHolder& mediaConfig, MediaCenter& media,
                              std::string& difficulty)
{
    // Without a profile nothing is changed: volumes, switches, playlist flags and difficulty stay
    // as they were.
    if (!profile) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CBrenmoor::InitMusic" << " no active profile";
        OCC::LogStream::endl(log);
        return;
    }
    const Attr::BoolPtr musicOn = Attr::getBoolByPath(mediaConfig, "BackgroundMusic.Enabled", false);
    const Attr::FloatPtr musicVolume = Attr::getFloatByPath(mediaConfig, "BackgroundMusic.Volume", false);
    const Attr::BoolPtr enabled = Attr::getBoolByPath(mediaConfig, "SoundFX.SFXEnabled", false);
    const Attr::FloatPtr volume = Attr::getFloatByPath(mediaConfig, "SoundFX.Volume", false);
    // Each setting comes from the profile first, then the media configuration, then a fixed value:
    // with neither, music and effects are off, at volumes 50 and 70.
    media.enableMusic(profile->getBool("MusicEnable", musicOn ? musicOn->getValue() : false));
    media.setMusicVolume(profile->getFloat("MusicVol", musicVolume ? float(musicVolume->getValue()) : 50.0f));
    media.enableSound(profile->getBool("SndFXEnable", enabled ? enabled->getValue() : false));
    media.setSoundVolume(profile->getFloat("SndFXVol", volume ? float(volume->getValue()) : 70.0f));
    media.hardwareAcceleration = profile->getBool("HardwAccelEnable", true);
    // The caller's value is passed as its own default, so a profile without "DifLevel" keeps it.
    difficulty = profile->getString("DifLevel", difficulty);
    // The playlist loops, and every track fades in as it plays.
    media.mBackground->setFlag(BGM_LOOP_PLAYLIST, true);
    media.mBackground->setFlag(BGM_FADE_IN_ALWAYS, true);
    media.mBackground->setFlag(BGM_FADE_BY_POSITION, true);
}

bool PlayMusicList(MediaCenter& media, const AttrHolder& mediaConfig, const std::string& listPath)
{
    const AttrHolder list = AttrHolder::fromAttribute(mediaConfig.getAttributeByPath(Attr::AttrPath(listPath)));
    // The count covers the tracks named in the list, not the files found, so passing this test
    // does not prove that one can play; playMusic's result tells that.
    if (!list || media.setMusicTracks(list, false) == 0) return false;
    return media.playMusic(0, true);
}

bool IsSaveCompatible(const std::string& savePath)
{
    if (savePath.empty()) return false;
    const AttrHolder tree = Attr::loadFromFile(savePath, "");
    if (!tree) return false;
    // Only the presence of this top-level attribute is tested; its content is not looked at.
    return static_cast<bool>(tree.getAttribute("StrategLevelModule"));
}
