/** @file MissionEntities.cpp The mission entities, their manager and the ".mse" file. */
#include "tacticlevel/mission/MissionEntities.h"

#include <cmath>

#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "core/diag/LogStream.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/camera/CameraFlyer.h"

namespace {

// One log entry per call: endl closes what beginEntry opened.
void warnOfEntities(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << text;
    OCC::LogStream::endl(log);
}

constexpr int kEntityLineList = 9;
constexpr uint32_t kEntityLineColour = 0x88FF0000u;
constexpr uint32_t kSelectedEntityLineColour = 0x88FFFF00u;
constexpr int kZoneRingPoints = 20;

// A NaN or an infinity in a single component is enough to reject the point.
bool finitePoint(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The type written here is the key loadFrom looks up in the factory's registry, so it must equal
// the name the kind is registered under in RegisterMissionEntityKinds.
void setEntityType(const AttrHolder& node, const char* type)
{
    if (Attr::StringPtr s = node.getStringAttribute("Type", true)) s->setValue(type);
}

/// A point written as "x y z"; a missing, unreadable or unbounded one is the zero vector.
Vector3 readEntityPoint(const AttrHolder& node, const std::string& name, std::string* warn)
{
    const Attr::StringPtr text = node.getStringAttribute(name, false);
    if (!text) return Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 point = StringToVector3(text->getValue());
    if (finitePoint(point)) return point;
    if (warn) *warn = "\"" + name + "\" is not a point";
    return Vector3(0.0f, 0.0f, 0.0f);
}

}  // namespace

// --- the kinds -----------------------------------------------------------------------------------

MissionEntityLine::~MissionEntityLine()
{
    // The scene is used here, so it must outlive the entity or be taken away first with
    // setScene(nullptr), which also removes the line.
    if (m_line && m_scene) m_scene->removeRenderObject(m_line, true);
}

// Setting the same scene again keeps the line. A new scene leaves a shown entity without a line
// until its shown flag is next reported on.
void MissionEntityLine::setScene(CSceneManager* scene)
{
    if (scene == m_scene) return;
    // A line stays in the scene it was made in; the next showing makes one in the new scene.
    if (m_line && m_scene) m_scene->removeRenderObject(m_line, true);
    // Cleared so that onFlagChanged makes a new line instead of reusing the removed one.
    m_line = nullptr;
    m_scene = scene;
}

// Handles the two flags apart, as one call may carry both. Hiding keeps the line object for the
// next showing. The points are computed only when the entity is shown, so a path or zone edited
// while visible keeps its old line until then.
void MissionEntityLine::onFlagChanged(unsigned bits, bool on)
{
    // Done before the test for the shown bit, since selecting alone must recolour an existing
    // line. Without a line nothing is lost: the colour is chosen from the flag word when one is
    // made.
    if ((bits & FLAG_SELECTED) && m_line) m_line->setOutlineColour(on ? kSelectedEntityLineColour : kEntityLineColour);
    if (!(bits & FLAG_SHOWN)) return;
    if (!on) {
        if (m_line) m_line->setVisible(false);
        return;
    }
    if (!m_scene) return;
    if (!m_line) {
        m_line = new CPolyLineRenderObject(m_scene);
        m_line->setFill(false);
        m_line->setOutlineColour(hasFlag(FLAG_SELECTED) ? kSelectedEntityLineColour : kEntityLineColour);
        m_scene->addRenderObject(kEntityLineList, m_line);
    }
    const std::vector<Vector3> lines = segments();
    m_line->setPoints(&lines);
    m_line->dropRepeatedEndPoint();
    m_line->setVisible(true);
}

// Replaces the points held before. A gap in the numbering ends the path: "0", "1", "3" gives two
// points. `warn` is overwritten by each bad point, so it names the last one.
void MEPath::load(const AttrHolder& node, std::string* warn)
{
    points.clear();
    const AttrHolder path = node.getObjectAttribute("Path", false);
    // The points "0", "1", ... up to the first missing or empty one.
    for (size_t i = 0;; ++i) {
        const std::string key = std::to_string(i);
        const Attr::StringPtr text = path.getStringAttribute(key, false);
        if (!text || text->getValue().empty()) break;
        // An unreadable point stays in the path as the zero vector, so the points after it keep
        // their indices.
        points.push_back(readEntityPoint(path, key, warn));
    }
}

// Keys count up from "0" without gaps, as load needs them. Points already in the object beyond the
// last index are not removed, so the node should be a fresh one, as saveTo provides.
void MEPath::save(const AttrHolder& node) const
{
    setEntityType(node, "MEPath");
    const AttrHolder path = node.getObjectAttribute("Path", true);
    for (size_t i = 0; i < points.size(); ++i)
        if (Attr::StringPtr s = path.getStringAttribute(std::to_string(i), true)) s->setValue(Vector3ToString(points[i]));
}

namespace {
/// A point of an entity's line: on the physical ground under it, 5 above, so that the ground does not hide the line.
Vector3 lineOnGround(const Vector3& p)
{
    // The search starts 500 above the point, so ground that rises over the point by less than that
    // is still found. With ground at 12 under a point at height 20 the line runs at 17; with no
    // ground, or no physics manager, it runs at 25.
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    bool found = false;
    float below = physics ? physics->getHeightBelow(p + Vector3(0.0f, 500.0f, 0.0f), Physics::kGroundMask, nullptr, &found) : 0.0f;
    if (!found) below = p.y;  // nothing below: the point's own height
    return Vector3(p.x, below + 5.0f, p.z);
}
}  // namespace

// Each inner point is stored twice, as the end of one leg and the start of the next: A, B, C gives
// A B, B C. Fewer than two points give an empty list.
std::vector<Vector3> MEPath::segments() const
{
    std::vector<Vector3> ground;
    for (const Vector3& p : points) ground.push_back(lineOnGround(p));
    std::vector<Vector3> lines;
    for (size_t i = 1; i < ground.size(); ++i) {
        lines.push_back(ground[i - 1]);
        lines.push_back(ground[i]);
    }
    return lines;
}

Vector3 MEPath::nearestPoint(const Vector3& to) const
{
    Vector3 nearest(0.0f, 0.0f, 0.0f);
    // Squared distances are compared, which gives the same order without a root. The start value
    // stands for a distance of 100000, and only points nearer than that are taken.
    float best = 1e10f;
    for (const Vector3& p : points)
        if (const float squared = (p - to).squaredLength(); squared < best) {
            best = squared;
            nearest = p;
        }
    return nearest;
}

// A missing radius is zero without a warning, and a negative one is kept as read. If both values
// are bad, the radius message replaces the one about the position.
void MEZone::load(const AttrHolder& node, std::string* warn)
{
    centre = readEntityPoint(node, "Position", warn);
    const Attr::FloatPtr r = node.getFloatAttribute("Radius", false);
    radius = r ? float(r->getValue()) : 0.0f;
    if (!std::isfinite(radius)) {
        if (warn) *warn = "\"Radius\" is not a number";
        radius = 0.0f;
    }
}

std::vector<Vector3> MEZone::segments() const
{
    // Each point of the ring lies on the ground as a path's do: a ring at the centre's height lay in a flat ground, which
    // hid it, and under the ground wherever the ground rises away from the centre.
    std::vector<Vector3> ring;
    // 0.314 is about a twentieth of a full turn in radians. Point 0 lies at +z from the centre,
    // point 5 (1.57) at +x, and point 19 (5.966) one step short of the start.
    for (int k = 0; k < kZoneRingPoints; ++k)
        ring.push_back(lineOnGround(
            Vector3(centre.x + std::sin(0.314f * float(k)) * radius, centre.y, centre.z + std::cos(0.314f * float(k)) * radius)));
    std::vector<Vector3> lines;
    for (int k = 0; k < kZoneRingPoints; ++k) {
        lines.push_back(ring[size_t(k)]);
        // The remainder closes the ring: the leg from point 19 ends at point 0, not beyond the
        // vector.
        lines.push_back(ring[size_t((k + 1) % kZoneRingPoints)]);
    }
    return lines;
}

void MEZone::save(const AttrHolder& node) const
{
    setEntityType(node, "MEZone");
    if (Attr::StringPtr s = node.getStringAttribute("Position", true)) s->setValue(Vector3ToString(centre));
    if (Attr::FloatPtr f = node.getFloatAttribute("Radius", true)) f->setValue(radius);
}

void MECamPath::load(const AttrHolder& node, std::string* /*warn*/)
{
    // Null when the object has no flight; a later save then turns to the flyer. No warning is
    // given for that.
    properties = node.getObjectAttribute("CamPathProps", false);
}

// Changes `properties` although it is const: the first save without a flight keeps what it stored,
// and later saves write that again without asking the flyer.
void MECamPath::save(const AttrHolder& node) const
{
    setEntityType(node, "MECamPath");
    if (properties) {
        // Removed first so that the flight added next is the node's only "CamPathProps".
        node.removeAttribute("CamPathProps");
        node.addAttribute(properties.asAttribute());
        return;
    }
    properties = node.getObjectAttribute("CamPathProps", true);
    // Without a flyer the stored object stays empty.
    if (flyer) flyer->save(properties);
}

// The result is true in every case, even when there is no flight to apply.
bool MECamPath::applyToCameraFlyer(CameraFlyer& target, bool fromCurrentView) const
{
    // A flight stored without "Loop" leaves the flyer looping as it was: the editor's own loop box
    // and a script that set it before applying the path both keep their say.
    const bool loop = target.loop;
    // The loop setting has to be read before this call, which may change it. It is put back only
    // if the flight has no "Loop"; otherwise the value after loading stands.
    target.load(properties, fromCurrentView);
    if (!properties || !properties.getBoolAttribute("Loop", false)) target.loop = loop;
    return true;
}

void RegisterMissionEntityKinds()
{
    // A static local is initialised once, so the registrations run at the first call only, however
    // many maps are loaded.
    static const bool registered = [] {
        ObjectFactory<MissionEntity>::registerClass(&ObjectFactory<MissionEntity>::createInstance<MEPath>, "MEPath");
        ObjectFactory<MissionEntity>::registerClass(&ObjectFactory<MissionEntity>::createInstance<MEZone>, "MEZone");
        ObjectFactory<MissionEntity>::registerClass(&ObjectFactory<MissionEntity>::createInstance<MECamPath>, "MECamPath");
        return true;
    }();
    (void)registered;
}

// --- the manager ---------------------------------------------------------------------------------

MissionEntity* MissionsEntityManager::getEntityByName(const std::string& name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : m_entities[size_t(index)].get();
}

// A linear search that returns the first match, or -1. Names need not be unique; later entities of
// the same name are not reached through it.
int MissionsEntityManager::indexOf(const std::string& name) const
{
    for (size_t i = 0; i < m_entities.size(); ++i)
        if (m_entities[i]->getName() == name) return int(i);
    return -1;
}

// The list is not cleared first. An empty `text` matches every entity. The pointers stay owned by
// the manager and end with remove, clear or the next load.
int MissionsEntityManager::getEntitiesByName(const std::string& text, std::vector<MissionEntity*>& list) const
{
    for (const auto& entity : m_entities)
        if (entity->getName().find(text) != std::string::npos) list.push_back(entity.get());
    return int(list.size());
}

void MissionsEntityManager::add(std::unique_ptr<MissionEntity> entity)
{
    if (!entity) return;
    entity->setScene(m_scene);
    // The fourth entity, added unnamed behind three others, becomes "ME_3".
    if (entity->getName().empty()) entity->setName("ME_" + std::to_string(m_entities.size()));
    m_entities.push_back(std::move(entity));
}

bool MissionsEntityManager::remove(const std::string& name)
{
    const int index = indexOf(name);
    if (index < 0) return false;
    // Erasing destroys the entity, whose destructor takes its line out of the scene. Pointers to
    // it handed out earlier are no longer valid.
    m_entities.erase(m_entities.begin() + index);
    return true;
}

void MissionsEntityManager::setAllShown(bool on)
{
    for (const auto& entity : m_entities) entity->setFlag(MissionEntity::FLAG_SHOWN, on);
}

void MissionsEntityManager::setScene(CSceneManager* scene)
{
    // Kept for the entities that add and loadFrom bring in later.
    m_scene = scene;
    for (const auto& entity : m_entities) entity->setScene(scene);
}

void MissionsEntityManager::saveTo(const AttrHolder& root) const
{
    for (const auto& entity : m_entities) {
        // The names are the file's keys: a later entity of a stored name is not written over the first.
        if (root.getAttribute(entity->getName())) continue;
        entity->save(root.getObjectAttribute(entity->getName(), true));
    }
}

// The old entities are gone even if the tree turns out to hold nothing usable. One bad child does
// not stop the load: it is skipped and the rest are read.
void MissionsEntityManager::loadFrom(const AttrHolder& root, const std::string& fileName)
{
    clear();
    // Must come before the lookups below, which would otherwise find no kind at all.
    RegisterMissionEntityKinds();
    const ObjectFactory<MissionEntity>::Registry& kinds = ObjectFactory<MissionEntity>::getRegistry();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& name = it->first;
        const AttrHolder node = AttrHolder::fromAttribute(it->second);
        // A child that is no object gets an empty type, so the warning below can still be written
        // for it.
        const std::string type = node ? Attr::getStringValue(node.getStringAttribute("Type", false), "") : "";
        if (!node || kinds.find(type) == kinds.end()) {
            warnOfEntities("mission entities \"" + fileName + "\": \"" + name + "\" is of no known kind (\"" + type +
                       "\") and is left out");
            continue;
        }
        std::unique_ptr<MissionEntity> entity(ObjectFactory<MissionEntity>::createObject(type));
        if (!entity) continue;
        // Fresh for each entity, so one entity's fault is not reported again for the next. A fault
        // only warns; the entity is still added.
        std::string fault;
        entity->load(node, &fault);
        if (!fault.empty()) warnOfEntities("mission entities \"" + fileName + "\": \"" + name + "\": " + fault);
        // The name is the child's key in the tree; the entity's own load does not read it.
        entity->setName(name);
        entity->setScene(m_scene);
        m_entities.push_back(std::move(entity));
    }
}

// --- the file ------------------------------------------------------------------------------------

AttrHolder MakeMissionEntitiesTree(const MissionsEntityManager& manager)
{
    const AttrHolder root = AttrHolder::createObject("MissionEntities");
    manager.saveTo(root);
    return root;
}

bool SaveMissionEntities(const MissionsEntityManager& manager, const std::string& path)
{
    return Attr::saveToXmlFile(path.c_str(), MakeMissionEntitiesTree(manager), false, true);
}

void LoadMissionEntities(MissionsEntityManager& manager, const AttrHolder& tree, const std::string& fileName)
{
    // The manager is cleared here too, so that the entities of the map before do not stay on in
    // one without a readable file.
    if (!tree) {
        manager.clear();
        warnOfEntities("mission entities \"" + fileName + "\" are missing or cannot be read: the map has none");
        return;
    }
    manager.loadFrom(tree, fileName);
}
