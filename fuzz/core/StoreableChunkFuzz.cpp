/** @file StoreableChunkFuzz.cpp Stored state chunks and compact values: any bytes must load cleanly or be refused. */
#include "core/io/Storeable.h"

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read one byte past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* begin = bytes.data();
    const uint8_t* end = begin + bytes.size();

    // A chunk, then its fields read back as a saver would lay them out.
    NetDataChunk chunk;
    const uint8_t* after = chunk.load(begin, end);
    if (after) {
        if (after > end || after != begin + chunk.getStoredSize()) std::abort();
        std::vector<uint8_t> again(chunk.getStoredSize());
        if (chunk.store(again.data()) != again.data() + again.size()) std::abort();
        if (std::memcmp(again.data(), begin, again.size()) != 0) std::abort();
        const uint8_t* at = chunk.begin();
        std::string text;
        for (int i = 0; i < 64; ++i) {
            uint32_t value = 0;
            at = chunk.read(at, &value, sizeof value);
            at = chunk.readString(at, text);
        }
    }

    // The same bytes as a run of compact strings, as an archive directory holds them.
    const uint8_t* p = begin;
    std::string text;
    while (p && p < end) {
        const uint8_t* next = ReadCompactString(p, end, text);
        if (next && (next <= p || next > end)) std::abort();
        p = next;
    }
    OCC::CompactULong v;
    if (const uint8_t* q = v.load(begin, end)) {
        if (q <= begin || q > end || q - begin > 5) std::abort();
    }
    return 0;
}
