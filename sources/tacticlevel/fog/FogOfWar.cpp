/** @file FogOfWar.cpp The fog grid: circles of sight, the fog test, the rebuild from the squads and the picture. */
#include "tacticlevel/fog/FogOfWar.h"

#include "app/CBrenmoor.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "render/device/Texture.h"
#include "platform/gfx/Device.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool s_fogSwitch = true;
bool s_fogSwitchBefore = true;

/// The two fog pictures every player's fog shares: the landscape's and the mini-map's.
const char* const kFogTextureNames[2] = {"FowTexture__", "FowTexture1__"};
TexturePtr s_fogTextures[2];
/// Bound instead of the fog picture while there is none: black is full sight.
const char* const kNoFogTextureName = "FowBlack__";

CVar* minimapRotateAngle()
{
    static CVar* v = CVar_Find("d_minimapRotateAngle");
    return v;
}

/// A new square picture of the side, every byte `fill`; empty when the container cannot make it.
TexturePtr makeFogTexture(CTextureContainer& textures, const char* name, int side, uint8_t fill)
{
    TexturePtr made = textures.CreateTexture(name, side, side, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED);
    gfx::Texture* t = made ? made->getD3DTexture() : nullptr;
    gfx::D3DLOCKED_RECT locked{};
    if (t && !gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) && locked.pBits) {
        for (int y = 0; y < side; ++y) std::memset(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), fill, size_t(side) * 4);
        t->UnlockRect(0);
    }
    return made;
}

/// The black picture bound while no fog picture exists.
TexturePtr noFogTexture()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return TexturePtr();
    if (TexturePtr held = textures->FindTexture(kNoFogTextureName)) return held;
    return makeFogTexture(*textures, kNoFogTextureName, 1, 0);
}

bool inEditor()
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->GetLevelType() == 3;
}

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

CFogOfWar::~CFogOfWar() { DropFogTextures(); }

void CFogOfWar::createFogTextures()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return;
    if (TexturePtr held = textures->FindTexture(kFogTextureNames[0])) {
        s_fogTextures[0] = held;
        if (!s_fogTextures[1]) s_fogTextures[1] = textures->FindTexture(kFogTextureNames[1]);
        return;
    }
    // The editor shows the whole map; a battle starts in full fog.
    const uint8_t fill = inEditor() ? 0 : 255;
    s_fogTextures[0] = makeFogTexture(*textures, kFogTextureNames[0], texSize, fill);
    TexturePtr miniMap = textures->FindTexture(kFogTextureNames[1]);
    s_fogTextures[1] = miniMap ? miniMap : makeFogTexture(*textures, kFogTextureNames[1], texSize, fill);
}

TexturePtr CFogOfWar::getFogTexture(int which)
{
    if (which < 0 || which > 1) return TexturePtr();
    const CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures || !textures->FindTexture(kFogTextureNames[0])) createFogTextures();
    if (!s_fogTextures[which] && textures) s_fogTextures[which] = textures->FindTexture(kFogTextureNames[which]);
    return s_fogTextures[which];
}

void DropFogTextures()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    for (int i = 0; i < 2; ++i) {
        if (s_fogTextures[i] && textures) textures->removeByName(kFogTextureNames[i]);
        s_fogTextures[i] = TexturePtr();
    }
}

void BindSceneFogTexture()
{
    const TacticHost* host = TacticHost::get();
    CSceneManager* scene = host ? host->getSceneManager() : nullptr;
    rend::SemanticEffect* fx = scene ? scene->getCommonEffect() : nullptr;
    const CTextureContainer* textures = CTextureContainer::getInstance();
    if (!fx || !textures) return;
    const TexturePtr fog = textures->FindTexture(kFogTextureNames[0]);
    if (fog && fog->getWidth() > 0 && fog->getHeight() > 0) {
        // World x and z to the picture's texels: one texel a cell, the grid in the picture's corner.
        const float size = float(fogCellSize());
        const float scaleOffset[4] = {1.0f / (float(fog->getWidth()) * size), -1.0f / (float(fog->getHeight()) * size), 0.0f, 0.0f};
        fx->setFowTexture(fog.get());
        fx->setFowScaleOffset(scaleOffset);
    } else if (TexturePtr black = noFogTexture()) {
        fx->setFowTexture(black.get());
    }
}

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
    PROFILE_SCOPE("CFogOfWar::RebuildFog");
    const CTacticLevel* level = CTacticLevel::getInstance();
    const CLandscape* land = level ? level->getLandscape() : nullptr;
    const bool local = owner && owner->isMyPlayer();
    BindSceneFogTexture();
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
    uploadTextures();
}

void CFogOfWar::uploadTextures()
{
    if (!CTextureContainer::getInstance()) return;
    TexturePtr land = getFogTexture(0);
    if (land && (land->getWidth() != texSize || land->getHeight() != texSize)) {
        DropFogTextures();
        land = getFogTexture(0);
    }
    const int rows = std::min(texSize, height), cols = std::min(width, texSize);
    gfx::D3DLOCKED_RECT locked{};
    gfx::Texture* t = land ? land->getD3DTexture() : nullptr;
    if (t && !gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) && locked.pBits) {
        for (int i = 0; i < rows; ++i)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(i) * size_t(locked.Pitch), &picture[size_t(i) * size_t(texSize)], size_t(cols) * 4);
        t->UnlockRect(0);
    }
    if (!levelShowsBattle()) return;
    TexturePtr mini = getFogTexture(1);
    t = mini ? mini->getD3DTexture() : nullptr;
    if (!t || gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) return;
    const bool turned = minimapRotateAngle() && minimapRotateAngle()->getInt() == 1;
    for (int i = 0; i < rows; ++i) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(i) * size_t(locked.Pitch));
        if (!turned) {
            std::memcpy(row, &picture[size_t(i) * size_t(texSize)], size_t(cols) * 4);
            continue;
        }
        // A quarter turn: texel (i, j) shows the cell in column i of row width - 1 - j (rows past the grid stay).
        for (int j = 0; j < cols; ++j) {
            const int z = width - 1 - j;
            if (i < width && z >= 0 && z < height) row[j] = fogTexel(grid[size_t(i) + size_t(z) * size_t(width)]);
        }
    }
    t->UnlockRect(0);
}

void InstallFogOfWar()
{
    TLPlayer::partMakers().fog = [](TLPlayer& player) -> std::unique_ptr<PlayerFogPart> {
        return std::make_unique<CFogOfWar>(&player);
    };
}
