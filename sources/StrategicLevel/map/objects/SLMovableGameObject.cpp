/** @file SLMovableGameObject.cpp The movement step along a path, the path dots and the movable save tree. */
#include "StrategicLevel/map/objects/SLMovableGameObject.h"

#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "app/shell/AngleGeometry.h"
#include "core/attr/XmlValues.h"
#include "core/diag/Profiler.h"
#include "core/maths/Quaternion.h"
#include "render/objects/RenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/decals/GroundPath.h"
#include "world/decals/GroundRings.h"

#include <cstring>

namespace {

// Each object copies this pointer when it is constructed, so a change made by setScene reaches
// objects made afterwards and leaves the existing ones in the scene they started with.
CSceneManager* g_scene = nullptr;

// Checks the stored type as well as the presence, so load does not read a child of another kind as
// the packed record.
bool hasChild(const AttrHolder& node, const char* name, int type)
{
    const Attr::AttributePtr& child = node.getAttribute(name);
    return child && child->getType() == type;
}

}  // namespace

void SLMovableGameObject::setScene(CSceneManager* scene) { g_scene = scene; }
CSceneManager* SLMovableGameObject::getScene() { return g_scene; }

SLMovableGameObject::SLMovableGameObject(int layer)
    : m_pathDots(std::make_unique<SLPathRO>(g_scene, &CStrategicMap::getSurfaceHeightAt)), m_layer(layer), m_rings(std::make_unique<UnitRadiusSet>(g_scene)),
      m_scene(g_scene)
{
}

// Hides what is drawn, takes the dots out of the scene and releases the token, in that order,
// while the members are still alive.
SLMovableGameObject::~SLMovableGameObject()
{
    m_pathDots->setVisible(false);
    m_pathShown = m_selected = false;
    m_rings->setVisible(false);
    // The scene was given a raw pointer to the dots, so they must leave it before m_pathDots frees
    // them. In a destructor this call runs this class's version, not an override.
    removeFromScene();
    destroyFish();
}

// The token is removed through its manager by slot. Without a manager just the pointer is dropped,
// and a second call does nothing.
void SLMovableGameObject::destroyFish()
{
    if (!m_token) return;
    if (SLFishManager* tokens = SLFishManager::getInstance()) tokens->removeFish(m_token->getSlot());
    m_token = nullptr;
}

bool SLMovableGameObject::addToScene()
{
    m_rings->setVisible(false);
    // m_inScene keeps the dots from being added twice. It takes the scene's answer, so a refused
    // add is tried again at the next call.
    if (m_scene && !m_inScene) m_inScene = m_scene->addRenderObject(4, m_pathDots.get());
    m_pathDots->setVisible(false);
    return true;
}

void SLMovableGameObject::removeFromScene()
{
    if (m_scene && m_inScene) m_scene->removeRenderObject(m_pathDots.get(), false);
    m_inScene = false;
}

void SLMovableGameObject::setPos(const Vector3& point)
{
    // The caller's y is dropped. It stays 0 when there is no map or the map knows no height at
    // this point.
    Vector3 p(point.x, 0, point.z);
    float height = 0;
    if (const CStrategicMap* map = CStrategicMap::getInstance(); map && map->getHeightAt(p, height)) p.y = height;
    m_position = p;
    m_rings->setPosition(Vector3(p.x, p.y + 10.0f, p.z));
    // A movable token is placed through placeAt, any other token by its plain position.
    if (auto* token = dynamic_cast<SLMovableFish*>(m_token)) token->placeAt(p);
    else if (m_token) m_token->setPosition(p);
    updateZoneCity();
}

// Reads m_position, so it must run after the position has changed. Without a map the id becomes
// −1.
void SLMovableGameObject::updateZoneCity()
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    m_zoneCityId = map ? map->getZoneMap().getCityId(m_position) : -1;
}

// Starts no movement and searches no route; the path stays as it was until findPath or setPath
// replaces it.
void SLMovableGameObject::setTarget(const Vector3& point)
{
    m_target = point;
    updateDirection();
}

// The search appends to `out`, so callers pass an empty vector. True with an empty `out` means
// that the position and `to` lie in the same cell.
bool SLMovableGameObject::searchRoute(const Vector3& to, std::vector<Vector3>& out) const
{
    CStrategicMap* map = CStrategicMap::getInstance();
    CStrategicPassabilityMap* passability = map ? map->getPassabilityMap() : nullptr;
    return passability && passability->findPath(m_layer, &map->getHeightMap(), m_position, to, out);
}

void SLMovableGameObject::buildPathDots()
{
    // A mover outside any scene (a campaign played without a screen) shows no dots and asks for no picture.
    m_pathDots->setPath(16.0f, 32.0f, 32.0f, m_position, m_path, m_scene ? SLMovableGameObject::kPathTexture : "");
    // The route shows from the mover on and shortens behind it as it goes.
    m_pathDots->setShowRemaining(true);
    m_pathDots->UpdatePoints(m_position);
}

bool SLMovableGameObject::findPath(const Vector3& to, bool planOnly)
{
    // The old path goes before the search, so a failed search leaves a walking object without one,
    // and its next move ends the walk with onStop.
    m_path.clear();
    std::vector<Vector3> route;
    if (!searchRoute(to, route)) return false;
    m_path = std::move(route);
    // The planned route is already in m_path; the dots and m_moving stay as they were.
    // setPath(getPath()) can start it later.
    if (planOnly) return true;
    buildPathDots();
    if (m_selected) setShowPath(true);
    m_moving = true;
    return true;
}

void SLMovableGameObject::setPath(const std::vector<Vector3>& route)
{
    if (&route != &m_path) m_path = route;
    buildPathDots();
    if (m_selected) setShowPath(true);
    m_moving = true;
}

// Leaves m_moving alone: the next move finds the empty path, ends the walk and calls onStop.
void SLMovableGameObject::clearPath()
{
    m_path.clear();
    m_pathDots->clear();
    setShowPath(false);
}

// m_pathShown has to follow the dots' visibility, because move rebuilds the dots after a step when
// it is set.
void SLMovableGameObject::setShowPath(bool on)
{
    m_pathDots->setVisible(on);
    m_pathShown = on;
}

void SLMovableGameObject::select()
{
    setShowPath(true);
    // Remembered so that a route given later by findPath or setPath is shown at once.
    m_selected = true;
    m_rings->setVisible(true);
}

void SLMovableGameObject::deselect()
{
    setShowPath(false);
    m_selected = false;
    m_rings->setVisible(false);
}

void SLMovableGameObject::update()
{
    PROFILE_SCOPE("SLMovableGameObject::update");
    move();
}

// The move after clearing is what ends the walk. An object that was not moving, or has no token,
// gets no onStop.
void SLMovableGameObject::stop()
{
    clearPath();
    move();
}

void SLMovableGameObject::move()
{
    PROFILE_SCOPE("SLMovableGameObject::move");
    // Without a token the path and m_moving are kept, so the walk goes on once a token is there.
    if (!m_token || !m_moving) return;
    if (m_path.empty()) {
        m_moving = false;
        setShowPath(false);
        m_pathDots->clear();
        // Called last, with m_moving already false, so an onStop that starts a new route is not
        // undone here.
        onStop();
        return;
    }
    const float step = getSpeedFactor();
    m_pathDots->UpdatePoints(m_position);
    // Height is left out, so slopes do not change the horizontal length of a step.
    Vector3 d(m_path.front().x - m_position.x, 0, m_path.front().z - m_position.z);
    // With a step of 2 and a point 1.5 away, 2.25 < 4 drops the point. The step below still uses
    // the old `d`, so it runs 0.5 past that point, and the next update aims at the following one.
    if (d.squaredLength() < step * step) m_path.erase(m_path.begin());
    // The last point was just dropped: no step is taken now, and the next update calls onStop.
    if (m_path.empty()) return;
    // The step on towards the next point, timed apart from the bookkeeping above.
    PROFILE_SCOPE("SLMovableGameObject::move path empty");
    // Standing exactly on the point gives a zero vector, which cannot be normalized; the object
    // then keeps its place for this update.
    if (d.squaredLength() > 0.0f) d = d.normalizedCopy();
    Vector3 next = m_position + d * step;
    float height = 0;
    if (const CStrategicMap* map = CStrategicMap::getInstance(); map && map->getHeightAt(next, height)) next.y = height;
    setPos(next);
    if (CRenderObject* model = m_token ? m_token->getModel() : nullptr) {
        Quaternion turn;
        turn.fromAngleAxis(shellmath::GetYawFromDirection(d), Vector3(0, 1, 0));
        model->setOrientation(turn);
    }
    // Built after setPos, so the dots start at the new position.
    if (m_pathShown) buildPathDots();
}

bool SLMovableGameObject::getNextPathPoint(Vector3& out) const
{
    if (m_path.empty()) return false;
    out = m_path.front();
    return true;
}

float SLMovableGameObject::getPathLength(const Vector3& to) const
{
    std::vector<Vector3> route;
    if (!searchRoute(to, route)) return -1.0f;
    // The route does not include the start, so the position goes in front for the first leg to
    // count.
    route.insert(route.begin(), m_position);
    return CStrategicMap::getRouteLength(route);
}

// pack and unpack go by this order, so a field inserted or moved here would make existing packed
// saves read wrongly. The list points into this object and must not outlive it.
RecordFields SLMovableGameObject::savedFields()
{
    return RecordFields()
        .add("IsSelected", m_selected)
        .add("IsShowPath", m_pathShown)
        .add("IsMove", m_moving)
        .add("SpeedFactor", m_speedFactor);
}

void SLMovableGameObject::store(const AttrHolder& node) const
{
    // The list points at the fields so that the load can fill them; the save only reads them.
    if (Attr::BinaryPtr b = node.getBinaryAttribute("SLMovableGameObject", true))
        b->setValue(const_cast<SLMovableGameObject*>(this)->savedFields().pack());
    if (Attr::StringPtr pos = node.getStringAttribute("Pos", true)) pos->setValue(Vector3ToExactString(m_position));
    // An empty path writes no "Path" child, which load reads as no path.
    if (m_path.empty()) return;
    const AttrHolder path = node.getObjectAttribute("Path", true);
    for (size_t i = 0; i < m_path.size(); ++i)
        if (Attr::StringPtr p = path.getStringAttribute(std::to_string(i), true)) p->setValue(Vector3ToExactString(m_path[i]));
}

bool SLMovableGameObject::load(const AttrHolder& node)
{
    RecordFields fields = savedFields();
    // The record counts as packed when unpack fills every field; a shorter one falls through to
    // the keyed form.
    const bool packed = hasChild(node, "SLMovableGameObject", Attr::TYPE_BINARY) &&
                        fields.unpack(node.getBinaryAttribute("SLMovableGameObject", false)->getValue()) == int(fields.size());
    if (!packed) {
        // The keyed form of older saves, also in place of a packed record that is not whole: a field it does not
        // hold starts from nothing.
        m_selected = m_pathShown = m_moving = false;
        m_speedFactor = 0.0f;
        fields.readKeyed(node);
    }
    m_rings->clear();
    // A loaded object starts unselected, whatever the record held.
    m_selected = false;
    m_position = StringToVector3(Attr::getStringValue(node.getStringAttribute("Pos", false), ""));
    // The zone city is derived from the position; a loaded object knows it before its first step.
    updateZoneCity();
    // Must come before the points are appended. It also clears m_pathShown, while the loaded
    // m_moving stays, so a walking object continues along its loaded path.
    clearPath();
    if (const AttrHolder path = node.getObjectAttribute("Path", false)) {
        const int count = path.getAttributeCount();
        for (int i = 0; i < count; ++i) {
            // Points are looked up by index, not by their place in the tree, since their order is
            // the walking order. A missing or empty one is skipped.
            const std::string text = Attr::getStringValue(path.getStringAttribute(std::to_string(i), false), "");
            if (!text.empty()) m_path.push_back(StringToVector3(text));
        }
    }
    if (!m_path.empty()) buildPathDots();
    return true;
}
