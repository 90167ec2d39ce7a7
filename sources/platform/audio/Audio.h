/** @file Audio.h The sound device: PCM buffers, sources that play them, and the listener. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

/// A point or direction in the game's left-handed world (x right, y up, z forward).
struct Vec3 {
    float x = 0, y = 0, z = 0;
};

/// Layout of interleaved integer PCM samples.
struct PcmFormat {
    uint16_t channels = 0;       ///< 1 or 2
    uint32_t samplesPerSec = 0;  ///< frames per second
    uint16_t bitsPerSample = 0;  ///< 8 (unsigned) or 16 (signed little-endian)

    uint32_t bytesPerFrame() const { return uint32_t(channels) * (bitsPerSample / 8u); }
};

/**
 * Sample data in the device's memory. One buffer may feed many sources at once;
 * it must outlive every source it is attached to or queued on.
 */
class Buffer {
public:
    virtual ~Buffer() = default;
    virtual const PcmFormat& format() const = 0;
    virtual uint32_t byteSize() const = 0;
};

/// What a source is doing.
enum class SourceState { Initial, Playing, Paused, Stopped };

/**
 * One voice of the mixer. A source plays either one attached buffer (optionally looping)
 * or a queue of buffers one after the other (streaming). Without 3-D it sounds from the
 * listener's own place; with 3-D its gain falls with distance (inverse distance, clamped
 * between the reference and the maximum distance).
 */
class Source {
public:
    virtual ~Source() = default;

    /// Attaches one buffer for plain playback (null detaches); the source must not be playing.
    virtual void setBuffer(const Buffer* buffer) = 0;
    /// Streaming: appends a buffer to the play queue.
    virtual bool queueBuffer(const Buffer* buffer) = 0;
    /// Streaming: the number of queued buffers that have finished playing, taken off the queue.
    virtual int unqueueProcessed() = 0;

    /// Starts, or resumes after pause(); a source that is playing goes on undisturbed.
    virtual bool play() = 0;
    /// Halts and keeps the play position, so play() resumes there.
    virtual void pause() = 0;
    /// Halts and rewinds; the queue of a streaming source counts as played.
    virtual void stop() = 0;
    virtual SourceState state() const = 0;

    virtual void setLooping(bool on) = 0;
    /// Linear gain, 1 = as recorded.
    virtual void setGain(float gain) = 0;
    /// Playback speed factor, 1 = recorded rate.
    virtual void setPitch(float pitch) = 0;
    /// Play position in bytes of the attached buffer; −1 when it cannot be read.
    virtual int64_t byteOffset() const = 0;
    virtual bool setByteOffset(uint32_t bytes) = 0;

    /// Switches distance attenuation and positioning on (true) or places the sound at the listener.
    virtual void set3D(bool on) = 0;
    virtual void setPosition(const Vec3& p) = 0;
    /// Distance below which the gain stays full, and beyond which it falls no further.
    virtual void setDistances(float reference, float maximum) = 0;
    /// How fast the gain falls with distance (1 = inverse distance).
    virtual void setRolloff(float factor) = 0;
};

/**
 * An open output device with its mixing context. Sources and buffers made by a device
 * belong to it: destroy them before the device. One device is open at a time.
 */
class Device {
public:
    virtual ~Device() = default;

    /// A buffer holding a copy of the bytes; null when the format is not supported or the device refused.
    virtual std::unique_ptr<Buffer> createBuffer(const PcmFormat& format, const void* bytes, size_t size) = 0;
    /// A new source; null when the mixer has no voice left.
    virtual std::unique_ptr<Source> createSource() = 0;
    /// How many mono (3-D capable) voices the mixer offers.
    virtual int maxMonoSources() const = 0;

    virtual void setListenerPosition(const Vec3& p) = 0;
    virtual void setListenerOrientation(const Vec3& front, const Vec3& top) = 0;
    /// Overall gain of everything the device plays (the system's own volume is never touched).
    virtual void setListenerGain(float gain) = 0;

    /// Loopback devices only: mixes the next frames into out (16-bit interleaved); false elsewhere.
    virtual bool render(int16_t* out, int frames) = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
};

/// The system's default output; null when no device can be opened (the reason is logged to stderr by the library).
std::unique_ptr<Device> openDefaultDevice();
/// A device that mixes only when render() is called, into memory: for tests and measurements.
std::unique_ptr<Device> openLoopbackDevice(int sampleRate, int channels);

}  // namespace audio
