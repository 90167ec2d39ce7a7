/** @file Sma2ReadFuzz.cpp Arbitrary bytes mounted and read as an SMA2 archive. */
#include "ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzArchive("sma2", data, size);
    return 0;
}
