/** @file WorldSound.h What the world's ambience asks of the game's sound; the shell installs the media centre behind it. */
#pragma once

#include <string>

#include "core/attr/Attr.h"

/**
 * The sounds the battlefield's ambience plays (the wind, and later weather and water), at the
 * world's own level: the world does not reach up into the shell's media centre. With no player
 * installed the ambience is silent.
 */
class WorldSoundPlayer {
public:
    virtual ~WorldSoundPlayer() = default;
    /// The file of a named sound effect of a media configuration (a variant drawn when it has
    /// several); "" when the configuration gives it none.
    virtual std::string soundFile(const AttrHolder& mediaConfig, const std::string& name) = 0;
    /// Plays a sound without position; its handle, or -1 when nothing plays.
    virtual int playSound(const std::string& file, bool loop, int priority, float volume) = 0;
    /// Stops a sound playSound started; with release its instance is freed.
    virtual void stopSound(int handle, bool release, int delay) = 0;
    /// 0..1.
    virtual void setSoundVolume(int handle, float volume) = 0;
};

/// The installed player, or null.
WorldSoundPlayer* worldSound();
/// Installs a player (null: none); answers the one installed before. Not owned.
WorldSoundPlayer* installWorldSound(WorldSoundPlayer* player);
