/** @file BlobReaderFuzz.cpp Compressed blobs: any bytes must inflate or be refused, then read line by line. */
#include "core/io/CompressedBlob.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    TextBlobReader reader(data, uint32_t(size), "fuzz.blob");
    reader.inflate();  // refused blobs are read as they are
    std::string line;
    int guard = 0;
    while (reader.readLine(line) >= 0 && ++guard < 1 << 22) {
    }
    reader.release();
    return 0;
}
