/** @file ChunkFile.h The chunked container ("otf"): a directory of numbered chunks, read by id and written piece by piece. */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/**
 * A small container file. Layout (little-endian):
 *   "otf", one reserved byte (written 0), u32 chunk count c,
 *   c directory entries {u32 id, u32 size, u32 offset from the file start, u32 reserved},
 *   the chunks' bytes back to back in directory order.
 * Chunk 0xF001 holds the tag (zero-terminated text, at most 7 characters), chunk 0xF002
 * the version (i32); both are always there.
 *
 * Reading checks the directory against the file before handing anything out: more than 32
 * entries, a chunk reaching past the end, a tag without terminator within 8 bytes, or a
 * missing tag or version chunk make the file "not a chunked file" (code 3). Chunk pointers
 * point into the file's bytes, which the object holds until close().
 *
 * Writing: openForWriting (file name, tag, version), addChunk, appendData ..., then close()
 * writes the file (or closeInto() hands the bytes over). Nothing is logged here: every
 * failure is a returned code, and the caller reports it.
 *
 * Owns: the bytes of the file being read; the pieces flagged as owned while writing.
 */
class ChunkFile {
public:
    enum Code : int {
        kOk = 0,
        kNotOpen = 1,          ///< not open in the mode the operation needs
        kFileNotFound = 2,
        kNotChunked = 3,       ///< wrong signature, damaged directory, or no tag or version chunk
        kNothingToWrite = 4,
        kNoChunk = 6,
        kChunkExists = 7,
        kTooManyChunks = 8,    ///< the directory holds 32 chunks already
        kWriteFailed = 100,
        kFileError = 200,
    };
    static constexpr uint32_t kTagChunk = 0xF001;
    static constexpr uint32_t kVersionChunk = 0xF002;
    static constexpr int kMaxChunks = 32;
    static constexpr size_t kTagSize = 8;   ///< the tag's field, terminator included
    static constexpr size_t kHeaderBytes = 8;
    static constexpr size_t kEntryBytes = 16;

    ChunkFile() = default;
    ~ChunkFile();
    ChunkFile(const ChunkFile&) = delete;
    ChunkFile& operator=(const ChunkFile&) = delete;

    /** Opens a file for reading through the geometry file source (GeometryFiles.h). */
    int open(const std::string& name);
    /** Opens bytes already in memory for reading; `name` only names them. */
    int openBytes(const std::string& name, std::vector<uint8_t> bytes);
    /** Starts a new file; the tag is cut to 7 characters. 1 when the object is open already. */
    int openForWriting(const std::string& name, const std::string& tag, int32_t version);

    /** The first chunk with that id in directory order (its size too, when asked). */
    int getChunk(uint32_t id, const uint8_t*& data) const;
    int getChunk(uint32_t id, const uint8_t*& data, uint32_t& size) const;
    /** The version chunk's first four bytes (a shorter chunk reads as zero-padded). */
    int getVersion(int32_t& out) const;

    int addChunk(uint32_t id);
    /** Adds bytes to a chunk; they must stay valid until the close. */
    int appendData(uint32_t size, uint32_t id, const void* data);
    /** As appendData, but the chunk takes a block of Mem_Alloc and frees it once written. */
    int appendOwnedData(uint32_t size, uint32_t id, void* memAllocBlock);

    /** Reading: forgets the file. Writing: writes it to the file name (100 on a failed write). */
    int close();
    /** Writing only: the file's bytes instead of a file on disk. */
    int closeInto(std::vector<uint8_t>& out);

    bool isOpen() const { return m_open; }
    bool isWriting() const { return m_open && m_mode == 1; }
    const std::string& fileName() const { return m_fileName; }
    const char* tag() const { return m_tag.data(); }
    int32_t version() const { return m_version; }
    int chunkCount() const { return m_chunkCount; }
    /// The first byte of the file being read (chunk pointers minus this are file offsets); null otherwise.
    const uint8_t* getChunkBase() const { return m_open && m_mode == 0 ? m_bytes.data() : nullptr; }

private:
    struct Piece {
        bool owned = false;
        uint32_t size = 0;
        const uint8_t* data = nullptr;
    };
    struct Chunk {
        uint32_t id = 0;
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        uint32_t reserved = 0;
        std::vector<Piece> pieces;
    };

    int findChunk(uint32_t id) const;
    int fail(int code);
    void freeOwnedPieces();

    bool m_open = false;
    int m_mode = 0;  ///< 0 reading, 1 writing
    std::string m_fileName;
    std::array<char, kTagSize> m_tag{};
    int32_t m_version = 0;
    int m_chunkCount = 0;
    std::array<Chunk, kMaxChunks> m_chunks;
    std::vector<uint8_t> m_bytes;  ///< the file being read
};
