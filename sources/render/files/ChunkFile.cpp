/** @file ChunkFile.cpp Reading and writing the chunked container. */

#include "render/files/ChunkFile.h"

#include "core/io/FileWriter.h"
#include "core/memory/Memory.h"
#include "render/files/ByteWriter.h"
#include "render/files/GeometryFiles.h"

#include <cstring>

namespace {

// Reads a container by checking its whole directory first and then handing out pointers into the
// held bytes, and writes one by collecting pieces and laying them out at the end. For reading,
// open() fetches the bytes and openBytes() checks them; for writing, openForWriting(), addChunk()
// and the append calls only record, and closeInto() produces the bytes that close() puts on disk.
// Both modes share the same chunk array, and m_mode decides which calls are accepted.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

// An object still open for writing writes its file here and the result code is lost, so a caller
// that needs it calls close() itself.
ChunkFile::~ChunkFile()
{
    if (m_open) close();
    freeOwnedPieces();
}

int ChunkFile::open(const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (!rend::readGeometryFile(name, bytes)) {
        m_fileName = name;
        return kFileNotFound;
    }
    return openBytes(name, std::move(bytes));
}

// Entries filled before the failing one may remain in m_chunks, but the zero count hides them from
// findChunk().
int ChunkFile::fail(int code)
{
    m_chunkCount = 0;
    m_bytes.clear();
    return code;
}

int ChunkFile::openBytes(const std::string& name, std::vector<uint8_t> bytes)
{
    if (m_open) close();
    m_fileName = name;
    m_bytes = std::move(bytes);
    m_chunkCount = 0;
    const size_t size = m_bytes.size();
    // The size test comes first because the signature and the count are read from the first 8
    // bytes. The fourth byte is not compared.
    if (size < kHeaderBytes || std::memcmp(m_bytes.data(), "otf", 3) != 0) return fail(kNotChunked);
    const uint32_t count = readU32(m_bytes.data() + 4);
    // Bounding the count first keeps the product small. A count of 3 needs 48 directory bytes, so
    // the file must have at least 56.
    if (count > uint32_t(kMaxChunks) || count * kEntryBytes > size - kHeaderBytes) return fail(kNotChunked);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = m_bytes.data() + kHeaderBytes + i * kEntryBytes;
        Chunk& c = m_chunks[i];
        c.id = readU32(e);
        c.size = readU32(e + 4);
        const uint32_t offset = readU32(e + 8);
        c.reserved = readU32(e + 12);
        // Every chunk must lie wholly inside the file, or its pointer would reach past the bytes.
        if (uint64_t(offset) + c.size > size) return fail(kNotChunked);
        c.data = m_bytes.data() + offset;
        c.pieces.assign(1, Piece{false, c.size, c.data});
    }
    m_chunkCount = int(count);
    m_mode = 0;
    // The object has to count as open before the tag and version are looked up: getVersion() goes
    // through getChunk(), which refuses a closed object, and so does close() on the failure paths
    // below.
    m_open = true;

    const int tag = findChunk(kTagChunk);
    const Chunk* t = tag >= 0 ? &m_chunks[size_t(tag)] : nullptr;
    // The search covers at most 8 bytes, so the text copied below has at most 7 and the
    // zero-filled field stays terminated.
    const void* end = t ? std::memchr(t->data, 0, std::min<size_t>(t->size, kTagSize)) : nullptr;
    if (!end) {
        close();
        return kNotChunked;
    }
    m_tag.fill(0);
    std::memcpy(m_tag.data(), t->data, size_t(static_cast<const uint8_t*>(end) - t->data));
    if (getVersion(m_version) != kOk) {
        close();
        return kNotChunked;
    }
    return kOk;
}

int ChunkFile::openForWriting(const std::string& name, const std::string& tag, int32_t version)
{
    if (m_open) return kNotOpen;
    freeOwnedPieces();
    m_fileName = name;
    m_tag.fill(0);
    // The terminator comes from the fill above, not from the copy. A tag "abcdefghij" is kept as
    // "abcdefg".
    std::memcpy(m_tag.data(), tag.data(), std::min(tag.size(), kTagSize - 1));
    m_version = version;
    m_chunkCount = 0;
    m_mode = 1;
    m_open = true;
    return kOk;
}

// Opening does not reject repeated ids; the earliest entry hides later ones.
int ChunkFile::findChunk(uint32_t id) const
{
    for (int i = 0; i < m_chunkCount; ++i)
        if (m_chunks[size_t(i)].id == id) return i;
    return -1;
}

int ChunkFile::getChunk(uint32_t id, const uint8_t*& data) const
{
    uint32_t size = 0;
    return getChunk(id, data, size);
}

// On failure data and size are left as they were. On success the pointer is good only until the
// file is closed.
int ChunkFile::getChunk(uint32_t id, const uint8_t*& data, uint32_t& size) const
{
    if (!m_open || m_mode != 0) return kNotOpen;
    const int i = findChunk(id);
    if (i < 0) return kNoChunk;
    data = m_chunks[size_t(i)].data;
    size = m_chunks[size_t(i)].size;
    return kOk;
}

int ChunkFile::getVersion(int32_t& out) const
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    const int code = getChunk(kVersionChunk, data, size);
    if (code != kOk) return code;
    // Only the four bytes of the field are taken, whatever the chunk's size.
    uint8_t b[4] = {};
    std::memcpy(b, data, std::min<uint32_t>(size, 4));
    out = int32_t(readU32(b));
    return kOk;
}

int ChunkFile::addChunk(uint32_t id)
{
    if (!isWriting()) return kNotOpen;
    if (findChunk(id) >= 0) return kChunkExists;
    if (m_chunkCount >= kMaxChunks - 2) return kTooManyChunks;  // room stays for the tag and the version
    Chunk& c = m_chunks[size_t(m_chunkCount++)];
    // The slot may hold the id and size of an earlier file, and appendData() adds to the size.
    c = Chunk();
    c.id = id;
    return kOk;
}

// Records the pointer without copying. Repeated calls add up, and the pieces are written in the
// order of the calls.
int ChunkFile::appendData(uint32_t size, uint32_t id, const void* data)
{
    if (!isWriting()) return kNotOpen;
    const int i = findChunk(id);
    if (i < 0) return kNoChunk;
    Chunk& c = m_chunks[size_t(i)];
    c.size += size;
    c.pieces.push_back(Piece{false, size, static_cast<const uint8_t*>(data)});
    return kOk;
}

// Takes the block over even when it fails: it is freed here then, so the caller must not free it
// in either case.
int ChunkFile::appendOwnedData(uint32_t size, uint32_t id, void* block)
{
    const int code = appendData(size, id, block);
    if (code == kOk) m_chunks[size_t(findChunk(id))].pieces.back().owned = true;
    else Mem_Free(block);
    return code;
}

void ChunkFile::freeOwnedPieces()
{
    for (Chunk& c : m_chunks) {
        for (Piece& p : c.pieces)
            if (p.owned) Mem_Free(const_cast<uint8_t*>(p.data));
        // Clearing the list keeps a second call from freeing the same blocks again.
        c.pieces.clear();
    }
}

// On kNothingToWrite the object stays open, so chunks can still be added. On success it is closed
// and can be opened again.
int ChunkFile::closeInto(std::vector<uint8_t>& out)
{
    if (!isWriting()) return kNotOpen;
    if (m_chunkCount == 0) return kNothingToWrite;
    // The terminator counts, since reading demands it: the tag "abc" takes 4 bytes.
    const uint32_t tagSize = uint32_t(std::strlen(m_tag.data()) + 1);
    uint8_t version[4];
    for (int i = 0; i < 4; ++i) version[i] = uint8_t(uint32_t(m_version) >> (8 * i));
    // The two reserved chunks always have room: addChunk keeps the last two entries for them.
    m_chunks[size_t(m_chunkCount++)] = Chunk{kTagChunk, tagSize, nullptr, 0, {Piece{false, tagSize, reinterpret_cast<const uint8_t*>(m_tag.data())}}};
    m_chunks[size_t(m_chunkCount++)] = Chunk{kVersionChunk, 4, nullptr, 0, {Piece{false, 4, version}}};

    rend::ByteWriter w;
    w.text("otf");
    w.u8(0);
    w.u32(uint32_t(m_chunkCount));
    // The first chunk starts right after the directory. Two added chunks plus tag and version give
    // 8 + 4 * 16 = 72; if the first holds 100 bytes, the second starts at 172.
    uint32_t offset = uint32_t(kHeaderBytes + kEntryBytes * size_t(m_chunkCount));
    for (int i = 0; i < m_chunkCount; ++i) {
        const Chunk& c = m_chunks[size_t(i)];
        w.u32(c.id);
        w.u32(c.size);
        w.u32(offset);
        w.u32(0);
        offset += c.size;
    }
    // The same order as the directory loop, or the offsets written there would not match.
    for (int i = 0; i < m_chunkCount; ++i)
        for (const Piece& p : m_chunks[size_t(i)].pieces) w.raw(p.data, p.size);
    // Owned blocks may go only now that their bytes have been copied into the writer.
    freeOwnedPieces();
    m_chunkCount = 0;
    m_open = false;
    out = std::move(w.bytes);
    return kOk;
}

int ChunkFile::close()
{
    if (!m_open) return kNotOpen;
    if (m_mode == 1) {
        std::vector<uint8_t> bytes;
        const int code = closeInto(bytes);
        if (code != kOk) return code;
        core::FileWriter file(m_fileName);
        const bool written = file.isOpen() && file.write(bytes.data(), bytes.size()) == bytes.size();
        // The file's close() stands first so that it runs after a short write too. The object is
        // already closed by then and its pieces are gone, so a failed write cannot be repeated
        // from it.
        return file.close() && written ? kOk : kWriteFailed;
    }
    for (int i = 0; i < m_chunkCount; ++i) m_chunks[size_t(i)].pieces.clear();
    m_chunkCount = 0;
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_open = false;
    return kOk;
}
