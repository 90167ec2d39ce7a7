/** @file LandscapePathTerrain.h The landscape as the editor's path-map overlay reads it. */
#pragma once

#include "render/objects/LandscapePathRO.h"

class CLandscape;

/**
 * Answers the path overlay from a landscape: its chunks are the patches (16 × 16 cells each, a
 * cell the landscape's tile size wide), an empty chunk has no box, and heights come from the
 * height grid. Holds the landscape by reference; it must outlive this face.
 */
class LandscapePathTerrain : public Scene::PathOverlayTerrain {
public:
    explicit LandscapePathTerrain(const CLandscape& landscape) : m_landscape(landscape) {}

    int getPatchCount() const override;
    bool getPatch(int i, int& column, int& row, Frustum::Box& box) const override;
    int getPatchCellsX() const override;
    int getPatchCellsZ() const override;
    float getCellSize() const override;
    Frustum::Box getDefaultPatchBox() const override;
    float getHeight(float x, float mapZ) const override;

private:
    const CLandscape& m_landscape;
};
