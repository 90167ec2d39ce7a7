/** @file DSWrapper.cpp The sound-effect engine. */

#include "app/media/DSWrapper.h"

#include "core/diag/LogStream.h"
#include "platform/Clock.h"
#include "app/media/AudioVector.h"
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The listener's moves below this many units leave the stored distances as they are.
constexpr float kListenerMoveThreshold = 10.0f;
// At most this many copies of one 3-D sound play at once.
constexpr int kMaxCopies3D = 3;
// A take-over leaves the old slot this long before it is freed.
constexpr float kTakeOverRelease = 2.0f;

}  // namespace

// Fixes the limits but opens no device; until init succeeds, play refuses each request. A negative
// maxSlots counts as 0, which leaves no room for a sound.
DSWrapper::DSWrapper(int maxSlots, const AttrHolder& mediaConfig)
    : tickCount(&plat::processMs), m_cache(new SoundCache), m_maxSlots(std::max(maxSlots, 0))
{
    const Attr::FloatPtr critical = Attr::getFloatByPath(mediaConfig, "SoundFX.CriticalDistance", false);
    m_criticalDistance = critical ? float(critical->getValue()) : 2000.0f;
}

DSWrapper::~DSWrapper()
{
    // Voices go before the buffers they play, buffers before the device.
    m_slots.clear();
    m_buffers.clear();
    m_device.reset();
}

bool DSWrapper::init() { return init(audio::openDefaultDevice()); }

bool DSWrapper::init(std::unique_ptr<audio::Device> device)
{
    if (!device) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "fail DirectSoundCreate8";
        OCC::LogStream::endl(log);
        return false;
    }
    m_device = std::move(device);
    const int voices = m_device->maxMonoSources();
    // The table never exceeds the voices the device reports: 50 slots asked for on a device with
    // 32 voices become 32. A count of 0 or less leaves the requested size.
    if (voices > 0) m_maxSlots = std::min(m_maxSlots, voices);
    m_slots.clear();
    m_slots.resize(size_t(m_maxSlots));
    m_device->setListenerGain(1.0f);
    // The engine's own copy and the device's listener start from the same point, since distances
    // here are computed from the copy.
    m_listenerPosition = Vector3();
    m_device->setListenerPosition(toAudioVector(m_listenerPosition));
    return true;
}

std::shared_ptr<audio::Buffer> DSWrapper::bufferFor(const WavePtr& wave)
{
    if (!wave || !m_device) return nullptr;
    const auto found = m_buffers.find(wave.get());
    // Copies of one sound share a buffer. Entries stay until the engine is destroyed, so a wave is
    // handed to the device once however often it is played.
    if (found != m_buffers.end()) return found->second.second;
    const WaveFormat& f = wave->getFormat();
    const audio::PcmFormat format{f.channels, f.samplesPerSec, f.bitsPerSample};
    std::shared_ptr<audio::Buffer> buffer = m_device->createBuffer(format, wave->getData(), wave->getSize());
    if (!buffer) return nullptr;  // not cached: the next request asks the device again
    m_buffers.emplace(wave.get(), std::make_pair(wave, buffer));
    return buffer;
}

// Returns a slot without reserving it, so the caller has to fill it before asking again. Growing
// the table moves the owning pointers but not the instances, so raw SoundInstance pointers
// collected earlier stay valid.
int DSWrapper::findFreeSlot()
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i]) return static_cast<int>(i);
    if (static_cast<int>(m_slots.size()) < m_maxSlots) {
        m_slots.emplace_back();
        return static_cast<int>(m_slots.size()) - 1;
    }
    return -1;
}

// The pointers are borrowed from the table, in slot order, and hold until their slot is freed.
std::vector<SoundInstance*> DSWrapper::collectPlaying(const std::string& name) const
{
    std::vector<SoundInstance*> out;
    // The name first (its hash first of all): asking the mixer whether a voice plays costs far more.
    const size_t hash = std::hash<std::string>{}(name);
    for (const auto& s : m_slots)
        if (s && s->getNameHash() == hash && s->getName() == name && s->isPlaying()) out.push_back(s.get());
    return out;
}

// Picks the one to give up. With a critical distance of 2000, a sound at 2500 goes before one at
// 300 whatever their priorities; on the same side of the limit priority decides first, then
// distance. On a complete tie the earlier one in the list is chosen. Null entries are skipped, so
// the whole slot table can be passed in.
SoundInstance* DSWrapper::chooseVictim(const std::vector<SoundInstance*>& list, bool nonLoopingOnly) const
{
    SoundInstance* victim = nullptr;
    // Less important first: beyond the critical distance, then lower priority, then farther away.
    auto lessImportant = [this](const SoundInstance* a, const SoundInstance* b) {
        const bool aFar = a->getDistance() > m_criticalDistance, bFar = b->getDistance() > m_criticalDistance;
        if (aFar != bFar) return aFar;
        if (a->getPriority() != b->getPriority()) return a->getPriority() < b->getPriority();
        return a->getDistance() > b->getDistance();
    };
    for (SoundInstance* c : list) {
        if (!c || !c->has3D() || (nonLoopingOnly && c->getLoop())) continue;
        if (!victim || lessImportant(c, victim)) victim = c;
    }
    return victim;
}

// Decides whether a new copy deserves the place of the least important playing one. A higher
// priority always wins it; a lower one wins only against a copy at or beyond the critical
// distance; equal priorities are settled by distance.
int DSWrapper::chooseSameNameVictim(const std::vector<SoundInstance*>& collected, const Vector3& p,
                                    uint16_t priority, bool loop) const
{
    const SoundInstance* t = chooseVictim(collected, false);
    if (!t) return -1;
    const float dT = t->getDistance();
    const float dN = m_listenerPosition.distance(p);
    if (priority > t->getPriority()) return t->getSlot();
    if (priority < t->getPriority()) return dT >= m_criticalDistance ? t->getSlot() : -1;
    // At equal priority, a copy that is nearer than the request and within the critical distance
    // keeps its place.
    if (dT < dN && dT < m_criticalDistance) return -1;
    // One-shots at nearly the same distance are not worth a swap. With the copy at 800, a request
    // at 750 is refused (gap 50) and one at 600 takes over (gap 200). Looping requests skip this
    // test.
    if (!loop && std::abs(dT - dN) < sameDistanceGap) return -1;
    return t->getSlot();
}

int DSWrapper::play(const std::string& name, const Vector3& p, bool loop, uint16_t priority, bool is3D, float volume,
                    bool forced)
{
    // Switched off means silent, looping sounds included, unless the sound is forced.
    if ((!m_enabled && !forced) || !m_device) return -1;
    const float d = m_listenerPosition.distance(p);
    if (is3D && d > m_criticalDistance) return -1;
    // Tested before a slot is touched, so a sound that cannot be had does not cost another one its
    // place.
    if (!m_cache->get(name)) return -1;

    const std::vector<SoundInstance*> playing = collectPlaying(name);
    const size_t n = playing.size();

    if (is3D && n >= kMaxCopies3D) {
        // Take over one copy: its voice goes on from where it is, now sounding from p.
        const int t = chooseSameNameVictim(playing, p, priority, loop);
        if (t < 0) return -1;
        // The old copy keeps its slot until its release timer runs out, so a take-over needs a
        // second, free slot and is refused when the table is full.
        const int s = findFreeSlot();
        if (s < 0 || !validSlot(t) || !m_slots[size_t(t)]) return -1;
        SoundInstance& old = *m_slots[size_t(t)];
        // Built from the old instance, which therefore has to be alive still; it is marked for
        // release further down.
        auto taken = std::make_unique<SoundInstance>(old, s, priority, p);
        taken->setVolume(m_masterVolume, volume);
        m_slots[size_t(s)] = std::move(taken);
        old.setReleaseTimer(kTakeOverRelease);
        return s;
    }

    int s = findFreeSlot();
    if (s < 0) {
        // With a full table only a positionless sound that has no playing copy may evict another.
        // This also means that no pointer in the playing list can refer to the slot emptied below.
        if (is3D || n > 0) return -1;
        SoundInstance* victim = nullptr;
        std::vector<SoundInstance*> all;
        for (const auto& i : m_slots) all.push_back(i.get());
        // Loops are spared. If nothing but loops and positionless sounds fill the table, the
        // request is refused.
        victim = chooseVictim(all, true);
        if (!victim) return -1;
        s = victim->getSlot();
        destroySlot(s);
    }

    if (n > 0) {
        // Repeat control: a copy that has only just started, and matters at least as much, wins.
        const uint32_t now = tickCount();
        const float minProgress = is3D ? 0.2f : 0.05f;
        // Milliseconds. A 3-D request 150 ms after a comparable copy started is refused, while a
        // positionless one has to wait just 50 ms. Both ticks are widened to 64 bits before
        // subtracting, so a start tick above the current one gives a small negative gap and not a
        // huge unsigned one.
        const int64_t minGap = is3D ? 200 : 50;
        for (SoundInstance* i : playing) {
            // Copies of lower priority do not block the request, nor do those more than 500 units
            // farther from the listener than it is: a copy at 900 does not hold back a request at
            // 300.
            if (i->getPriority() < priority || i->getDistance() - d > 500.0f) continue;
            // The start time first: asking the mixer for the progress costs more.
            if (std::llabs(int64_t(now) - int64_t(i->getStartTick())) < minGap) return -1;
            if (i->getProgress() < minProgress) return -1;
        }
        if (!is3D) {
            // A sound without position replaces its playing namesake instead of doubling it.
            if (playing.front()->getPriority() > priority) return -1;
            // The new sound still goes into slot s found above, so its handle differs from that of
            // the sound it replaces.
            stopSound(playing.front()->getSlot(), true, 0);
        }
    }

    auto instance = std::make_unique<SoundInstance>(*this, name, s, priority, p, loop, is3D);
    if (!instance->hasBuffer() || !validSlot(s)) return -1;
    // Taken before the move, which leaves instance null; the object itself stays where it is.
    SoundInstance& placed = *instance;
    m_slots[size_t(s)] = std::move(instance);
    // Set before play, so that the sound does not begin at another level.
    placed.setVolume(m_masterVolume, volume);
    placed.play();
    // updateInstances does not run while the engine is disabled, so update needs this list to find
    // forced sounds that have ended.
    if (!m_enabled) m_forcedSlots.push_back(s);
    return s;
}

void DSWrapper::updateInstances(float dt)
{
    const size_t count = m_slots.size();
    for (size_t i = 0; i < count && i < m_slots.size(); ++i) {
        SoundInstance* s = m_slots[i].get();
        if (!s) continue;
        const int slot = static_cast<int>(i);
        // A loop that is not playing is kept, since it may have been paused or halted and is to be
        // resumed.
        if (!s->isPlaying() && !s->getLoop()) {
            stopSound(slot, true, 0);
            continue;
        }
        // A negative timer means no release is pending. A timer of 2 with steps of 0.5 frees the
        // slot in the fourth pass, whether or not the sound still plays.
        if (s->getReleaseTimer() >= 0.0f) {
            s->setReleaseTimer(s->getReleaseTimer() - dt);
            if (s->getReleaseTimer() <= 0.0f) {
                stopInstance(slot);
                destroySlot(slot);
                continue;
            }
        }
        if (s->has3D()) {
            // Measured anew in each pass, which also catches the short listener moves that
            // setListenerPosition does not carry over to the instances.
            s->setDistance(s->getPosition().distance(m_listenerPosition));
            // Loops are released here too; they do not come back by themselves when the listener
            // returns.
            if (s->getDistance() >= m_criticalDistance) stopSound(slot, true, 0);
        }
    }
}

void DSWrapper::update(float dt)
{
    // Positions and the listener go to the mixer when they are set; nothing waits for a commit.
    if (m_enabled) {
        updateInstances(dt);
        return;
    }
    // Disabled: the halted sounds wait for the engine to be enabled again; a forced one that has ended goes.
    std::vector<int> kept;
    // The list is rebuilt from those still alive, so slots emptied in the meantime drop out.
    for (const int slot : m_forcedSlots) {
        const SoundInstance* s = validSlot(slot) ? m_slots[size_t(slot)].get() : nullptr;
        if (!s) continue;
        if (!s->isPlaying() && !s->getLoop()) stopSound(slot, true, 0);
        else kept.push_back(slot);
    }
    m_forcedSlots.swap(kept);
}

void DSWrapper::haltAll()
{
    for (const auto& s : m_slots)
        if (s) s->stop();
}

void DSWrapper::disable()
{
    if (!m_enabled) return;
    haltAll();
    // The instances stay in their slots, and their handles with them, until enable sorts out which
    // go on.
    m_enabled = false;
}

void DSWrapper::enable()
{
    if (m_enabled) return;
    m_forcedSlots.clear();
    // Has to come before the resuming: one-shots that are not playing and 3-D sounds now out of
    // range are freed here and would otherwise be started again. The zero step leaves positive
    // release timers as they are.
    updateInstances(0.0f);
    resumeSounds(false);
    m_enabled = true;
}

void DSWrapper::pauseSounds(bool only3D)
{
    for (const auto& s : m_slots)
        if (s && (!only3D || s->has3D())) s->pause();
}

void DSWrapper::resumeSounds(bool only3D)
{
    // Stopped instances are passed over; a stop is final for this call, unlike a pause.
    for (const auto& s : m_slots)
        if (s && !s->isStopped() && (!only3D || s->has3D())) s->play();
}

void DSWrapper::stopInstance(int slot)
{
    if (!validSlot(slot) || !m_slots[size_t(slot)]) return;
    SoundInstance& s = *m_slots[size_t(slot)];
    if (s.isStopped()) return;
    // A paused loop stays resumable.
    const bool playing = s.isPlaying();
    if (playing || !s.getLoop()) s.stop();
}

void DSWrapper::destroySlot(int slot)
{
    if (validSlot(slot)) m_slots[size_t(slot)].reset();
}

void DSWrapper::stopSound(int slot, bool release, int delay)
{
    if (!validSlot(slot) || !m_slots[size_t(slot)]) return;
    // Released at once, the voice is freed, which silences it: halting it first would change nothing.
    if (release && delay == 0) return destroySlot(slot);
    stopInstance(slot);
    // updateInstances counts this down while the engine is enabled, and the slot stays taken until
    // then at the latest. A negative delay leaves the timer off.
    if (release) m_slots[size_t(slot)]->setReleaseTimer(float(delay));
}

void DSWrapper::stopAllSounds(bool release)
{
    for (size_t i = 0; i < m_slots.size(); ++i) stopSound(static_cast<int>(i), release, 0);
}

void DSWrapper::setMasterVolume(int volume)
{
    // 150 is stored as 100. Each voice is then set again with its own volume, so the balance
    // between sounds is kept.
    if (volume >= 0) m_masterVolume = std::min(volume, 100);
    for (const auto& s : m_slots)
        if (s) s->setVolume(m_masterVolume, s->getVolume());
}

void DSWrapper::setSoundVolume(int slot, float volume)
{
    if (SoundInstance* s = getInstance(slot)) s->setVolume(m_masterVolume, volume);
}

void DSWrapper::setListenerPosition(const Vector3& q)
{
    if (!m_device) return;
    m_device->setListenerPosition(toAudioVector(q));
    // The device gets each move exactly; the threshold just saves recomputing the stored
    // distances. They matter to the choice of victims and are refreshed by the next enabled update
    // anyway.
    if (q.distance(m_listenerPosition) > kListenerMoveThreshold)
        for (const auto& s : m_slots)
            if (s && s->has3D()) s->setDistance(s->getPosition().distance(q));
    m_listenerPosition = q;
}

void DSWrapper::setListenerOrientation(const Vector3& front, const Vector3& top)
{
    if (m_device) m_device->setListenerOrientation(toAudioVector(front), toAudioVector(top));
}

bool DSWrapper::setSoundPosition(int slot, const Vector3& position)
{
    SoundInstance* s = getInstance(slot);
    if (!s || s->isStopped()) return false;
    // True means the handle still refers to a live sound, even though one without a position has
    // nothing to move.
    if (!s->has3D()) return true;
    s->setPosition(position);
    // Kept in step with the position, so that a victim chosen before the next update is judged by
    // where the sound is now.
    s->setDistance(position.distance(m_listenerPosition));
    return true;
}

// The pointer is borrowed and ends with the slot's content, so it should be fetched again by
// handle and not stored.
SoundInstance* DSWrapper::getInstance(int slot) const { return validSlot(slot) ? m_slots[size_t(slot)].get() : nullptr; }

SoundInstance* DSWrapper::findPlaying(const std::string& name) const
{
    const size_t hash = std::hash<std::string>{}(name);
    for (const auto& s : m_slots)
        if (s && s->getNameHash() == hash && s->getName() == name && s->isPlaying()) return s.get();
    return nullptr;
}

float DSWrapper::getSoundDistance(int slot) const
{
    if (!validSlot(slot)) return 0.0f;
    const SoundInstance* s = m_slots[size_t(slot)].get();
    return s && s->has3D() ? s->getDistance() : -1.0f;
}

bool DSWrapper::isSoundStopped(int slot) const
{
    const SoundInstance* s = getInstance(slot);
    return s && s->isStopped();
}

void DSWrapper::setSoundLoop(int slot, bool loop)
{
    if (SoundInstance* s = getInstance(slot)) s->setLoop(loop);
}

void DSWrapper::setSoundMinMaxDistance(int slot, float minimum, float maximum)
{
    SoundInstance* s = getInstance(slot);
    if (s && !s->isStopped() && s->has3D()) s->getSource()->setDistances(minimum, maximum);
}

bool DSWrapper::playSoundFrom(int slot, uint32_t position)
{
    SoundInstance* s = getInstance(slot);
    // A playing sound has to be paused or halted first; it is not moved to the new position while
    // it runs.
    if (!m_enabled || !s || s->isPlaying() || s->isStopped()) return false;
    return s->play(position);
}

int DSWrapper::getSoundFrequency(int slot) const
{
    const SoundInstance* s = getInstance(slot);
    return s ? s->getFrequency() : -1;
}

void DSWrapper::setSoundFrequency(int slot, int frequency)
{
    if (SoundInstance* s = getInstance(slot)) s->setFrequency(frequency);
}
