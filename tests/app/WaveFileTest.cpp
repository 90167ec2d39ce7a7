/** @file WaveFileTest.cpp Reading wave files: chunk layouts, refused files, durations. */

#include "app/media/WaveFile.h"
#include "SoundFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

const WaveFormat kMono = WaveFormat::pcm(1, 22050, 16);
const Bytes kSamples = {1, 2, 3, 4, 5, 6};

wave::Chunk fmtChunk(WaveFormat f = kMono) { return {"fmt ", wave::formatBytes(f)}; }
wave::Chunk dataChunk(Bytes b = kSamples) { return {"data", std::move(b)}; }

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
    b[b.size() - kSamples.size() - 4] = 200;  // the low byte of the data chunk's size
    return b;
}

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
        EXPECT_EQ(log.total(), 0u);
    }
}

TEST(CWaveFile, RefusesDamagedAndForeignFilesWithOneError)
{
    const struct {
        const char* what;
        Bytes file;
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
        EXPECT_FALSE(w.loadFromMemory(c.file.data(), c.file.size(), "x.wav"));
        EXPECT_FALSE(w.isLoaded());
        EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
        EXPECT_TRUE(log.contains(c.logged, "ERROR")) << log.text();
    }
}

TEST(CWaveFile, AMissingFileIsReportedAsUnopened)
{
    ScratchGameRoot root;
    LogCapture log;
    CWaveFile w("data/media/sndfx/not_there.wav");
    EXPECT_FALSE(w.isLoaded());
    EXPECT_TRUE(log.contains("hMMIO == NULL", "ERROR"));
}

TEST(CWaveFile, DurationIsDataOverBytesPerSecondTruncated)
{
    const struct {
        uint32_t bytes, perSecond;
        int ms;
    } cases[] = {{44100, 44100, 1000}, {44099, 44100, 999}, {3, 44100, 0}, {88200, 22050, 4000}, {1, 3, 333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WaveFormat f = WaveFormat::pcm(1, 8000, 8);
        f.avgBytesPerSec = c.perSecond;
        const Bytes file = wave::writePcm(f, Bytes(c.bytes, 128).data(), c.bytes);
        CWaveFile w;
        ASSERT_TRUE(w.loadFromMemory(file.data(), file.size()));
        EXPECT_EQ(w.getDuration(), c.ms);
    }
}

}  // namespace
