/** @file Bridge.cpp Bridge pieces: joints, snapping, ends, the one-vehicle rule and the editor's labels. */
#include "map/bridges/Bridge.h"

#include "app/shell/AngleGeometry.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "map/MapUnitFace.h"
#include "map/PathMapListener.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "map/objects/MapMaths.h"
#include "map/objects/MapServices.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Read in collectJoints together with map::isEditor(), so outside the editor this switch has no
// effect.
CVar* d_BridgeDebugLocatorsShow =
    CVar_Register("d_BridgeDebugLocatorsShow", CVAR_BOOL, "false", CVAR_GROUP_DEBUG, "show the joints of bridges");
// Read at the moment getNearestEnd computes the ends; changing it later does not move ends that a
// piece has already worked out.
CVar* d_BridgeEnterLocatorsDelta = CVar_Register("d_BridgeEnterLocatorsDelta", CVAR_FLOAT, "130", CVAR_GROUP_DEBUG,
                                                 "how far the bridge ends lie beyond the outer magnets");

constexpr float kPi = 3.14159265f;

/// M = Rz·Ry·Rx applied to v, as locators are placed.
Vector3 turned(const Vector3& angles, const Vector3& v)
{
    Matrix3 m;
    m.fromEulerAnglesZYX(angles.z, angles.y, angles.x);
    return m * v;
}

/// The inverse: Rx(−x)·Ry(−y)·Rz(−z) applied to v.
Vector3 turnedBack(const Vector3& angles, const Vector3& v)
{
    Matrix3 m;
    m.fromEulerAnglesXYZ(-angles.x, -angles.y, -angles.z);
    return m * v;
}

// Accepts null, so callers can test a house pointer directly.
bool isJointKind(const CHouse* h) { return h && (h->getKind() == Bridge || h->getKind() == Trench); }

}  // namespace

TLBridge::TLBridge(CBasicHouse* type) : CHouse(type) {}

// Detaching walks m_locators, which belongs to the base class, so it has to happen here, before
// the base destructor runs.
TLBridge::~TLBridge()
{
    removeLabels();
    detachFromNeighbours();
    m_magnets.clear();
    m_magnetPositions.clear();
    m_jointPositions.clear();
    m_links.clear();
}

// Passes on only what the base class copies. Links, magnets, ends and the crosser keep their
// defaults, so a clone starts unjoined and finds its own joints in collectJoints.
void TLBridge::copyBridgeInto(TLBridge& copy) const { copyInto(copy); }

TLBaseObject* TLBridge::clone() const
{
    auto* copy = new TLBridge(m_type);
    copyBridgeInto(*copy);
    return copy;
}

// Works from both sides: partner pointers are cleared through this piece's joints, then links that
// name this piece are removed from the other pieces. This piece's own m_links stay as they are.
void TLBridge::detachFromNeighbours()
{
    if (m_locators)
        if (const std::list<HouseLocator*>* joints = m_locators->getLocators(LocatorBridge))
            for (HouseLocator* l : *joints)
                if (l->partner) {
                    l->partner->partner = nullptr;
                    l->partner->occupied = false;
                    l->partner = nullptr;
                    l->occupied = false;
                }
    // Every house is searched rather than just m_links, because links can be one-sided: unlink()
    // empties this piece's list while the neighbours still name it.
    if (CHouseManager* manager = CHouseManager::getInstance())
        for (CHouse* h : manager->getHouses())
            if (auto* other = dynamic_cast<TLBridge*>(h); other && other != this)
                other->m_links.remove_if([this](const Link& l) { return l.neighbour == this; });
}

void TLBridge::releaseGraphics()
{
    // The locators go with the graphics: no neighbour may keep a partner among them.
    detachFromNeighbours();
    // The magnets point into the locators about to go. m_magnetPositions and m_jointPositions are
    // plain copies and remain usable, for instance by rebuildPathMap.
    m_magnets.clear();
    CHouse::releaseGraphics();
}

void TLBridge::rebuildPathMap() const
{
    if (m_jointPositions.size() > 1)
        if (PathMapListener* listener = PathMapListener::get()) listener->onBridgeChanged(*this, m_jointPositions);
}

void TLBridge::applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source)
{
    // Pieces start indestructible, so explosions do nothing until setDestructible(true) is called.
    if (!m_destructible) return;
    CHouse::applyExplosion(point, radius, damage, source);
    rebuildPathMap();
}

// Does not look at m_destructible; that flag only filters explosions.
void TLBridge::setDestroyed()
{
    CHouse::setDestroyed();
    rebuildPathMap();
}

bool TLBridge::update(float)
{
    PROFILE_SCOPE("TLBridge::update");
    if (!m_deadAndClear) collectJoints();
    return true;
}

// Rebuilds the joint lists from the locators and then tries to snap. It works only after a change
// of transform, or on each call while the piece is dead; update stops calling it once
// m_deadAndClear is set.
void TLBridge::collectJoints()
{
    if (!m_transformChanged && !m_dead) return;
    const std::list<HouseLocator*>* joints = m_locators ? m_locators->getLocators(LocatorBridge) : nullptr;
    if (!joints) return;
    m_magnets.clear();
    m_magnetPositions.clear();
    m_jointPositions.clear();
    // Decided before the loop because createLabel fills m_labels; testing for emptiness inside the
    // loop would create a label for the first joint only.
    const bool makeLabels = m_labels.empty();
    const bool labels = map::isEditor() && d_BridgeDebugLocatorsShow->getBool();
    size_t i = 0;
    for (HouseLocator* l : *joints) {
        const Vector3 p = l->position;
        if (l->data == "magnet") {
            m_magnetPositions.push_back(p);
            m_magnets.push_back(l);
        }
        if (labels) {
            if (makeLabels) createLabel(l->name, p);
            // Label i belongs to joint i, as both follow the list order. The bound matters when
            // createLabel had no scene and added nothing.
            if (i < m_labels.size()) m_labels[i]->setPosition(p);
        }
        m_jointPositions.push_back(p);
        ++i;
    }
    // Cleared before snapping, so that a change flagged while joinTo moves the piece is still
    // there for the next update. The positions gathered above are those from before the snap.
    m_transformChanged = false;
    snapToNeighbours(15.0f);
    if (m_jointPositions.empty()) map::logError("not find locators in house " + m_typeName);
}

// Makes at most one join per call, and it is this piece that moves, never the neighbour. Also
// answers true without joining when a magnet is already occupied and another joint piece is near,
// so true means "joined", not "just joined".
bool TLBridge::snapToNeighbours(float d)
{
    CHouseManager* manager = CHouseManager::getInstance();
    if (!manager) return false;
    bool result = false;
    // The search radius is far wider than the snap distance because it is measured from the
    // piece's position, not its magnets: a distance of 15 searches 750 units.
    for (CHouse* h : manager->getHousesNear(m_position, 50 * int(d))) {
        if (h == this || !isJointKind(h)) continue;
        auto* neighbour = dynamic_cast<TLBridge*>(h);
        if (!neighbour) continue;
        for (HouseLocator* m : m_magnets) {
            if (m->occupied) {
                result = true;
                continue;
            }
            for (HouseLocator* n : neighbour->m_magnets) {
                if (n->occupied) continue;
                if (map::distanceXZ(m->position, n->position) < d) {
                    joinTo(*neighbour, *m, *n);
                    // Stops here because joinTo has moved this piece, and the remaining
                    // comparisons would rest on its old place.
                    return true;
                }
            }
        }
    }
    return result;
}

// Turns this piece so that magnet m faces opposite to n, then shifts it so that m lies on n.
// Angles a and b are the magnets' yaws relative to their own pieces. With N at yaw 0, a = π/2 and
// b = 0, the new yaw is 3π/2, half a turn from n.
void TLBridge::joinTo(TLBridge& N, HouseLocator& m, HouseLocator& n)
{
    float a = n.rotation.y - N.getRotation().y;
    float b = m.rotation.y - m_rotation.y;
    shellmath::NormalizeAngle(a);
    shellmath::NormalizeAngle(b);
    Vector3 rotation = N.getRotation();
    rotation.y = a - b + N.getRotation().y + kPi;
    // The magnet's offset must be taken back to the piece's own frame with the old rotation,
    // before setRotation replaces it; it is then turned again with the new one.
    Vector3 v = turnedBack(m_rotation, m.position - m_position);
    setRotation(rotation);
    v = turned(m_rotation, v);
    // Only x and z come from the magnet; the height is the neighbour piece's. With n.x = 500 and a
    // turned offset of 100, the piece goes to x = 400.
    setPosition(Vector3(n.position.x - v.x, N.getPosition().y, n.position.z - v.z));
    m.occupied = n.occupied = true;
    m.partner = &n;
    n.partner = &m;
    // A bridge piece and a trench piece can sit together as partners but get no link, so walks
    // over m_links stay within one kind.
    if (getKind() == N.getKind()) {
        addLink({&N, m.position, Vector3(0, 0, 0)});
        N.addLink({this, m.position, Vector3(0, 0, 0)});
    }
    applyPlacement();
}

void TLBridge::unlink()
{
    if (m_locators)
        if (const std::list<HouseLocator*>* joints = m_locators->getLocators(LocatorBridge))
            for (HouseLocator* l : *joints) {
                l->occupied = false;
                if (l->partner) {
                    l->partner->occupied = false;
                    l->partner->partner = nullptr;
                    l->partner = nullptr;
                }
            }
    m_links.clear();
}

// Depth-first walk in which `out` is also the visited list, which ends the recursion on rings of
// pieces. Pass an empty vector: a piece already in it is not walked again.
void TLBridge::collectConnected(std::vector<TLBridge*>& out)
{
    if (std::find(out.begin(), out.end(), this) != out.end()) return;
    out.push_back(this);
    for (const Link& l : m_links)
        if (l.neighbour && l.neighbour->getKind() == Bridge) l.neighbour->collectConnected(out);
}

bool TLBridge::isConnectedTo(TLBridge* piece)
{
    if (piece == this) return true;
    std::vector<TLBridge*> all;
    collectConnected(all);
    return std::find(all.begin(), all.end(), piece) != all.end();
}

void TLBridge::setCrosser(MapUnitFace* unit, bool allPieces)
{
    if (!allPieces) {
        m_crosser = unit;
        return;
    }
    std::vector<TLBridge*> all;
    collectConnected(all);
    // Each piece keeps its own crosser, so null has to be set with allPieces as well to free the
    // whole bridge.
    for (TLBridge* b : all) b->m_crosser = unit;
}

// Clears this piece alone; other pieces holding the same unit need their own call.
void TLBridge::forgetCrosser(MapUnitFace* unit)
{
    if (m_crosser == unit) m_crosser = nullptr;
}

int TLBridge::getNearestEnd(const Vector3& point)
{
    // An all-zero end 1 means "not computed yet". Once found, the ends are kept by this piece, so
    // the pieces should be joined before the first call.
    if (m_end1.x == 0.0f && m_end1.y == 0.0f && m_end1.z == 0.0f) {
        std::vector<TLBridge*> all;
        collectConnected(all);
        std::vector<Vector3> points;
        // A piece with fewer than two links is an outer one, and all its magnets are taken. A lone
        // two-magnet piece gives 2 points; a chain gives 4, two from each outer piece.
        for (TLBridge* b : all)
            if (b->m_links.size() < 2)
                for (const HouseLocator* m : b->m_magnets) points.push_back(m->position);
        Vector3 e1, e2;
        if (points.size() == 2) {
            e1 = points[0];
            e2 = points[1];
        } else if (points.size() == 4) {
            // Points 0 and 1 come from one outer piece, 2 and 3 from the other. The farthest pair
            // across them is the outer ends: pieces spanning 0 to 100 and 100 to 200 give 0 and
            // 200.
            float best = -1.0f;
            for (int i = 0; i < 2; ++i)
                for (int j = 2; j < 4; ++j) {
                    const float d = (points[size_t(i)] - points[size_t(j)]).squaredLength();
                    if (d > best) {
                        best = d;
                        e1 = points[size_t(i)];
                        e2 = points[size_t(j)];
                    }
                }
        } else {
            // Other counts, such as none for a closed ring, leave the ends unset, so the next call
            // tries again.
            return 0;
        }
        // End 1 is the one nearer the world origin (the later-found one on a tie).
        if (e1.squaredLength() < e2.squaredLength()) {
            m_end1 = e1;
            m_end2 = e2;
        } else {
            m_end1 = e2;
            m_end2 = e1;
        }
        // The direction is taken once, before either end moves, and points outwards from end 1.
        // With ends at x = 0 and 200 and a delta of 130, they become −130 and 330.
        Vector3 u = m_end1 - m_end2;
        u.normalize();
        const float delta = d_BridgeEnterLocatorsDelta->getFloat();
        m_end1 = m_end1 + u * delta;
        m_end2 = m_end2 - u * delta;
    }
    // A point equally far from both ends counts as end 2.
    return (point - m_end2).squaredLength() <= (point - m_end1).squaredLength() ? 1 : 0;
}

// Looks only at the end nearest to `asking`, or at both ends when it is null, and picks the
// flagged vehicle closest to its end. The asking unit is not excluded.
MapUnitFace* TLBridge::getClosestWaitingUnit(MapUnitFace* asking)
{
    PROFILE_SCOPE("TLBridge::getClosestWaitingUnit");
    MapCombatFace* combat = MapCombatFace::get();
    if (!combat) return nullptr;
    std::vector<Vector3> ends;
    if (asking) {
        const int end = getNearestEnd(asking->getPosition());
        ends.push_back(end == 0 ? m_end1 : m_end2);
    } else {
        // Called only to have the ends computed; the point and the answer do not matter.
        getNearestEnd(Vector3(0, 0, 0));
        ends = {m_end1, m_end2};
    }
    MapUnitFace* best = nullptr;
    float bestDistance = 1e9f;
    std::vector<MapUnitFace*> units;
    for (const Vector3& end : ends) {
        // getBridgeVehicles appends, so the vehicles of the previous end must go first.
        units.clear();
        combat->getBridgeVehicles(end, 500.0f, units);
        for (MapUnitFace* u : units) {
            if (!(u->getFlags() & MapUnitFace::FLAG_WAITING_BRIDGE)) continue;
            const float d = (u->getPosition() - end).squaredLength();
            if (d < bestDistance) {
                bestDistance = d;
                best = u;
            }
        }
    }
    return best;
}

bool TLBridge::getRandomJointPosition(Vector3& out) const
{
    if (m_jointPositions.empty()) return false;
    const float n = float(m_jointPositions.size());
    // With 5 joints a draw of 0.9 gives 3.92, hence joint 3, while a draw of 0 gives −0.4, which
    // truncates to 0. The clamp below keeps other draws in range.
    const int i = int(std::trunc(RandomTable::nextFloat() * (n - 0.2f) - 0.4f));
    out = m_jointPositions[size_t(std::clamp(i, 0, int(m_jointPositions.size()) - 1))];
    return true;
}

bool TLBridge::addLink(const Link& link)
{
    // Two links to the same neighbour are allowed if their joints lie at least 1 unit apart;
    // closer ones count as duplicates.
    for (const Link& l : m_links)
        if (l.neighbour == link.neighbour && (l.joint - link.joint).squaredLength() < 1.0f) return false;
    m_links.push_back(link);
    return true;
}

void TLBridge::loadAndJoin(const TiXmlElement* element)
{
    load(element);
    // Forced, since collectJoints returns early on an unchanged transform.
    m_transformChanged = true;
    collectJoints();
}

void TLBridge::createLabel(const std::string& text, const Vector3& position)
{
    CSceneManager* scene = map::sceneManager();
    // Without a scene no label is added, so callers cannot count on m_labels having grown.
    if (!scene) return;
    auto* label = new CSpriteBillBoardRenderObject(scene, "", 64, 64);
    m_labels.push_back(label);
    // Kept so that removeLabels takes the labels from the scene they were added to.
    m_labelScene = scene;
    scene->addRenderObject(8, label);
    label->labelText = std::wstring(text.begin(), text.end());
    label->labelColour = 0xFF00FF00u;
    label->labelFont = "ArialUnicodeMS10";
    label->setPosition(position);
}

void TLBridge::setLabelsVisible(bool visible)
{
    for (CSpriteBillBoardRenderObject* l : m_labels) l->setVisible(visible);
}

void TLBridge::removeLabels()
{
    if (m_labelScene)
        for (CSpriteBillBoardRenderObject* l : m_labels) m_labelScene->removeRenderObject(l, true);
    m_labels.clear();
}
