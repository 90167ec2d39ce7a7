/** @file HouseManager.cpp House types, houses by kind, queries, the map-file element, selection and picking. */
#include "map/houses/HouseManager.h"

#include "app/CBrenmoor.h"
#include "core/attr/Attr.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "map/MapUnitFace.h"
#include "map/TacticHost.h"
#include "map/bridges/Trench.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/objects/MapMaths.h"
#include "map/objects/MapServices.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/camera/Camera.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the type table and the map's houses built from it, and turns cursor, ray and rectangle
// input into a selection. A type must be in the table before createHouse can use it; the new house
// then goes into m_houses and one of three kind lists, and deletion has to take it out of both.
// Searches, frame updates, explosions and saving walk these lists. The selecter holds bare
// pointers to the same houses, so a house leaves the selection before it is deleted.
void onVisibleAllHouses(CVar* v)
{
    if (CHouseManager* manager = CHouseManager::getInstance()) manager->setAllVisible(v->getBool());
}

// The manager's constructor attaches the callback and its destructor detaches it, so a change of
// the value reaches the houses only while a manager exists.
CVar* tl_setVisibleAllHouses =
    CVar_Register("tl_setVisibleAllHouses", CVAR_BOOL, "true", CVAR_GROUP_DEBUG, "show all houses");

/// Strictly inside the box in x and z.
bool insideXZ(const Vector3& p, const Vector3& a, const Vector3& b)
{
    // A point on an edge counts as outside: with a.x = 10, x = 10 fails and x = 10.1 can pass.
    // Height plays no part.
    return p.x > a.x && p.x < b.x && p.z > a.z && p.z < b.z;
}

}  // namespace

// --- CHouseManager

CHouseManager::CHouseManager() : m_selecter(std::make_unique<CHouseSelecter>())
{
    tl_setVisibleAllHouses->setCallback(&onVisibleAllHouses, false);
}

CHouseManager::~CHouseManager()
{
    // The selection points at houses: it goes first.
    m_selecter.reset();
    // The houses go before m_types is cleared, because they keep pointers into it and nothing here
    // resets those pointers first.
    deleteAllHouses();
    m_plain.clear();
    m_bridges.clear();
    m_trenches.clear();
    m_types.clear();
    TrenchGraph::instance().clear();
    tl_setVisibleAllHouses->setCallback(nullptr, false);
}

// Rebuilds the table from nothing. A missing node is logged and leaves the old table in place.
// Houses already on the map end up without a type, since clearTypes sets it to null and nothing
// here assigns a new one.
void CHouseManager::fillBasicHouses(const AttrHolder* node)
{
    if (!node || !*node) {
        map::logError(std::string("not find attribute for basic houses in ") + "CHouseManager::fillBasicHouses");
        return;
    }
    clearTypes();
    // The fallback type keeps its constructor's values. It is entered before the node is read, so
    // an entry of the same name there is skipped by the count test below. The loaders use it for
    // houses with no name.
    if (!findType("__default__")) {
        auto type = std::make_unique<CBasicHouse>();
        type->name = "__default__";
        m_types.emplace(type->name, std::move(type));
    }
    for (auto it = node->begin(); it != node->end(); ++it) {
        const std::string& name = it->first;
        if (m_types.count(name)) continue;
        auto type = std::make_unique<CBasicHouse>();
        type->readParams(AttrHolder::fromAttribute(it->second), name);
        m_types.emplace(name, std::move(type));
    }
}

bool CHouseManager::addType(std::unique_ptr<CBasicHouse> type)
{
    if (!type || m_types.count(type->name)) return false;
    // The key is copied out first, so it does not depend on the object whose pointer is handed
    // over in the same call.
    const std::string name = type->name;
    m_types.emplace(name, std::move(type));
    return true;
}

CBasicHouse* CHouseManager::findType(const std::string& name) const
{
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second.get();
}

void CHouseManager::clearTypes()
{
    // Houses keep pointers to their types: they forget them first.
    for (CHouse* h : m_houses) h->setType(nullptr);
    m_types.clear();
}

void CHouseManager::getTypeNames(std::vector<std::string>& out) const
{
    for (const auto& [name, type] : m_types)
        if (name != "__default__") out.push_back(name);
}

// Appends to `out` without clearing it. Each char of a name becomes one wchar_t, with no decoding.
void CHouseManager::getTypeNamesByRegionAndKind(int region, int kind, std::vector<std::wstring>& out) const
{
    for (const auto& [name, type] : m_types)
        if (name != "__default__" && type->region == region && type->kind == kind)
            out.emplace_back(name.begin(), name.end());
}

// The type's kind picks the class. The raw pointer has no owner until createHouse puts it into
// m_houses.
CHouse* CHouseManager::makeHouse(CBasicHouse* type)
{
    if (type->kind == Bridge) return new TLBridge(type);
    if (type->kind == Trench) return new TLTrench(type);
    return new CHouse(type);
}

// An unknown type answers null before a number is taken, so a failed call leaves no gap in the
// numbering. With `existing` given, typeName is not read.
CHouse* CHouseManager::createHouse(const std::string& typeName, CHouse* existing)
{
    CHouse* house = existing;
    if (!house) {
        CBasicHouse* type = findType(typeName);
        if (!type) return nullptr;
        house = makeHouse(type);
        if (type->kind == Bridge)
            m_bridges.push_back(house);
        else if (type->kind == Trench)
            m_trenches.push_back(house);
        else
            m_plain.push_back(house);
    }
    m_houses.push_back(house);
    // Numbers count up and are not given out again after deleteHouse; clear starts them at 0. The
    // destroyed list identifies houses by number, so the same houses have to be created in the
    // same order for it to match.
    house->setObjectNumber(m_nextNumber++);
    house->createPhysics();
    return house;
}

// Searches all three lists, so the caller need not know the kind. A house that is in none of them
// changes nothing.
void CHouseManager::removeFromKindList(CHouse* house)
{
    for (std::vector<CHouse*>* list : {&m_plain, &m_bridges, &m_trenches})
        list->erase(std::remove(list->begin(), list->end(), house), list->end());
}

// Leaves the selection alone: both callers empty or destroy the selecter first, or it would keep
// pointers to deleted houses.
void CHouseManager::deleteAllHouses()
{
    // Each leaves the lists before it is deleted: a piece that goes asks the others to let go of it.
    while (!m_houses.empty()) {
        CHouse* h = m_houses.back();
        m_houses.pop_back();
        removeFromKindList(h);
        delete h;
    }
}

void CHouseManager::deleteHouse(CHouse* house)
{
    if (!house) return;
    removeFromKindList(house);
    // Must come before the delete, because deselect reads and resets the selected flag on the
    // house itself.
    m_selecter->deselect(house);
    m_houses.remove(house);
    delete house;
}

void CHouseManager::deleteSelected()
{
    // A copy, because deleteHouse takes the house out of the selecter's own list while this loop
    // is running.
    const std::list<CHouse*> selected = m_selecter->getSelected();
    for (CHouse* h : selected) deleteHouse(h);
}

void CHouseManager::clear()
{
    m_selecter->clear();
    deleteAllHouses();
    m_plain.clear();
    m_bridges.clear();
    m_trenches.clear();
    m_nextNumber = 0;
    TrenchGraph::instance().clear();
}

CHouse* CHouseManager::findByNumber(int number) const
{
    for (CHouse* h : m_houses)
        if (h->getObjectNumber() == number) return h;
    return nullptr;
}

// Replaces what `out` held, whereas collectHousesNear appends.
void CHouseManager::getBridges(std::vector<CHouse*>& out, bool withTrenches) const
{
    out = m_bridges;
    if (withTrenches) out.insert(out.end(), m_trenches.begin(), m_trenches.end());
}

void CHouseManager::setAllVisible(bool visible)
{
    for (CHouse* h : m_houses) h->setVisible(visible);
}

// Answers the first match in creation order, not the nearest. A house with a collision body whose
// bounds hold the point matches at once, whatever the distance and direction; the others go
// through the distance test.
CHouse* CHouseManager::findHouse(const Vector3& point, float distance, const Vector3& direction) const
{
    const bool anyDirection = direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f;
    for (CHouse* h : m_houses) {
        Vector3 a, b;
        if (h->getCollisionBody() && h->getBounds(a, b) && insideXZ(point, a, b)) return h;
        if (h->isDead() || h->isDeadAndClear()) continue;
        const Vector3 to = h->getPosition() - point;
        // The direction limits the result to houses ahead of the point. With direction (1, 0, 0)
        // and distance 10, a house at offset (3, 0, 4) has length 5 and product 3 and is taken;
        // one at (-3, 0, 4) gives -3 and is not. A zero direction switches this test off.
        if (to.length() < distance && (anyDirection || direction.dotProduct(to) > 0.0f)) return h;
    }
    return nullptr;
}

CHouse* CHouseManager::findHouseContaining(const Vector3& point, int kindIndex) const
{
    // The order has to match KindIndex, since k is compared with kindIndex directly. AllKinds
    // searches the plain houses, then bridges, then trenches.
    const std::vector<CHouse*>* lists[3] = {&m_plain, &m_bridges, &m_trenches};
    for (int k = 0; k < 3; ++k) {
        if (kindIndex != AllKinds && kindIndex != k) continue;
        for (CHouse* h : *lists[k])
            if (h->isPointInside(point)) return h;
    }
    return nullptr;
}

// Counts the matches and, if `out` is given, appends them. Distance is measured in x and z only,
// so a house far above or below still counts. A point within the bounds matches even if the
// house's position is beyond the radius.
int CHouseManager::collectHousesNear(const Vector3& point, float radius, std::vector<CHouse*>* out) const
{
    int n = 0;
    for (CHouse* h : m_houses) {
        Vector3 a, b;
        const bool inside = h->getBounds(a, b) && insideXZ(point, a, b);
        if (!inside && !(map::distanceXZ(h->getPosition(), point) < radius)) continue;
        ++n;
        if (out) out->push_back(h);
    }
    return n;
}

// Unlike collectHousesNear, this measures in three dimensions. A house at (0, 40, 0) seen from
// (30, 0, 0) is 50 away, so radius 45 misses it unless the bounds hold the point, while
// collectHousesNear sees a distance of 30 and takes it.
std::vector<CHouse*> CHouseManager::getHousesNear(const Vector3& point, int radius) const
{
    std::vector<CHouse*> out;
    for (CHouse* h : m_houses) {
        Vector3 a, b;
        const bool inside = h->getBounds(a, b) && insideXZ(point, a, b);
        if (inside || (h->getPosition() - point).length() < float(radius)) out.push_back(h);
    }
    return out;
}

// The keys are squared distances, so a house 5 units away is filed under 25. The order is still
// nearest first, and houses at equal distance are all kept. The result is the size of the whole
// map, including entries the caller had in it before.
int CHouseManager::getHousesByDistance(const Vector3& point, float radius, std::multimap<float, CHouse*>& out) const
{
    for (CHouse* h : m_houses) {
        const float d2 = (h->getPosition() - point).squaredLength();
        if (std::sqrt(d2) < radius) out.emplace(d2, h);
    }
    return int(out.size());
}

void CHouseManager::step()
{
    for (CHouse* h : m_houses)
        if (h && !h->isDead()) h->step();
}

bool CHouseManager::update(float frameTime)
{
    for (CHouse* h : m_houses)
        if (h && !h->isDead()) h->update(frameTime);
    // Null entries are dropped after the walk, so the loop's iterator is not disturbed.
    m_houses.remove(nullptr);
    return true;
}

// The houses in range are gathered before damage is dealt, so m_houses is not being walked while
// they react. Trenches take no damage here.
void CHouseManager::applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source)
{
    m_near.clear();
    collectHousesNear(point, radius, &m_near);
    for (CHouse* h : m_near)
        if (h->getKind() != Trench && !h->isDeadAndClear()) h->applyExplosion(point, radius, damage, source);
}

void CHouseManager::forgetUnit(MapUnitFace* unit)
{
    for (CHouse* h : m_houses) {
        h->forgetUnit(unit);
        if (auto* bridge = dynamic_cast<TLBridge*>(h)) bridge->forgetCrosser(unit);
    }
}

// Reads two layouts: a ConcreteItems element with a count and children Item0, Item1 and so on, or
// else plain House elements. The old houses are removed even when the element is null. Items that
// fail are logged or skipped, and the result stays true.
bool CHouseManager::loadFromXml(const TiXmlElement* element)
{
    clear();
    if (!element) return true;
    const TiXmlElement* items = element->FirstChildElement("ConcreteItems");
    if (!items) return loadFromXmlNew(element);
    long n = LoadLongFromXml(items, "ItemsCount", 0);
    // The stored count is not trusted beyond the elements that are there.
    long children = 0;
    for (const TiXmlElement* c = items->FirstChildElement(); c; c = c->NextSiblingElement()) ++children;
    // A count of 5 with three children gives 3, so Item0 to Item2 are looked up; a negative count
    // gives 0.
    n = std::clamp(n, 0L, children);
    for (long i = 0; i < n; ++i) {
        const std::string itemName = "Item" + std::to_string(i);
        const TiXmlElement* item = items->FirstChildElement(itemName);
        if (!item) continue;
        std::string name = LoadStringFromXml(item, "Name", "");
        if (name.empty()) name = "__default__";
        CHouse* house = createHouse(name);
        if (!house) {
            map::logError("CHouseManager::loadFromXml - " + itemName);
            continue;
        }
        house->load(item);
    }
    return true;
}

// Restarts the numbering without removing houses, so the list should be empty by now; loadFromXml
// clears it before coming here.
bool CHouseManager::loadFromXmlNew(const TiXmlElement* element)
{
    m_nextNumber = 0;
    if (!element) return true;
    for (const TiXmlElement* e = element->FirstChildElement("House"); e; e = e->NextSiblingElement("House")) {
        std::string name = LoadStringFromXml(e, "Name", "");
        if (name.empty()) name = "__default__";
        CHouse* house = createHouse(name);
        if (!house) {
            map::logError("CHouseManager::loadFromXmlNew: " + name);
            continue;
        }
        house->load(e);
    }
    return true;
}

bool CHouseManager::saveToXml(TiXmlElement* element) const
{
    if (!element) return false;
    for (CHouse* h : m_houses)
        if (!h->isDead()) h->save(element);
    return true;
}

// Writes the numbers of dead or hidden houses under consecutive names: if houses 4 and 9 are gone,
// ObjNum0 holds 4 and ObjNum1 holds 9.
void CHouseManager::saveDestroyed(const AttrHolder& holder) const
{
    if (!holder) return;
    AttrHolder houses = holder.getObjectAttribute("Houses", true);
    int k = 0;
    for (CHouse* h : m_houses)
        if (h->isDead() || !h->isVisible())
            if (Attr::IntPtr v = houses.getIntAttribute("ObjNum" + std::to_string(k++), true)) v->setValue(h->getObjectNumber());
}

// Needs the houses to be loaded already. The entry names do not matter, only their values; a
// number that no house has is ignored.
void CHouseManager::loadDestroyed(const AttrHolder& holder)
{
    if (!holder) return;
    AttrHolder houses = holder.getObjectAttribute("Houses", false);
    if (!houses) return;
    for (auto it = houses.begin(); it != houses.end(); ++it) {
        if (!it->second) continue;
        const int number = int(StringToLong(it->second->getText()));
        if (CHouse* h = findByNumber(number)) h->blowUp();
    }
}

// --- CHouseSelecter

bool CHouseSelecter::canSelect(const CHouse* house) const
{
    // The editor may select any living house that is not yet selected. In play, bridges are
    // excluded, and a house whose first unit has an owner can be selected by that player alone; -1
    // stands for no owner.
    if (!house || house->isSelected() || house->isDead()) return false;
    if (map::isEditor()) return true;
    if (house->getKind() == Bridge) return false;
    const CHouseUnitsInsideHelper* helper = const_cast<CHouse*>(house)->getUnitsInsideHelper(false);
    const int owner = helper ? helper->GetFirstUnitPlayerId() : -1;
    if (owner != -1) {
        TacticHost* host = TacticHost::get();
        return host && owner == host->getMyPlayerId();
    }
    return true;
}

// Does not ask canSelect: the callers here do so first. Outside the editor the old selection is
// dropped before the new house enters, which keeps the list at one entry.
void CHouseSelecter::select(CHouse* house)
{
    if (!house || house->isSelected() || house->isDead()) return;
    if (!map::isEditor()) clear();
    house->setSelected(true);
    m_selected.push_back(house);
}

// The house's selected flag and its place in m_selected have to change together, because the flag
// alone decides whether there is anything to do here.
void CHouseSelecter::deselect(CHouse* house)
{
    if (!house || !house->isSelected()) return;
    m_selected.remove(house);
    house->setSelected(false);
    if (!map::isEditor())
        if (TacticHost* host = TacticHost::get()) host->hideHouseUnitsPanel();
}

// Hides the units panel even when nothing was selected.
void CHouseSelecter::clear()
{
    if (!m_selected.empty()) {
        for (CHouse* h : m_selected) h->setSelected(false);
        m_selected.clear();
    }
    if (TacticHost* host = TacticHost::get()) host->hideHouseUnitsPanel();
}

// The physics ray decides first, and the search around the ground point serves as the fallback
// when the ray finds no house.
CHouse* CHouseSelecter::pickHouseByRay(const Vector3& origin, const Vector3& direction, const Vector3& groundPoint,
                                       float distance)
{
    CHouseManager* manager = CHouseManager::getInstance();
    if (!manager || manager->getHouses().empty()) return nullptr;
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        Physics::PhysicObject* hit = physics->rayCast(origin, origin + direction * 100000.0f, 0x8000, nullptr, nullptr);
        if (hit && hit->ownerKind == Physics::OwnerHouse && hit->owner) {
            auto* house = dynamic_cast<CHouse*>(static_cast<TLBaseObject*>(hit->owner));
            // A dead house under the ray ends the search with null, so a living neighbour is not
            // picked in its place.
            if (house) return house->isDead() || house->isDeadAndClear() ? nullptr : house;
        }
    }
    // The zero direction makes findHouse accept houses on all sides of the point.
    return manager->findHouse(groundPoint, std::nearbyint(distance), Vector3(0, 0, 0));
}

CHouse* CHouseSelecter::pickHouse(float distance, bool ignoreInterface)
{
    TacticHost* host = TacticHost::get();
    if (host && host->isGuiUnderCursor() && !ignoreInterface) return nullptr;
    CHouseManager* manager = CHouseManager::getInstance();
    if (!manager || manager->getHouses().empty()) return nullptr;
    CSceneManager* scene = map::sceneManager();
    if (!scene || !scene->getCamera()) return nullptr;
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return nullptr;
    const CBrenmoor::ScreenInfo& screen = app->GetScreenInfo();
    const CRay ray = scene->getPickRay(float(screen.cursorX), float(screen.cursorY));
    const Vector3 ground = host ? host->getCursorGroundPoint() : Vector3(0, 0, 0);
    return pickHouseByRay(ray.origin, ray.direction, ground, distance);
}

// With clearFirst the selection is dropped even if the cursor turns out to be over the interface.
void CHouseSelecter::selectUnderCursor(bool clearFirst)
{
    if (clearFirst) clear();
    TacticHost* host = TacticHost::get();
    if (host && host->isGuiUnderCursor()) return;
    CHouse* house = pickHouse(50.0f, false);
    if (house && canSelect(house)) select(house);
}

void CHouseSelecter::selectInRectangle(const Vector3& a, const Vector3& b, bool clearFirst)
{
    if (clearFirst) clear();
    CHouseManager* manager = CHouseManager::getInstance();
    CSceneManager* scene = map::sceneManager();
    if (!manager || manager->getHouses().empty() || !TacticHost::get() || !scene || !scene->getCamera()) return;
    // The corners may come in any order: (300, 200) and (100, 50) give x from 100 to 300 and y
    // from 50 to 200, edges included.
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const bool editor = map::isEditor();
    std::vector<CHouse*> found;
    for (CHouse* h : manager->getHouses()) {
        CObjFileRenderObject* ro = h->getRenderObject();
        if (!ro || !ro->isInFrustum(scene->getCamera())) continue;
        const Vector3 s = scene->worldToScreen(h->getPosition());
        if (s.x < x0 || s.x > x1 || s.y < y0 || s.y > y1) continue;
        found.push_back(h);
        // In play the search ends at the first house whose position is in the rectangle, as select
        // keeps just one.
        if (!editor) break;
    }
    for (CHouse* h : found)
        if (canSelect(h)) select(h);
}

void CHouseSelecter::moveSelected(const Vector3& offset, bool followGround, bool allowSnapping)
{
    // Snapping is tried only for a single selected piece. If it succeeds, the offset is not
    // applied, as that would pull the piece off its neighbour again.
    if (m_selected.size() == 1 && allowSnapping)
        if (auto* piece = dynamic_cast<TLBridge*>(m_selected.front()))
            if (piece->snapToNeighbours(50.0f)) return;  // joined (or already joined): it stays where it snapped
    for (CHouse* h : m_selected) {
        if (auto* piece = dynamic_cast<TLBridge*>(h)) piece->unlink();
        Vector3 p = h->getPosition() + offset;
        // The height is read at the moved point and replaces p.y, so the offset's y has no effect
        // when there is a landscape.
        if (followGround)
            if (const CLandscape* land = CLandscape::getInstance()) p.y = land->GetHeight(p);
        h->setPosition(p);
        h->applyPlacement();
    }
}

// Adds the angles to each house's own rotation; the positions are not changed, so a group does not
// swing round a common centre.
void CHouseSelecter::rotateSelected(const Vector3& angleOffset)
{
    for (CHouse* h : m_selected) {
        h->setRotation(h->getRotation() + angleOffset);
        h->applyPlacement();
    }
}
