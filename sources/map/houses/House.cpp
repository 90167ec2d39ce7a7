/** @file House.cpp Houses: placement, graphics, smoke, health, explosions, shots, removal timers, map-file element. */
#include "map/houses/House.h"

#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "map/MapUnitFace.h"
#include "map/PathMapListener.h"
#include "map/TacticHost.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "map/objects/MapMaths.h"
#include "map/objects/MapServices.h"
#include "physics/game/DestructionState.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "render/device/Texture.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleSystem.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

// Registered as the tactical objects' start-up table has them, whichever registers first.
CVar* g_houseTexQuality =
    CVar_Register("g_houseTexQuality", CVAR_INT, "1", CVAR_GROUP_GENERAL, "houses quality texture size coef");
CVar* g_houseTexMinSz =
    CVar_Register("g_houseTexMinSz", CVAR_INT, "2", CVAR_GROUP_GENERAL, "houses quality texture min size");
CVar* w_showHouseSpec = CVar_Register("w_showHouseSpec", CVAR_BOOL, "true", CVAR_GROUP_GENERAL, "show specular on houses");
CVar* w_noHousePipeSmokes = CVar_Register("w_noHousePipeSmokes", CVAR_BOOL, "false", CVAR_GROUP_GENERAL, "noHousePipeSmokes");
// Factor on the body's health while units hold the house; see addUnitInside.
CVar* ai_houseHealthIncWithUnits = CVar_Register("ai_houseHealthIncWithUnits", CVAR_FLOAT, "1.5", CVAR_GROUP_DEBUG, "");
// Three numbers for clearing a ruin: the delay before the first removal (0 or less turns removal
// off), the scale of the random delay between later ones, and the argument of removeFallenPieces.
CVar* ai_tlRemoveHouseDestruction = CVar_Register("ai_tlRemoveHouseDestruction", CVAR_VEC3, "10 5 0.3", CVAR_GROUP_DEBUG, "");

// Upper bound of the loop in killUnitsInside, so that it ends even if the list of units does not
// get shorter.
constexpr int kMaxKillsInside = 1001;

/// The texture settings of these objects while their graphics are made.
class HouseTextureQuality : public map::TextureQualityScope {
public:
    HouseTextureQuality() : TextureQualityScope(g_houseTexQuality->getInt(), g_houseTexMinSz->getInt()) {}
};

/// True while the particle manager of the scene still holds the system.
bool particleSystemLives(CSceneManager* scene, const AdvParticleSystem* system)
{
    if (!scene || !system) return false;
    auto* manager = dynamic_cast<Scene::WorldParticleManager*>(scene->getParticleManager());
    if (!manager) return false;
    // Just addresses are compared and the system itself is not touched, so a pointer to a system
    // that is already gone may be asked about.
    for (const auto& live : manager->liveSystems())
        if (live.get() == system) return true;
    return false;
}

}  // namespace

// The type may be null. Its name is kept separately because attachToLevel looks the type up again
// by that name.
CHouse::CHouse(CBasicHouse* type) : m_type(type), m_locators(std::make_unique<CHouseLocators>())
{
    if (type) m_typeName = type->name;
}

CHouse::~CHouse()
{
    // Pending timers call onRemovalTimer on this object, so they are taken out before any member
    // it uses is released.
    if (GameTimerManager* timers = GameTimerManager::getInstance())
        for (GameTimerId id : m_timers) timers->removeTimer(id);
    m_timers.clear();
    if (m_renderObject && m_renderScene) m_renderScene->removeRenderObject(m_renderObject, true);
    m_renderObject = nullptr;
    m_helper.reset();
    m_locators.reset();
    clearSmoke();
    m_body.reset();
}

// The model, body, smoke, units and timers stay with the original. A clone has to get its own
// through createPhysics, applyPlacement and rebuildCollisionBody before it can be drawn or hit.
void CHouse::copyInto(CHouse& copy) const
{
    copy.m_position = m_position;
    copy.m_visible = m_visible;
    copy.m_type = m_type;
    copy.m_typeName = m_typeName;
    copy.m_deadAndClear = m_deadAndClear;
    copy.m_timeToDead = m_timeToDead;
    copy.m_currentDeadTime = m_currentDeadTime;
    copy.m_rotation = m_rotation;
}

TLBaseObject* CHouse::clone() const
{
    auto* copy = new CHouse(m_type);
    copyInto(*copy);
    return copy;
}

// A house without a type counts as Habitation, so tests such as the one in setDestroyed treat it
// as a plain house.
int CHouse::getKind() const { return m_type ? m_type->kind : Habitation; }

// Moves the drawn model and the stored position. The body, locators and smoke stay where they were
// until applyPlacement runs.
void CHouse::setPosition(const Vector3& position)
{
    m_position = position;
    if (m_renderObject) m_renderObject->setPosition(position);
    m_transformChanged = true;
    updateTransform();
}

void CHouse::setVisible(bool visible)
{
    if (m_renderObject) m_renderObject->setVisible(visible);
    m_visible = visible;
}

// Without a body the answer is false and both vectors are left as the caller passed them.
bool CHouse::getBounds(Vector3& minimum, Vector3& maximum) const
{
    return m_body && m_body->getBounds(minimum, maximum);
}

void CHouse::setRotation(const Vector3& angles)
{
    m_rotation = angles;
    m_transformChanged = true;
    updateTransform();
}

void CHouse::updateTransform()
{
    // Before the model exists the new placement is just stored; createRenderObject applies it
    // through setPosition.
    if (!m_renderObject) return;
    // Drawn with the rotation its collision body has, so the model and the body agree.
    m_renderObject->setOrientation(map::quaternionOf(map::rotationYXZ(m_rotation)));
    m_renderObject->setPosition(m_position);
}

void CHouse::setDestroyed()
{
    m_dead = true;
    m_deadAndClear = true;
    m_timeToDead = 0.0f;
    m_currentDeadTime = 10.0f;
    // Kinds 0 to 3 are reported to the path map; bridge pieces (4) and trench pieces (5) are not.
    if (getKind() < Bridge)
        if (PathMapListener* listener = PathMapListener::get()) listener->onHouseDestroyed(*this);
}

// With create false the result can be null, for a house not yet entered as well as for one whose
// graphics were released.
CHouseUnitsInsideHelper* CHouse::getUnitsInsideHelper(bool create)
{
    if (!m_helper && create) m_helper = std::make_unique<CHouseUnitsInsideHelper>(this);
    return m_helper.get();
}

bool CHouse::addUnitInside(MapUnitFace* unit)
{
    CHouseUnitsInsideHelper* helper = getUnitsInsideHelper(true);
    if (!helper->addUnit(unit)) return false;
    // A count of one means the first unit has just come in, so the health is saved and raised
    // once. With the factor 1.5, health 100 becomes 150 and stays there when a second unit enters.
    if (helper->getUnits().size() == 1 && m_body) {
        m_savedHealth = m_body->getHealth();
        m_body->setHealth(m_savedHealth * ai_houseHealthIncWithUnits->getFloat());
    }
    return true;
}

// Undoes the raise of addUnitInside. A house saved at 100, raised to 150 and shot down to 70
// returns to 100 when its last unit leaves. A unit that is not inside changes nothing and gives
// false.
bool CHouse::removeUnitInside(MapUnitFace* unit)
{
    if (!m_helper || !m_helper->removeUnit(unit)) return false;
    // Damage taken while the house was held is forgotten when the last unit leaves.
    if (m_helper->getUnits().empty() && m_body) m_body->setHealth(m_savedHealth);
    return true;
}

void CHouse::forgetUnit(MapUnitFace* unit)
{
    if (m_helper && m_helper->hasUnit(unit)) removeUnitInside(unit);
}

// Null also once releaseGraphics has dropped the locators, so callers have to test the result even
// for a type that has such locators.
HouseLocator* CHouse::getLocator(int type, const char* name)
{
    return m_locators ? m_locators->getFreeLocator(type, name) : nullptr;
}

HouseLocator* CHouse::getRandomFreeLocator(int type, const char* name)
{
    return m_locators ? m_locators->getRandomFreeLocator(type, name) : nullptr;
}

void CHouse::blowUp()
{
    Vector3 minimum, maximum;
    // Without a body there are no bounds and nothing an explosion could damage.
    if (!getBounds(minimum, maximum)) return;
    // The radius is the diagonal of the bounds, 130 for a box of 30 by 40 by 120. The null source
    // matters: the test in applyExplosion that spares a player's own held house needs a source.
    applyExplosion(m_position, (maximum - minimum).length(), 100000.0f, nullptr);
}

// The owner and the type are found again from the stored index and name. The result is true even
// if createPhysics made no model, so it tells just that a level was given.
bool CHouse::attachToLevel(TacticHost* level)
{
    if (!level) return false;
    if (TacticPlayerFace* player = level->getPlayer(m_ownerIndex)) setOwner(player);
    if (CHouseManager* manager = CHouseManager::getInstance()) m_type = manager->findType(m_typeName);
    createPhysics();
    return true;
}

void CHouse::setOwner(TacticPlayerFace* player)
{
    m_owner = player;
    // A null player clears the pointer but leaves the index, which save writes and attachToLevel
    // uses to find the player again.
    if (player) m_ownerIndex = uint8_t(player->getId());
}

bool CHouse::createPhysics()
{
    // A destroyed house needs no model, so making nothing counts as success.
    if (m_deadAndClear) return true;
    if (!m_type || m_type->modelFile.empty()) return false;
    if (!map::sceneManager()) return false;  // nothing is drawn without a scene
    int made;
    {
        // The block ends the texture settings as soon as the model is made.
        HouseTextureQuality quality;
        made = createRenderObject(m_type->modelFile);
    }
    if (made < 0) {
        map::logError("CHouse::createPhysics: house \"" + m_typeName + "\": no model from \"" + m_type->modelFile + "\"");
        return false;
    }
    // The physics file stands next to the model: "barn.obj" leads to "barn.phy". The result of
    // loading it does not affect the return value.
    const size_t dot = m_type->modelFile.rfind('.');
    const std::string phy = (dot == std::string::npos ? m_type->modelFile : m_type->modelFile.substr(0, dot)) + ".phy";
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->loadPhysicFile(phy);
    return true;
}

int CHouse::createRenderObject(const std::string& modelPath)
{
    // The old model is removed through the scene it was added to, before m_renderScene is
    // replaced. If the new one fails, the house is left without a model.
    if (m_renderObject && m_renderScene) m_renderScene->removeRenderObject(m_renderObject, true);
    m_renderObject = nullptr;
    m_renderScene = map::sceneManager();
    if (!m_renderScene) return -1;
    auto* object = new CObjFileRenderObject(m_renderScene, modelPath, "", "", true, -1.0f);
    // The object is not in the scene yet, so it has to be deleted here.
    if (!object->getMesh()) {
        delete object;
        return -1;
    }
    object->setEffect("HouseRenderObject");
    object->setRenderState(22, 2);
    m_renderScene->addRenderObject(8, object);
    object->setVisible(true);
    object->setRenderState(22, 1);
    object->setReflective(w_showHouseSpec->getBool());
    m_renderObject = object;
    // Setting the position to itself looks idle, but it runs updateTransform, which gives the new
    // model the stored position and rotation.
    setPosition(getPosition());
    return int(object->getUnikalNumber());
}

// The old body goes first. Without a type none replaces it, and the house then has no bounds and
// reads as health 0.
void CHouse::createCollisionBody(const Vector3& position, const Matrix3& orientation, const std::string& name)
{
    m_body.reset();
    if (!m_type) return;
    HouseTextureQuality quality;
    m_body = std::make_unique<Physics::DestructionState>(&m_type->getDestructionInfo(), position, orientation, name, 0.8f);
    m_body->setOwner(static_cast<TLBaseObject*>(this), Physics::OwnerHouse);
    m_body->setCollapseOnFirstPart(m_instantKill);
}

// Uses the stored position and rotation, so set those first. Damage held by the old body is lost
// with it.
void CHouse::rebuildCollisionBody()
{
    m_orientation = map::rotationYXZ(m_rotation);
    createCollisionBody(m_position, m_orientation, m_typeName);
}

// Brings locators, smoke and an existing body to the stored position and rotation. Call it after
// setPosition or setRotation, which leave these three alone.
void CHouse::applyPlacement()
{
    if (!m_type) return;
    const HouseLocatorMap& typeLocators = m_type->getLocators();
    if (!typeLocators.empty() && m_locators) m_locators->copyFrom(typeLocators, m_position, m_rotation);
    const Matrix3 r = map::rotationYXZ(m_rotation);
    // The loop below makes new systems on every call, so without this a house placed twice would
    // smoke twice.
    clearSmoke();
    CSceneManager* scene = map::sceneManager();
    if (!w_noHousePipeSmokes->getBool() && scene) {
        for (const auto& [portName, port] : m_type->getEffectPorts()) {
            if (port.type != "pipesmoke") continue;
            auto* system = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(port.fileName));
            if (!system) continue;
            if (MovableNode* node = system->getNode()) {
                node->setOrientationFromMatrix(r * map::effectPortMatrix(port.rotate));
                // The port's offset is turned with the house and then moved to it. For an unturned
                // house at (100, 0, -50), an offset of (10, 30, 0) gives (110, 30, -50).
                node->setPosition(r * port.translate + m_position);
            }
            m_smoke.push_back({port.translate, system});
            // clearSmoke takes this flag back when the house lets go of the system.
            system->setPersistent(true);
        }
    }
    if (m_body) {
        m_body->setPosition(m_position);
        m_body->setRotation(r);
        m_body->placeParts();
    }
}

void CHouse::clearSmoke()
{
    CSceneManager* scene = map::sceneManager();
    for (Smoke& s : m_smoke) {
        // The scene may have dropped its systems already (a level's end); those are not touched.
        if (!particleSystemLives(scene, s.system)) continue;
        s.system->setPersistent(false);
        s.system->setNode(nullptr);
    }
    m_smoke.clear();
}

// The body stays, so bounds and health still answer. Pointers to the helper or to this house's
// locators are invalid afterwards. Calling it again does no harm, as onRemovalTimer does on each
// firing.
void CHouse::releaseGraphics()
{
    if (m_renderObject && m_renderScene) m_renderScene->removeRenderObject(m_renderObject, true);
    m_renderObject = nullptr;
    m_helper.reset();
    m_locators.reset();
    clearSmoke();
}

// The bounds are a box along the world axes, so points beside the walls of a turned house can
// count as inside. A point exactly on a face is outside.
bool CHouse::isPointInside(const Vector3& p) const
{
    Vector3 a, b;
    if (!getBounds(a, b)) return false;
    return p.x > a.x && p.x < b.x && p.y > a.y && p.y < b.y && p.z > a.z && p.z < b.z;
}

void CHouse::getTile(int& column, int& row) const
{
    column = row = 0;
    if (!TacticHost::get()) return;
    const CLandscape* land = CLandscape::getInstance();
    // Without a landscape, or with a tile size that is not positive, 2 is used, which also avoids
    // a division by zero.
    const float tile = land && land->tileSize() > 0.0f ? land->tileSize() : 2.0f;
    column = int(std::trunc(m_position.x / tile));
    // Rows grow towards negative Z. With tiles of 2, the position x = 7, z = -9 gives column 3 and
    // row 4.
    row = int(std::trunc(-m_position.z / tile));
}

void CHouse::setHealth(float value)
{
    if (m_body) m_body->setHealth(value);
}

float CHouse::getHealth() const { return m_body ? m_body->getHealth() : 0.0f; }

void CHouse::setIgnoreRays(bool ignore)
{
    if (m_body) m_body->setIgnoreRays(ignore);
}

// The flag is kept as well as passed on, because createCollisionBody hands it to each body made
// later.
void CHouse::setInstantKill(bool on)
{
    m_instantKill = on;
    if (m_body) m_body->setCollapseOnFirstPart(on);
}

bool CHouse::hasRoomFor(int n)
{
    if (m_body && m_body->isBroken()) return false;
    // Released locators count as no room. For n = 3, two free firing locators give false and three
    // go on to the next test.
    if (!m_locators || m_locators->countFreeLocators(LocatorFire, nullptr) < n) return false;
    // A question about room makes nothing: a house no one has entered has no helper yet (nor its bar in the HUD,
    // which war AIs asking about every house at once would otherwise build in one step).
    const CHouseUnitsInsideHelper* helper = getUnitsInsideHelper(false);
    return CHouseUnitsInsideHelper::freePlaces(*this, helper ? int(helper->getUnits().size()) : 0) != 0;
}

void CHouse::applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source)
{
    // setDestroyed sets m_dead, so a collapsed house takes no further explosions and the steps
    // below are not repeated for it.
    if (m_dead) return;
    CHouseUnitsInsideHelper* helper = getUnitsInsideHelper(true);
    // A held house is spared by explosions of its holder, who is known by the first unit inside.
    // An empty house, or an explosion without a source, goes on to the damage.
    if (!helper->getUnits().empty() && source && source->getPlayerId() == helper->GetFirstUnitPlayerId()) return;
    if (!m_body) return;
    m_body->applyExplosion(point, radius, damage);
    m_body->update(false);
    // First of two stages: a broken body hides the model, ends the smoke and kills the units. A
    // collapse, tested next, destroys the house for good; one strong explosion can pass through
    // both.
    if (m_renderObject && m_body->isBroken() && m_renderObject->isEnabled()) {
        m_renderObject->setVisible(false);
        setVisible(false);
        clearSmoke();
        // This has to come before releaseGraphics, which drops the helper through which the units
        // are found.
        killUnitsInside();
        startRemovalTimer();
    }
    if (m_body->isCollapsed()) {
        setDestroyed();
        if (m_selected)
            if (CHouseManager* manager = CHouseManager::getInstance()) manager->getSelecter()->deselect(this);
        releaseGraphics();
        startRemovalTimer();
    }
}

void CHouse::killUnitsInside()
{
    m_unitsCleared = true;
    CHouseUnitsInsideHelper* helper = getUnitsInsideHelper(false);
    if (!helper) return;
    for (int kills = 0; kills < kMaxKillsInside && !helper->getUnits().empty(); ++kills) {
        // The front unit is read anew each round, since a unit's death normally takes it out of
        // the list.
        MapUnitFace* first = helper->getUnits().front();
        first->kill(false);
        // A unit whose death does not take it out of the house would be killed again and again.
        if (m_helper && !m_helper->getUnits().empty() && m_helper->getUnits().front() == first) removeUnitInside(first);
        // The helper is fetched again because a death can lead back into this house and release
        // it; the old pointer would then be invalid.
        helper = m_helper.get();
        if (!helper) return;
    }
    // Done here because update no longer passes anything to the helper once the house is
    // destroyed.
    if (helper->getUnits().empty()) helper->update();
}

void CHouse::onShotHit(const MapUnitFace* shooter)
{
    CHouseUnitsInsideHelper* helper = getUnitsInsideHelper(true);
    if (!helper) {
        map::logError("GetUnitsInsideHelper is NULL !!");
        return;
    }
    // A shot does nothing to an empty house, without a known shooter, or when it comes from the
    // holder's own side.
    if (helper->getUnits().empty() || !shooter || shooter->getPlayerId() == helper->GetFirstUnitPlayerId()) return;
    const float r = RandomTable::nextFloat();
    // The unit at the front dies if the probability is above the random number. With 0.01, a draw
    // of 0.005 kills and a draw of 0.5 does not.
    if (m_type && m_type->killProbability > r) helper->getUnits().front()->kill(false);
}

void CHouse::step()
{
    if (!m_deadAndClear && m_helper) m_helper->step();
}

// The result is true for a destroyed house too; it is just the helper that is skipped then.
bool CHouse::update(float)
{
    PROFILE_SCOPE("CHouse::update");
    if (!m_deadAndClear && m_helper) m_helper->update();
    return true;
}

size_t CHouse::getPendingTimers() const
{
    GameTimerManager* timers = GameTimerManager::getInstance();
    size_t n = 0;
    // Each id is looked up because m_timers can still hold ids of timers that have fired;
    // startRemovalTimer clears those out.
    if (timers)
        for (GameTimerId id : m_timers) n += timers->findTimer(id) != nullptr;
    return n;
}

void CHouse::startRemovalTimer()
{
    const float* v = ai_tlRemoveHouseDestruction->value.f;
    // Written as a negated test so that a value that is not a number also turns removal off.
    if (!(v[0] > 0.0f)) return;
    GameTimerManager* timers = GameTimerManager::getInstance();
    if (!timers) return;
    // Ids of timers that have fired are dropped, so the list stays as short as the pending timers.
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [timers](GameTimerId id) { return timers->findTimer(id) == nullptr; }),
                   m_timers.end());
    // The id is kept so that the destructor can stop the timer if the house goes first.
    m_timers.push_back(timers->addTimer(this, &CHouse::onRemovalTimer, v[0], GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING)->getId());
}

// Starts itself again for as long as removeFallenPieces answers true, so a ruin goes bit by bit.
// With the settings "10 5 0.3" the first call comes after 10, and a random 0.4 puts the next one 2
// later.
void CHouse::onRemovalTimer()
{
    releaseGraphics();
    const float* v = ai_tlRemoveHouseDestruction->value.f;
    if (!m_body || !m_body->removeFallenPieces(v[2])) return;
    GameTimerManager* timers = GameTimerManager::getInstance();
    if (!timers) return;
    m_timers.push_back(
        timers->addTimer(this, &CHouse::onRemovalTimer, v[1] * RandomTable::nextFloat(), GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING)
            ->getId());
}

// --- the map-file element

void CHouse::save(TiXmlElement* parent)
{
    Vector3 position = m_position;
    // A house outside the landscape's bounds is not written at all; without a landscape there is
    // no such test and it is saved.
    if (const CLandscape* land = CLandscape::getInstance())
        if (!land->IsInsideBounds(false, position, true, 100.0f)) return;
    TiXmlElement* e = AddXmlElement("House", parent);
    SaveBoolToXml(e, "Visible", m_visible, false, true);
    SaveVectorToXml(e, "Pos", position, false, true);
    // If the type was not found, the stored name is written, so the house keeps it through a save.
    SaveStringToXml(e, "Name", m_type ? m_type->name : m_typeName, false, true);
    SaveNumberToXml(e, "TimeToDead", m_timeToDead, false, true);
    SaveNumberToXml(e, "CurrentDeadTime", m_currentDeadTime, false, true);
    SaveBoolToXml(e, "Dead", m_dead, false, true);
    SaveBoolToXml(e, "DeadAndClear", m_deadAndClear, false, true);
    SaveLongToXml(e, "UserObjectPlayer", m_ownerIndex, false, true);
    SaveLongToXml(e, "UserObjectNum", m_objectNumber, false, true);
    SaveVectorToXml(e, "Rotate", m_rotation, false, true);
}

void CHouse::load(const TiXmlElement* e)
{
    if (!e) return;
    const Vector3 zero(0, 0, 0);
    m_timeToDead = float(LoadNumberFromXml(e, "TimeToDead", 0.0));
    m_currentDeadTime = float(LoadNumberFromXml(e, "CurrentDeadTime", 0.0));
    m_dead = LoadBoolFromXml(e, "Dead", false);
    m_deadAndClear = LoadBoolFromXml(e, "DeadAndClear", false);
    m_rotation = LoadVectorFromXml(e, "Rotate", zero);
    if (!std::isfinite(m_rotation.x) || !std::isfinite(m_rotation.y) || !std::isfinite(m_rotation.z)) {
        map::logError("CHouse::load: house \"" + m_typeName + "\" has a rotation that is not finite; it stands unturned");
        m_rotation = zero;
    }
    m_transformChanged = true;
    updateTransform();
    const long number = LoadLongFromXml(e, "UserObjectNum", 0);
    // The number is taken once: a negative one is refused, and a later load does not change one
    // already given.
    if (number >= 0 && !m_hasObjectNumber) {
        m_objectNumber = int(number);
        m_hasObjectNumber = true;
    }
    // Just the index is read here; attachToLevel turns it into the owner.
    m_ownerIndex = uint8_t(LoadLongFromXml(e, "UserObjectPlayer", 0));
    std::string name = LoadStringFromXml(e, "Name", "");
    if (name.empty()) name = "__default__";
    m_typeName = name;
    if (CHouseManager* manager = CHouseManager::getInstance()) m_type = manager->findType(name);
    setVisible(LoadBoolFromXml(e, "Visible", false));
    Vector3 p = LoadVectorFromXml(e, "Pos", zero);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        map::logError("CHouse::load: house \"" + m_typeName + "\" has a position that is not finite; it stands at the origin");
        p = zero;
    }
    // Rows count along negative Z (see getTile), so a positive Z is taken to be the height's
    // neighbour in another axis order and is swapped: (120, -300, 15) becomes (120, 15, 300).
    if (p.z > 0.0f && p.y > -1000.0f) p = Vector3(p.x, p.z, -p.y);
    // The position has to be set before applyPlacement, which places locators and smoke from the
    // stored one. The body is made last, from the same values.
    setPosition(p);
    applyPlacement();
    m_orientation = map::rotationYXZ(m_rotation);
    createCollisionBody(m_position, m_orientation, m_typeName);
    m_transformChanged = true;
}
