/** @file LevelPathSources.h The battle's bridges as the path map reads them, and their breaking passed on to it. */
#pragma once

#include "map/PathMapListener.h"
#include "tacticai/path/PathMapSources.h"

#include <map>
#include <memory>
#include <vector>

class CTacticPassabilityMap;
class TLBridge;

/**
 * Answers the path map's builder from the level's house manager: its bridge pieces, as houses
 * of the bridge kind (the cells they cover and the bridge's two ends) and as bridges (their
 * decks), and the physics world's downward ray their footprints are found by. Without them the
 * path map knows the ground alone: a river is closed from bank to bank and no route crosses a
 * bridge.
 *
 * The other houses, the misc objects and the trees are not given yet: with the houses' walls
 * closed on the soldiers' layer, a squad sent into a house does not always find a way to its
 * door, so they wait until the walk into a house is checked against closed walls.
 *
 * Each bridge piece is answered by a face made on first need and kept as long as this object,
 * since the path map's cells point at it; a face reads its piece afresh on every question.
 *
 * As a PathMapListener it passes on a bridge broken in the battle: its deck is closed.
 *
 * Owns: the bridge faces. Borrows: the house manager and the physics (the level's) and the path
 * map, which must outlive it or be left before they go.
 */
class LevelPathSources : public AI::Path::PathMapSources, public PathMapListener {
public:
    explicit LevelPathSources(CTacticPassabilityMap& map);
    ~LevelPathSources() override;
    LevelPathSources(const LevelPathSources&) = delete;
    LevelPathSources& operator=(const LevelPathSources&) = delete;

    /// The bridge pieces of the house list, in its order.
    void getHouses(std::vector<AI::Path::PathHouse>& out) const override;
    void getBridges(std::vector<AI::Path::PathBridge*>& out) const override;
    /// None yet (see above).
    void getMiscs(std::vector<AI::Path::PathMisc>& out) const override { out.clear(); }
    /// None yet (see above).
    void getTrees(std::vector<AI::Path::PathTree>& out) const override { out.clear(); }
    const void* ownerBelow(float x, float z) const override;

    void onBridgeChanged(const TLBridge& bridge, const std::vector<Vector3>& joints) override;

    /// The face the path map knows the piece by (made on first need), the piece's joints gathered.
    AI::Path::PathBridge* bridgeFace(TLBridge& piece) const;

private:
    class BridgeFace;
    CTacticPassabilityMap& m_map;
    mutable std::map<const TLBridge*, std::unique_ptr<BridgeFace>> m_bridges;
};
