/** @file TacticMiniMapTest.cpp The battle's mini-map: its marks from the battle's squads, key points and indicators, and its picture under the fog. */
#include "HudTestSupport.h"

#include "../../render/ImmediateRecorder.h"
#include "gui/drawing/Material.h"
#include "platform/gfx/GfxTypes.h"
#include "tacticlevel/hud/TacticLevelMiniMap.h"

using namespace guitest;

namespace {

/// A battle of a 10 × 10 tile grid, its middle 8 × 8 playable, tiles of 32, told by the test.
struct TableBattle : MiniMapBattle {
    bool localPlayer(int& id) const override
    {
        id = local;
        return local >= 0;
    }
    bool grid(MiniMapProjection& out) const override
    {
        out.totalX = out.totalZ = 10;
        out.playX = out.playZ = 8;
        out.tileWidth = out.tileDepth = 32;
        return true;
    }
    bool isPointInFog(const Vector3& p) const override { return p.x >= fogFromX; }
    TexturePtr fogPicture(int& w, int& h) const override
    {
        w = h = 16;
        return fog;
    }
    void squadLeaders(std::vector<Leader>& out) const override { out = leaders; }
    void keyPoints(std::vector<KeyPoint>& out) const override { out = points; }
    bool opponentMarks(std::vector<Vector3>& artillery, std::vector<Vector3>& battles) const override
    {
        artillery = guns;
        battles = fights;
        return true;
    }
    void indicators(std::vector<Indicator>& out) const override { out = marks; }
    unsigned gameStep() const override { return step; }
    bool dialogOver() const override { return dialog; }

    int local = 0;
    bool dialog = false;
    float fogFromX = 1e9f;
    TexturePtr fog;
    std::vector<Leader> leaders;
    std::vector<KeyPoint> points;
    std::vector<Vector3> guns, fights;
    std::vector<Indicator> marks;
    unsigned step = 0;
};

struct Extent : CBaseMap {
    float getSizeX() const override { return 320; }
    float getSizeZ() const override { return 320; }
};

class TacticMiniMap : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        parseMaterials(readSourceFile("data/Interface/Materials/minimap.mat"));
        auto face = std::make_unique<TableBattle>();
        battle = face.get();
        mini = std::make_unique<CTacticLevelMiniMap>(nullptr, &extent, std::move(face));
        mini->setScreenRect(8, 33, 171, 171);
    }
    void TearDown() override
    {
        mini.reset();
        HudFixture::TearDown();
    }
    /// The materials of a layer's marks, in order, told apart by their cell of the atlas.
    std::vector<std::string> materialsOf(int layer) const
    {
        static const char* const names[] = {"star_green", "star_red", "star_gold", "star_part", "icon_darkblue",
                                            "icon_red", "icon_gray", "icon_artillery", "icon_battle", "target_minimap"};
        std::vector<std::string> out;
        const auto& l = mini->getLayer(layer);
        for (size_t k = 0; k + 5 < l.size(); k += 6) out.push_back(names[int(l[k].u / 0.0625f + 0.5f)]);
        return out;
    }

    Extent extent;
    TableBattle* battle = nullptr;
    std::unique_ptr<CTacticLevelMiniMap> mini;
};

/**
 * The grey a draw's first two texture stages give a white picture where the fog's picture reads
 * `fog` (1 under the fog, 0 in sight), as the device combines them.
 */
float shadeOfWhitePicture(const rendtest::ImmediateRecorder::Draw& d, float fog)
{
    const float factor = float(d.rs(gfx::D3DRS_TEXTUREFACTOR) >> 24) / 255.0f;
    float current = 1.0f;
    for (uint32_t stage = 0; stage < 2; ++stage) {
        const uint32_t op = d.tss(stage, gfx::D3DTSS_COLOROP);
        if (op == gfx::D3DTOP_DISABLE) break;
        const auto it = d.textures.find(stage);
        const float texel = it != d.textures.end() && it->second == "fog" ? fog : 1.0f;
        auto arg = [&](uint32_t which) {
            const uint32_t a = d.tss(stage, which);
            const uint32_t source = a & gfx::D3DTA_SELECTMASK;
            const float v = source == gfx::D3DTA_TEXTURE ? texel : source == gfx::D3DTA_TFACTOR ? 1.0f : current;
            return (a & gfx::D3DTA_COMPLEMENT) ? 1.0f - v : v;
        };
        const float a1 = arg(gfx::D3DTSS_COLORARG1), a2 = arg(gfx::D3DTSS_COLORARG2);
        if (op == gfx::D3DTOP_SELECTARG1) current = a1;
        else if (op == gfx::D3DTOP_MODULATE) current = a1 * a2;
        else if (op == gfx::D3DTOP_BLENDFACTORALPHA) current = a2 + (a1 - a2) * factor;
        else ADD_FAILURE() << "stage " << stage << " combines by " << op;
    }
    return current;
}

MiniMapBattle::Leader miniLeader(float x, int player, bool visible)
{
    MiniMapBattle::Leader l;
    l.position = Vector3(x, 0, -128);
    l.player = player;
    l.visible = visible;
    return l;
}

}  // namespace

TEST_F(TacticMiniMap, SquadMarksFollowOwnerSightAndFog)
{
    battle->fogFromX = 250;
    const struct {
        const char* what;
        MiniMapBattle::Leader leader;
        const char* material;  ///< null: no mark
    } cases[] = {
        {"own, seen", miniLeader(64, 0, true), "icon_darkblue"},
        {"enemy, seen", miniLeader(64, 1, true), "icon_red"},
        {"enemy in the fog", miniLeader(260, 1, true), nullptr},
        {"own in the fog", miniLeader(260, 0, true), "icon_darkblue"},
        {"enemy, hidden", miniLeader(64, 1, false), nullptr},
        {"own soldier in a house, hidden", [] { auto l = miniLeader(64, 0, false); l.sheltered = true; return l; }(), "icon_darkblue"},
        {"enemy soldier in a house, hidden", [] { auto l = miniLeader(64, 1, false); l.sheltered = true; return l; }(), nullptr},
        {"animals", [] { auto l = miniLeader(64, 2, true); l.animals = true; return l; }(), nullptr},
        {"plane off the landscape", [] { auto l = miniLeader(64, 1, true); l.offLandscape = true; return l; }(), nullptr},
        {"own gun without crew", [] { auto l = miniLeader(64, 0, true); l.crewless = true; return l; }(), "icon_gray"},
        {"enemy gun without crew", [] { auto l = miniLeader(64, 1, true); l.crewless = true; return l; }(), "icon_gray"},
    };
    for (const auto& c : cases) {
        battle->leaders = {c.leader};
        mini->updateUnitMarkers();
        const std::vector<std::string> got = materialsOf(1);
        if (!c.material) {
            EXPECT_TRUE(got.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0], c.material) << c.what;
        // 9 × 8, the top-left corner on the point: x 64 is one tile into the playable part (one of eight).
        const auto& l = mini->getLayer(1);
        EXPECT_NEAR(l[0].x, 8 + (c.leader.position.x - 32) / 256 * 171, 1e-3f) << c.what;
        EXPECT_NEAR(l[2].x - l[0].x, 9, 1e-3f) << c.what;
        EXPECT_NEAR(l[2].y - l[0].y, 8, 1e-3f) << c.what;
    }
}

TEST_F(TacticMiniMap, KeyPointsAndOpponentMarks)
{
    battle->local = 1;
    battle->points = {{Vector3(160, 0, -160), 0, 1, false},   // being taken from its owner
                      {Vector3(160, 0, -160), -1, -1, false},  // nobody's
                      {Vector3(160, 0, -160), 1, 1, true},     // the local player's, a random task's goal
                      {Vector3(160, 0, -160), 0, -1, false}};  // the other player's
    battle->guns = {Vector3(100, 0, -100), Vector3::ZERO, Vector3(50, 0, -50)};
    battle->fights = {Vector3(120, 0, -120)};
    mini->updateKeyPointMarkers();
    EXPECT_EQ(materialsOf(0), (std::vector<std::string>{"star_part", "star_gold", "star_green", "star_red"}));
    const auto& stars = mini->getLayer(0);
    EXPECT_NEAR(stars[2].x - stars[0].x, 16, 1e-3f);
    EXPECT_NEAR(stars[14].x - stars[12].x, 24, 1e-3f);
    // The artillery list ends at its first zero point.
    EXPECT_EQ(materialsOf(2), (std::vector<std::string>{"icon_artillery", "icon_battle"}));

    mini->removeFlag(CTacticLevelMiniMap::MMF_KEY_POINTS);
    mini->removeFlag(CTacticLevelMiniMap::MMF_AI_MARKS);
    mini->updateKeyPointMarkers();
    EXPECT_TRUE(mini->getLayer(0).empty());
    EXPECT_TRUE(mini->getLayer(2).empty());
}

TEST_F(TacticMiniMap, IndicatorsShowOnlyWithTheirFlagAndTheTargetPulses)
{
    battle->marks = {{Vector3(64, 0, -64), 0}, {Vector3(64, 0, -64), 3}, {Vector3(64, 0, -64), 1}};
    battle->step = 15;  // half a second at the defaults: the pulse at its height, 16 pixels
    mini->updateIndicatorMarkers();
    EXPECT_EQ(materialsOf(3), (std::vector<std::string>{"star_gold", "target_minimap"}));
    const auto& l = mini->getLayer(3);
    EXPECT_NEAR(l[8].x - l[6].x, 16, 1e-3f);
    battle->step = 30;
    mini->updateIndicatorMarkers();
    ASSERT_EQ(mini->getLayer(3).size(), 12u);
    EXPECT_NEAR(mini->getLayer(3)[8].x - mini->getLayer(3)[6].x, 0, 1e-2f);
}

TEST_F(TacticMiniMap, ThePictureIsDrawnUnderTheFogAndTheMarksOverIt)
{
    rendtest::ImmediateRecorder device;
    battle->leaders = {miniLeader(64, 0, true)};
    battle->points = {{Vector3(160, 0, -160), -1, -1, false}};

    // No fog picture on the device yet: the picture alone, then the marks; the squads wait for their rebuild.
    mini->Render_cam(nullptr);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].fvf, uint32_t(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1));
    EXPECT_EQ(device.draws[0].type, uint32_t(gfx::D3DPT_TRIANGLEFAN));
    EXPECT_EQ(device.draws[1].primitives, 2u);  // the one star
    const CTacticLevelMiniMap::QuadVertex* q = mini->quad();
    EXPECT_FLOAT_EQ(q[0].x, 8);
    EXPECT_FLOAT_EQ(q[2].x, 8 + 171);
    EXPECT_FLOAT_EQ(q[2].u0, 171.0f / 256);

    mini->markUnitsDirty();
    mini->Render_cam(nullptr);
    EXPECT_EQ(device.draws.back().primitives, 4u);  // the star and the squad
    EXPECT_FALSE(mini->hasFlag(CTacticLevelMiniMap::MMF_UNITS_DIRTY));

    // With a fog picture: two coordinate pairs, the fog's centred on its 8 playable texels of 16.
    battle->fog = TexturePtr(new CTexture("fog", 16, 16, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED, true));
    device.draws.clear();
    mini->Render_cam(nullptr);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].fvf, uint32_t(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX2));
    // Where the player sees the picture is whole; under the fog it is dimmed, never black.
    EXPECT_NEAR(shadeOfWhitePicture(device.draws[0], 0.0f), 1.0f, 0.01f);
    const float fogged = shadeOfWhitePicture(device.draws[0], 1.0f);
    EXPECT_GT(fogged, 0.3f);
    EXPECT_LT(fogged, 0.7f);
    EXPECT_FLOAT_EQ(mini->quad()[0].u1, 0.25f);
    EXPECT_FLOAT_EQ(mini->quad()[2].v1, 0.75f);

    // A device reset: quads and fog coordinates again, the squads rebuilt at the next frame.
    mini->InvalidateDeviceObjects();
    EXPECT_FALSE(mini->hasFlag(CTacticLevelMiniMap::MMF_QUADS_READY));
    EXPECT_FALSE(mini->hasFlag(CTacticLevelMiniMap::MMF_FOG_UV_READY));
    mini->RestoreDeviceObjects(nullptr);
    EXPECT_TRUE(mini->hasFlag(CTacticLevelMiniMap::MMF_UNITS_DIRTY));

    // A dialog over the battle: nothing, so the mini-map never lies over the dialog.
    battle->dialog = true;
    device.draws.clear();
    mini->Render_cam(nullptr);
    EXPECT_TRUE(device.draws.empty());
    battle->dialog = false;

    // Without a local player: the picture alone and no marks.
    battle->local = -1;
    device.draws.clear();
    mini->Render_cam(nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].fvf, uint32_t(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1));
}

TEST_F(TacticMiniMap, ClicksAndTheCameraOutlineUseThePlayablePart)
{
    // The middle of the mini-map is the middle of the playable part: one tile of border plus four.
    const Vector3 middle = mini->GetMapPointByCursorOnMiniMap(85.5f, 85.5f);
    EXPECT_NEAR(middle.x, 160, 1e-2f);
    EXPECT_NEAR(middle.z, -160, 1e-2f);
    EXPECT_EQ(mini->GetMapPointByCursorOnMiniMap(-1, 5), Vector3(0, 0, 0));
    EXPECT_EQ(mini->GetMapPointByCursorOnMiniMap(5, 172), Vector3(0, 0, 0));
    // The outline's corners: placed in the panel, clamped to it.
    Vector3 corner(32, 7, -32);
    mini->worldToScreen(corner);
    EXPECT_NEAR(corner.x, 8, 1e-3f);
    EXPECT_NEAR(corner.y, 33, 1e-3f);
    EXPECT_EQ(corner.z, -32);
    Vector3 far(5000, 0, -5000);
    mini->worldToScreen(far);
    EXPECT_NEAR(far.x, 8 + 171, 1e-3f);
}
