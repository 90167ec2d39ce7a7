/** @file CTacticMap.h The static world of one battle: the map data file, trees, misc objects, tiles and crows. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "map/minimap/BaseMap.h"

class CSceneManager;
class CLandscape;
namespace Scene {
class TreesRenderObject;
}
class LevelTreesPart;
class LevelMiscsPart;
class LevelPathPart;
class LevelLoadingPart;
class LevelMiniMapPart;
class TLCamera;

/**
 * The tile grid of the maps: cells of `w_tileSize` world units, read when a map is made (the
 * game's configuration has set the variable long before, so in the game it is read once).
 */
struct MapTiles {
    int sizeX = 2, sizeZ = 2;
    int halfX = 1, halfZ = 1;
    float inverseX = 0.5f, inverseZ = 0.5f;
    /// The grid as last read (read at the first call when no map has been made yet).
    static const MapTiles& get();
    /// Reads `w_tileSize` again (2 when it is unset or not positive).
    static void readVariable();
};

/**
 * Owns the static world of one battle and its file. The tree types and trees, the misc objects
 * and the AI zones belong to their parts, which the level hands over; the map reads and writes
 * their sections of the map data file (".mpa", see MapDataFile.h) and gives the landscape its
 * block. While attached to the level's scene it owns the trees render object (render list 8).
 *
 * States: unloaded (after construction or unload), loaded (after a load or a new empty map).
 * The level's map loader runs: unload, detachTrees, load (which attaches), then the map's
 * description (tree colours, crows).
 *
 * Owns: the trees render object, unless the trees part keeps its own. Borrows: the landscape, the scene and the parts, which the
 * level keeps alive as long as the map. Lifetime: made by the level's constructor, deleted by
 * its destructor. Main thread only.
 */
class CTacticMap : public CBaseMap, public OCC::Singleton<CTacticMap> {
public:
    struct Parts {
        LevelTreesPart* trees = nullptr;
        LevelMiscsPart* miscs = nullptr;
        LevelPathPart* path = nullptr;
        LevelLoadingPart* loading = nullptr;
        LevelMiniMapPart* miniMap = nullptr;
    };
    /// What the level does when the map clears or fills: its map content, its unit managers.
    struct Owner {
        virtual ~Owner() = default;
        virtual void clearMapContent() {}
        virtual void createUnitManagers() {}
        virtual bool isEditor() const { return false; }
    };

    CTacticMap(CLandscape* landscape, CSceneManager* scene, Parts parts, Owner* owner);
    ~CTacticMap() override;
    CTacticMap(const CTacticMap&) = delete;
    CTacticMap& operator=(const CTacticMap&) = delete;

    float getSizeX() const override;
    float getSizeZ() const override;

    /// The mini-map part while the map is attached to a scene and the part made its mini-map (not owned);
    /// the base's `miniMap` is that part's render object.
    LevelMiniMapPart* miniMapPart() const { return miniMapHolder; }

    /// Reads a map data file through the file system; false for an empty name, a missing file or a landscape it refuses.
    bool load(const std::string& path);
    /// Reads map data handed over as bytes (a game save carries them); `name` labels the map.
    bool loadBytes(const std::string& name, const uint8_t* file, size_t size);
    /// The same from the file's content, already unpacked.
    bool loadContent(const std::string& name, const std::vector<uint8_t>& content);
    /// Writes the map data file `g_pathToMaps` + name (the last name when empty); false when it cannot.
    bool save(const std::string& name);
    /// The file bytes a save writes.
    bool saveBytes(std::vector<uint8_t>& file) const;
    /// Replaces the map by an empty one of that many tiles.
    void createEmpty(int tilesX, int tilesZ, const std::string& name);
    bool unload();
    bool attachToScene(CSceneManager* scene);
    bool detachTrees(CSceneManager* scene);

    void SetMaterialTreesDiffuse(const std::array<float, 4>& colour);
    void SetMaterialTreesAmbient(const std::array<float, 4>& colour);
    const std::array<float, 4>& getTreeDiffuse() const { return treeDiffuse; }
    const std::array<float, 4>& getTreeAmbient() const { return treeAmbient; }

    static void WorldToTile(const Vector3& point, int& tileX, int& tileZ);
    /// The same into a shared pair the next call overwrites.
    static const int* WorldToTile(const Vector3& point);
    Vector3 TileToWorld(int tileX, int tileZ) const;

    /// A tree of the type at the point's x and z, at the ground's height; false for an unknown type.
    bool addTreeAt(const Vector3& point, int type);
    /// Scatters `tl_crowsCount` crow squads over the bounds for the animals player.
    void spawnCrows(class LevelUnitsPart& units, int animalsPlayer);

    /// The bounds rectangle: corner (x0, −z0), width and depth in world units.
    void boundsRectangle(float& x0, float& z0, float& width, float& depth) const;

    bool isLoaded() const { return loaded; }
    const std::string& getFileName() const { return fileName; }
    void setFileName(const std::string& name) { fileName = name; }
    Scene::TreesRenderObject* getTreesRender() const { return treesRender; }
    uint16_t getMaxHeight() const { return maxHeight; }
    uint16_t getMinHeight() const { return minHeight; }
    /// The data version of the last file read.
    int getLoadedVersion() const { return loadedVersion; }

private:
    /// Reads the content of a map data file; `name` labels log entries.
    bool readContent(const std::string& name, const std::vector<uint8_t>& content);
    void prepareScene();
    void stage(const char* key);
    void step();

    LevelMiniMapPart* miniMapHolder = nullptr;
    std::array<float, 4> treeDiffuse{1, 1, 1, 1};
    std::array<float, 4> treeAmbient{1, 1, 1, 1};
    Scene::TreesRenderObject* treesRender = nullptr;
    bool ownsTreesRender = true;  ///< false when the trees part keeps the object in the scene itself
    bool loaded = false;
    uint16_t maxHeight = 500;
    uint16_t minHeight = 0;
    std::string fileName;
    int loadedVersion = 0;

    CLandscape* landscape;
    CSceneManager* scene;
    Parts parts;
    Owner* owner;
};

/** The whole map seen from high above (a developer key); nothing without a tactical map. */
void ShowWholeMapCamera(TLCamera* camera);
