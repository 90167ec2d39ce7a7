/** @file EveryPictureClockTest.cpp The clock the clip benchmarks decode on shows every picture of a long clip once. */

#include "app/EveryPicture.h"
#include "ClipStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LongClip {
    int fps;
    int pictures;  ///< beyond the point where a tick kept in whole milliseconds a picture drifts 100 ms off
};

void PrintTo(const LongClip& clip, std::ostream* os) { *os << clip.pictures << " pictures at " << clip.fps; }

class EveryPictureClock : public testing::TestWithParam<LongClip> {};

// A coarse tick that moved by whole milliseconds a picture fell behind the counter (2/3 ms a picture at 15 a second,
// 1/3 ms at 30); once they were 100 ms apart the timer followed the tick back, the clock stood behind the next
// picture and the clip never ended.
TEST_P(EveryPictureClock, ShowsEveryPictureOfALongClipOnce)
{
    Theora::ClipSpec spec;
    spec.width = 32;
    spec.height = 24;
    spec.fps = GetParam().fps;
    spec.frames = GetParam().pictures;
    spec.audioChannels = 0;
    MemoryStream stream(Theora::writeClip(spec));
    bench::PictureClock clock;
    Theora::Decoder decoder(&stream, false, Theora::Decoder::BGR32, false, nullptr, clock.timer());
    ASSERT_TRUE(decoder.hasVideo());
    EXPECT_EQ(bench::showEveryPicture(decoder, clock), spec.frames);
    EXPECT_TRUE(decoder.isFinished());
    EXPECT_EQ(decoder.getFramesDecoded(), spec.frames);
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryPictureClock, testing::Values(LongClip{15, 200}, LongClip{30, 340}),
                         [](const testing::TestParamInfo<LongClip>& info) {
                             return std::to_string(info.param.fps) + "_a_second";
                         });

}  // namespace
