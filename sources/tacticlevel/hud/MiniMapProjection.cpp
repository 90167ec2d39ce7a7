/** @file MiniMapProjection.cpp The mini-map's projections. */
#include "tacticlevel/hud/MiniMapProjection.h"

#include <algorithm>

#include "world/Landscape.h"

// A null landscape zeroes the whole grid; the mapping methods below test for the zero spans and
// scales this leads to.
void MiniMapProjection::setGrid(const CLandscape* landscape)
{
    totalX = landscape ? landscape->cellColumns() : 0;
    totalZ = landscape ? landscape->cellRows() : 0;
    playX = landscape ? landscape->playWidth() : 0;
    playZ = landscape ? landscape->playHeight() : 0;
    tileWidth = tileDepth = landscape ? landscape->tileSize() : 0.0f;
}

// The division is on integers, so an odd surplus is rounded down: 101 tiles with 80 playable give
// a border of 10 tiles, not 10.5.
float MiniMapProjection::borderX() const { return float((totalX - playX) / 2) * tileWidth; }
float MiniMapProjection::borderZ() const { return float((totalZ - playZ) / 2) * tileDepth; }

Vector3 MiniMapProjection::worldToMiniMap(const Vector3& p) const
{
    const float spanX = float(playX) * tileWidth, spanZ = float(playZ) * tileDepth;
    const float across = spanX > 0 ? (p.x - borderX()) / spanX : 0.0f;
    // World z falls as the map goes down, hence the minus sign: z = −borderZ() is the top edge.
    const float down = spanZ > 0 ? (-p.z - borderZ()) / spanZ : 0.0f;
    float x = across * width, y = down * height;
    if (rotate == 1) {
        y = across * width;
        // With width and height 170, across 0.25 and down 0.5 give x = 85 and y = 42.5.
        x = kPictureSpan - down * height;
    }
    // Clamping comes before the origin is added, so points outside the playable part stick to the
    // picture's edge.
    x = std::clamp(x, 0.0f, kPictureSpan);
    y = std::clamp(y, 0.0f, kPictureSpan);
    return Vector3(x + origin.x, y + origin.y, origin.z);
}

void MiniMapProjection::worldToPanel(Vector3& p) const
{
    const float sx = width > 0 ? float(playX) * tileWidth / width : 0.0f;
    const float sz = height > 0 ? float(playZ) * tileDepth / height : 0.0f;
    if (sx == 0 || sz == 0) return;
    p.x = std::clamp((p.x - float(totalX - playX) * tileWidth * 0.5f) / sx, 0.0f, width) + placement.x;
    // The pixel row is computed from p.z and stored in p.y; p.z keeps its world value. Rotation is
    // not applied here.
    p.y = std::clamp(-(p.z + float(totalZ - playZ) * tileDepth * 0.5f) / sz, 0.0f, height) + placement.y;
}

Vector3 MiniMapProjection::panelToWorld(float px, float py, float left, float top, float w, float h) const
{
    const int mapX = playX, mapZ = playZ;
    const int gridX = std::max(totalX, mapX), gridZ = std::max(totalZ, mapZ);
    // Both scales take the x tile size, as the landscape's tiles are square.
    const float kx = w > 0 ? tileWidth * float(mapX) / w : 0.0f;
    const float kz = h > 0 ? tileWidth * float(mapZ) / h : 0.0f;
    const float ox = float(gridX - mapX) * tileWidth * 0.5f, oz = float(gridZ - mapZ) * tileDepth * 0.5f;
    float u = 0, v = 0;
    if (rotate == 0) {
        u = px - left;
        v = py - top;
    } else if (rotate == 1) {
        u = py - top;
        v = w - (px - left);
    }
    // Plain orientation, 120 tiles with 100 playable, tile size 10, element 200 wide: a press 50
    // pixels from the left gives 100 + 50 × 5 = 350.
    return Vector3(ox + u * kx, 0, -(v * kz) - oz);
}
