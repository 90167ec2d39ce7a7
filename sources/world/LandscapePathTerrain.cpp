/** @file LandscapePathTerrain.cpp The landscape's chunks and heights for the path overlay. */
#include "world/LandscapePathTerrain.h"

#include "world/Landscape.h"

int LandscapePathTerrain::getPatchCount() const { return static_cast<int>(m_landscape.chunks().size()); }

bool LandscapePathTerrain::getPatch(int i, int& column, int& row, Frustum::Box& box) const
{
    const LandChunk* chunk = m_landscape.GetChunk(static_cast<size_t>(i));
    if (!chunk || chunk->empty()) {
        // Not built yet: its place in the chunk grid, without bounds.
        const int columns = m_landscape.chunkColumns() > 0 ? m_landscape.chunkColumns() : 1;
        column = i % columns;
        row = i / columns;
        return false;
    }
    column = chunk->column;
    row = chunk->row;
    box = {chunk->box[0], chunk->box[1], chunk->box[2], chunk->box[3], chunk->box[4], chunk->box[5]};
    return true;
}

int LandscapePathTerrain::getPatchCellsX() const { return LandChunk::kCells; }
int LandscapePathTerrain::getPatchCellsZ() const { return LandChunk::kCells; }
float LandscapePathTerrain::getCellSize() const { return m_landscape.tileSize(); }

Frustum::Box LandscapePathTerrain::getDefaultPatchBox() const
{
    // The whole map from far below to far above: a patch without bounds is never culled away.
    return {0.0f, m_landscape.worldWidth(), -100000.0f, 100000.0f, -m_landscape.worldDepth(), 0.0f};
}

float LandscapePathTerrain::getHeight(float x, float mapZ) const { return m_landscape.getHeight(x, mapZ); }
