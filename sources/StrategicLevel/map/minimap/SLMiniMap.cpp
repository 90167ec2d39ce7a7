/** @file SLMiniMap.cpp The strategic mini-map's icons, its political picture and its drawing. */
#include "StrategicLevel/map/minimap/SLMiniMap.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Device.h"
#include "render/draw/ImmediateDevice.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cstring>

namespace {

// An icon's top-left corner stays this far inside the picture at most.
constexpr float kIconLimit = float(SLMiniMap::kSide - 2);

// Each channel is clamped to 0..1 and rounded, so 0.5 becomes 128 and 1.0 becomes 255. The alpha
// is always opaque, and a null variable gives mid-grey.
uint32_t cvarArgb(CVar* v)
{
    auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    if (!v) return 0xFF808080u;
    return 0xFF000000u | byte(v->value.f[0]) << 16 | byte(v->value.f[1]) << 8 | byte(v->value.f[2]);
}

}  // namespace

// The picture starts out as unowned land everywhere, so it has its full size and a valid colour in
// each cell before the first fill.
SLMiniMap::SLMiniMap(CSceneManager* scene, CStrategicMap* map, std::map<std::string, uint32_t> nationColours,
                     std::map<std::string, std::string> cityIcons)
    : CBaseMiniMap(scene, map), m_strategicMap(map), m_nationColours(std::move(nationColours)), m_cityIcons(std::move(cityIcons)),
      m_politic(size_t(kSide) * size_t(kSide), kNoOwner)
{
    setPictureSize(kSide, kSide);
    if (m_outline) {
        m_outline->setOutlineColour(0xFFFFFF00u);  // opaque yellow
        m_outline->setVisible(true);
    }
}

SLMiniMap::~SLMiniMap() = default;

// Switching off removes the icons at once, while switching on only sets the flag: the icons come
// with the next collectCities.
void SLMiniMap::setShowCities(bool on)
{
    if (on == m_showCities) return;
    m_showCities = on;
    if (!on) clearMarkers(0);
}

void SLMiniMap::setShowPersons(bool on)
{
    if (on == m_showPersons) return;
    m_showPersons = on;
    if (!on) clearMarkers(1);
}

// Raises or withdraws the request on the map. The picture itself is filled by collectZones, which
// only repaint calls here, so zones do not appear by the flag alone.
void SLMiniMap::setShowZones(bool on)
{
    if (on == m_showZones) return;
    m_showZones = on;
    if (m_strategicMap) m_strategicMap->setFlag(kZonesDue, on);
}

// Unlike setShowZones this does not return early when nothing changes, so calling it again with
// true requests a fresh picture, for instance after a relation has changed.
void SLMiniMap::setShowRelations(bool on)
{
    m_showRelations = on;
    if (m_strategicMap) m_strategicMap->setFlag(kRelationsDue, on);
}

// Zones and relations write the same picture. When both are due the relations are filled last and
// their colours remain.
void SLMiniMap::repaint()
{
    PROFILE_SCOPE("sl RepaintMiniMap");
    collectCities();
    collectPersons();
    collectZones();
    collectDiplomacyRelations();
}

// Scales the map to kSide pixels. On a map 1720 wide and deep, x = 860 and z = -430 give (86, 43);
// z is negated because it falls southwards while picture rows grow downwards. An unloaded map has
// size 0 and gives the corner instead of a division by zero.
Vector3 SLMiniMap::worldToPicture(const Vector3& w) const
{
    if (!m_strategicMap || m_strategicMap->getWidth() <= 0.0f || m_strategicMap->getDepth() <= 0.0f) return Vector3(0, 0, 0);
    return Vector3(w.x * float(kSide) / m_strategicMap->getWidth(), -w.z * float(kSide) / m_strategicMap->getDepth(), 0.0f);
}

Vector3 SLMiniMap::mapToMiniMap(const Vector3& point, float w, float h) const
{
    Vector3 p = worldToPicture(point);
    // Half the icon's size is taken off to centre it. A 9 wide icon at picture x = 2 would start
    // at -2.5 and is moved to 0. The placement is added after the clamp, since the limits apply
    // inside the picture.
    p.x = std::clamp(p.x - w / 2, 0.0f, kIconLimit);
    p.y = std::clamp(p.y - h / 2, 0.0f, kIconLimit);
    return p + m_placement;
}

void SLMiniMap::collectCities()
{
    PROFILE_SCOPE("SLMiniMap::collectCities");
    if (!m_showCities) return;
    // The old icons go first, otherwise each repaint would add a second set.
    clearMarkers(0);
    const SLCityFace& cities = SLCityFace::get();
    for (int city = 0; city < cities.getCityCount(); ++city) {
        // A nation without an entry still gets its marker, with an empty material name.
        const auto icon = m_cityIcons.find(cities.getCityNationKey(city));
        const std::string material = icon != m_cityIcons.end() ? icon->second : std::string();
        addMarker(mapToMiniMap(cities.getCityPos(city), 9, 8), 9, 8, material, 0, false);
    }
}

void SLMiniMap::collectPersons()
{
    PROFILE_SCOPE("SLMiniMap::collectPersons");
    if (!m_showPersons) return;
    // Clearing comes before the test for a source, so flags from an earlier source vanish once
    // none is set.
    clearMarkers(1);
    if (!m_persons) return;
    std::vector<PersonMark> marks;
    m_persons(marks);
    for (const PersonMark& mark : marks)
        addMarker(mapToMiniMap(mark.position, 6, 9), 6, 9, mark.mine ? "icon_flag_green" : "icon_flag_red", 1, false);
}

// Asks for zone and owner at 172 × 172 = 29584 points, which is why the callers run it only when a
// flag is due. It changes only the picture in memory; the dirty mark makes uploadPolitic copy it
// later.
void SLMiniMap::fillPolitic(const std::function<uint32_t(int owner)>& colourOf)
{
    const SLZoneMap* zones = m_strategicMap ? &m_strategicMap->getZoneMap() : nullptr;
    const SLCityFace& cities = SLCityFace::get();
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            // The column j is the x of the picture and the row i its y, matching the row order in
            // which the picture is stored.
            const Vector3 p = GetMapPointByCursorOnMiniMap(float(j), float(i));
            const int city = zones ? zones->getCityId(p) : -1;
            const int owner = city >= 0 ? cities.getCityOwner(city) : -1;
            // The colour of an owner is made opaque whatever alpha the callback returns, while
            // unowned land keeps its translucent alpha.
            m_politic[size_t(i) * kSide + size_t(j)] = owner >= 0 ? (colourOf(owner) | 0xFF000000u) : kNoOwner;
        }
    m_politicDirty = true;
}

void SLMiniMap::collectZones()
{
    PROFILE_SCOPE("SLMiniMap::collectZones");
    if (!m_showZones || !m_strategicMap || !m_strategicMap->hasFlag(kZonesDue)) return;
    // Clearing the flag makes this a single fill per request. A change of owner shows only after
    // the flag is raised again.
    m_strategicMap->setFlag(kZonesDue, false);
    const SLPlayersFace& players = SLPlayersFace::get();
    fillPolitic([&](int owner) {
        const auto it = m_nationColours.find(players.getPlayerKey(owner));
        return it != m_nationColours.end() ? it->second : 0xFF808080u;
    });
}

// Render_cam calls this in every frame after the first ones; without a raised flag it ends here at
// the test, before the costly fill.
void SLMiniMap::collectDiplomacyRelations()
{
    PROFILE_SCOPE("SLMiniMap::collectDiplomacyRelations");
    if (!m_showRelations || !m_strategicMap || !m_strategicMap->hasFlag(kRelationsDue)) return;
    m_strategicMap->setFlag(kRelationsDue, false);
    const int me = SLPlayersFace::get().getMyPlayerId();
    const SLRelationsFace& relations = SLRelationsFace::get();
    fillPolitic([&](int owner) {
        // The player's own land takes the allies' colour without asking for a relation with
        // himself.
        if (owner == me) return cvarArgb(slcvars::sl_relationColorAllies);
        const int type = relations.getRelationType(me, owner);
        return cvarArgb(type == SLRelationsFace::Allies      ? slcvars::sl_relationColorAllies
                        : type == SLRelationsFace::Opponents ? slcvars::sl_relationColorEnemies
                        : type == SLRelationsFace::Neutral   ? slcvars::sl_relationColorPeace
                                                             : slcvars::sl_relationColorOther);
    });
}

bool SLMiniMap::uploadPolitic()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!m_politicTexture && textures) {
        // A texture already registered under this name is reused; a new one is made only when the
        // search finds none.
        m_politicTexture = textures->FindTexture(kPoliticTexture);
        if (!m_politicTexture)
            m_politicTexture = textures->CreateTexture(kPoliticTexture, kTextureSide, kTextureSide, 1, gfx::D3DFMT_A8R8G8B8, 0,
                                                       gfx::D3DPOOL_MANAGED);
    }
    gfx::Texture* texture = m_politicTexture ? m_politicTexture->getD3DTexture() : nullptr;
    if (!texture) return false;
    // The dirty mark falls only after a successful copy, so a failed lock is tried again at the
    // next draw. With nothing new the existing texture is used as it is.
    if (!m_politicDirty) return true;
    gfx::D3DLOCKED_RECT locked{};
    if (gfx::FAILED(texture->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) return false;
    // Only the top-left kSide × kSide texels are the picture.
    for (int row = 0; row < kSide; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch), &m_politic[size_t(row) * kSide],
                    size_t(kSide) * 4);
    texture->UnlockRect(0);
    m_politicDirty = false;
    return true;
}

void SLMiniMap::drawPolitic()
{
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device || !uploadPolitic()) return;
    rend::ImmediateStateScope states(*device);
    states.renderState(gfx::D3DRS_ZENABLE, 0);
    states.renderState(gfx::D3DRS_ZWRITEENABLE, 0);
    states.renderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    states.renderState(gfx::D3DRS_FOGENABLE, 0);
    states.renderState(gfx::D3DRS_ALPHATESTENABLE, 1);
    states.renderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    states.renderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    states.renderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    states.stageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
    states.stageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    states.stageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
    states.stageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE);
    states.stageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
    states.samplerState(0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP);
    // In Direct3D 9 the sampler state after ADDRESSU is ADDRESSV, so both directions are clamped.
    states.samplerState(0, gfx::D3DSAMP_ADDRESSU + 1, gfx::D3DTADDRESS_CLAMP);
    device->setTexture(0, m_politicTexture);
    // Direct3D 9 has pixel centres at whole coordinates and texel centres at halves; moving the
    // quad by half a pixel lays one texel on one pixel and keeps the picture sharp.
    const float x = m_placement.x - 0.5f, y = m_placement.y - 0.5f, s = float(kSide);
    // Only the filled corner of the texture is shown: 172 / 256 = 0.671875 in both directions.
    const float t = float(kSide) / float(kTextureSide);
    const ScreenVertex quad[4] = {{x, y, 1, 1, 0, 0}, {x + s, y, 1, 1, t, 0}, {x + s, y + s, 1, 1, t, t}, {x, y + s, 1, 1, 0, t}};
    // The vertex format is set on the device and not through the states scope, so it is remembered
    // here and put back after the draw.
    const uint32_t fvf = device->getFVF();
    device->setFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1);
    device->drawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    device->setFVF(fvf);
    ++CSceneManager::immediateDrawCalls();
}

void SLMiniMap::Render_cam(CBaseCamera* camera)
{
    // Persons move between repaints, so their flags are collected anew in each frame, starting
    // after the first 31 calls.
    if (m_frames > 30) {
        collectPersons();
        collectDiplomacyRelations();
    }
    ++m_frames;
    // The political layer is drawn before the base class draws, so the base's own drawing lies on
    // top of it.
    if (m_showZones || m_showRelations) drawPolitic();
    CBaseMiniMap::Render_cam(camera);
}

gfx::HRESULT SLMiniMap::InvalidateDeviceObjects()
{
    // The texture's contents go with the device: it is filled again at the next draw.
    m_politicDirty = true;
    return CBaseMiniMap::InvalidateDeviceObjects();
}
