/** @file MusicStream.cpp Music tracks from Ogg Vorbis files, streamed through the sound device. */

#include "app/media/MusicStream.h"

#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/audio/StreamQueue.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kBuffers = 6;
constexpr int kBlockDivisor = 4;  // a block holds a quarter of a second

void logError(const std::string& file, const char* what)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "openVorbisMusic: \"" << file << "\" " << what;
    OCC::LogStream::endl(log);
}

size_t readCb(void* ptr, size_t size, size_t count, void* f) { return std::fread(ptr, size, count, static_cast<FILE*>(f)); }
int seekCb(void* f, ogg_int64_t offset, int whence) { return fseeko(static_cast<FILE*>(f), offset, whence); }
int closeCb(void* f) { return std::fclose(static_cast<FILE*>(f)); }
long tellCb(void* f) { return long(ftello(static_cast<FILE*>(f))); }

class VorbisMusicStream final : public MusicStream {
public:
    // The library's state points into itself, so it stays where it was opened.
    VorbisMusicStream(audio::Device& device, std::unique_ptr<OggVorbis_File> vf, int channels, int rate, int64_t length)
        : m_vf(std::move(vf)), m_queue(device, kBuffers), m_length(length)
    {
        m_format.channels = uint16_t(channels);
        m_format.samplesPerSec = uint32_t(rate);
        m_format.bitsPerSample = 16;
        m_block.resize(size_t(rate / kBlockDivisor) * size_t(channels));
    }
    ~VorbisMusicStream() override
    {
        m_queue.stop();
        ov_clear(m_vf.get());
    }
    bool valid() const { return m_queue.valid(); }

    void play() override
    {
        m_playing = true;
        fill();
        m_queue.play();
    }
    void stop() override
    {
        if (!m_playing && m_queue.queued() == 0) return;
        // What was queued but not heard is decoded again when play goes on.
        const int64_t heard = m_queue.playedFrames();
        m_queue.stop();
        m_playing = false;
        seekTo(heard);
    }
    void reset() override
    {
        const bool was = m_playing;
        m_queue.stop();
        seekTo(0);
        if (was) play();
    }
    bool isPlaying() override
    {
        if (!m_playing) return false;
        m_queue.reclaim();
        if (m_decodedAll && m_queue.queued() == 0) m_playing = false;  // heard to the end
        return m_playing;
    }
    void setVolume(float volume) override { m_queue.setGain(volume); }
    int getLength() override { return int(m_length); }
    int getPosition() override
    {
        const int64_t p = m_queue.playedFrames();
        return int(p < m_length ? p : m_length);
    }
    void update() override
    {
        if (m_playing) fill();
    }

private:
    void seekTo(int64_t frame)
    {
        if (frame >= m_length) frame = m_length;
        m_decodedAll = frame >= m_length || ov_pcm_seek(m_vf.get(), frame) != 0;
        m_queue.resetClock(frame);
    }
    void fill()
    {
        m_queue.reclaim();
        const size_t frameBytes = m_format.bytesPerFrame();
        while (!m_decodedAll && m_queue.freeCount() > 0) {
            char* out = reinterpret_cast<char*>(m_block.data());
            const size_t want = m_block.size() * sizeof(int16_t);
            size_t got = 0;
            while (got < want) {
                int section = 0;
                const long n = ov_read(m_vf.get(), out + got, int(want - got), 0, 2, 1, &section);
                if (n == OV_HOLE) continue;  // a gap in the data: go on with what follows
                if (n <= 0) {
                    m_decodedAll = true;  // the end, or a damaged stream from here on
                    break;
                }
                got += size_t(n);
            }
            got -= got % frameBytes;
            if (got && !m_queue.push(m_format, out, got)) {
                m_decodedAll = true;  // the device refuses: end the track rather than spin
                break;
            }
        }
    }

    std::unique_ptr<OggVorbis_File> m_vf;
    audio::StreamQueue m_queue;
    audio::PcmFormat m_format;
    std::vector<int16_t> m_block;
    int64_t m_length;
    bool m_playing = false;
    bool m_decodedAll = false;
};

}  // namespace

std::unique_ptr<MusicStream> openVorbisMusic(audio::Device& device, const std::string& file)
{
    FILE* f = std::fopen(plat::nativePath(file).c_str(), "rb");
    if (!f) {
        logError(file, "cannot be opened");
        return nullptr;
    }
    auto vf = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks = {readCb, seekCb, closeCb, tellCb};
    if (ov_open_callbacks(f, vf.get(), nullptr, 0, callbacks) != 0) {
        std::fclose(f);
        logError(file, "is not an Ogg Vorbis file");
        return nullptr;
    }
    const vorbis_info* info = ov_info(vf.get(), -1);
    const ogg_int64_t length = ov_pcm_total(vf.get(), -1);
    const char* fault = nullptr;
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
        fault = "has neither one nor two channels";
    else if (length <= 0 || length > 0x7FFFFFFF)
        fault = "holds no sound (or its length is unknown)";
    if (fault) {
        logError(file, fault);
        ov_clear(vf.get());
        return nullptr;
    }
    const int channels = info->channels;
    const int rate = int(info->rate);
    auto stream = std::make_unique<VorbisMusicStream>(device, std::move(vf), channels, rate, int64_t(length));
    if (!stream->valid()) {
        logError(file, "gets no voice on the sound device");
        return nullptr;
    }
    return stream;
}
