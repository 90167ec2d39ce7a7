/** @file MapDataFuzz.cpp Arbitrary bytes as a map data file: read into a battle map, written, and read again. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../world/FuzzTextureSet.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/map/CTacticMap.h"
#include "world/Landscape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::writeFuzzTextureSet();
    CLandscape land(nullptr);
    LevelTreesPart trees;
    LevelMiscsPart miscs;
    CTacticMap map(&land, nullptr, CTacticMap::Parts{&trees, &miscs, nullptr, nullptr, nullptr}, nullptr);
    if (!map.loadBytes("fuzz.mpa", data, size)) return 0;
    // What was read is written and must read back with the same trees and objects.
    std::vector<uint8_t> file;
    if (!map.saveBytes(file)) __builtin_trap();
    const size_t treeCount = trees.treeCount(), objectCount = miscs.objectCount();
    trees.clear();
    miscs.clear();
    if (!map.loadBytes("again.mpa", file.data(), file.size())) __builtin_trap();
    if (trees.treeCount() != treeCount || miscs.objectCount() != objectCount) __builtin_trap();
    (void)map.TileToWorld(3, 4);
    return 0;
}
