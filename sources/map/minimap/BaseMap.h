/** @file BaseMap.h The base of the level maps: the map's world extent and the level's mini-map. */
#pragma once

#include <cstdint>

class CBaseMiniMap;

/**
 * The base of the level maps (the battle map, and the campaign map later): gives the map's extent
 * in world units and holds the level's mini-map. Borrows the mini-map: the level map's owner makes
 * and deletes it with the map's scene objects.
 */
class CBaseMap {
public:
    CBaseMap() = default;
    virtual ~CBaseMap() = default;
    /// The map's extent along x and along z in world units.
    virtual float getSizeX() const = 0;
    virtual float getSizeZ() const = 0;

    void showMiniMap();
    void hideMiniMap();
    void toggleMiniMap();
    void refreshMiniMap();

    uint16_t outlineHeight = 0;  ///< the plane on which the camera outline is taken (the battle map: 100)
    CBaseMiniMap* miniMap = nullptr;
};
