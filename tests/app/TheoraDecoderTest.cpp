/** @file TheoraDecoderTest.cpp Generated clips decoded to their end, on the sound's clock and on the timer. */

#include "app/video/TheoraDecoder.h"
#include "ClipStreams.h"
#include "support/LogCapture.h"
#include "platform/Files.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plays generated and checked-in clips through Theora::Decoder and checks the pictures, their
// timing, the log and the state at the end. A clip moves on through decode(); wait() is false when
// a picture is ready, and decodeFrame() then converts it, either into the caller's buffer or,
// given null, into the decoder's own, which getRGBData() returns. With a sound device the clock
// moves only as the test renders sound from the loopback. Without one, a ManualClock takes the
// place of real time, so the outcome does not depend on the speed of the machine.
constexpr int kClipRate = 22050;

// Returns red, green, blue in that order. Works only for a 4-byte BGR32 decoder that has already
// converted a picture into its own buffer, since that buffer is null before then. Rows follow each
// other without padding: in a picture 64 wide, (52, 2) starts at byte (2 * 64 + 52) * 4 = 720.
std::array<int, 3> rgbAt(const Theora::Decoder& d, int x, int y)
{
    const uint8_t* p = d.getRGBData() + (size_t(y) * d.getWidth() + x) * 4;  // BGRX
    return {p[2], p[1], p[0]};
}

TEST(TheoraDecoder, PlaysTheGeneratedClipToItsEndOnTheSoundsClock)
{
    auto device = audio::openLoopbackDevice(kClipRate, 2);
    ASSERT_TRUE(device) << "no OpenAL loopback device";
    MemoryStream stream(Theora::writeClip(smallClip()));
    Theora::Decoder decoder(&stream, true, Theora::Decoder::BGR32, false, device.get());
    ASSERT_TRUE(decoder.isInit());
    ASSERT_TRUE(decoder.hasVideo());
    EXPECT_TRUE(decoder.isAudioWanted());
    EXPECT_EQ(decoder.getErrorCode(), Theora::Decoder::NoError);
    EXPECT_EQ(decoder.getErrorDescription(), nullptr);
    EXPECT_EQ(decoder.getWidth(), 64);
    EXPECT_EQ(decoder.getHeight(), 48);

    std::vector<int16_t> mix(2048 * 2);
    int shown = 0, peak = 0;
    float lastClock = 0;
    bool clockMoved = false;
    // The bound turns a clip that never ends into a failed isFinished() check instead of a hang.
    for (int i = 0; i < 400 && !decoder.isFinished(); ++i) {
        for (int k = 0; k < 8; ++k) decoder.decode();
        if (!decoder.wait()) {
            if (decoder.decodeFrame(nullptr)) ++shown;
        }
        // Rendering is what plays the sound and so moves the decoder's clock. A pass renders 512
        // frames, about 23 ms at 22050 Hz, so 400 passes cover some nine seconds, far more than
        // the one-second clip needs.
        ASSERT_TRUE(device->render(mix.data(), 2048 / 4));
        for (int16_t v : mix) peak = std::max(peak, std::abs(int(v)));
        const float clock = decoder.getAudioPos();
        EXPECT_GE(clock, lastClock) << "the sound clock never goes back";
        // The check above would also pass with a clock stuck at 0, so real progress is recorded
        // separately.
        clockMoved = clockMoved || clock > lastClock;
        lastClock = clock;
    }
    EXPECT_TRUE(decoder.isFinished());
    // Pictures skipped for being late still count as decoded. The total is therefore exact, while
    // the number shown depends on how the passes fall and is only required to be above zero.
    EXPECT_EQ(decoder.getFramesDecoded(), 10);
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(clockMoved);
    EXPECT_NEAR(lastClock, 1.0f, 0.1f);  // the whole second of sound was heard
    EXPECT_GT(peak, 3000) << "the tone was heard";
    // Nothing is left to convert after the end, but the buffer keeps the last picture, which the
    // checks below read.
    EXPECT_FALSE(decoder.decodeFrame(nullptr));

    // The last picture: the white bar on the left and the blue bar on the right, within the codec's loss.
    const auto white = rgbAt(decoder, 2, 2), blue = rgbAt(decoder, 52, 2);  // bar 6 of 8
    // Each of the 8 bars is 64 / 8 = 8 pixels wide, so x = 52 lies in bar 6 counted from 0. In the
    // results, index 0 is red and index 2 is blue.
    for (int c : white) EXPECT_NEAR(c, 254, 12);
    EXPECT_LT(blue[0], 40);
    EXPECT_GT(blue[2], 200);
}

TEST(TheoraDecoder, WithoutSoundThePicturesFollowTheTimerAndLatePicturesAreSkipped)
{
    ManualClock clock;
    MemoryStream stream(Theora::writeClip(smallClip()));
    Theora::Decoder decoder(&stream, true, Theora::Decoder::RGB24, false, nullptr, clock.timer());
    ASSERT_TRUE(decoder.hasVideo());
    EXPECT_FALSE(decoder.isAudioWanted()) << "no device: the clip runs on its own clock";

    // The clock stands still during these 50 steps, so only what is due at the start, and at most
    // one picture ahead of it, may be decoded.
    for (int i = 0; i < 50; ++i) decoder.decode();
    EXPECT_GE(decoder.getFramesDecoded(), 1);
    EXPECT_LE(decoder.getFramesDecoded(), 2) << "pictures not yet due wait for the clock";
    EXPECT_FALSE(decoder.wait());
    // RGB24 takes 3 bytes a pixel, 9216 in all. decodeFrame() is given no size, so the caller has
    // to provide the full picture.
    std::vector<uint8_t> own(64 * 48 * 3);
    EXPECT_TRUE(decoder.decodeFrame(own.data()));
    EXPECT_EQ(decoder.getRGBData(), nullptr) << "a caller's buffer leaves the decoder's own unmade";

    clock.advanceMs(5000);  // far behind: every late picture is decoded in one go
    // No picture is fetched here: the clip must reach its end even when nobody takes the pictures.
    for (int i = 0; i < 50 && !decoder.isFinished(); ++i) decoder.decode();
    EXPECT_EQ(decoder.getFramesDecoded(), 10);
    EXPECT_TRUE(decoder.isFinished());
}

TEST(TheoraDecoder, EachPictureIsShownOnceAndLatePicturesNotAtAll)
{
    // A 10-picture clip at 10 a second, looked at every `stepMs` from `startMs` (between picture ends), the way the
    // player does: a few decode steps, then the picture if one is waiting.
    const struct {
        // Picture n is due from n * 100 ms to (n + 1) * 100 ms. Steps of 200 from 150 look at 150,
        // 350, 550, 750 and 950, which gives pictures 1, 3, 5, 7 and 9: five shown. Steps of 50
        // from 30 meet each picture twice, yet it counts once. The start values keep every look
        // off the borders between pictures, where the result would be a matter of rounding.
        int stepMs, startMs, shown;
    } cases[] = {{100, 50, 10}, {50, 30, 10}, {200, 150, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepMs);
        ManualClock clock;
        MemoryStream stream(Theora::writeClip(smallClip()));
        Theora::Decoder decoder(&stream, false, Theora::Decoder::BGR32, false, nullptr, clock.timer());
        clock.advanceMs(c.startMs);
        int shown = 0;
        for (int round = 0; round < 200 && !decoder.isFinished(); ++round) {
            for (int k = 0; k < 8; ++k) decoder.decode();
            if (!decoder.wait()) {
                if (decoder.decodeFrame(nullptr)) ++shown;
                // Once converted, a picture is used up: wait() turns true until the next one is
                // due, unless that was the last.
                EXPECT_TRUE(decoder.isFinished() || decoder.wait()) << "a converted picture does not wait to be shown";
            }
            clock.advanceMs(c.stepMs);
        }
        EXPECT_TRUE(decoder.isFinished());
        EXPECT_EQ(decoder.getFramesDecoded(), 10);
        EXPECT_EQ(shown, c.shown);
        // After the end wait() is false although no picture is ready, so a playing loop must ask
        // isFinished() or check the result of decodeFrame() as well.
        EXPECT_FALSE(decoder.wait()) << "the end is not waited for";
        EXPECT_FALSE(decoder.decodeFrame(nullptr));
    }
}

TEST(TheoraDecoder, AClipWhoseSoundIsNotStereoPlaysSilentWithAnErrorInTheLog)
{
    auto device = audio::openLoopbackDevice(kClipRate, 2);
    ASSERT_TRUE(device);
    Theora::ClipSpec spec = smallClip();
    spec.audioChannels = 1;
    MemoryStream stream(Theora::writeClip(spec));
    // Must exist before the decoder, because the error is already counted right after
    // construction.
    LogCapture log;
    ManualClock clock;
    Theora::Decoder decoder(&stream, true, Theora::Decoder::BGR32, false, device.get(), clock.timer());
    EXPECT_TRUE(decoder.hasVideo());
    EXPECT_FALSE(decoder.isAudioWanted());
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("Only 2-channel audio is supported!"));
    // The device was given but its sound is not used, so the clip follows the timer; 2000 ms lies
    // past its one second.
    clock.advanceMs(2000);
    for (int i = 0; i < 100 && !decoder.isFinished(); ++i) decoder.decode();
    EXPECT_TRUE(decoder.isFinished());
    EXPECT_EQ(decoder.getFramesDecoded(), 10);
}

TEST(TheoraDecoder, DamagedAndIncompleteInputIsRecordedNotFatal)
{
    const std::vector<uint8_t> good = Theora::writeClip(smallClip());
    Theora::ClipSpec noVideo = smallClip();
    noVideo.video = false;
    std::vector<uint8_t> garbage(5000);
    // Multiplication binds tighter than the shift, so this is (i * 7919) >> 3 cut to a byte: a
    // fixed pattern that gives the same input on every run.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919 >> 3);
    std::vector<uint8_t> flipped = good;
    // XOR with a nonzero value is sure to change the byte. The damage starts at byte 200 and then
    // hits every 97th.
    for (size_t i = 200; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool init, video;
        // Null means that the error state is not checked for this case.
        const char* error;
    } cases[] = {
        {"empty", {}, false, false, nullptr},
        {"not Ogg", garbage, false, false, nullptr},
        {"ends in the headers", std::vector<uint8_t>(good.begin(), good.begin() + 600), true, false, "Unexpected EOF."},
        {"sound only", Theora::writeClip(noVideo), true, false, nullptr},
        {"cut after the headers", std::vector<uint8_t>(good.begin(), good.begin() + good.size() * 2 / 3), true, true,
         nullptr},
        {"bytes damaged", flipped, true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        MemoryStream stream(c.bytes);
        Theora::Decoder decoder(&stream, true, Theora::Decoder::BGR32, false, nullptr, clock.timer());
        EXPECT_EQ(decoder.isInit(), c.init);
        // Whether the video headers survive the damage is left open; the clip only has to
        // initialise and come to an end.
        if (std::string(c.what) != "bytes damaged") {
            EXPECT_EQ(decoder.hasVideo(), c.video);
        }
        if (c.error) {
            EXPECT_EQ(decoder.getErrorCode(), Theora::Decoder::StreamError);
            EXPECT_STREQ(decoder.getErrorDescription(), c.error);
        }
        clock.advanceMs(3000);
        for (int i = 0; i < 200 && !decoder.isFinished(); ++i) {
            decoder.decode();
            // Called without asking wait() first, and also on decoders that never initialised: it
            // has to cope with having no picture.
            decoder.decodeFrame(nullptr);
        }
        EXPECT_TRUE(decoder.isFinished()) << "every clip comes to an end";
    }
}

TEST(TheoraDecoderTimer, FollowsTheTickCountWhenTheCounterLeapsAndNeverGoesBack)
{
    ManualClock clock;
    Theora::Timer timer = clock.timer();
    clock.advanceMs(50);
    EXPECT_EQ(timer.value(), 50u);
    // Only the counter is moved here, so it now disagrees with the tick count by 2 s.
    clock.ns += 2000000000;  // the counter leaps 2 s; the tick count does not
    clock.advanceMs(10);
    const uint32_t afterLeap = timer.value();
    // Real time stands at 60 ms, and 100 ms of slack is allowed. A timer that trusted the counter
    // alone would read about 2060.
    EXPECT_LE(afterLeap, 60u + 100u);
    EXPECT_GE(afterLeap, 50u);
    clock.advanceMs(40);
    EXPECT_GE(timer.value(), afterLeap);
}


// The bytes every picture of our checked-in clips decodes and converts to, hashed: a faster decoding path must keep
// them. The clips cover the three chroma layouts, a picture region off the frame's corner and the pixel layouts.
// Theora decoding is exact, so these figures change only with our own conversion or the clip files themselves.
struct PinnedClip {
    const char* file;  ///< from the checkout's root
    Theora::Decoder::OutputFormat format;
    bool flip;
    int pictures;
    uint64_t hash;  ///< FNV-1a over every picture shown, in turn
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of PinnedClip. Without it, a failure would show the struct as raw bytes.
void PrintTo(const PinnedClip& pin, std::ostream* os)
{
    *os << pin.file << " format " << int(pin.format) << (pin.flip ? " flipped" : "");
}

class TheoraDecoderPinnedBytes : public testing::TestWithParam<PinnedClip> {};

TEST_P(TheoraDecoderPinnedBytes, EveryPictureDecodesToTheSameBytes)
{
    const PinnedClip& pin = GetParam();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/" + pin.file, bytes)) << pin.file;
    ManualClock clock;
    MemoryStream stream(std::move(bytes));
    Theora::Decoder decoder(&stream, false, pin.format, pin.flip, nullptr, clock.timer());
    ASSERT_TRUE(decoder.hasVideo());
    ASSERT_GT(decoder.getFrameRate(), 0.0);
    // The clock stands in the middle of each picture in turn, so every picture is due once and none is late.
    const double pictureNs = 1e9 / decoder.getFrameRate();
    int shown = 0;
    // Sets both time sources, so the timer sees no leap between them. At 25 pictures a second one
    // lasts 40 ms; with 2 shown the clock goes to 2.5 * 40 = 100 ms, the middle of the third. It
    // reads `shown` by reference and so must be called after each increment.
    const auto standAtPicture = [&] {
        clock.ns = int64_t((shown + 0.5) * pictureNs);
        clock.tick = uint32_t(clock.ns / 1000000);
    };
    standAtPicture();
    const bool threeBytes = pin.format == Theora::Decoder::RGB24 || pin.format == Theora::Decoder::BGR24;
    const size_t pictureBytes = size_t(decoder.getWidth()) * decoder.getHeight() * (threeBytes ? 3 : 4);
    // The start value of 64-bit FNV-1a. The hash is never reset between pictures, so their order
    // and number count as much as their bytes.
    uint64_t hash = 14695981039346656037ull;
    for (int round = 0; round < 100000 && !decoder.isFinished(); ++round) {
        if (decoder.wait() || !decoder.decodeFrame(nullptr)) continue;
        ASSERT_NE(decoder.getRGBData(), nullptr);
        const uint8_t* p = decoder.getRGBData();
        for (size_t i = 0; i < pictureBytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
        ++shown;
        standAtPicture();
    }
    EXPECT_TRUE(decoder.isFinished());
    EXPECT_EQ(shown, pin.pictures);
    EXPECT_EQ(decoder.getFramesDecoded(), pin.pictures);
    // A mismatch prints the new hash in hex, in the form used by the table below.
    EXPECT_EQ(hash, pin.hash) << std::hex << "0x" << hash;
}

// Tests are named by index, clip0 to clip4, because GoogleTest does not accept the slashes and
// dots of a file path in a name. Inserting a row in the middle therefore renames those after it.
INSTANTIATE_TEST_SUITE_P(
    CheckedInClips, TheoraDecoderPinnedBytes,
    testing::Values(
        PinnedClip{"data/media/video/intro.ogv", Theora::Decoder::BGR32, false, 45, 0x07a3502a1025be4full},
        PinnedClip{"data/media/video/intro.ogv", Theora::Decoder::RGB24, true, 45, 0xaa34a26397d6056bull},
        PinnedClip{"fuzz/app/corpus/ogg_clip/clip_420.ogv", Theora::Decoder::RGB32, false, 3, 0x763bbf4352772563ull},
        PinnedClip{"fuzz/app/corpus/ogg_clip/clip_422_mono.ogv", Theora::Decoder::BGR32, false, 3,
                   0xb3acb60cec91702full},
        PinnedClip{"fuzz/app/corpus/ogg_clip/clip_444_region.ogv", Theora::Decoder::BGR24, true, 3,
                   0x1546ed04e29ea651ull}),
    [](const testing::TestParamInfo<PinnedClip>& info) { return "clip" + std::to_string(info.index); });

}  // namespace
