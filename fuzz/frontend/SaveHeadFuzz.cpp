/** @file SaveHeadFuzz.cpp Arbitrary bytes in the save folder, read as the save and load panel's list reads a save's head. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "frontend/saves/TacticSaves.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzing::writeScratchFile("listed.sav", data, size);
    AttrHolder level;
    std::wstring reason;
    // A head that is refused always says why.
    if (!TacticSaves::readHead(path, level, reason) && reason.empty()) __builtin_trap();
    return 0;
}
