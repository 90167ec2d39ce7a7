/** @file LandTextureSet.h The palette of ground tiles of a map and the atlas texture they are copied into. */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "platform/gfx/Image.h"
#include "render/device/Texture.h"

/// One ground tile: its name, size, tint and the atlas texture coordinates of its corners.
struct LandTile {
    std::string name;
    int width = 0;
    int height = 0;
    std::array<float, 4> colour{};  ///< r, g, b, a in 0..1
    float uL = 0, vT = 0, uR = 0, vB = 0;
};

/**
 * Reads a texture-set file (the tiles and the atlas geometry) and makes the atlas ready: tile k
 * sits at column k mod P, row k div P of the atlas (P = SetWidth / TileWidth), level by level.
 *
 * The atlas is built once on the CPU and cached as an uncompressed DDS under the writable cache
 * folder of the game root (never in the data). The cache is rebuilt whenever the set file or one
 * of its tile images is newer than it, so edits to the set are seen on the next load.
 *
 * Owns: the tile list and the atlas handle. Lifetime: owned by the landscape; one at a time.
 */
class CLandTextureSet : public OCC::Singleton<CLandTextureSet> {
public:
    /// Where atlases are cached (relative to the game root), and the map-name sub-folder below it.
    static constexpr const char* kCacheFolder = "cache\\LandTextures\\";
    static constexpr int kInset = 20;  ///< texels kept off every tile edge by the texture coordinates

    CLandTextureSet();
    ~CLandTextureSet() override;

    /// Reads the set file and makes the atlas ready; false (ERROR logged) when the file is missing or unreadable.
    bool Load(const std::string& name, const std::string* mapName);
    /// Finds a fresh cached atlas or builds it; false only when the atlas cannot be made.
    bool CreateTexture(const std::vector<std::string>& names, const std::vector<std::string>& paths,
                       const std::vector<std::array<float, 4>>& colours, const std::string* mapName);

    const TexturePtr& GetAtlas() const { return m_atlas; }
    const std::vector<LandTile>& tiles() const { return m_tiles; }
    const std::string& atlasName() const { return m_atlasName; }
    const std::string& setFileName() const { return m_setFileName; }
    /// The cache file the last CreateTexture used (game path).
    const std::string& cachePath() const { return m_cachePath; }
    /// Whether the last CreateTexture built the atlas (false: it took the cached file).
    bool builtLastTime() const { return m_built; }
    int setWidth() const { return m_setWidth; }
    int setHeight() const { return m_setHeight; }
    int tileWidth() const { return m_tileWidth; }
    int tileHeight() const { return m_tileHeight; }
    int mipMapCount() const { return m_mipCount; }
    /// Tiles the atlas has room for (P * Q).
    int capacity() const;

    /// The atlas image made from the tiles (also used by tools that show a palette).
    bool buildAtlasImage(const std::vector<std::string>& paths, size_t count, gfx::Image& atlas) const;

private:
    void BuildTiles(size_t count, const std::vector<std::string>& names, const std::vector<std::array<float, 4>>& colours);
    bool cacheIsFresh(const std::string& cacheFile, const std::vector<std::string>& paths) const;
    void loadAtlasFromCache(const std::string& folder);

    TexturePtr m_atlas;
    std::vector<LandTile> m_tiles;
    std::string m_atlasName;
    std::string m_setFileName;
    std::string m_cachePath;
    int m_setWidth = 0, m_setHeight = 0;
    int m_tileWidth = 0, m_tileHeight = 0;
    int m_mipCount = 0;
    bool m_built = false;
};
