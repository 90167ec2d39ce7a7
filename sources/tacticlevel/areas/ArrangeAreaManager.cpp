/** @file ArrangeAreaManager.cpp The area manager: default deployment areas, captures, the arrange shading and squad placement. */
#include "tacticlevel/areas/ArrangeAreaManager.h"

#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "platform/gfx/Device.h"
#include "render/device/Texture.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "units/core/TLBaseUnit.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// Returns void so that placeSquads can log and leave in a single return statement.
void logPlacement(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/// A unit faces the point along the ground.
void faceTowards(TLBaseUnit& unit, const Vector3& target)
{
    Vector3 d = target - unit.getPosition();
    d.y = 0.0f;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    // A unit standing on the target has no direction to face; it keeps its rotation, and the
    // division by a length near zero is avoided.
    if (len <= 0.000001f) return;
    d = Vector3(d.x / len, 0.0f, d.z / len);
    // The rotation is measured from (0, 0, -1), the direction that an unrotated unit is taken to
    // face.
    unit.setRotation(Vector3(0.0f, 0.0f, -1.0f).getRotationToSafe(d));
}

}  // namespace

TLArrangeAreaManager::TLArrangeAreaManager() { TLArrangeAreaContainer::registerAreaTypes(); }

/// The landscape's fog picture while it shows the arrange shading (shared with the fog of war by name).
struct TLArrangeAreaManager::ShadingTexture {
    TexturePtr texture;
};

TLArrangeAreaManager::~TLArrangeAreaManager() = default;

// Writes the whole picture through one lock: the mask's bytes, or zeros when clear is set. Without
// a texture, or when the lock fails, it returns quietly and the picture stays as it was.
void TLArrangeAreaManager::writeShadingTexture(bool clear)
{
    if (!shading || !shading->texture) return;
    gfx::Texture* t = shading->texture->getD3DTexture();
    gfx::D3DLOCKED_RECT locked{};
    if (!t || gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) return;
    // The smaller of the two sizes bounds the copy, so neither the mask nor the texture is overrun
    // when they differ.
    const int w = std::min(maskW, shading->texture->getWidth()), h = std::min(maskH, shading->texture->getHeight());
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the pitch the lock reports, which may be larger than the width times
        // 4 bytes; one single copy of the mask could slant the picture.
        uint8_t* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
        if (clear) std::memset(row, 0, size_t(w) * 4);
        else std::memcpy(row, &mask[size_t(y) * size_t(maskW) * 4], size_t(w) * 4);
    }
    t->UnlockRect(0);
}

void TLArrangeAreaManager::uploadShading()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures || maskW <= 0 || maskH <= 0) return;
    // The shading takes the fog's place on the ground until the fog is painted again.
    DropFogTextures();
    // The old picture leaves the container before a new one is created under the same name, so the
    // new one gets the present mask size. It is filled before it is bound to the scene.
    textures->removeByName(kShadingTextureName);
    if (!shading) shading = std::make_unique<ShadingTexture>();
    shading->texture = textures->CreateTexture(kShadingTextureName, maskW, maskH, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED);
    writeShadingTexture(false);
    BindSceneFogTexture();
}

void TLArrangeAreaManager::setFlags(uint8_t bits, bool on)
{
    const uint8_t before = flags;
    flags = on ? uint8_t(flags | bits) : uint8_t(flags & ~bits);
    // Only a change of the arrange bit has side effects. Setting it a second time neither repaints
    // the shading nor touches the update bit.
    if (((before ^ flags) & FLAG_ARRANGE) == 0) return;
    const bool arrange = (flags & FLAG_ARRANGE) != 0;
    if (!arrange) {
        // The mask is zeroed together with the texture, so a later upload of it could not bring
        // the old shading back.
        std::fill(mask.begin(), mask.end(), uint8_t(0));
        writeShadingTexture(true);
    } else if (const CTacticLevel* level = CTacticLevel::getInstance()) {
        // The local side sees where it may set up: everything else is shaded.
        const TLPlayer* me = level->getTLPlayer(level->getMyPlayerId());
        if (me && !me->getArrangeType().empty()) showAreas(me->getArrangeType());
    }
    // Arranging and updating exclude each other when the arrange bit changes, and this line has
    // the last word: a call that switches both bits on still ends with the update bit off.
    flags = arrange ? uint8_t(flags & ~FLAG_UPDATES) : uint8_t(flags | FLAG_UPDATES);
}

void TLArrangeAreaManager::update()
{
    // This stands before the flag test, so key areas get their first owners even while updates are
    // off during the arrange phase. Clearing the mark first makes it happen once per load.
    if (initialOwnersPending) {
        // The owners are set once the players exist: at the first update after the load.
        initialOwnersPending = false;
        for (int i = 0; i < keyAreaCount(); ++i) getKeyArea(i)->applyInitialOwner();
    }
    if (!(flags & FLAG_UPDATES)) return;
    for (int i = 0; i < keyAreaCount(); ++i) getKeyArea(i)->update();
}

bool TLArrangeAreaManager::loadAreas(const std::string& fileName)
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    // The map editor shows the areas a map holds: the stand-ins a battle takes for a map without any are not the map's,
    // and saved with it they would pass for areas drawn there.
    return loadAreas(fileName, level && !level->isEditor() ? level->getLandscape() : nullptr);
}

bool TLArrangeAreaManager::loadAreas(const std::string& fileName, const CLandscape* landscape)
{
    // Defaults are added even when the file could not be read, and the result stays false then.
    // True means that the file was read and, if a landscape was given, that it held areas for both
    // sides.
    bool result = container.load(fileName);
    initialOwnersPending = true;
    if (!landscape) return result;
    if (!addDefaultAreas(landscape->cellColumns(), landscape->cellRows(), landscape->playWidth(), landscape->playHeight()))
        result = false;
    return result;
}

bool TLArrangeAreaManager::addDefaultAreas(int gridW, int gridH, int playW, int playH)
{
    // The 15 percent of the width is both the circles' radius and their horizontal distance from
    // the corner; the share of the height gives only the vertical distance.
    const float kx = 0.15f * float(playW);
    const float ky = 0.15f * float(playH);
    // The playing field is taken to lie in the middle of the grid: a grid of 128 with a field of
    // 96 leaves a border of 16 on each side.
    const int left = (gridW - playW) / 2;
    const int top = (gridH - playH) / 2;
    bool both = true;
    auto make = [&](const char* type, float x, float y) {
        auto* area = new TLArrangeArea;
        area->setName(type);
        area->setWarType(type);
        area->setShape(TLArrangeArea::SHAPE_CIRCLE);
        area->setPosition(x, y);
        // The second value plays no part in a circle's containment, random points or shading.
        area->setDimensions(kx, 10.0f);
        container.add(area);
        both = false;
    };
    // With a grid of 128 and a field of 96 in both directions, the field's corner is at (112, 16)
    // and the radius is 14.4. The defenders' centre is then (97.6, 30.4), inside the field, and
    // the attackers' (126.4, 1.6), beyond the corner. A side that already has areas gets none
    // here.
    if (container.getAreas("defend").empty()) make("defend", float(left + playW) - kx, float(top) + ky);
    if (container.getAreas("attack").empty()) make("attack", float(left + playW) + kx, float(top) - ky);
    return both;
}

int TLArrangeAreaManager::keyAreaCount() const { return int(container.getAreas("key_point").size()); }

TLKeyArea* TLArrangeAreaManager::getKeyArea(int index) const
{
    const auto& list = container.getAreas("key_point");
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    // Null comes back for an index out of range and also for an area of this war type that is not
    // a TLKeyArea.
    return dynamic_cast<TLKeyArea*>(list[size_t(index)]);
}

KeyAreaFace* TLArrangeAreaManager::keyArea(int index) { return getKeyArea(index); }

// --- the arrange shading ---------------------------------------------------------------------

bool TLArrangeAreaManager::showAreas(const std::string& warType)
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    const CLandscape* land = level ? level->getLandscape() : nullptr;
    return land && showAreas(warType, land->cellColumns(), land->cellRows());
}

bool TLArrangeAreaManager::showAreas(const std::string& warType, int gridW, int gridH)
{
    if (gridW <= 0 || gridH <= 0) return false;
    maskW = gridW;
    maskH = gridH;
    // The mask holds 4 bytes per cell and starts fully shaded; the areas are then cut out of it as
    // zeros. A war type without areas therefore leaves the whole map shaded.
    mask.assign(size_t(gridW) * size_t(gridH) * 4, uint8_t(255));
    auto clear = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= gridW || y >= gridH) return;
        uint8_t* texel = &mask[(size_t(y) * size_t(gridW) + size_t(x)) * 4];
        texel[0] = texel[1] = texel[2] = texel[3] = 0;
    };
    for (const TLArrangeArea* area : container.getAreas(warType)) {
        const float x = area->getX(), y = area->getY();
        if (area->getShape() == TLArrangeArea::SHAPE_RECTANGLE) {
            // The opening is one cell wider on each side than the area itself. A width of 4 at x
            // 10 gives a half width of 3 and the bounds 7 and 13; the upper bound is excluded, so
            // cells 7 to 12 are cleared.
            const float hw = area->getDimension(0) / 2 + 1, hh = area->getDimension(1) / 2 + 1;
            const int x0 = int(x - hw), y0 = int(y - hh), x1 = int(x + hw), y1 = int(y + hh);
            for (int j = std::max(y0, 0); j < std::min(y1, gridH); ++j)
                for (int i = std::max(x0, 0); i < std::min(x1, gridW); ++i) clear(i, j);
        } else if (area->getShape() == TLArrangeArea::SHAPE_CIRCLE) {
            // The ellipse in the box, a cell counting when its middle lies inside.
            const float r = area->getDimension(0) + 1;
            const int x0 = int(x - r), y0 = int(y - r), x1 = int(x + r), y1 = int(y + r);
            // The centre comes from the whole-number box, not from the area. For x 10.6 and radius
            // 2 the enlarged radius is 3, the box runs from 7 to 13 and its centre is 10, so the
            // opening is symmetrical in whole cells.
            const float cx = 0.5f * float(x0 + x1), cy = 0.5f * float(y0 + y1);
            const float rx = 0.5f * float(x1 - x0), ry = 0.5f * float(y1 - y0);
            if (rx <= 0.0f || ry <= 0.0f) continue;
            for (int j = std::max(y0, 0); j < std::min(y1, gridH); ++j)
                for (int i = std::max(x0, 0); i < std::min(x1, gridW); ++i) {
                    const float dx = (float(i) + 0.5f - cx) / rx, dy = (float(j) + 0.5f - cy) / ry;
                    if (dx * dx + dy * dy <= 1.0f) clear(i, j);
                }
        }
    }
    uploadShading();
    return true;
}

// --- deployment --------------------------------------------------------------------------------

void TLArrangeAreaManager::placeSquads(std::vector<TLBaseSquad*> squads, const std::string& warType,
                                       const std::string& orientWarType, bool raise, bool random)
{
    if (squads.empty()) return logPlacement("ERROR", "TLArrangeAreaManager::placeSquads squads.empty()");
    if (warType.empty()) return logPlacement("ERROR", "TLArrangeAreaManager::placeSquads warType.empty()");
    if (orientWarType.empty()) return logPlacement("ERROR", "TLArrangeAreaManager::placeSquads orientWarType.empty()");
    // Squads are grouped by table type and placed one group at a time, types ascending, each group
    // in the order given. Null entries drop out here, so the placement code needs no check for
    // them.
    std::map<std::string, std::vector<TLBaseSquad*>> groups;
    for (TLBaseSquad* squad : squads)
        if (squad) groups[squad->getTableType()].push_back(squad);
    const auto& orientList = container.getAreas(orientWarType);
    if (orientList.empty())
        return logPlacement("ERROR", "TLArrangeAreaManager::placeSquads " + orientWarType + " areas empty!!!");
    // Every squad is oriented on the first area of the other war type, however many there are.
    TLArrangeArea* orient = orientList.front();
    for (auto& [tableType, group] : groups) {
        // This is a copy on purpose: getAreas may answer with its shared list, which the next such
        // call overwrites.
        const auto areas = container.getAreas(warType);
        if (areas.empty()) {
            logPlacement("ERROR", "not find arrange areas");
            continue;
        }
        const size_t count = areas.size();
        for (size_t k = 0; k < count && !group.empty(); ++k) {
            size_t index = k;
            if (random && count > 1) index = size_t(RandomTable::nextInt()) % (count - 1);
            placeSquadsInArea(areas[index], group, orient, random);
        }
        if (!group.empty()) logPlacement("MESSAGE", "not all squads in zone: " + tableType);
    }
    // Growing comes after the placing, so this call's squads were still fitted into the original
    // sizes. A first dimension of 6 becomes 10, and the second is kept.
    if (raise)
        for (TLArrangeArea* area : container.getAreas(warType))
            if (area->getDimension(0) < 10) area->setDimensions(10, area->getDimension(1));
}

void TLArrangeAreaManager::placeSquadsInArea(TLArrangeArea* area, std::vector<TLBaseSquad*>& squads,
                                             TLArrangeArea* orient, bool random)
{
    if (squads.empty() || !area || !orient) return;
    float ox = area->getX(), oy = area->getY();
    if (random) area->randomPoint(ox, oy);
    float dx = orient->getX() - ox, dy = orient->getY() - oy;
    const float len = std::sqrt(dx * dx + dy * dy);
    // When the origin coincides with the other area's centre there is no direction to normalise,
    // and dividing would give NaN for every slot.
    if (len > 0.000001f) {
        dx /= len;
        dy /= len;
    }
    // The angle is chosen so that the direction to the other area is (sin a, -cos a). If that area
    // lies due east, dx is 1 and dy 0, so a is 90 degrees, ca is 0 and sa is 1.
    const float a = std::atan2(dx, -dy);
    const float ca = std::cos(a), sa = std::sin(a);
    const Vector3 facing = orient->getWorldPosition();
    // Rows behind the origin (t < 0) turn the squads towards the other side; rows before it do not.
    for (int phase = 0; phase < 2 && !squads.empty(); ++phase) {
        const int dir = phase == 0 ? -1 : 1;
        // The loop has no bound of its own. It ends when a row places nothing or the squads run
        // out; the area is finite, so rows far enough out find no slot.
        for (int t = dir;; t += dir) {
            bool placed = false;
            const std::string* rowType = nullptr;
            for (int i = -60; i < 60 && !squads.empty(); ++i) {
                TLBaseSquad* squad = squads.front();
                if (rowType && squad->getTableType() != *rowType) break;
                // i steps across the direction and t along it, one cell each. With the other area
                // due east, i = 0 and t = -1 give (ox + 1, oy), one cell nearer to it.
                const float sx = ox - (ca * float(i) + sa * float(t));
                const float sy = oy + ca * float(t) - sa * float(i);
                // A slot needs 4 cells of free radius inside the area. A circle of radius 3
                // therefore offers none, and its squads all fall through to the centre.
                if (!area->containsCircle(sx, sy, 4.0f)) continue;
                squad->placeAt(TLArrangeArea::cellToWorld(sx, sy));
                if (phase == 0) {
                    // Turning follows placeAt because faceTowards measures the direction from the
                    // unit's current position.
                    const PtrArray& units = squad->getUnits();
                    for (int u = 0; u < units.getCount(); ++u)
                        if (TLBaseUnit* unit = units.get<TLBaseUnit>(u)) faceTowards(*unit, facing);
                }
                // The pointer refers to the squad's own type, not to the list entry, so erasing
                // the entry on the next line does not disturb it. A squad of another type then
                // ends the row and starts the next one.
                rowType = &squad->getTableType();
                squads.erase(squads.begin());
                placed = true;
            }
            if (squads.empty()) return;
            if (!placed) break;
        }
    }
    // What found no slot stands at the area's centre.
    for (TLBaseSquad* squad : squads) squad->placeAt(area->getWorldPosition());
    // The caller's own list is emptied, which ends the walk over the areas in placeSquads for this
    // group.
    squads.clear();
}

void InstallLevelAreas()
{
    TLArrangeAreaContainer::registerAreaTypes();
    // Only the maker is stored here; a manager is built each time it is called.
    LevelParts::makers().areas = [] { return std::make_unique<TLArrangeAreaManager>(); };
}
