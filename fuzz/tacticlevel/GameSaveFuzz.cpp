/** @file GameSaveFuzz.cpp Arbitrary bytes as a game save: its container and its tree sections. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tacticlevel/level/GameSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<gamesave::Section> sections;
    std::string reason;
    if (!gamesave::read(data, size, sections, reason)) return 0;
    for (const gamesave::Section& s : sections) (void)gamesave::textToTree(s.bytes);
    // A file that reads is written back to the same bytes.
    if (gamesave::write(sections) != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    return 0;
}
