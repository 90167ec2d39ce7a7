/** @file VideoPlayer.h Full-screen video clips, one after another, with their sound. */
#pragma once

#include "app/video/TheoraDecoder.h"
#include "render/device/Texture.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class VideoScreen;

/** A clip file read for the decoder; without a file it reads nothing and is at its end. */
class FileDataStream : public Theora::DataStream {
public:
    /// A game path (resolved like every other).
    explicit FileDataStream(const std::string& file);
    ~FileDataStream() override;
    size_t read(void* buffer, size_t n) override;
    bool eof() override;
    bool isOpen() const { return m_file != nullptr; }

private:
    FILE* m_file = nullptr;
};

/**
 * Plays a queue of Theora clips: each file goes to a decoder, every new picture is copied
 * into the texture the video material shows (recreated when the picture size changes), the
 * panel is fitted to the picture's shape, and one interface-only frame is drawn.
 *
 * Owns: the decoder and its stream, the queue. Borrows: the screen (may be null) and the
 * sound device its source hands out. Main thread.
 */
class VideoPlayer {
public:
    using DeviceSource = std::function<audio::Device*()>;

    explicit VideoPlayer(VideoScreen* screen = nullptr, DeviceSource sound = {});
    virtual ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    /// Attaches the interface later (the GUI comes up after the media); binds the material's texture name.
    void setScreen(VideoScreen* screen);
    void start();
    void stop();
    bool playNext();
    /// Drives the current clip; true while a clip is playing.
    bool update();
    void present();
    int getWidth() const;
    int getHeight() const;
    void releaseDecoder();

    bool isPlaying() const { return playing; }
    const Theora::Decoder* getDecoder() const { return decoder.get(); }
    const TexturePtr& getTexture() const { return texture; }
    const std::string& getTextureName() const { return textureName; }
    /// Pictures presented since construction.
    int getFramesPresented() const { return m_presented; }

    /// Files still to play; the media centre appends to it.
    std::deque<std::string> queue;

private:
    void saveTexture();

    VideoScreen* m_screen = nullptr;
    DeviceSource m_sound;
    std::unique_ptr<Theora::Decoder> decoder;
    std::unique_ptr<FileDataStream> stream;
    bool playing = false;
    std::string textureName;
    TexturePtr texture;
    int m_presented = 0;
};
