/** @file WaveFileTest.cpp Reading wave files: chunk layouts, refused files, durations. */

#include "app/media/WaveFile.h"
#include "SoundFiles.h"
#include "platform/audio/Audio.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The valid base from which most cases below are made by changing one thing. One channel of 16
// bits gives 2 bytes a frame and 22050 * 2 = 44100 bytes a second.
const WaveFormat kMono = WaveFormat::pcm(1, 22050, 16);
// Three 16-bit frames. All bytes differ, so a shifted or shortened read shows up.
const Bytes kSamples = {1, 2, 3, 4, 5, 6};

// Chunk names have exactly four characters, hence the space after "fmt".
wave::Chunk fmtChunk(WaveFormat f = kMono) { return {"fmt ", wave::formatBytes(f)}; }
wave::Chunk dataChunk(Bytes b = kSamples) { return {"data", std::move(b)}; }

// Changes the tag alone and leaves the rest valid PCM, so a refusal can only be due to the tag.
WaveFormat withTag(uint16_t tag)
{
    WaveFormat f = kMono;
    f.formatTag = tag;
    return f;
}

/// A file whose "data" chunk says it holds more than it does.
Bytes overlongData()
{
    Bytes b = wave::writeRiff({fmtChunk(), dataChunk()});
    // The data chunk comes last, so its 4-byte little-endian size stands right before the samples.
    // Changing the low byte from 6 to 200 leaves the upper bytes at 0: the chunk declares 200
    // bytes and holds 6.
    b[b.size() - kSamples.size() - 4] = 200;  // the low byte of the data chunk's size
    return b;
}

// Takes a copy and leaves the caller's bytes alone. `drop` must not exceed the size, or the
// unsigned subtraction wraps to a huge length.
Bytes cutShort(Bytes b, size_t drop)
{
    b.resize(b.size() - drop);
    return b;
}

TEST(CWaveFile, ReadsFormatAndSamplesWhereverTheChunksLie)
{
    WaveFormat extended = kMono;
    extended.extraSize = 2;  // an 18-byte header with a 2-byte extension
    const struct {
        const char* what;
        Bytes file;
        WaveFormat format;
    } cases[] = {
        {"format then data", wave::writePcm(kMono, kSamples.data(), kSamples.size()), kMono},
        {"data then format", wave::writeRiff({dataChunk(), fmtChunk()}), kMono},
        {"an odd-sized chunk before", wave::writeRiff({{"LIST", {9, 9, 9}}, fmtChunk(), dataChunk()}), kMono},
        {"format with extension", wave::writeRiff({fmtChunk(extended), dataChunk()}), extended},
        {"RIFF size past the end", [] {
             Bytes b = wave::writePcm(kMono, kSamples.data(), kSamples.size());
             // Byte 5 is the second byte of the RIFF size, so the file now claims over 32000
             // bytes. This outer size is tolerated, unlike a data chunk that declares too much.
             b[5] = 0x7F;
             return b;
         }(), kMono},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CWaveFile w;
        ASSERT_TRUE(w.loadFromMemory(c.file.data(), c.file.size())) << log.text();
        EXPECT_TRUE(w.isLoaded());
        EXPECT_EQ(w.getSize(), kSamples.size());
        EXPECT_EQ(Bytes(w.getData(), w.getData() + w.getSize()), kSamples);
        EXPECT_EQ(w.getFormat().channels, 1);
        EXPECT_EQ(w.getFormat().samplesPerSec, 22050u);
        EXPECT_EQ(w.getFormat().avgBytesPerSec, 44100u);
        EXPECT_EQ(w.getFormat().blockAlign, 2);
        EXPECT_EQ(w.getFormat().bitsPerSample, 16);
        EXPECT_EQ(w.getFormat().extraSize, c.format.extraSize);
        // Loading these files must not log anything at all, not only no errors.
        EXPECT_EQ(log.total(), 0u);
    }
}

TEST(CWaveFile, RefusesDamagedAndForeignFilesWithOneError)
{
    const struct {
        const char* what;
        Bytes file;
        // A part of the expected message. It keeps the cases apart, as a file refused for the
        // wrong reason would otherwise pass. "No bytes per second" matters because the duration is
        // divided by that field, and "data cut short" loses 2 of 6 bytes and so reports 4.
        const char* logged;
    } cases[] = {
        {"empty", {}, "result != MMSYSERR_NOERROR"},
        {"no RIFF head", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "result != MMSYSERR_NOERROR"},
        {"another form", wave::writeRiff({fmtChunk(), dataChunk()}, "AVI "), "result != MMSYSERR_NOERROR"},
        {"no format chunk", wave::writeRiff({dataChunk()}), "result != MMSYSERR_NOERROR"},
        {"no data chunk", wave::writeRiff({fmtChunk()}), "result != MMSYSERR_NOERROR"},
        {"data of size 0", wave::writeRiff({fmtChunk(), dataChunk({})}), "m_pWave == NULL"},
        {"IEEE float", wave::writeRiff({fmtChunk(withTag(3)), dataChunk()}), "is not PCM (format tag 3)"},
        {"ADPCM", wave::writeRiff({fmtChunk(withTag(2)), dataChunk()}), "is not PCM (format tag 2)"},
        {"extensible", wave::writeRiff({fmtChunk(withTag(0xFFFE)), dataChunk()}), "is not PCM"},
        {"short format chunk", wave::writeRiff({{"fmt ", Bytes(14, 1)}, dataChunk()}), "fewer than the 16 of PCM"},
        {"format cut by the end", cutShort(wave::writeRiff({fmtChunk()}), 6), "cut short"},
        {"no bytes per second", wave::writeRiff({fmtChunk(WaveFormat{1, 1, 22050, 0, 2, 16, 0}), dataChunk()}),
         "no bytes per second"},
        {"data longer than the file", overlongData(), "declares 200 bytes of samples but holds 6"},
        {"data cut short", cutShort(wave::writePcm(kMono, kSamples.data(), kSamples.size()), 2), "but holds 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CWaveFile w;
        // The name is used for messages only; the bytes come from memory.
        EXPECT_FALSE(w.loadFromMemory(c.file.data(), c.file.size(), "x.wav"));
        EXPECT_FALSE(w.isLoaded());
        EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
        EXPECT_TRUE(log.contains(c.logged, "ERROR")) << log.text();
    }
}

/// The 40-byte "fmt " chunk of the extensible header, with a sub-format (1: PCM, 3: float).
wave::Chunk extensibleFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat)
{
    WaveFormat f = WaveFormat::pcm(channels, rate, bits);
    f.formatTag = 0xFFFE;
    f.extraSize = 22;
    Bytes b = wave::formatBytes(f);
    // Fixes the common part at 18 bytes, so that the 22 bytes of the tail, announced in extraSize,
    // bring the chunk to 40.
    b.resize(18);
    // `bits` is stored in a single byte, with 0 above it, and the sub-format low byte first. The
    // sub-format decides whether the samples are taken as PCM, since the tag is the same for all
    // extensible files.
    const uint8_t tail[22] = {uint8_t(bits), 0, 3, 0, 0, 0, uint8_t(subFormat), uint8_t(subFormat >> 8),
                              0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 22);
    return {"fmt ", b};
}

/// A file as ffmpeg writes it into a pipe: the RIFF and data sizes left at 0xFFFFFFFF.
Bytes pipedFile(const Bytes& samples)
{
    Bytes b = wave::writePcm(kMono, samples.data(), samples.size());
    // Overwrites two 4-byte sizes: the RIFF size at offset 4 and the data size, found by counting
    // back from the end. That holds only while the samples are the last bytes of the file. With
    // all bits set the size counts as unknown and the samples run to the end of the file, whereas
    // the 200 of overlongData() is a plain false size and is refused.
    for (size_t at : {size_t(4), b.size() - samples.size() - 4})
        for (size_t i = 0; i < 4; ++i) b[at + i] = 0xFF;
    return b;
}

// Files of today's tools, and sample sizes the device does not take, used to load without a word
// and then be refused by the device: what the format allows is made playable at load.
TEST(CWaveFile, PlaysWhatTheFormatAllowsConvertingWideSamplesAndDroppingAPartialFrame)
{
    // Two frames of two 3-byte samples. Little-endian samples keep their upper two bytes when
    // narrowed to 16 bits, so 11 22 33 becomes 22 33.
    const Bytes stereo24 = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    // Two 4-byte samples; 1 2 3 4 keeps 3 4.
    const Bytes mono32 = {1, 2, 3, 4, 5, 6, 7, 8};
    // Bytes that do not fill a whole frame are dropped: 5 bytes of 16-bit mono leave 4. Of 9 bytes
    // of 24-bit stereo, at 6 a frame, one frame remains, which is 4 bytes after narrowing.
    const struct {
        const char* what;
        Bytes file;
        uint16_t channels;
        Bytes samples;  ///< as held: 16-bit (or 8-bit) little-endian
    } cases[] = {
        {"24-bit stereo, plain header", wave::writePcm(WaveFormat::pcm(2, 22050, 24), stereo24.data(), stereo24.size()), 2,
         {0x22, 0x33, 0x55, 0x66, 0x88, 0x99, 0xBB, 0xCC}},
        {"32-bit mono", wave::writePcm(WaveFormat::pcm(1, 22050, 32), mono32.data(), mono32.size()), 1, {3, 4, 7, 8}},
        {"16-bit, a byte short of a whole frame", wave::writePcm(kMono, kSamples.data(), 5), 1, {1, 2, 3, 4}},
        {"24-bit with half a frame left over",
         wave::writePcm(WaveFormat::pcm(2, 22050, 24), stereo24.data(), 9), 2, {0x22, 0x33, 0x55, 0x66}},
        {"extensible header holding 16-bit PCM", wave::writeRiff({extensibleFormat(1, 22050, 16, 1), dataChunk()}), 1,
         kSamples},
        {"extensible header holding 24-bit PCM",
         wave::writeRiff({extensibleFormat(2, 22050, 24, 1), dataChunk(stereo24)}), 2, {0x22, 0x33, 0x55, 0x66, 0x88, 0x99, 0xBB, 0xCC}},
        {"piped output with unknown sizes", pipedFile(kSamples), 1, kSamples},
    };
    // May be null where no loopback device can be opened; the conversion is still checked then,
    // only the hand-over to the device is not.
    auto device = audio::openLoopbackDevice(22050, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CWaveFile w;
        ASSERT_TRUE(w.loadFromMemory(c.file.data(), c.file.size(), "x.wav")) << log.text();
        EXPECT_EQ(log.total(), 0u);
        // Extensible files also come out with the plain PCM tag, so users of the class need to
        // know only one kind.
        EXPECT_EQ(w.getFormat().formatTag, WaveFormat::PCM);
        EXPECT_EQ(w.getFormat().channels, c.channels);
        EXPECT_EQ(w.getFormat().bitsPerSample, 16);
        EXPECT_EQ(w.getFormat().blockAlign, c.channels * 2);
        // The format must describe the samples as held, not as stored in the file: 24-bit stereo
        // goes from 132300 to 88200 bytes a second. An unchanged rate would give a wrong duration.
        EXPECT_EQ(w.getFormat().avgBytesPerSec, 22050u * c.channels * 2);
        EXPECT_EQ(Bytes(w.getData(), w.getData() + w.getSize()), c.samples);
        if (device) {
            // The device takes what loaded.
            const audio::PcmFormat f{w.getFormat().channels, w.getFormat().samplesPerSec, w.getFormat().bitsPerSample};
            EXPECT_NE(device->createBuffer(f, w.getData(), w.getSize()), nullptr);
        }
    }
}

TEST(CWaveFile, RefusesSampleLayoutsTheDeviceCannotPlayWithOneErrorNamingTheFileAndFormat)
{
    WaveFormat three = WaveFormat::pcm(3, 22050, 16);
    WaveFormat twelve = WaveFormat::pcm(1, 22050, 16);
    // Set after pcm(), so the frame size and byte rate stay those of 16 bits and only the sample
    // width is odd.
    twelve.bitsPerSample = 12;
    WaveFormat misaligned = kMono;
    // One channel of 16 bits needs 2 bytes a frame; 3 contradicts the other fields.
    misaligned.blockAlign = 3;
    const struct {
        const char* what;
        Bytes file;
        const char* logged;
    } cases[] = {
        {"three channels", wave::writeRiff({fmtChunk(three), dataChunk()}), "3 channels, 16 bits"},
        {"12-bit samples", wave::writeRiff({fmtChunk(twelve), dataChunk()}), "12 bits"},
        {"a frame size that is not the samples'", wave::writeRiff({fmtChunk(misaligned), dataChunk()}), "3 bytes a frame"},
        {"extensible header holding floats", wave::writeRiff({extensibleFormat(1, 22050, 32, 3), dataChunk()}),
         "is not PCM (extensible format of sub-format 3)"},
        {"a single byte of 16-bit samples", wave::writePcm(kMono, kSamples.data(), 1), "m_pWave == NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CWaveFile w;
        EXPECT_FALSE(w.loadFromMemory(c.file.data(), c.file.size(), "odd.wav"));
        EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
        EXPECT_TRUE(log.contains(c.logged, "ERROR")) << log.text();
        // One byte holds no whole frame, so nothing remains and the error is the one for empty
        // data, for which the file name is not required. The std::string makes this a comparison
        // of text, not of pointers.
        if (std::string(c.logged) != "m_pWave == NULL") {
            EXPECT_TRUE(log.contains("\"odd.wav\"", "ERROR"));
        }
    }
}

TEST(CWaveFile, AMissingFileIsReportedAsUnopened)
{
    ScratchGameRoot root;
    LogCapture log;
    // The constructor loads at once; a failure is visible only through isLoaded() and the log.
    CWaveFile w("data/media/sndfx/not_there.wav");
    EXPECT_FALSE(w.isLoaded());
    EXPECT_TRUE(log.contains("hMMIO == NULL", "ERROR"));
}

TEST(CWaveFile, DurationIsDataOverBytesPerSecondTruncated)
{
    const struct {
        uint32_t bytes, perSecond;
        // Milliseconds are bytes * 1000 / perSecond, cut off and not rounded: 44099 * 1000 / 44100
        // = 999.98 gives 999, and 3 bytes give 0. Dividing before multiplying would turn 44099 /
        // 44100 into 0.
        int ms;
    } cases[] = {{44100, 44100, 1000}, {44099, 44100, 999}, {3, 44100, 0}, {88200, 22050, 4000}, {1, 3, 333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // With 8-bit mono a frame is one byte, so odd counts such as 3 and 1 are kept whole and
        // not trimmed.
        WaveFormat f = WaveFormat::pcm(1, 8000, 8);
        // Replaces the 8000 that fits this format. The loader accepts the mismatch, and the
        // duration must come from this field and not from rate and sample size.
        f.avgBytesPerSec = c.perSecond;
        const Bytes file = wave::writePcm(f, Bytes(c.bytes, 128).data(), c.bytes);
        CWaveFile w;
        ASSERT_TRUE(w.loadFromMemory(file.data(), file.size()));
        EXPECT_EQ(w.getDuration(), c.ms);
    }
}

}  // namespace
