/** @file Beasts.h The battle's horsemen, grazing animals and birds: rigged figures, their motions, unit descriptions, physics twins. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Beasts {

/// One file of the beasts: its path under the data folder and its bytes.
struct File {
    std::string path;
    std::vector<uint8_t> bytes;
};

/**
 * Every file of the beasts: the horseman (a horse and its rider with his sabre as one skinned
 * figure, in Objects/Units/Cavalry), the cow and the crow (in Objects/Units/Animals), each with
 * every motion its unit plays and its textures; the unit descriptions of the "Units" rows
 * cavalry_ussr, cavalry_allies (Units/Cavalry), cow and crow (Units/Animals) with their twins.
 */
std::vector<File> files();

}  // namespace Beasts
