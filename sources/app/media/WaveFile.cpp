/** @file WaveFile.cpp Reading and writing RIFF WAVE files. */

#include "app/media/WaveFile.h"

#include "core/diag/LogStream.h"
#include "engine/vfs/ArchiveBytes.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

WaveFormat WaveFormat::pcm(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample)
{
    WaveFormat f;
    f.formatTag = PCM;
    f.channels = channels;
    f.samplesPerSec = samplesPerSec;
    f.bitsPerSample = bitsPerSample;
    f.blockAlign = static_cast<uint16_t>(channels * (bitsPerSample / 8));
    f.avgBytesPerSec = samplesPerSec * f.blockAlign;
    return f;
}

namespace {

constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;  ///< the size a streaming writer leaves in its headers

/// Where one chunk's data lies in the file.
struct ChunkSpan {
    size_t offset = 0;
    uint32_t size = 0;
};

/// Looks for a chunk inside [begin, end) of the RIFF body. A chunk header that does not fit
/// ends the search: what follows it cannot be located.
bool findChunk(const uint8_t* bytes, size_t begin, size_t end, const char* id, ChunkSpan& out, bool& cut)
{
    size_t pos = begin;
    while (end - pos >= 8) {
        VFS::ByteReader r(bytes + pos, end - pos);
        std::string name;
        uint32_t size = 0;
        r.text(4, name);
        r.u32(size);
        const size_t body = pos + 8;
        if (name == id) {
            out.offset = body;
            out.size = size;
            cut = size > end - body;
            return true;
        }
        if (size > end - body) return false;
        pos = body + size + (size & 1u);  // chunks are padded to an even length
        if (pos > end) return false;
    }
    return false;
}

void putId(std::vector<uint8_t>& out, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    VFS::putU32(b, v);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

CWaveFile::CWaveFile(const std::string& path)
{
    m_loaded = load(path);
}

bool CWaveFile::fail(const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
    return false;
}

bool CWaveFile::fail(const std::string& path, const std::string& what)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "CWaveFile::load: \"" << path << "\" " << what;
    OCC::LogStream::endl(log);
    return false;
}

bool CWaveFile::load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!plat::readFile(path, bytes)) return fail("hMMIO == NULL");
    return loadFromMemory(bytes.data(), bytes.size(), path);
}

bool CWaveFile::loadFromMemory(const uint8_t* bytes, size_t size, const std::string& path)
{
    m_loaded = false;
    m_size = 0;
    m_pWave.clear();
    m_format = WaveFormat();

    // The RIFF form "WAVE" must open the file.
    VFS::ByteReader head(bytes, size);
    std::string riff, form;
    uint32_t riffSize = 0;
    if (!head.text(4, riff) || !head.u32(riffSize) || !head.text(4, form) || riff != "RIFF" || form != "WAVE")
        return fail("result != MMSYSERR_NOERROR");
    if (riffSize < 4) return fail("result != MMSYSERR_NOERROR");
    // A RIFF size beyond the file is common in cut files: the chunks are looked for in what is there.
    const size_t end = riffSize - 4 <= size - 12 ? 12 + (riffSize - 4) : size;

    ChunkSpan fmt;
    bool cut = false;
    if (!findChunk(bytes, 12, end, "fmt ", fmt, cut)) return fail("result != MMSYSERR_NOERROR");
    if (cut || fmt.size < 16) {
        return fail(path, "has a format chunk of " + std::to_string(fmt.size) + " bytes, " +
                              (cut ? "cut short by the end of the file" : "fewer than the 16 of PCM"));
    }
    VFS::ByteReader f(bytes + fmt.offset, fmt.size);
    f.u16(m_format.formatTag);
    f.u16(m_format.channels);
    f.u32(m_format.samplesPerSec);
    f.u32(m_format.avgBytesPerSec);
    f.u16(m_format.blockAlign);
    f.u16(m_format.bitsPerSample);
    // The extension size belongs to the chunk only when the chunk is long enough to hold it.
    if (fmt.size >= 18) f.u16(m_format.extraSize);
    // Today's tools write plain PCM in the extensible header too: its sub-format names the kind.
    if (m_format.formatTag == kExtensibleTag && fmt.size >= 40 && m_format.extraSize >= 22) {
        static const uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        const uint8_t* guid = bytes + fmt.offset + 24;
        const uint16_t subFormat = uint16_t(guid[0] | guid[1] << 8);
        if (subFormat == WaveFormat::PCM && std::memcmp(guid + 2, kPcmGuidTail, sizeof kPcmGuidTail) == 0) {
            m_format.formatTag = WaveFormat::PCM;  // held as the plain format it is
            m_format.extraSize = 0;
        } else
            return fail(path, "is not PCM (extensible format of sub-format " + std::to_string(subFormat) + ")");
    }
    if (m_format.formatTag != WaveFormat::PCM)
        return fail(path, "is not PCM (format tag " + std::to_string(m_format.formatTag) + ")");
    if (m_format.avgBytesPerSec == 0 || m_format.blockAlign == 0)
        return fail(path, "declares no bytes per second or per frame");
    // What the sound device plays: one or two channels of 8- or 16-bit samples; 24- and 32-bit
    // samples are made 16-bit here. Anything else is refused now rather than by the device later.
    const unsigned bits = m_format.bitsPerSample;
    if (m_format.channels < 1 || m_format.channels > 2 || m_format.samplesPerSec == 0 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32) || m_format.blockAlign != m_format.channels * (bits / 8))
        return fail(path, "is PCM of " + std::to_string(m_format.channels) + " channels, " + std::to_string(bits) +
                              " bits, " + std::to_string(m_format.blockAlign) + " bytes a frame at " +
                              std::to_string(m_format.samplesPerSec) + " Hz, which is not played (1 or 2 channels of 8, "
                              "16, 24 or 32 bits)");

    ChunkSpan data;
    if (!findChunk(bytes, 12, end, "data", data, cut)) return fail("result != MMSYSERR_NOERROR");
    // A writer that cannot seek back (ffmpeg into a pipe) leaves the data size at its placeholder:
    // the samples run to the end of the file.
    if (cut && data.size == kUnknownSize) {
        data.size = uint32_t(std::min<size_t>(size - data.offset, 0xFFFFFFFEu));
        cut = false;
    }
    if (cut)
        return fail(path, "declares " + std::to_string(data.size) + " bytes of samples but holds " +
                              std::to_string(end - data.offset));
    // A last frame cut short is dropped: the device takes whole frames only.
    const uint32_t whole = data.size - data.size % m_format.blockAlign;
    if (whole == 0) return fail("m_pWave == NULL");  // nothing to hold: refused like an empty block
    const uint8_t* samples = bytes + data.offset;
    if (bits <= 16) {
        m_pWave.assign(samples, samples + whole);
    } else {
        // The top two bytes of each little-endian sample are its 16-bit value.
        const size_t width = bits / 8, count = whole / width;
        m_pWave.resize(count * 2);
        for (size_t i = 0; i < count; ++i) {
            m_pWave[2 * i] = samples[i * width + width - 2];
            m_pWave[2 * i + 1] = samples[i * width + width - 1];
        }
        const uint32_t perSecond = m_format.samplesPerSec;
        m_format.bitsPerSample = 16;
        m_format.blockAlign = uint16_t(m_format.channels * 2);
        m_format.avgBytesPerSec = perSecond * m_format.blockAlign;
        m_format.extraSize = 0;
    }
    m_size = uint32_t(m_pWave.size());
    m_loaded = true;
    return true;
}

int CWaveFile::getDuration() const
{
    if (m_format.avgBytesPerSec == 0) return 0;
    return static_cast<int>(double(m_size) / double(m_format.avgBytesPerSec) * 1000.0);
}

namespace wave {

std::vector<uint8_t> formatBytes(const WaveFormat& f)
{
    std::vector<uint8_t> out(f.extraSize ? 18u + f.extraSize : 16u);
    uint8_t* p = out.data();
    p = VFS::putU16(p, f.formatTag);
    p = VFS::putU16(p, f.channels);
    p = VFS::putU32(p, f.samplesPerSec);
    p = VFS::putU32(p, f.avgBytesPerSec);
    p = VFS::putU16(p, f.blockAlign);
    p = VFS::putU16(p, f.bitsPerSample);
    if (f.extraSize) VFS::putU16(p, f.extraSize);
    return out;
}

std::vector<uint8_t> writeRiff(const std::vector<Chunk>& chunks, const char* form)
{
    std::vector<uint8_t> body;
    putId(body, form);
    for (const Chunk& c : chunks) {
        putId(body, c.id);
        put32(body, static_cast<uint32_t>(c.bytes.size()));
        body.insert(body.end(), c.bytes.begin(), c.bytes.end());
        if (c.bytes.size() & 1u) body.push_back(0);
    }
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> writePcm(const WaveFormat& format, const void* samples, size_t size)
{
    const uint8_t* s = static_cast<const uint8_t*>(samples);
    return writeRiff({{"fmt ", formatBytes(format)}, {"data", std::vector<uint8_t>(s, s + size)}});
}

}  // namespace wave
