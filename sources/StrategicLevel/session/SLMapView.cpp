/** @file SLMapView.cpp The ground mesh and its colours, the border lines and the debug route lines. */
#include "StrategicLevel/session/SLMapView.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "core/config/CVar.h"
#include "core/maths/ValueNoise.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the strategic ground as one vertex-coloured mesh and lays border and route lines over it.
// The ground's constructor turns height cells into corner heights, then normals, then triangles;
// refreshColours reuses the normals and mixes terrain colour with the owner's tint. Colours are
// stored in the vertices, so a change of owner or relation shows only after another
// refreshColours. Border lines use texture names merely as keys into the colour table made by
// BorderLooks.
constexpr uint32_t kGroundFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_DIFFUSE;
/// Lines over the ground: a little above it, so they are not lost in it.
constexpr float kLineLift = 6.0f;
constexpr uint32_t kPlainBorder = 0xFF303030u;
constexpr int kBorderList = 12;

struct Rgb {
    float r, g, b;
};

Rgb rgbOf(uint32_t argb) { return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f}; }

// Clamps and rounds each channel, so 0.5 becomes 128. The result is opaque: rgbOf drops the alpha
// and it is not carried through a mix.
uint32_t argbOf(const Rgb& c)
{
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// t is not clamped here; 0 gives a, 1 gives b, and callers keep it within that range.
Rgb mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Mid grey stands in when the variable's pointer is null.
Rgb cvarColour(CVar* v) { return v ? Rgb{v->value.f[0], v->value.f[1], v->value.f[2]} : Rgb{0.5f, 0.5f, 0.5f}; }

/// How much of the owner's colour washes over the land: a hint in the plain view, the reading of the relations view.
constexpr float kOwnerTint = 0.14f;
constexpr float kRelationsTint = 0.6f;

}  // namespace

uint32_t GroundColour(const GroundLook& look)
{
    const Rgb shoal{0.33f, 0.58f, 0.68f}, shallow{0.20f, 0.42f, 0.62f}, deep{0.06f, 0.15f, 0.36f};
    const Rgb sand{0.80f, 0.74f, 0.55f}, meadow{0.42f, 0.60f, 0.27f}, forest{0.20f, 0.38f, 0.17f};
    const Rgb heath{0.55f, 0.53f, 0.33f}, rock{0.50f, 0.47f, 0.43f}, snow{0.90f, 0.91f, 0.93f};
    if (look.height < 0.0f) {
        // Light over the shelf by the shore, darkening with the depth.
        const float depth = -look.height;
        // Both ramps meet at the shallow colour at depth 40, so no seam shows. Depth 20 is halfway
        // from shoal to shallow, depth 120 halfway from shallow to deep, and from 200 on it is all
        // deep.
        return argbOf(depth < 40.0f ? mix(shoal, shallow, depth / 40.0f) : mix(shallow, deep, std::min(1.0f, (depth - 40.0f) / 160.0f)));
    }
    const float h = look.height;
    // Sand where the land meets the water and is still low; above, meadow and forest floor in patches.
    Rgb ground = mix(meadow, forest, std::clamp((SmoothValueNoise(look.x / 420.0f, look.z / 420.0f, 0) - 0.45f) * 3.0f, 0.0f, 1.0f));
    // The order matters, since each layer covers the ones before it. Heath comes in from 150 to
    // 210, rock from 205 to 245, snow from 255 to 275; at 225 the heath is complete and rock
    // covers half of it.
    ground = mix(ground, heath, std::clamp((h - 150.0f) / 60.0f, 0.0f, 1.0f));
    ground = mix(ground, rock, std::clamp((h - 205.0f) / 40.0f, 0.0f, 1.0f));
    ground = mix(ground, snow, std::clamp((h - 255.0f) / 20.0f, 0.0f, 1.0f));
    // Steep ground shows its rock whatever its height.
    ground = mix(ground, rock, std::clamp((0.985f - look.normal.y) * 18.0f, 0.0f, 0.85f));
    // Applied after the rock, so a steep low shore still turns to sand. Sand is full up to height
    // 20, half at 35 and gone at 50.
    if (look.wet) ground = mix(ground, sand, std::clamp(1.0f - (h - 20.0f) / 30.0f, 0.0f, 1.0f));
    // A light from the north-west shades the slopes turned from it, so the relief reads from above.
    const float lx = -0.5f, ly = 0.6f, lz = 0.62f;
    const float lit = look.normal.x * lx + look.normal.y * ly + look.normal.z * lz;
    // Flat ground has lit equal to ly and keeps its colour at shade 1. A normal of (0.6, 0.8, 0)
    // gives lit 0.18 and a raw shade of -0.26, which the clamp lifts to 0.55 so that dark slopes
    // stay readable.
    const float shade = std::clamp(1.0f + (lit - ly) * 3.0f, 0.55f, 1.35f);
    return argbOf({ground.r * shade, ground.g * shade, ground.b * shade});
}

// --- the ground -------------------------------------------------------------------------------

SLGroundRenderObject::SLGroundRenderObject(CSceneManager* scene, const CStrategicMap& map,
                                           const std::map<std::string, uint32_t>& nationColours)
    : CRenderObject(kKind, scene), m_map(map), m_nationColours(nationColours)
{
    const CStrategicHeightMap& heights = map.getHeightMap();
    const int columns = heights.getColumns(), rows = heights.getRows();
    // The limit counts corners, not cells: 254 by 256 cells make 65535 corners and pass, 255 by
    // 256 make 65792 and do not. A refused grid leaves the index list empty, and Render then draws
    // nothing.
    if (columns <= 0 || rows <= 0 || (columns + 1) * (rows + 1) > 65535) return;  // 16-bit indices
    m_side = columns + 1;
    const Vector3 min = heights.getMinCorner(), max = heights.getMaxCorner();
    const float cw = heights.getCellWidth(), cd = heights.getCellDepth();
    m_vertices.resize(size_t(m_side) * size_t(rows + 1));
    // A corner's height is the mean of the cells around it; the sea lies flat at 0.
    auto cellHeight = [&](int c, int r, float& sum, int& count) {
        // The corner loops also ask for cells one step outside the grid, so rawCell has to accept
        // such indices.
        const float raw = heights.rawCell(c, r);
        if (raw <= slfiles::kNoHeight) return;
        // Each cell is clamped before averaging, so deep water does not drag the shore down: cells
        // of 40, 40, -80 and -80 give a corner height of 20.
        sum += std::max(0.0f, raw * heights.getScale());
        ++count;
    };
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float sum = 0.0f;
            int count = 0;
            // Cell (c, r) has corner (c, r) at its north-west, so the cells touching a corner are
            // those at c-1 and c, r-1 and r.
            for (int dr = -1; dr <= 0; ++dr)
                for (int dc = -1; dc <= 0; ++dc) cellHeight(c + dc, r + dr, sum, count);
            Vertex& v = m_vertices[size_t(c) + size_t(r) * size_t(m_side)];
            v.x = min.x + float(c) * cw;
            v.z = max.z - float(r) * cd;
            v.y = count ? sum / float(count) : 0.0f;
        }
    // A second pass, because a normal needs the finished heights of its neighbours on every side.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            auto y = [&](int cc, int rr) {
                // At the rim the corner itself replaces the missing neighbour, which keeps the
                // index inside the array.
                cc = std::clamp(cc, 0, columns), rr = std::clamp(rr, 0, rows);
                return m_vertices[size_t(cc) + size_t(rr) * size_t(m_side)].y;
            };
            // x east, z north (rows run south): the slope across the neighbours.
            const Vector3 n(-(y(c + 1, r) - y(c - 1, r)) / (2.0f * cw), 1.0f, (y(c, r + 1) - y(c, r - 1)) / (2.0f * cd));
            // The vertical part is 1 before scaling, so the length is at least 1 and the division
            // cannot hit zero.
            const float length = n.length();
            Vertex& v = m_vertices[size_t(c) + size_t(r) * size_t(m_side)];
            v.nx = n.x / length, v.ny = n.y / length, v.nz = n.z / length;
        }
    m_indices.reserve(size_t(columns) * size_t(rows) * 6);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // a and b are the cell's northern corners, d and e the southern ones; both triangles
            // wind the same way. With m_side 5, cell (1, 2) has a 11, b 12, d 16 and e 17. The
            // corner limit above keeps these within 16 bits.
            const uint16_t a = uint16_t(c + r * m_side), b = uint16_t(a + 1), d = uint16_t(a + m_side), e = uint16_t(d + 1);
            for (uint16_t i : {a, b, d, b, e, d}) m_indices.push_back(i);
        }
    // Has to follow the normal pass, as the colours read the vertices' normals and positions.
    refreshColours();
    setEffect(kEffectName);
    setUseEffect(true);
}

SLGroundRenderObject::~SLGroundRenderObject() = default;

void SLGroundRenderObject::setShowRelations(bool on)
{
    m_relations = on;
    refreshColours();
}

void SLGroundRenderObject::refreshColours()
{
    const CStrategicHeightMap& heights = m_map.getHeightMap();
    const SLZoneMap& zones = m_map.getZoneMap();
    SLCityFace& cities = SLCityFace::get();
    SLPlayersFace& players = SLPlayersFace::get();
    const int me = players.getMyPlayerId();
    const int columns = heights.getColumns(), rows = heights.getRows();
    // A grid refused by the constructor has no vertices to colour.
    if (m_side <= 0) return;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            Vertex& v = m_vertices[size_t(c) + size_t(r) * size_t(m_side)];
            // The four cells around the corner, water below 0: the shore runs where their mean crosses it,
            // so the colours follow the heights' own coastline rather than the cells' squares.
            float sum = 0.0f, wettest = 0.0f;
            int count = 0;
            for (int dr = -1; dr <= 0; ++dr)
                for (int dc = -1; dc <= 0; ++dc) {
                    const float raw = heights.rawCell(c + dc, r + dr);
                    if (raw <= slfiles::kNoHeight) continue;
                    const float h = raw * heights.getScale();
                    // Depths count in full here, unlike in the mesh heights: cells of 40, 40, -80
                    // and -80 have a mean of -20, so this corner gets water colours although the
                    // mesh stands at 20.
                    sum += h, ++count;
                    // Starting from 0, this drops below 0 as soon as one cell is under water,
                    // which marks the corner as wet and lets it take sand.
                    wettest = std::min(wettest, h);
                }
            const float mean = count ? sum / float(count) : 0.0f;
            const GroundLook look{mean, wettest < 0.0f, Vector3(v.nx, v.ny, v.nz), v.x, v.z};
            Rgb ground = rgbOf(GroundColour(look));
            if (mean >= 0.0f) {
                // The corner lies on the seam between cells, so the owner is read a quarter cell
                // to the east and south, inside cell (c, r).
                const Vector3 inside(v.x + heights.getCellWidth() * 0.25f, 0, v.z - heights.getCellDepth() * 0.25f);
                const int city = zones.getCityId(inside);
                const int owner = city >= 0 ? cities.getCityOwner(city) : -1;
                if (owner >= 0) {
                    // The land keeps its own colours; the owner shows as a light wash, which the relations
                    // view (the political reading of the map) turns up.
                    Rgb tint{0.5f, 0.5f, 0.5f};
                    // The player's own land, and all owned land when there is no local player,
                    // takes its nation colour even in the relations view. A nation without a
                    // colour keeps the grey tint.
                    if (m_relations && me >= 0 && owner != me) {
                        const int relation = SLRelationsFace::get().getRelationType(me, owner);
                        tint = cvarColour(relation == SLRelationsFace::Allies      ? slcvars::sl_relationColorAllies
                                          : relation == SLRelationsFace::Opponents ? slcvars::sl_relationColorEnemies
                                          : relation == SLRelationsFace::Neutral   ? slcvars::sl_relationColorPeace
                                                                                   : slcvars::sl_relationColorOther);
                    } else if (const auto it = m_nationColours.find(players.getPlayerKey(owner)); it != m_nationColours.end()) {
                        tint = rgbOf(it->second);
                    }
                    ground = mix(ground, tint, m_relations ? kRelationsTint : kOwnerTint);
                }
            }
            v.colour = argbOf(ground);
        }
}

void SLGroundRenderObject::Render(rend::SemanticEffect* effect)
{
    gfx::Device* device = rend::g_device;
    if (!effect || !device || m_indices.empty()) return;
    // The vertices already hold world coordinates, so the world matrix must not move them.
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->commitChanges();
    uint32_t previousFVF = 0;
    device->GetFVF(&previousFVF);
    // The vertices are passed straight from memory, so this format has to match the member order
    // of Vertex. The previous format is put back after the draw for whatever is drawn next.
    device->SetFVF(kGroundFVF);
    device->DrawIndexedPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 0, uint32_t(m_vertices.size()), uint32_t(m_indices.size() / 3),
                                   m_indices.data(), gfx::D3DFMT_INDEX16, m_vertices.data(), sizeof(Vertex));
    device->SetFVF(previousFVF);
    ++CSceneManager::immediateDrawCalls();
    if (m_sceneManager) m_sceneManager->addPrimitives(uint32_t(m_indices.size() / 3));
}

void SLGroundRenderObject::Render_cam(CBaseCamera*) { renderInOwnEffect(); }

// --- borders ----------------------------------------------------------------------------------

std::map<std::string, uint32_t> BorderLooks(const std::map<std::string, uint32_t>& nationColours)
{
    std::map<std::string, uint32_t> looks;
    for (const auto& [nation, colour] : nationColours) {
        const Rgb c = rgbOf(colour);
        // These keys must equal the names given to setTexture, letter for letter; a name not found
        // falls back to the plain border colour. The normal line is darkened by 35 percent, the
        // "_Single" one lightened by 25 percent.
        looks["Border" + nation + ".dds"] = argbOf(mix(c, {0, 0, 0}, 0.35f));
        looks["Border" + nation + "_Single.dds"] = argbOf(mix(c, {1, 1, 1}, 0.25f));
    }
    return looks;
}

// Only the pointer to the looks is kept, so the table must outlive the line. Without a scene or
// segments no line object is made, and the setters then merely record their state.
SLBorderLine::SLBorderLine(CSceneManager* scene, const std::vector<Vector3>& segments, const std::map<std::string, uint32_t>* looks)
    : m_scene(scene), m_looks(looks)
{
    if (!scene || segments.empty()) return;
    std::vector<Vector3> lifted = segments;
    const CStrategicMap* map = CStrategicMap::getInstance();
    for (Vector3& p : lifted) {
        float h = 0.0f;
        if (map) map->getHeightAt(p, h);
        // Over water the line follows the surface, not the sea bed: ground at 30 puts it at 36, a
        // bed at -50 puts it at 6.
        p.y = std::max(0.0f, h) + kLineLift;
    }
    m_line = new CPolyLineRenderObject(scene, &lifted);
    m_line->setFill(false);
    m_line->setOutlineColour(kPlainBorder);
    // Stays hidden until setVisible turns it on.
    m_line->setVisible(false);
    scene->addRenderObject(kBorderList, m_line);
}

SLBorderLine::~SLBorderLine()
{
    // Uses the stored scene pointer, so this object has to go before its scene does.
    if (m_line && m_scene) m_scene->removeRenderObject(m_line, true);
}

// Loads no texture: the name only selects a colour, and the two numbers are ignored.
void SLBorderLine::setTexture(const std::string& name, int, int)
{
    m_look = name;
    applyColour();
}

void SLBorderLine::setVisible(bool visible)
{
    m_shown = visible;
    if (m_line) m_line->setVisible(visible);
}

void SLBorderLine::setRenderEffect(const std::string& effect)
{
    // Any other effect name switches the highlight off again.
    m_highlight = effect == "SLObjectRenderHL";
    applyColour();
}

// Works the colour out afresh from the stored look and highlight, so setTexture and
// setRenderEffect may come in either order and highlights do not pile up.
void SLBorderLine::applyColour()
{
    if (!m_line) return;
    uint32_t colour = kPlainBorder;
    if (m_looks)
        if (const auto it = m_looks->find(m_look); it != m_looks->end()) colour = it->second;
    if (m_highlight) colour = argbOf(mix(rgbOf(colour), {1.0f, 0.2f, 0.1f}, 0.5f));
    m_line->setOutlineColour(colour);
}

// --- debug routes -----------------------------------------------------------------------------

void SLRouteLines::show(const Vector3& start, const std::vector<Vector3>& route, const std::string& texture)
{
    // A new route is added to those already shown; hideAll is what takes them away.
    if (!m_scene || route.empty()) return;
    std::vector<Vector3> segments;
    Vector3 previous = start;
    for (const Vector3& p : route) {
        // The line object draws its points in pairs, so inner points are entered twice: start S
        // with route A, B becomes S, A, A, B. The lift is added to each point's own height; the
        // ground is not sampled.
        segments.push_back(previous + Vector3(0, kLineLift * 2, 0));
        segments.push_back(p + Vector3(0, kLineLift * 2, 0));
        previous = p;
    }
    auto* line = new CPolyLineRenderObject(m_scene, &segments);
    line->setFill(false);
    line->setOutlineColour(texture.find("blue") != std::string::npos ? 0xFF2060FFu : 0xFFFFE040u);
    m_scene->addRenderObject(kBorderList, line);
    m_lines.push_back(line);
}

void SLRouteLines::hideAll()
{
    for (CPolyLineRenderObject* line : m_lines)
        if (m_scene) m_scene->removeRenderObject(line, true);
    // The removed lines must not be touched again, so their pointers are dropped at once.
    m_lines.clear();
}
