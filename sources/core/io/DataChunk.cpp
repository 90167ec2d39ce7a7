/** @file DataChunk.cpp Line reading over memory text; owning byte chunks. */
#include "core/io/DataChunk.h"

#include "core/memory/Memory.h"
#include "core/text/StringUtils.h"

#include <cstring>

namespace {
// Each thread has its own buffer, one byte longer than kMaxLine for the terminator. The next raw
// read on that thread, through whichever chunk, overwrites it.
char* threadLineBuffer()
{
    thread_local char buffer[DataChunk::kMaxLine + 1];
    return buffer;
}
} // namespace

int FindFirstOf(int count, const char* text, const char* set)
{
    // strchr also matches the set's own terminator, so without the second test a zero byte in the
    // text would count as a hit.
    for (int i = 0; i < count; ++i)
        if (std::strchr(set, text[i]) && text[i] != '\0') return i;
    return count < 0 ? 0 : count;
}

DataChunk::DataChunk(const char* text, int length)
    : m_begin(text), m_pos(text), m_end(text + (length > 0 ? length : 0)), m_length(length > 0 ? length : 0)
{
}

unsigned DataChunk::readLineRaw()
{
    char* buffer = threadLineBuffer();
    if (m_pos >= m_end) {
        buffer[0] = '\0';
        return 0;
    }
    int remaining = int(m_end - m_pos);
    int n = FindFirstOf(remaining, m_pos, "\n");
    // A line of 600 characters comes back as 511 and then 89; one of exactly 511 is not cut.
    bool cut = n > int(kMaxLine);
    if (cut) n = int(kMaxLine);
    std::memcpy(buffer, m_pos, size_t(n));
    buffer[n] = '\0';
    // A cut line goes on with its next character; otherwise step over the newline.
    int step = cut ? n : n + 1;
    // A last line without a newline makes step one more than remaining, so the cursor is clamped
    // to the end.
    m_pos = step >= remaining ? m_end : m_pos + step;
    return unsigned(n);
}

std::string DataChunk::readLine()
{
    unsigned n = readLineRaw();
    std::string line(threadLineBuffer(), n);
    return TrimString(line);
}

const char* DataChunk::lineBuffer() { return threadLineBuffer(); }

namespace OCC {

DataChunk::DataChunk(int size) : m_size(size > 0 ? size : 0), m_owns(true)
{
    if (m_size > 0) m_data = static_cast<uint8_t*>(Mem_Alloc(m_size));
    // A failed allocation leaves size 0 to match the null data.
    if (!m_data) m_size = 0;
}

DataChunk::DataChunk(void* data, int size) : m_data(static_cast<uint8_t*>(data)), m_size(size), m_owns(false) {}

DataChunk::~DataChunk()
{
    if (m_data && m_owns) Mem_Free(m_data);
}

} // namespace OCC
