/** @file ChunkFileFuzz.cpp Chunked files from arbitrary bytes: every chunk handed out lies inside the file. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/files/ChunkFile.h"

// Opens a copy of the input as a chunked file and, for five ids, checks that the chunk found ends
// within the input and reads it through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChunkFile file;
    if (file.openBytes("fuzz.om", std::vector<uint8_t>(data, data + size)) != ChunkFile::kOk) return 0;
    // The tag must end with its terminator inside kTagSize bytes.
    if (std::strlen(file.tag()) >= ChunkFile::kTagSize) __builtin_trap();
    for (uint32_t id : {1u, 2u, 3u, ChunkFile::kTagChunk, ChunkFile::kVersionChunk}) {
        const uint8_t* chunk = nullptr;
        uint32_t bytes = 0;
        if (file.getChunk(id, chunk, bytes) != ChunkFile::kOk) continue;
        const size_t offset = size_t(chunk - file.getChunkBase());
        if (offset + bytes > size) __builtin_trap();
        // Volatile keeps the compiler from dropping the loop, so each byte of the chunk is really
        // read.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < bytes; ++i) sum = uint8_t(sum + chunk[i]);
    }
    return 0;
}
