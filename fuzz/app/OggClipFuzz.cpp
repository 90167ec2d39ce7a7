/** @file OggClipFuzz.cpp Feeds arbitrary bytes to the video decoder: stream opening, headers and decoding. */

#include "OggPages.h"
#include "app/video/TheoraDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class BytesStream : public Theora::DataStream {
public:
    BytesStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t read(void* buffer, size_t n) override
    {
        const size_t k = std::min(n, m_size - m_pos);
        if (k) std::memcpy(buffer, m_data + m_pos, k);
        m_pos += k;
        return k;
    }
    bool eof() override { return m_pos >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BytesStream stream(data, size);
    // A clock that runs ten seconds per reading: every picture is late at once, so decoding
    // moves through the data however the pictures are timed.
    int64_t now = 0;
    uint32_t tick = 0;
    Theora::Timer timer({[&] { return now += 10000000000; }, [] { return int64_t(1000000000); },
                         [&] { return tick += 10000; }});
    Theora::Decoder decoder(&stream, true, Theora::Decoder::BGR32, false, nullptr, std::move(timer));
    if (!decoder.isInit()) return 0;
    // Decoding ends: the data is finite and every call consumes or ends it.
    for (int i = 0; i < 4096 && !decoder.isFinished(); ++i) {
        decoder.decode();
        if (!decoder.wait()) decoder.decodeFrame(nullptr);
    }
    if (!decoder.isFinished()) __builtin_trap();
    if (const uint8_t* rgb = decoder.getRGBData()) {
        volatile uint8_t last = rgb[size_t(decoder.getWidth()) * size_t(decoder.getHeight()) * 4 - 1];
        (void)last;
    }
    return 0;
}
