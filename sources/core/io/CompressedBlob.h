/** @file CompressedBlob.h Files of one zlib block behind an 8-byte header, and line reading over their content. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File layout: u32 compressed length C, u32 uncompressed length N (little-endian),
// then C bytes of a zlib stream (RFC 1950) of the N bytes.

/**
 * Compresses the bytes and writes the file (created or replaced). False, with an
 * ERROR in the log, when compressing, creating or any write fails.
 */
bool WriteCompressedFile(const void* data, uint32_t size, const char* path);

/**
 * Reads a blob handed over as bytes: inflate() replaces them by their content, then
 * readLine() walks it. Does not copy the bytes it is given; they must outlive it.
 * Owns: the inflated content (after a successful inflate()).
 */
class TextBlobReader {
public:
    /** `name` only labels log entries. */
    TextBlobReader(const void* data, uint32_t size, const char* name = "");
    ~TextBlobReader();
    TextBlobReader(const TextBlobReader&) = delete;
    TextBlobReader& operator=(const TextBlobReader&) = delete;

    /**
     * Decompresses the blob. A header that is cut short, a compressed length past the
     * end of the bytes, a length the stream cannot reach or a damaged stream are refused
     * with an ERROR in the log; the reader then keeps the compressed bytes.
     */
    bool inflate();
    /**
     * inflate(), but a content larger than `limit` bytes (by the size the header declares) is
     * refused with an ERROR before anything is unpacked.
     */
    bool inflate(uint32_t limit);
    /**
     * Unpacks only the first `count` bytes of the content (fewer when the stream ends before) into
     * `head`, leaving the reader as it was: a format that declares its own sizes in its first bytes
     * can be checked against what the header claims before the whole is unpacked. False, with an
     * ERROR in the log, when the header or the start of the stream is damaged.
     */
    bool inflateHead(size_t count, std::vector<uint8_t>& head) const;
    /** The content size the header declares; 0 when the bytes hold no header. */
    uint32_t declaredSize() const;
    /**
     * Sets out to the bytes up to the next line feed (a carriage return stays) and
     * returns their count; an empty line returns 0 and leaves out as it was; after the
     * end every call returns -1.
     */
    int readLine(std::string& out);
    /** Frees what the reader owns; size and position become 0. */
    void release();

    const uint8_t* data() const { return m_data; }
    uint32_t size() const { return m_size; }
    int position() const { return m_pos; }
    /** The token delimiters of the formats read this way: CR, space, tab, LF. */
    const char* delimiters() const { return m_delimiters; }
    uint8_t delimiterCount() const { return m_delimiterCount; }

private:
    /// The header's compressed and content sizes, checked against the bytes held (ERROR when they disagree).
    bool readHeader(uint32_t& compressed, uint32_t& content) const;

    const uint8_t* m_data;
    uint32_t m_size;
    int m_pos = 0;
    char m_delimiters[4] = {'\r', ' ', '\t', '\n'};
    uint8_t m_delimiterCount = 4;
    bool m_owned = false;
    std::string m_name;
};
