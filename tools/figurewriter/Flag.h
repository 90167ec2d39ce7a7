/** @file Flag.h The flag that stands at the centre of a key area: its rigged figure, its waving and the nations' cloths. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KeyAreaFlag {

/// One file of the flag: its path under the data folder and its bytes.
struct File {
    std::string path;
    std::vector<uint8_t> bytes;
};

/**
 * Every file of the key areas' flag, in Objects/Flags: the figure "selflag_russia.mesh" (a pole
 * with a cloth of four joints blowing from it; one figure for every nation), its looping wave
 * "selflag_russia.anim", and the cloths the owner's nation picks: "USSR_flag.dds",
 * "Allies_flag.dds" and "NoTexture.dds" for a nation without a cloth of its own. Each cloth
 * texture holds the pole's wood in its right-hand strip.
 */
std::vector<File> files();

}  // namespace KeyAreaFlag
