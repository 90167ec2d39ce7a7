/** @file FogOfWarTest.cpp The fog grid: circles of sight, the fog test, the picture and the switch. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelTestSupport.h"
#include "core/config/CVar.h"
#include "platform/VectorLevel.h"
#include "platform/gfx/Device.h"
#include "render/RenderTestDevice.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "units/core/TLBaseUnit.h"

namespace {

/// The fog switched on for the test (a level made before may have turned it off), and back on after it.
struct FogSwitchScope {
    FogSwitchScope() { CFogOfWar::SetFogEnabled(true); }
    ~FogSwitchScope() { CFogOfWar::SetFogEnabled(true); }
};

}  // namespace

TEST(FogOfWar, ACircleGivesEachCellItsRemainingSightAndStopsAtTheGridsEdges)
{
    FogSwitchScope fogOn;
    CFogOfWar fog(nullptr);
    fog.rebuildFromCircles(20, 20, {{10, 10, 3.5f}}, false);
    struct Cell {
        int x, z, value;
    } cells[] = {{10, 10, 3}, {11, 10, 2}, {10, 9, 2}, {11, 11, 2}, {12, 10, 1}, {10, 8, 1}, {13, 10, 0}, {12, 12, 0}};
    for (const Cell& c : cells) EXPECT_EQ(fog.cell(c.x, c.z), c.value) << c.x << "," << c.z;
    // A circle at the corner lights only its quarter inside the grid.
    fog.rebuildFromCircles(20, 20, {{0, 0, 10.0f}}, false);
    EXPECT_EQ(fog.cell(0, 0), 10);
    EXPECT_EQ(fog.cell(9, 0), 1);
    EXPECT_EQ(fog.cell(10, 0), 0);
    EXPECT_EQ(fog.cell(19, 19), 0);
    int lit = 0;
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 20; ++x) lit += fog.cell(x, z) != 0;
    EXPECT_GT(lit, 70);
    EXPECT_LT(lit, 90) << "about a quarter of a radius-10 disc";
    // A centre outside the grid adds nothing; a wide circle stays at full sight in its middle.
    fog.rebuildFromCircles(20, 20, {{-1, 5, 5.0f}, {5, 20, 5.0f}, {10, 10, 300.0f}}, false);
    EXPECT_EQ(fog.cell(10, 10), 255) << "a value past a byte does not wrap";
    EXPECT_GT(fog.cell(0, 0), 200);
}

TEST(FogOfWar, PointsAreHiddenOffTheMapOrUnseenAndNothingIsHiddenWithTheFogOff)
{
    const leveltest::GameTileSizeScope tiles;
    FogSwitchScope restore;
    CFogOfWar fog(nullptr);
    const float cell = 32.0f;
    EXPECT_FALSE(fog.IsPointInFog(Vector3(5 * cell, 0, -5 * cell))) << "no grid before the first rebuild";
    fog.rebuildFromCircles(20, 20, {{5, 5, 3.0f}}, false);
    struct Case {
        Vector3 point;
        bool hidden;
    } cases[] = {
        {Vector3(5.5f * cell, 0, -5.5f * cell), false}, {Vector3(15 * cell, 0, -15 * cell), true},
        {Vector3(-3 * cell, 0, -5 * cell), true},        {Vector3(5 * cell, 0, -25 * cell), true},
        {Vector3(5 * cell, 0, 3 * cell), true},           {Vector3(NAN, 0, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(fog.IsPointInFog(c.point), c.hidden) << c.point.x << "," << c.point.z;
    // A unit is in the fog where its position is.
    TLBaseUnit seen, unseen;
    seen.setPosition(cases[0].point);
    unseen.setPosition(cases[1].point);
    EXPECT_FALSE(fog.isUnitInFog(&seen));
    EXPECT_TRUE(fog.isUnitInFog(&unseen));
    EXPECT_FALSE(fog.isUnitInFog(nullptr));
    fog.reveal(Vector3(15 * cell, 0, -15 * cell), 2 * cell);
    EXPECT_FALSE(fog.IsPointInFog(Vector3(15 * cell, 0, -15 * cell))) << "a scout lifts the fog there";
    CFogOfWar::SetFogEnabled(false);
    for (const Case& c : cases) EXPECT_FALSE(fog.IsPointInFog(c.point));
    EXPECT_FLOAT_EQ(fog.getExploredFraction(), (13.0f + 5.0f) / 400.0f) << "the sight kept while the fog is off";
}

TEST(FogOfWar, ThePictureIsAPowerOfTwoSquareShadedByTheGridAndClearedWhenTheFogGoesOff)
{
    FogSwitchScope restore;
    CFogOfWar fog(nullptr);
    fog.rebuildFromCircles(130, 100, {{10, 10, 3.5f}}, true);
    EXPECT_EQ(fog.textureSize(), 256);
    ASSERT_EQ(fog.texels().size(), 256u * 256u);
    EXPECT_TRUE(fog.texelsChanged());
    auto texel = [&](int x, int z) { return fog.texels()[size_t(z) * 256 + size_t(x)]; };
    struct Case {
        int x, z;
        uint32_t argb;
    } cases[] = {{10, 10, 0x40404040u}, {11, 10, 0x80808080u}, {12, 10, 0xC0C0C0C0u}, {13, 10, 0xFFFFFFFFu},
                 {129, 99, 0xFFFFFFFFu}};
    for (const Case& c : cases) EXPECT_EQ(texel(c.x, c.z), c.argb) << c.x << "," << c.z;
    fog.rebuildFromCircles(130, 100, {{50, 50, 20.0f}}, true);
    EXPECT_EQ(texel(50, 50), 0u) << "four and more is full sight";
    fog.texelsUploaded();
    CFogOfWar::SetFogEnabled(false);
    fog.updateFogTextures(false);
    EXPECT_FALSE(fog.texelsChanged()) << "with the fog off only a fill paints";
    fog.updateFogTextures(true);
    EXPECT_EQ(texel(0, 0), 0u);
    EXPECT_EQ(texel(129, 99), 0u) << "the whole grid clear";
    EXPECT_EQ(texel(200, 200), 0xFFFFFFFFu) << "texels beyond the grid keep what they held";
}

namespace {

/// The ARGB texels of level 0 of a texture, row by row.
std::vector<uint32_t> fogTexels(const TexturePtr& texture)
{
    std::vector<uint32_t> out;
    gfx::Texture* t = texture ? texture->getD3DTexture() : nullptr;
    gfx::D3DLOCKED_RECT lr{};
    if (!t || gfx::FAILED(t->LockRect(0, &lr, nullptr, 0))) return out;
    for (int y = 0; y < texture->getHeight(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch));
        out.insert(out.end(), row, row + texture->getWidth());
    }
    t->UnlockRect(0);
    return out;
}

}  // namespace

TEST(FogOfWar, TheLocalPictureGoesIntoTheSharedLandscapeAndMiniMapTextures)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    FogSwitchScope restore;
    CTextureContainer textures;
    const struct {
        const char* name;
        const char* rotate;
        int miniX, miniZ;  // where the mini-map shows the lit cell (5, 40) of a 64 x 48 grid
    } cases[] = {
        {"upright", "0", 5, 40},
        {"a quarter turn", "1", 64 - 1 - 40, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leveltest::VariableScope rotate(CVar_Find("d_minimapRotateAngle"), c.rotate);
        {
            CFogOfWar fog(nullptr);
            fog.rebuildFromCircles(64, 48, {{5, 40, 3.5f}}, true);
            const TexturePtr land = textures.FindTexture("FowTexture__");
            const TexturePtr mini = textures.FindTexture("FowTexture1__");
            ASSERT_TRUE(land && mini);
            EXPECT_EQ(land, fog.getFogTexture(0));
            EXPECT_EQ(mini, fog.getFogTexture(1));
            EXPECT_EQ(land->getWidth(), 64);
            EXPECT_EQ(land->getHeight(), 64);
            const std::vector<uint32_t> ground = fogTexels(land), map = fogTexels(mini);
            ASSERT_EQ(ground.size(), 64u * 64u);
            ASSERT_EQ(map.size(), 64u * 64u);
            EXPECT_EQ(ground[40 * 64 + 5], 0x40404040u) << "the lit cell";
            EXPECT_EQ(ground[40 * 64 + 6], 0x80808080u);
            EXPECT_EQ(ground[0], 0xFFFFFFFFu) << "unseen";
            EXPECT_EQ(ground[60 * 64 + 5], 0xFFFFFFFFu) << "rows past the grid keep the full fog they were made with";
            EXPECT_EQ(map[size_t(c.miniZ) * 64 + size_t(c.miniX)], 0x40404040u);
            // A grid of another size makes the shared textures anew at its own size.
            CFogOfWar wide(nullptr);
            wide.rebuildFromCircles(130, 20, {}, true);
            EXPECT_EQ(textures.FindTexture("FowTexture__")->getWidth(), 256);
        }
        // Deleting a fog drops the shared textures; the next request makes them again.
        EXPECT_FALSE(textures.FindTexture("FowTexture__"));
        EXPECT_FALSE(textures.FindTexture("FowTexture1__"));
    }
}

TEST(FogOfWar, WideCirclesGiveEveryCellTheSameValueAsTheCellByCellRule)
{
    // Wide rows are worked out many cells at a time: they must match the rule cell by cell, also
    // at the grid's edges and where the values pass a byte, with the portable rows and with every
    // wider kind the processor runs.
    const struct {
        int cx, cz;
        float r;
    } circles[] = {{3, 4, 37.5f}, {60, 30, 20.25f}, {99, 0, 17.0f}, {50, 79, 300.0f}, {10, 70, 2.5f}};
    const bool wideBefore = fogWideRows();
    if (plat::portableVectorsForced()) {
        EXPECT_FALSE(fogWideRowsAvailable());
        EXPECT_FALSE(fogWideRows());
    }
    // Wide rows the processor lacks are refused and change nothing.
    EXPECT_EQ(setFogWideRows(true), fogWideRowsAvailable());
    EXPECT_EQ(fogWideRows(), fogWideRowsAvailable());
    for (bool wide : {false, true}) {
        if (wide && !fogWideRowsAvailable()) continue;
        SCOPED_TRACE(wide ? "eight cells at a time" : "portable rows");
        ASSERT_TRUE(setFogWideRows(wide));
        CFogOfWar fog(nullptr);
        fog.ensureGrid(100, 80);
        for (const auto& c : circles) fog.AddCircleToFog(c.cx, c.cz, c.r);
        int mismatches = 0;
        for (int z = 0; z < 80; ++z)
            for (int x = 0; x < 100; ++x) {
                int want = 0;
                for (const auto& c : circles) {
                    const int dx = x - c.cx, dz = z - c.cz;
                    if (float(dx * dx + dz * dz) > c.r * c.r) continue;
                    const float v = std::min(255.0f, c.r - std::sqrt(float(dx) * float(dx) + float(dz * dz)));
                    want = std::max(want, v > 0.0f ? int(v) : 0);
                }
                if (fog.cell(x, z) != want && ++mismatches < 5) ADD_FAILURE() << x << "," << z << ": " << int(fog.cell(x, z)) << " not " << want;
            }
        EXPECT_EQ(mismatches, 0);
    }
    setFogWideRows(wideBefore);
}
