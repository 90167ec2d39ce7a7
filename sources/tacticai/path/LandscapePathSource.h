/** @file LandscapePathSource.h The battle's landscape as the path map's builder reads it. */
#pragma once

#include "tacticai/path/PathMapSources.h"

class CLandscape;

namespace AI::Path {

/**
 * Answers the builder from a landscape: its tile size (from `w_tileSize`, read when the
 * landscape was made), the full grid of tiles and the play area centred in it, the vertex
 * heights, and the export cut-out a saved map keeps. Holds the landscape by reference; it must
 * outlive this face.
 */
class LandscapePathSource : public PathLandscape {
public:
    explicit LandscapePathSource(const CLandscape& landscape) : m_landscape(landscape) {}

    float getTileSize() const override;
    int getFullWidth() const override;
    int getFullHeight() const override;
    int getInnerWidth() const override;
    int getInnerHeight() const override;
    Vector3 getVertex(int column, int row) const override;
    bool isInsideInnerArea(int tileColumn, int tileRow) const override;
    bool isInsideSaveBounds(const Vector3& point) const override;
    void getSavedAreaFirstTile(int& column, int& row) const override;

private:
    const CLandscape& m_landscape;
};

}  // namespace AI::Path
