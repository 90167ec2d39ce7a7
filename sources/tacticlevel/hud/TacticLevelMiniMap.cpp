/** @file TacticLevelMiniMap.cpp The battle's mini-map: projections, the picture under the fog, the four mark passes. */
#include "tacticlevel/hud/TacticLevelMiniMap.h"

#include <cmath>

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "platform/gfx/GfxTypes.h"
#include "render/draw/ImmediateDevice.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"

namespace {

// Draws the battle's map picture, shaded by fog, and keeps four layers of marks over it, reading
// the battle through the MiniMapBattle face. Render_cam drives a frame: it draws the picture,
// refills the mark layers (the squads only when flagged dirty) and calls the base class last.
// World points become screen points through a projection built anew from the current grid, size
// and place. The quad and its fog coordinates are cached behind two ready flags, so whatever
// changes their inputs has to clear the flag.
CVar* miniMapVar(const char* name, int type, const char* value, const char* text)
{
    if (CVar* v = CVar_Find(name)) return v;
    return CVar_Register(name, type, value, CVAR_GROUP_DEBUG, text);
}

// The variable is looked up once, at the first call, and a failed lookup is kept too, so the turn
// then stays 0. Its value is read at each call, so a change shows in the next projection.
int miniMapTurnNow()
{
    static CVar* const turn = CVar_Find("d_minimapRotateAngle");
    return turn ? turn->getInt() : 0;
}

// A variable that already has the name is kept with its own value, and the default given here then
// has no effect.
CVar* const d_deltaIndMiniSpeed = miniMapVar("d_deltaIndMiniSpeed", CVAR_FLOAT, "6", "pulse speed of the mini-map's target marks");
CVar* const d_deltaIndMiniSize = miniMapVar("d_deltaIndMiniSize", CVAR_FLOAT, "2", "pulse size factor of the mini-map's target marks");
CVar* const d_miniSize = miniMapVar("d_miniSize", CVAR_FLOAT, "8", "base size of the mini-map's target marks");

}  // namespace

// A null face is replaced by the default one, so m_battle can be used without a test. The
// assignment to flags leaves both ready flags clear, which makes the first draw build the quad.
CTacticLevelMiniMap::CTacticLevelMiniMap(CSceneManager* scene, CBaseMap* map, std::unique_ptr<MiniMapBattle> face)
    : CBaseMiniMap(scene, map), m_battle(face ? std::move(face) : std::make_unique<MiniMapBattle>())
{
    flags = MMF_PICTURE | MMF_UNITS | MMF_KEY_POINTS | MMF_AI_MARKS;
    if (m_outline) m_outline->setOutlineColour(0xff0000ffu);
    setPictureSize(kQuad, kQuad);
}

CTacticLevelMiniMap::~CTacticLevelMiniMap() = default;

MiniMapProjection CTacticLevelMiniMap::projection() const
{
    MiniMapProjection p;
    m_battle->grid(p);
    p.width = float(m_pictureWidth);
    p.height = float(m_pictureHeight);
    p.origin = m_screenOrigin;
    p.placement = m_placement;
    p.rotate = miniMapTurnNow();
    return p;
}

Vector3 CTacticLevelMiniMap::worldToMiniMap(const Vector3& point) const { return projection().worldToMiniMap(point); }

void CTacticLevelMiniMap::worldToPanel(Vector3& point) const { projection().worldToPanel(point); }

Vector3 CTacticLevelMiniMap::GetMapPointByCursorOnMiniMap(float x, float y) const
{
    const MiniMapProjection p = projection();
    if (x < 0 || y < 0 || x > p.width || y > p.height) return Vector3(0, 0, 0);
    return p.panelToWorld(x, y, 0, 0, p.width, p.height);
}

void CTacticLevelMiniMap::setScreenRect(float left, float top, int width, int height)
{
    setPictureSize(width, height);
    setScreenOrigin(Vector3(left, top, 0));
    // The cached corners contain the screen origin, so they must be rebuilt; the fog coordinates
    // do not depend on the place and stay valid.
    removeFlag(MMF_QUADS_READY);
    setPlacement(Vector3(left, top, 0));
}

void CTacticLevelMiniMap::updateUnitMarkers()
{
    removeFlag(MMF_UNITS_DIRTY);
    // The layer is emptied before the flag is tested, so that switching squads off also removes
    // the old marks.
    clearMarkers(1);
    if (!hasFlag(MMF_UNITS)) return;
    int local = -1;
    const bool hasLocal = m_battle->localPlayer(local);
    std::vector<MiniMapBattle::Leader> leaders;
    m_battle->squadLeaders(leaders);
    for (const MiniMapBattle::Leader& leader : leaders) {
        if (leader.animals) continue;
        // Both ids default to -1, so without hasLocal a squad of no player would pass as the
        // player's own.
        const bool own = hasLocal && leader.player == local;
        // Own squads inside a house or trench are shown though not visible, and the fog is not
        // asked about them; other squads need both visibility and clear ground.
        if (!leader.visible && !(own && leader.sheltered)) continue;
        if (!own && m_battle->isPointInFog(leader.position)) continue;
        if (leader.offLandscape) continue;
        // Lack of crew comes before ownership, so the player's own empty gun is grey as well.
        const char* material = leader.crewless ? "icon_gray" : own ? "icon_darkblue" : "icon_red";
        addMarker(worldToMiniMap(leader.position), 9, 8, material, 1, false);
    }
}

void CTacticLevelMiniMap::updateKeyPointMarkers()
{
    clearMarkers(0);
    int local = -1;
    const bool hasLocal = m_battle->localPlayer(local);
    if (hasFlag(MMF_KEY_POINTS)) {
        std::vector<MiniMapBattle::KeyPoint> points;
        m_battle->keyPoints(points);
        for (const MiniMapBattle::KeyPoint& k : points) {
            // The order decides: a capture under way hides the owner's colour. Owner 0 with
            // capturer 1 gives star_part, as does owner -1 with capturer 1, while a capturer equal
            // to the owner counts as no capture.
            const char* material = k.capturer != -1 && k.capturer != k.owner ? "star_part"
                                   : k.owner == -1                             ? "star_gold"
                                   : hasLocal && k.owner == local              ? "star_green"
                                                                               : "star_red";
            const float side = k.randomTask ? 24.0f : 16.0f;
            addMarker(worldToMiniMap(k.centre), side, side, material, 0, true);
        }
    }
    clearMarkers(2);
    if (!hasFlag(MMF_AI_MARKS) || !hasLocal) return;
    std::vector<Vector3> artillery, battles;
    if (!m_battle->opponentMarks(artillery, battles)) return;
    // Each list ends at its first zero point.
    for (const Vector3& p : artillery) {
        if (p == Vector3::ZERO) break;
        addMarker(worldToMiniMap(p), 16, 16, "icon_artillery", 2, true);
    }
    for (const Vector3& p : battles) {
        if (p == Vector3::ZERO) break;
        addMarker(worldToMiniMap(p), 16, 16, "icon_battle", 2, true);
    }
}

void CTacticLevelMiniMap::updateIndicatorMarkers()
{
    clearMarkers(3);
    std::vector<MiniMapBattle::Indicator> marks;
    m_battle->indicators(marks);
    for (const MiniMapBattle::Indicator& m : marks) {
        if (!(m.flags & 1u)) continue;
        if (m.flags & 2u) {
            addMarker(worldToMiniMap(m.position), 16, 16, "star_gold", 3, true);
            continue;
        }
        // The factor 0.017453292 turns degrees into radians. With the default settings the side is
        // 16 times the absolute sine of 6 degrees a step: 0 at step 0, 16 at step 15 and 0 again
        // at step 30. The absolute value keeps the size from going negative in the second half of
        // the wave.
        const float side = d_miniSize->getFloat() * d_deltaIndMiniSize->getFloat() *
                           std::fabs(std::sin(d_deltaIndMiniSpeed->getFloat() * float(m_battle->gameStep()) * 0.017453292f));
        addMarker(worldToMiniMap(m.position), side, side, "target_minimap", 3, true);
    }
}

void CTacticLevelMiniMap::drawPicture(bool withFog)
{
    if (!hasFlag(MMF_QUADS_READY)) {
        // Texture coordinates run to 171 / 256 = 0.668, the part of the texture that holds the
        // picture. Corners go round from the top left, so the fan's two triangles share the
        // diagonal from the first to the third.
        const float x0 = m_screenOrigin.x, y0 = m_screenOrigin.y, s = float(kQuad), t = float(kQuad) / float(kPictureSide);
        const float corners[4][4] = {{x0, y0, 0, 0}, {x0 + s, y0, t, 0}, {x0 + s, y0 + s, t, t}, {x0, y0 + s, 0, t}};
        for (int k = 0; k < 4; ++k) {
            m_quad[k].x = corners[k][0];
            m_quad[k].y = corners[k][1];
            m_quad[k].z = 1;
            m_quad[k].rhw = 1;
            m_quad[k].u0 = corners[k][2];
            m_quad[k].v0 = corners[k][3];
        }
        addFlag(MMF_QUADS_READY);
    }
    if (withFog && !hasFlag(MMF_FOG_UV_READY)) {
        MiniMapProjection grid;
        m_battle->grid(grid);
        int w = 0, h = 0;
        m_battle->fogPicture(w, h);
        // The fog's picture may be larger than the grid's playX by playZ, so half the surplus is
        // cut from each side: 128 texels with a playX of 96 give 32 / 128 * 0.5 = 0.125, and u
        // runs from 0.125 to 0.875. A size of 0 gives the full range.
        const float du = w > 0 ? float(w - grid.playX) / float(w) * 0.5f : 0.0f;
        const float dv = h > 0 ? float(h - grid.playZ) / float(h) * 0.5f : 0.0f;
        const float uv[4][2] = {{du, dv}, {1 - du, dv}, {1 - du, 1 - dv}, {du, 1 - dv}};
        for (int k = 0; k < 4; ++k) {
            m_quad[k].u1 = uv[k][0];
            m_quad[k].v1 = uv[k][1];
        }
        addFlag(MMF_FOG_UV_READY);
    }
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device) return;
    rend::ImmediateStateScope states(*device);
    states.renderState(gfx::D3DRS_ZENABLE, 0);
    states.renderState(gfx::D3DRS_ZWRITEENABLE, 0);
    states.renderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    states.renderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
    states.renderState(gfx::D3DRS_ALPHATESTENABLE, 0);
    states.renderState(gfx::D3DRS_FOGENABLE, 0);
    // One stage: its colour from two arguments, its alpha from the first of its own, a clamped texture.
    auto stage = [&](uint32_t n, uint32_t op, uint32_t arg1, uint32_t arg2, uint32_t alpha, uint32_t coords, const TexturePtr& texture) {
        states.stageState(n, gfx::D3DTSS_COLOROP, op);
        states.stageState(n, gfx::D3DTSS_COLORARG1, arg1);
        states.stageState(n, gfx::D3DTSS_COLORARG2, arg2);
        states.stageState(n, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
        states.stageState(n, gfx::D3DTSS_ALPHAARG1, alpha);
        states.stageState(n, gfx::D3DTSS_TEXCOORDINDEX, coords);
        states.samplerState(n, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP);
        states.samplerState(n, gfx::D3DSAMP_ADDRESSU + 1, gfx::D3DTADDRESS_CLAMP);
        device->setTexture(n, texture);
    };
    const TexturePtr picture = hasFlag(MMF_PICTURE) ? m_picture : TexturePtr();
    if (withFog) {
        // Stage 0 the fog's shade: 1 where the player sees, kFogShade under the fog (white there in
        // the fog's picture), so the lie of the land still shows where he has not been; stage 1 the
        // picture (white without one) in that shade.
        states.renderState(gfx::D3DRS_TEXTUREFACTOR, uint32_t(std::lround((1.0f - kFogShade) * 255.0f)) << 24 | 0xFFFFFFu);
        // The factor's alpha is 140 (0.55 * 255, rounded), so the stage computes 0.549 * (1 - fog)
        // + 0.451: white fog gives 0.451, black gives 1. The fog reads the second coordinate pair,
        // the picture the first.
        stage(0, gfx::D3DTOP_BLENDFACTORALPHA, gfx::D3DTA_TEXTURE | gfx::D3DTA_COMPLEMENT, gfx::D3DTA_TFACTOR, gfx::D3DTA_TFACTOR, 1, m_fog);
        stage(1, gfx::D3DTOP_MODULATE, gfx::D3DTA_TEXTURE, gfx::D3DTA_CURRENT, gfx::D3DTA_TEXTURE, 0, picture);
    } else {
        stage(0, gfx::D3DTOP_SELECTARG1, gfx::D3DTA_TEXTURE, gfx::D3DTA_CURRENT, gfx::D3DTA_TEXTURE, 0, picture);
        states.stageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
    }
    // The vertex format is not set through the state scope, so it is kept here and put back by
    // hand after the draw.
    const uint32_t fvf = device->getFVF();
    if (withFog) {
        device->setFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX2);
        device->drawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, m_quad, sizeof(QuadVertex));
        device->setTexture(1, TexturePtr());
    } else {
        // The picture alone: pre-transformed vertices with one texture-coordinate pair.
        CBaseMiniMap::ScreenVertex plain[4];
        for (int k = 0; k < 4; ++k) plain[k] = {m_quad[k].x, m_quad[k].y, 1, 1, m_quad[k].u0, m_quad[k].v0};
        device->setFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1);
        device->drawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, plain, sizeof(CBaseMiniMap::ScreenVertex));
    }
    device->setFVF(fvf);
    ++CSceneManager::immediateDrawCalls();
    ++m_pictureDraws;
}

void CTacticLevelMiniMap::Render(rend::SemanticEffect*) { Render_cam(nullptr); }

void CTacticLevelMiniMap::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("CTacticLevelMiniMap::Render");
    if (m_battle->dialogOver()) {
        if (m_outline) m_outline->setVisible(false);
        return;
    }
    if (m_outline) m_outline->setVisible(true);
    int local = -1;
    if (!m_battle->localPlayer(local)) {
        if (hasFlag(MMF_PICTURE)) drawPicture(false);
        return;
    }
    int w = 0, h = 0;
    TexturePtr fog = m_battle->fogPicture(w, h);
    // Another texture may have another size, so the fog coordinates are worked out anew.
    if (fog != m_fog) {
        m_fog = fog;
        removeFlag(MMF_FOG_UV_READY);
    }
    // The picture goes first: depth testing is off for it, so drawn later it would cover the
    // marks.
    drawPicture(bool(m_fog));
    updateKeyPointMarkers();
    updateIndicatorMarkers();
    if (hasFlag(MMF_UNITS_DIRTY)) updateUnitMarkers();
    CBaseMiniMap::Render_cam(camera);
}

gfx::HRESULT CTacticLevelMiniMap::RestoreDeviceObjects(gfx::Device* device)
{
    // The squads' layer is not refilled each frame like the others, so after a reset it has to be
    // asked for.
    addFlag(MMF_UNITS_DIRTY);
    return CBaseMiniMap::RestoreDeviceObjects(device);
}

gfx::HRESULT CTacticLevelMiniMap::InvalidateDeviceObjects()
{
    removeFlag(MMF_QUADS_READY);
    removeFlag(MMF_FOG_UV_READY);
    return CBaseMiniMap::InvalidateDeviceObjects();
}
