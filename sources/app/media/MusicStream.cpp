/** @file MusicStream.cpp Music tracks from Ogg Vorbis files, streamed through the sound device. */

#include "app/media/MusicStream.h"

#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/audio/StreamQueue.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kBuffers = 6;
constexpr int kBlockDivisor = 4;  // a block holds a quarter of a second
constexpr long kMinRate = 1000;
constexpr long kMaxRate = 384000;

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

/// One link of a chained file: where its samples start in the whole, how many, and their format.
struct Link {
    int64_t firstPcm = 0;  ///< in the link's own frames, as the library counts through the chain
    int64_t frames = 0;
    int channels = 0;
    int rate = 0;
    int64_t firstOut = 0;  ///< where the link starts in the stream's frames (the first link's rate)
    int64_t outFrames = 0;
};

/// The links' formats, or false (with the reason) when one cannot be played.
bool readLinks(OggVorbis_File* vf, std::vector<Link>& links, const char*& fault)
{
    const long count = ov_streams(vf);
    int64_t pcm = 0, out = 0;
    for (long i = 0; i < count; ++i) {
        const vorbis_info* info = ov_info(vf, int(i));
        const ogg_int64_t frames = ov_pcm_total(vf, int(i));
        if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
            fault = "has neither one nor two channels";
            return false;
        }
        // Far outside what any sound device plays (and what a quarter-second block may hold).
        if (info->rate < kMinRate || info->rate > kMaxRate) {
            fault = "has a sample rate no sound device plays (1000 to 384000 Hz are)";
            return false;
        }
        Link l;
        l.firstPcm = pcm;
        l.frames = frames > 0 ? int64_t(frames) : 0;
        l.channels = info->channels;
        l.rate = int(info->rate);
        l.firstOut = out;
        const int outRate = links.empty() ? l.rate : links.front().rate;
        l.outFrames = l.rate == outRate ? l.frames : (l.frames * outRate + l.rate / 2) / l.rate;
        pcm += l.frames;
        out += l.outFrames;
        links.push_back(l);
    }
    if (links.empty() || out <= 0 || out > 0x7FFFFFFF) {
        fault = "holds no sound (or its length is unknown)";
        return false;
    }
    return true;
}

class VorbisMusicStream final : public MusicStream {
public:
    // The library's state points into itself, so it stays where it was opened.
    VorbisMusicStream(audio::Device& device, std::unique_ptr<OggVorbis_File> vf, std::vector<Link> links)
        : m_vf(std::move(vf)), m_queue(device, kBuffers), m_links(std::move(links))
    {
        // The stream plays in the first link's format; a link of another rate or channel count
        // is converted to it as it is decoded (the device queues one format per voice).
        m_format.channels = uint16_t(m_links.front().channels);
        m_format.samplesPerSec = uint32_t(m_links.front().rate);
        m_format.bitsPerSample = 16;
        m_length = m_links.back().firstOut + m_links.back().outFrames;
        m_block.resize(size_t(m_format.samplesPerSec / kBlockDivisor) * m_format.channels);
        // After opening a chained file the library may stand at a later link's start: the track
        // begins at its first frame.
        seekTo(0);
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
        m_pending.clear();
        m_next.clear();
        m_phase = 0;
        m_link = -1;
        m_linkEnding = false;
        m_atEnd = false;
        size_t i = 0;
        while (i + 1 < m_links.size() && frame >= m_links[i + 1].firstOut) ++i;
        const Link& l = m_links[i];
        const int64_t inLink = frame - l.firstOut;
        const int64_t pcm = l.firstPcm + (l.outFrames ? inLink * l.frames / l.outFrames : 0);
        m_decodedAll = frame >= m_length || ov_pcm_seek(m_vf.get(), pcm) != 0;
        m_queue.resetClock(frame);
    }

    /// One output frame (the stream's channels) from frame `i` of the pending input.
    void pendingFrame(size_t i, float* out) const
    {
        const size_t ch = m_format.channels;
        for (size_t c = 0; c < ch; ++c) out[c] = m_pending[i * ch + c];
    }

    /// Moves converted frames into the block up to `want` frames: at the link's own rate the
    /// pending frames as they are, else interpolated between neighbours. With `drain` the last
    /// pending frame is used up too (the link ends).
    size_t emit(int16_t* block, size_t have, size_t want, bool drain)
    {
        const size_t ch = m_format.channels;
        const size_t frames = m_pending.size() / ch;
        const double step = m_link >= 0 ? double(m_links[size_t(m_link)].rate) / m_format.samplesPerSec : 1.0;
        float a[2], b[2];
        while (have < want) {
            const size_t i = size_t(m_phase);
            if (i + 1 >= frames && !(drain && i < frames)) break;
            const double t = m_phase - double(i);
            pendingFrame(i, a);
            if (i + 1 < frames) pendingFrame(i + 1, b); else pendingFrame(i, b);
            for (size_t c = 0; c < ch; ++c) {
                const float v = float(a[c] + (b[c] - a[c]) * t);
                const float clipped = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
                block[have * ch + c] = int16_t(clipped * 32767.0f);
            }
            ++have;
            m_phase += step;
        }
        const size_t used = std::min(frames, size_t(m_phase));
        m_pending.erase(m_pending.begin(), m_pending.begin() + long(used * ch));
        m_phase -= double(used);
        return have;
    }

    /// Decodes the next piece of the file, in the stream's channels, into the pending frames, or
    /// into the next link's when a new link begins (the old one is drained first); false at the
    /// end (or where the rest is damaged).
    bool decode()
    {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(m_vf.get(), &pcm, 1024, &section);
        if (n == OV_HOLE) return true;  // a gap in the data: go on with what follows
        if (n <= 0 || section < 0 || size_t(section) >= m_links.size()) return false;
        if (m_link < 0) m_link = section;
        std::vector<float>& into = section == m_link ? m_pending : m_next;
        if (section != m_link) {
            m_nextLink = section;
            m_linkEnding = true;
        }
        const Link& l = m_links[size_t(section)];
        const size_t ch = m_format.channels;
        for (long f = 0; f < n; ++f) {
            if (ch == size_t(l.channels)) {
                for (size_t c = 0; c < ch; ++c) into.push_back(pcm[c][f]);
            } else if (ch == 2) {  // mono into stereo: the same on both sides
                into.push_back(pcm[0][f]);
                into.push_back(pcm[0][f]);
            } else {  // stereo into mono: the mean
                into.push_back(0.5f * (pcm[0][f] + pcm[1][f]));
            }
        }
        return true;
    }

    void fill()
    {
        m_queue.reclaim();
        const size_t ch = m_format.channels;
        const size_t want = m_block.size() / ch;
        while (!m_decodedAll && m_queue.freeCount() > 0) {
            size_t have = 0;
            while (have < want) {
                have = emit(m_block.data(), have, want, m_linkEnding || m_atEnd);
                if (have == want) break;
                if (m_linkEnding) {  // the old link is used up: the next one's frames go on
                    m_pending.swap(m_next);
                    m_next.clear();
                    m_link = m_nextLink;
                    m_phase = 0;
                    m_linkEnding = false;
                    continue;
                }
                if (m_atEnd) break;
                if (!decode()) m_atEnd = true;
            }
            if (have && !m_queue.push(m_format, m_block.data(), have * ch * sizeof(int16_t))) {
                m_decodedAll = true;  // the device refuses: end the track rather than spin
                break;
            }
            if (m_atEnd && m_pending.empty()) m_decodedAll = true;  // the end, or a damaged stream from here on
        }
    }

    std::unique_ptr<OggVorbis_File> m_vf;
    audio::StreamQueue m_queue;
    audio::PcmFormat m_format;
    std::vector<Link> m_links;
    std::vector<int16_t> m_block;
    std::vector<float> m_pending;  ///< decoded frames in the stream's channels, not yet converted
    std::vector<float> m_next;     ///< the first frames of the next link, while the pending ones drain
    double m_phase = 0;            ///< where the next output frame lies among the pending ones
    int m_link = -1;               ///< the link the pending frames come from
    int m_nextLink = -1;
    bool m_linkEnding = false;     ///< the next link has begun: the pending frames are its predecessor's last
    bool m_atEnd = false;          ///< nothing more to decode
    int64_t m_length = 0;
    bool m_playing = false;
    bool m_decodedAll = false;
};

/// True when the file's first link holds only Vorbis streams (a clip of pictures with its sound,
/// given as music, would open on its sound alone and not play).
bool holdsOnlyVorbis(FILE* f)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bool onlyVorbis = true, done = false;
    size_t read = 0;
    while (!done && read < (256u << 10)) {
        char* buffer = ogg_sync_buffer(&sync, 4096);
        const size_t got = std::fread(buffer, 1, 4096, f);
        if (got == 0) break;
        read += got;
        ogg_sync_wrote(&sync, long(got));
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            // The streams of a link all begin before any carries data: the first page that
            // begins none ends the look.
            if (!ogg_page_bos(&page)) {
                done = true;
                break;
            }
            static const unsigned char kVorbis[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
            if (page.body_len < 7 || std::memcmp(page.body, kVorbis, 7) != 0) onlyVorbis = false;
        }
    }
    ogg_sync_clear(&sync);
    std::rewind(f);
    return onlyVorbis;
}

}  // namespace

std::unique_ptr<MusicStream> openVorbisMusic(audio::Device& device, const std::string& file)
{
    FILE* f = std::fopen(plat::nativePath(file).c_str(), "rb");
    if (!f) {
        logError(file, "cannot be opened");
        return nullptr;
    }
    if (!holdsOnlyVorbis(f)) {
        std::fclose(f);
        logError(file, "holds more than Vorbis sound (a video clip?); music is played from Ogg Vorbis files alone");
        return nullptr;
    }
    auto vf = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks = {readCb, seekCb, closeCb, tellCb};
    if (ov_open_callbacks(f, vf.get(), nullptr, 0, callbacks) != 0) {
        std::fclose(f);
        logError(file, "is not an Ogg Vorbis file");
        return nullptr;
    }
    std::vector<Link> links;
    const char* fault = nullptr;
    if (!readLinks(vf.get(), links, fault)) {
        logError(file, fault);
        ov_clear(vf.get());
        return nullptr;
    }
    auto stream = std::make_unique<VorbisMusicStream>(device, std::move(vf), std::move(links));
    if (!stream->valid()) {
        logError(file, "gets no voice on the sound device");
        return nullptr;
    }
    return stream;
}
