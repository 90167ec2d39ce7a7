/** @file SoundFxFiles.h Sound-effect names to the files that play them, and the profile's sound options. */
#pragma once

#include "core/attr/Attr.h"

#include <string>

class MediaCenter;

/**
 * The file of a sound effect: the "Path" of the object "SoundFX." + name in the media
 * configuration, followed by a variant number 1..SndCount drawn from the random integer table
 * (no number when "SndCount" is 0; one variant when it is absent). A name without an object
 * is its own file name; an object without "Path" gives the empty text and draws nothing.
 *
 * The result is the caller's own copy, so a kept result never changes under a later call.
 */
std::string GetSoundFxFile(const AttrHolder& mediaConfig, const std::string& name);

/**
 * The main, begin and end files of a sound with start and end parts ("SoundFX." + name,
 * then name + "Begin" and name + "End"), all with the main file's variant number. Returns
 * that number, or 0 (the files left as they were, or the main one emptied when its object has
 * no "Path") when the sound has no object, no path or a "SndCount" of 0.
 */
int GetSoundFxFiles(const AttrHolder& mediaConfig, const std::string& name, std::string files[3]);

/// Option values of a player profile by name, each with the caller's default.
class ProfileOptions {
public:
    virtual ~ProfileOptions() = default;
    virtual bool getBool(const std::string& name, bool defaultValue) const = 0;
    virtual float getFloat(const std::string& name, float defaultValue) const = 0;
    virtual std::string getString(const std::string& name, const std::string& defaultValue) const = 0;
    /// A wide-text option ("_VideoMode", the display mode the player chose).
    virtual std::wstring getWString(const std::string& name, const std::wstring& defaultValue) const = 0;
};

/**
 * Hands a profile's sound options to the media centre, the defaults coming from the media
 * configuration: "MusicEnable" (default "BackgroundMusic.Enabled", false) switches the music,
 * "MusicVol" ("BackgroundMusic.Volume", 50) sets its volume, "SndFXEnable" (default "SoundFX.SFXEnabled", false) switches the sound
 * effects, "SndFXVol" ("SoundFX.Volume", 70) sets their volume, "HardwAccelEnable" (true)
 * the hardware-acceleration flag, and "DifLevel" (the current value) replaces difficulty;
 * then the music loops its playlist and fades every track in, by the stream's position.
 * Without a profile: one "WARNING" and nothing changes.
 */
void ApplyProfileSoundOptions(const ProfileOptions* profile, const AttrHolder& mediaConfig, MediaCenter& media,
                              std::string& difficulty);

/// The string values of the list at listPath (e.g. "BackgroundMusic.Tracks.Menu") become the playlist and its
/// first track plays behind the current one; false when the list is absent or names no existing file.
bool PlayMusicList(MediaCenter& media, const AttrHolder& mediaConfig, const std::string& listPath);

/// Whether the save file at savePath is a tree with the module "StrategLevelModule"; false for an empty path.
bool IsSaveCompatible(const std::string& savePath);
