/** @file MiniMapFogSource.h Where the battle's mini-map takes the local fog's picture from. */
#pragma once

#include "render/device/Texture.h"

/**
 * The local player's fog picture as a texture on the device (white where the player has seen
 * nothing), kept by the side that uploads the fog for the landscape. That side installs one for
 * the battle and removes it (install(nullptr)) before it goes; with none installed the mini-map
 * draws the map without fog. Main thread only.
 */
class MiniMapFogSource {
public:
    virtual ~MiniMapFogSource() = default;
    /// The picture with its size in texels; empty while there is none.
    virtual TexturePtr fogPicture(int& width, int& height) const = 0;

    static MiniMapFogSource* installed();
    static void install(MiniMapFogSource* source);
};
