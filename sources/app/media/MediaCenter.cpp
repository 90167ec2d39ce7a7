/** @file MediaCenter.cpp The media centre: sound effects. */

#include "app/media/MediaCenter.h"

#include "app/media/BackgroundMusic.h"
#include "app/media/DSWrapper.h"
#include "app/video/VideoPlayer.h"
#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/audio/Audio.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Joins sound effects, music and video behind one object. Effects go to the engine, which exists
// only if its device could be opened; without it, requests for sounds return -1 and the other
// effect calls do nothing. Music and video always exist and borrow the engine's device through a
// function. update ties the three together: video first, then music, which gives way to a running
// video and returns after it, then the effects.
CVar* d_3dSoundVol = CVar_Register("d_3dSoundVol", CVAR_FLOAT, "0.5", 32, "");

// The groups of the game parameters that carry success and failure sounds, in lookup order.
const char* const kEventSoundGroups[] = {"StrategicCityBuildings", "PersonSkills", "Quests"};

void logEntry(const char* level, const char* text, const char* more = "")
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text << more;
    OCC::LogStream::endl(log);
}

}  // namespace

MediaCenter::MediaCenter(const AttrHolder& mediaConfig, const AttrHolder& gameParams, const DeviceOpener& open)
    : m_mediaConfig(mediaConfig), m_gameParams(gameParams)
{
    // Music and video borrow the engine's device, so they are silent without it but still run.
    auto device = [this]() -> audio::Device* { return mDSWrapper ? mDSWrapper->getDevice() : nullptr; };
    // The function looks at mDSWrapper when it is called and not here, so both players can be
    // built before the engine exists.
    mVideo = std::make_unique<VideoPlayer>(nullptr, device);
    mBackground = std::make_unique<BackgroundMusic>(device, BackgroundMusic::StreamOpener(),
                                                    [this] { return isVideoPlaying(); });
    const Attr::IntPtr count = Attr::getIntByPath(mediaConfig, "SoundFX.MaxCountBuffers", false);
    // Held locally until init succeeds. On failure it is destroyed at the end of the constructor
    // and mDSWrapper stays null, the state the other methods test for.
    auto engine = std::make_unique<DSWrapper>(count ? count->getValue() : 50, mediaConfig);
    engine->minDistance3D = minDistance3D;
    engine->maxDistance3D = maxDistance3D;
    if (engine->init(open ? open() : audio::openDefaultDevice()))
        mDSWrapper = std::move(engine);
    else
        logEntry("ERROR", "Cannot init DirectSound");
}

MediaCenter::~MediaCenter()
{
    // Music and video play on the engine's device: they let go of it first.
    logEntry("WARNING", "MediaCenter::~MediaCenter", " mVideo");
    mVideo.reset();
    logEntry("WARNING", "MediaCenter::~MediaCenter", " mBackground");
    mBackground.reset();
    logEntry("WARNING", "MediaCenter::~MediaCenter", " mDSWrapper");
    mDSWrapper.reset();
}

// The priority is narrowed to 16 bits without a range check: 70000 arrives as 4464 and -1 as
// 65535, the highest there is.
int MediaCenter::playSound(const std::string& name, bool loop, int priority, float volume)
{
    if (!mDSWrapper || name.empty() || !mDSWrapper->isEnabled()) return -1;
    return mDSWrapper->play(name, Vector3(), loop, static_cast<uint16_t>(priority), false, volume);
}

// Leaves out the test for a disabled engine and passes the forced mark instead. It does not loop,
// so the sound ends by itself and update can then free its slot.
int MediaCenter::playForcedSound(const std::string& name, int priority, float volume)
{
    if (!mDSWrapper || name.empty()) return -1;
    return mDSWrapper->play(name, Vector3(), false, static_cast<uint16_t>(priority), false, volume, true);
}

int MediaCenter::playGuiSound(const std::string& key, int flags, float volume)
{
    const bool loop = flags != 0;
    if (!mDSWrapper) return -1;
    // Here the caller gives a key, which the media configuration turns into a file name; an empty
    // result means no sound. Nonzero flags make it loop.
    const std::string file = GetSoundFxFile(m_mediaConfig, key);
    if (file.empty() || !mDSWrapper->isEnabled()) return -1;
    return mDSWrapper->play(file, Vector3(), loop, 100, false, volume);
}

// The volume argument is ignored. d_3dSoundVol is read at each call, so a changed value applies to
// the next sound and not to those already playing.
int MediaCenter::playSound3D(const std::string& name, const Vector3& position, bool loop, int priority, float)
{
    if (!mDSWrapper || name.empty() || !mDSWrapper->isEnabled()) return -1;
    return mDSWrapper->play(name, position, loop, static_cast<uint16_t>(priority), true, d_3dSoundVol->getFloat());
}

void MediaCenter::playEventSound(const std::string& key, bool success)
{
    // The first group that holds the key decides, and later ones are not looked at, even when the
    // entry names no sound for this outcome and "EmptySound" is played instead.
    for (const char* group : kEventSoundGroups) {
        const AttrHolder entry =
            AttrHolder::fromAttribute(m_gameParams.getAttributeByPath(Attr::AttrPath(std::string(group) + "." + key)));
        if (!entry) continue;
        const std::string sound =
            Attr::getStringValue(entry.getStringAttribute(success ? "SoundSuccess" : "SoundFailure", false), "EmptySound");
        // The false stands for flags 0, a sound that does not loop.
        playGuiSound(sound, false, 0.25f);
        return;
    }
}

void MediaCenter::stopSound(int handle, bool release, int delay)
{
    if (mDSWrapper) mDSWrapper->stopSound(handle, release, delay);
}

void MediaCenter::finishSound(int handle)
{
    SoundInstance* s = getSoundInstance(handle);
    if (!s) return;
    // A one-shot or an already stopped sound has no pass worth waiting for and is freed at once.
    if (s->isStopped() || !s->getLoop()) {
        mDSWrapper->stopSound(handle, true, 0);
        return;
    }
    // The loop ends at the end of its current pass; the timer frees the slot by then at the latest.
    s->setLoop(false);
    const WavePtr& wave = s->getWave();
    const uint32_t rate = wave ? wave->getFormat().avgBytesPerSec : 0;
    // Size over bytes per second is the length of one full pass: 88200 bytes at 44100 per second
    // give 2 seconds. A rate of 0 also covers a null wave, so getSize is not reached then, and the
    // timer of 0 frees the slot at the next enabled update.
    s->setReleaseTimer(rate ? float(double(wave->getSize()) / rate) : 0.0f);
}

bool MediaCenter::isSoundPlaying(int handle) const
{
    const SoundInstance* s = getSoundInstance(handle);
    return s && s->isPlaying();
}

void MediaCenter::setSoundInstanceVolume(int handle, float volume)
{
    if (mDSWrapper) mDSWrapper->setSoundVolume(handle, volume);
}

bool MediaCenter::setSoundPosition(int handle, const Vector3& position)
{
    if (handle == -1 || !mDSWrapper) return false;
    return mDSWrapper->setSoundPosition(handle, position);
}

// The second flag has no effect. Without release the sounds are stopped but keep their slots.
void MediaCenter::stopAllSounds(bool release, bool)
{
    if (mDSWrapper) mDSWrapper->stopAllSounds(release);
}

void MediaCenter::pauseSounds(bool only3D)
{
    if (mDSWrapper) mDSWrapper->pauseSounds(only3D);
}

void MediaCenter::resumeSounds(bool only3D)
{
    if (mDSWrapper) mDSWrapper->resumeSounds(only3D);
}

void MediaCenter::enableSound(bool on)
{
    if (!mDSWrapper) return;
    if (on)
        mDSWrapper->enable();
    else
        mDSWrapper->disable();
}

bool MediaCenter::isSoundEnabled() const { return mDSWrapper && mDSWrapper->isEnabled(); }

// 250 becomes 100 and 37.9 becomes 37. A negative number or NaN fails the comparison and is passed
// on as -1, which leaves the master volume as it was.
void MediaCenter::setSoundVolume(float volume)
{
    // Out-of-range values (a damaged profile) must not reach the integer conversion.
    if (mDSWrapper) mDSWrapper->setMasterVolume(volume >= 0.0f ? static_cast<int>(std::min(volume, 100.0f)) : -1);
}

float MediaCenter::getSoundVolume() const { return mDSWrapper ? float(mDSWrapper->getMasterVolume()) : -1.0f; }

void MediaCenter::setListenerPosition(const Vector3& position)
{
    if (mDSWrapper) mDSWrapper->setListenerPosition(position);
}

void MediaCenter::setListenerOrientation(const Vector3& front, const Vector3& top)
{
    if (mDSWrapper) mDSWrapper->setListenerOrientation(front, top);
}

SoundInstance* MediaCenter::getSoundInstance(int handle) const
{
    return mDSWrapper ? mDSWrapper->getInstance(handle) : nullptr;
}

SoundInstance* MediaCenter::findPlayingSound(const std::string& name) const
{
    return mDSWrapper ? mDSWrapper->findPlaying(name) : nullptr;
}

void MediaCenter::update(float dt)
{
    if (mVideo->update()) {
        mBackground->stop();
        // Remembers that the video silenced the music, so that it is started again once and not in
        // each later update.
        musicStoppedByVideo = true;
    } else if (musicStoppedByVideo) {
        // 255 keeps the index: the track that was current is opened again and starts from its
        // beginning, not from where the video cut in.
        mBackground->playTrack(255);
        musicStoppedByVideo = false;
    }
    mBackground->update();
    if (mDSWrapper) mDSWrapper->update(dt);
}

int MediaCenter::setMusicTracks(const AttrHolder& list, bool stopCurrent)
{
    std::vector<std::string> names;
    for (const auto& [name, child] : list) {
        if (child && child->getType() == Attr::TYPE_STRING)
            names.push_back(Attr::StringPtr::staticCast(child)->getValue());
    }
    mBackground->setTracks(names, stopCurrent);
    // Counts the names found in the list, including those whose files do not exist and which
    // setTracks therefore drops; getMusicTrackCount gives the playable number.
    return int(names.size());
}

bool MediaCenter::playMusic(int track, bool afterCurrent)
{
    if (!afterCurrent) return mBackground->playTrack(uint8_t(track));
    // The fade has to be asked for before queueing. With nothing playing, the flag clears itself
    // and queueTrack starts the track at once; the other way round, that new track would be faded
    // out. With a track playing, it fades over a twentieth of its length and the queued one
    // follows.
    mBackground->setFlag(BGM_FADE_OUT, true);
    mBackground->queueTrack(track);
    return true;
}

// The flag's callback does the work: switching on starts the current track anew, switching off
// stops it.
void MediaCenter::enableMusic(bool on) { mBackground->setFlag(BGM_ENABLED, on); }

bool MediaCenter::isMusicEnabled() const { return mBackground->isEnabled(); }

void MediaCenter::setMusicVolume(float volume) { mBackground->setVolume(volume); }

float MediaCenter::getMusicVolume() const { return mBackground->getVolume(); }

void MediaCenter::updateMusic() { mBackground->update(); }

int MediaCenter::getMusicTrack() const { return mBackground->getIndex(); }

int MediaCenter::getMusicTrackCount() const { return mBackground->getTrackCount(); }

bool MediaCenter::playVideo(const std::string& file)
{
    mVideo->queue.push_back(file);
    mVideo->start();
    return true;
}

bool MediaCenter::playVideoList(const AttrHolder& list)
{
    std::vector<std::pair<int, std::string>> clips;
    for (const auto& [name, child] : list) {
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        const std::string path = Attr::getStringValue(entry.getStringAttribute("Path", false), "");
        if (path.empty() || !plat::fileExists(path)) continue;
        const Attr::IntPtr order = entry.getIntAttribute("Order", false);
        // A clip without an order counts as 0, and the stable sort keeps the list's sequence among
        // equals. Orders 2, none and 1 play as none, 1, 2.
        clips.emplace_back(order ? order->getValue() : 0, path);
    }
    std::stable_sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Added behind whatever is already queued.
    for (auto& clip : clips) mVideo->queue.push_back(clip.second);
    mVideo->start();
    return true;
}

bool MediaCenter::playNextVideo() { return mVideo->playNext(); }

// The null test matters during destruction: mVideo goes before the music, which still holds a
// query that calls this method.
bool MediaCenter::isVideoPlaying() const { return mVideo && mVideo->isPlaying(); }

bool MediaCenter::stopVideo()
{
    mVideo->stop();
    return true;
}
