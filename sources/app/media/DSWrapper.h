/** @file DSWrapper.h The sound-effect engine: a fixed table of voices and the rules that share it. */
#pragma once

#include "app/media/SoundInstance.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace audio {
class Device;
}

/**
 * Plays short sounds with or without a world position, in a table of slots; a slot number
 * is the handle of the sound in it, −1 meaning "not played".
 *
 * A battle asks for more sounds than can be mixed, so the engine decides: 3-D sounds at or
 * beyond the critical distance are refused and released, at most three copies of one 3-D
 * sound play (a fourth request takes one of them over instead of starting anew), repeats
 * of a sound that has only just started are refused, a sound without position replaces its
 * playing namesake, and with every slot taken a sound without position evicts the least
 * important one-shot 3-D sound.
 *
 * The machine's own volume is never touched: the master volume is applied to each voice.
 *
 * Owns: the device, the slots with their instances, the device buffers of the waves played,
 * and a reference to the sound cache. Main thread only. Created by the media centre, which
 * destroys it again when init fails.
 */
class DSWrapper {
public:
    /// maxSlots: the size of the slot table; the critical distance comes from mediaConfig
    /// ("SoundFX.CriticalDistance", 2000 when absent).
    DSWrapper(int maxSlots, const AttrHolder& mediaConfig);
    ~DSWrapper();
    DSWrapper(const DSWrapper&) = delete;
    DSWrapper& operator=(const DSWrapper&) = delete;

    /// Opens the system's default sound device.
    bool init();
    /// Takes a device already opened (a loopback or a test device); false for none.
    bool init(std::unique_ptr<audio::Device> device);

    /// The slot of the new sound, or −1 (see the class comment for the rules).
    /// A forced sound plays while the engine is disabled too (and is released when it ends).
    int play(const std::string& name, const Vector3& position, bool loop, uint16_t priority, bool is3D, float volume,
             bool forced = false);
    /// While enabled: releases ended, timed-out and too distant sounds.
    void update(float dt);
    void enable();
    void disable();
    bool isEnabled() const { return m_enabled; }
    void pauseSounds(bool only3D);
    void resumeSounds(bool only3D);
    /// Stops the sound in slot; with release it is freed at once (delay 0) or after delay seconds.
    void stopSound(int slot, bool release, int delay);
    void stopAllSounds(bool release);
    /// A negative value changes nothing but re-applies every instance's volume.
    void setMasterVolume(int volume);
    int getMasterVolume() const { return m_masterVolume; }
    void setSoundVolume(int slot, float volume);
    void setListenerPosition(const Vector3& position);
    void setListenerOrientation(const Vector3& front, const Vector3& top);
    const Vector3& getListenerPosition() const { return m_listenerPosition; }
    bool setSoundPosition(int slot, const Vector3& position);
    SoundInstance* getInstance(int slot) const;
    SoundInstance* findPlaying(const std::string& name) const;

    /// Distance of a slot's 3-D sound: 0 for a bad slot, −1 for an empty slot or a sound without 3-D.
    float getSoundDistance(int slot) const;
    bool isSoundStopped(int slot) const;
    void setSoundLoop(int slot, bool loop);
    void setSoundMinMaxDistance(int slot, float minimum, float maximum);
    /// Plays a halted (not stopped) sound again from a byte position; only while enabled.
    bool playSoundFrom(int slot, uint32_t position);
    int getSoundFrequency(int slot) const;
    void setSoundFrequency(int slot, int frequency);

    /// The least important candidate (3-D instances, optionally only one-shots), or null.
    SoundInstance* chooseVictim(const std::vector<SoundInstance*>& list, bool nonLoopingOnly) const;
    /// The slot of the copy a request at position p with priority P may take over, or −1.
    int chooseSameNameVictim(const std::vector<SoundInstance*>& collected, const Vector3& p, uint16_t priority,
                             bool loop) const;

    const SoundCachePtr& getCache() const { return m_cache; }
    audio::Device* getDevice() const { return m_device.get(); }
    /// The device buffer of a wave, made on first use and shared; null when the device refuses it.
    std::shared_ptr<audio::Buffer> bufferFor(const WavePtr& wave);
    int getMaxSlots() const { return m_maxSlots; }
    int getSlotCount() const { return static_cast<int>(m_slots.size()); }
    float getCriticalDistance() const { return m_criticalDistance; }

    /// Distances given to every new 3-D voice (full volume up to the first, no fading past the second).
    float minDistance3D = 600.0f;
    float maxDistance3D = 5000.0f;
    /// Milliseconds of the tick count used for repeat control; the process clock unless a test sets another.
    std::function<uint32_t()> tickCount;
    static constexpr float sameDistanceGap = 100.0f;

private:
    int findFreeSlot();
    std::vector<SoundInstance*> collectPlaying(const std::string& name) const;
    void updateInstances(float dt);
    void stopInstance(int slot);
    void destroySlot(int slot);
    void haltAll();
    bool validSlot(int slot) const { return slot >= 0 && slot < static_cast<int>(m_slots.size()); }

    SoundCachePtr m_cache;
    std::unique_ptr<audio::Device> m_device;
    bool m_enabled = false;
    /// Slots of the forced sounds started while disabled: the only ones released while disabled.
    std::vector<int> m_forcedSlots;
    int m_masterVolume = 100;
    Vector3 m_listenerPosition;
    std::vector<std::unique_ptr<SoundInstance>> m_slots;
    int m_maxSlots;
    float m_criticalDistance;
    /// One device buffer per wave played; the wave is kept so its address names it.
    std::map<const CWaveFile*, std::pair<WavePtr, std::shared_ptr<audio::Buffer>>> m_buffers;
};
