/** @file Brushes.h The map editor's brush: the mark under the cursor, the nine brush sizes and the tools' values. */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/maths/Vector.h"

class CSceneManager;
class CLandscape;
class CSimpleRenderObject;

/** What the brush reads of the level it stands on (the editor, or a test's stand-in). */
class BrushHost {
public:
    virtual ~BrushHost() = default;
    /// The scene the brush's marks are drawn in; null draws nothing.
    virtual CSceneManager* brushScene() const = 0;
    virtual const CLandscape* brushLandscape() const = 0;
    /// The ground point under the mouse.
    virtual Vector3 brushCursorPoint() const = 0;
};

/**
 * The brush of the map editor. It follows the cursor over the landscape drawn either as one
 * textured square ("Brush.tga", picture mode, the land-texture tool) centred on the tile under
 * the cursor, or as a ring of small dots ("Brush.bmp", ring mode: heights, objects, roads)
 * around the cursor whose radius is the size of the current level. Strokes read `getPosition`
 * (where the last update put the brush), `getSize` and the tool values the panels leave here.
 *
 * Levels run from 1 to 9 (a landscape brush picture may ask for more: the square then grows,
 * while every size lookup reads the ninth size). The current level is 0 before the first build
 * and kForceRebuild just before a forced rebuild, so `setBrushSize` with the same level draws
 * again.
 *
 * Tool values: a growable array of 16-bit values, kUnset where nothing was stored; index 0 is
 * the tool's switch or chosen object type, index 2 the heights tool's target height.
 *
 * Owns: its render objects, each in render list 8 of the host's scene while it exists (the
 * scene manager keeps them in its list; the brush takes them out again). Borrows the host.
 */
class CBrushes {
public:
    static constexpr uint16_t kUnset = 0xFFFF;
    static constexpr uint16_t kForceRebuild = 0xFFFF;
    static constexpr int kLevels = 9;
    static constexpr int kRenderList = 8;
    /// The largest brush size a configuration may set: a ring has one dot per two units of its radius.
    static constexpr int kMaxSize = 2048;
    static constexpr const char* kPictureTexture = "Brush.tga";
    static constexpr const char* kDotTexture = "Brush.bmp";

    /// One tile of a list of tiles: its column and row.
    struct TileRecord {
        int32_t x = 0;
        int32_t z = 0;
    };

    explicit CBrushes(BrushHost* host);
    ~CBrushes();
    CBrushes(const CBrushes&) = delete;
    CBrushes& operator=(const CBrushes&) = delete;

    /// Follows the cursor (see the class comment); nothing without a host.
    virtual void update();
    void updateIfVisible();
    /// Draws the brush of that level (0 is taken as 1); the same level as now changes nothing.
    void setBrushSize(int level);
    void show();
    void hide();
    /// Picture or ring mode; a real change rebuilds the marks at the same level.
    void setPictureMode(bool picture);
    uint16_t getToolValue(size_t index) const;
    void setToolValue(uint16_t value, size_t index);
    void clearRenderObjects();
    void reset();
    /// The tiles nearest-first from the tile under the brush position (equal distances keep their order).
    void sortByDistance(std::vector<TileRecord>& records) const;
    /// Whether the tile lies inside the landscape's grid.
    bool isTileOnMap(int x, int z) const;

    /// The size of the current level (world units).
    int getSize() const { return sizeOfLevel(currentLevel); }
    /// The size of a level, the level taken into 1..9.
    int sizeOfLevel(int level) const;
    const std::array<uint16_t, kLevels>& getSizes() const { return sizes; }
    uint16_t getCurrentLevel() const { return currentLevel; }
    bool isPictureMode() const { return pictureMode; }
    bool isVisible() const { return visible; }
    const Vector3& getPosition() const { return position; }
    const std::vector<uint16_t>& getToolValues() const { return toolValues; }
    const std::string& getObjectName() const { return objectName; }
    void setObjectName(const std::string& name) { objectName = name; }
    CSimpleRenderObject* getPicture() const { return picture; }
    const std::vector<CSimpleRenderObject*>& getDots() const { return dots; }
    uint16_t getPictureHalfSide() const { return pictureHalfSide; }

    /// The nine sizes of a configuration text ("%d" up to nine times; defaults where it stops or holds no usable size).
    static std::array<uint16_t, kLevels> parseSizes(const std::string& text, int tileSize);

private:
    float tileSize() const;

    bool pictureMode = true;
    BrushHost* host;
    std::string dotTexture = kDotTexture;
    std::string objectName;
    std::vector<uint16_t> toolValues{1};
    uint16_t currentLevel = 0;
    std::array<uint16_t, kLevels> sizes{};
    uint16_t pictureHalfSide = 0;
    Vector3 position{0, 0, 0};
    bool visible = true;
    CSimpleRenderObject* picture = nullptr;
    std::vector<CSimpleRenderObject*> dots;
};
