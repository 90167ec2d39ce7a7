/** @file PathFindUnit.h The path request every ground unit owns: its layer, what blocks it, how near is near enough. */
#pragma once

#include <cstdint>

namespace AI::Path {

/**
 * What a route query needs to know of the unit asking: which layer of the path map it walks on
 * (its footprint class), which layer-word bits block it, how close to the goal cell it must get,
 * and how many cells the search may expand before it settles for the nearest one seen.
 *
 * All zero after construction; each unit kind fills it once (initPathRequest) and move commands
 * change the tolerance and the budget for one query and put them back. Header only, with no
 * dependencies, so the unit layer can hold one without reaching the path finder.
 */
class CPathFindUnit {
public:
    virtual ~CPathFindUnit() = default;

    int layer = 0;        ///< path map layer 0, 1 or 2
    int mask = 0;         ///< layer-word bits that block this request
    int tolerance = 0;    ///< arrival tolerance in cells (also the half-side of the goal area check)
    int budget = 0;       ///< 0: exact search; else expanded nodes after which the nearest node seen is taken
    uint8_t soldier = 0;  ///< soldier request: pays the soldier bridge cost on bridge decks
};

/// The unit kinds whose requests differ.
enum class PathUnitKind { Soldier, Cavalry, Artillery, Tank, Animal };

/**
 * Fills a request as the unit kind uses it. None of them is blocked by bridge decks, the user
 * bits or bit 15; tanks drive through trees and misc objects; soldiers ignore trees, trenches and
 * the gentlest slope class; animals go on layer 1 like guns, blocked by fewer bits. Budget 0.
 */
inline void initPathRequest(CPathFindUnit& request, PathUnitKind kind)
{
    struct Row { int layer, mask, tolerance; bool soldier; };
    static constexpr Row kRows[] = {
        {0, 0xFF63F0, 2, true},   // soldier
        {0, 0xFF7FF0, 2, false},  // cavalry
        {1, 0xFF7FFF, 0, false},  // artillery piece
        {2, 0xFF7F00, 6, false},  // tank
        {1, 0xF7FFF, 0, false},   // animal or bird
    };
    const Row& r = kRows[static_cast<int>(kind)];
    request.layer = r.layer;
    request.mask = r.mask;
    request.tolerance = r.tolerance;
    request.budget = 0;
    request.soldier = r.soldier ? 1 : 0;
}

}  // namespace AI::Path
