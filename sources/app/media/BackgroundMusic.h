/** @file BackgroundMusic.h The playlist of music tracks with its fades. */
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {
class Device;
}
class MusicStream;

/// Flag bits of the music; callers set them directly (menus, level switching, loading screens).
enum BackgroundMusicFlags : unsigned int {
    BGM_FADE_OUT = 1,           ///< the current track fades out (cleared when the fade ends or the next track starts)
    BGM_FADE_IN = 2,            ///< the current track fades in (set only by startTrack)
    BGM_ENABLED = 4,            ///< music switched on
    BGM_KEEP_POSITION = 8,      ///< a stopped stream is not rewound
    BGM_FADE_BY_POSITION = 16,  ///< fades advance with the stream position; clear: a fade holds its factor
    BGM_FADE_IN_ALWAYS = 32,    ///< every track started afresh fades in
    BGM_LOOP_PLAYLIST = 64,     ///< after the last track the playlist starts again
    BGM_FADE_IN_NEXT = 128,     ///< the next track started afresh fades in (used once)
};

/**
 * Plays a playlist of music files one after another, with fade-outs and fade-ins measured
 * in the track's own play position (a fade runs over one twentieth of the track).
 *
 * Owns: the current stream. The device is borrowed from whoever plays sound (the media
 * centre's engine) and asked for at the first start; without one the music stays silent.
 * Main thread only.
 */
class BackgroundMusic : public OCC::FlagObjectCB<BackgroundMusic, unsigned int> {
public:
    using DeviceSource = std::function<audio::Device*()>;
    using StreamOpener = std::function<std::unique_ptr<MusicStream>(audio::Device&, const std::string&)>;
    using VideoQuery = std::function<bool()>;

    /// open defaults to the Ogg Vorbis reader; videoPlaying tells update to keep quiet.
    explicit BackgroundMusic(DeviceSource device, StreamOpener open = {}, VideoQuery videoPlaying = {});
    ~BackgroundMusic() override;

    void update();
    /// Keeps the names whose files exist; returns the size of the given list.
    int setTracks(const std::vector<std::string>& tracks, bool stopCurrent);
    /// 255 plays the current track without restart.
    bool playTrack(uint8_t track);
    /// Behind the playing track when one plays, else as playTrack.
    bool queueTrack(int track);
    void setVolume(float volume);
    void stop();
    void pause();
    void resume();
    bool isPlaying() const;

    float getVolume() const { return volume; }
    bool isEnabled() const { return hasFlag(BGM_ENABLED); }
    uint8_t getIndex() const { return index; }
    int getTrackCount() const { return int(playlist.size()); }
    int getState() const { return state; }
    float getFactor() const { return factor; }
    const MusicStream* getStream() const { return stream.get(); }

private:
    bool startTrack(bool restart);
    void nextTrack();
    /// index moves on (pending first); false when the playlist ran out and does not loop.
    bool advance();
    void endMusic();
    void openFadeWindow();
    float fadeProgress();
    void fadeStep();
    void onFlagsChanged(unsigned int mask, bool on);
    void stopStream();

    int state = 0;  ///< 0 never started, 1 playing, 2 stopped
    std::vector<std::string> playlist;
    uint8_t index = 0;
    float volume = 50;
    float factor = 1;
    audio::Device* device = nullptr;
    std::unique_ptr<MusicStream> stream;
    int pending = -1;
    int fadeStart = 0, fadeEnd = 0;

    DeviceSource m_deviceSource;
    StreamOpener m_open;
    VideoQuery m_videoPlaying;
};
