/** @file TheoraDecoder.cpp The video decoder on libogg, libtheora and libvorbis. */

#include "app/video/TheoraDecoder.h"

#include "app/video/YCbCrConvert.h"
#include "core/diag/LogStream.h"
#include "platform/Clock.h"
#include "platform/audio/StreamQueue.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Theora {

namespace {

constexpr size_t kPiece = 4096;        // bytes read at a time
constexpr int kSoundBuffers = 32;      // sound blocks queued at most
constexpr int kFramesPerBuffer = 4096; // stereo frames per block
constexpr double kMaxPictureGap = 5.0;            // seconds between two pictures, at most
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;  // larger frames are taken for damage, not decoded

}  // namespace

// ---------------------------------------------------------------------------------------------
// Timer

Timer::Timer() : Timer(Clocks{plat::perfCounter, plat::perfFrequency, plat::processMs}) {}

Timer::Timer(Clocks clocks) : m_clocks(std::move(clocks)) { reset(); }

void Timer::reset()
{
    m_frequency = std::max<int64_t>(1, m_clocks.frequency());
    m_start = m_clocks.counter();
    m_tickAtReset = m_clocks.tickMs();
    m_last = 0;
    m_calls = 0;
}

uint32_t Timer::value()
{
    const int64_t now = m_clocks.counter();
    if (++m_calls == 200) {
        m_calls = 0;
        m_frequency = std::max<int64_t>(1, m_clocks.frequency());
    }
    int64_t elapsed = now - m_start;
    int64_t ms = elapsed * 1000 / m_frequency;
    // The counter may leap; the tick count is coarse but steady. Follow the tick count then,
    // but never so far that the clock would run backwards.
    const int32_t offset = int32_t(ms - int64_t(uint32_t(m_clocks.tickMs() - m_tickAtReset)));
    if (offset < -100 || offset > 100) {
        const int64_t adjust = std::min<int64_t>(int64_t(offset) * m_frequency / 1000, elapsed - m_last);
        m_start += adjust;
        elapsed -= adjust;
        ms = elapsed * 1000 / m_frequency;
    }
    m_last = elapsed;
    return uint32_t(ms);
}

// ---------------------------------------------------------------------------------------------
// Library state

struct Decoder::Library {
    ogg_sync_state sync{};
    ogg_page page{};
    ogg_stream_state theoraStream{};
    ogg_stream_state vorbisStream{};
    th_info theoraInfo{};
    th_comment theoraComment{};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    bool vorbisReady = false;  ///< synthesis state and block made
    bool open = false;         ///< the sync state and the infos were initialised and not yet cleared
};

Decoder::Decoder(DataStream* stream, bool audio, OutputFormat format, bool flip, audio::Device* soundDevice,
                 Timer timer)
    : m_lib(std::make_unique<Library>()), m_stream(stream), m_flip(flip), m_format(format), m_timer(std::move(timer)),
      m_audioWanted(audio)
{
    switch (format) {
    case RGB24: m_bytesPerPixel = 3, m_red = 0, m_green = 1, m_blue = 2; break;
    case BGR24: m_bytesPerPixel = 3, m_red = 2, m_green = 1, m_blue = 0; break;
    case RGB32: m_bytesPerPixel = 4, m_red = 0, m_green = 1, m_blue = 2; break;
    default: m_bytesPerPixel = 4, m_red = 2, m_green = 1, m_blue = 0; break;
    }
    Library& L = *m_lib;
    ogg_sync_init(&L.sync);
    th_comment_init(&L.theoraComment);
    th_info_init(&L.theoraInfo);
    vorbis_info_init(&L.vorbisInfo);
    vorbis_comment_init(&L.vorbisComment);
    L.open = true;

    if (m_stream) parseHeaders();

    if (theoraHeaders == 3 && uint64_t(L.theoraInfo.frame_width) * L.theoraInfo.frame_height > kMaxPixels) {
        setError(StreamError, "Invalid Theora stream.");
    } else if (theoraHeaders == 3) {
        L.theoraDecoder = th_decode_alloc(&L.theoraInfo, L.theoraSetup);
        if (!L.theoraDecoder) setError(StreamError, "Invalid Theora stream.");
    }
    if (L.theoraSetup) {
        th_setup_free(L.theoraSetup);
        L.theoraSetup = nullptr;
    }
    if (vorbisHeaders == 3 && vorbis_synthesis_init(&L.vorbisDsp, &L.vorbisInfo) == 0) {
        vorbis_block_init(&L.vorbisDsp, &L.vorbisBlock);
        L.vorbisReady = true;
    }
    if (!L.vorbisReady) m_audioWanted = false;
    if (m_audioWanted) initAudio(soundDevice);
    m_timer.reset();
}

Decoder::~Decoder() { close(); }

bool Decoder::isInit() const { return theoraHeaders > 0 || vorbisHeaders > 0; }

bool Decoder::hasVideo() const { return m_lib->theoraDecoder != nullptr; }

int Decoder::getWidth() const { return theoraHeaders > 0 ? int(m_lib->theoraInfo.pic_width) : 0; }

int Decoder::getHeight() const { return theoraHeaders > 0 ? int(m_lib->theoraInfo.pic_height) : 0; }

double Decoder::getFrameRate() const
{
    const th_info& info = m_lib->theoraInfo;
    if (theoraHeaders == 0 || info.fps_denominator == 0) return 0.0;
    return double(info.fps_numerator) / info.fps_denominator;
}

void Decoder::setError(ErrorCode code, const char* text)
{
    m_errorCode = code;
    m_errorText = text;
}

size_t Decoder::readPiece()
{
    if (!m_stream) return 0;
    char* buffer = ogg_sync_buffer(&m_lib->sync, long(kPiece));
    if (!buffer) return 0;
    const size_t n = std::min(m_stream->read(buffer, kPiece), kPiece);
    ogg_sync_wrote(&m_lib->sync, long(n));
    return n;
}

int Decoder::pagesToStreams()
{
    Library& L = *m_lib;
    int pages = 0;
    while (ogg_sync_pageout(&L.sync, &L.page) > 0) {
        if (theoraHeaders > 0) ogg_stream_pagein(&L.theoraStream, &L.page);
        if (vorbisHeaders > 0) ogg_stream_pagein(&L.vorbisStream, &L.page);
        ++pages;
    }
    return pages;
}

void Decoder::parseHeaders()
{
    Library& L = *m_lib;
    ogg_packet packet;
    // Beginning-of-stream pages name the logical streams: take the first Theora and the first Vorbis one.
    bool bosPages = true;
    while (bosPages) {
        if (readPiece() == 0) break;
        while (ogg_sync_pageout(&L.sync, &L.page) > 0) {
            if (!ogg_page_bos(&L.page)) {
                if (theoraHeaders > 0) ogg_stream_pagein(&L.theoraStream, &L.page);
                if (vorbisHeaders > 0) ogg_stream_pagein(&L.vorbisStream, &L.page);
                bosPages = false;
                break;
            }
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&L.page));
            ogg_stream_pagein(&test, &L.page);
            const bool got = ogg_stream_packetout(&test, &packet) == 1;
            if (got && theoraHeaders == 0 && th_decode_headerin(&L.theoraInfo, &L.theoraComment, &L.theoraSetup, &packet) > 0) {
                L.theoraStream = test;
                theoraHeaders = 1;
            } else if (got && vorbisHeaders == 0 && m_audioWanted &&
                       vorbis_synthesis_headerin(&L.vorbisInfo, &L.vorbisComment, &packet) == 0) {
                L.vorbisStream = test;
                vorbisHeaders = 1;
            } else {
                ogg_stream_clear(&test);
                if (vorbisHeaders == 0) {
                    // A refused first header may have filled part of the info: start it afresh.
                    vorbis_info_clear(&L.vorbisInfo);
                    vorbis_info_init(&L.vorbisInfo);
                }
            }
        }
    }

    while ((theoraHeaders > 0 && theoraHeaders < 3) || (vorbisHeaders > 0 && vorbisHeaders < 3)) {
        int r;
        while (theoraHeaders > 0 && theoraHeaders < 3 && (r = ogg_stream_packetout(&L.theoraStream, &packet)) != 0) {
            if (r < 0) return setError(StreamError, "Error parsing Theora stream headers.");
            if (th_decode_headerin(&L.theoraInfo, &L.theoraComment, &L.theoraSetup, &packet) <= 0)
                return setError(StreamError, "Invalid Theora stream.");
            ++theoraHeaders;
        }
        while (vorbisHeaders > 0 && vorbisHeaders < 3 && (r = ogg_stream_packetout(&L.vorbisStream, &packet)) != 0) {
            if (r < 0) return setError(StreamError, "Error parsing Vorbis stream headers.");
            if (vorbis_synthesis_headerin(&L.vorbisInfo, &L.vorbisComment, &packet) != 0)
                return setError(StreamError, "Invalid Vorbis stream.");
            ++vorbisHeaders;
        }
        if (ogg_sync_pageout(&L.sync, &L.page) > 0) {
            if (theoraHeaders > 0) ogg_stream_pagein(&L.theoraStream, &L.page);
            if (vorbisHeaders > 0) ogg_stream_pagein(&L.vorbisStream, &L.page);
        } else if (readPiece() == 0) {
            return setError(StreamError, "Unexpected EOF.");
        }
    }
}

void Decoder::decode()
{
    if (m_finished) return;
    // Neither pictures nor sound to decode (headers too damaged for either): nothing would ever
    // read on to the end of the data, so the clip is over now instead of never.
    if (!m_lib->theoraDecoder && !(m_audioWanted && m_lib->vorbisReady)) {
        m_finished = true;
        return;
    }
    bool needData = false;
    if (m_audioWanted && m_lib->vorbisReady) needData = decodeVorbisStream();
    if (m_lib->theoraDecoder) needData = decodeTheoraStream() || needData;
    const bool eof = !m_stream || m_stream->eof();
    // Pages read along with the headers wait in the sync layer; they go to the streams before
    // the end of the data is taken for the end of the clip.
    if ((needData || eof) && pagesToStreams() > 0) return;
    if (eof) {
        endOfData = true;
        if (m_audioWanted) {
            if (m_sound) m_sound->reclaim();
            if (!m_sound || m_sound->queued() == 0) m_finished = true;
        } else if (!m_lib->theoraDecoder) {
            m_finished = true;  // nothing left that could end the clip by itself
        }
    } else if (needData) {
        readPiece();
        pagesToStreams();
    }
}

bool Decoder::decodeTheoraStream()
{
    Library& L = *m_lib;
    ogg_packet packet;
    for (;;) {
        const float now = m_audioWanted ? getAudioPos() : getElapsedTime();
        if (now - frameTime < 0) return false;  // the last decoded picture is not due yet
        const int r = ogg_stream_packetout(&L.theoraStream, &packet);
        if (r == 0) break;
        if (r < 0) continue;  // a gap: go on with the next packet
        ogg_int64_t granule = -1;
        if (th_decode_packetin(L.theoraDecoder, &packet, &granule) < 0) continue;  // damaged: skipped
        // A damaged granule could put the picture days ahead and stall the clip: beyond a few
        // seconds past the last picture, the next one simply follows it.
        const double step = L.theoraInfo.fps_numerator && L.theoraInfo.fps_denominator
                                ? double(L.theoraInfo.fps_denominator) / L.theoraInfo.fps_numerator
                                : 0.04;
        const double t = granule >= 0 ? th_granule_time(L.theoraDecoder, granule) : -1.0;
        if (t >= 0 && t <= frameTime + kMaxPictureGap)
            frameTime = float(t);
        else if (t > frameTime + kMaxPictureGap)
            frameTime = float(frameTime + std::min(step, kMaxPictureGap));
        ++m_framesDecoded;
    }
    if (endOfData) {
        m_finished = true;
        return false;
    }
    return true;
}

bool Decoder::wait()
{
    decode();
    // A finished clip no longer waits, so its player hears the end from decodeFrame.
    return !m_finished && framesShown == m_framesDecoded;
}

bool Decoder::decodeFrame(uint8_t* buffer)
{
    if (!buffer && hasVideo()) {
        const size_t size = size_t(getWidth()) * size_t(getHeight()) * size_t(m_bytesPerPixel);
        if (m_rgb.size() != size) m_rgb.assign(size, 0xFF);  // the fourth byte stays opaque
        buffer = m_rgb.data();
    }
    if (buffer && hasVideo() && m_framesDecoded > 0) {
        decodeYUV(buffer);
        framesShown = m_framesDecoded;  // wait() holds until a newer picture is decoded
    }
    return !m_finished;
}

void Decoder::decodeYUV(uint8_t* out)
{
    const Library& L = *m_lib;
    th_ycbcr_buffer ycbcr;
    if (th_decode_ycbcr_out(L.theoraDecoder, ycbcr) != 0) return;
    Plane planes[3];
    for (int i = 0; i < 3; ++i) planes[i] = {ycbcr[i].width, ycbcr[i].height, ycbcr[i].stride, ycbcr[i].data};
    const Chroma chroma = L.theoraInfo.pixel_fmt == TH_PF_444   ? Chroma::C444
                          : L.theoraInfo.pixel_fmt == TH_PF_422 ? Chroma::C422
                                                                : Chroma::C420;
    const PictureRegion region{int(L.theoraInfo.pic_x), int(L.theoraInfo.pic_y), getWidth(), getHeight()};
    convertYCbCr(planes, chroma, region, PixelLayout{m_bytesPerPixel, m_red, m_green, m_blue}, m_flip, out);
}

void Decoder::initAudio(audio::Device* device)
{
    const Library& L = *m_lib;
    if (L.vorbisInfo.channels != 2) {
        // A clip must not stop the game with a box it cannot dismiss: say it in the log and play it silent.
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Theora::Decoder::initAudio: the clip's sound has " << L.vorbisInfo.channels
            << " channels; Only 2-channel audio is supported! The clip plays without sound.";
        OCC::LogStream::endl(log);
        m_audioWanted = false;
        return;
    }
    if (!device) {
        m_audioWanted = false;
        return;
    }
    m_sound = std::make_unique<audio::StreamQueue>(*device, kSoundBuffers);
    if (!m_sound->valid()) {
        m_sound.reset();
        m_audioWanted = false;
        return;
    }
    m_audioRate = int(L.vorbisInfo.rate);
    m_samples.assign(size_t(kFramesPerBuffer) * 2, 0);
    m_sound->play();
}

bool Decoder::decodeVorbisStream()
{
    Library& L = *m_lib;
    if (!m_sound) return false;
    m_sound->reclaim();
    const audio::PcmFormat format{2, uint32_t(m_audioRate), 16};
    ogg_packet packet;
    while (m_sound->freeCount() > 0) {
        float** pcm = nullptr;
        const int n = vorbis_synthesis_pcmout(&L.vorbisDsp, &pcm);
        if (n > 0) {
            const int frames = std::min(n, kFramesPerBuffer);
            int16_t* out = m_samples.data();
            for (int f = 0; f < frames; ++f) {
                for (int c = 0; c < 2; ++c) {
                    // Nearest integer, ties to even (the default rounding mode), then limited to 16 bits.
                    const float v = std::nearbyint(pcm[c][f] * 32767.0f);
                    out[2 * f + c] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
                }
            }
            // Silence still goes to the device, so the pictures keep the sound's time.
            if (!m_soundEnabled) std::memset(out, 0, size_t(frames) * 4);
            m_sound->push(format, out, size_t(frames) * 4);
            vorbis_synthesis_read(&L.vorbisDsp, frames);
            continue;
        }
        const int r = ogg_stream_packetout(&L.vorbisStream, &packet);
        if (r == 0) return true;  // more data needed
        if (r < 0) continue;
        if (vorbis_synthesis(&L.vorbisBlock, &packet) == 0) vorbis_synthesis_blockin(&L.vorbisDsp, &L.vorbisBlock);
    }
    return false;
}

float Decoder::getAudioPos()
{
    if (!m_sound || m_audioRate <= 0) return 0.0f;
    return float(double(m_sound->playedFrames()) / m_audioRate);
}

float Decoder::getElapsedTime() { return float(m_timer.value()) * 0.001f; }

void Decoder::close()
{
    m_stream = nullptr;
    if (m_sound) {
        m_sound->stop();
        m_sound.reset();
    }
    Library& L = *m_lib;
    if (!L.open) return;
    if (vorbisHeaders > 0) ogg_stream_clear(&L.vorbisStream);
    if (L.vorbisReady) {
        vorbis_block_clear(&L.vorbisBlock);
        vorbis_dsp_clear(&L.vorbisDsp);
        L.vorbisReady = false;
    }
    vorbis_comment_clear(&L.vorbisComment);
    vorbis_info_clear(&L.vorbisInfo);
    vorbisHeaders = 0;
    if (theoraHeaders > 0) ogg_stream_clear(&L.theoraStream);
    if (L.theoraDecoder) {
        th_decode_free(L.theoraDecoder);
        L.theoraDecoder = nullptr;
    }
    if (L.theoraSetup) {
        th_setup_free(L.theoraSetup);
        L.theoraSetup = nullptr;
    }
    th_comment_clear(&L.theoraComment);
    th_info_clear(&L.theoraInfo);
    theoraHeaders = 0;
    ogg_sync_clear(&L.sync);
    L.open = false;
}

}  // namespace Theora
