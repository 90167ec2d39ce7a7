/** @file MemoryBuffer.h A growable byte buffer filled in memory, then saved plainly or compressed. */
#pragma once

#include <cstdint>

/**
 * Bytes appended at a write position; grows by a fixed step and always keeps one
 * spare byte. In external mode the storage belongs to an owner variable: every growth
 * stores the new address there and release() leaves the bytes alone.
 * Owns: its storage, unless external.
 */
class MemoryBuffer {
public:
    static constexpr uint32_t kDefaultStep = 100000;

    explicit MemoryBuffer(uint32_t growthStep = kDefaultStep);
    ~MemoryBuffer();
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;

    /** Lets `owner` hold the storage from now on (its current block, from Mem_Alloc, becomes the buffer's). */
    void setExternal(uint8_t** owner, uint32_t capacity);
    /** Copies n bytes at the position; returns n, or 0 for null bytes or when memory runs out. */
    uint32_t append(const void* bytes, uint32_t n);
    void release();
    /** Writes bytes [0, size) to a new file; 1 on success, 0 when it could not be created or written. */
    int saveToFile(const char* fileName) const;
    /** Writes the bytes as a compressed blob file. */
    bool saveCompressed(const char* fileName) const;

    const uint8_t* data() const { return m_data; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t size() const { return m_size; }  ///< the largest end position written
    uint32_t position() const { return m_pos; }
    void setPosition(uint32_t pos) { m_pos = pos; }

private:
    bool grow(uint64_t needed);

    uint8_t* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    uint32_t m_pos = 0;
    uint32_t m_step;
    bool m_external = false;
    uint8_t** m_owner = nullptr;
};
