/** @file WorldSoundOnMedia.h The world's ambience sounds played through the media centre. */
#pragma once

#include "world/ambience/WorldSound.h"

/// Forwards to the media centre that exists (nothing without one); sound files by the media configuration's names.
class WorldSoundOnMedia : public WorldSoundPlayer {
public:
    std::string soundFile(const AttrHolder& mediaConfig, const std::string& name) override;
    int playSound(const std::string& file, bool loop, int priority, float volume) override;
    void stopSound(int handle, bool release, int delay) override;
    void setSoundVolume(int handle, float volume) override;
};
