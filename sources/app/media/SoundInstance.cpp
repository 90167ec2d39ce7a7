/** @file SoundInstance.cpp One playing sound effect. */

#include "app/media/SoundInstance.h"

#include "app/media/DSWrapper.h"
#include "app/media/AudioVector.h"
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

namespace {

/// Hundredths of a decibel as a linear gain; −10000 and below is silence.
float gainOf(int hundredths) { return hundredths <= -10000 ? 0.0f : std::pow(10.0f, float(hundredths) / 2000.0f); }

}  // namespace

// The voice is built in a local and moved into m_source last, so each early return leaves
// hasBuffer() false, which is how a failed creation shows.
SoundInstance::SoundInstance(DSWrapper& engine, const std::string& name, int slot, uint16_t priority,
                             const Vector3& position, bool loop, bool is3D)
    : m_engine(engine), m_name(name), m_nameHash(std::hash<std::string>{}(name)), m_loop(loop), m_priority(priority),
      m_slot(slot)
{
    audio::Device* device = engine.getDevice();
    if (name.empty() || !device) return;
    m_wave = engine.getCache()->get(name);
    if (!m_wave) return;
    // The mixer places mono sounds only; a stereo wave asked for in 3-D gets no voice.
    if (is3D && m_wave->getFormat().channels != 1) return;
    m_buffer = engine.bufferFor(m_wave);
    if (!m_buffer) return;
    std::unique_ptr<audio::Source> source = device->createSource();
    if (!source) return;
    source->setBuffer(m_buffer.get());
    m_is3D = is3D;
    if (is3D) {
        source->set3D(true);
        source->setDistances(engine.minDistance3D, engine.maxDistance3D);
        source->setPosition(toAudioVector(position));
        m_position = position;
        // Measured once here; setPosition() does not refresh it, so later values come through
        // setDistance().
        m_distance = position.distance(engine.getListenerPosition());
    }
    m_frequency = static_cast<int>(m_wave->getFormat().samplesPerSec);
    m_source = std::move(source);
}

// After the move `from` still has its wave and name, but hasBuffer() is false and its playback
// calls do nothing. Stopped flag, start tick, distance, volume and release timer are not carried
// over; they begin at their defaults.
SoundInstance::SoundInstance(SoundInstance& from, int slot, uint16_t priority, const Vector3& position)
    : m_engine(from.m_engine), m_wave(from.m_wave), m_buffer(std::move(from.m_buffer)),
      m_source(std::move(from.m_source)), m_is3D(from.m_is3D), m_name(from.m_name), m_nameHash(from.m_nameHash),
      m_loop(from.m_loop),
      m_priority(priority), m_slot(slot), m_frequency(from.m_frequency)
{
    if (has3D()) {
        m_source->setPosition(toAudioVector(position));
        m_position = position;
    }
}

SoundInstance::~SoundInstance()
{
    m_source.reset();
    m_buffer.reset();
}

bool SoundInstance::isPlaying() const
{
    return !m_stopped && m_source && m_source->state() == audio::SourceState::Playing;
}

bool SoundInstance::play(uint32_t startPosition)
{
    if (!m_source) return false;
    // An offset of 0 leaves the cursor where it is, so play() after pause() resumes instead of
    // rewinding. A refused offset returns before the voice or the start tick is touched.
    if (startPosition != 0 && !m_source->setByteOffset(startPosition)) return false;
    m_source->setLooping(m_loop);
    if (!m_source->play()) return false;
    m_startTick = m_engine.tickCount();
    return true;
}

void SoundInstance::pause()
{
    if (m_source) m_source->pause();
}

void SoundInstance::stop()
{
    m_stopped = true;
    // Halted, not rewound: a stopped voice keeps its place as the rules expect.
    if (m_source) m_source->pause();
}

void SoundInstance::setLoop(bool loop)
{
    m_loop = loop;
    if (!m_source) return;
    m_source->setLooping(loop);
    // Unlike play(), this leaves m_startTick as it was.
    m_source->play();
}

void SoundInstance::setPosition(const Vector3& position)
{
    if (!has3D()) return;
    m_source->setPosition(toAudioVector(position));
    m_position = position;
}

// The product is cut to a whole percent, then to whole decibels. Master 50 with v 1 gives
// 20·log10(0.5) = −6.02, hence −600, a gain of about 0.5; 90 to 100 all give 0, full gain.
int SoundInstance::bufferVolume(int masterVolume, float v)
{
    const double volume = std::max(double(v), 0.0);
    const double product = std::clamp(volume * masterVolume, 0.0, 100.0);
    const int g = static_cast<int>(product);
    // Products below 1 end here as silence, since log10(0) has no finite value to convert.
    if (g == 0) return -10000;
    return static_cast<int>(20.0 * std::log10(g / 100.0)) * 100;
}

void SoundInstance::setVolume(int masterVolume, float v)
{
    // Kept even without a voice, while m_bufferVolume changes only when a gain is really applied.
    m_volume = std::max(v, 0.0f);
    if (!m_source) return;
    m_bufferVolume = bufferVolume(masterVolume, m_volume);
    m_source->setGain(gainOf(m_bufferVolume));
}

float SoundInstance::getProgress() const
{
    if (!m_source || !m_wave || m_wave->getSize() == 0) return -1.0f;
    const int64_t cursor = m_source->byteOffset();
    if (cursor < 0) return -1.0f;
    return float(double(cursor) / double(m_wave->getSize()));
}

int SoundInstance::getVolumeLevel() const
{
    // The steps meet at the floor: −5000 / 150 truncates to −33 as well, and −600 gives −4.
    if (m_bufferVolume < -5000) return -33;
    if (m_bufferVolume <= 0) return m_bufferVolume / 150;
    return 0;
}

void SoundInstance::setFrequency(int frequency)
{
    if (frequency < 0 || !m_source || !m_wave) return;
    m_frequency = frequency;
    // Pitch is relative to the wave's own rate: 44100 on a 22050 Hz wave gives 2.0, twice as fast.
    m_source->setPitch(float(frequency) / float(m_wave->getFormat().samplesPerSec));
}
