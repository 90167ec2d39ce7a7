/** @file Aircraft.h The battle's aircraft and observation balloon: models, textures, unit descriptions with their ports, physics twins. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Aircraft {

/// One file the aircraft consist of: its path under the data folder and its bytes.
struct File {
    std::string path;
    std::vector<uint8_t> bytes;
};

/**
 * Every file of the aircraft: the fighter, bomber and scout planes (static models of their
 * airframe, propellers, gun mount and guns, in Objects/Units/Aircraft) and the observation
 * balloon (a skinned figure with its "stay" and "binocular" motions), each with its unit
 * description of the "Units" row of its name and its physics twin in Units/Aircraft.
 */
std::vector<File> files();

}  // namespace Aircraft
