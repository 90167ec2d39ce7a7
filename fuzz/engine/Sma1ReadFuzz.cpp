/** @file Sma1ReadFuzz.cpp Arbitrary bytes mounted and read as an SMA1 archive. */
#include "ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzArchive("sma1", data, size);
    return 0;
}
