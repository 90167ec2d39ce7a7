/** @file WorldSound.cpp The installed world sound player. */
#include "world/ambience/WorldSound.h"

namespace {
WorldSoundPlayer* s_worldSound = nullptr;
}

WorldSoundPlayer* worldSound() { return s_worldSound; }

WorldSoundPlayer* installWorldSound(WorldSoundPlayer* player)
{
    WorldSoundPlayer* previous = s_worldSound;
    s_worldSound = player;
    return previous;
}
