/** @file BackgroundMusic.cpp The playlist of music tracks with its fades. */

#include "app/media/BackgroundMusic.h"

#include "app/media/MusicStream.h"
#include "platform/Files.h"

#include <algorithm>

// Runs a playlist on one stream at a time, driven by repeated calls to update. startTrack opens
// the stream on the borrowed device and sets state to 1. While state is 1, update feeds the
// stream, moves a running fade on and calls nextTrack once the stream has gone silent; states 0
// and 2 leave update idle until a track starts again. Flag changes arrive in onFlagsChanged, so
// setting a flag can itself start or stop music or open a fade window. Fades write factor, which
// setVolume multiplies into the user's volume.
BackgroundMusic::BackgroundMusic(DeviceSource deviceSource, StreamOpener open, VideoQuery videoPlaying)
    : m_deviceSource(std::move(deviceSource)), m_open(std::move(open)), m_videoPlaying(std::move(videoPlaying))
{
    if (!m_open) m_open = openVorbisMusic;
    setCallback(this, &BackgroundMusic::onFlagsChanged);
    setFlag(BGM_ENABLED, true);  // tries track 0 of the empty playlist: nothing happens
}

BackgroundMusic::~BackgroundMusic()
{
    // Clearing the flag stops the music through the callback, so the callback is unhooked after it
    // and not before.
    setFlag(BGM_ENABLED, false);
    setCallback(nullptr, nullptr);
    stream.reset();
}

void BackgroundMusic::update()
{
    if (state == 0 || state == 2) return;
    if (m_videoPlaying && m_videoPlaying()) {
        // stop sets state to 2, so the music stays quiet after the video too, until somebody
        // starts a track again.
        stop();
        return;
    }
    if (stream) stream->update();
    // A finished fade-out stops the stream in here, which is why isPlaying is asked again: the
    // next track then starts within the same update.
    if (isPlaying()) fadeStep();
    if (isPlaying()) return;
    nextTrack();
}

int BackgroundMusic::setTracks(const std::vector<std::string>& tracks, bool stopCurrent)
{
    if (stopCurrent && isPlaying()) stream->stop();
    playlist.clear();
    for (const std::string& t : tracks)
        if (plat::fileExists(t)) playlist.push_back(t);
    index = 0;
    return int(tracks.size());
}

bool BackgroundMusic::playTrack(uint8_t track)
{
    // 255 leaves index alone and lets a playing stream run on; if none plays, the current track is
    // opened afresh.
    if (track == 255) return startTrack(false);
    index = track;
    return startTrack(true);
}

bool BackgroundMusic::queueTrack(int track)
{
    if (isPlaying()) {
        // Held until the playing track ends or fades out; advance then takes it in place of the
        // following index. A second request overwrites the first.
        pending = track;
        return true;
    }
    return playTrack(track == 255 ? uint8_t(255) : uint8_t(track));
}

void BackgroundMusic::setVolume(float v)
{
    volume = v;
    // Volume runs from 0 to 100 and factor from 0 to 1, while the stream takes a gain: volume 50
    // at factor 0.5 gives 25, passed on as 0.25.
    const float b = std::clamp(v * factor, 0.0f, 100.0f);
    factor = std::clamp(factor, 0.0f, 1.0f);
    if (stream) stream->setVolume(b * 0.01f);
}

void BackgroundMusic::stopStream()
{
    if (!stream) return;
    stream->stop();
    // This calls the stream's own reset through the pointer; the stream object stays and can be
    // played again.
    if (!hasFlag(BGM_KEEP_POSITION)) stream->reset();
}

void BackgroundMusic::stop()
{
    stopStream();
    state = 2;
}

void BackgroundMusic::pause()
{
    if (isPlaying()) stream->stop();
}

void BackgroundMusic::resume()
{
    // pause leaves state at 1, so a paused track passes here and one ended by stop does not.
    if (state == 1 && stream) stream->play();
}

bool BackgroundMusic::isPlaying() const { return stream && stream->isPlaying(); }

bool BackgroundMusic::startTrack(bool restart)
{
    if (!hasFlag(BGM_ENABLED) || index >= playlist.size()) return false;
    if (!device) {
        // Asked again at each start until a device is there, then kept.
        device = m_deviceSource ? m_deviceSource() : nullptr;
        if (!device) return false;
    }
    if (restart || !stream || !stream->isPlaying()) {
        // The old stream goes before the new one is opened, so a failed open leaves no stream at
        // all.
        stream.reset();
        stream = m_open(*device, playlist[index]);
        if (!stream) return false;
    }
    stream->play();
    state = 1;
    if (restart) {
        if (hasFlag(BGM_FADE_IN_ALWAYS) || hasFlag(BGM_FADE_IN_NEXT)) {
            // A fade-in still running on the previous track must not keep that track's window.
            setFlag(BGM_FADE_IN, false);
            setFlag(BGM_FADE_IN, true);
            setFlag(BGM_FADE_IN_NEXT, false);
            factor = 0;
        } else {
            factor = 1;
        }
    }
    setVolume(volume);
    return true;
}

bool BackgroundMusic::advance()
{
    if (pending != -1) {
        index = uint8_t(pending);
        pending = -1;
    } else {
        // Without looping, index may end up one past the last track: with three tracks, 2 becomes
        // 3 and the result is false. With looping it returns to 0.
        index = uint8_t(index + 1);
    }
    if (index < playlist.size()) return true;
    if (hasFlag(BGM_LOOP_PLAYLIST)) {
        index = 0;
        return !playlist.empty();
    }
    return false;
}

void BackgroundMusic::endMusic()
{
    stopStream();
    state = 2;
}

void BackgroundMusic::nextTrack()
{
    setFlag(BGM_FADE_OUT, false);
    // With no stream there is nothing to move on from, so the current index is tried as it stands.
    if (stream && !advance()) {
        endMusic();
        return;
    }
    // Each track of the playlist gets one try; a playlist of which none opens ends the music.
    for (size_t tries = 0; tries <= playlist.size(); ++tries) {
        if (startTrack(index != 255)) return;
        if (tries + 1 >= playlist.size() || !advance()) break;
    }
    endMusic();
}

void BackgroundMusic::openFadeWindow()
{
    fadeStart = stream->getPosition();
    const int length = stream->getLength();
    // At position 50000 of 200000 the window ends at 60000; at 195000 it is cut to 200000, because
    // the position cannot pass the end of the track.
    fadeEnd = std::min(length, fadeStart + length / 20);
}

float BackgroundMusic::fadeProgress()
{
    if (!hasFlag(BGM_FADE_BY_POSITION)) return factor;
    // A window opened at the very end of a track (or on an empty one) has no span: the fade is complete.
    const int span = fadeEnd - fadeStart;
    const float x = span > 0 ? float(stream->getPosition() - fadeStart) / float(span) : 1.0f;
    // The result serves directly as the volume factor. A quarter of the way through the window a
    // fade-in gives 0.25 and a fade-out 0.75.
    return hasFlag(BGM_FADE_OUT) ? 1.0f - x : x;
}

void BackgroundMusic::fadeStep()
{
    if (!hasFlag(BGM_FADE_OUT) && !hasFlag(BGM_FADE_IN)) return;
    const float p = fadeProgress();
    if (p < 0) return;
    if (hasFlag(BGM_FADE_OUT) && p < 0.01f) {
        stream->stop();
        setFlag(BGM_FADE_OUT | BGM_FADE_IN, false);
        return;
    }
    if (hasFlag(BGM_FADE_IN) && !hasFlag(BGM_FADE_OUT) && p > 0.99f) {
        setFlag(BGM_FADE_IN, false);
        return;
    }
    factor = p;
    setVolume(volume);
}

// The setFlag calls in here can enter this method again, but they clear fade bits, and the fade
// branches act on set bits alone, so the nesting ends there.
void BackgroundMusic::onFlagsChanged(unsigned int mask, bool on)
{
    if (mask & BGM_ENABLED) {
        if (on)
            startTrack(index != 255);
        else
            stop();
    }
    if ((mask & BGM_FADE_OUT) && on) {
        // openFadeWindow reads the stream without a null test; isPlaying also vouches that there
        // is one.
        if (isPlaying()) {
            setFlag(BGM_FADE_IN, false);
            openFadeWindow();
        } else {
            setFlag(BGM_FADE_OUT, false);
        }
    }
    if ((mask & BGM_FADE_IN) && on) {
        setFlag(BGM_FADE_OUT, false);
        if (stream) openFadeWindow();
    }
}
