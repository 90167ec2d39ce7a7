/** @file FogOfWar.h A player's fog of war: how well it sees each landscape cell, and the picture the battle draws of it. */
#pragma once

#include "core/maths/Vector.h"
#include "render/device/Texture.h"
#include "tacticlevel/level/TLPlayer.h"

#include <cstdint>
#include <vector>

class TLBaseUnit;

/**
 * One byte per landscape cell: 0 unseen; a circle of radius r cells gives each cell at distance
 * δ from its centre trunc(r − δ) (at most 255) when that is more than the cell holds. The owner's
 * living squads light the grid at each rebuild (planes unit by unit, others at their first living
 * unit, radius their view radius).
 *
 * The local player's grid is painted into `texels()`: a square of `textureSize()` texels (the
 * grid width rounded up to a power of two), ARGB with all four channels equal: white for 0, then
 * 0xC0, 0x80, 0x40 and black from 4 up. The picture goes into two textures every player's fog
 * shares, "FowTexture__" that the landscape draws its fog from and "FowTexture1__" for the
 * mini-map (turned a quarter when `d_minimapRotateAngle` is 1); each rebuild binds the first
 * (or a black one while there is none) and its world-to-texel scale to the scene's shared effect.
 *
 * Owns: its grid and picture; shares the two textures with every other fog (deleting any fog
 * drops them, the next request makes them again). Lifetime: the player's fog part.
 */
class CFogOfWar : public PlayerFogPart {
public:
    struct Circle {
        int cx, cz;
        float radius;
    };

    explicit CFogOfWar(TLPlayer* owner);
    ~CFogOfWar() override;
    CFogOfWar(const CFogOfWar&) = delete;
    CFogOfWar& operator=(const CFogOfWar&) = delete;

    /// The shared fog picture: 0 the landscape's, 1 the mini-map's (made, in full fog, when not held yet).
    TexturePtr getFogTexture(int which);
    /// Makes both shared textures at this fog's texture size (or takes those held).
    void createFogTextures();

    // PlayerFogPart
    void rebuild() override { RebuildFog(); }
    bool isPointInFog(const Vector3& point) const override { return IsPointInFog(point); }
    void reveal(const Vector3& point, float radius) override;

    /// The switch every player's fog shares; the level turns it on (off for the menu's live map).
    static void SetFogEnabled(bool on);
    static bool IsFogEnabled();

    /// Makes the grid when there is none (width × height cells).
    void ensureGrid(int width, int height);
    void AddCircleToFog(int cx, int cz, float radius);
    bool IsPointInFog(const Vector3& point) const;
    /// Whether the unit stands in the fog (IsPointInFog of its position); false for no unit.
    bool isUnitInFog(const TLBaseUnit* unit) const;
    float getExploredFraction() const;
    /// Lights the grid from the owner's squads (over the level's landscape).
    void RebuildFog();
    /// The same from given circles over a grid of the given size: cleared, lit, painted when the owner is the local player.
    void rebuildFromCircles(int width, int height, const std::vector<Circle>& circles, bool paint);
    /// Paints the grid into the picture (with fill: the grid first all 255, so the picture is clear).
    void updateFogTextures(bool fill);

    uint8_t cell(int x, int z) const { return grid.empty() ? 0 : grid[size_t(z) * width + size_t(x)]; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int textureSize() const { return texSize; }
    const std::vector<uint32_t>& texels() const { return picture; }
    bool texelsChanged() const { return changed; }
    void texelsUploaded() { changed = false; }

private:
    /// The picture into both shared textures.
    void uploadTextures();
    /// The cell of a world point (the tile of the battle map).
    void worldToCell(const Vector3& p, int& x, int& z) const;

    TLPlayer* owner = nullptr;
    int texSize = 18;
    std::vector<uint8_t> grid;
    int width = 0, height = 0;
    std::vector<uint32_t> picture;
    bool changed = false;
};

/// Removes both shared fog textures from the texture container.
void DropFogTextures();
/**
 * Binds the landscape's fog picture "FowTexture__" (the fog, or the arrange mode's shading)
 * and its world-to-texel scale to the scene's shared effect; a black picture (nothing hidden)
 * while there is none. Nothing without a scene or a texture container.
 */
void BindSceneFogTexture();

/**
 * The battle's fog of war switched on or off as a whole: the fog grid and the units' visibility
 * test (with it off every unit shows); the first player's fog is drawn again at once.
 */
void SetBattleFogOfWar(bool on);

/// Gives every player but the animals' a CFogOfWar.
void InstallFogOfWar();

/// Whether the fog's rows of sight are worked out eight cells at a time (AVX2); both ways give the same cells.
bool fogWideRows();
/// Whether the processor runs the eight-cell rows and the environment lets the fog use them.
bool fogWideRowsAvailable();
/// Uses the eight-cell rows from now on (`wide`, when available) or the portable ones; false, changing nothing,
/// for wide rows the processor lacks.
bool setFogWideRows(bool wide);
