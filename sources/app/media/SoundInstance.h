/** @file SoundInstance.h One playing sound effect: a voice of the device fed by a cached wave. */
#pragma once

#include "app/media/SoundCache.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <memory>
#include <string>

namespace audio {
class Buffer;
class Source;
}  // namespace audio
class DSWrapper;

/**
 * A sound effect in one slot of the sound-effect engine. It holds the wave it plays, the
 * device buffer made from it (shared with every other instance of that wave) and its own
 * voice; a 3-D instance also has a position and a distance to the listener.
 *
 * "Stopped" is the engine's own flag: a stopped instance is never resumed and counts as not
 * playing; a paused one is only halted. An instance whose voice could not be made has no
 * buffer, plays nothing and is discarded by its creator.
 *
 * Owned by its slot of DSWrapper.
 */
class SoundInstance {
public:
    /// A new instance of the named sound (the voice is made and filled, not started).
    SoundInstance(DSWrapper& engine, const std::string& name, int slot, uint16_t priority, const Vector3& position,
                  bool loop, bool is3D);
    /// Takes over the voice of `from` (which keeps none) for slot `slot`, sounding from position.
    SoundInstance(SoundInstance& from, int slot, uint16_t priority, const Vector3& position);
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    /// False when stopped or without buffer, else whether the voice is playing.
    bool isPlaying() const;
    /// Starts (or resumes) the voice, from startPosition bytes when not 0; renews the start tick.
    bool play(uint32_t startPosition = 0);
    /// Halts the voice; the stopped flag is left clear.
    void pause();
    /// Sets the stopped flag and halts the voice.
    void stop();
    /// Changes the looping flag and plays on with it.
    void setLoop(bool loop);
    void setPosition(const Vector3& position);
    /// Applies the master volume (0..100) and the instance's own volume v (at least 0).
    void setVolume(int masterVolume, float v);
    /// Play cursor ÷ data size; −1 without buffer or wave, for an empty wave or an unreadable cursor.
    float getProgress() const;
    /// The voice's volume in hundredths of a decibel turned into the debug panel's scale.
    int getVolumeLevel() const;
    void setFrequency(int frequency);

    /// The buffer volume in hundredths of a decibel for a master volume and an instance volume.
    static int bufferVolume(int masterVolume, float v);

    bool hasBuffer() const { return m_source != nullptr; }
    bool has3D() const { return m_source && m_is3D; }
    const std::string& getName() const { return m_name; }
    /// std::hash of the name, so the engine's name searches compare numbers first.
    size_t getNameHash() const { return m_nameHash; }
    bool getLoop() const { return m_loop; }
    float getDistance() const { return m_distance; }
    void setDistance(float d) { m_distance = d; }
    uint32_t getStartTick() const { return m_startTick; }
    const Vector3& getPosition() const { return m_position; }
    uint16_t getPriority() const { return m_priority; }
    int getSlot() const { return m_slot; }
    float getReleaseTimer() const { return m_releaseTimer; }
    void setReleaseTimer(float seconds) { m_releaseTimer = seconds; }
    bool isStopped() const { return m_stopped; }
    int getFrequency() const { return m_frequency; }
    float getVolume() const { return m_volume; }
    int getBufferVolume() const { return m_bufferVolume; }  ///< hundredths of a decibel last applied
    const WavePtr& getWave() const { return m_wave; }
    audio::Source* getSource() const { return m_source.get(); }

private:
    DSWrapper& m_engine;
    WavePtr m_wave;
    // The voice is released before the buffer it plays.
    std::shared_ptr<audio::Buffer> m_buffer;
    std::unique_ptr<audio::Source> m_source;
    bool m_is3D = false;
    std::string m_name;
    size_t m_nameHash = 0;
    bool m_loop = false;
    float m_distance = 0.0f;
    uint32_t m_startTick = 0;
    Vector3 m_position;
    uint16_t m_priority = 0;
    int m_slot = -1;
    float m_releaseTimer = -1.0f;
    bool m_stopped = false;
    int m_frequency = -1;
    float m_volume = 1.0f;
    int m_bufferVolume = 0;
};
