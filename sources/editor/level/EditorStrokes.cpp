/** @file EditorStrokes.cpp The landscape strokes: land textures, colours, path tiles and heights under the brush. */
#include "editor/level/CEditor.h"

#include <algorithm>

#include "app/input/InputEvents.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ObjectCtrls.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "physics/game/PhysicManager.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "world/Landscape.h"

namespace {

/// How much one call of a Ctrl height stroke raises or lowers the ground.
constexpr float kRaiseStep = 3.0f;

/// The user path tile types of a paint mode for the left and the right button (−1: nothing).
struct TileTypes {
    int mode;
    int left[2];
    int right;
};
constexpr TileTypes kTileTypes[] = {
    {2, {0, 3}, 1},   // Ford: a ford is type 0 laid over by 3
    {3, {2, -1}, 3},  // Water
    {5, {5, -1}, 4},  // Height1
    {6, {6, -1}, 4},  // Height2
    {7, {7, -1}, 4},  // Height3
    {8, {8, -1}, -1}, // Remove obstacles
};

}  // namespace

void CEditor::applyLandStroke(const input_events::MouseEvent& event)
{
    CLandscape* land = getLandscape();
    if (!land || !brush) return;
    const float cell = land->tileSize();
    const Vector3 position = brush->getPosition();
    const int cellX = int(position.x / cell);
    const int cellZ = int(-position.z / cell);
    const int size = brush->getSize();
    const bool left = leftHeld;
    const bool ctrl = (event.modifiers & input_events::MOD_CTRL) != 0;
    if (toolMode == TOOL_LAND_TEXTURES) {
        intensity = std::min(intensity + intensityStep, maxIntensity);
        const int mode = panels.landTextures ? panels.landTextures->getPaintMode() : 0;
        const size_t brushIndex = size_t(std::max(0, gizmo->landscapeBrushIndex));
        if (mode == 0) {
            if (left) land->PaintTexture(cellX, cellZ, gizmo->textureIndex, intensity, brushIndex);
            else land->EraseTexture(cellX, cellZ, gizmo->textureIndex, intensity, brushIndex);
            return;
        }
        if (mode == 1) {
            const uint32_t colour = panels.landTextures ? panels.landTextures->getColour() : 0xFFFFFFFFu;
            land->PaintColour(cellX, cellZ, intensity, brushIndex, colour);
            return;
        }
        const int layer = PathLayerMask::firstLayer();
        CTacticPassabilityMap* passability = getParts().path ? getParts().path->passability() : nullptr;
        if (layer < 0 || !passability) return;
        for (const TileTypes& types : kTileTypes) {
            if (types.mode != mode) continue;
            // Heights 1 to 3 hold on every higher layer too.
            const int lastLayer = mode >= 5 && mode <= 7 ? 2 : layer;
            for (int l = layer; l <= lastLayer; ++l) {
                if (left) {
                    for (int type : types.left)
                        if (type >= 0) passability->addUserTiles(cursorPoint, float(size), l, type);
                } else if (types.right >= 0) {
                    passability->addUserTiles(cursorPoint, float(size), l, types.right);
                }
            }
        }
        return;
    }
    if (toolMode != TOOL_HEIGHTS) return;
    const uint16_t h = brush->getToolValue(2);
    const uint16_t action = brush->getToolValue(0);
    const int radius = int(float(size) / cell) + 1;
    const bool inRange = h >= minHeight && h <= maxHeight;
    bool changed = false;
    if (left && inRange && !ctrl && action == 0) {
        land->SetHeightCircle(cellX, cellZ, radius, float(h));
        changed = true;
    } else if (action == 0 && ctrl) {
        land->RaiseCircle(cellX, cellZ, radius, left ? kRaiseStep : -kRaiseStep);
        changed = true;
    } else if (action == 1 && left && inRange && !strokes.smoothed) {
        land->SmoothCircle(cellX, cellZ, radius);
        strokes.smoothed = true;
        changed = true;
    }
    if (!changed) return;
    // The trees under the stroke stand on the new ground.
    if (CTreeContainer* trees = CTreeContainer::getInstance()) {
        std::vector<CTacticTree*> near;
        trees->collectTreesInRadius(position, float(radius + 2) * cell * 1.5f, near, true, true);
        for (CTacticTree* t : near) {
            Vector3 p = t->getPosition();
            p.y = land->GetHeight(p);
            SelectedTrees::placeTree(t, p);
        }
    }
}
