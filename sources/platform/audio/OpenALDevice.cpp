/** @file OpenALDevice.cpp The sound device on OpenAL Soft: default output and loopback. */

#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>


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

class ALSource final : public Source {
public:
    explicit ALSource(ALuint id) : m_id(id)
    {
        alSourcei(m_id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(m_id, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ~ALSource() override
    {
        alSourceStop(m_id);
        alSourcei(m_id, AL_BUFFER, 0);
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
        if (state() == SourceState::Playing) return true;
        alGetError();
        alSourcePlay(m_id);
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
    void setLooping(bool on) override { alSourcei(m_id, AL_LOOPING, on ? AL_TRUE : AL_FALSE); }
    void setGain(float gain) override { alSourcef(m_id, AL_GAIN, gain); }
    void setPitch(float pitch) override { alSourcef(m_id, AL_PITCH, pitch); }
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
        alSourcei(m_id, AL_SOURCE_RELATIVE, on ? AL_FALSE : AL_TRUE);
        alSourcef(m_id, AL_ROLLOFF_FACTOR, on ? m_rolloff : 0.0f);
        m_3d = on;
        if (!on) {
            const ALfloat zero[3] = {0, 0, 0};
            alSourcefv(m_id, AL_POSITION, zero);
        }
    }
    void setPosition(const Vec3& p) override
    {
        ALfloat v[3];
        toAL(p, v);
        alSourcefv(m_id, AL_POSITION, v);
    }
    void setDistances(float reference, float maximum) override
    {
        alSourcef(m_id, AL_REFERENCE_DISTANCE, reference);
        alSourcef(m_id, AL_MAX_DISTANCE, maximum);
    }
    void setRolloff(float factor) override
    {
        m_rolloff = factor;
        if (m_3d) alSourcef(m_id, AL_ROLLOFF_FACTOR, factor);
    }

private:
    ALuint m_id;
    float m_rolloff = 1.0f;
    bool m_3d = false;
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
        alGetError();
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        return std::make_unique<ALSource>(id);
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
