/** @file SLZoneMapEditor.h The zone grid drawn over the strategic map and painted for map makers. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

class CPolyLineRenderObject;
class CSceneManager;
class SLZoneMap;
struct lua_State;

/**
 * Shows a zone map as a picture over the map's rectangle with its cell grid, and paints zone
 * values into it: a cell of value 255 (no zone) shows red, any other value v the grey v/255. The
 * picture (one texel a cell, cell (x, y) at texel row x, column y) is kept here and, where the game
 * has its texture container, in the texture `kTextureName`; the grid is a line per cell row and
 * column, in `kGridColour`.
 *
 * The Lua globals "sl_zone_map_editor_shift_y" (a number added to both corners' height) and
 * "sl_zone_map_editor_set_brush_size" (an integer) reach the editor that exists.
 *
 * Owns: the picture, the grid's line object (in the scene's list `kRenderList` while attached),
 * the texture. Borrows the zone map and the scene. Main thread only.
 */
class SLZoneMapEditor : public OCC::Singleton<SLZoneMapEditor> {
public:
    static constexpr const char* kTextureName = "SLZoneMapEditor__";
    /// Alpha 79, red, green and blue 175.
    static constexpr uint32_t kGridColour = 0x4FAFAFAFu;
    /// The picture's quad: white at half alpha, so the map shows through.
    static constexpr uint32_t kQuadColour = 0x80FFFFFFu;
    static constexpr uint32_t kNoZoneTexel = 0xFFFF0000u;
    static constexpr int kRenderList = 4;

    explicit SLZoneMapEditor(CSceneManager* scene);
    ~SLZoneMapEditor() override;

    /// The zone map shown over the rectangle of the corners: grid lines and picture made anew.
    void attach(SLZoneMap* zones, const Vector3& minCorner, const Vector3& maxCorner);
    /// Switched on, the zone map is saved first (under its file name); only an active editor draws.
    void setActive(bool on);
    bool isActive() const { return active; }
    /// The zone value under the point becomes the picked one; false outside the grid.
    bool pick(const Vector3& point);
    uint8_t getPicked() const { return picked; }
    /**
     * The brush's square about the point's cell set to the value: the cells less than half the
     * brush size (rounded down) away in both directions. Refused (false) within half a brush of the
     * grid's edge; a brush of 0 or 1 changes no cell.
     */
    bool paint(const Vector3& point, uint8_t value);
    /// Every texel written again from the grid (transparent black where a texel has no cell).
    void updateTexture();
    /// Grid lines and picture gone.
    void release();

    void shiftY(float dy);
    void setBrushSize(int size) { brushSize = size; }
    int getBrushSize() const { return brushSize; }
    const Vector3& getMinCorner() const { return minCorner; }
    const Vector3& getMaxCorner() const { return maxCorner; }
    /// The grid's segments, two points each.
    const std::vector<Vector3>& getGridLines() const { return gridLines; }
    /// The picture: `getTextureSide()` texels a row, as many rows; the texture-coordinate scales of the grid's part.
    const std::vector<uint32_t>& getTexels() const { return texels; }
    int getTextureSide() const { return textureSide; }
    float getScaleU() const { return scaleU; }
    float getScaleV() const { return scaleV; }
    /// The texel a zone value shows as.
    static uint32_t texelOf(uint8_t value);

private:
    static int luaShiftY(lua_State* L);
    static int luaSetBrushSize(lua_State* L);
    void writeTexel(int x, int y, uint32_t colour);
    void uploadTexture();
    void rebuildShape();

    CSceneManager* scene;
    SLZoneMap* zones = nullptr;
    bool active = false;
    Vector3 minCorner{0, 0, 0}, maxCorner{0, 0, 0};
    std::vector<Vector3> gridLines;
    std::vector<Vector3> quad;
    std::vector<uint32_t> texels;
    int textureSide = 0;
    float scaleU = 0.0f, scaleV = 0.0f;
    uint8_t picked = 0;
    int brushSize = 2;
    CPolyLineRenderObject* shape = nullptr;
    bool globalsRegistered = false;
};
