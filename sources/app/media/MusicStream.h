/** @file MusicStream.h A music track played straight from its file, and the Ogg Vorbis reader behind it. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace audio {
class Device;
}

/**
 * One music track being streamed: play and stop, rewind, the volume, and the length and
 * play position in sample frames. The background music drives tracks only through this,
 * so its rules can be tried with scripted streams.
 */
class MusicStream {
public:
    virtual ~MusicStream() = default;
    virtual void play() = 0;
    /// Halts and keeps the position; play() goes on from there.
    virtual void stop() = 0;
    /// Back to the first frame.
    virtual void reset() = 0;
    /// Playing and not yet at the end of the track.
    virtual bool isPlaying() = 0;
    /// 0..1.
    virtual void setVolume(float volume) = 0;
    virtual int getLength() = 0;
    virtual int getPosition() = 0;
    /// Keeps the sound fed; called every frame.
    virtual void update() {}
};

/**
 * Opens an Ogg Vorbis file (a game path) as a stream on the device: decoded a quarter of a
 * second at a time into a queue of six buffers, so a frame that comes late still finds
 * sound queued. Missing, damaged, empty and many-channel files are refused with an ERROR
 * log entry (null result).
 */
std::unique_ptr<MusicStream> openVorbisMusic(audio::Device& device, const std::string& file);
