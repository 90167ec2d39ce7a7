/** @file EveryPicture.h Decoding a clip as the game does, with a clock that makes every picture due in turn. */
#pragma once

#include "app/video/TheoraDecoder.h"

#include <cstdint>

namespace bench {

/**
 * A decoder's clock moved by hand: it stands in the middle of a picture and moves on by one picture after each one
 * shown (rounds that only read data leave it), so none is late and none is shown twice. The fine counter and the
 * coarse tick both read the one count of nanoseconds: a tick kept apart (whole milliseconds added per picture)
 * drifts from the counter by a fraction of a millisecond a picture, the timer follows the tick once they are 100 ms
 * apart, and the clock then stands behind the picture it waits for, so a long clip never ended.
 */
class PictureClock {
public:
    Theora::Timer timer()
    {
        return Theora::Timer({[this] { return m_ns; }, [] { return int64_t(1000000000); },
                              [this] { return uint32_t(m_ns / 1000000); }});
    }
    /// At the middle of the first picture of a clip of this rate (the decoder's clock starts with the decoder).
    void start(double picturesPerSecond)
    {
        m_step = picturesPerSecond > 0 ? int64_t(1e9 / picturesPerSecond) : int64_t(40000000);
        m_ns = m_step / 2;
    }
    void next() { m_ns += m_step; }

private:
    int64_t m_step = 40000000;
    int64_t m_ns = 0;
};

/// Decodes the decoder's clip to its end, converting every picture once into the decoder's own buffer (as the
/// game's player does); the count of pictures shown. A clip whose next picture never comes due (a clock that stands
/// behind it) is given up after a million rounds without one, so the count shows it instead of a run that never ends.
inline int64_t showEveryPicture(Theora::Decoder& decoder, PictureClock& clock)
{
    constexpr int kRoundsWithoutPicture = 1000000;
    int64_t shown = 0;
    int idle = 0;
    clock.start(decoder.getFrameRate());
    while (!decoder.isFinished() && idle < kRoundsWithoutPicture) {
        if (decoder.wait() || !decoder.decodeFrame(nullptr)) {
            ++idle;
            continue;
        }
        idle = 0;
        ++shown;
        clock.next();
    }
    return shown;
}

}  // namespace bench
