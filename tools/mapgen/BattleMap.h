/** @file BattleMap.h The files of a whole battle map, written from a landscape and a plan of what stands on it. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLandscape;

/// A point of the play area as fractions of its width (u, from the west edge) and depth (v, from the northern edge).
struct MapSpot {
    float u = 0.5f, v = 0.5f;
};

/// A squad of machines or men beside each side's riflemen: tanks, field guns and their crews, machine guns, mortars.
struct BattleDetachment {
    int player = 0;
    std::string templateName;  ///< the game's "Units" row
    std::string commonType;    ///< the row's table type, as the squad record names it
    int units = 1;             ///< at most the row's squad size
    MapSpot at;
};

/// An area of the area file: a circle of a war type ("defend", "attack", "key_point", ...); its radius in cells.
struct BattleArea {
    std::string name, warType;
    MapSpot at;
    float radius = 10.0f;
    int attribute = 0;  ///< key points: who holds it at the start (1 the defender, 2 nobody)
    int bridgeEnd = -1;  ///< 0 or 1: the area lies at the bridge's western or eastern end instead of `at`
};

/** How many of each thing the map holds; everything is placed from the seed, the same on every run. */
struct BattleMapPlan {
    std::string name = "Meadow";  ///< the base name B of every file
    int houses = 24;
    int trees = 900;
    int miscs = 20;
    int trenches = 4;  ///< trench pieces in the defenders' line
    bool road = true;  ///< a dirt road from the first side's start through the crossing and the villages
    int squadsPerSide = 3;
    int extraAttackerSquads = 0;  ///< squads the second player has beyond squadsPerSide
    int extraFirstSquads = 0;     ///< squads the first (local) player has beyond squadsPerSide
    int unitsPerSquad = 8;
    uint32_t seed = 46;
    /// The least distance between houses in world units (12.5 a metre; a house is about 100 across).
    float houseGap = 130.0f;
    int villages = 3;
    /// How far from its village's centre a house may stand, a fraction of the play area's width; 0 for as far as the
    /// village grows.
    float villageReach = 0.0f;
    /// Where the villages stand; when empty their centres are drawn from the seed on dry level ground.
    std::vector<MapSpot> villageSpots;
    /// Where each side's riflemen start (the first player's, then the second's).
    MapSpot starts[2] = {{0.22f, 0.2f}, {0.78f, 0.78f}};
    /// Each side's heading about y in radians (0 faces east, along x; a quarter turn faces north).
    float headings[2] = {0.785f, 3.927f};
    std::string nations[2] = {"USSR", "Allies"};
    std::string arrangeTypes[2] = {"defend", "attack"};
    /// Each side's rifle squad (the game's "Units" rows).
    std::string riflemen[2] = {"rifleman_ussr", "rifleman_allies"};
    /// The middle of the trench line; when unset (u below 0) it lies across the way from the second side's start.
    MapSpot trenchLine{-1.0f, 0.0f};
    /// The trench line runs from west to east (its pieces turned a quarter) instead of from north to south.
    bool trenchAcross = false;
    /// Where the woods stand; when empty six are drawn from the seed.
    std::vector<MapSpot> woodSpots;
    /// The mini-map picture run-length packed: the small maps that ship by the score keep the repository lean.
    bool packMiniMap = false;
    /// Roads beside the one `road` makes, each through its spots in order (houses and trees keep off them).
    std::vector<std::vector<MapSpot>> roads;
    /// A bridge of two spans across the water that runs from north to south, at this depth (v); none below 0.
    float bridgeAt = -1.0f;
    std::vector<BattleDetachment> detachments;
    /// The area file; when empty: a deployment area round each side's start and a key point in the middle.
    std::vector<BattleArea> areas;
};

/// Where the writer put the bridge: the middle of its deck and its two ends on the banks, in world units.
struct BridgePlacement {
    bool built = false;
    float x = 0, z = 0, westEnd = 0, eastEnd = 0;
};

/**
 * Writes into `folder` (a folder path ending in '/') the map's files: B.mpa (the landscape's block,
 * trees of the game's tree types and misc objects of its misc types), B.xml (houses in villages on
 * dry level ground, the defenders' trench line, the bridge spans, a road, the lighting, water),
 * B.units (two players, by default "USSR" defending in the south-west and "Allies" attacking from the
 * north-east, with their squads and detachments), B.camera (looking at the local player's first
 * squad), B.arr (the plan's areas) and B_mm.tga (the play area from above in the top-left 171 × 171
 * pixels of a 256 × 256 picture). The landscape must be built. False when a file cannot be written
 * or a bridge was asked for where no water runs.
 */
bool WriteBattleMap(const CLandscape& land, const BattleMapPlan& plan, const std::string& folder, BridgePlacement* bridge = nullptr);

/**
 * The plan made a fort, where a campaign's battle is fought for a fortified city: the same land, villages and
 * sides, the defenders' line of that many trench pieces at `line`, and the line the key point "key_fort" in place
 * of the plan's own; its name is the plan's with "fort" after it.
 */
BattleMapPlan FortOf(BattleMapPlan plan, int trenches, MapSpot line);

/// A spot of the plan in world units (y 0).
void BattleMapWorldPoint(const CLandscape& land, const MapSpot& spot, float& x, float& z);
