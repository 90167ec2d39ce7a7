/** @file GameSave.h The game save file: named sections of a running battle, each with its own checksum. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/attr/Attr.h"

/**
 * A game save holds a running battle as its map's files (map data, description, units, camera)
 * plus the running state those files do not carry (the level's state and timers, the units'
 * running state). Layout, little-endian:
 *
 *   "TVGS", u32 format version, u32 section count,
 *   per section: u8 name length, the name, u32 byte count, u32 CRC-32 of the bytes, the bytes,
 *   u32 CRC-32 of everything before it.
 *
 * A reader checks the whole file before anything is used, so a save cut short, changed by a
 * single bit or written by something else is refused as a whole.
 */
namespace gamesave {

/// Saves of this format carry these numbers: append, never reuse.
inline constexpr uint32_t kFormatVersion = 1;
inline constexpr size_t kMaxSections = 32;
/// The level tree's "Format" value.
inline constexpr const char* kLevelFormat = "TacticLevelSave";

struct Section {
    std::string name;
    std::vector<uint8_t> bytes;
};

/// The file of the sections.
std::vector<uint8_t> write(const std::vector<Section>& sections);
/// The sections of a file; false, with the reason, for a damaged or foreign file.
bool read(const uint8_t* data, size_t size, std::vector<Section>& sections, std::string& reason);
/// The section of that name, or null.
const Section* find(const std::vector<Section>& sections, const std::string& name);

/// An attribute tree as the XML text a tree file holds, and back (empty for text that is no tree).
std::string treeToText(const AttrHolder& tree);
AttrHolder textToTree(const std::vector<uint8_t>& text);

}  // namespace gamesave
