/** @file VideoPlayer.cpp Full-screen video clips with their sound. */

#include "app/video/VideoPlayer.h"

#include "app/video/VideoScreen.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"

#include <atomic>

namespace {

// Plays queued clips one after another, with `update()` as the driving call. It does nothing until
// `start()` sets the playing flag; then each call advances the current decoder and, when a new
// picture is ready, has `present()` upload it, fit the panel and repaint. When a clip ends, the
// same call tries the next file through `playNext()`. If that returns false, `stop()` clears the
// queue, frees the decoder and hides the overlay.
CVar* d_SaveVideoTextures = CVar_Register("d_SaveVideoTextures", CVAR_BOOL, "false", 32, "");

// Shared by all players in the process, so two of them never take the same picture number.
std::atomic<int> s_savedTextures{0};

void logError(const std::string& file, const char* what)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "VideoPlayer::playNext: \"" << file << "\" " << what;
    OCC::LogStream::endl(log);
}

}  // namespace

FileDataStream::FileDataStream(const std::string& file) : m_file(std::fopen(plat::nativePath(file).c_str(), "rb")) {}

FileDataStream::~FileDataStream()
{
    if (m_file) std::fclose(m_file);
}

size_t FileDataStream::read(void* buffer, size_t n) { return m_file ? std::fread(buffer, 1, n, m_file) : 0; }

bool FileDataStream::eof()
{
    if (!m_file) return true;
    if (std::feof(m_file) || std::ferror(m_file)) return true;
    // At the last byte but not yet past it: peek, so the end shows as soon as the data is used up.
    const int c = std::fgetc(m_file);
    if (c == EOF) return true;
    std::ungetc(c, m_file);
    return false;
}

VideoPlayer::VideoPlayer(VideoScreen* screen, DeviceSource sound) : m_sound(std::move(sound)) { setScreen(screen); }

// `stop()` calls `hideOverlay()` on the attached screen, so the screen must outlive the player or
// be detached first with `setScreen(nullptr)`.
VideoPlayer::~VideoPlayer()
{
    stop();
    texture = TexturePtr();
}

void VideoPlayer::setScreen(VideoScreen* screen)
{
    m_screen = screen;
    textureName.clear();
    // Dropped before the early returns, so no texture of the previous screen stays bound when the
    // new one is null or names none.
    texture = TexturePtr();
    if (!m_screen) return;
    // An interface set without the video material must not take the game down: the clips then play unseen.
    textureName = m_screen->textureName();
    if (textureName.empty()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "VideoPlayer::VideoPlayer: the material \"video_mat\" names no texture; videos play without a picture";
        OCC::LogStream::endl(log);
        return;
    }
    if (CTextureContainer* textures = CTextureContainer::getInstance()) texture = textures->GetTexture(textureName);
}

void VideoPlayer::start()
{
    playing = true;
    if (m_screen) m_screen->showOverlay();
}

void VideoPlayer::stop()
{
    queue.clear();
    releaseDecoder();
    playing = false;
    if (m_screen) m_screen->hideOverlay();
}

void VideoPlayer::releaseDecoder()
{
    // The decoder holds a plain pointer to the stream, so it goes first.
    decoder.reset();
    stream.reset();
}

bool VideoPlayer::playNext()
{
    if (queue.empty()) return false;
    releaseDecoder();
    // A copy, because `pop_front()` destroys the string and the name is still needed for opening
    // and logging.
    const std::string file = queue.front();
    queue.pop_front();
    stream = std::make_unique<FileDataStream>(file);
    if (!stream->isOpen()) {
        logError(file, "cannot be opened");
        releaseDecoder();
        return false;
    }
    // BGR32 puts blue in byte 0 and red in byte 2, the little-endian memory order of the A8R8G8B8
    // texture. With a null device the decoder turns its sound off and paces pictures by its timer.
    decoder = std::make_unique<Theora::Decoder>(stream.get(), true, Theora::Decoder::BGR32, false,
                                                m_sound ? m_sound() : nullptr);
    if (!decoder->isInit()) {
        logError(file, "holds no Theora or Vorbis stream");
        releaseDecoder();
        return false;
    }
    // A file with only sound passes `isInit()` but is refused here, as is one whose Theora headers
    // failed.
    if (!decoder->hasVideo()) {
        logError(file, decoder->getErrorDescription() ? decoder->getErrorDescription() : "holds no video stream");
        releaseDecoder();
        return false;
    }
    return true;
}

bool VideoPlayer::update()
{
    if (!playing) return false;
    if (decoder) {
        // One `decode()` reads at most one 4096-byte piece, so these eight and the one inside
        // `wait()` take in up to 36 KiB per update.
        for (int i = 0; i < 8; ++i) decoder->decode();
        // False means either a new picture or the end of the clip; the result of `decodeFrame()`
        // tells them apart.
        if (!decoder->wait()) {
            if (decoder->decodeFrame(nullptr))
                present();
            else
                releaseDecoder();
        }
        if (decoder) return true;
    }
    if (playNext()) return true;
    stop();
    return false;
}

void VideoPlayer::present()
{
    if (!decoder || !decoder->getRGBData()) return;
    const int w = decoder->getWidth(), h = decoder->getHeight();
    const uint8_t* picture = decoder->getRGBData();
    ++m_presented;

    CTextureContainer* textures = CTextureContainer::getInstance();
    if (textures && !textureName.empty()) {
        if (!texture || texture->getWidth() != w || texture->getHeight() != h) {
            textures->removeByName(textureName);
            texture = textures->CreateTexture(textureName, w, h, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED);
        }
        // A whole-level upload takes the rows as they are, whatever pitch the texture keeps.
        if (texture && texture->getD3DTexture())
            texture->getD3DTexture()->uploadLevel(0, 0, picture, gfx::D3DFMT_A8R8G8B8);
    }

    if (m_screen) {
        // The panel keeps the picture's shape and is centred: 1280x720 in a 1024x768 viewport
        // gives a = 1.78 and s = 1.33, so the height becomes 576 and the corner (-512, -288). A
        // viewport height of 0 sets s to a, which avoids the division.
        const float a = float(w) / float(h);
        const float vw = float(m_screen->viewportWidth()), vh = float(m_screen->viewportHeight());
        const float s = vh > 0 ? vw / vh : a;
        float pw = vw, ph = vh;
        if (a > s)
            ph = vw / a;
        else if (a < s)
            pw = vh * a;
        m_screen->placePanel(-pw / 2, -ph / 2, pw, ph);
    }
    if (d_SaveVideoTextures->getBool()) saveTexture();
    if (m_screen) m_screen->repaint();
}

// Needs a live decoder with a converted picture, which `present()` has checked.
void VideoPlayer::saveTexture()
{
    const int w = decoder->getWidth(), h = decoder->getHeight();
    const std::vector<uint8_t> bmp = gfx::encodeBmp(decoder->getRGBData(), uint32_t(w), uint32_t(h), false);
    // The number advances even when the write fails.
    const std::string name = "video_tex" + std::to_string(s_savedTextures++) + ".bmp";
    if (!plat::writeFile(name, bmp.data(), bmp.size())) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "VideoPlayer::present: \"" << name << "\" could not be written";
        OCC::LogStream::endl(log);
    }
}

int VideoPlayer::getWidth() const { return decoder ? decoder->getWidth() : -1; }

int VideoPlayer::getHeight() const { return decoder ? decoder->getHeight() : -1; }
