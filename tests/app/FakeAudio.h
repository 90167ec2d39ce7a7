/** @file FakeAudio.h A sound device that mixes nothing: tests set what each voice is doing. */
#pragma once

#include "platform/audio/Audio.h"

#include <memory>
#include <vector>

/// A voice whose state and play cursor the test decides; play() and pause() act as the real ones.
class FakeSource : public audio::Source {
public:
    void setBuffer(const audio::Buffer* b) override { buffer = b; }
    // Queued streaming is turned down: nothing is stored and buffer keeps what setBuffer() gave
    // it, so unqueueProcessed() has nothing to hand back.
    bool queueBuffer(const audio::Buffer*) override { return false; }
    int unqueueProcessed() override { return 0; }
    bool play() override
    {
        // Only a stopped voice rewinds. With offset at 4096, play() after pause() goes on from
        // 4096, and so does a first play() from Initial, which keeps an offset set beforehand.
        if (current == audio::SourceState::Stopped) offset = 0;
        current = audio::SourceState::Playing;
        // Counts each call, also one on a voice that is already playing.
        ++plays;
        return true;
    }
    void pause() override
    {
        // A voice that is Initial or Stopped keeps its state, so a later play() still sees whether
        // to rewind.
        if (current == audio::SourceState::Playing) current = audio::SourceState::Paused;
    }
    void stop() override
    {
        current = audio::SourceState::Stopped;
        offset = 0;
    }
    audio::SourceState state() const override { return current; }
    void setLooping(bool on) override { looping = on; }
    void setGain(float g) override { gain = g; }
    void setPitch(float p) override { pitch = p; }
    int64_t byteOffset() const override { return offset; }
    bool setByteOffset(uint32_t b) override
    {
        // Taken as given, without a check against the buffer's size. No time passes here, so the
        // cursor stays put until a call or the test moves it.
        offset = b;
        return true;
    }
    void set3D(bool on) override { is3D = on; }
    void setPosition(const audio::Vec3& p) override { position = p; }
    void setDistances(float r, float m) override
    {
        reference = r;
        maximum = m;
    }
    void setRolloff(float) override {}

    /// The voice ran to the end of a one-shot.
    void finish()
    {
        // Ends as stop() does, but buffer, looping and plays stay for the test to look at.
        current = audio::SourceState::Stopped;
        offset = 0;
    }

    // Not owned and never dereferenced here; tests can compare the pointer.
    const audio::Buffer* buffer = nullptr;
    audio::SourceState current = audio::SourceState::Initial;
    int64_t offset = 0;
    bool looping = false, is3D = false;
    float gain = 1, pitch = 1, reference = 0, maximum = 0;
    audio::Vec3 position;
    int plays = 0;
};

// Keeps the format and size but no samples.
class FakeBuffer : public audio::Buffer {
public:
    FakeBuffer(const audio::PcmFormat& f, uint32_t s) : m_format(f), m_size(s) {}
    const audio::PcmFormat& format() const override { return m_format; }
    uint32_t byteSize() const override { return m_size; }

private:
    audio::PcmFormat m_format;
    uint32_t m_size;
};

/// Hands out fake voices up to a limit; counts the buffers made.
class FakeDevice : public audio::Device {
public:
    explicit FakeDevice(int voices = 256) : m_voices(voices) {}
    std::unique_ptr<audio::Buffer> createBuffer(const audio::PcmFormat& f, const void*, size_t size) override
    {
        ++buffersMade;
        // The sample pointer is ignored; only the size is kept, narrowed to 32 bits.
        return std::make_unique<FakeBuffer>(f, uint32_t(size));
    }
    std::unique_ptr<audio::Source> createSource() override { return std::make_unique<FakeSource>(); }
    int maxMonoSources() const override { return m_voices; }
    void setListenerPosition(const audio::Vec3& p) override { listener = p; }
    void setListenerOrientation(const audio::Vec3&, const audio::Vec3&) override {}
    void setListenerGain(float g) override { listenerGain = g; }
    bool render(int16_t*, int) override { return false; }
    int sampleRate() const override { return 44100; }
    int channels() const override { return 2; }

    int buffersMade = 0;
    audio::Vec3 listener;
    float listenerGain = 1;

private:
    // Reported by maxMonoSources(); createSource() does not count against it.
    int m_voices;
};
