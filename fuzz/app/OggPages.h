/** @file OggPages.h A mutator for Ogg files: mutated bytes get their pages' checksums back. */
#pragma once

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

/// Sets the checksum of every whole page found in the bytes (a page starts with "OggS"), so a
/// mutated page is read by the library instead of being dropped as damaged.
inline void repairOggChecksums(uint8_t* data, size_t size)
{
    size_t pos = 0;
    while (pos + 27 <= size) {
        if (std::memcmp(data + pos, "OggS", 4) != 0) {
            ++pos;
            continue;
        }
        const size_t segments = data[pos + 26];
        const size_t header = 27 + segments;
        if (pos + header > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[pos + 27 + i];
        if (pos + header + body > size) break;
        ogg_page page;
        page.header = data + pos;
        page.header_len = long(header);
        page.body = data + pos + header;
        page.body_len = long(body);
        ogg_page_checksum_set(&page);
        pos += header + body;
    }
}

}  // namespace fuzzing

#ifdef TARNVALE_LIBFUZZER
// libFuzzer's own mutations, then the pages made whole again: without this nearly every mutation
// breaks a checksum and the library skips the page, so the fuzzer never gets past the seeds.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    (void)seed;
    const size_t n = LLVMFuzzerMutate(data, size, maxSize);
    fuzzing::repairOggChecksums(data, n);
    return n;
}
#endif
