/** @file FogOfWar.cpp The fog grid: circles of sight, the fog test, the rebuild from the squads and the picture. */
#include "tacticlevel/fog/FogOfWar.h"

#include "app/CBrenmoor.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "render/device/Texture.h"
#include "platform/gfx/Device.h"
#include "platform/VectorLevel.h"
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
#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Marks a build that can contain the eight-lane rows. It settles only what is compiled:
// wideRowsRun still asks the processor at run time before circleRowWide may be called.
#define TARNVALE_FOG_AVX2 1
#endif

namespace {

// One switch for the fog of all players. The second variable holds the value before the last
// change, so that RebuildFog can tell a fresh switch-off, paint the clear picture once and then
// leave it alone.
bool s_fogSwitch = true;
bool s_fogSwitchBefore = true;

/// The two fog pictures every player's fog shares: the landscape's and the mini-map's.
const char* const kFogTextureNames[2] = {"FowTexture__", "FowTexture1__"};
// Handles to pictures that the texture container also holds by name. The two can part when the
// container loses a picture, so getFogTexture asks the container before it trusts the first
// handle.
TexturePtr s_fogTextures[2];
/// Bound instead of the fog picture while there is none: black is full sight.
const char* const kNoFogTextureName = "FowBlack__";

// The lookup runs once and its result is kept, even a null one, so callers test the pointer before
// they read the value.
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
        // Filled row by row, because the locked pitch may be wider than the side × 4 bytes of the
        // texels.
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

bool fogInEditor()
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->GetLevelType() == 3;
}

// Side of a fog cell in world units. A missing or non-positive variable gives 2, so the divisions
// by this size never meet zero. The pointer is kept, but the value is read again on each call.
int fogCellSize()
{
    static const CVar* tile = CVar_Find("w_tileSize");
    return tile && tile->getInt() > 0 ? tile->getInt() : 2;
}

/**
 * One row of a circle's values: out[i] for the cell dx = x0 + i of [x0, x1] is trunc(r − √(dx² + dz²)),
 * held to 0..255. Sixteen cells at a time with the vector unit every x86-64 has; the remainder
 * one by one, with the same correctly rounded root, so both give the same bytes.
 */
void circleRow(uint8_t* out, int x0, int x1, float dz2, float r)
{
    // Example with r = 5 and dz2 = 9: dx = 0 gives 5 − 3 = 2, dx = 1 gives 5 − 3.16, cut to 1, and
    // dx = 4 gives 0. A cell therefore counts as seen only when it lies at least one whole cell
    // inside the radius.
    int dx = x0;
#if defined(__SSE2__)
    const __m128 vdz2 = _mm_set1_ps(dz2), vr = _mm_set1_ps(r), v255 = _mm_set1_ps(255.0f), vzero = _mm_setzero_ps();
    const __m128 lanes = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), four = _mm_set1_ps(4.0f);
    for (; dx + 15 <= x1; dx += 16) {
        __m128 x = _mm_add_ps(_mm_set1_ps(float(dx)), lanes);
        __m128i q[4];
        for (__m128i& part : q) {
            const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), vdz2));
            // The clamp comes before the conversion: a negative difference would otherwise be
            // packed from a negative integer, and a large one would pass the byte range.
            // Truncation of a value in 0..255 then matches the cast in the scalar loop.
            part = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_sub_ps(vr, d), vzero), v255));
            x = _mm_add_ps(x, four);
        }
        // Two packing steps narrow 32 bits to 16 and then to 8. Their saturation changes nothing,
        // since the values already lie in 0..255, and the order of the sixteen cells is kept.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (dx - x0)), bytes);
    }
#endif
    for (; dx <= x1; ++dx) {
        const float v = std::min(255.0f, r - std::sqrt(float(dx) * float(dx) + dz2));
        out[dx - x0] = uint8_t(v > 0.0f ? int(v) : 0);
    }
}

#if defined(TARNVALE_FOG_AVX2)
/// circleRow with eight lanes, for processors that have them (the same bytes).
__attribute__((target("avx2"))) void circleRowWide(uint8_t* out, int x0, int x1, float dz2, float r)
{
    int dx = x0;
    const __m256 vdz2 = _mm256_set1_ps(dz2), vr = _mm256_set1_ps(r), v255 = _mm256_set1_ps(255.0f);
    const __m256 vzero = _mm256_setzero_ps(), eight = _mm256_set1_ps(8.0f);
    const __m256 lanes = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    for (; dx + 15 <= x1; dx += 16) {
        __m256 x = _mm256_add_ps(_mm256_set1_ps(float(dx)), lanes);
        __m256i q[2];
        for (__m256i& part : q) {
            const __m256 d = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(x, x), vdz2));
            part = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(vr, d), vzero), v255));
            x = _mm256_add_ps(x, eight);
        }
        // The 256-bit packs work within each 128-bit half and would shuffle the cells. Splitting
        // the register and packing its halves with the 128-bit form keeps them in column order.
        const __m128i low = _mm_packs_epi32(_mm256_castsi256_si128(q[0]), _mm256_extracti128_si256(q[0], 1));
        const __m128i high = _mm_packs_epi32(_mm256_castsi256_si128(q[1]), _mm256_extracti128_si256(q[1], 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (dx - x0)), _mm_packus_epi16(low, high));
    }
    // At most fifteen cells remain. The output pointer moves on by the cells already written,
    // because circleRow counts its output from the x0 it is given.
    if (dx <= x1) circleRow(out + (dx - x0), dx, x1, dz2, r);
}
#endif

/// Whether the processor runs the eight-lane rows (and the environment does not keep the fog to the portable ones).
bool wideRowsRun()
{
#if defined(TARNVALE_FOG_AVX2)
    return plat::vectorsAvx2();
#else
    return false;
#endif
}

/// Whether the rows are worked out eight lanes at a time: the widest the processor runs, until setFogWideRows.
bool& wideRows()
{
    // Worked out on the first call. The reference lets setFogWideRows change the same variable
    // that circleRowBest reads for every row.
    static bool wide = wideRowsRun();
    return wide;
}

/// The row of values with the vector unit in use.
void circleRowBest(uint8_t* out, int x0, int x1, float dz2, float r)
{
#if defined(TARNVALE_FOG_AVX2)
    if (wideRows()) return circleRowWide(out, x0, x1, dz2, r);
#endif
    circleRow(out, x0, x1, dz2, r);
}

/// cells[i] := max(cells[i], values[i]) for i < n.
void raiseCells(uint8_t* cells, const uint8_t* values, int n)
{
    // Taking the maximum makes overlapping circles independent of their order: a weak circle drawn
    // later cannot dim a cell that a stronger one has lit.
    int i = 0;
#if defined(__SSE2__)
    for (; i + 15 < n; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(cells + i);
        // Unaligned loads and stores are needed, since a circle's row may start at any column of
        // the grid.
        _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i))));
    }
#endif
    for (; i < n; ++i) cells[i] = std::max(cells[i], values[i]);
}

/// The picture's texel of every cell value: white for 0, then 0xC0, 0x80, 0x40, black from 4 up.
const uint32_t* texelTable()
{
    // Built once, on first use. Only the values 1 to 3 give grey, so the soft rim of a circle is
    // about three cells wide whatever its radius.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        const uint32_t first[4] = {0xFFFFFFFFu, 0xC0C0C0C0u, 0x80808080u, 0x40404040u};
        for (size_t v = 0; v < t.size(); ++v) t[v] = v < 4 ? first[v] : 0u;
        return t;
    }();
    return table.data();
}

uint32_t fogTexel(uint8_t v) { return texelTable()[v]; }

/// Whether the level shows the battle now (not before its fade-in ends, not after its end).
bool levelShowsBattle()
{
    // Without a level the answer is true, so the pictures can also be painted outside a battle.
    const CTacticLevel* level = CTacticLevel::getInstance();
    return !level || (!level->getEndFlag() && !level->isStartPending());
}

}  // namespace

CFogOfWar::CFogOfWar(TLPlayer* player) : owner(player) {}

// The pictures are shared, so the end of one player's fog removes them for all. The next
// getFogTexture makes them again while the container exists.
CFogOfWar::~CFogOfWar() { DropFogTextures(); }

void CFogOfWar::createFogTextures()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return;
    // A landscape picture already in the container is taken over as it is, whatever its size;
    // uploadTextures compares the size later and replaces it if it does not fit.
    if (TexturePtr held = textures->FindTexture(kFogTextureNames[0])) {
        s_fogTextures[0] = held;
        if (!s_fogTextures[1]) s_fogTextures[1] = textures->FindTexture(kFogTextureNames[1]);
        return;
    }
    // The editor shows the whole map; a battle starts in full fog.
    const uint8_t fill = fogInEditor() ? 0 : 255;
    s_fogTextures[0] = makeFogTexture(*textures, kFogTextureNames[0], texSize, fill);
    TexturePtr miniMap = textures->FindTexture(kFogTextureNames[1]);
    s_fogTextures[1] = miniMap ? miniMap : makeFogTexture(*textures, kFogTextureNames[1], texSize, fill);
}

TexturePtr CFogOfWar::getFogTexture(int which)
{
    if (which < 0 || which > 1) return TexturePtr();
    const CTextureContainer* textures = CTextureContainer::getInstance();
    // The container is asked by name instead of testing the handle, so a picture removed from the
    // container is created anew.
    if (!textures || !textures->FindTexture(kFogTextureNames[0])) createFogTextures();
    if (!s_fogTextures[which] && textures) s_fogTextures[which] = textures->FindTexture(kFogTextureNames[which]);
    return s_fogTextures[which];
}

void DropFogTextures()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    for (int i = 0; i < 2; ++i) {
        // The container's entry goes as well as the handle; otherwise createFogTextures would find
        // the old picture by name and take it back.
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
    // Only a lookup: binding never creates the fog picture, and until one exists the black one
    // stands in.
    const TexturePtr fog = textures->FindTexture(kFogTextureNames[0]);
    if (fog && fog->getWidth() > 0 && fog->getHeight() > 0) {
        // World x and z to the picture's texels: one texel a cell, the grid in the picture's corner.
        const float size = float(fogCellSize());
        // Example with a picture 128 texels wide and cells of 2: the x factor is 1/256, so x = 64
        // gives 0.25, which is texel 32 and also cell 64 / 2. The z factor is negative because
        // grid rows grow towards negative z.
        const float scaleOffset[4] = {1.0f / (float(fog->getWidth()) * size), -1.0f / (float(fog->getHeight()) * size), 0.0f, 0.0f};
        fx->setFowTexture(fog.get());
        fx->setFowScaleOffset(scaleOffset);
    } else if (TexturePtr black = noFogTexture()) {
        fx->setFowTexture(black.get());
    }
}

void CFogOfWar::SetFogEnabled(bool on)
{
    // Setting the same value again must not touch the earlier one, or a repeated switch-off would
    // lose the mark that the clear picture is still to be painted.
    if (on == s_fogSwitch) return;
    s_fogSwitchBefore = s_fogSwitch;
    s_fogSwitch = on;
}

bool CFogOfWar::IsFogEnabled() { return s_fogSwitch; }

void SetBattleFogOfWar(bool on)
{
    CFogOfWar::SetFogEnabled(on);
    CTacticLevel* level = CTacticLevel::getInstance();
    if (!level) return;
    // Unit visibility is the opposite of the fog switch. Without a level only the switch itself
    // changes.
    level->setAllUnitsVisible(!on);
    if (level->getPlayerCount() > 0)
        if (TLPlayer* first = level->getTLPlayer(0)) first->setFogCountdown(0.0f);
}

void CFogOfWar::ensureGrid(int w, int h)
{
    // The grid gets its size once; later calls with other sizes do nothing. An empty or oversized
    // request leaves it empty, and the other methods treat that as no fog.
    if (!grid.empty() || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return;
    width = w;
    height = h;
    grid.assign(size_t(w) * size_t(h), 0);
    // The picture's side is the smallest power of two that holds the width: 100 columns give 128,
    // and 128 stay 128. The height plays no part, so the copy loops limit their rows to this side.
    texSize = 1;
    while (texSize < w) texSize <<= 1;
}

void CFogOfWar::AddCircleToFog(int cx, int cz, float r)
{
    // Written as a negated comparison so that a NaN radius is refused too.
    if (grid.empty() || !(r > 0.0f)) return;
    if (cx < 0 || cz < 0 || cx >= width || cz >= height) return;
    // If the centre already holds at least r, an earlier circle reaches so far past it that every
    // cell of the new one is covered. Example: a circle of radius 10 leaves 7 three cells from its
    // centre, so a radius of 7 there adds nothing, while 8 is drawn. This relies on cells only
    // rising between two clearings.
    if (r <= float(grid[size_t(cz) * size_t(width) + size_t(cx)])) return;
    // The limit keeps a row within the values buffer: at most 2 × 4096 + 1 columns.
    const float rr = std::min(r, 4096.0f);
    const int n = int(rr);
    const float r2 = rr * rr;
    // Rows dz and −dz hold the same values: each is worked out once and raised into both.
    uint8_t values[2 * 4096 + 32];
    for (int adz = 0; adz <= n; ++adz) {
        // Row 0 counts as below only, so the centre row is raised once. When both rows have left
        // the grid, greater distances cannot return to it and the loop ends.
        const bool below = cz + adz < height, above = adz > 0 && cz - adz >= 0;
        if (!below && !above) break;
        const float dz2 = float(adz * adz);
        const float room = r2 - dz2;
        if (room < 0.0f) break;
        // Only the columns inside the circle.
        const int w = int(std::sqrt(room));
        // Clips the row to the grid, in columns relative to the centre. With cx = 2, width = 10
        // and w = 5 it runs from −2 to 5, which is columns 0 to 7. The centre lies on the grid, so
        // the range is never empty.
        const int x0 = std::max(-w, -cx), x1 = std::min(w, width - 1 - cx);
        circleRowBest(values, x0, x1, dz2, rr);
        const int count = x1 - x0 + 1;
        if (below) raiseCells(&grid[size_t(cz + adz) * size_t(width) + size_t(cx + x0)], values, count);
        if (above) raiseCells(&grid[size_t(cz - adz) * size_t(width) + size_t(cx + x0)], values, count);
    }
}

void CFogOfWar::worldToCell(const Vector3& p, int& x, int& z) const
{
    const int size = fogCellSize();
    // Non-finite coordinates are sent far off the grid, x to the negative side and z to the
    // positive, so both cells come out negative. The clamp also keeps the conversion to int within
    // range.
    const float fx = std::isfinite(p.x) ? std::clamp(p.x, -2.0e9f, 2.0e9f) : -2.0e9f;
    const float fz = std::isfinite(p.z) ? std::clamp(p.z, -2.0e9f, 2.0e9f) : 2.0e9f;
    // Both steps cut towards zero. With cells of 2, x = 7.9 gives column 3 and z = −5.5 gives row
    // 2. The sign of z is turned because the map extends towards negative z.
    x = int(fx) / size;
    z = -(int(fz) / size);
}

bool CFogOfWar::IsPointInFog(const Vector3& point) const
{
    // With the fog off or no grid yet nothing is hidden, whereas a point outside an existing grid
    // counts as hidden.
    if (!s_fogSwitch || grid.empty()) return false;
    int x = 0, z = 0;
    worldToCell(point, x, z);
    if (x < 0 || z < 0 || x >= width || z >= height) return true;
    return grid[size_t(z) * size_t(width) + size_t(x)] == 0;
}

bool CFogOfWar::isUnitInFog(const TLBaseUnit* unit) const { return unit && IsPointInFog(unit->getPosition()); }

float CFogOfWar::getExploredFraction() const
{
    // No grid counts as fully explored. Otherwise this is the share of cells seen since the last
    // rebuild, not over the whole battle, as each rebuild clears the grid.
    if (grid.empty()) return 1.0f;
    const size_t seen = size_t(std::count_if(grid.begin(), grid.end(), [](uint8_t v) { return v != 0; }));
    return float(double(seen) / double(grid.size()));
}

void CFogOfWar::reveal(const Vector3& point, float radius)
{
    int x = 0, z = 0;
    worldToCell(point, x, z);
    // The radius comes in world units and is turned into cells. The circle lasts until the next
    // rebuild, and the picture is not repainted here.
    AddCircleToFog(x, z, radius / float(fogCellSize()));
}

void CFogOfWar::RebuildFog()
{
    PROFILE_SCOPE("CFogOfWar::RebuildFog");
    const CTacticLevel* level = CTacticLevel::getInstance();
    const CLandscape* land = level ? level->getLandscape() : nullptr;
    const bool local = owner && owner->isMyPlayer();
    // Done before the switch is tested, so the scene's effect has a picture bound even while the
    // fog is off.
    BindSceneFogTexture();
    if (!s_fogSwitch) {
        // Only the local player paints the clear picture, and only once: clearing the mark makes
        // later rebuilds return at once until the switch moves again.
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
            PROFILE_SCOPE("for_sqs");
            TLBaseSquad* squad = squads.get<TLBaseSquad>(i);
            if (!squad) continue;
            const float r = squad->getViewRadius() / size;
            const PtrArray& members = squad->getUnits();
            const bool plane = squad->getUnitType() == UnitType::plane;
            bool lit = false;
            // Aircraft light a circle for each living member, as they may fly apart. Any other
            // squad lights one circle, around its first living member, and the loop stops there.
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
    // Without a landscape the present grid size is passed on. The grid is rebuilt for every owner,
    // but only the local player's reaches the pictures, and only while the battle shows.
    rebuildFromCircles(land ? land->cellColumns() : width, land ? land->cellRows() : height, circles, local && levelShowsBattle());
}

void CFogOfWar::rebuildFromCircles(int w, int h, const std::vector<Circle>& circles, bool paint)
{
    ensureGrid(w, h);
    // Sight is worked out afresh each time: cells lit by the last rebuild fall back into fog
    // unless a circle reaches them again.
    std::fill(grid.begin(), grid.end(), uint8_t(0));
    for (const Circle& c : circles) AddCircleToFog(c.cx, c.cz, c.radius);
    if (paint) updateFogTextures(false);
}

void CFogOfWar::updateFogTextures(bool fill)
{
    if (grid.empty() || (!s_fogSwitch && !fill)) return;
    // The grid itself is filled, not just the picture, because the turned mini-map reads its cells
    // straight from the grid.
    if (fill) std::fill(grid.begin(), grid.end(), uint8_t(255));
    // Texels beyond the grid start white and are never written by the loop below, so the area
    // outside the map stays fogged.
    if (picture.size() != size_t(texSize) * size_t(texSize)) picture.assign(size_t(texSize) * size_t(texSize), 0xFFFFFFFFu);
    const int rows = std::min(texSize, height), cols = std::min(width, texSize);
    const uint32_t* colour = texelTable();
    for (int i = 0; i < rows; ++i) {
        const uint8_t* cells = &grid[size_t(i) * size_t(width)];
        uint32_t* texels = &picture[size_t(i) * size_t(texSize)];
        for (int j = 0; j < cols; ++j) texels[j] = colour[cells[j]];
    }
    changed = true;
    uploadTextures();
}

void CFogOfWar::uploadTextures()
{
    if (!CTextureContainer::getInstance()) return;
    TexturePtr land = getFogTexture(0);
    // The pictures are found by name and may have been made for a grid of another size. Both are
    // dropped and made again with this grid's side before the copy, which would otherwise run past
    // a smaller picture.
    if (land && (land->getWidth() != texSize || land->getHeight() != texSize)) {
        DropFogTextures();
        land = getFogTexture(0);
        // The scene's effect still points at the picture just dropped: it draws with the new one.
        BindSceneFogTexture();
    }
    const int rows = std::min(texSize, height), cols = std::min(width, texSize);
    gfx::D3DLOCKED_RECT locked{};
    gfx::Texture* t = land ? land->getD3DTexture() : nullptr;
    if (t && !gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) && locked.pBits) {
        for (int i = 0; i < rows; ++i)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(i) * size_t(locked.Pitch), &picture[size_t(i) * size_t(texSize)], size_t(cols) * 4);
        t->UnlockRect(0);
    }
    // The landscape's picture is written in any case; the mini-map's waits until the battle shows.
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
            // With a width of 100, texel row 10 shows column 10 of the grid: its first texel takes
            // row 99, the next row 98. The test below skips rows that a map of lesser height does
            // not have.
            const int z = width - 1 - j;
            if (i < width && z >= 0 && z < height) row[j] = fogTexel(grid[size_t(i) + size_t(z) * size_t(width)]);
        }
    }
    t->UnlockRect(0);
}

void InstallFogOfWar()
{
    // The player is handed over as a plain pointer that the fog keeps, so the fog must not outlive
    // its player.
    TLPlayer::partMakers().fog = [](TLPlayer& player) -> std::unique_ptr<PlayerFogPart> {
        return std::make_unique<CFogOfWar>(&player);
    };
}

bool fogWideRows() { return wideRows(); }

// Tells what the processor can run, while fogWideRows tells what is in use; they differ after
// setFogWideRows(false).
bool fogWideRowsAvailable() { return wideRowsRun(); }

bool setFogWideRows(bool wide)
{
    // Refused where the processor lacks the instructions, since running them there would stop the
    // program. Going back to the portable rows always works, and the bytes are the same either
    // way, so only the speed changes.
    if (wide && !wideRowsRun()) return false;
    wideRows() = wide;
    return true;
}
