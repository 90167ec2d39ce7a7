/** @file MiscObjects.cpp Misc types, misc objects with their bodies and bonuses, the manager and the map section. */
#include "map/misc/MiscObjects.h"

#include "core/attr/Attr.h"
#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringUtils.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "map/PathMapListener.h"
#include "map/objects/MapMaths.h"
#include "map/objects/MapServices.h"
#include "physics/game/DestructionState.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/Texture.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/objects/IndicatorManager.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Builds misc types from an attribute tree, then places, breaks, saves and deletes the small map
// objects that refer to them by id. An object looks its type up through the manager on first use
// and caches the pointer, so whatever changes the id must also clear that cache. Objects read from
// a map section get a collision body; an explosion that collapses it starts a timer, whose end
// puts the object in the manager's queue, and the next update() deletes it. The manager keeps its
// objects in one list and the bonuses among them in a second, so an object has to leave both
// before it is deleted.
void onVisibleAllMiscs(CVar* v)
{
    if (MiscsManager* m = MiscsManager::getInstance()) m->setVisibleAll(v->getBool());
}

// These two are read each time a MiscTextureQuality is built, so a change affects only meshes and
// bodies made afterwards.
CVar* g_miscTexQuality =
    CVar_Register("g_miscTexQuality", CVAR_INT, "1", CVAR_GROUP_GENERAL, "miscs quality texture size coef");
CVar* g_miscTexMinSz = CVar_Register("g_miscTexMinSz", CVAR_INT, "2", CVAR_GROUP_GENERAL, "miscs quality texture min size");
CVar* tl_setVisibleAllMiscs = CVar_Register("tl_setVisibleAllMiscs", CVAR_BOOL, "true", CVAR_GROUP_DEBUG, "show all miscs");
CVar* ai_tlRemoveMiscDestructionTime = CVar_Register("ai_tlRemoveMiscDestructionTime", CVAR_FLOAT, "5", CVAR_GROUP_AI,
                                                     "seconds a destroyed misc object stays");

/// The texture settings of these objects while their graphics are made.
class MiscTextureQuality : public map::TextureQualityScope {
public:
    MiscTextureQuality() : TextureQualityScope(g_miscTexQuality->getInt(), g_miscTexMinSz->getInt()) {}
};

// The fallback stands in only for a missing attribute; one that is present but empty yields its
// own empty text.
std::string miscText(const AttrHolder& e, const std::string& key, const std::string& fallback)
{
    const Attr::AttributePtr& a = e.getAttribute(key);
    return a ? a->getText() : fallback;
}

float miscFloat(const AttrHolder& e, const std::string& key, float fallback)
{
    const Attr::AttributePtr& a = e.getAttribute(key);
    return a ? float(StringToFloat(a->getText())) : fallback;
}

bool miscBool(const AttrHolder& e, const std::string& key, bool fallback)
{
    const Attr::AttributePtr& a = e.getAttribute(key);
    return a ? ParseXmlBool(a->getText()) : fallback;
}

void pathMapRemoved(const CTacticMapMisc& m)
{
    if (PathMapListener* l = PathMapListener::get()) l->onMiscRemoved(m);
}

void pathMapAdded(const CTacticMapMisc& m)
{
    if (PathMapListener* l = PathMapListener::get()) l->onMiscAdded(m);
}

// Prefers the manager's scene and falls back to the shared one when there is no manager or it was
// made without a scene. The result may be null, which insertInScene() allows for.
CSceneManager* miscScene()
{
    if (MiscsManager* m = MiscsManager::getInstance())
        if (m->getScene()) return m->getScene();
    return map::sceneManager();
}

/// A grid of one-unit cells over x and z for the duplicate test of the map's misc section.
class MiscGrid {
public:
    void add(const Vector3& p) { m_cells[key(cell(p.x), cell(p.z))].push_back(p); }
    // Looks only at the cell of p and its eight neighbours, so the answer is complete only for d
    // up to 1, the cell size. With d = 1, a point at x = 2.9 (cell 2) still finds one at x = 3.9
    // (cell 3), but a larger d could miss points two cells away.
    bool anyWithin(const Vector3& p, float d) const
    {
        const int cx = cell(p.x), cz = cell(p.z);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = m_cells.find(key(cx + dx, cz + dz));
                if (it == m_cells.end()) continue;
                for (const Vector3& q : it->second)
                    if (map::distanceXZ(p, q) <= d) return true;
            }
        return false;
    }

private:
    // Rounds down rather than towards zero, so that cells stay one unit wide on both sides of the
    // origin: -0.5 falls in cell -1, not in cell 0.
    static int cell(float v) { return int(std::floor(v)); }
    // Packs x into the upper and z into the lower 32 bits. The casts to uint32_t matter for
    // negative cells: widened directly, z = -1 would set the upper half as well and overwrite x.
    static uint64_t key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    std::unordered_map<uint64_t, std::vector<Vector3>> m_cells;
};

}  // namespace

// --- MiscType

bool MiscType::read(const AttrHolder& e, const std::string& entryName)
{
    name = entryName;
    id = int(StringToLong(miscText(e, "ID", "-1")));
    model = miscText(e, "Model", "");
    // Entries refused here already have name, id and model filled in, so the caller must drop the
    // object, as loadTypes() does.
    if (id == -1 || model.empty()) return false;
    canDecal = miscBool(e, "CanDecal", false);
    shadow = miscBool(e, "Shadow", true);
    SplitPath(model, nullptr, &modelBaseName, nullptr);
    walkable = miscBool(e, "Walkable", true);
    if (e.getAttribute("BonusType")) {
        isBonus = true;
        const std::string text = miscText(e, "BonusType", "");
        // An unknown bonus name leaves bonusType at -1 while isBonus stays true. Such a type is
        // still listed as a bonus, but no search for a specific kind matches it. The index in the
        // names table is the stored kind, so the order of the names must not change: "Fuel" gives
        // 3.
        bonusType = -1;
        for (int k = 0; k < 5 && bonusType < 0; ++k) {
            static const char* names[5] = {"Health", "SuperAmmo", "FlameThrower", "Fuel", "FullHealth"};
            if (text == names[k]) bonusType = k;
        }
        bonusIcon = miscText(e, "BonusIconTex", "");
        bonusProbability = miscFloat(e, "BonusProbFromDead", 0.0f);
    }
    unpathRadius = miscFloat(e, "UnpathRadius", 1.0f);
    damagedByTank = miscBool(e, "DamagedByTank", false);
    // The file's offset is scaled on reading, so an entry of 2 is kept as 25.
    offset = miscFloat(e, "Offset", 0.0f) * 12.5f;
    meshSize = miscFloat(e, "MeshSize", -1.0f);
    ports = miscText(e, "Ports", "");
    physics = miscText(e, "Physics", "");
    healthFactor = miscFloat(e, "HealthFactor", 0.5f);
    const std::string unpath = miscText(e, "UnpathType", "simmetric");
    // The comparison needs the spelling "simmetric" used in the data. A missing attribute also
    // means Symmetric, while any other unrecognised text ends up as ModelBounds.
    unpathType = unpath == "simmetric" ? Symmetric : unpath == "collision" ? CollisionBounds : ModelBounds;
    if (!ports.empty()) {
        TiXmlDocument doc;
        if (const TiXmlElement* all = map::loadXmlFile(ports, doc, false)) destruction.load(all, ports, name);
    }
    return true;
}

// Caches the mesh in the type, so all objects of one type share it. A failed load leaves the mesh
// null and is tried again on the next call.
MeshPtr MiscType::getMesh(const std::string& modelsDirectory)
{
    if (mesh || model.empty()) return mesh;
    MeshContainer* meshes = MeshContainer::getInstance();
    if (!meshes || !map::isSafeDataPath(modelsDirectory + model)) return mesh;
    // Has to be a named local: the settings last as long as this object, and a temporary would be
    // gone before the mesh is loaded.
    MiscTextureQuality quality;
    if (ResourcePtr r = meshes->getMesh(modelsDirectory + model, meshSize)) mesh = MeshPtr::staticCast(r);
    return mesh;
}

// --- CTacticMapMisc

CTacticMapMisc::CTacticMapMisc()
{
    kind = kVisibleKind;
    updateWorld();
    insertInScene();
}

// The body, timer, indicator and cached type are not copied and start empty. The copy therefore
// counts as dead until createBody() is called, and it gets its own indicator when its type is
// looked up.
CTacticMapMisc::CTacticMapMisc(const CTacticMapMisc& o)
    : TLBaseObject(o), Scene::MiscVisible(o), m_position(o.m_position), m_angle(o.m_angle), m_typeId(o.m_typeId),
      m_height(o.m_height), m_flag(o.m_flag), m_visible(o.m_visible)
{
    // The copied node belongs to the original's place in the scene; the copy must start without
    // one and be inserted by itself.
    node = nullptr;
    updateWorld();
    insertInScene();
}

CTacticMapMisc::CTacticMapMisc(const TiXmlElement* element)
{
    kind = kVisibleKind;
    // A null element is allowed: load() then keeps the defaults but still builds the matrix and
    // enters the scene. Called from a constructor, the virtual call runs this class's version.
    load(element);
}

CTacticMapMisc::~CTacticMapMisc()
{
    pathMapRemoved(*this);
    // The timer calls a method of this object, so it must be cancelled before the object is gone.
    if (m_timer)
        if (GameTimerManager* timers = GameTimerManager::getInstance()) timers->removeTimer(m_timer);
    m_body.reset();
    if (m_scene && node) m_scene->removeVisible(this);
    if (m_indicator >= 0)
        if (CIndicatorManager* indicators = CIndicatorManager::getInstance()) indicators->removeIndicator(m_indicator);
}

void CTacticMapMisc::insertInScene()
{
    CSceneManager* scene = miscScene();
    // Uses the old m_scene, so it must come before the assignment below; the object may be moving
    // from one scene to another. Repeated calls are therefore fine and serve to refresh the
    // position.
    if (m_scene && node) m_scene->removeVisible(this);
    m_scene = scene;
    centre = m_position;
    radius = 100.0f;
    if (m_scene) m_scene->insertVisible(this);
}

void CTacticMapMisc::updateWorld()
{
    // Yaw about y, pitch about x, roll about z, as a row-vector matrix, then the place over the land.
    const Matrix3 r = map::rotationYXZ(m_angle);
    m_world = Matrix4::identity();
    // The indices are swapped on purpose: the rotation is built for column vectors, and its
    // transpose turns row vectors the same way. The translation goes into the fourth row for the
    // same reason.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_world.m[i][j] = r.m[j][i];
    m_world.m[3][0] = m_position.x;
    m_world.m[3][1] = m_position.y + m_height;
    m_world.m[3][2] = m_position.z;
}

void CTacticMapMisc::setPosition(const Vector3& p)
{
    m_position = p;
    updateWorld();
    pathMapRemoved(*this);
    pathMapAdded(*this);
    // The bounding centre is refreshed only in insertInScene(), so a move without this call would
    // leave the old centre in place.
    insertInScene();
}

// No reinsertion is needed, because the centre and the fixed radius of the bounding sphere do not
// depend on the angle.
void CTacticMapMisc::setAngle(const Vector3& a)
{
    m_angle = a;
    updateWorld();
}

void CTacticMapMisc::setHeightOverLand(float h)
{
    m_height = h;
    updateWorld();
}

// Resolves the id once and caches the result; without a manager it returns null and tries again
// next time. An unknown id gives the manager's default type, not null. The first lookup of a bonus
// type also creates its indicator at the current position, so set the position beforehand.
MiscType* CTacticMapMisc::getType() const
{
    if (m_type) return m_type;
    MiscsManager* manager = MiscsManager::getInstance();
    if (!manager) return nullptr;
    m_type = manager->getType(m_typeId);
    // The test on m_indicator keeps a second lookup, after the cached type was cleared, from
    // adding another indicator.
    if (m_type && m_type->isBonus && m_indicator < 0)
        if (CIndicatorManager* indicators = CIndicatorManager::getInstance())
            m_indicator = indicators->addIndicator(m_position, m_type->bonusIcon, 32, 32, 4.0f, 0.12f, 30.0f);
    return m_type;
}

MeshPtr CTacticMapMisc::getMiscMesh() const
{
    MiscType* t = getType();
    MiscsManager* manager = MiscsManager::getInstance();
    return t && manager ? t->getMesh(manager->getModelsDirectory()) : MeshPtr();
}

bool CTacticMapMisc::getMiscShadow() const
{
    const MiscType* t = getType();
    return t && t->shadow;
}

bool CTacticMapMisc::getBounds(Vector3& a, Vector3& b) const { return m_body && m_body->getBounds(a, b); }

// An object that never got a body counts as dead too, which is why bonuses from spawnBonus()
// report true here.
bool CTacticMapMisc::isDead() const { return !m_body || m_body->isCollapsed(); }

bool CTacticMapMisc::isTimerPending() const
{
    GameTimerManager* timers = GameTimerManager::getInstance();
    return m_timer && timers && timers->findTimer(m_timer);
}

void CTacticMapMisc::createBody()
{
    MiscType* t = getType();
    if (!t) return;
    // The physics file is loaded first, ahead of the body that is built from the type's
    // destruction data.
    if (!t->physics.empty())
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->loadPhysicFile(t->physics);
    MiscTextureQuality quality;
    m_body = std::make_unique<Physics::DestructionState>(&t->destruction, m_position, map::rotationYXZ(m_angle),
                                                         t->modelBaseName, t->healthFactor);
    // The cast hands over the TLBaseObject part; with two base classes, the address of a part can
    // differ from that of the whole object.
    m_body->setOwner(static_cast<TLBaseObject*>(this), Physics::OwnerMapObject);
}

// Does nothing without a body or once it has collapsed. Breaking and collapsing are handled
// separately: a broken object stops being drawn as a whole, while only a collapsed one gets a
// removal timer.
void CTacticMapMisc::applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace*)
{
    if (!m_body || m_body->isCollapsed()) return;
    if (m_body->applyExplosion(point, radius, damage)) pathMapRemoved(*this);
    m_body->update(true);
    if (m_body->isBroken() && m_visible) {
        if (m_scene && node) m_scene->removeVisible(this);
        m_visible = false;
    }
    const float after = ai_tlRemoveMiscDestructionTime->getFloat();
    // A removal time of zero or less starts no timer, so the wreck stays. The test on m_timer
    // prevents a second timer from being started while one is recorded.
    if (m_body->isCollapsed() && after > 0.0f && !m_timer)
        if (GameTimerManager* timers = GameTimerManager::getInstance())
            m_timer = timers->addTimer(this, &CTacticMapMisc::onRemovalTimer, after, GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING)
                          ->getId();
}

void CTacticMapMisc::onRemovalTimer()
{
    // Cleared first so that the destructor does not try to remove a timer that has already fired.
    m_timer = 0;
    pathMapRemoved(*this);
    if (m_body) m_body->removeFallenPieces(-1.0f);
    // The object is only queued, not deleted, because this method is still running on it and was
    // called by the timer.
    if (MiscsManager* manager = MiscsManager::getInstance()) manager->queueRemove(this);
}

// Reads the fields in the order writeRecord() writes them: 12 bytes of position, 2 of type, 1 of
// flag, 12 of angles and 4 of height, which makes the 31 of kRecordBytes. A change to one method
// needs the same change in the other and in that constant.
void CTacticMapMisc::readRecord(map::ByteStream& s)
{
    Vector3 p = m_position;
    s.vector(p);
    s.field(m_typeId);
    s.field(m_flag);
    s.vector(m_angle);
    s.field(m_height);
    // A positive z marks a record with y and z exchanged. It is turned to height in y and a depth
    // that is never positive: (10, 200, 5) becomes (10, 5, -200). Records with z at or below zero
    // are taken as they are.
    if (p.z > 0.0f) {
        const float storedY = p.y;
        p.y = p.z;
        p.z = storedY > 0.0f ? -storedY : storedY;
    }
    m_position = p;
    m_type = nullptr;
}

void CTacticMapMisc::writeRecord(MemoryBuffer& out, const Vector3& position) const
{
    map::appendVector(out, position);
    map::append(out, m_typeId);
    map::append(out, m_flag);
    map::appendVector(out, m_angle);
    map::append(out, m_height);
}

void CTacticMapMisc::save(TiXmlElement* parent)
{
    TiXmlElement* e = AddXmlElement("Misc", parent);
    SaveLongToXml(e, "Type", m_typeId, false, true);
    SaveVectorToXml(e, "Pos", m_position, false, true);
    SaveVectorToXml(e, "Angle", m_angle, false, true);
    SaveLongToXml(e, "Flag", m_flag, false, true);
    SaveNumberToXml(e, "HeightOverLand", m_height, false, true);
}

void CTacticMapMisc::load(const TiXmlElement* e)
{
    if (e) {
        m_typeId = uint16_t(LoadLongFromXml(e, "Type", m_typeId));
        m_position = LoadVectorFromXml(e, "Pos", m_position);
        m_angle = LoadVectorFromXml(e, "Angle", m_angle);
        m_flag = uint8_t(LoadLongFromXml(e, "Flag", m_flag));
        m_height = float(LoadNumberFromXml(e, "HeightOverLand", m_height));
        // The id may have changed, so the cached type must be looked up again.
        m_type = nullptr;
    }
    updateWorld();
    insertInScene();
}

// --- MiscsManager

MiscsManager::MiscsManager(CSceneManager* scene, const std::string& typesFile) : m_scene(scene)
{
    if (!typesFile.empty()) {
        AttrHolder root = map::isSafeDataPath(typesFile) ? Attr::loadFromFile(typesFile, "") : AttrHolder();
        if (root)
            loadTypes(root);
        else
            map::logError("Cannot init map objects container from file: " + typesFile);
    }
    if (m_scene) {
        m_renderObject = new Scene::MiscRenderObject(m_scene, this);
        m_scene->addRenderObject(7, m_renderObject);
    }
    tl_setVisibleAllMiscs->setCallback(&onVisibleAllMiscs, false);
}

MiscsManager::~MiscsManager()
{
    // Detached first, so that a change of the variable can no longer call back while the objects
    // are being deleted.
    tl_setVisibleAllMiscs->setCallback(nullptr, false);
    // Must run here in the body: the types are destroyed as members afterwards, and the objects
    // hold pointers to them.
    clear();
    if (m_scene && m_renderObject) m_scene->removeRenderObject(m_renderObject, true);
    m_renderObject = nullptr;
}

void MiscsManager::loadTypes(const AttrHolder& root)
{
    for (auto it = root.begin(); it != root.end(); ++it) {
        AttrHolder entry = AttrHolder::fromAttribute(it->second);
        if (!entry) continue;
        auto type = std::make_unique<MiscType>();
        if (!type->read(entry, it->first)) continue;
        const int id = type->id;
        m_types[id] = std::move(type);
    }
}

// Deletes what queueRemove() collected. Until this call a queued object is off both lists but
// still exists, so pointers held during the current step stay valid.
void MiscsManager::update()
{
    for (CTacticMapMisc* m : m_queue) delete m;
    m_queue.clear();
}

// Never returns null: an unknown id gives m_default, whose empty model means no mesh and makes
// readMap() refuse the record.
MiscType* MiscsManager::getType(int id)
{
    auto it = m_types.find(id);
    return it == m_types.end() ? &m_default : it->second.get();
}

// On success the manager owns the object; on false, for null or an object already listed,
// ownership does not change. With replaceSameType, objects of the same type within 10 units are
// deleted first, so pointers to them become invalid.
bool MiscsManager::addMisc(CTacticMapMisc* misc, bool replaceSameType)
{
    if (!misc || std::find(m_miscs.begin(), m_miscs.end(), misc) != m_miscs.end()) return false;
    if (replaceSameType)
        for (auto it = m_miscs.begin(); it != m_miscs.end();) {
            CTacticMapMisc* o = *it;
            if (o->getTypeId() == misc->getTypeId() && map::distanceXZ(o->getPosition(), misc->getPosition()) <= 10.0f) {
                it = m_miscs.erase(it);
                m_bonuses.remove(o);
                delete o;
            } else {
                ++it;
            }
        }
    m_miscs.push_back(misc);
    if (MiscType* t = misc->getType(); t && t->isBonus) m_bonuses.push_back(misc);
    return true;
}

void MiscsManager::dropFromLists(CTacticMapMisc* misc)
{
    m_miscs.remove(misc);
    m_bonuses.remove(misc);
}

// The pointer is searched for before it is used, so one that is no longer listed, such as a queued
// object, is refused and not deleted twice.
bool MiscsManager::removeMisc(CTacticMapMisc* misc)
{
    if (!misc || std::find(m_miscs.begin(), m_miscs.end(), misc) == m_miscs.end()) return false;
    dropFromLists(misc);
    delete misc;
    return true;
}

void MiscsManager::queueRemove(CTacticMapMisc* misc)
{
    if (!misc || std::find(m_queue.begin(), m_queue.end(), misc) != m_queue.end()) return;
    // Off both lists at once, so neither a pick-up nor a radius removal can delete it a second time.
    dropFromLists(misc);
    m_queue.push_back(misc);
}

int MiscsManager::removeMiscsInRadius(const Vector3& point, float radius, int typeId)
{
    // Only the low 16 bits count, and 0xFFFF means every type: passing -1 gives 0xFFFF and removes
    // all objects in range.
    const uint16_t wanted = uint16_t(typeId & 0xFFFF);
    int n = 0;
    for (auto it = m_miscs.begin(); it != m_miscs.end();) {
        CTacticMapMisc* o = *it;
        const bool any = wanted == 0xFFFF;
        if ((any || o->getTypeId() == wanted) && map::distanceXZ(o->getPosition(), point) <= radius) {
            it = m_miscs.erase(it);
            m_bonuses.remove(o);
            delete o;
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

// Found objects are appended to out, which is not cleared first; a null out just counts.
int MiscsManager::countMiscsInRadius(const Vector3& point, float radius, std::vector<CTacticMapMisc*>* out) const
{
    int n = 0;
    for (CTacticMapMisc* o : m_miscs)
        if (map::distanceXZ(o->getPosition(), point) <= radius) {
            ++n;
            if (out) out->push_back(o);
        }
    return n;
}

int MiscsManager::collectMiscsOnScreen(const Vector3& a, const Vector3& b, std::vector<CTacticMapMisc*>* out) const
{
    if (!m_scene) return 0;
    int n = 0;
    for (CTacticMapMisc* o : m_miscs) {
        const Vector3 s = m_scene->worldToScreen(o->getPosition());
        // The bounds are strict, so an object exactly on the rectangle's edge is left out, and a
        // must hold the smaller coordinates or nothing matches.
        if (s.x > a.x && s.x < b.x && s.y > a.y && s.y < b.y) {
            ++n;
            if (out) out->push_back(o);
        }
    }
    return n;
}

// Works in two ways. A nonzero radius returns the first bonus in list order within it, without
// looking at bonusType. A zero radius returns the nearest bonus of the wanted kind, or of any kind
// for -1.
CTacticMapMisc* MiscsManager::findBonus(const Vector3& point, float radius, int bonusType) const
{
    if (radius != 0.0f) {
        for (CTacticMapMisc* o : m_bonuses)
            if (map::distanceXZ(o->getPosition(), point) <= radius) return o;
        return nullptr;
    }
    CTacticMapMisc* best = nullptr;
    // Compared with squared distances, so the search reaches 10000 units. On a tie the later entry
    // in the list wins.
    float bestDistance = 1e8f;
    for (CTacticMapMisc* o : m_bonuses) {
        const MiscType* t = o->getType();
        if (bonusType != -1 && (!t || t->bonusType != bonusType)) continue;
        const Vector3 d = o->getPosition() - point;
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 <= bestDistance) {
            bestDistance = d2;
            best = o;
        }
    }
    return best;
}

void MiscsManager::spawnBonus(const Vector3& point, int k)
{
    const MiscType* found = nullptr;
    for (const auto& [id, t] : m_types) {
        if (!t->isBonus) continue;
        // For -1 the types are tried in id order with a new draw for each, and the first success
        // ends the search. With probabilities 0.3 and 0.5 and draws 0.4 and 0.2, the first type
        // fails and the second is taken. If all fail, nothing is spawned.
        if (k == -1 ? t->bonusProbability > RandomTable::nextFloat() : t->bonusType == k) {
            found = t.get();
            break;
        }
    }
    if (!found) return;
    auto* misc = new CTacticMapMisc();
    // Type and position must be set before addMisc(), which compares both with the objects already
    // there and looks up the type.
    misc->setTypeId(uint16_t(found->id));
    misc->setPosition(point);
    addMisc(misc, true);
}

void MiscsManager::applyExplosion(const Vector3& point, float radius, float damage)
{
    // A copy: an object's explosion may queue it (taking it off the list).
    const std::vector<CTacticMapMisc*> all(m_miscs.begin(), m_miscs.end());
    for (CTacticMapMisc* o : all) {
        const MiscType* t = o->getType();
        // Bonuses are spared, and so are objects without a body, since isDead() is true for them.
        if (o->isDead() || (t && t->isBonus)) continue;
        o->applyExplosion(point, radius, damage, nullptr);
    }
}

void MiscsManager::setVisibleAll(bool visible)
{
    m_visibleAll = visible;
    if (m_renderObject) m_renderObject->setHidden(!visible);
    for (CTacticMapMisc* o : m_miscs) o->setVisible(visible);
}

int MiscsManager::readMap(map::ByteStream& s)
{
    uint32_t count = 0;
    if (!s.field(count) || count == 0) return 0;
    // The stored count is not trusted beyond the records the bytes can hold.
    count = std::min<uint32_t>(count, uint32_t(std::min<size_t>(s.remaining() / CTacticMapMisc::kRecordBytes, 0xFFFFFFFFu)));
    MiscGrid placed;
    // Objects already on the map take part in the duplicate test, so reading the same section
    // twice adds nothing the second time.
    for (CTacticMapMisc* o : m_miscs) placed.add(o->getPosition());
    int added = 0;
    for (uint32_t i = 0; i < count && s.remaining() > 0; ++i) {
        auto* misc = new CTacticMapMisc();
        misc->readRecord(s);
        // The value is not used, but the draw is made once for every record, refused ones
        // included; dropping it would shift the numbers later callers receive.
        RandomTable::nextFloat();
        MiscType* t = misc->getType();
        if (!t || t->model.empty()) {
            delete misc;
            continue;
        }
        if (t->walkable && t->unpathType == MiscType::Symmetric) misc->setFlag(1);
        if (!misc->getBody()) misc->createBody();
        // The constructor entered the object into the scene at the origin, before the record was
        // read, so the matrix and the scene entry must be brought up to the position just read.
        misc->updateWorld();
        misc->insertInScene();
        if (placed.anyWithin(misc->getPosition(), 1.0f)) {
            delete misc;  // a second object on the same spot
            continue;
        }
        placed.add(misc->getPosition());
        // Added directly instead of through addMisc(): the object is new, so the search for it in
        // the list is not needed, and neighbours of the same type are kept.
        m_miscs.push_back(misc);
        if (t->isBonus) m_bonuses.push_back(misc);
        ++added;
    }
    return added;
}

// The count comes before the records, hence two passes over the list. Without a landscape every
// object is written.
void MiscsManager::writeMap(MemoryBuffer& out) const
{
    const CLandscape* land = CLandscape::getInstance();
    uint32_t count = 0;
    for (const CTacticMapMisc* o : m_miscs) {
        Vector3 p = o->getPosition();
        count += !land || land->IsInsideBounds(false, p, false, 0.0f);
    }
    map::append(out, count);
    for (const CTacticMapMisc* o : m_miscs) {
        Vector3 p = o->getPosition();
        if (land && !land->IsInsideBounds(false, p, true, 0.0f)) continue;
        o->writeRecord(out, p);
    }
}

void MiscsManager::clear()
{
    // An object is never both queued and listed, because queueRemove() takes it off the lists, so
    // the two loops cannot delete it twice. The bonus list only repeats pointers from m_miscs and
    // is just emptied.
    for (CTacticMapMisc* m : m_queue) delete m;
    m_queue.clear();
    for (CTacticMapMisc* m : m_miscs) delete m;
    m_miscs.clear();
    m_bonuses.clear();
}
