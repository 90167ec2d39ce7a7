/** @file OpenALDevice.cpp The sound device on OpenAL Soft: default output and loopback. */

#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

namespace audio {
namespace {

// The game's world is left-handed, OpenAL's right-handed: z changes sign at this boundary.
void toAL(const Vec3& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

ALenum alFormat(const PcmFormat& f)
{
    if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
    if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
    if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
    return AL_NONE;
}

class ALBuffer final : public Buffer {
public:
    ALBuffer(ALuint id, const PcmFormat& f, uint32_t size) : m_id(id), m_format(f), m_size(size) {}
    ~ALBuffer() override { alDeleteBuffers(1, &m_id); }
    const PcmFormat& format() const override { return m_format; }
    uint32_t byteSize() const override { return m_size; }
    ALuint id() const { return m_id; }

private:
    ALuint m_id;
    PcmFormat m_format;
    uint32_t m_size;
};

ALuint idOf(const Buffer* b) { return b ? static_cast<const ALBuffer*>(b)->id() : 0; }

/// Properties a source may carry away from their defaults (gain 1, pitch 1, no looping, at the origin, reference
/// distance 1, no maximum distance).
enum SourceProperty : uint8_t { kLooping = 1, kGain = 2, kPitch = 4, kPosition = 8, kDistances = 16 };

/// Sources freed by their owners, kept for the next request instead of deleted and generated again; each with the
/// properties its last owner left off their defaults.
struct SourcePool {
    static constexpr size_t kIdle = 16;
    struct Idle {
        ALuint id;
        uint8_t properties;  ///< SourceProperty bits off their defaults
        ALint relative;      ///< AL_SOURCE_RELATIVE as it was left
        float rolloff;       ///< AL_ROLLOFF_FACTOR as it was left
    };
    std::vector<Idle> idle;
    bool open = true;  ///< false once the device deletes them
};

class ALSource final : public Source {
public:
    // A new source is placed with the listener, without roll-off, once it is first played or placed: a 3-D
    // request then sets those two only once. A source from the pool gets the defaults its last owner changed back
    // when it is played, unless the new owner set them first.
    ALSource(ALuint id, std::shared_ptr<SourcePool> pool, const SourcePool::Idle& was)
        : m_id(id), m_pool(std::move(pool)), m_relative(was.relative), m_alRolloff(was.rolloff),
          m_inherited(was.properties)
    {
    }
    ~ALSource() override
    {
        alSourceStop(m_id);
        alSourcei(m_id, AL_BUFFER, 0);
        if (m_pool && m_pool->open && m_pool->idle.size() < SourcePool::kIdle) {
            alSourceRewind(m_id);  // back to the initial state of a new source
            m_pool->idle.push_back({m_id, uint8_t(m_changed | m_inherited), m_relative, m_alRolloff});
            return;
        }
        alDeleteSources(1, &m_id);
    }

    void setBuffer(const Buffer* buffer) override { alSourcei(m_id, AL_BUFFER, ALint(idOf(buffer))); }
    bool queueBuffer(const Buffer* buffer) override
    {
        const ALuint id = idOf(buffer);
        if (!id) return false;
        alGetError();
        alSourceQueueBuffers(m_id, 1, &id);
        return alGetError() == AL_NO_ERROR;
    }
    int unqueueProcessed() override
    {
        ALint n = 0;
        alGetSourcei(m_id, AL_BUFFERS_PROCESSED, &n);
        for (ALint i = 0; i < n; ++i) {
            ALuint id = 0;
            alSourceUnqueueBuffers(m_id, 1, &id);
        }
        return n;
    }
    bool play() override
    {
        if (!m_placed) set3D(false);
        if (m_inherited) restoreInherited();
        if (m_started && state() == SourceState::Playing) return true;  // a source never started is not playing
        alGetError();
        alSourcePlay(m_id);
        m_started = true;
        return alGetError() == AL_NO_ERROR;
    }
    void pause() override
    {
        if (state() == SourceState::Playing) alSourcePause(m_id);
    }
    void stop() override { alSourceStop(m_id); }
    SourceState state() const override
    {
        ALint s = AL_INITIAL;
        alGetSourcei(m_id, AL_SOURCE_STATE, &s);
        switch (s) {
        case AL_PLAYING: return SourceState::Playing;
        case AL_PAUSED: return SourceState::Paused;
        case AL_STOPPED: return SourceState::Stopped;
        default: return SourceState::Initial;
        }
    }
    void setLooping(bool on) override
    {
        // The value the source has is known: a call that would not change it is left out.
        if (on != bool((m_changed | m_inherited) & kLooping)) alSourcei(m_id, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
        mark(kLooping, on);
    }
    void setGain(float gain) override
    {
        alSourcef(m_id, AL_GAIN, gain);
        mark(kGain, gain != 1.0f);
    }
    void setPitch(float pitch) override
    {
        alSourcef(m_id, AL_PITCH, pitch);
        mark(kPitch, pitch != 1.0f);
    }
    int64_t byteOffset() const override
    {
        alGetError();
        ALint v = 0;
        alGetSourcei(m_id, AL_BYTE_OFFSET, &v);
        return alGetError() == AL_NO_ERROR ? int64_t(v) : -1;
    }
    bool setByteOffset(uint32_t bytes) override
    {
        alGetError();
        alSourcei(m_id, AL_BYTE_OFFSET, ALint(bytes));
        return alGetError() == AL_NO_ERROR;
    }
    void set3D(bool on) override
    {
        setRelative(on ? AL_FALSE : AL_TRUE);
        setAlRolloff(on ? m_rolloff : 0.0f);
        m_3d = on;
        if (!on && (m_placed || ((m_changed | m_inherited) & kPosition))) {
            const ALfloat zero[3] = {0, 0, 0};
            alSourcefv(m_id, AL_POSITION, zero);
            mark(kPosition, false);
        }
        m_placed = true;
    }
    void setPosition(const Vec3& p) override
    {
        ALfloat v[3];
        toAL(p, v);
        alSourcefv(m_id, AL_POSITION, v);
        mark(kPosition, v[0] != 0 || v[1] != 0 || v[2] != 0);
    }
    void setDistances(float reference, float maximum) override
    {
        alSourcef(m_id, AL_REFERENCE_DISTANCE, reference);
        alSourcef(m_id, AL_MAX_DISTANCE, maximum);
        mark(kDistances, reference != 1.0f || maximum != FLT_MAX);
    }
    void setRolloff(float factor) override
    {
        m_rolloff = factor;
        if (m_3d) setAlRolloff(factor);
    }

private:
    void setRelative(ALint relative)
    {
        if (m_relative != relative) alSourcei(m_id, AL_SOURCE_RELATIVE, relative);
        m_relative = relative;
    }
    void setAlRolloff(float factor)
    {
        if (m_alRolloff != factor) alSourcef(m_id, AL_ROLLOFF_FACTOR, factor);
        m_alRolloff = factor;
    }
    /// Set by this owner: off the default or back on it; the last owner's value no longer counts.
    void mark(uint8_t property, bool changed)
    {
        m_inherited = uint8_t(m_inherited & ~property);
        m_changed = changed ? uint8_t(m_changed | property) : uint8_t(m_changed & ~property);
    }
    /// The defaults the last owner changed and this one did not set.
    void restoreInherited()
    {
        if (m_inherited & kLooping) alSourcei(m_id, AL_LOOPING, AL_FALSE);
        if (m_inherited & kGain) alSourcef(m_id, AL_GAIN, 1.0f);
        if (m_inherited & kPitch) alSourcef(m_id, AL_PITCH, 1.0f);
        if (m_inherited & kPosition) {
            const ALfloat zero[3] = {0, 0, 0};
            alSourcefv(m_id, AL_POSITION, zero);
        }
        if (m_inherited & kDistances) {
            alSourcef(m_id, AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(m_id, AL_MAX_DISTANCE, FLT_MAX);
        }
        m_inherited = 0;
    }

    ALuint m_id;
    std::shared_ptr<SourcePool> m_pool;
    float m_rolloff = 1.0f;
    ALint m_relative = AL_FALSE;  ///< AL_SOURCE_RELATIVE as the source has it (a new source's default)
    float m_alRolloff = 1.0f;     ///< AL_ROLLOFF_FACTOR as the source has it
    bool m_3d = false;
    bool m_placed = false;    ///< set3D has run (a new source has its default place until then)
    bool m_started = false;   ///< alSourcePlay has run
    uint8_t m_changed = 0;    ///< SourceProperty bits this owner set off their defaults
    uint8_t m_inherited = 0;  ///< bits the last owner left off their defaults and nobody has set since
};

class ALDevice final : public Device {
public:
    ALDevice(ALCdevice* device, ALCcontext* context, bool loopback, int rate, int channels)
        : m_device(device), m_context(context), m_loopback(loopback), m_rate(rate), m_channels(channels)
    {
        alcMakeContextCurrent(m_context);
        // The distance rule of the mixer the game was tuned for: inverse distance, clamped.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        ALCint mono = 0;
        alcGetIntegerv(m_device, ALC_MONO_SOURCES, 1, &mono);
        m_monoSources = mono;
        if (m_loopback) m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(m_device, "alcRenderSamplesSOFT"));
    }
    ~ALDevice() override
    {
        m_pool->open = false;
        for (SourcePool::Idle& s : m_pool->idle) alDeleteSources(1, &s.id);
        m_pool->idle.clear();
        if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    std::unique_ptr<Buffer> createBuffer(const PcmFormat& format, const void* bytes, size_t size) override
    {
        const ALenum f = alFormat(format);
        const uint32_t frame = format.bytesPerFrame();
        if (f == AL_NONE || format.samplesPerSec == 0 || frame == 0 || size == 0 || size % frame != 0 ||
            size > 0x7FFFFFFFu)
            return nullptr;
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        alBufferData(id, f, bytes, ALsizei(size), ALsizei(format.samplesPerSec));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return nullptr;
        }
        return std::make_unique<ALBuffer>(id, format, uint32_t(size));
    }
    std::unique_ptr<Source> createSource() override
    {
        if (!m_pool->idle.empty()) {
            const SourcePool::Idle was = m_pool->idle.back();
            m_pool->idle.pop_back();
            return std::make_unique<ALSource>(was.id, m_pool, was);
        }
        alGetError();
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        return std::make_unique<ALSource>(id, m_pool, SourcePool::Idle{id, 0, AL_FALSE, 1.0f});
    }
    int maxMonoSources() const override { return m_monoSources; }

    void setListenerPosition(const Vec3& p) override
    {
        ALfloat v[3];
        toAL(p, v);
        alListenerfv(AL_POSITION, v);
    }
    void setListenerOrientation(const Vec3& front, const Vec3& top) override
    {
        ALfloat v[6];
        toAL(front, v);
        toAL(top, v + 3);
        alListenerfv(AL_ORIENTATION, v);
    }
    void setListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }

    bool render(int16_t* out, int frames) override
    {
        if (!m_render || frames <= 0) return false;
        m_render(m_device, out, frames);
        return true;
    }
    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
    bool m_loopback;
    int m_rate;
    int m_channels;
    int m_monoSources = 0;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    std::shared_ptr<SourcePool> m_pool = std::make_shared<SourcePool>();
};

constexpr int kOutputRate = 44100;

}  // namespace

std::unique_ptr<Device> openDefaultDevice()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    const ALCint attrs[] = {ALC_FREQUENCY, kOutputRate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<ALDevice>(device, context, false, kOutputRate, 2);
}

std::unique_ptr<Device> openLoopbackDevice(int sampleRate, int channels)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || sampleRate <= 0 || (channels != 1 && channels != 2))
        return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT,
                            ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<ALDevice>(device, context, true, sampleRate, channels);
}

}  // namespace audio
