/** @file RenderObject.cpp Numbers, names and the registry, movable objects, render objects and their helpers. */

#include "render/objects/RenderObject.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/diag/LogStream.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"
#include "render/device/Texture.h"
#include "platform/gfx/Effect.h"
#include "render/effects/SemanticEffect.h"

namespace {

// Implements the common behaviour of render objects: unique names, placement, world matrix,
// culling, LOD choice and texture settings. One process-wide map of raw pointers backs the names,
// and setName and the destructor keep it in step with m_name. Position changes go through
// onTransformChanged so the bounding volume follows. An attached node takes precedence over the
// object's own position and matrix and is read again at each query.
std::map<std::string, CNamedObject*>& nameRegistry()
{
    // Being local to the function, the map is built on first use, so objects with static lifetime
    // can register before main starts.
    static std::map<std::string, CNamedObject*> registry;
    return registry;
}

}  // namespace

// ---- CNamedObject ----

CNamedObject::CNamedObject(const std::string& prefix) { makeUniqueName(prefix); }

CNamedObject::~CNamedObject()
{
    if (m_name.empty()) return;
    auto& registry = nameRegistry();
    auto it = registry.find(m_name);
    // The map holds raw pointers, so an entry left behind would make findByName return a destroyed
    // object. The comparison with this keeps an entry that belongs to another object.
    if (it != registry.end() && it->second == this) registry.erase(it);
}

void CNamedObject::makeUniqueName(const std::string& prefix)
{
    // With the counter at 0, a new render object takes number 1 and is named "RO__1", because its
    // prefix "RO_" already ends in an underscore. The counter then moves to 2, so the next object
    // gets number 3 and the name "RO__3".
    const std::string name = prefix + "_" + std::to_string(currentUnikalCounter());
    // The counter must move before setName: if the name is taken, setName calls back into this
    // method, and the retry needs a new suffix.
    nextUnikalNumber();
    setName(name);
}

bool CNamedObject::setName(const std::string& name)
{
    if (name == m_name) return true;
    auto& registry = nameRegistry();
    // The old name is given up before the new one is checked, so it is free again even when the
    // request ends in a derived name.
    if (!m_name.empty()) {
        auto it = registry.find(m_name);
        if (it != registry.end() && it->second == this) registry.erase(it);
    }
    m_name.clear();
    if (name.empty()) return true;
    if (registry.find(name) == registry.end()) {
        m_name = name;
        registerName(name, this);
        return true;
    }
    // Taken: derive one from the requested name. The counter only grows, so this ends.
    makeUniqueName(name);
    // The object does have a name at this point, only not the requested one: asking for a taken
    // "tank" with the counter at 7 gives "tank_7" if that is free.
    return false;
}

bool CNamedObject::registerName(const std::string& name, CNamedObject* object)
{
    // emplace leaves an existing entry untouched, so the first holder keeps the name.
    auto [it, added] = nameRegistry().emplace(name, object);
    if (!added) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Already exist this name";
        OCC::LogStream::endl(log);
    }
    return added;
}

CNamedObject* CNamedObject::findByName(const std::string& name)
{
    auto& registry = nameRegistry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

// ---- CMovableObject ----

CMovableObject::CMovableObject() = default;
CMovableObject::~CMovableObject() = default;

void CMovableObject::onTransformChanged()
{
    if (!m_boundingObject) return;
    m_boundingObject->setCentre(m_position);
    m_boundingObject->update();
}

void CMovableObject::setPositionComponent(float value, int axis)
{
    if (axis < 0 || axis > 2 || !std::isfinite(value)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CMovableObject::setPositionComponent: expected axis 0-2 and a finite value, got axis " << axis
            << " value " << value;
        OCC::LogStream::endl(log);
        return;
    }
    (axis == 0 ? m_position.x : axis == 1 ? m_position.y : m_position.z) = value;
    onTransformChanged();
}

void CMovableObject::setPosition(const Vector3& position)
{
    if (!isFinite(position)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CMovableObject::setPosition: expected finite coordinates, got (" << position.x << ", " << position.y
            << ", " << position.z << "); position kept";
        OCC::LogStream::endl(log);
        return;
    }
    m_position = position;
    onTransformChanged();
}

void CMovableObject::setUniformScale(float scale) { m_scale = Vector3(scale, scale, scale); }
void CMovableObject::setScale(const Vector3& scale) { m_scale = scale; }
void CMovableObject::setOrientationFromMatrix(const Matrix3& rotation) { m_orientation.fromRotationMatrix(rotation); }
void CMovableObject::setOrientation(const Quaternion& orientation) { m_orientation = orientation; }
const Vector3& CMovableObject::getScale() { return m_scale; }
const Vector3& CMovableObject::getPosition() { return m_position; }
const Quaternion& CMovableObject::getOrientation() { return m_orientation; }

// Goes through the virtual getPosition and setPosition, so a render object with a node starts from
// the node's world position, and a non-finite result is refused.
void CMovableObject::translate(const Vector3& delta) { setPosition(getPosition() + delta); }

void CMovableObject::rotate(const Quaternion& q) { setOrientation(rotateOrientation(getOrientation(), q)); }

Vector3 CMovableObject::setRotationAngles(const Vector3& angles)
{
    m_rotationAngles = angles;
    setOrientation(eulerToQuaternion(angles));
    return angles;
}

bool CMovableObject::isInFrustum(CBaseCamera* camera)
{
    return m_boundingObject ? m_boundingObject->isInFrustum(camera) : true;
}

// ---- CRenderObject ----

CRenderObject::CRenderObject(int32_t kind, CSceneManager* sceneManager)
    : CNamedObject("RO_"), CMovableObject(), CRenderObjectSettings(sceneManager), m_renderKind(kind)
{
}

CRenderObject::~CRenderObject() = default;

void CRenderObject::getWorldMatrix(Matrix4& out)
{
    if (m_node) {
        const float* w = m_node->getWorldMatrix();
        // Copies with rows and columns swapped: the translation row out.m[3][0..2] comes from
        // w[3], w[7] and w[11].
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out.m[r][c] = w[c * 4 + r];
        return;
    }
    if (m_useWorldMatrix) {
        out = m_worldMatrix;
        return;
    }
    Matrix4 rotation;
    m_orientation.toMatrix4(rotation);
    // The transpose turns the quaternion's matrix into row-vector form. With row vectors the left
    // factor acts first, so the object turns about its own origin and is then moved; the reverse
    // order would swing it around the world origin.
    out = rotation.transposed() * Matrix4::translation(m_position);
}

bool CRenderObject::setWorldMatrix(const Matrix4& matrix)
{
    m_worldMatrix = matrix;
    return true;
}

void CRenderObject::setUseWorldMatrix(bool use) { m_useWorldMatrix = use; }
void CRenderObject::applyVisible(bool visible) { m_objectVisible = visible; }

void CRenderObject::setTextureDesc(const std::string& name, uint32_t format, uint32_t levels)
{
    // Must run before the new name is stored, since the container is asked to remove the old one.
    // "empty" is the initial placeholder name and is never removed.
    if (m_textureCreated && !m_textureName.empty() && m_textureName != "empty") {
        if (CTextureContainer* textures = CTextureContainer::getInstance()) textures->removeByName(m_textureName);
    }
    m_textureName = name;
    m_textureFormat = format;
    m_textureLevels = levels;
}

void CRenderObject::setHighlight(bool) {}
void CRenderObject::setStoredFlag(uint8_t) {}
void CRenderObject::setNamedValue(const std::string&, void*) {}
int32_t CRenderObject::hook(int32_t first, int32_t, int32_t) { return first; }

const Vector3& CRenderObject::getPosition()
{
    if (m_node) {
        // Reading the position has a side effect: it overwrites m_position with the node's and
        // moves the bounding volume. The returned reference is to that member, so a later call can
        // change its value.
        m_position = m_node->getWorldPosition();
        onTransformChanged();
    }
    return m_position;
}

bool CRenderObject::isInFrustum(CBaseCamera* camera)
{
    if (!m_enabled) return false;
    if (!m_boundingObject) return true;
    // Nodes move without telling the object, so the volume is recentred before the test; otherwise
    // culling would use the place where the position was last read or set.
    if (m_node) {
        m_boundingObject->setCentre(m_node->getWorldPosition());
        m_boundingObject->update();
    }
    return m_boundingObject->isInFrustum(camera);
}

void CRenderObject::setVisible(bool visible)
{
    // Two flags change together: m_enabled gates isInFrustum, while m_objectVisible is what
    // isVisible reports. Calling applyVisible alone leaves culling as it was.
    m_enabled = visible;
    applyVisible(visible);
}

void CRenderObject::setUseEffect(bool useEffect) { m_useEffect = useEffect; }
bool CRenderObject::usesEffect() { return m_useEffect; }
bool CRenderObject::isVisible() { return m_objectVisible; }

void CRenderObject::selectLod(const CBaseCamera* camera)
{
    if (!camera) return;
    const float distance = (getPosition() - camera->getPosition()).length();
    // Needs the ascending order that setLodDistances keeps. With distances {50, 100}, 49 gives LOD
    // 0, exactly 50 gives 1 and 100 or more gives 2; an empty list gives 0.
    m_currentLod = int32_t(std::upper_bound(m_lodDistances.begin(), m_lodDistances.end(), distance) -
                           m_lodDistances.begin());
}

void CRenderObject::setLodDistances(std::vector<float> distances)
{
    // NaN has no place in an ordering, so it would break both the sort below and the search in
    // selectLod. remove_if only gathers the kept values at the front, which is why the dropped
    // ones can still be counted before erase.
    const auto bad = std::remove_if(distances.begin(), distances.end(), [](float d) { return !std::isfinite(d); });
    if (bad != distances.end()) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CRenderObject::setLodDistances: \"" << getName() << "\" dropped " << (distances.end() - bad)
            << " distances that are not finite numbers";
        OCC::LogStream::endl(log);
        distances.erase(bad, distances.end());
    }
    std::sort(distances.begin(), distances.end());
    m_lodDistances = std::move(distances);
}

void* CRenderObject::setAttachment(size_t index, void* pointer)
{
    // Writing index 3 into an empty list makes four slots, the first three null. The slots do not
    // own what they point to, so the replaced pointer goes back to the caller.
    if (index >= m_attachments.size()) m_attachments.resize(index + 1, nullptr);
    void* previous = m_attachments[index];
    m_attachments[index] = pointer;
    return previous;
}

void* CRenderObject::getAttachment(size_t index) const
{
    return index < m_attachments.size() ? m_attachments[index] : nullptr;
}

// ---- helpers ----

Quaternion eulerToQuaternion(const Vector3& angles)
{
    // Components are in the order x, y, z, w. For angles (90°, 0, 0) only s0 and c0 differ from 0
    // and 1, giving about (0, 0.707, 0, 0.707), a quarter turn about y.
    const float c0 = std::cos(angles.x * 0.5f), s0 = std::sin(angles.x * 0.5f);
    const float c1 = std::cos(angles.y * 0.5f), s1 = std::sin(angles.y * 0.5f);
    const float c2 = std::cos(angles.z * 0.5f), s2 = std::sin(angles.z * 0.5f);
    return {s2 * c1 * c0 - s1 * s0 * c2, s2 * c0 * s1 + c1 * s0 * c2, c0 * s1 * c2 - s2 * c1 * s0,
            s2 * s1 * s0 + c1 * c0 * c2};
}

Quaternion rotateOrientation(const Quaternion& p, const Quaternion& q)
{
    // With q as the left factor, the turn is applied after p and about the fixed axes; swapping
    // the arguments would turn about the object's own axes.
    return {p.x * q.w + p.w * q.x + p.z * q.y - p.y * q.z, p.x * q.z + p.w * q.y + q.w * p.y - q.x * p.z,
            q.w * p.z + q.x * p.y + p.w * q.z - p.x * q.y, q.w * p.w - p.x * q.x - q.y * p.y - p.z * q.z};
}

uint32_t nextPowerOfTwoAbove(uint32_t n)
{
    // From 0x80000000 upwards the shift would push the only set bit out, leaving p at 0 and the
    // loop without an end. The largest accepted input, 0x7FFFFFFF, gives 0x80000000.
    if (n == 0 || n >= 0x80000000u) return 0;
    uint32_t p = 1;
    while (p <= n) p <<= 1;
    return p;
}

void CRenderObject::renderInOwnEffect()
{
    rend::SemanticEffect* effect = getEffect();
    if (!effect) return;
    gfx::Effect* fx = effect->getEffect();
    unsigned passes = 0;
    // A failed begin returns at once, because end belongs only to a begin that succeeded.
    if (!fx->begin(&passes, 0)) return;
    for (unsigned p = 0; p < passes; ++p) {
        // A pass that fails to start is skipped without endPass, and the loop goes on so that end
        // is still reached.
        if (!fx->beginPass(p)) continue;
        Render(effect);
        fx->endPass();
    }
    fx->end();
}
