/** @file BattleMap.h The files of a whole battle map, written from a landscape and a plan of what stands on it. */
#pragma once

#include <cstdint>
#include <string>

class CLandscape;

/** How many of each thing the map holds; everything is placed from the seed, the same on every run. */
struct BattleMapPlan {
    std::string name = "Meadow";  ///< the base name B of every file
    int houses = 24;
    int trees = 900;
    int miscs = 20;
    int trenches = 4;  ///< trench pieces in the defenders' line
    bool road = true;  ///< a dirt road from the defenders' corner through the villages
    int squadsPerSide = 3;
    int extraAttackerSquads = 0;  ///< squads the attacker (the second player) has beyond squadsPerSide
    int unitsPerSquad = 8;
    uint32_t seed = 46;
    /// The least distance between houses in world units (12.5 a metre; a house is about 100 across).
    float houseGap = 130.0f;
};

/**
 * Writes into `folder` (a folder path ending in '/') the map's files: B.mpa (the landscape's block,
 * trees of the game's tree types and misc objects of its misc types), B.xml (houses in villages on
 * dry level ground, the defenders' trench line, a road, the lighting, water),
 * B.units (two players, "USSR" defending in the south-west and "Allies" attacking from the
 * north-east, with their squads), B.camera (looking at the local player's first squad), B.arr
 * (a deployment area per side and a key point between them) and B_mm.tga (the play area from
 * above in the top-left 171 × 171 pixels of a 256 × 256 picture). The landscape must be built.
 * False when a file cannot be written.
 */
bool WriteBattleMap(const CLandscape& land, const BattleMapPlan& plan, const std::string& folder);
