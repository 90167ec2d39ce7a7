/** @file MemoryBuffer.cpp Growth, saving and compression of memory buffers. */
#include "core/memory/MemoryBuffer.h"

#include "core/io/CompressedBlob.h"
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"
#include "platform/Files.h"

#include <cstring>

// Bytes come in through append, which writes at the position and first calls grow when the new end
// would reach the capacity. grow moves the contents to a larger block from Mem_Alloc and, in
// external mode, stores the new address through the owner pointer. Both save methods write from
// the start up to the size, wherever the position stands.
MemoryBuffer::MemoryBuffer(uint32_t growthStep) : m_step(growthStep) {}

MemoryBuffer::~MemoryBuffer() { release(); }

void MemoryBuffer::setExternal(uint8_t** owner, uint32_t capacity)
{
    m_external = owner != nullptr;
    m_owner = owner;
    if (owner) {
        m_data = *owner;
        m_capacity = *owner ? capacity : 0;
    }
}

bool MemoryBuffer::grow(uint64_t needed)
{
    // Grow in steps while position + n is not below the capacity. A step of 0 would
    // never get there, so the buffer then grows straight to the size it needs.
    uint64_t cap = m_capacity;
    // With capacity 0 and step 100000, needed 250000 gives 300000, and needed 100000 gives 200000
    // because the result must lie above needed.
    if (m_step == 0) {
        cap = needed + 1;
    } else {
        while (cap <= needed) cap += m_step;
    }
    // Keeps the cast to int below from overflowing.
    if (cap > 0x7FFFFFFF) return false;
    auto* bigger = static_cast<uint8_t*>(Mem_Alloc(int(cap)));
    if (!bigger) return false;
    if (m_data) {
        std::memcpy(bigger, m_data, m_size);
        Mem_Free(m_data);
    }
    m_data = bigger;
    m_capacity = uint32_t(cap);
    if (m_external && m_owner) *m_owner = m_data;
    return true;
}

uint32_t MemoryBuffer::append(const void* bytes, uint32_t n)
{
    if (!bytes) return 0;
    uint64_t end = uint64_t(m_pos) + n;
    // Reaching the capacity exactly also grows, which preserves the spare byte.
    if (end >= m_capacity && !grow(end)) return 0;
    std::memcpy(m_data + m_pos, bytes, n);
    m_pos = uint32_t(end);
    // Overwriting earlier bytes after setPosition must not shrink the size.
    if (m_pos >= m_size) m_size = m_pos;
    return n;
}

void MemoryBuffer::release()
{
    if (!m_external && m_data) Mem_Free(m_data);
    m_data = nullptr;
    m_capacity = m_size = m_pos = 0;
}

int MemoryBuffer::saveToFile(const char* fileName) const
{
    if (plat::writeFile(fileName ? fileName : "", m_data, m_size)) return 1;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "MemoryBuffer::saveToFile: \"" << (fileName ? fileName : "") << "\" could not be written: "
        << plat::lastErrorText();
    OCC::LogStream::endl(log);
    return 0;
}

bool MemoryBuffer::saveCompressed(const char* fileName) const
{
    return WriteCompressedFile(m_data, m_size, fileName);
}
