/** @file GroundRings.cpp Rings of dots and ground arrows, and their render object. */
#include "world/decals/GroundRings.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "core/config/CVar.h"
#include "core/maths/Matrix.h"
#include "core/maths/RandomTable.h"
#include "platform/gfx/GfxTypes.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"

namespace {

// Builds flat textured quads in their object's own space, as circles of dots or single arrows, and
// keeps them at their owner's position. A set holds rings and arrows by name; their render objects
// come from makeRenderObject and go through removeFromScene when the ring or arrow is destroyed.
// Changing a shape rewrites the vertices in memory and marks them dirty for the next Render to
// upload, while a move or turn changes just the world matrix. updateArrows is the repeated step:
// it moves the set to its owner, aims the arrows and drops those that are done.
CVar* const d_probArrowUnit = CVar_Register("d_probArrowUnit", CVAR_FLOAT, "1", 32, "");

constexpr int kRingList = 5, kArrowList = 8;

// Takes the pointer by reference and clears it, so a second call, such as the destructor after
// releaseRenderObject, does nothing. An object made without a scene is in no list and is deleted
// here.
void removeFromScene(CSLRadiusRO*& ro)
{
    if (!ro) return;
    if (CSceneManager* scene = ro->getSceneManager())
        scene->removeRenderObject(ro, true);
    else
        delete ro;
    ro = nullptr;
}

// The caller keeps the raw pointer and must end it with removeFromScene. With depthTest off, as
// for arrows, the quad is drawn even where the terrain would hide it.
CSLRadiusRO* makeRenderObject(CSceneManager* scene, int list, bool depthTest)
{
    auto* ro = new CSLRadiusRO(scene);
    ro->setRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    ro->setRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    ro->setRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    if (!depthTest) ro->setRenderState(gfx::D3DRS_ZENABLE, 0);
    if (scene) scene->addRenderObject(list, ro);
    return ro;
}

}  // namespace

// --- the render object ---------------------------------------------------------------------------

CSLRadiusRO::CSLRadiusRO(CSceneManager* scene) : CRenderObject(0, scene)
{
    if (scene) setEffect(kEffectName);
    setUseEffect(true);
}

CSLRadiusRO::~CSLRadiusRO() { InvalidateDeviceObjects(); }

// The vertices stay in memory and the dirty flag is set, so the next Render makes the buffer and
// declaration again and refills them. That is why RestoreDeviceObjects has nothing to do.
gfx::HRESULT CSLRadiusRO::InvalidateDeviceObjects()
{
    if (rend::DrawDevice* dev = rend::DrawDevice::current()) {
        if (m_buffer) dev->releaseBuffer(m_buffer);
        if (m_declaration) dev->releaseVertexDeclaration(m_declaration);
    }
    m_buffer = m_declaration = nullptr;
    m_bufferVertices = 0;
    m_dirty = true;
    return 0;
}

// Both half-extents turn with the angle: at 0 `across` is (w/2, 0, 0) and `along` is (0, 0, h/2).
// The four corners become two triangles of six vertices, the count per quad that Render relies on.
void CSLRadiusRO::addQuad(const Vector3& c, float w, float h, float angle)
{
    // Each quad lies flat, turned to face along the radius, its texture's top outwards.
    const Vector3 across(std::cos(angle) * w / 2, 0, -std::sin(angle) * w / 2);
    const Vector3 along(std::sin(angle) * h / 2, 0, std::cos(angle) * h / 2);
    auto v = [&](const Vector3& p, float u, float t) {
        DecalVertex x;
        x.position = p;
        x.normal = {0, 1, 0};
        x.colour = 0xFFFFFFFFu;
        x.u = u;
        x.v = t;
        return x;
    };
    const DecalVertex a = v(c - across - along, 0, 1), b = v(c - across + along, 0, 0), d = v(c + across + along, 1, 0),
                      e = v(c + across - along, 1, 1);
    m_vertices.insert(m_vertices.end(), {a, b, d, a, d, e});
}

void CSLRadiusRO::setRing(int n, float r, float w, float h, const std::string& name)
{
    m_vertices.clear();
    for (int i = 0; i < n; ++i) {
        // Angles start at +z and turn towards +x: with n = 4 the dots lie at (0, r), (r, 0), (0,
        // -r) and (-r, 0) in x and z. An n of zero or less leaves the ring empty.
        const float a = float(i) * 6.2831853f / float(n);
        addQuad({std::sin(a) * r, 0, std::cos(a) * r}, w, h, a);
    }
    setTexture(name);
    m_radius = r;
    m_dirty = true;
}

void CSLRadiusRO::setQuad(float w, float h, const std::string& name)
{
    m_vertices.clear();
    addQuad(Vector3::ZERO, w, h, 3.14159265f);  // the texture's top points along -z
    setTexture(name);
    m_dirty = true;
}

// The drawn range goes back to everything, so a caller that wants part of the new quads must call
// setDrawnQuads afterwards, as SLPathRO::setPath does through applyDrawnRange.
void CSLRadiusRO::replaceVertices(DecalVertexList vertices)
{
    m_vertices = std::move(vertices);
    m_drawFirst = 0;
    m_drawCount = size_t(-1);
    m_dirty = true;
}

// The range affects the draw call alone, so the buffer needs no new upload.
void CSLRadiusRO::setDrawnQuads(size_t first, size_t count)
{
    m_drawFirst = first;
    m_drawCount = count;
}

void CSLRadiusRO::Render(rend::SemanticEffect* effect)
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (!effect || !dev || m_vertices.empty() || !m_visible) return;
    if (!m_declaration) m_declaration = createDecalVertexDeclaration();
    // The buffer grows but does not shrink: a smaller shape reuses the larger one. A new buffer
    // holds nothing yet, hence the dirty flag, and a failed creation records a size of 0 so that
    // the next draw tries again.
    if (m_bufferVertices < m_vertices.size()) {
        if (m_buffer) dev->releaseBuffer(m_buffer);
        m_buffer = dev->createVertexBuffer(uint32_t(m_vertices.size() * sizeof(DecalVertex)), false);
        m_bufferVertices = m_buffer ? m_vertices.size() : 0;
        m_dirty = true;
    }
    if (!m_buffer || !m_declaration) return;
    if (m_dirty) {
        void* out = dev->lockBuffer(m_buffer, 0, uint32_t(m_vertices.size() * sizeof(DecalVertex)), 0);
        // The dirty flag is still set here, so the upload is tried again at the next draw.
        if (!out) return;
        std::memcpy(out, m_vertices.data(), m_vertices.size() * sizeof(DecalVertex));
        dev->unlockBuffer(m_buffer);
        m_dirty = false;
    }
    Matrix4 world;
    getWorldMatrix(world);
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->setModelTexture(getTexture().get());
    effect->commitChanges();
    dev->setVertexDeclaration(m_declaration);
    dev->setStreamSource(0, m_buffer, 0, sizeof(DecalVertex));
    const size_t quads = m_vertices.size() / 6;
    // `first` is clamped before it is subtracted, or the unsigned difference could wrap. With 10
    // quads, first 7 and the default count, 3 quads are drawn: 6 triangles from vertex 42.
    const size_t first = std::min(m_drawFirst, quads), count = std::min(m_drawCount, quads - first);
    if (count == 0) return;
    dev->drawPrimitive(4, uint32_t(first * 6), uint32_t(count * 2));
    ++CSceneManager::bufferDrawCalls();
}

// --- rings ---------------------------------------------------------------------------------------

SLUnitRadius::~SLUnitRadius() { releaseRenderObject(); }

void SLUnitRadius::releaseRenderObject() { removeFromScene(m_ro); }

void SLUnitRadius::init(float minR, int minC, float minW, float minH, float maxR, int maxC, float maxW, float maxH,
                        const std::string& name, CSceneManager* scene)
{
    MinRadius = minR, MinRadiusUC = minC, MinRadiusUW = minW, MinRadiusUH = minH;
    MaxRadius = maxR, MaxRadiusUC = maxC, MaxRadiusUW = maxW, MaxRadiusUH = maxH;
    texture = name;
    // A second init keeps the render object and its scene and rebuilds the dots in the minimum
    // form.
    if (!m_ro) m_ro = makeRenderObject(scene, kRingList, true);
    m_ro->setRing(MinRadiusUC, MinRadius, MinRadiusUW, MinRadiusUH, texture);
    currentRadius = MinRadius;
}

void SLUnitRadius::setRadius(float x)
{
    if (!m_ro) return;
    // The minimum is applied last, so it wins if the two limits are crossed.
    const float r = std::max(std::min(x, MaxRadius), MinRadius);
    currentRadius = r;
    const float span = MaxRadius - MinRadius;
    // k is the share of the way from the minimum to the maximum form, and equal radii give 0
    // instead of a division by zero. With radii 10 to 30 and counts 10 to 25, a radius of 20 gives
    // k = 0.5 and 10 + int(7.5) = 17 dots.
    const float k = span != 0 ? (r - MinRadius) / span : 0.0f;
    const int count = MinRadiusUC + int(k * float(MaxRadiusUC - MinRadiusUC));
    m_ro->setRing(count, r, MinRadiusUW + k * (MaxRadiusUW - MinRadiusUW), MinRadiusUH + k * (MaxRadiusUH - MinRadiusUH), texture);
}

void SLUnitRadius::setPosition(const Vector3& p)
{
    if (m_ro) m_ro->setPosition(p);
}

void SLUnitRadius::setVisible(bool visible)
{
    m_visible = visible;
    if (m_ro) m_ro->setVisible(visible);
}

// False without a render object, even if the last setVisible asked for true.
bool SLUnitRadius::isVisible() const { return m_ro && m_visible; }

GroundArrow::~GroundArrow() { removeFromScene(ro); }

// --- the set -------------------------------------------------------------------------------------

UnitRadiusSet::UnitRadiusSet(CSceneManager* scene) : m_scene(scene) {}

UnitRadiusSet::~UnitRadiusSet() { clear(); }

void UnitRadiusSet::clear()
{
    m_rings.clear();
    m_arrows.clear();
    m_shown = -1;
}

// The returned index holds until a ring before it is removed. Names are not checked for
// duplicates, and a search by name finds the earliest.
int UnitRadiusSet::addRing(const std::string& name, float minR, int minC, float minW, float minH, float maxR, int maxC,
                           float maxW, float maxH, const std::string& texture)
{
    auto ring = std::make_unique<SLUnitRadius>();
    ring->init(minR, minC, minW, minH, maxR, maxC, maxW, maxH, texture, m_scene);
    ring->setPosition(m_position);
    m_rings.emplace_back(name, std::move(ring));
    // Forgets the shared state, so that the next setVisible reaches the new ring even when it asks
    // for the same state as before.
    m_shown = -1;
    return int(m_rings.size()) - 1;
}

int UnitRadiusSet::addRingFromRecord(const std::string& name, float initialRadius, const AttrHolder& record)
{
    if (!record) return -1;
    auto number = [&](const char* key) {
        auto v = record.getIntAttribute(key, false);
        // A missing number counts as 10; a missing texture name becomes an empty string.
        return v ? float(v->getValue()) : 10.0f;
    };
    auto t = record.getStringAttribute("TextureName", false);
    const int index = addRing(name, number("MinRadius"), int(number("MinRadiusUC")), number("MinRadiusUW"),
                              number("MinRadiusUH"), number("MaxRadius"), int(number("MaxRadiusUC")), number("MaxRadiusUW"),
                              number("MaxRadiusUH"), t ? t->getValue() : std::string());
    if (SLUnitRadius* ring = findRing(name)) ring->setRadius(initialRadius);
    return index;
}

SLUnitRadius* UnitRadiusSet::findRing(const std::string& name) const
{
    const int i = indexOfRing(name);
    return i < 0 ? nullptr : m_rings[size_t(i)].second.get();
}

int UnitRadiusSet::indexOfRing(const std::string& name) const
{
    for (size_t i = 0; i < m_rings.size(); ++i)
        if (m_rings[i].first == name) return int(i);
    return -1;
}

SLUnitRadius* UnitRadiusSet::getRing(int index) const
{
    return index >= 0 && index < int(m_rings.size()) ? m_rings[size_t(index)].second.get() : nullptr;
}

void UnitRadiusSet::removeRing(int index)
{
    // An index out of range is ignored, which lets removal by an unknown name pass -1 here.
    if (index >= 0 && index < int(m_rings.size())) m_rings.erase(m_rings.begin() + index);
}

void UnitRadiusSet::setPosition(const Vector3& p)
{
    m_position = p;
    for (auto& r : m_rings) r.second->setPosition(p);
}

void UnitRadiusSet::setVisible(bool visible)
{
    if (m_shown == int(visible)) return;
    m_shown = int(visible);
    for (auto& r : m_rings) r.second->setVisible(visible);
    for (auto& a : m_arrows)
        if (a.second->ro) a.second->ro->setVisible(visible);
}

// Replaces an arrow of the same name. The set owns the result: the pointer survives further
// additions, but not removeArrow, clear or an updateArrows that drops the arrow.
GroundArrow* UnitRadiusSet::addArrow(const std::string& name, const std::string& texture, int width, int height)
{
    removeArrow(name);
    auto arrow = std::make_unique<GroundArrow>();
    arrow->ro = makeRenderObject(m_scene, kArrowList, false);
    arrow->ro->setQuad(float(width), float(height), texture);
    m_arrows.emplace_back(name, std::move(arrow));
    m_shown = -1;
    return m_arrows.back().second.get();
}

GroundArrow* UnitRadiusSet::findArrow(const std::string& name) const
{
    for (const auto& a : m_arrows)
        if (a.first == name) return a.second.get();
    return nullptr;
}

void UnitRadiusSet::removeArrow(const std::string& name)
{
    for (auto it = m_arrows.begin(); it != m_arrows.end(); ++it)
        if (it->first == name) {
            m_arrows.erase(it);
            return;
        }
}

void UnitRadiusSet::updateArrows()
{
    // The owner's position must be taken first, since the arrows are aimed and placed from it. The
    // rings move with it.
    if (ownerUnit) setPosition(ownerUnit->position());
    for (size_t i = 0; i < m_arrows.size();) {
        if (updateArrow(*m_arrows[i].second))
            ++i;
        else
            m_arrows.erase(m_arrows.begin() + long(i));
    }
}

bool UnitRadiusSet::updateArrow(GroundArrow& arrow)
{
    const Vector3& O = m_position;
    if (arrow.targetPlayer != -1) {
        const float draw = RandomTable::nextFloat();
        // The nearest unit is looked up when the draw falls below d_probArrowUnit; otherwise the
        // arrow keeps the point it found earlier. A lookup that finds nobody ends the arrow.
        if (d_probArrowUnit->getFloat() > draw) {
            GroundMarkTarget* nearest = nearestUnit ? nearestUnit(arrow.targetPlayer, O) : nullptr;
            if (!nearest) {
                arrow.targetPoint = Vector3::ZERO;
                return false;
            }
            arrow.targetPoint = nearest->position();
        }
    }
    // A target object takes precedence over the point and must outlive its use here. The zero
    // vector stands for no target, which skips both the arrival test and the turning.
    const Vector3 T = arrow.targetObject ? arrow.targetObject->position() : arrow.targetPoint;
    // The squared distance, height included, is compared with arrivalDistance as it stands, so a
    // value of 400 ends the arrow within 20 units. Zero turns the test off.
    if (arrow.arrivalDistance != 0 && !(T == Vector3::ZERO) && (O - T).squaredLength() < arrow.arrivalDistance) return false;
    if (arrow.targetObject && arrow.targetObject->isDead()) return false;
    if (!arrow.ro) return true;
    if (!(T == Vector3::ZERO)) {
        // v runs flat from the target to the owner, and the arrow's local -z is turned onto it.
        Vector3 v(O.x - T.x, 0, O.z - T.z);
        v.normalize();
        arrow.ro->setOrientation(Vector3(0, 0, -1).getRotationToSafe(v));
    }
    const Vector3 along = arrow.ro->getOrientation().rotate(Vector3(0, 0, -1));
    // `along` points away from the target, so subtracting it moves the arrow towards the target:
    // owner at the origin, target at (10, 0, 0) and offset 5 put it at (5, 0, 0). Without a target
    // the last orientation is used.
    arrow.ro->setPosition(O - along * arrow.offset);
    return true;
}
