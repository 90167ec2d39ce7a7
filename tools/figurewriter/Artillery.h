/** @file Artillery.h The battle's field guns: keyframe models, their tracks, their crews' clips and their unit descriptions. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Artillery {

/// One file of the guns' content: its path below the data folder and its bytes.
struct File {
    std::string path;
    std::vector<uint8_t> bytes;
};

/**
 * Everything the four guns (a field gun, a howitzer, a mortar, a heavy machine gun) need: the
 * carriage, barrel, wheel, shell and dead meshes with their textures, the movement tracks of the
 * guns and their parts by posture and kind, the gunner's figure with the crews' clips, and the
 * unit descriptions (rows "fieldgun", "howitzer", "mortar", "hmg" and the crew's "gun_crew") with
 * their physics twins.
 */
std::vector<File> files();

}  // namespace Artillery
