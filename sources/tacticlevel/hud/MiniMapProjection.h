/** @file MiniMapProjection.h How the battle's mini-map maps world points to its pixels and its panel's pixels back to the world. */
#pragma once

#include "core/maths/Vector.h"

class CLandscape;

/**
 * The landscape's tile grid as the mini-map sees it: the whole grid, the playable part in its
 * middle and the tile size, with the mini-map's size, screen origin and placement in pixels.
 * rotate 1 turns the map a quarter turn (x runs down the mini-map, z from right to left); other
 * values than 0 and 1 keep the plain orientation for pictures and give no point for clicks.
 */
struct MiniMapProjection {
    static constexpr float kPictureSpan = 170.0f;  ///< the picture quad is 171 pixels; points clamp to 0..170

    int totalX = 0, totalZ = 0;  ///< tiles of the whole grid
    int playX = 0, playZ = 0;    ///< tiles of the playable part
    float tileWidth = 0, tileDepth = 0;
    float width = 0, height = 0;  ///< the mini-map's size in pixels
    Vector3 origin{0, 0, 0};      ///< its screen origin
    Vector3 placement{0, 0, 0};   ///< its placement (the panel element's corner)
    int rotate = 0;

    /// The grid of the landscape (no landscape: all zero).
    void setGrid(const CLandscape* landscape);
    /// The border along x or z: half the tiles outside the playable part, whole tiles, in world units.
    float borderX() const;
    float borderZ() const;
    /// The mini-map's screen pixel of a world point (clamped to the picture, moved by the origin).
    Vector3 worldToMiniMap(const Vector3& p) const;
    /// The pixel inside the placement rectangle; unchanged when the mini-map has no size.
    void worldToPanel(Vector3& p) const;
    /// The world point of a press at (px, py) on an element whose corner is (left, top) and size w × h.
    Vector3 panelToWorld(float px, float py, float left, float top, float w, float h) const;
};
