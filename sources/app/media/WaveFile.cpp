/** @file WaveFile.cpp Reading and writing RIFF WAVE files. */

#include "app/media/WaveFile.h"

#include "core/diag/LogStream.h"
#include "engine/vfs/ArchiveBytes.h"
#include "platform/Files.h"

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
    if (m_format.formatTag != WaveFormat::PCM)
        return fail(path, "is not PCM (format tag " + std::to_string(m_format.formatTag) + ")");
    if (m_format.avgBytesPerSec == 0 || m_format.blockAlign == 0)
        return fail(path, "declares no bytes per second or per frame");

    ChunkSpan data;
    if (!findChunk(bytes, 12, end, "data", data, cut)) return fail("result != MMSYSERR_NOERROR");
    if (cut)
        return fail(path, "declares " + std::to_string(data.size) + " bytes of samples but holds " +
                              std::to_string(end - data.offset));
    m_size = data.size;
    if (m_size == 0) return fail("m_pWave == NULL");  // nothing to hold: refused like an empty block
    m_pWave.assign(bytes + data.offset, bytes + data.offset + data.size);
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
