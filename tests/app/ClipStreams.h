/** @file ClipStreams.h Generated clips held in memory and read by the decoder as if from a file. */
#pragma once

#include "app/video/OggClipWriter.h"
#include "app/video/TheoraDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

/// Reads a byte vector; at its end once every byte has been handed out.
class MemoryStream : public Theora::DataStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    size_t read(void* buffer, size_t n) override
    {
        const size_t k = std::min(n, m_bytes.size() - m_pos);
        if (k) std::memcpy(buffer, m_bytes.data() + m_pos, k);
        m_pos += k;
        return k;
    }
    bool eof() override { return m_pos >= m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

/// A small clip: 64 × 48, ten pictures at ten a second, a second of stereo tone at 22050 Hz.
inline Theora::ClipSpec smallClip()
{
    Theora::ClipSpec s;
    s.quality = 48;
    return s;
}

/// A clock the test moves by hand, for decoders that run without sound.
struct ManualClock {
    int64_t ns = 0;
    uint32_t tick = 0;
    void advanceMs(int ms)
    {
        ns += int64_t(ms) * 1000000;
        tick += uint32_t(ms);
    }
    Theora::Timer timer()
    {
        return Theora::Timer({[this] { return ns; }, [] { return int64_t(1000000000); }, [this] { return tick; }});
    }
};
