/** @file VideoDecodeBench.cpp Decoding and converting the 640 × 480 start-up clip; the colour conversion against memcpy. */

#include "app/video/OggClipWriter.h"
#include "app/video/TheoraDecoder.h"
#include "app/video/YCbCrConvert.h"

#include "EveryPicture.h"
#include "SideBySide.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// The start-up clip as tools/videogen writes it (data/media/video/intro.ogv): 45 pictures at 15 a second; or the
/// file TARNVALE_CLIP names (e.g. a long clip from `videowriter clip FILE 450`).
const std::vector<uint8_t>& introClip()
{
    static const std::vector<uint8_t> bytes = [] {
        const char* file = std::getenv("TARNVALE_CLIP");
        std::vector<uint8_t> b;
        if (file && *file && plat::readFile(file, b)) return b;
        return Theora::writeClip(Theora::startUpClipSpec());
    }();
    return bytes;
}

class Bytes : public Theora::DataStream {
public:
    explicit Bytes(const std::vector<uint8_t>& b) : m_b(b) {}
    size_t read(void* buffer, size_t n) override
    {
        const size_t k = std::min(n, m_b.size() - m_pos);
        std::memcpy(buffer, m_b.data() + m_pos, k);
        m_pos += k;
        return k;
    }
    bool eof() override { return m_pos >= m_b.size(); }

private:
    const std::vector<uint8_t>& m_b;
    size_t m_pos = 0;
};

struct Planes420 {
    std::vector<uint8_t> y, cb, cr;
    Theora::Plane p[3];
    Planes420(int w, int h) : y(size_t(w) * h), cb(size_t(w / 2) * (h / 2)), cr(cb.size())
    {
        for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(16 + i % 220);
        for (size_t i = 0; i < cb.size(); ++i) cb[i] = uint8_t(i * 7), cr[i] = uint8_t(i * 13);
        p[0] = {w, h, w, y.data()};
        p[1] = {w / 2, h / 2, w / 2, cb.data()};
        p[2] = {w / 2, h / 2, w / 2, cr.data()};
    }
};

// Every picture is decoded and converted once, on a clock that makes each due in turn (EveryPicture.h); `pictures`
// is the clip's count (45 for the start-up clip).
void BM_DecodeAndConvertClip(benchmark::State& state)
{
    const std::vector<uint8_t>& clip = introClip();  // encoded before the clock starts
    int64_t pictures = 0, perClip = 0;
    double rate = 0;
    int width = 0, height = 0;
    auto decode = [&] {
        bench::PictureClock clock;
        Bytes stream(clip);
        Theora::Decoder decoder(&stream, false, Theora::Decoder::BGR32, false, nullptr, clock.timer());
        perClip = bench::showEveryPicture(decoder, clock);
        rate = decoder.getFrameRate();
        width = decoder.getWidth(), height = decoder.getHeight();
        pictures += perClip;
        benchmark::DoNotOptimize(decoder.getRGBData());
    };
    decode();
    pictures = 0;
    // The in-process reference: the pictures' conversion alone, as many 4:2:0 pictures of the clip's size to BGRA
    // (ffmpeg's decode of the same clip is set beside it by video_vs_ffmpeg.sh).
    Planes420 planes(width, height);
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    bench::sideBySide(state, decode, [&] {
        for (int64_t i = 0; i < perClip; ++i) {
            Theora::convertYCbCr(planes.p, Theora::Chroma::C420, {0, 0, width, height}, {}, false, out.data(),
                                 Theora::SimdLevel(4));
            benchmark::DoNotOptimize(out.data());
        }
    });
    state.SetLabel("the start-up clip's " + std::to_string(perClip) + " pictures decoded and shown, against converting as many pictures alone");
    state.counters["pictures"] = double(perClip);
    state.counters["pictures_per_s"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
    // This many times the clip's own speed on one core.
    if (rate > 0)
        state.counters["x_real_time"] = benchmark::Counter(double(pictures) / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndConvertClip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One 640 × 480 picture converted at each instruction set level (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512, 4 the
// processor's best), side by side with copying the same output bytes; `ratio` is conversion over copy.
void BM_YCbCr420ToBGRA(benchmark::State& state)
{
    const auto level = Theora::SimdLevel(state.range(0));
    Planes420 planes(640, 480);
    std::vector<uint8_t> out(640 * 480 * 4), in(out.size(), 7), copy(out.size());
    bench::sideBySide(
        state,
        [&] {
            Theora::convertYCbCr(planes.p, Theora::Chroma::C420, {0, 0, 640, 480}, {}, false, out.data(), level);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(copy.data(), in.data(), in.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.SetLabel("a 640 x 480 4:2:0 picture to BGRA against a memcpy of its bytes");
}
BENCHMARK(BM_YCbCr420ToBGRA)->ArgName("level")->DenseRange(0, 4)->MinTime(1.0);

// The floor: copying the same 640 × 480 × 4 output bytes.
void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint8_t> in(640 * 480 * 4, 7), out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.SetLabel("the reference of BM_YCbCr420ToBGRA: a memcpy of a 640 x 480 BGRA picture's bytes");
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace

BENCHMARK_MAIN();
