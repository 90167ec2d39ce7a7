/** @file DataChunk.h A line cursor over text in memory, and an owning byte buffer. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** First index in text[0, count) whose character is in the zero-terminated set; count when none. */
int FindFirstOf(int count, const char* text, const char* set);

/**
 * Reads a text held in memory line by line (the text parsers of the GUI walk their
 * files with it). Does not own the text, which must outlive the chunk.
 */
class DataChunk {
public:
    static constexpr unsigned kMaxLine = 511;  ///< longer lines come back in pieces of this size

    DataChunk(const char* text, int length);
    virtual ~DataChunk() = default;

    /**
     * Copies the next line (without its newline; a carriage return before it stays)
     * into the calling thread's line buffer and returns its length. A line longer than
     * kMaxLine comes back in pieces, none of its characters lost.
     */
    unsigned readLineRaw();
    /** The next line, with spaces, tabs and carriage returns trimmed at both ends. */
    std::string readLine();
    /** The text of the last raw line read on this thread (zero-terminated). */
    static const char* lineBuffer();

    /** Steps over a UTF-8 byte-order mark at the cursor (editors put one at a file's start); true when there was one. */
    bool skipByteOrderMark()
    {
        if (m_end - m_pos < 3 || static_cast<unsigned char>(m_pos[0]) != 0xEF ||
            static_cast<unsigned char>(m_pos[1]) != 0xBB || static_cast<unsigned char>(m_pos[2]) != 0xBF)
            return false;
        m_pos += 3;
        return true;
    }
    bool atEnd() const { return m_pos >= m_end; }
    const char* begin() const { return m_begin; }
    const char* position() const { return m_pos; }
    int length() const { return m_length; }

protected:
    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    int m_length;
};

namespace OCC {

/**
 * A fixed-size block of bytes from the memory manager, shared through OCC::SmartPtr
 * by code that keeps serialised state in memory.
 * Owns: its bytes (when made by the size constructor).
 */
class DataChunk {
public:
    explicit DataChunk(int size);
    /** Wraps bytes it does not own. */
    DataChunk(void* data, int size);
    virtual ~DataChunk();
    DataChunk(const DataChunk&) = delete;
    DataChunk& operator=(const DataChunk&) = delete;

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    int size() const { return m_size; }
    bool owns() const { return m_owns; }

private:
    uint8_t* m_data = nullptr;  ///< null for size 0
    int m_size = 0;
    bool m_owns = false;
};

} // namespace OCC
