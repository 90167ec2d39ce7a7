/** @file OggClipWriter.cpp Writes Theora clips and Vorbis music with libtheoraenc and libvorbisenc. */

#include "app/video/OggClipWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Theora {
namespace {

// Encodes synthetic test pictures and tones into complete Ogg files held in memory. writeClip sets
// up a Theora encoder and, if sound is wanted, a VorbisTrack, and writes the header pages straight
// to the output. It then feeds both encoders picture by picture. Finished data pages are collected
// as TimedPage records, because the two streams yield them at different moments, and are sorted by
// time before they are appended. writeVorbisTone uses the same VorbisTrack alone, so its pages are
// already in order. A track must be used in the order headers, flushHeaders, write with samples,
// and last write with 0 frames.
struct TimedPage {
    double time;
    int order;  ///< keeps pages of one stream in their order
    std::vector<uint8_t> bytes;
};

void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    // libogg's page points into the stream's own buffers, which later calls on the stream may
    // reuse, so the bytes are copied out at once.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

std::vector<uint8_t> pageBytes(const ogg_page& page)
{
    std::vector<uint8_t> b;
    appendPage(b, page);
    return b;
}

/// Vorbis encoder state with its Ogg stream; pages come out with their times.
class VorbisTrack {
public:
    VorbisTrack(int channels, int rate, float quality, int serial) : m_rate(rate)
    {
        vorbis_info_init(&m_info);
        // Nonzero means that the encoder does not support this mix of channels, rate and quality.
        // Only m_info has been set up by then, and m_ok tells the destructor so.
        m_ok = vorbis_encode_init_vbr(&m_info, channels, rate, quality) == 0;
        if (!m_ok) return;
        vorbis_comment_init(&m_comment);
        vorbis_analysis_init(&m_dsp, &m_info);
        vorbis_block_init(&m_dsp, &m_block);
        ogg_stream_init(&m_stream, serial);
        m_channels = channels;
    }
    ~VorbisTrack()
    {
        // Torn down in reverse order of set-up. The info structure goes last because the analysis
        // state points to it, and it is cleared even after a failed set-up.
        if (m_ok) {
            ogg_stream_clear(&m_stream);
            vorbis_block_clear(&m_block);
            vorbis_dsp_clear(&m_dsp);
            vorbis_comment_clear(&m_comment);
        }
        vorbis_info_clear(&m_info);
    }
    bool ok() const { return m_ok; }
    /// The first header page (beginning of stream) into out; the other two headers wait in the stream.
    void headers(std::vector<uint8_t>& first)
    {
        ogg_packet id, comment, code;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &id, &comment, &code);
        // The identification packet is flushed alone, since Ogg wants a stream's first page to
        // hold nothing else.
        ogg_stream_packetin(&m_stream, &id);
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page)) appendPage(first, page);
        ogg_stream_packetin(&m_stream, &comment);
        ogg_stream_packetin(&m_stream, &code);
    }
    void flushHeaders(std::vector<uint8_t>& out)
    {
        // Forces out the comment and codebook packets even if they do not fill a page, so that the
        // first audio packet starts on a fresh one, as Vorbis requires.
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page)) appendPage(out, page);
    }
    /// frames of samples (channel-major generator), or 0 frames to end the stream.
    template <class Gen>
    void write(int frames, Gen gen, std::vector<TimedPage>& pages)
    {
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&m_dsp, frames);
            // The generator gets the frame number counted from the start of the track, so a wave
            // goes on without a jump from one call to the next.
            for (int f = 0; f < frames; ++f)
                for (int c = 0; c < m_channels; ++c) buffer[c][f] = gen(m_written + f, c);
            m_written += frames;
        }
        // A count of 0 tells libvorbis that the stream ends. No samples may be written after that.
        vorbis_analysis_wrote(&m_dsp, frames);
        // The encoder works in overlapping blocks of its own size, so one call may yield no packet
        // or several, whatever the number of frames passed in.
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet)) {
                ogg_stream_packetin(&m_stream, &packet);
                ogg_page page;
                // Gives a page only once enough data has gathered; the rest waits in the stream
                // for later calls. The granule position counts samples, so dividing by the rate
                // gives the page's end time in seconds.
                while (ogg_stream_pageout(&m_stream, &page))
                    pages.push_back({double(ogg_page_granulepos(&page)) / m_rate, m_order++, pageBytes(page)});
            }
        }
        // Pushes out the last, partly filled page, which would otherwise be lost.
        if (frames == 0) {
            ogg_page page;
            while (ogg_stream_flush(&m_stream, &page))
                pages.push_back({double(ogg_page_granulepos(&page)) / m_rate, m_order++, pageBytes(page)});
        }
    }

private:
    // These structures hold pointers to one another (the block to m_dsp, m_dsp to m_info), so a
    // track must stay where it was built and not be copied or moved.
    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    ogg_stream_state m_stream{};
    int m_rate;
    int m_channels = 0;
    int64_t m_written = 0;
    int m_order = 0;
    bool m_ok = false;
};

float tone(const ClipSpec& spec, int64_t frame, int channel)
{
    const double t = double(frame) / spec.audioRate;
    // The right channel a fifth above, so the two are told apart.
    const double hz = spec.toneHz * (channel ? 1.5 : 1.0);
    // Peaks at 0.4 of full scale, which leaves headroom against clipping.
    return float(0.4 * std::sin(2.0 * M_PI * hz * t));
}

}  // namespace

void clipPixel(const ClipSpec& spec, int frame, int x, int y, uint8_t out[3])
{
    // Eight vertical bars (white, yellow, cyan, green, magenta, red, blue, black), studio range.
    static const uint8_t bars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                       {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};
    // At width 64, x = 20 gives 160 / 64 = 2, the cyan bar. The clamp keeps the index inside the
    // table for an x outside the picture.
    const int bar = std::clamp(x * 8 / std::max(1, spec.width), 0, 7);
    std::memcpy(out, bars[bar], 3);
    const int side = std::max(2, spec.height / 4);
    // The square wraps before its right edge would leave the picture. At 64 × 48 the side is 12,
    // so bx runs modulo 52: frame 12 stands at 48 and frame 13 is back at 0. It is centred
    // vertically, here from row 18.
    const int bx = (frame * 4) % std::max(1, spec.width - side), by = spec.height / 2 - side / 2;
    if (x >= bx && x < bx + side && y >= by && y < by + side) {
        out[0] = 200;
        out[1] = 100;
        out[2] = 200;
    }
}

ClipSpec startUpClipSpec()
{
    ClipSpec s;
    s.width = 640;
    s.height = 480;
    // 45 pictures at 15 a second last 3 seconds, and 22050 / 15 gives exactly 1470 sound samples a
    // picture. Fields not set here keep the ClipSpec defaults.
    s.frames = 45;
    s.fps = 15;
    s.quality = 8;
    s.audioRate = 22050;
    s.audioQuality = -0.1f;
    return s;
}

std::vector<uint8_t> writeClip(const ClipSpec& spec)
{
    std::vector<uint8_t> out;
    if (spec.width <= 0 || spec.height <= 0 || spec.fps <= 0 || spec.frames < 0) return out;
    std::vector<TimedPage> pages;
    std::vector<uint8_t> headerTail;

    th_enc_ctx* enc = nullptr;
    ogg_stream_state video{};
    th_info info;
    if (spec.video) {
        th_info_init(&info);
        info.pic_width = uint32_t(spec.width);
        info.pic_height = uint32_t(spec.height);
        info.pic_x = uint32_t(spec.picX);
        info.pic_y = uint32_t(spec.picY);
        // Theora codes whole 16 × 16 blocks, so the offset plus the size is rounded up to a
        // multiple of 16: 5 + 60 = 65 becomes 80, while 64 stays 64.
        info.frame_width = uint32_t((spec.picX + spec.width + 15) & ~15);
        info.frame_height = uint32_t((spec.picY + spec.height + 15) & ~15);
        info.fps_numerator = uint32_t(spec.fps);
        info.fps_denominator = 1;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.colorspace = TH_CS_ITU_REC_470BG;
        info.pixel_fmt = spec.chroma == Chroma::C444 ? TH_PF_444 : spec.chroma == Chroma::C422 ? TH_PF_422 : TH_PF_420;
        // With no target bit rate, the quality setting below governs the encoder.
        info.target_bitrate = 0;
        info.quality = std::clamp(spec.quality, 0, 63);
        info.keyframe_granule_shift = 5;
        enc = th_encode_alloc(&info);
        th_info_clear(&info);
        if (!enc) return out;
        // The serial number tells the streams of one file apart, so it must differ from the one
        // given to the sound track.
        ogg_stream_init(&video, 0x7401);
        th_comment comment;
        th_comment_init(&comment);
        ogg_packet packet;
        bool first = true;
        // The encoder hands out its header packets one at a time and returns 0 after the last.
        // They have to be drained before the first picture goes in.
        while (th_encode_flushheader(enc, &comment, &packet) > 0) {
            ogg_stream_packetin(&video, &packet);
            ogg_page page;
            if (first) {
                // The identification header opens the file on a page of its own.
                while (ogg_stream_flush(&video, &page)) appendPage(out, page);
                first = false;
            }
        }
        th_comment_clear(&comment);
    }

    std::unique_ptr<VorbisTrack> sound;
    if (spec.audioChannels > 0) {
        sound = std::make_unique<VorbisTrack>(spec.audioChannels, spec.audioRate, spec.audioQuality, 0x7402);
        if (!sound->ok()) {
            // The Theora encoder and its stream are plain C objects and need freeing by hand on
            // this way out. By now out may hold a video header page, so a fresh empty vector is
            // returned instead.
            if (enc) {
                th_encode_free(enc);
                ogg_stream_clear(&video);
            }
            return {};
        }
        // The sound's first page follows the video's first page directly: Ogg wants the opening
        // pages of all streams before any other page.
        sound->headers(out);
    }
    // The remaining headers come before any data page.
    if (enc) {
        ogg_page page;
        while (ogg_stream_flush(&video, &page)) appendPage(out, page);
    }
    if (sound) sound->flushHeaders(out);

    // The same rounding as in the encoder's set-up. The two must agree, or the planes would not
    // have the size the encoder expects.
    const int fw = (spec.picX + spec.width + 15) & ~15, fh = (spec.picY + spec.height + 15) & ~15;
    // Shifts that shrink the chroma planes: 4:4:4 uses 0 and 0, 4:2:2 halves the width only, and
    // 4:2:0 halves both, so a 64 × 48 frame has 32 × 24 chroma.
    const int xs = spec.chroma == Chroma::C444 ? 0 : 1, ys = spec.chroma == Chroma::C420 ? 1 : 0;
    std::vector<uint8_t> planes[3];
    int order = 0;
    // Whole samples only: 22050 at 24 pictures a second gives 918, and the remaining 0.75 is
    // dropped. The rate must not be below fps, because a count of 0 would end the sound stream.
    const int audioPerFrame = spec.audioRate / spec.fps;
    for (int n = 0; n < spec.frames; ++n) {
        if (enc) {
            th_ycbcr_buffer ycbcr;
            for (int p = 0; p < 3; ++p) {
                const int w = p ? fw >> xs : fw, h = p ? fh >> ys : fh;
                // Luma 16 with chroma 128 is black in studio range. It fills the padding around
                // the visible picture, which the pixel loop does not touch.
                planes[p].assign(size_t(w) * size_t(h), p ? 128 : 16);
                ycbcr[p].width = w;
                ycbcr[p].height = h;
                ycbcr[p].stride = w;
                ycbcr[p].data = planes[p].data();
            }
            for (int y = 0; y < spec.height; ++y)
                for (int x = 0; x < spec.width; ++x) {
                    uint8_t c[3];
                    clipPixel(spec, n, x, y, c);
                    const int X = spec.picX + x, Y = spec.picY + y;
                    planes[0][size_t(Y) * fw + X] = c[0];
                    // With subsampled chroma several pixels share one cell, and the last one
                    // written decides its colour; nothing is averaged.
                    planes[1][size_t(Y >> ys) * (fw >> xs) + (X >> xs)] = c[1];
                    planes[2][size_t(Y >> ys) * (fw >> xs) + (X >> xs)] = c[2];
                }
            th_encode_ycbcr_in(enc, ycbcr);
            ogg_packet packet;
            // The flag marks the packet of the last picture as the end of the stream. Packets are
            // taken out after each picture, before the next one goes in.
            while (th_encode_packetout(enc, n + 1 == spec.frames, &packet) > 0) {
                ogg_stream_packetin(&video, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&video, &page))
                    pages.push_back({th_granule_time(enc, ogg_page_granulepos(&page)), order++, pageBytes(page)});
            }
        }
        // Adds the sound for this one picture, so both streams advance together in time.
        if (sound) sound->write(audioPerFrame, [&](int64_t f, int c) { return tone(spec, f, c); }, pages);
    }
    if (sound) sound->write(0, [](int64_t, int) { return 0.0f; }, pages);
    if (enc) {
        ogg_page page;
        // The last pages are flushed while the encoder still exists, because th_granule_time needs
        // it to turn a granule position into seconds.
        while (ogg_stream_flush(&video, &page))
            pages.push_back({th_granule_time(enc, ogg_page_granulepos(&page)), order++, pageBytes(page)});
        th_encode_free(enc);
        ogg_stream_clear(&video);
    }
    // Pages of both streams in time order, so a reader finds each picture's sound near it.
    std::stable_sort(pages.begin(), pages.end(), [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
    for (const TimedPage& p : pages) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    return out;
}

std::vector<uint8_t> writeVorbisTone(int channels, int rate, double seconds, float baseHz, float quality, int serial)
{
    std::vector<uint8_t> out;
    // Only mono and stereo are accepted; the chord below tells just two channels apart.
    if (channels < 1 || channels > 2 || rate <= 0 || seconds <= 0) return out;
    VorbisTrack track(channels, rate, quality, serial);
    if (!track.ok()) return out;
    track.headers(out);
    track.flushHeaders(out);
    std::vector<TimedPage> pages;
    const int64_t total = int64_t(seconds * rate);
    // A major chord that swells and fades over each second: quiet enough to sit under the game.
    auto chord = [&](int64_t f, int c) {
        const double t = double(f) / rate;
        // The swell moves between 0.2 and 1.0 and repeats every two seconds, as the sine runs at
        // half a cycle a second.
        const double swell = 0.6 + 0.4 * std::sin(2.0 * M_PI * t * 0.5);
        // The second channel is a touch sharp, 440 Hz becoming 441.32, in the root and the top
        // note; the middle note is the same in both.
        const double detune = c ? 1.003 : 1.0;
        double v = std::sin(2.0 * M_PI * baseHz * detune * t) + 0.6 * std::sin(2.0 * M_PI * baseHz * 1.25 * t) +
                   0.5 * std::sin(2.0 * M_PI * baseHz * 1.5 * detune * t);
        // At most 0.15 × 1.0 × (1 + 0.6 + 0.5) = 0.315, well short of clipping.
        return float(0.15 * swell * v);
    };
    for (int64_t done = 0; done < total;) {
        // Chunks bound the encoder's buffer: 11025 frames go in as 4096, 4096 and 2833. Inside the
        // loop n is at least 1, so the stream cannot be ended early.
        const int n = int(std::min<int64_t>(4096, total - done));
        track.write(n, chord, pages);
        done += n;
    }
    track.write(0, chord, pages);
    for (const TimedPage& p : pages) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    return out;
}

}  // namespace Theora
