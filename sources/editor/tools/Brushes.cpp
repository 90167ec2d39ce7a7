/** @file Brushes.cpp The editor's brush: sizes, tool values, the picture square and the ring of dots. */
#include "editor/tools/Brushes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "frontend/FrontEndCVars.h"
#include "platform/gfx/GfxTypes.h"
#include "render/objects/SimpleRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

namespace {

// Draws the editor's brush as scene objects, either a ring of dots around the cursor or one
// textured square, and keeps the tool values that go with it. Sizes are read once at construction,
// setBrushSize builds the marks for a level, and update moves them over the ground. The host
// supplies scene, landscape and cursor, and is asked again on each use, so it must outlive the
// brush. The position left by update is also the centre that sortByDistance measures from.
constexpr float kTwoPi = 6.28318530718f;
/// The side of one dot of the ring, in world units.
constexpr int kDotSide = 4;

// The result is always positive, which matters because update and sortByDistance divide by it.
int configuredTileSize()
{
    return cvars::w_tileSize && cvars::w_tileSize->getInt() > 0 ? cvars::w_tileSize->getInt() : 2;
}

}  // namespace

// Defaults go in first, so a short or empty text still leaves every level usable. With a tile size
// of 2 they run 48, 50, 52 and so on.
std::array<uint16_t, CBrushes::kLevels> CBrushes::parseSizes(const std::string& text, int tileSize)
{
    std::array<uint16_t, kLevels> result{};
    for (int i = 0; i < kLevels; ++i) result[size_t(i)] = uint16_t(48 + i * tileSize);
    const char* at = text.c_str();
    for (int i = 0; i < kLevels; ++i) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // strtol skips white space but not commas, so "10,20" sets the first level only.
        if (end == at) break;  // the first item that is no integer ends the list
        at = end;
        if (value <= 0 || value > kMaxSize) {
            // A size the brush cannot draw (or a negative one that would wrap into a huge ring) keeps the default.
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "CBrushes::parseSizes: the size " << value << " of level " << i + 1 << " in \"" << text
                << "\" lies outside 1.." << kMaxSize << "; the level keeps " << result[size_t(i)];
            OCC::LogStream::endl(log);
            // A refused number still uses up its level: in "10 -5 30" the second level keeps its
            // default and 30 goes to the third.
            continue;
        }
        result[size_t(i)] = uint16_t(value);
    }
    return result;
}

CBrushes::CBrushes(BrushHost* owner) : host(owner)
{
    const std::string text = frontendvars::ed_brushSizes ? frontendvars::ed_brushSizes->getString() : std::string();
    // The sizes must be in place before setBrushSize, which derives the number of dots from them.
    sizes = parseSizes(text, configuredTileSize());
    setBrushSize(1);
}

CBrushes::~CBrushes()
{
    position = Vector3(0, 0, 0);
    clearRenderObjects();
}

float CBrushes::tileSize() const { return float(configuredTileSize()); }

int CBrushes::sizeOfLevel(int level) const
{
    // A landscape brush may ask for a level beyond the table: its size is the last one.
    const int index = std::clamp(level, 1, kLevels) - 1;
    return sizes[size_t(index)];
}

void CBrushes::updateIfVisible()
{
    if (visible) update();
}

void CBrushes::setBrushSize(int level)
{
    if (level <= 0) level = 1;
    // Repeating the current level is free, so a rebuild at the same level needs currentLevel
    // changed first, as setPictureMode does.
    if (level == currentLevel) return;
    clearRenderObjects();
    CSceneManager* scene = host ? host->brushScene() : nullptr;
    if (!scene) return;
    if (pictureMode) {
        // In picture mode the level counts tiles: level 3 with a tile size of 2 gives a side of 6
        // and a half side of 3.
        const int side = int(tileSize()) * level;
        picture = new CSimpleRenderObject(scene, "", side, side);
        scene->addRenderObject(kRenderList, picture);
        pictureHalfSide = uint16_t(side / 2);
        picture->setTexture(kPictureTexture);
        // With the depth test off, ground already drawn cannot hide the mark.
        picture->setRenderState(gfx::D3DRS_ZENABLE, 0);
        picture->setRenderState(gfx::D3DRS_ALPHATESTENABLE, 1);
        picture->setVisible(visible);
    } else {
        // One dot for every two units of size, so 48 gives 24 dots.
        const int n = sizeOfLevel(level) / 2;
        dots.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            auto* dot = new CSimpleRenderObject(scene, dotTexture, kDotSide, kDotSide);
            dot->setTexture(dotTexture);
            scene->addRenderObject(kRenderList, dot);
            dot->setRenderState(gfx::D3DRS_ZENABLE, 0);
            dot->setVisible(visible);
            dots.push_back(dot);
        }
    }
    // Recorded only after the marks are built; a call that found no scene leaves the old level
    // standing.
    currentLevel = uint16_t(level);
}

void CBrushes::setPictureMode(bool on)
{
    if (pictureMode == on) return;
    pictureMode = on;
    const uint16_t previous = currentLevel;
    // This value gets past the equal-level check in setBrushSize. It stays behind when there is no
    // scene, which is why the next line maps it back to level 1.
    currentLevel = kForceRebuild;
    setBrushSize(previous == 0 || previous == kForceRebuild ? 1 : previous);
}

void CBrushes::show()
{
    if (visible) return;
    visible = true;
    if (picture) picture->setVisible(true);
    for (CSimpleRenderObject* dot : dots) dot->setVisible(true);
}

void CBrushes::hide()
{
    if (!visible) return;
    visible = false;
    if (picture) picture->setVisible(false);
    for (CSimpleRenderObject* dot : dots) dot->setVisible(false);
}

uint16_t CBrushes::getToolValue(size_t index) const { return index < toolValues.size() ? toolValues[index] : kUnset; }

void CBrushes::setToolValue(uint16_t value, size_t index)
{
    // Skipped slots read as kUnset: writing index 2 into an empty list leaves 0 and 1 unset.
    if (index >= toolValues.size()) toolValues.resize(index + 1, kUnset);
    toolValues[index] = value;
}

void CBrushes::clearRenderObjects()
{
    CSceneManager* scene = host ? host->brushScene() : nullptr;
    if (!scene) {
        // Without a scene the marks went with it (the scene manager deletes what its lists hold).
        dots.clear();
        picture = nullptr;
        return;
    }
    for (CSimpleRenderObject* dot : dots) scene->removeRenderObject(dot, true);
    dots.clear();
    if (picture) scene->removeRenderObject(picture, true);
    picture = nullptr;
}

void CBrushes::reset()
{
    position = Vector3(0, 0, 0);
    clearRenderObjects();
}

void CBrushes::update()
{
    if (!host) return;
    if (pictureMode && !picture) setBrushSize(1);
    // Spreads the dots evenly, 24 of them standing 15 degrees apart; an empty ring must not divide
    // by zero.
    const float step = dots.empty() ? kTwoPi : kTwoPi / float(dots.size());
    const Vector3 cursor = host->brushCursorPoint();
    const float tile = tileSize();
    const int tileX = int(cursor.x / tile);
    // Map rows run towards negative z, hence the sign. With a tile size of 2, a cursor at x 7, z
    // -5 is on tile 3, 2, whose centre is again 7, -5.
    const int tileZ = int(-cursor.z / tile);
    const CLandscape* land = host->brushLandscape();
    Vector3 p(0, 0, 0);
    if (isTileOnMap(tileX, tileZ)) {
        const float half = float(int(tile) / 2);
        Vector3 c(float(tileX) * tile + half, 0.0f, -(float(tileZ) * tile + half));
        c.y = land ? land->GetHeight(c) : 0.0f;
        p = c;
        if (pictureMode) {
            // An even-sided square sits on a tile corner.
            if (currentLevel % 2 == 0) {
                // From centre 7, -5 this moves to the corner 6, -4, so that an even number of
                // tiles lies evenly around it.
                p.x = c.x - half;
                p.z = c.z + half;
            }
        } else {
            // Past the tile's centre the position snaps to the tile's edge: with centre 7, a
            // cursor at 7.5 gives 8 and one at 6.5 gives 7.
            p.x = c.x < cursor.x ? c.x + half : c.x;
            p.z = c.z < cursor.z ? c.z + half : c.z;
        }
    }
    if (picture) picture->setPosition(p);
    // Off the map this is the origin, while the dots below still follow the cursor.
    position = p;
    const float radius = float(getSize());
    for (size_t i = 0; i < dots.size(); ++i) {
        Vector3 d(cursor.x + std::cos(float(i) * step) * radius, 0.0f, cursor.z - std::sin(float(i) * step) * radius);
        d.y = land ? land->GetHeight(d) : 0.0f;
        dots[i]->setPosition(d);
    }
}

void CBrushes::sortByDistance(std::vector<TileRecord>& records) const
{
    const float tile = tileSize();
    // Turns the position back into tile units to match the records, so update must have run for
    // the current cursor.
    const float cx = float(int(position.x / tile)), cz = float(int(-position.z / tile));
    auto distance = [&](const TileRecord& r) {
        const float dx = float(r.x) - cx, dz = float(r.z) - cz;
        return dx * dx + dz * dz;
    };
    // Squared distances order the same as real ones, and records equally far away keep their
    // incoming order.
    std::stable_sort(records.begin(), records.end(),
                     [&](const TileRecord& a, const TileRecord& b) { return distance(a) < distance(b); });
}

bool CBrushes::isTileOnMap(int x, int z) const
{
    // Without a landscape no tile counts as on the map.
    const CLandscape* land = host ? host->brushLandscape() : nullptr;
    return land && land->IsInsideMapGrid(x, z);
}
