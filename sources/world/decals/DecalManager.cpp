/** @file DecalManager.cpp Projecting decals onto the landscape, clipping, fading and the batched draw. */
#include "world/decals/DecalManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "platform/gfx/GfxTypes.h"
#include "render/camera/Camera.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

namespace {

// Cuts decal meshes out of the landscape's triangles, fades them over time and draws them in
// batches through one vertex buffer. addDecal and projectPolygon gather nearby cells into
// m_terrain, and CreateGeometry filters them by facing and clips them with clipTriangle. addDecal
// then stores the result through createDecal, while projectPolygon hands the vertices back to its
// caller. Render leads to DrawWithFX, which culls, sorts by texture and appends at
// m_writePosition. m_terrain and m_clip are scratch lists reused by each build, so two builds must
// not overlap.
constexpr float kEps = 0.001f;

// Finds the point where the signed distance reaches 0 between s and e: distances -1 and 3 give t =
// 0.25. The two distances must differ. Colour and texture coordinates are not interpolated, and
// the blended normal is not of unit length, so callers finish these after clipping.
DecalVertex along(const DecalVertex& s, const DecalVertex& e, float ds, float de)
{
    const float t = ds / (ds - de);
    DecalVertex out;
    out.position = s.position + (e.position - s.position) * t;
    out.normal = s.normal + (e.normal - s.normal) * t;
    return out;
}

}  // namespace

void* createDecalVertexDeclaration()
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (!dev) return nullptr;
    // The offsets 0, 12, 24 and 28 make a vertex of 36 bytes. DrawWithFX copies DecalVertex as raw
    // memory, so a change to that struct's layout needs the same change here.
    const rend::DeclElement e[4] = {
        {0, 0, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_POSITION, 0},
        {0, 12, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_NORMAL, 0},
        {0, 24, gfx::D3DDECLTYPE_D3DCOLOR, 0, gfx::D3DDECLUSAGE_COLOR, 0},
        {0, 28, gfx::D3DDECLTYPE_FLOAT2, 0, gfx::D3DDECLUSAGE_TEXCOORD, 0},
    };
    return dev->createVertexDeclaration(e, 4);
}

// Appends to out the part of the triangle on the plane's negative side, as zero, one or two
// triangles with the winding of the input. It never clears out, so CreateGeometry can collect many
// triangles in one list.
void clipTriangle(const DecalVertex* t, const DecalPlane& plane, DecalVertexList& out)
{
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = plane.normal.dotProduct(t[i].position) + plane.distance;
    int largest = 0, smallest = 0;
    if (d[1] > d[0])
        largest = 1;
    else if (d[1] < d[0])
        smallest = 1;
    if (d[2] > d[largest])
        largest = 2;
    else if (d[2] < d[smallest])
        smallest = 2;
    if (largest == smallest) largest = smallest == 0 ? 1 : 0;  // all equal: any order; the tests below decide
    // The three indices add up to 3, which yields the remaining one. This needs largest and
    // smallest to differ, hence the line above: with both at 0 the result would be 3, outside the
    // triangle.
    const int middle = 3 - largest - smallest;
    // A triangle in front of the plane, or lying in it within kEps, disappears. This test comes
    // first, so a coplanar triangle is dropped rather than kept.
    if (d[smallest] > -kEps) return;
    // A triangle that reaches over the plane by less than kEps is kept whole, which avoids cutting
    // slivers.
    if (d[largest] < kEps) {
        out.insert(out.end(), t, t + 3);
        return;
    }
    // Counts the corners that are out of place in the order smallest, middle, largest. Two
    // misplaced means a single swap, which reverses the winding; none or three means the winding
    // is unchanged. For example, the order 1, 0, 2 gives 2, so the pieces below are written in
    // reverse.
    const bool parity = ((smallest != 0) + (middle != 1) + (largest != 2)) == 2;
    const DecalVertex& S = t[smallest];
    const DecalVertex& M = t[middle];
    const DecalVertex& L = t[largest];
    // With the middle corner in front only S survives, leaving one triangle. Otherwise S and M
    // both survive, and the remaining quad S, M, i1, i2 is split in two.
    if (d[middle] > 0) {
        const DecalVertex i1 = along(S, M, d[smallest], d[middle]);
        const DecalVertex i2 = along(S, L, d[smallest], d[largest]);
        if (parity)
            out.insert(out.end(), {i2, i1, S});
        else
            out.insert(out.end(), {i1, i2, S});
    } else {
        const DecalVertex i1 = along(M, L, d[middle], d[largest]);
        const DecalVertex i2 = along(S, L, d[smallest], d[largest]);
        if (parity)
            out.insert(out.end(), {S, i2, M, M, i2, i1});
        else
            out.insert(out.end(), {M, i2, S, M, i1, i2});
    }
}

// New vertices are opaque, so a fade-in starts with a pending change of -255 that the first update
// applies. With fadeIn 2 the rate is 127.5 a second: after a first step of 0.1 the change is
// -242.25 and alpha becomes 12. A lifetime of 0 gives no fade-out and a permanent decal.
CDecal::CDecal(std::unique_ptr<DecalVertexList> v, TexturePtr t, float life, float fadeIn)
    : lifetime(life), fadeInTime(fadeIn), alphaChange(fadeIn > 0 ? -255.0f : 0.0f), fadeInRate(fadeIn > 0 ? 255.0f / fadeIn : 0),
      fadeOutRate(life > 0 ? -255.0f / life : 0), texture(std::move(t)), vertices(std::move(v))
{
    // The box starts inside out so that the first vertex sets both ends; this relies on
    // coordinates within 100000 of the origin.
    Vector3 lo(100000, 100000, 100000), hi(-100000, -100000, -100000);
    if (vertices)
        for (const DecalVertex& x : *vertices) {
            lo = {std::min(lo.x, x.position.x), std::min(lo.y, x.position.y), std::min(lo.z, x.position.z)};
            hi = {std::max(hi.x, x.position.x), std::max(hi.y, x.position.y), std::max(hi.z, x.position.z)};
        }
    centre = (lo + hi) * 0.5f;
    // Half the box's diagonal gives a sphere that encloses every vertex, which DrawWithFX tests
    // against the frustum.
    radius = (hi - lo).length() * 0.5f;
}

CDecalManager::CDecalManager(CSceneManager* scene) : CRenderObject(kKind, scene)
{
    if (scene) setEffect(kEffectName);
    setUseEffect(true);
    m_terrain.reserve(100000);
    m_clip.reserve(100000);
    // The result is not checked: with no device yet the handles stay null, and DrawWithFX draws
    // nothing until a later restore succeeds.
    RestoreDeviceObjects(nullptr);
}

CDecalManager::~CDecalManager()
{
    clearDecals();
    InvalidateDeviceObjects();
}

gfx::HRESULT CDecalManager::RestoreDeviceObjects(gfx::Device*)
{
    return restoreDecalStream(m_vertexBuffer, m_declaration, kBufferVertices * kDecalVertexStride);
}

gfx::HRESULT CDecalManager::InvalidateDeviceObjects()
{
    releaseDecalStream(m_vertexBuffer, m_declaration, m_writePosition);
    return 0;
}

gfx::HRESULT restoreDecalStream(void*& vertexBuffer, void*& declaration, uint32_t bytes)
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    // Creates just what is missing, so a repeated call keeps existing objects and a call after a
    // partial failure retries the rest.
    if (!vertexBuffer && dev) vertexBuffer = dev->createVertexBuffer(bytes, true);
    if (!declaration) declaration = createDecalVertexDeclaration();
    return vertexBuffer && declaration ? 0 : gfx::E_FAIL;
}

void releaseDecalStream(void*& vertexBuffer, void*& declaration, int& writePosition)
{
    if (rend::DrawDevice* dev = rend::DrawDevice::current()) {
        if (vertexBuffer) dev->releaseBuffer(vertexBuffer);
        if (declaration) dev->releaseVertexDeclaration(declaration);
    }
    vertexBuffer = declaration = nullptr;
    // The next buffer must be filled from its start, and position 0 also makes the first lock a
    // discarding one.
    writePosition = 0;
}

// Rows grow towards -z. With a tile size of 2, the point x = 10.5, z = -7 falls in column 5, row
// 3.
std::pair<int, int> CDecalManager::worldToCell(const Vector3& p) const
{
    const CLandscape* land = CLandscape::getInstance();
    const float cell = land ? land->tileSize() : 2.0f;
    return {static_cast<int>(p.x / cell), static_cast<int>(-p.z / cell)};
}

// Fills m_terrain with the cells up to r away from the centre's cell, cut to the grid. On false
// m_terrain keeps its earlier content, so callers must stop there.
bool CDecalManager::gatherTerrain(const Vector3& centre, int r)
{
    const CLandscape* land = CLandscape::getInstance();
    if (!land) return false;
    const LandHeightGrid& grid = land->heights();
    const auto [column, row] = worldToCell(centre);
    // A cell uses the vertices at c and c + 1, so the last usable column is width - 2; the same
    // holds for rows.
    const int c0 = std::max(0, column - r), c1 = std::min(grid.width() - 2, column + r);
    const int r0 = std::max(0, row - r), r1 = std::min(grid.height() - 2, row + r);
    if (c0 > c1 || r0 > r1) return false;
    m_terrain.clear();
    m_terrain.reserve(size_t(r1 - r0 + 1) * size_t(c1 - c0 + 1) * 6);
    auto vertex = [&](int c, int rr) {
        DecalVertex v;
        v.position = grid.position(c, rr);
        v.normal = grid.normal(c, rr);
        return v;
    };
    for (int rr = r0; rr <= r1; ++rr)
        for (int c = c0; c <= c1; ++c) {
            // Both triangles share the diagonal A-C. This vertex order decides the normal that
            // CreateGeometry tests: with rows running towards -z it points down, so a downward
            // projection direction keeps level ground.
            const DecalVertex A = vertex(c, rr), B = vertex(c, rr + 1), C = vertex(c + 1, rr + 1), D = vertex(c + 1, rr);
            m_terrain.insert(m_terrain.end(), {A, B, C, A, C, D});
        }
    return true;
}

// Keeps the triangles of in that face along direction and clips them by each plane in turn. An
// empty or badly sized in returns before out is cleared. Since m_clip is the second work list, it
// must not be passed as in or out.
void CDecalManager::CreateGeometry(const DecalVertexList& in, const Vector3& direction, const std::vector<DecalPlane>& planes,
                                   DecalVertexList& out)
{
    if (in.empty()) return;
    if (in.size() % 3 != 0) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CDecalManager::CreateGeometry() Error: There is bad size of In!!!";
        OCC::LogStream::endl(log);
        return;
    }
    m_clip.clear();
    out.clear();
    m_clip.reserve(in.size());
    out.reserve(in.size());
    DecalVertexList* target = &m_clip;
    for (size_t i = 0; i < in.size(); i += 3) {
        const Vector3 n = (in[i + 1].position - in[i].position).crossProduct(in[i + 2].position - in[i].position).normalizedCopy();
        // The normal follows from the vertex order, not from the stored vertex normals. Triangles
        // edge-on to the direction pass within kEps.
        if (n.dotProduct(direction) > -kEps) target->insert(target->end(), in.begin() + long(i), in.begin() + long(i) + 3);
    }
    for (const DecalPlane& plane : planes) {
        DecalVertexList* source = target;
        // Each plane reads the list the previous one wrote and writes the other, so no list is
        // read while it grows.
        target = source == &m_clip ? &out : &m_clip;
        target->clear();
        for (size_t i = 0; i + 2 < source->size(); i += 3) clipTriangle(&(*source)[i], plane, *target);
    }
    // An even number of planes, including none, leaves the result in m_clip. The four planes of
    // addDecal therefore end with this copy.
    if (target == &m_clip) out = m_clip;
}

CDecal* CDecalManager::addDecal(const Vector3& C, const Vector3& direction, const Vector3& tangent, float w, float h,
                                const std::string& texture, float lifetime, float fadeIn, int cellRadius, float normalOffset)
{
    // Cells beyond cellRadius are never gathered, so the radius must cover the decal's width and
    // height or its edges are missing.
    if (!gatherTerrain(C, cellRadius)) return nullptr;
    Vector3 T = tangent * -1.0f;
    Vector3 D = direction;
    // Direction and tangent must not be parallel, or the cross product is zero and the decal has
    // no second axis.
    Vector3 B = D.crossProduct(T);
    T.normalize();
    D.normalize();
    B.normalize();
    // Inside is negative for all four. With w = 4, a point 1 along T gives -3 and -1 and stays,
    // while a point 3 along T gives 1 on the second plane and is cut. No plane limits the depth
    // along D.
    const std::vector<DecalPlane> planes = {
        {T * -1.0f, C.dotProduct(T) - w / 2},
        {T, -w / 2 - C.dotProduct(T)},
        {B, -h / 2 - C.dotProduct(B)},
        {B * -1.0f, C.dotProduct(B) - h / 2},
    };
    auto vertices = std::make_unique<DecalVertexList>();
    CreateGeometry(m_terrain, D, planes, *vertices);
    if (vertices->empty()) return nullptr;
    for (DecalVertex& v : *vertices) {
        const Vector3 rel = v.position - C;
        // Maps -w/2 to 0 and w/2 to 1. It is worked out before the vertex is lifted, so
        // normalOffset does not shift the texture.
        v.u = rel.dotProduct(T) / w + 0.5f;
        v.v = rel.dotProduct(B) / h + 0.5f;
        v.normal.normalize();
        // Lifting along the unit normal makes normalOffset a true distance from the ground, which
        // keeps the decal clear of the terrain it copies.
        v.position += v.normal * normalOffset;
        v.colour = 0xFFFFFFFFu;
    }
    return createDecal(std::move(vertices), texture, lifetime, fadeIn);
}

// Projects a convex polygon along D and leaves texture coordinates and colour to the caller. True
// means that terrain was gathered; out may still be empty after clipping. On false out is
// untouched.
bool CDecalManager::projectPolygon(const std::vector<Vector3>& polygon, const Vector3& D, DecalVertexList& out,
                                   float normalOffset, int cellMargin)
{
    if (polygon.empty()) return false;
    std::vector<DecalPlane> planes;
    Vector3 sum;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3& a = polygon[i];
        const Vector3& b = polygon[(i + 1) % polygon.size()];
        // A repeated corner gives an edge of no length, which defines no plane.
        if (a == b) continue;
        // The plane through (a - D, b, a).
        const Vector3 p0 = a - D;
        // This equals the edge a to b crossed with D, so the corner order decides which side is
        // kept. With D pointing down and an edge along +x, the normal points to -z and the +z side
        // stays.
        const Vector3 n = (b - p0).crossProduct(a - p0).normalizedCopy();
        planes.push_back({n, -n.dotProduct(a)});
        sum += a;
    }
    const Vector3 centroid = sum * (1.0f / static_cast<float>(polygon.size()));
    // The terrain gathered must reach every corner: the margin is counted beyond the polygon, not from its middle,
    // or a polygon wider than the margin (a road piece) is cut down to the cells around its centre.
    float reach = 0.0f;
    for (const Vector3& corner : polygon) reach = std::max(reach, Vector3(corner.x - centroid.x, 0.0f, corner.z - centroid.z).length());
    const CLandscape* land = CLandscape::getInstance();
    const float cell = land && land->tileSize() > 0.0f ? land->tileSize() : 2.0f;
    const float cells = std::ceil(reach / cell);
    // Checked before the conversion to int, which is undefined for values that do not fit, and it
    // also bounds how much terrain one call may gather.
    if (!std::isfinite(cells) || cells > 4096.0f) return false;
    if (!gatherTerrain(centroid, int(cells) + std::max(cellMargin, 0))) return false;
    CreateGeometry(m_terrain, D, planes, out);
    for (DecalVertex& v : out) {
        v.normal.normalize();
        v.position += v.normal * normalOffset;
    }
    return true;
}

// Takes ownership of the vertices. The returned pointer belongs to m_decals and holds until that
// decal is removed; growth of the vector does not move the decal itself.
CDecal* CDecalManager::createDecal(std::unique_ptr<DecalVertexList> vertices, const std::string& texture, float lifetime, float fadeIn)
{
    if (!vertices || vertices->empty()) return nullptr;
    CTextureContainer* textures = CTextureContainer::getInstance();
    TexturePtr t = textures && !texture.empty() ? textures->GetTexture(texture) : TexturePtr();
    m_decals.push_back(std::make_unique<CDecal>(std::move(vertices), t, lifetime, fadeIn));
    return m_decals.back().get();
}

bool CDecalManager::removeDecal(uint32_t unique)
{
    for (size_t i = 0; i < m_decals.size(); ++i)
        if (m_decals[i]->getUnikalNumber() == unique) {
            // The last decal fills the gap, so removal does not keep the order. If the match is
            // already last, the pointer moves onto itself and pop_back deletes it.
            m_decals[i] = std::move(m_decals.back());
            m_decals.pop_back();
            return true;
        }
    return false;
}

void CDecalManager::clearDecals() { m_decals.clear(); }

void CDecalManager::update(float dt)
{
    PROFILE_SCOPE("decals update");
    for (size_t i = 0; i < m_decals.size();) {
        CDecal& d = *m_decals[i];
        float change = 0;
        // The lifetime starts counting once the fade-in has run out, so a decal lasts for both
        // times added together.
        if (d.fadeInTime > 0) {
            d.fadeInTime -= dt;
            change = dt * d.fadeInRate;
        } else if (d.lifetime != 0) {
            d.lifetime -= dt;
            // A countdown that lands on 0 exactly would otherwise read as "permanent" from then on.
            if (d.lifetime <= 0) {
                m_decals[i] = std::move(m_decals.back());
                m_decals.pop_back();
                continue;  // the moved decal is updated in this same pass
            }
            change = dt * d.fadeOutRate;
        }
        d.alphaChange += change;
        // Small changes are saved up so that the vertices are not rewritten on each update. A
        // lifetime of 10 loses 25.5 a second: at steps of 0.02 that is 0.51 each, and the tenth
        // step triggers the rewrite.
        if (d.fading && std::fabs(d.alphaChange) >= 5) {
            if (d.vertices && !d.vertices->empty()) {
                // All vertices of a decal share one colour, so the first stands for the rest; only
                // its alpha byte changes.
                const uint32_t first = d.vertices->front().colour;
                const int alpha = std::clamp(static_cast<int>(static_cast<float>(first >> 24) + d.alphaChange), 0, 255);
                const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | (first & 0xFFFFFFu);
                for (DecalVertex& v : *d.vertices) v.colour = colour;
            }
            d.alphaChange = 0;
        }
        ++i;
    }
}

void CDecalManager::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("CDecalManager::Render");
    m_drawCalls = 0;
    if (m_decals.empty() || !effect) return;
    effect->setVector(rend::SemanticEffect::MATAMBIENT, materialAmbient);
    effect->setVector(rend::SemanticEffect::MATDIFFUSE, materialDiffuse);
    // The vertices were cut from the landscape in world coordinates, so no further transform
    // applies.
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->commitChanges();
    DrawWithFX(effect);
}

void CDecalManager::DrawWithFX(rend::SemanticEffect* effect)
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (!m_vertexBuffer || !m_declaration || !drawDecals || (cvars::d_noDecals && cvars::d_noDecals->getBool()) || !dev) return;
    std::vector<CDecal*> visible;
    {
        PROFILE_SCOPE("CDecalManager::DrawWithFX_find_visible");
        CBaseCamera* camera = m_sceneManager ? m_sceneManager->getCamera() : nullptr;
        for (auto& d : m_decals)
            if (!camera || camera->getFrustum().isSphereVisible(d->centre, d->radius)) visible.push_back(d.get());
    }
    if (visible.empty()) return;
    {
        PROFILE_SCOPE("CDecalManager::DrawWithFX_sort_visible");
        // Grouping by texture lets neighbouring decals share a draw call. The stable sort keeps
        // decals of one texture in their list order.
        std::stable_sort(visible.begin(), visible.end(),
                         [](const CDecal* a, const CDecal* b) { return std::less<const CTexture*>()(a->texture.get(), b->texture.get()); });
    }
    auto lock = [&]() -> uint8_t* {
        PROFILE_SCOPE("CDecalManager::lock");
        // Past position 0 the lock promises not to touch vertices that earlier draws may still be
        // using; at 0 the old contents are given up and filling starts afresh.
        const uint32_t flags = m_writePosition ? rend::kLockNoOverwrite : rend::kLockDiscard;
        return static_cast<uint8_t*>(dev->lockBuffer(m_vertexBuffer, uint32_t(m_writePosition) * kDecalVertexStride, kBatchVertices * kDecalVertexStride, flags));
    };
    uint8_t* out = lock();
    if (!out) return;
    dev->setVertexDeclaration(m_declaration);
    dev->setStreamSource(0, m_vertexBuffer, 0, kDecalVertexStride);
    CTexture* current = visible.front()->texture.get();
    int count = 0;
    auto flush = [&]() {
        PROFILE_SCOPE("CDecalManager::flushToRenderAndLock");
        // The buffer must be unlocked before it is drawn from, so anyone who goes on writing after
        // a flush has to lock again and take the new pointer.
        dev->unlockBuffer(m_vertexBuffer);
        if (count) {
            effect->setModelTexture(current);
            effect->commitChanges();
            // Primitive type 4 is Direct3D's triangle list, hence three vertices to a primitive.
            dev->drawPrimitive(4, uint32_t(m_writePosition), uint32_t(count / 3));
            ++m_drawCalls;
            ++CSceneManager::bufferDrawCalls();
            m_writePosition += count;
            // Each lock spans a full batch, so the position returns to 0 as soon as another batch
            // would reach the buffer's end.
            if (m_writePosition + kBatchVertices >= kBufferVertices) m_writePosition = 0;
        }
        count = 0;
    };
    for (CDecal* d : visible) {
        if (d->texture.get() != current) {
            flush();
            current = d->texture.get();
            // flush has already unlocked the buffer, so leaving here keeps no lock open.
            if (!(out = lock())) return;
        }
        const DecalVertexList& v = *d->vertices;
        size_t done = 0;
        while (done < v.size()) {
            const size_t room = size_t(kBatchVertices - count);
            size_t take = std::min(room, v.size() - done);
            take -= take % 3;  // whole triangles only in one draw
            // Fewer than three free places remain, so the batch is drawn and the loop retries with
            // an empty one. This relies on vertex lists made of whole triangles, as CreateGeometry
            // produces; a leftover of one or two would never be taken.
            if (take == 0) {
                flush();
                if (!(out = lock())) return;
                continue;
            }
            std::memcpy(out + size_t(count) * kDecalVertexStride, &v[done], take * kDecalVertexStride);
            count += int(take);
            done += take;
        }
    }
    // Draws the last batch and releases the lock that is still held.
    flush();
}
