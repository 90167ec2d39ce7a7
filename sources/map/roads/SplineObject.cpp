/** @file SplineObject.cpp Road types, road splines sampled into decals, and the roads of the map. */
#include "map/roads/SplineObject.h"

#include "app/CBrenmoor.h"
#include "core/attr/Attr.h"
#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "map/objects/MapMaths.h"
#include "map/objects/MapServices.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
#include "world/decals/DecalManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

/// The integer of a child of any type (its own conversion), or the default.
int attrInt(const AttrHolder& entry, const std::string& key, int fallback)
{
    return Attr::getIntValue(entry.getAttribute(key), fallback);
}

float attrFloat(const AttrHolder& entry, const std::string& key, float fallback)
{
    const Attr::AttributePtr& a = entry.getAttribute(key);
    // The fallback serves only a missing key. A value that is there but is no number gives
    // whatever StringToFloat makes of its text.
    return a ? float(StringToFloat(a->getText())) : fallback;
}

bool finiteVector3(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The export rectangle's corner while the landscape's bounds are on.
bool exportCorner(Vector3& corner)
{
    const CLandscape* land = CLandscape::getInstance();
    if (!land || !land->hasFlag(CLandscape::kExportFlag)) return false;
    const auto& r = land->exportRect();
    // Tile rows count towards negative z: with tiles of 2 units, a rectangle starting at column
    // 10, row 5 has its corner at (20, 0, -10).
    corner = Vector3(land->tileSize() * float(r[0]), 0.0f, -land->tileSize() * float(r[1]));
    return true;
}

void worldToTile(const Vector3& p, int& x, int& y)
{
    const CLandscape* land = CLandscape::getInstance();
    // Without a landscape, or with a tile size that is not positive, 2 units per tile avoids a
    // division by zero.
    const float tile = land && land->tileSize() > 0.0f ? land->tileSize() : 2.0f;
    // With tiles of 2 units, (7, 0, -9) lies in column 3, row 4. Truncation goes towards zero, so
    // x = -1 also gives column 0.
    x = int(std::trunc(p.x / tile));
    y = int(std::trunc(-p.z / tile));
}

// The sign tells on which side of a the vector b lies in the horizontal plane; makeDecal picks a
// triangle by it.
float cross2(const Vector3& a, const Vector3& b) { return a.x * b.z - a.z * b.x; }

/// Channels of two ARGB colours mixed: c0 + a (c1 − c0) + b (c2 − c0), each as a fraction of 255.
uint32_t mixColour(uint32_t c0, uint32_t c1, uint32_t c2, float a, float b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float v0 = float((c0 >> shift) & 0xFF) / 255.0f, v1 = float((c1 >> shift) & 0xFF) / 255.0f,
                    v2 = float((c2 >> shift) & 0xFF) / 255.0f;
        const float v = v0 + a * (v1 - v0) + b * (v2 - v0);
        // Weights from a point slightly outside the triangle can push a channel past its range,
        // hence the limits. Halfway between 0 and 255 is 127.5, which rounds to 128.
        const uint32_t ch = v >= 1.0f ? 255u : v <= 0.0f ? 0u : uint32_t(std::trunc(v * 255.0f + 0.5f));
        out |= ch << shift;
    }
    return out;
}

/// Solves p = a·e1 + b·e2 in the horizontal plane; an inverse of 1 for a zero determinant.
void solve2(const Vector3& p, const Vector3& e1, const Vector3& e2, float& a, float& b)
{
    // Cramer's rule on x and z. For e1 = (2, 0, 0), e2 = (0, 0, 4) and p = (1, 0, 1) the
    // determinant is 8, a is 4/8 = 0.5 and b is 2/8 = 0.25.
    const float det = e1.x * e2.z - e1.z * e2.x;
    const float inv = det == 0.0f ? 1.0f : 1.0f / det;
    a = (p.x * e2.z - p.z * e2.x) * inv;
    b = (e1.x * p.z - e1.z * p.x) * inv;
}

}  // namespace

// --- RoadTypeLibrary

RoadTypeLibrary& RoadTypeLibrary::instance()
{
    static RoadTypeLibrary library;
    return library;
}

bool RoadTypeLibrary::readRoadType(const AttrHolder& entry, const std::string& name, RoadType& t)
{
    // Starting from a fresh RoadType lets each missing key fall back to that type's own default
    // instead of a value left in t.
    t = RoadType();
    t.name = name;
    t.id = attrInt(entry, "ID", -1);
    if (const Attr::AttributePtr& a = entry.getAttribute("Texture")) t.texture = a->getText();
    t.width = attrFloat(entry, "Width", t.width);
    // This key is not the "AlphaRadius" that CSplineObject::save and load use for a road in a map.
    t.alphaRadius = attrInt(entry, "AplhaRadius", t.alphaRadius);
    t.sizeOfTexture = float(attrInt(entry, "SizeOfTexture", int(t.sizeOfTexture)));
    t.numOfTiles = attrInt(entry, "NumOfTiles", t.numOfTiles);
    t.numOfTextureTiles = attrInt(entry, "NumOfTextureTiles", t.numOfTextureTiles);
    // An ID of -1 stands for "no ID", so an entry that really carries -1 is left out as well.
    return t.id != -1;
}

void RoadTypeLibrary::load(const AttrHolder& root)
{
    for (auto it = root.begin(); it != root.end(); ++it) {
        AttrHolder entry = AttrHolder::fromAttribute(it->second);
        if (!entry) continue;
        RoadType t;
        // Entries are added to those already loaded, and a repeated ID replaces the earlier type.
        if (readRoadType(entry, it->first, t)) m_types[t.id] = t;
    }
}

bool RoadTypeLibrary::load(const std::string& fileName)
{
    AttrHolder root = map::isSafeDataPath(fileName) ? Attr::loadFromFile(fileName, "") : AttrHolder();
    if (!root) {
        map::logError("Cannot init map objects container from file: " + fileName);
        return false;
    }
    load(root);
    return true;
}

const RoadType& RoadTypeLibrary::getRoadType(int32_t id) const
{
    auto it = m_types.find(id);
    // An unknown id gives the default type rather than an error, so a caller that must tell the
    // two apart checks the id first.
    return it == m_types.end() ? m_default : it->second;
}

// --- CSplineObject

CSplineObject::CSplineObject() : CNamedObject("SP") { setName("SplineObject"); }

CSplineObject::~CSplineObject()
{
    // The line is removed from the scene it was added to, which need not be the current one.
    // Decals are not removed here: clearGeometry has to run before a built road is deleted, as the
    // manager does.
    if (m_controlLine && m_lineScene) m_lineScene->removeRenderObject(m_controlLine, true);
    m_controlLine = nullptr;
}

uint16_t CSplineObject::addPoint(const Vector3& worldPoint)
{
    // Points are kept relative to m_position and without height; makeDecal takes the height from
    // the ground.
    Vector3 local = worldPoint - m_position;
    local.y = 0.0f;
    if (m_points.addPoint(local)) {
        // m_lastSample and m_carried hold one entry per control point and must grow and shrink
        // with m_points. 100000 marks a point not sampled yet; rebuild finds it beyond the sample
        // list and starts over.
        m_lastSample.push_back(100000);
        m_carried.push_back(0.0f);
        // State 0 means nothing to do, 1 a full rebuild and 2 a rebuild of the tail. A pending 1
        // is kept, since redoing only the tail would not satisfy it.
        if (m_state == 0) m_state = 2;
    }
    return m_points.getNumPoints();
}

bool CSplineObject::removePointsNear(const Vector3& worldPoint, float radius)
{
    bool removed = false;
    // Going backwards keeps the indices still to be visited valid after a removal.
    for (int i = int(m_points.getNumPoints()) - 1; i >= 0; --i) {
        if (!(map::distanceXZ(m_position + m_points.getPoint(uint16_t(i)), worldPoint) < radius)) continue;
        m_points.removePoint(uint16_t(i));
        m_lastSample.erase(m_lastSample.begin() + i);
        m_carried.erase(m_carried.begin() + i);
        removed = true;
    }
    // Sample indices stored for the points after a removed one no longer fit, so the tail alone
    // cannot be redone.
    if (removed) m_state = 1;
    return removed;
}

void CSplineObject::update()
{
    // A road in preview is rebuilt on each update, because its last point moves without changing
    // the state.
    if (m_state != 0 || m_preview) rebuild();
}

void CSplineObject::setPreview(bool on)
{
    m_preview = on;
    // This overwrites a pending state, so a full rebuild has to be requested after this call, not
    // before it.
    m_state = on ? 2 : 0;
}

void CSplineObject::clearGeometry()
{
    // An id of -1 stands for a stretch that got no decal. The samples stay; only the drawn part
    // goes.
    if (m_decals)
        for (int32_t id : m_decalIds)
            if (id >= 0) m_decals->removeDecal(uint32_t(id));
    m_decalIds.clear();
}

int32_t CSplineObject::findSampleNear(const Vector3& worldPoint, float radius) const
{
    // Gives the first sample along the road within the radius, which need not be the nearest one.
    for (size_t i = 0; i < m_samples.size(); ++i)
        if ((m_position + m_samples[i].pos - worldPoint).length() < radius) return int32_t(i);
    return -1;
}

void CSplineObject::showControlLine(bool on)
{
    if (!m_controlLine) {
        CSceneManager* scene = CBrenmoor::getInstance() ? CBrenmoor::getInstance()->GetCurrentSceneManager() : map::sceneManager();
        if (!scene) return;
        m_controlLine = new CPolyLineRenderObject(scene);
        m_controlLine->setOutlineColour(0x88FF0033u);
        m_controlLine->setFill(false);
        scene->addRenderObject(9, m_controlLine);
        m_lineScene = scene;
    }
    const uint16_t n = m_points.getNumPoints();
    if (on && n > 0) {
        Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
        std::vector<Vector3> line;
        for (uint16_t i = 0; i < n; ++i) {
            Vector3 p = m_position + m_points.getPoint(i);
            if (physics) p.y = physics->getGroundHeight(p);
            line.push_back(p);
            // Inner points go in twice so that the list reads as pairs, one per segment: four
            // points give 0 1, 1 2, 2 3.
            if (i > 0 && i + 1 < n) line.push_back(p);
        }
        m_controlLine->setPoints(&line);
    }
    m_controlLine->setVisible(on);
}

void CSplineObject::appendSample(const Vector3& pos)
{
    Sample s;
    s.pos = pos;
    s.halfWidth = width * 0.5f;
    // The distance sums the straight pieces between samples and later becomes the texture's u. It
    // continues from the last sample kept, so a tail rebuild does not shift the texture.
    s.distance = m_samples.empty() ? 0.0f : m_samples.back().distance + (pos - m_samples.back().pos).length();
    m_samples.push_back(s);
}

void CSplineObject::computeSides(size_t from)
{
    const size_t n = m_samples.size();
    // Turns the direction by 90 degrees in the horizontal plane: a piece running along (5, 0, 0)
    // gives (0, 0, 5), a side of (0, 0, 1).
    auto perpendicular = [this](size_t a, size_t b) {
        const Vector3 d = m_samples[b].pos - m_samples[a].pos;
        return Vector3(-d.z, 0.0f, d.x);
    };
    for (size_t k = from; k < n; ++k) {
        Vector3 side(0, 0, 0);
        if (n < 2) break;
        if (k == 0)
            side = perpendicular(0, 1);
        else if (k == n - 1)
            side = perpendicular(n - 2, n - 1);
        else
            side = (perpendicular(k - 1, k) + perpendicular(k, k + 1)) * 0.5f;
        // Samples that coincide have no direction; normalizing would divide by zero, so the sample
        // keeps the side it was created with.
        if (side.length() > 1e-6f) {
            side.normalize();
            m_samples[k].side = side;
        }
    }
}

// Gives the alphas at the start (a0) and end (a1) of the piece from sample j to j + 1, out of n
// samples. previousEnd hands one piece's end to the next during the fade-out, so the pieces must
// be asked for in rising order.
void CSplineObject::fadeAlphas(int j, int n, int R, int& a0, int& a1, int& previousEnd)
{
    const int Q = 3 * R;
    // No radius means no fade; going on with 0 would divide by zero below.
    if (R <= 0) {
        a0 = a1 = 255;
        return;
    }
    const int k = 255 / Q;
    // With R = 2, Q is 6 and k is 42: piece 0 is invisible, piece 1 runs from 0 to 42, piece 6
    // from 210 to 252, and piece 7 is opaque. This test comes first, so on a short road the
    // fade-in wins where both fades apply.
    if (j <= Q) {
        a1 = k * j;
        a0 = j == 0 ? 0 : k * (j - 1);
    } else if (j >= n - Q) {
        // With R = 2 and n = 30 the ends of pieces 24 to 27 are 168, 126, 84 and 0, each piece
        // starting where the one before ended. Piece 28 is fully transparent.
        a1 = (n - R - j) * k;
        a0 = previousEnd;
        if (j >= n - R - 1) a1 = 0;
        if (j >= n - R) a0 = a1 = 0;
        previousEnd = a1;
    } else {
        a0 = a1 = 255;
    }
}

// Turns the control points into evenly spaced samples and lays one decal between each two
// neighbours. In state 2 the front of the road is kept and only its end is sampled again.
void CSplineObject::rebuild()
{
    bool previewAdded = false;
    if (m_preview && m_points.getNumPoints() >= 1) {
        // The preview point joins the road as a real last point for this build only, with its
        // entries in the two side lists.
        previewAdded = m_points.addPoint(m_previewPoint);
        if (previewAdded) {
            m_lastSample.push_back(100000);
            m_carried.push_back(0.0f);
        }
    }
    // Each way out after this point has to call this, or the preview point would stay in the road
    // for good.
    auto dropPreview = [&]() {
        if (previewAdded && m_points.getNumPoints() > 1) {
            m_points.removePoint(uint16_t(m_points.getNumPoints() - 1));
            m_lastSample.pop_back();
            m_carried.pop_back();
        }
    };
    // With a texture of 256 units, 2 texture tiles and 4 tiles, a texture tile is 128 units long
    // and samples lie 32 apart.
    const float tile = sizeOfTexture / float(numOfTextureTiles);
    const float step = tile / float(numOfTiles);
    if (step > tile) map::logError("SizeOfTile > SizeOfTextureTile!!!!");
    // A step that is not a positive number would never move along the road.
    if (!std::isfinite(step) || !(step > 0.0f)) {
        map::logError("CSplineObject::rebuild: road \"" + getName() + "\" has no usable sample step (SizeOfTexture " +
                      std::to_string(sizeOfTexture) + ", NumOfTextureTiles " + std::to_string(numOfTextureTiles) +
                      ", NumOfTiles " + std::to_string(numOfTiles) + "); it is not drawn");
        clearGeometry();
        m_samples.clear();
        m_state = 0;
        dropPreview();
        return;
    }

    const int n = m_points.getNumPoints();
    // For a tail rebuild of 10 points s is 5: segments 0 to 4 are kept and 5 to 8 sampled again.
    // This relies on a new end point leaving the curve of the kept segments unchanged. With 5
    // points or fewer the whole road is redone.
    int s = m_state == 1 ? 0 : n - 5;
    // Cleared before the work, so a road that fails below is not tried and logged again on each
    // update.
    m_state = 0;
    float carried = 0.0f;
    size_t f = 0;
    if (s - 1 >= 0 && size_t(m_lastSample[size_t(s - 1)]) >= m_samples.size()) s = 0;  // never built that far
    if (s - 1 < 0) {
        m_samples.clear();
        clearGeometry();
    } else {
        // f is the number of samples kept and the index of the first new one. If the last kept
        // segment ended at sample 19, f is 20.
        f = size_t(m_lastSample[size_t(s - 1)]) + 1;
        carried = m_carried[size_t(s - 1)];
        m_samples.resize(std::min(f, m_samples.size()));
        // Decal j joins samples j and j + 1, so there is one fewer to keep than samples. With f =
        // 20, decals 0 to 18 stay and decal 19, which reaches into the new part, is laid again.
        const size_t keep = f >= 1 ? f - 1 : 0;
        if (m_decals)
            for (size_t j = keep; j < m_decalIds.size(); ++j)
                if (m_decalIds[j] >= 0) m_decals->removeDecal(uint32_t(m_decalIds[j]));
        if (m_decalIds.size() > keep) m_decalIds.resize(keep);
    }
    if (n >= 2) {
        for (int i = std::max(s, 0); i <= n - 2; ++i) {
            const Vector3 a = m_points.getPoint(uint16_t(i)), b = m_points.getPoint(uint16_t(i + 1));
            const float L = (b - a).length();
            int taken = 0;
            // carried is how far into this segment the next sample lies. With a step of 40 and a
            // length of 100, samples fall at 0, 40 and 80, and the remaining 20 carry over, so the
            // spacing does not restart at control points.
            while (carried <= L) {
                if (++taken > kMaxSamplesPerSegment) {
                    map::logError("CSplineObject::rebuild: road \"" + getName() + "\" would take more than " +
                                  std::to_string(kMaxSamplesPerSegment) + " samples on one segment; it is not drawn");
                    // The loop stops here before a tiny step or a huge segment fills the memory.
                    // Emptying the samples also makes the next rebuild begin at the first point,
                    // as no stored index fits any more.
                    clearGeometry();
                    m_samples.clear();
                    dropPreview();
                    return;
                }
                // Two equal points give a length of 0; t = 1 avoids dividing by it.
                const float t = L > 0.0f ? carried / L : 1.0f;
                carried += step;
                appendSample(m_points.interpolate(uint16_t(i), t));
            }
            // A segment shorter than the carried distance gets no sample of its own and repeats
            // the previous index.
            m_lastSample[size_t(i)] = int32_t(m_samples.size()) - 1;
            carried -= L;
            m_carried[size_t(i)] = carried;
        }
        // The road must end exactly on its last point, wherever the step fell. This sample is not
        // noted in m_lastSample, so a tail rebuild drops it and places a new one.
        appendSample(m_points.interpolate(uint16_t(n - 2), 1.0f));
    }
    computeSides(f);

    const int N = int(m_samples.size());
    int previousEnd = 255;
    // Begins one before the first new sample, matching the decals removed above.
    for (int j = std::max(int(f) - 1, 0); j <= N - 2; ++j) {
        const Sample& A = m_samples[size_t(j)];
        const Sample& B = m_samples[size_t(j + 1)];
        const Vector3 pa = m_position + A.pos, pb = m_position + B.pos;
        // The order is start and end on the -side edge, then end and start on the +side edge.
        // makeDecal depends on it for u along the road and v across it.
        const Vector3 corners[4] = {pa - A.side * A.halfWidth, pb - B.side * B.halfWidth, pb + B.side * B.halfWidth,
                                    pa + A.side * A.halfWidth};
        int a0 = 255, a1 = 255;
        fadeAlphas(j, N, alphaRadius, a0, a1, previousEnd);
        // White with only the alpha varying; the limits keep a value outside 0 to 255 from
        // spilling over the other bits.
        const uint32_t c0 = uint32_t(std::clamp(a0, 0, 255)) << 24 | 0xFFFFFFu;
        const uint32_t c1 = uint32_t(std::clamp(a1, 0, 255)) << 24 | 0xFFFFFFu;
        const uint32_t colours[4] = {c0, c1, c1, c0};
        // The texture repeats every sizeOfTexture units: distance 512 with a size of 256 gives u =
        // 2. A result of -1 is stored too, so that index j keeps meaning the piece after sample j.
        m_decalIds.push_back(makeDecal(corners, A.distance / sizeOfTexture, B.distance / sizeOfTexture, colours));
    }
    dropPreview();
}

// Lays one piece of road on the ground: two triangles where the ground is even enough, otherwise a
// polygon projected onto the terrain. Gives the decal's number, or -1 when nothing was made.
int32_t CSplineObject::makeDecal(const Vector3 (&corner)[4], float u0, float u1, const uint32_t (&colour)[4])
{
    const CLandscape* land = CLandscape::getInstance();
    if (!m_decals || !land) return -1;
    int x0 = 1 << 30, x1 = -(1 << 30), y0 = 1 << 30, y1 = -(1 << 30);
    for (const Vector3& c : corner) {
        int x, y;
        worldToTile(c, x, y);
        x0 = std::min(x0, x);
        // One further than the tile, so that the grid vertices on both sides of each corner are
        // included.
        x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, land->heights().width() - 1);
    y1 = std::min(y1, land->heights().height() - 1);
    // The piece lies wholly off the terrain.
    if (x0 > x1 || y0 > y1) return -1;

    Vector3 c[4], normal[4];
    for (int k = 0; k < 4; ++k) {
        c[k] = corner[k];
        normal[k] = land->GetCellNormal(c[k]);
        // One unit above the ground keeps the road from being hidden in it.
        c[k].y = land->GetHeight(c[k]) + 1.0f;
    }
    // The upward normals of the triangles 0 1 2 and 0 2 3, which share the diagonal from corner 0
    // to corner 2.
    Vector3 n1 = (c[2] - c[0]).crossProduct(c[1] - c[0]);
    Vector3 n2 = (c[3] - c[0]).crossProduct(c[2] - c[0]);
    if (n1.length() > 1e-6f) n1.normalize();
    if (n2.length() > 1e-6f) n2.normalize();
    bool flat = true;
    for (int row = y0; row <= y1 && flat; ++row)
        for (int col = x0; col <= x1 && flat; ++col) {
            const Vector3 v = land->GetGridVertex(col, row);
            const float d1 = n1.dotProduct(v - c[0]), d2 = n2.dotProduct(v - c[0]);
            // Each grid vertex may lie at most 5 below and 0.1 above both planes. Level ground
            // gives -1 because of the raised corners and passes; a bump of 2 units gives 1 and
            // leads to the projection.
            flat = d1 >= -5.0f && d1 <= 0.1f && d2 >= -5.0f && d2 <= 0.1f;
        }

    auto vertices = std::make_unique<DecalVertexList>();
    if (flat) {
        const float u[4] = {u0, u1, u1, u0}, v[4] = {0, 0, 1, 1};
        for (int k : {0, 1, 2, 0, 2, 3}) vertices->push_back({c[k], normal[k], colour[k], u[k], v[k]});
    } else {
        const std::vector<Vector3> polygon(c, c + 4);
        // A failed projection may leave vertices behind; clearing them leads to the -1 below.
        if (!m_decals->projectPolygon(polygon, Vector3(0, -1, 0), *vertices, 0.0f, 2)) vertices->clear();
        const Vector3 e1 = c[1] - c[0], e2 = c[2] - c[0], e3 = c[3] - c[0];
        const float sideOfC1 = cross2(e2, e1);
        for (DecalVertex& p : *vertices) {
            const Vector3 d = p.position - c[0];
            float a, b;
            // Projected vertices carry no road coordinates, so each takes them from the triangle
            // on its side of the diagonal.
            if ((cross2(e2, d) >= 0.0f) == (sideOfC1 >= 0.0f)) {
                solve2(d, e1, e2, a, b);
                // Corners 1 and 2 both lie at u1, and only corner 2 has v = 1, hence a + b for u
                // and b for v.
                p.u = u0 + (a + b) * (u1 - u0);
                p.v = b;
                p.colour = mixColour(colour[0], colour[1], colour[2], a, b);
            } else {
                solve2(d, e2, e3, a, b);
                // Here corner 2 is at (u1, 1) and corner 3 at (u0, 1), so the roles change: u
                // follows a alone and v follows a + b.
                p.u = u0 + a * (u1 - u0);
                p.v = a + b;
                p.colour = mixColour(colour[0], colour[2], colour[3], a, b);
            }
            p.position.y += 1.0f;
        }
    }
    if (vertices->empty()) return -1;
    CDecal* decal = m_decals->createDecal(std::move(vertices), texture, 0.0f, 0.0f);
    return decal ? int32_t(decal->getUnikalNumber()) : -1;
}

void CSplineObject::save(TiXmlElement* e) const
{
    if (!e) return;
    Vector3 corner(0, 0, 0);
    const bool bounded = exportCorner(corner);
    if (bounded) {
        bool any = false;
        const CLandscape* land = CLandscape::getInstance();
        for (uint16_t i = 0; i < m_points.getNumPoints() && !any; ++i) {
            Vector3 p = m_position + m_points.getPoint(i);
            any = land->IsInsideBounds(false, p, false, 0.0f);
        }
        // With the export rectangle on, a road with no point inside it leaves its element empty,
        // and load turns such an element away for having fewer than two points.
        if (!any) return;
    }
    SaveVectorToXml(e, "Pos", m_position, false, true);
    SaveLongToXml(e, "AlphaRadius", alphaRadius, false, true);
    SaveNumberToXml(e, "SizeOfTexture", sizeOfTexture, false, true);
    SaveLongToXml(e, "NumOfTextureTiles", numOfTextureTiles, false, true);
    SaveLongToXml(e, "NumOfTiles", numOfTiles, false, true);
    SaveNumberToXml(e, "Width", width, false, true);
    SaveStringToXml(e, "Texture", texture, false, true);
    SaveLongToXml(e, "SplinePointsCount", m_points.getNumPoints(), false, true);
    for (uint16_t i = 0; i < m_points.getNumPoints(); ++i) {
        // Only the points are shifted by the corner, not "Pos". A world place is the sum of both,
        // so the shift must enter once.
        Vector3 p = m_points.getPoint(i) - (bounded ? corner : Vector3(0, 0, 0));
        p.y = 0.0f;
        SaveVectorToXml(e, "Point" + std::to_string(i), p, false, true);
    }
}

bool CSplineObject::load(const TiXmlElement* e, const std::string& mapName)
{
    if (!e) return false;
    const Vector3 zero(0, 0, 0);
    Vector3 pos = LoadVectorFromXml(e, "Pos", zero);
    // A position with z not below 0 is taken as having its height in z and is turned: (100, 300,
    // 0) becomes (100, 0, -300).
    if (pos.z >= 0.0f) pos = Vector3(pos.x, pos.z, -pos.y);
    width = float(LoadNumberFromXml(e, "Width", 64.0));
    alphaRadius = int32_t(LoadLongFromXml(e, "AlphaRadius", 2));
    // Too large a radius falls back to 2; it is not cut to 10.
    if (alphaRadius > 10) alphaRadius = 2;
    sizeOfTexture = float(LoadNumberFromXml(e, "SizeOfTexture", 256.0));
    numOfTextureTiles = int32_t(LoadLongFromXml(e, "NumOfTextureTiles", 1));
    numOfTiles = int32_t(LoadLongFromXml(e, "NumOfTiles", 1));
    texture = LoadStringFromXml(e, "Texture", "Data\\Misc\\Road.tga");
    const std::string where = "road \"" + std::string(e->Value()) + "\"" + (mapName.empty() ? "" : " of the map " + mapName);
    if (!finiteVector3(pos) || !std::isfinite(width) || !std::isfinite(sizeOfTexture)) {
        map::logWarning("CSplineObject::load: " + where + " has numbers that are not finite; it is left out");
        return false;
    }
    m_position = Vector3(pos.x, 0.0f, pos.z);
    // The stored count is trusted no further than the elements there.
    long count = LoadLongFromXml(e, "SplinePointsCount", 0);
    long children = 0;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) ++children;
    // Limited by the child elements present, so a stored 1000 with 12 children reads 12 points at
    // most, and by 65535 because points are indexed with 16 bits.
    count = std::clamp(count, 0L, std::min(children, 65535L));
    m_points.clear();
    m_lastSample.clear();
    m_carried.clear();
    for (long k = 0; k < count; ++k) {
        // A missing point element reads as zero and still becomes a point at the road's position.
        Vector3 p = LoadVectorFromXml(e, "Point" + std::to_string(k), zero);
        if (!finiteVector3(p)) {
            map::logWarning("CSplineObject::load: " + where + " has a point that is not finite; it is left out");
            return false;
        }
        // The same turn as for the position, recognised here by a height that is not 0: (50, 20,
        // 0) becomes (50, 0, -20).
        if (p.y != 0.0f) p = Vector3(p.x, p.z, -p.y);
        p.y = 0.0f;
        if (m_points.addPoint(p)) {
            m_lastSample.push_back(100000);
            m_carried.push_back(0.0f);
        }
    }
    if (m_points.getNumPoints() < 2) {
        map::logWarning("CSplineObject::load: " + where + " has fewer than two points; it is left out");
        return false;
    }
    m_state = 1;
    return true;
}

// --- CSplineObjectManager

CSplineObjectManager::CSplineObjectManager(CSceneManager* scene, CDecalManager* decals) : m_scene(scene), m_decals(decals) {}

// Removes decals as well, so the decal manager must still exist at this time.
CSplineObjectManager::~CSplineObjectManager() { deleteAll(); }

CSplineObject* CSplineObjectManager::createSpline(const Vector3& worldPoint)
{
    auto* s = new CSplineObject();
    s->setPosition(worldPoint);
    s->setState(1);
    s->setDecalManager(m_decals);
    m_splines.push_back(s);
    // From here until finishCreating, the last road of the list is the one being drawn, and
    // addPointOrCreate extends it.
    m_creating = true;
    return s;
}

int32_t CSplineObjectManager::addSpline(CSplineObject* spline)
{
    if (!spline) return int32_t(m_splines.size());
    spline->setDecalManager(m_decals);
    m_splines.push_back(spline);
    // Returns the new number of roads, not an index. The manager owns the road from here on.
    return int32_t(m_splines.size());
}

CSplineObject* CSplineObjectManager::addPointOrCreate(const Vector3& worldPoint)
{
    if (!m_creating) {
        const RoadTypeLibrary& library = RoadTypeLibrary::instance();
        // The chosen type is compared with the number of types, which fits ids running from 0
        // without gaps.
        if (m_roadType < 0 || m_roadType >= library.getCount()) return nullptr;
        const RoadType& t = library.getRoadType(m_roadType);
        CSplineObject* s = createSpline(worldPoint);
        s->texture = t.texture;
        s->alphaRadius = t.alphaRadius;
        s->width = t.width;
        s->sizeOfTexture = t.sizeOfTexture;
        s->numOfTiles = t.numOfTiles;
        s->numOfTextureTiles = t.numOfTextureTiles;
    }
    // The list can have been emptied while a road was still being created.
    if (m_splines.empty()) return nullptr;
    m_splines.back()->addPoint(worldPoint);
    return m_splines.back();
}

void CSplineObjectManager::finishCreating()
{
    m_creating = false;
    if (m_splines.empty()) return;
    m_splines.back()->setPreview(false);
    m_splines.back()->setState(0);
}

void CSplineObjectManager::updatePreview(const Vector3& worldPoint)
{
    for (CSplineObject* s : m_splines) {
        if (s == m_splines.back()) break;
        s->setPreview(false);
        s->setState(0);
    }
    if (m_splines.empty()) return;
    CSplineObject* last = m_splines.back();
    last->setPreview(m_creating);
    // The preview point is stored relative to the road, because rebuild adds it to the points as
    // it is.
    Vector3 local = worldPoint - last->getPosition();
    local.y = 0.0f;
    last->setPreviewPoint(local);
    last->setState(2);
}

int32_t CSplineObjectManager::removePointsNear(const Vector3& worldPoint, float radius, bool wholeSplines)
{
    int32_t n = 0;
    for (auto it = m_splines.begin(); it != m_splines.end();) {
        CSplineObject* s = *it;
        if (!s->removePointsNear(worldPoint, radius)) {
            ++it;
            continue;
        }
        // Counts the roads touched, not the points removed.
        ++n;
        if (wholeSplines) {
            s->clearGeometry();
            delete s;
            it = m_splines.erase(it);
        } else {
            // The road stays even with fewer than two points left; removeShortSplines clears it
            // away before saving.
            ++it;
        }
    }
    return n;
}

void CSplineObjectManager::removeShortSplines()
{
    for (auto it = m_splines.begin(); it != m_splines.end();) {
        if ((*it)->getNumPoints() >= 2) {
            ++it;
            continue;
        }
        (*it)->clearGeometry();
        delete *it;
        it = m_splines.erase(it);
    }
}

bool CSplineObjectManager::deleteSpline(CSplineObject* spline)
{
    // The pointer is only compared until it is found, so one the manager does not hold is refused
    // without being read.
    auto it = std::find(m_splines.begin(), m_splines.end(), spline);
    if (it == m_splines.end()) return false;
    spline->clearGeometry();
    delete spline;
    m_splines.erase(it);
    return true;
}

void CSplineObjectManager::deleteAll()
{
    for (CSplineObject* s : m_splines) {
        s->clearGeometry();
        delete s;
    }
    m_splines.clear();
}

void CSplineObjectManager::rebuildAll()
{
    for (CSplineObject* s : m_splines) {
        // State 1 makes it a full rebuild even for roads that had nothing pending.
        s->setState(1);
        s->rebuild();
    }
}

void CSplineObjectManager::update()
{
    for (CSplineObject* s : m_splines) s->update();
}

void CSplineObjectManager::showControlLines(bool on)
{
    for (CSplineObject* s : m_splines) s->showControlLine(on);
}

void CSplineObjectManager::save(TiXmlElement* e)
{
    if (!e) return;
    // Done before the count is written, so count and numbering agree. It deletes roads, so
    // pointers to short ones are invalid after saving.
    removeShortSplines();
    SaveLongToXml(e, "SplinesCount", long(m_splines.size()), false, true);
    int i = 0;
    for (CSplineObject* s : m_splines) s->save(AddXmlElement("Spline" + std::to_string(i++), e));
}

void CSplineObjectManager::load(const TiXmlElement* e, const std::string& mapName)
{
    if (!e) return;
    long count = LoadLongFromXml(e, "SplinesCount", 0);
    long children = 0;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) ++children;
    count = std::clamp(count, 0L, children);
    for (long i = 0; i < count; ++i) {
        const TiXmlElement* element = e->FirstChildElement("Spline" + std::to_string(i));
        // A gap in the numbering skips that road only; later numbers below the count are still
        // read.
        if (!element) continue;
        auto* s = new CSplineObject();
        if (!s->load(element, mapName)) {
            // A plain delete is enough, since a road that was only read has no decals yet.
            delete s;
            continue;
        }
        // Roads are added to those already held; the list is not emptied first.
        addSpline(s);
    }
}
