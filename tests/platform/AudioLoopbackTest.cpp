/** @file AudioLoopbackTest.cpp The OpenAL sound device, heard through the loopback device. */

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Clips and device share this rate, so at pitch 1 one rendered frame uses up one frame of a clip,
// and the frame counts in the tests can be compared directly.
constexpr int kRate = 22050;

/// A mono 16-bit tone of the given length.
std::vector<int16_t> tone(int frames, float hz = 440.0f)
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = int16_t(12000.0 * std::sin(6.2831853 * hz * i / kRate));
    return s;
}

const audio::PcmFormat kMono16{1, kRate, 16};
/// Peaks below this count as silence: the mixer's filters leave a tail of a sample value or two.
constexpr int kSilence = 50;

/// Peak of each channel over the next frames of the mix.
struct Peaks {
    int left = 0, right = 0;
};
// Rendering is what moves time on: the loopback device mixes only when asked, so each call
// advances the playing sources by the given frames and a test needs no waiting. The mix is
// interleaved, left then right, hence two samples a frame.
Peaks listen(audio::Device& d, int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    EXPECT_TRUE(d.render(out.data(), frames));
    Peaks p;
    for (int i = 0; i < frames; ++i) {
        p.left = std::max(p.left, std::abs(int(out[size_t(i) * 2])));
        p.right = std::max(p.right, std::abs(int(out[size_t(i) * 2 + 1])));
    }
    return p;
}

class AudioLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = audio::openLoopbackDevice(kRate, 2);
        ASSERT_TRUE(device) << "OpenAL Soft without ALC_SOFT_loopback";
    }
    std::unique_ptr<audio::Device> device;
};

TEST_F(AudioLoopback, AOneShotIsHeardAndFallsSilentWhenItEnds)
{
    const std::vector<int16_t> pcm = tone(kRate / 10);
    auto buffer = device->createBuffer(kMono16, pcm.data(), pcm.size() * 2);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->byteSize(), pcm.size() * 2);
    auto source = device->createSource();
    ASSERT_TRUE(source);
    source->setBuffer(buffer.get());
    ASSERT_TRUE(source->play());
    EXPECT_EQ(source->state(), audio::SourceState::Playing);

    // The clip has 2205 frames. After 1024 it still plays, and the next 2205 take it to 3229, past
    // its end.
    const Peaks start = listen(*device, 1024);
    EXPECT_GT(start.left, 1000);
    EXPECT_GT(start.right, 1000);
    EXPECT_GT(source->byteOffset(), 0);

    listen(*device, kRate / 10);  // past the end
    EXPECT_EQ(source->state(), audio::SourceState::Stopped);
    const Peaks after = listen(*device, 1024);
    EXPECT_LT(after.left, kSilence);
    EXPECT_LT(after.right, kSilence);
}

TEST_F(AudioLoopback, PauseKeepsThePlacePlayResumes)
{
    // One second, 22050 frames, outlasts the 3584 frames played below, so silence can only come
    // from the pause.
    const std::vector<int16_t> pcm = tone(kRate);
    auto buffer = device->createBuffer(kMono16, pcm.data(), pcm.size() * 2);
    auto source = device->createSource();
    source->setBuffer(buffer.get());
    source->play();
    listen(*device, 2048);
    source->pause();
    const int64_t at = source->byteOffset();
    EXPECT_GT(at, 0);
    listen(*device, 512);  // the mixer fades a halted voice out over a few milliseconds
    EXPECT_LT(listen(*device, 1024).left, kSilence);
    EXPECT_EQ(source->byteOffset(), at);
    source->play();
    // A second play while playing must not restart the sound.
    listen(*device, 1024);
    source->play();
    EXPECT_GT(source->byteOffset(), at);
    EXPECT_GT(listen(*device, 512).left, 1000);
}

TEST_F(AudioLoopback, APositionedSoundComesFromItsSideAndFadesWithDistance)
{
    const std::vector<int16_t> pcm = tone(kRate);
    auto buffer = device->createBuffer(kMono16, pcm.data(), pcm.size() * 2);
    auto source = device->createSource();
    source->setBuffer(buffer.get());
    source->set3D(true);
    source->setDistances(600.0f, 5000.0f);
    device->setListenerPosition({0, 0, 0});
    // OpenAL is right-handed: facing +z with +y up, its +x is on the left. The device has to turn
    // the axes round for the game's x to come out on the right.
    device->setListenerOrientation({0, 0, 1}, {0, 1, 0});
    source->setPosition({300, 0, 0});  // the game's x points right
    source->setLooping(true);
    source->play();
    // The first stretch after a change of place is thrown away, so the peaks are taken once the
    // new place has settled in the mix.
    listen(*device, 2048);
    const Peaks near = listen(*device, 2048);
    EXPECT_GT(near.right, near.left);

    source->setPosition({4800, 0, 0});
    listen(*device, 2048);
    const Peaks far = listen(*device, 2048);
    EXPECT_LT(far.right, near.right / 3);
    EXPECT_GT(far.right, 0);
}

TEST_F(AudioLoopback, QueuedBuffersPlayInTurnAndComeBack)
{
    const std::vector<int16_t> pcm = tone(1000);
    auto a = device->createBuffer(kMono16, pcm.data(), pcm.size() * 2);
    auto b = device->createBuffer(kMono16, pcm.data(), pcm.size() * 2);
    // Declared after the buffers and so destroyed before them; OpenAL does not delete a buffer
    // that a source still holds.
    auto source = device->createSource();
    ASSERT_TRUE(source->queueBuffer(a.get()));
    ASSERT_TRUE(source->queueBuffer(b.get()));
    source->play();
    EXPECT_GT(listen(*device, 1500).left, 1000);
    // After 1500 frames a is done and b half played, so one buffer comes back; 2500 frames are
    // past the end of both, and the second call counts only the other one.
    EXPECT_EQ(source->unqueueProcessed(), 1);
    listen(*device, 1000);
    EXPECT_EQ(source->unqueueProcessed(), 1);
    EXPECT_EQ(source->state(), audio::SourceState::Stopped);
}

// A source freed after its owner changed everything is kept for the next request; that next owner, setting nothing
// but the buffer, hears what a new source gives: gain 1, pitch 1, no looping, with the listener.
TEST_F(AudioLoopback, AFreedSourceComesBackToTheNextOwnerAsNew)
{
    const std::vector<int16_t> pcm = tone(kRate / 10);
    auto buffer = device->createBuffer(kMono16, pcm.data(), pcm.size() * 2);
    ASSERT_TRUE(buffer);
    device->setListenerPosition({0, 0, 0});
    device->setListenerOrientation({0, 0, 1}, {0, 1, 0});
    struct Heard {
        Peaks peaks;
        int64_t offset;
        audio::SourceState after;
    };
    // Plays the clip with no other setting. The offset is read after exactly 1024 frames, since
    // the values in braces are evaluated from left to right; then 4410 frames run past the 2205 of
    // the clip, after which a looping source would still be playing.
    auto hear = [&](audio::Source& s) {
        s.setBuffer(buffer.get());
        EXPECT_TRUE(s.play());
        Heard h{listen(*device, 1024), s.byteOffset(), audio::SourceState::Initial};
        listen(*device, kRate / 5);  // past the end of the clip
        h.after = s.state();
        return h;
    };
    // The baseline comes from the device's first source, before a setting has been changed. It is
    // a temporary and is freed at the end of this statement.
    const Heard fresh = hear(*device->createSource());
    EXPECT_EQ(fresh.after, audio::SourceState::Stopped);

    const struct {
        const char* what;
        void (*change)(audio::Source&);
    } cases[] = {
        {"looping", [](audio::Source& s) { s.setLooping(true); }},
        {"quiet", [](audio::Source& s) { s.setGain(0.2f); }},
        {"pitched", [](audio::Source& s) { s.setPitch(2.0f); }},
        {"placed far right", [](audio::Source& s) {
             s.set3D(true);
             s.setDistances(10.0f, 100.0f);
             s.setPosition({90, 0, 0});
         }},
        {"placed, then back with the listener", [](audio::Source& s) {
             s.set3D(true);
             s.setPosition({90, 0, 0});
             s.set3D(false);
             s.setRolloff(3.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto first = device->createSource();
            first->setBuffer(buffer.get());
            c.change(*first);
            first->play();
            // The source is freed at the end of this block while still playing, after 256 frames,
            // and the next request must still get one in its initial state.
            listen(*device, 256);
        }
        auto next = device->createSource();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->state(), audio::SourceState::Initial);
        const Heard h = hear(*next);
        // A pitch left at 2 would about double the offset; a gain left at 0.2 would cut the peaks
        // to a fifth, outside the tenth allowed.
        EXPECT_EQ(h.offset, fresh.offset) << "pitch 1";
        EXPECT_EQ(h.after, audio::SourceState::Stopped) << "not looping";
        EXPECT_NEAR(h.peaks.left, fresh.peaks.left, fresh.peaks.left / 10) << "gain 1, with the listener";
        EXPECT_NEAR(h.peaks.right, fresh.peaks.right, fresh.peaks.right / 10);
    }
}

TEST_F(AudioLoopback, RefusesBuffersItCannotPlay)
{
    // The 8 bytes cover each size below. 6 bytes are one and a half stereo frames, but two whole
    // mono frames at 24 bits, so there the sample depth alone is the reason to refuse.
    const int16_t pcm[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        audio::PcmFormat format;
        size_t size;
    } cases[] = {
        {"no bytes", kMono16, 0},
        {"half a frame", {2, kRate, 16}, 6},
        {"24-bit samples", {1, kRate, 24}, 6},
        {"six channels", {6, kRate, 16}, 8},
        {"rate zero", {1, 0, 16}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(device->createBuffer(c.format, pcm, c.size));
    }
}

}  // namespace
