/** @file WorldSoundOnMedia.cpp The world's ambience sounds played through the media centre. */
#include "app/WorldSoundOnMedia.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"

// Passes sound requests to the media centre, fetching its instance on each call instead of keeping
// a pointer that could go stale. Without a centre, playSound returns -1 and the stop and volume
// calls do nothing, while soundFile needs only the configuration and the name.
std::string WorldSoundOnMedia::soundFile(const AttrHolder& mediaConfig, const std::string& name)
{
    return GetSoundFxFile(mediaConfig, name);
}

int WorldSoundOnMedia::playSound(const std::string& file, bool loop, int priority, float volume)
{
    MediaCenter* media = MediaCenter::getInstance();
    return media ? media->playSound(file, loop, priority, volume) : -1;
}

void WorldSoundOnMedia::stopSound(int handle, bool release, int delay)
{
    if (MediaCenter* media = MediaCenter::getInstance()) media->stopSound(handle, release, delay);
}

void WorldSoundOnMedia::setSoundVolume(int handle, float volume)
{
    if (MediaCenter* media = MediaCenter::getInstance()) media->setSoundInstanceVolume(handle, volume);
}
