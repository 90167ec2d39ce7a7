/** @file CompressedBlob.cpp Blob files through zlib's compress and uncompress. */
#include "core/io/CompressedBlob.h"

#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"
#include "platform/Files.h"

#include <cstring>
#include <vector>

#include <zlib.h>

namespace {

// zlib cannot expand data by more than about 1032:1, so a larger claim is a damaged header.
constexpr uint64_t kMaxRatio = 1032;
// Keeps an accepted content size within a positive int, which the cast in the Mem_Alloc call
// relies on.
constexpr uint32_t kMaxContent = 0x7FFFFFFF;

// Reads least significant byte first whatever the host's byte order: 10 02 00 00 in hexadecimal
// gives 0x210, or 528. Each byte is widened before shifting so that the top one cannot run into a
// sign bit.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void logError(const char* where, const std::string& name, const std::string& what)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << where << ": \"" << name << "\" " << what;
    OCC::LogStream::endl(log);
}

} // namespace

// Builds the whole file in memory: four bytes of compressed length, four bytes of original size,
// then the zlib stream. The target is opened only after compression succeeds, so a failure there
// leaves an existing file untouched.
bool WriteCompressedFile(const void* data, uint32_t size, const char* path)
{
    std::string name = path ? path : "";
    uLongf bound = compressBound(uLong(size));
    std::vector<uint8_t> out(size_t(bound) + 8);
    // In and out value: the room available before the call, the bytes produced after it.
    uLongf compressed = bound;
    if (compress(out.data() + 8, &compressed, static_cast<const Bytef*>(data ? data : ""), uLong(size)) != Z_OK) {
        logError("WriteCompressedFile", name, "could not be compressed");
        return false;
    }
    putU32(out.data(), uint32_t(compressed));
    putU32(out.data() + 4, size);
    plat::OutputFile file;
    if (!file.open(name, plat::OutputFile::Mode::Replace)) {
        logError("WriteCompressedFile", name, "cannot be created: " + plat::lastErrorText());
        return false;
    }
    bool ok = file.write(out.data(), size_t(compressed) + 8);
    // close() stands first so that it runs even after a failed write; its own result counts too.
    ok = file.close() && ok;
    if (!ok) logError("WriteCompressedFile", name, "could not be written completely");
    return ok;
}

// Borrows the caller's block without copying it, so that block must stay alive until inflate()
// succeeds or the reader is released.
TextBlobReader::TextBlobReader(const void* data, uint32_t size, const char* name)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0), m_name(name ? name : "")
{
}

TextBlobReader::~TextBlobReader() { release(); }

bool TextBlobReader::readHeader(uint32_t& c, uint32_t& n) const
{
    // This test must come first: m_size is unsigned, and m_size - 8 below would wrap to a huge
    // value for a shorter blob.
    if (!m_data || m_size < 8) {
        logError("TextBlobReader::inflate", m_name, "holds " + std::to_string(m_size) + " bytes, less than its 8-byte header");
        return false;
    }
    c = readU32(m_data);
    n = readU32(m_data + 4);
    // Only a claim larger than the data is refused; extra bytes after the compressed stream are
    // accepted.
    if (c > m_size - 8) {
        logError("TextBlobReader::inflate", m_name,
                 "claims " + std::to_string(c) + " compressed bytes but holds " + std::to_string(m_size - 8));
        return false;
    }
    // The product is formed in 64 bits because it can exceed 32. The extra 64 leaves slack for
    // tiny streams: 10 compressed bytes may claim up to 10384 bytes of content.
    if (n > kMaxContent || uint64_t(n) > uint64_t(c) * kMaxRatio + 64) {
        logError("TextBlobReader::inflate", m_name,
                 "claims " + std::to_string(n) + " bytes of content from " + std::to_string(c) + " compressed bytes");
        return false;
    }
    return true;
}

uint32_t TextBlobReader::declaredSize() const { return m_data && m_size >= 8 ? readU32(m_data + 4) : 0; }

// Unpacks just the first bytes into the caller's vector and leaves the reader's own data and
// position alone, so a format can be recognised before a full inflate().
bool TextBlobReader::inflateHead(size_t count, std::vector<uint8_t>& head) const
{
    head.clear();
    uint32_t c = 0, n = 0;
    if (!readHeader(c, n)) return false;
    // Asking for 100 bytes of a 40-byte content yields at most 40.
    head.resize(count < n ? count : n);
    if (head.empty()) return true;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        logError("TextBlobReader::inflateHead", m_name, "cannot start unpacking");
        return false;
    }
    z.next_in = const_cast<Bytef*>(m_data + 8);
    z.avail_in = uInt(c);
    z.next_out = head.data();
    z.avail_out = uInt(head.size());
    int rc = Z_OK;
    while (rc == Z_OK && z.avail_out > 0) rc = ::inflate(&z, Z_SYNC_FLUSH);
    const size_t got = head.size() - z.avail_out;
    inflateEnd(&z);
    // A full output buffer is success even if the stream has more to give. Z_BUF_ERROR with room
    // left means that the input ran out early, which counts as damage.
    if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0)) {
        head.clear();
        logError("TextBlobReader::inflateHead", m_name, std::string("is damaged: ") + (zError(rc) ? zError(rc) : "zlib error"));
        return false;
    }
    // The stream may end before the declared size, so the head shrinks to what was really
    // produced.
    head.resize(got);
    return true;
}

bool TextBlobReader::inflate(uint32_t limit)
{
    uint32_t c = 0, n = 0;
    if (!readHeader(c, n)) return false;
    // Refuses an oversized claim before any memory is allocated for it.
    if (n > limit) {
        logError("TextBlobReader::inflate", m_name,
                 "claims " + std::to_string(n) + " bytes of content, more than the " + std::to_string(limit) +
                     " its format allows");
        return false;
    }
    return inflate();
}

bool TextBlobReader::inflate()
{
    uint32_t c = 0, n = 0;
    if (!readHeader(c, n)) return false;
    auto* out = static_cast<uint8_t*>(Mem_Alloc(int(n)));
    if (!out) {
        logError("TextBlobReader::inflate", m_name, "no memory for " + std::to_string(n) + " bytes");
        return false;
    }
    // Passes the buffer's capacity in and receives the real length, which may be below n and
    // becomes m_size.
    uLongf got = n;
    int rc = uncompress(out, &got, m_data + 8, uLong(c));
    if (rc != Z_OK) {
        Mem_Free(out);
        logError("TextBlobReader::inflate", m_name, std::string("is damaged: ") + (zError(rc) ? zError(rc) : "zlib error"));
        return false;
    }
    // The old block is given up only after unpacking has succeeded, so a failure leaves the reader
    // as it was. A borrowed block is never freed. m_pos is not reset, so inflate() belongs before
    // the first readLine().
    if (m_owned) Mem_Free(const_cast<uint8_t*>(m_data));
    m_data = out;
    m_size = uint32_t(got);
    m_owned = true;
    return true;
}

// Returns the line's length without its newline, or -1 when nothing is left. The text "ab\n\ncd"
// gives 2, 0, 2, then -1. Text that ends in a newline gives one more empty line before the -1.
int TextBlobReader::readLine(std::string& out)
{
    if (!m_data || m_size == 0) return -1;
    int64_t pos = m_pos;
    int64_t size = m_size;
    int64_t n;
    if (pos >= size) {
        n = size - pos;  // 0 exactly at the end, negative past it
    } else {
        const void* lf = std::memchr(m_data + pos, '\n', size_t(size - pos));
        n = lf ? static_cast<const uint8_t*>(lf) - (m_data + pos) : size - pos;
    }
    // An empty line leaves out with its former text, so callers must go by the returned length. A
    // carriage return before the newline stays in the line.
    if (n > 0) out.assign(reinterpret_cast<const char*>(m_data + pos), size_t(n));
    // Steps over the newline. After a last line without one, the position lands one past the end,
    // which makes the next call return -1.
    if (n >= 0) m_pos = int(pos + n + 1);
    return n < 0 ? -1 : int(n);
}

// Clears the pointer and the ownership flag together, so a second call, such as the destructor's,
// frees nothing twice.
void TextBlobReader::release()
{
    if (m_owned && m_data) Mem_Free(const_cast<uint8_t*>(m_data));
    m_data = nullptr;
    m_size = 0;
    m_pos = 0;
    m_owned = false;
}
