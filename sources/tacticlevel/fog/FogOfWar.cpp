/** @file FogOfWar.cpp The fog grid: circles of sight, the fog test, the rebuild from the squads and the picture. */
#include "tacticlevel/fog/FogOfWar.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

namespace {

bool s_fogSwitch = true;
bool s_fogSwitchBefore = true;

int fogCellSize()
{
    static const CVar* tile = CVar_Find("w_tileSize");
    return tile && tile->getInt() > 0 ? tile->getInt() : 2;
}

/// Distances of the cell offsets (|dx|, |dz| below kNearCells) from the centre, read instead of a root per cell.
constexpr int kNearCells = 128;
const float* nearDistances()
{
    static const std::vector<float> table = [] {
        std::vector<float> t(size_t(kNearCells) * kNearCells);
        for (int z = 0; z < kNearCells; ++z)
            for (int x = 0; x < kNearCells; ++x) t[size_t(z) * kNearCells + size_t(x)] = std::sqrt(float(x * x + z * z));
        return t;
    }();
    return table.data();
}

uint32_t fogTexel(uint8_t v)
{
    static const uint32_t colours[4] = {0xFFFFFFFFu, 0xC0C0C0C0u, 0x80808080u, 0x40404040u};
    return v < 4 ? colours[v] : 0u;
}

/// Whether the level shows the battle now (not before its fade-in ends, not after its end).
bool levelShowsBattle()
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    return !level || (!level->getEndFlag() && !level->isStartPending());
}

}  // namespace

CFogOfWar::CFogOfWar(TLPlayer* player) : owner(player) {}

void CFogOfWar::SetFogEnabled(bool on)
{
    if (on == s_fogSwitch) return;
    s_fogSwitchBefore = s_fogSwitch;
    s_fogSwitch = on;
}

bool CFogOfWar::IsFogEnabled() { return s_fogSwitch; }

void CFogOfWar::ensureGrid(int w, int h)
{
    if (!grid.empty() || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return;
    width = w;
    height = h;
    grid.assign(size_t(w) * size_t(h), 0);
    texSize = 1;
    while (texSize < w) texSize <<= 1;
}

void CFogOfWar::AddCircleToFog(int cx, int cz, float r)
{
    if (grid.empty() || !(r > 0.0f)) return;
    if (cx < 0 || cz < 0 || cx >= width || cz >= height) return;
    if (r <= float(grid[size_t(cz) * size_t(width) + size_t(cx)])) return;
    const float rr = std::min(r, 4096.0f);
    const int n = int(rr);
    const float r2 = rr * rr;
    const int z0 = std::max(-n, -cz), z1 = std::min(n, height - 1 - cz);
    for (int dz = z0; dz <= z1; ++dz) {
        const float dz2 = float(dz * dz);
        const float room = r2 - dz2;
        if (room < 0.0f) continue;
        // Only the columns inside the circle: the loop below has no test and runs in vector steps.
        const int w = int(std::sqrt(room));
        const int x0 = std::max(-w, -cx), x1 = std::min(w, width - 1 - cx);
        uint8_t* row = &grid[size_t(cz + dz) * size_t(width) + size_t(cx)];
        const int adz = dz < 0 ? -dz : dz;
        if (adz < kNearCells && -x0 < kNearCells && x1 < kNearCells) {
            const float* dist = nearDistances() + size_t(adz) * kNearCells;
            for (int dx = x0; dx <= x1; ++dx) {
                const float v = std::min(255.0f, rr - dist[dx < 0 ? -dx : dx]);
                const int iv = v > 0.0f ? int(v) : 0;
                row[dx] = std::max(row[dx], uint8_t(iv));
            }
            continue;
        }
        for (int dx = x0; dx <= x1; ++dx) {
            // Deep inside a wide circle the value would pass a byte: it stays at full sight.
            const float v = std::min(255.0f, rr - std::sqrt(float(dx * dx) + dz2));
            const int iv = v > 0.0f ? int(v) : 0;
            row[dx] = std::max(row[dx], uint8_t(iv));
        }
    }
}

void CFogOfWar::worldToCell(const Vector3& p, int& x, int& z) const
{
    const int size = fogCellSize();
    const float fx = std::isfinite(p.x) ? std::clamp(p.x, -2.0e9f, 2.0e9f) : -2.0e9f;
    const float fz = std::isfinite(p.z) ? std::clamp(p.z, -2.0e9f, 2.0e9f) : 2.0e9f;
    x = int(fx) / size;
    z = -(int(fz) / size);
}

bool CFogOfWar::IsPointInFog(const Vector3& point) const
{
    if (!s_fogSwitch || grid.empty()) return false;
    int x = 0, z = 0;
    worldToCell(point, x, z);
    if (x < 0 || z < 0 || x >= width || z >= height) return true;
    return grid[size_t(z) * size_t(width) + size_t(x)] == 0;
}

float CFogOfWar::getExploredFraction() const
{
    if (grid.empty()) return 1.0f;
    const size_t seen = size_t(std::count_if(grid.begin(), grid.end(), [](uint8_t v) { return v != 0; }));
    return float(double(seen) / double(grid.size()));
}

void CFogOfWar::reveal(const Vector3& point, float radius)
{
    int x = 0, z = 0;
    worldToCell(point, x, z);
    AddCircleToFog(x, z, radius / float(fogCellSize()));
}

void CFogOfWar::RebuildFog()
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    const CLandscape* land = level ? level->getLandscape() : nullptr;
    const bool local = owner && owner->isMyPlayer();
    if (!s_fogSwitch) {
        if (s_fogSwitchBefore && local) {
            s_fogSwitchBefore = false;
            updateFogTextures(true);
        }
        return;
    }
    std::vector<Circle> circles;
    TLUnitManager* units = TLUnitManager::getInstance();
    if (units && owner) {
        FILTER_UNITS_SQUADS filter;
        filter.setPlayer(owner->getId(), false);
        filter.noFlags = UF_DEAD;
        PtrArray squads;
        units->getSquads(filter, &squads);
        const float size = float(fogCellSize());
        for (int i = 0; i < squads.getCount(); ++i) {
            TLBaseSquad* squad = squads.get<TLBaseSquad>(i);
            if (!squad) continue;
            const float r = squad->getViewRadius() / size;
            const PtrArray& members = squad->getUnits();
            const bool plane = squad->getUnitType() == UnitType::plane;
            bool lit = false;
            for (int u = 0; u < members.getCount() && (plane || !lit); ++u) {
                const TLBaseUnit* unit = members.get<TLBaseUnit>(u);
                if (!unit || unit->isDead()) continue;
                Circle c{0, 0, r};
                worldToCell(unit->getPosition(), c.cx, c.cz);
                circles.push_back(c);
                lit = true;
            }
            if (!lit && !plane) circles.push_back(Circle{0, 0, r});
        }
    }
    rebuildFromCircles(land ? land->cellColumns() : width, land ? land->cellRows() : height, circles, local && levelShowsBattle());
}

void CFogOfWar::rebuildFromCircles(int w, int h, const std::vector<Circle>& circles, bool paint)
{
    ensureGrid(w, h);
    std::fill(grid.begin(), grid.end(), uint8_t(0));
    for (const Circle& c : circles) AddCircleToFog(c.cx, c.cz, c.radius);
    if (paint) updateFogTextures(false);
}

void CFogOfWar::updateFogTextures(bool fill)
{
    if (grid.empty() || (!s_fogSwitch && !fill)) return;
    if (fill) std::fill(grid.begin(), grid.end(), uint8_t(255));
    if (picture.size() != size_t(texSize) * size_t(texSize)) picture.assign(size_t(texSize) * size_t(texSize), 0xFFFFFFFFu);
    const int rows = std::min(texSize, height), cols = std::min(width, texSize);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) picture[size_t(i) * size_t(texSize) + size_t(j)] = fogTexel(grid[size_t(j) + size_t(i) * size_t(width)]);
    changed = true;
}

void InstallFogOfWar()
{
    TLPlayer::partMakers().fog = [](TLPlayer& player) -> std::unique_ptr<PlayerFogPart> {
        return std::make_unique<CFogOfWar>(&player);
    };
}
