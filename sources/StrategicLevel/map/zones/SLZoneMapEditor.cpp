/** @file SLZoneMapEditor.cpp The zone grid's picture and lines over the strategic map, its painting and picking. */
#include "StrategicLevel/map/zones/SLZoneMapEditor.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "core/diag/Profiler.h"
#include "engine/script/ScriptManager.h"
#include "platform/gfx/Device.h"
#include "render/device/Texture.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"

namespace {

constexpr const char* kShiftGlobal = "sl_zone_map_editor_shift_y";
constexpr const char* kBrushGlobal = "sl_zone_map_editor_set_brush_size";

int nextPowerOfTwo(int n)
{
    // Gives the smallest power of two not below n: 200 gives 256, 256 stays 256, and anything up
    // to 1 gives 1. n must not exceed 2^30, or the doubling would overflow an int.
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

SLZoneMapEditor::SLZoneMapEditor(CSceneManager* sceneManager) : scene(sceneManager)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    scripts->registerFunction(kShiftGlobal, luaShiftY);
    scripts->registerFunction(kBrushGlobal, luaSetBrushSize);
    globalsRegistered = true;
}

SLZoneMapEditor::~SLZoneMapEditor()
{
    release();
    if (!globalsRegistered) return;
    // The script manager is asked for again because it or its Lua state may have gone since
    // construction. Setting the globals to nil stops scripts from calling into an editor that no
    // longer exists.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && scripts->getState()) {
        scripts->setGlobal(kShiftGlobal, scripts->createNilObject());
        scripts->setGlobal(kBrushGlobal, scripts->createNilObject());
    }
}

int SLZoneMapEditor::luaShiftY(lua_State* L)
{
    // The type test is strict: a numeric string such as "5" is ignored, though lua_tonumber would
    // convert it. Returning 0 tells Lua that there are no results.
    if (SLZoneMapEditor* editor = getInstance(); editor && lua_type(L, 1) == LUA_TNUMBER) editor->shiftY(float(lua_tonumber(L, 1)));
    return 0;
}

int SLZoneMapEditor::luaSetBrushSize(lua_State* L)
{
    if (SLZoneMapEditor* editor = getInstance(); editor && lua_type(L, 1) == LUA_TNUMBER) {
        // A size beyond an int's range is no brush a grid could take.
        const double size = lua_tonumber(L, 1);
        // NaN fails both comparisons, so it never reaches the cast. Fractions are cut off: 3.9
        // sets 3.
        if (size >= -1e9 && size <= 1e9) editor->setBrushSize(int(size));
    }
    return 0;
}

uint32_t SLZoneMapEditor::texelOf(uint8_t value)
{
    if (value == 255) return kNoZoneTexel;
    // The value is repeated in red, green and blue under full alpha, giving an opaque grey: 0x40
    // becomes 0xFF404040.
    return 0xFF000000u | uint32_t(value) << 16 | uint32_t(value) << 8 | uint32_t(value);
}

void SLZoneMapEditor::attach(SLZoneMap* zoneMap, const Vector3& minimum, const Vector3& maximum)
{
    // Whatever was drawn for an earlier grid goes first, so a null or empty zone map leaves
    // nothing on screen. The zone map is only pointed to and must outlive its use here.
    release();
    zones = zoneMap;
    minCorner = minimum;
    maxCorner = maximum;
    const int w = zones ? zones->getWidth() : 0, h = zones ? zones->getHeight() : 0;
    if (w <= 0 || h <= 0) return;
    const float cellWidth = std::fabs(maxCorner.x - minCorner.x) / float(w);
    const float cellDepth = std::fabs(maxCorner.z - minCorner.z) / float(h);
    for (int t = 0; t < h; ++t) {
        // Rows count from maxCorner.z downwards, matching the grid's origin at the north edge.
        // Each line is two points in a row; their height stays 0 here because rebuildShape fills
        // it in.
        gridLines.emplace_back(minCorner.x, 0.0f, maxCorner.z - float(t) * cellDepth);
        gridLines.emplace_back(maxCorner.x, 0.0f, maxCorner.z - float(t) * cellDepth);
    }
    for (int u = 0; u < w; ++u) {
        gridLines.emplace_back(minCorner.x + float(u) * cellWidth, 0.0f, maxCorner.z);
        gridLines.emplace_back(minCorner.x + float(u) * cellWidth, 0.0f, minCorner.z);
    }
    // Cell (x, y) lies at texel row x, column y: the picture is square, so both sides hold the grid.
    textureSide = nextPowerOfTwo(std::max(w, h));
    // The scales are the part of the square picture that the grid fills. A 200 by 120 grid gets a
    // side of 256, so scaleU is 0.78125 and scaleV is 0.46875.
    scaleU = float(w) / float(textureSide);
    scaleV = float(h) / float(textureSide);
    texels.assign(size_t(textureSide) * size_t(textureSide), 0u);
    if (CTextureContainer* textures = CTextureContainer::getInstance()) {
        textures->removeByName(kTextureName);
        textures->CreateTexture(kTextureName, textureSide, textureSide, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED);
    }
    // Needs the texel array and the texture made above: it fills the one and copies it into the
    // other.
    updateTexture();
    rebuildShape();
}

void SLZoneMapEditor::rebuildShape()
{
    if (!scene || gridLines.empty()) return;
    // The picture's quad at the lower corner's height, as two triangles, under the grid's lines.
    const float y = minCorner.y;
    const Vector3 a(minCorner.x, y, minCorner.z), b(maxCorner.x, y, minCorner.z), c(maxCorner.x, y, maxCorner.z),
        d(minCorner.x, y, maxCorner.z);
    quad = {a, b, c, a, c, d};
    // Works on a copy, so gridLines keeps its points at height 0 and can be raised afresh after
    // each shiftY.
    std::vector<Vector3> lines = gridLines;
    for (Vector3& p : lines) p.y = y;
    if (!shape) {
        shape = new CPolyLineRenderObject(scene, &lines, &quad);
        scene->addRenderObject(kRenderList, shape);
    } else {
        shape->setPoints(&lines, &quad);
    }
    shape->setOutlineColour(kGridColour);
    shape->setFillColour(kQuadColour);
    shape->setFillTexture(kTextureName);
    shape->setFill(true);
    // The grid shows over hills and the map's objects alike.
    shape->setDepthTest(false);
    shape->setVisible(active);
}

void SLZoneMapEditor::setActive(bool on)
{
    // The grid as it stands is kept before the map maker paints it.
    if (on && zones) zones->save(zones->fileName);
    active = on;
    if (shape) shape->setVisible(on);
}

bool SLZoneMapEditor::pick(const Vector3& point)
{
    if (!zones) return false;
    int x = 0, y = 0;
    zones->convertStrategMapToZoneMap(point, x, y);
    return zones->get(x, y, picked);
}

bool SLZoneMapEditor::paint(const Vector3& point, uint8_t value)
{
    if (!zones) return false;
    int x = 0, y = 0;
    zones->convertStrategMapToZoneMap(point, x, y);
    // The brush covers 2 * half - 1 cells a side, centred on the point: size 4 gives half 2,
    // offsets -1 to 1 and a 3 by 3 block. Size 5 paints the same block.
    const int half = brushSize / 2;
    // The whole stroke is refused near an edge rather than clipped. With size 4 on a grid 100
    // wide, x must be 3 to 97. The same test turns away the -1 given for points off the map.
    if (x <= half || y <= half || x >= zones->getWidth() - half || y >= zones->getHeight() - half) return false;
    for (int dx = 1 - half; dx <= half - 1; ++dx)
        for (int dy = 1 - half; dy <= half - 1; ++dy)
            if (zones->set(x + dx, y + dy, value)) writeTexel(x + dx, y + dy, texelOf(value));
    // One upload serves the whole stroke, as each upload copies the full picture.
    uploadTexture();
    return true;
}

void SLZoneMapEditor::writeTexel(int x, int y, uint32_t colour)
{
    if (x < 0 || y < 0 || x >= textureSide || y >= textureSide) return;
    // x picks the row and y the column, the reverse of the zone grid's own storage. With a side of
    // 256, cell (3, 5) is at 3 * 256 + 5 = 773.
    texels[size_t(x) * size_t(textureSide) + size_t(y)] = colour;
}

void SLZoneMapEditor::updateTexture()
{
    PROFILE_SCOPE("SLZoneMapEditor::updateTexture");
    for (int x = 0; x < textureSide; ++x)
        for (int y = 0; y < textureSide; ++y) {
            uint8_t value = 0;
            // Texels beyond the grid, in the part that pads the picture to a square, are set to 0.
            writeTexel(x, y, zones && zones->get(x, y, value) ? texelOf(value) : 0u);
        }
    uploadTexture();
}

void SLZoneMapEditor::uploadTexture()
{
    const CTextureContainer* textures = CTextureContainer::getInstance();
    const TexturePtr texture = textures ? textures->FindTexture(kTextureName) : TexturePtr();
    gfx::Texture* t = texture ? texture->getD3DTexture() : nullptr;
    gfx::D3DLOCKED_RECT locked{};
    if (!t || textureSide <= 0 || gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) return;
    // The side is capped by the real texture size, so a texture smaller than asked for is not
    // overrun. Rows are copied one at a time because the locked pitch may be wider than side * 4
    // bytes.
    const int side = std::min({textureSide, texture->getWidth(), texture->getHeight()});
    for (int row = 0; row < side; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch), &texels[size_t(row) * size_t(textureSide)],
                    size_t(side) * 4);
    t->UnlockRect(0);
}

void SLZoneMapEditor::shiftY(float dy)
{
    // Only the drawing moves: pick and paint find cells through the zone map's own sizes, not
    // these corners. attach sets the corners anew, so an earlier shift is lost.
    minCorner.y += dy;
    maxCorner.y += dy;
    rebuildShape();
}

void SLZoneMapEditor::release()
{
    if (shape && scene) scene->removeRenderObject(shape, true);
    // The null makes the next rebuildShape create a new object instead of calling the removed one.
    // With textureSide at 0, writeTexel and uploadTexture do nothing until attach runs again; the
    // zone map pointer and the active flag are kept.
    shape = nullptr;
    gridLines.clear();
    quad.clear();
    texels.clear();
    textureSide = 0;
    scaleU = scaleV = 0.0f;
    if (CTextureContainer* textures = CTextureContainer::getInstance()) textures->removeByName(kTextureName);
}
