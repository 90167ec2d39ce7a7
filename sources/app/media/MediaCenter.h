/** @file MediaCenter.h The one object through which the game makes sound. */
#pragma once

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "core/maths/Vector.h"
#include "gui/GuiHost.h"

#include <functional>
#include <memory>
#include <string>

namespace audio {
class Device;
}
class BackgroundMusic;
class DSWrapper;
class SoundInstance;
class VideoPlayer;

/**
 * Turns the game's sound requests into calls on the sound-effect engine: named sounds with
 * or without a world position, interface sounds by their "SoundFX." key, the sounds of
 * strategic successes and failures, and the listener.
 *
 * A sound handle is a slot number of the engine; −1 means no sound. When the sound device
 * cannot be opened the centre keeps no engine: every sound call then answers −1, false or
 * nothing, and the game runs silent.
 *
 * Music and video play on the engine's device; while a clip plays the music stays stopped,
 * and the current track starts again from its beginning after the last clip.
 *
 * It is the GUI's sound player too (gui_types::MediaCenter), so clicks and hovers sound.
 *
 * Owns: the engine (mDSWrapper, may be null), the video player (mVideo) and the music
 * (mBackground). Keeps: the media configuration and the game parameters it was given.
 * Main thread only.
 */
class MediaCenter : public gui_types::MediaCenter, public OCC::Singleton<MediaCenter> {
public:
    using DeviceOpener = std::function<std::unique_ptr<audio::Device>()>;

    /// Reads "SoundFX.MaxCountBuffers" (50 when absent) and starts the engine on the device open gives
    /// (the system's default output unless told otherwise).
    MediaCenter(const AttrHolder& mediaConfig, const AttrHolder& gameParams, const DeviceOpener& open = {});
    ~MediaCenter() override;

    /// Plays a sound without position; −1 for an empty name or while sound effects are off.
    int playSound(const std::string& name, bool loop, int priority, float volume) override;
    /// Plays a sound once without position even while sound effects are off; −1 for an empty name or when it cannot play.
    int playForcedSound(const std::string& name, int priority, float volume);
    /// Plays the interface sound of a key ("SoundFX." + key) at priority 100; flags not 0 loop it.
    /// The GUI's elements play their sounds through this.
    int playGuiSound(const std::string& key, int flags, float volume) override;
    /// Plays a sound at a world position at the volume of d_3dSoundVol (the volume argument is not used).
    int playSound3D(const std::string& name, const Vector3& position, bool loop, int priority, float volume);
    /// The success or failure sound of a building, skill or quest key, at volume 0.25.
    void playEventSound(const std::string& key, bool success);
    void stopSound(int handle, bool release, int delay) override;
    /// Frees a one-shot or stopped sound at once; lets a loop end its current pass, then frees it.
    void finishSound(int handle);
    bool isSoundPlaying(int handle) const;
    void setSoundInstanceVolume(int handle, float volume);
    bool setSoundPosition(int handle, const Vector3& position);
    void stopAllSounds(bool release, bool unused = false);
    void pauseSounds(bool only3D);
    void resumeSounds(bool only3D);
    void enableSound(bool on);
    bool isSoundEnabled() const;
    void setSoundVolume(float volume);
    /// The master volume, −1 without engine.
    float getSoundVolume() const;
    void setListenerPosition(const Vector3& position);
    void setListenerOrientation(const Vector3& front, const Vector3& top);
    SoundInstance* getSoundInstance(int handle) const;
    SoundInstance* findPlayingSound(const std::string& name) const;
    /// OpenAL mixes in software: always false.
    bool isHardwareMixing() const { return false; }
    /// Drives the video, then the music, then the sound effects; every game step, and every pass of the run loop while a video plays.
    void update(float dt);

    // Music.
    /// The string values of the list's children become the playlist (files that exist only); returns how many were named.
    int setMusicTracks(const AttrHolder& list, bool stopCurrent);
    /// 255 = the current track; afterCurrent fades the playing track out and queues this one behind it.
    bool playMusic(int track, bool afterCurrent);
    void enableMusic(bool on);
    bool isMusicEnabled() const;
    void setMusicVolume(float volume);
    float getMusicVolume() const;
    /// The music alone (loading screens call it while they hold the frame).
    void updateMusic();
    int getMusicTrack() const;
    int getMusicTrackCount() const;

    // Video.
    /// Appends a clip to the queue and starts playback.
    bool playVideo(const std::string& file);
    /// Queues the "Path" of each entry that exists, in ascending "Order" (start-up passes "StartUpVideo.Clips").
    bool playVideoList(const AttrHolder& list);
    bool playNextVideo();
    bool isVideoPlaying() const;
    bool stopVideo();

    /// Set by the profile options; kept for them, though the one mixer has no hardware placement.
    bool hardwareAcceleration = false;
    /// The sound-effect engine; null when the device could not be opened.
    std::unique_ptr<DSWrapper> mDSWrapper;
    float minDistance3D = 600.0f;
    float maxDistance3D = 5000.0f;
    std::unique_ptr<VideoPlayer> mVideo;
    std::unique_ptr<BackgroundMusic> mBackground;
    /// The music was stopped because a video plays.
    bool musicStoppedByVideo = false;

private:
    AttrHolder m_mediaConfig;
    AttrHolder m_gameParams;
};
