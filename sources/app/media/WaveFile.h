/** @file WaveFile.h One RIFF WAVE sound in memory, and the writer that makes such files. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The "fmt " chunk of a wave file: the 18 bytes of the Windows format header, field by field.
struct WaveFormat {
    uint16_t formatTag = 0;        ///< 1 = integer PCM, the only kind played (0xFFFE, extensible, when it holds PCM)
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;       ///< bytes per frame
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;        ///< bytes of format extension after the 18; 0 for PCM

    static constexpr uint16_t PCM = 1;
    /// A PCM format whose derived fields agree with the rate, channels and sample size.
    static WaveFormat pcm(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample);
};

/**
 * The sample data and format of one wave file, read whole when the object is made.
 *
 * The file is searched for its "fmt " and "data" chunks inside the RIFF "WAVE" form, in any
 * order. Only PCM is accepted (in the plain or the extensible header), of one or two channels
 * and 8, 16, 24 or 32 bits; 24- and 32-bit samples are held as 16-bit ones, and a last frame cut
 * short is dropped, so that the sound device plays what loads. Every size the file declares is
 * checked against the bytes it holds, but a data size left at 0xFFFFFFFF (a writer into a pipe)
 * means "to the end of the file". A file that fails leaves the object with loaded() false, after
 * one "ERROR" entry naming the file and what is wrong with it.
 *
 * Shared through OCC::SmartPtr by the sound cache and every sound playing it.
 */
class CWaveFile {
public:
    /// Reads the file at a game path (see CWaveFile::load).
    explicit CWaveFile(const std::string& path);
    CWaveFile() = default;
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    /// Reads a file; true when its format and data were read completely.
    bool load(const std::string& path);
    /// The same from bytes already in memory (path only names them in the log).
    bool loadFromMemory(const uint8_t* bytes, size_t size, const std::string& path = {});

    uint32_t getSize() const { return m_size; }  ///< bytes of sample data
    bool isLoaded() const { return m_loaded; }
    const uint8_t* getData() const { return m_pWave.empty() ? nullptr : m_pWave.data(); }
    const WaveFormat& getFormat() const { return m_format; }
    /// Length in milliseconds: data size ÷ average bytes per second × 1000, truncated.
    int getDuration() const;

private:
    bool fail(const char* text);
    bool fail(const std::string& path, const std::string& what);

    uint32_t m_size = 0;
    bool m_loaded = false;
    std::vector<uint8_t> m_pWave;  ///< the sample data
    WaveFormat m_format;
};

namespace wave {

/// One chunk of a RIFF file: a four-letter id and its bytes (the writer adds the pad byte).
struct Chunk {
    std::string id;
    std::vector<uint8_t> bytes;
};

/// The 16 bytes of a PCM "fmt " chunk (18 with the extension size when it is not 0).
std::vector<uint8_t> formatBytes(const WaveFormat& format);
/// A RIFF file of the given form type ("WAVE") holding the chunks in order.
std::vector<uint8_t> writeRiff(const std::vector<Chunk>& chunks, const char* form = "WAVE");
/// An ordinary wave file: "fmt " then "data".
std::vector<uint8_t> writePcm(const WaveFormat& format, const void* samples, size_t size);

}  // namespace wave
