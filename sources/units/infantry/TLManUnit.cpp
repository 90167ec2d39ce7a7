/** @file TLManUnit.cpp The soldier: creation, stances, speeds, flags, the step, attack ranges, the fire port, debug text. */
#include "units/infantry/TLManUnit.h"


#include "core/attr/AttrVectors.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "render/objects/OFSRenderObject.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/commands/AICommand.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/core/UnitSelection.h"
#include "units/core/UnitShots.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

#include <cmath>

namespace {

constexpr float kFirePortDegrees = 0.017452778f;
constexpr int kSceneList = 7;

int roleOf(const std::string& squadType)
{
    if (squadType == "officer") return TLManUnit::ROLE_OFFICER;
    if (squadType == "flamer") return TLManUnit::ROLE_FLAMER;
    return TLManUnit::ROLE_RIFLEMAN;
}

}  // namespace

TLBaseUnit* infantry::unitById(uint32_t number)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return number && manager ? manager->getUnitById(number) : nullptr;
}

SoldierCommandMakers& SoldierCommandMakers::instance()
{
    static SoldierCommandMakers makers = defaultMakers();
    return makers;
}

// ---- construction ----

TLManUnit::TLManUnit()
{
    setUnitType(UnitType::soldier);
    m_speed = 30.0f;
    setFlag(UF_LAND_ALIGNED, true);
    // The base asked for a request before the unit knew it is a soldier; the soldier's replaces it.
    if (TacticUnitHost* host = TacticUnitHost::get()) setPathRequest(std::unique_ptr<UnitPathRequest>(host->makePathRequest(*this)));
}

TLManUnit::~TLManUnit()
{
    if (m_gasMask) {
        m_gasMask->setVisible(false);
        m_gasMask->setNode(nullptr);
        if (CSceneManager* scene = m_gasMask->getSceneManager()) scene->removeRenderObject(m_gasMask, true);
        m_gasMask = nullptr;
    }
    // The queue goes while the unit is still a soldier to its commands.
    m_mainQueue.reset();
}

TLManSquad* TLManUnit::getManSquad() const { return dynamic_cast<TLManSquad*>(m_squad); }

void TLManUnit::init(const OIP::IAttribute* description)
{
    if (!description) return;
    const OIP::IAttribute* base = description;
    bool fromTemplate = false;
    if (unitrow::numberOf(description->findChild("IsOriginalTemplate"), 0.0f, true) == 0.0f) {
        const std::string name = unitrow::getStringOr(description, "NameID");
        TLUnitManager* manager = TLUnitManager::getInstance();
        if (!name.empty() && manager)
            if (const OIP::IAttribute* found = manager->getUnitTemplate(name)) {
                base = found;
                fromTemplate = true;
            }
    }
    TLSkinnedUnit::init(base);
    readFirePort(base);
    m_fleshDescription = base->findChild("Flesh");
    makeGasMask();
    if (fromTemplate) TLSkinnedUnit::init(description);
}

void TLManUnit::readFirePort(const OIP::IAttribute* description)
{
    const OIP::IAttribute* subUnits = description->findChild("SubUnits");
    const OIP::IAttribute* port = subUnits ? subUnits->findChild("EPort_Fire") : nullptr;
    if (!port || unitrow::getStringOr(port, "UnitType") != "EffectUnit") return;
    const Vector3 t = ReadVectorParam(port, "Translate", false, Vector3::ZERO) * 12.5f;
    m_firePortOffset = Vector3(t.x, t.y, -t.z);
    const Vector3 r = ReadVectorParam(port, "Rotate", false, Vector3::ZERO) * kFirePortDegrees;
    // Euler angles in z, y, x order, mirrored in z like the offset.
    Matrix3 m;
    m.fromEulerAnglesZYX(r.z, r.y, r.x);
    m.m[0][2] = -m.m[0][2];
    m.m[1][2] = -m.m[1][2];
    m.m[2][0] = -m.m[2][0];
    m.m[2][1] = -m.m[2][1];
    m_firePortRotation.fromRotationMatrix(m);
    m_gunBone = "Geom_Gun";
}

void TLManUnit::makeGasMask()
{
    Scene::SkinnedRenderObject* head = getMeshObject(MeshType::main);
    if (!head || m_gasMask) return;
    CSceneManager* scene = head->getSceneManager();
    if (!scene) return;
    auto* mask = new Scene::OFSRenderObject(scene, "protivogaz1.bin", true, -1.0f);
    head->attach("Geom_Head", "gasMask", mask);
    mask->setVisible(false);
    scene->addRenderObject(kSceneList, mask);
    mask->setNode(head->getNode());
    m_gasMask = mask;
}

bool TLManUnit::showGasMask(bool on)
{
    Scene::SkinnedRenderObject* head = getMeshObject(MeshType::main);
    Scene::Renderable* mask = head ? head->findAttachment("gasMask") : nullptr;
    if (mask) mask->setVisible(on);
    return true;
}

void TLManUnit::createPhysics(const OIP::IAttribute* description)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics || m_physicsBody) return;
    // The body the description names (its physics twin), else the common soldier body.
    std::string body = unitrow::getStringOr(description, "PhysicBody");
    if (body.empty()) body = "test\\Soldier";
    m_physicsBody = physics->createPhysicObject(body, "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    m_physicsBody->setFrozen(true);
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
}

Scene::SkinnedRenderObject* TLManUnit::getMeshObject(int meshType) const
{
    auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(m_renderObject);
    return figures ? figures->findByMeshType(meshType) : nullptr;
}

bool TLManUnit::setSquad(TLBaseSquad* squad)
{
    if (squad) m_role = roleOf(squad->getTypeName());
    return TLSkinnedUnit::setSquad(squad);
}

// ---- saves ----

bool TLManUnit::save(const AttrHolder& parent, int bits)
{
    if (!TLSkinnedUnit::save(parent, bits)) return false;
    if (!(bits & kSaveState)) return true;
    const AttrHolder state = parent.getObjectAttribute("Unit" + getName(), false).getObjectAttribute("State", false);
    if (!state) return true;
    state.getIntAttribute("House", true)->setValue(unitsave::houseNumber(m_house));
    state.getIntAttribute("HouseLocator", true)->setValue(m_houseLocator);
    state.getIntAttribute("Trench", true)->setValue(unitsave::houseNumber(m_trench));
    return true;
}

bool TLManUnit::load(const AttrHolder& record)
{
    TLSkinnedUnit::load(record);
    const AttrHolder state = record.getObjectAttribute("State", false);
    if (!state) return true;
    // Where the save put him, not on the ground the load finds below him (a man at an upper window, on a
    // trench's step, or a cast that lands a rounding step away).
    const Vector3 position = ReadVectorAttribute(record, "Pos", false, getPosition());
    const Quaternion rotation = getRotation();
    if (record.getStringAttribute("Pos", false)) TLSkinnedUnit::setPosition(position);
    if (hasFlag(UF_DEAD)) return true;
    if (CHouse* house = unitsave::houseByNumber(unitsave::takeInt(state, "House", -1))) {
        setHouse(house);
        // The window he had, where he stood at it.
        const int window = unitsave::takeInt(state, "HouseLocator", -1);
        const CHouseLocators* locators = m_house ? m_house->getLocators() : nullptr;
        const std::list<HouseLocator*>* windows = locators ? locators->getLocators(LocatorFire) : nullptr;
        if (windows && window >= 0 && window < int(windows->size())) occupyHouseLocator(*std::next(windows->begin(), window));
        TLSkinnedUnit::setPosition(position);
        setRotation(rotation);
    }
    if (CHouse* trench = unitsave::houseByNumber(unitsave::takeInt(state, "Trench", -1))) setTrench(trench);
    return true;
}

bool TLManUnit::saveToAttribute()
{
    const bool result = TLSkinnedUnit::saveToAttribute();
    if (m_stateNode) {
        // Saves have always held 1 here; the values read back are fixed as well (see loadFromAttribute).
        m_stateNode.getFloatAttribute("Moral", true)->setValue(1.0);
        m_stateNode.getFloatAttribute("Stamina", true)->setValue(1.0);
    }
    return result;
}

bool TLManUnit::loadFromAttribute(const AttrHolder& node)
{
    const bool result = TLSkinnedUnit::loadFromAttribute(node);
    if (m_stateNode) {
        m_stamina = 100.0f;
        m_morale = 100.0f;
    }
    return result;
}

// ---- queues ----

void TLManUnit::clearCommands(bool keepImportant) { m_mainQueue->clear(true, keepImportant); }

bool TLManUnit::pushCommand(AbstractCommand* command)
{
    if (!command) return false;
    m_mainQueue->clear(true, true);
    if (AbstractCommand* front = m_mainQueue->getCurrentCommand(); front && front->IsImportant) {
        // An interrupted important move starts afresh behind the pushed command.
        for (AbstractCmdQueue* q = m_mainQueue.get(); q && !q->isEmpty();) {
            AbstractCommand* current = q->getCurrentCommand();
            if (auto* move = dynamic_cast<AISoldierCommands::AICMoveToEx*>(current)) {
                if (AICommand* copy = move->clone()) {
                    q->addCommand(copy, move);
                    q->removeCommand(move);
                }
                break;
            }
            q = current->subQueue;
        }
    }
    m_mainQueue->pushFront(command);
    return true;
}

// ---- placement ----

void TLManUnit::setPosition(const Vector3& position)
{
    TLSkinnedUnit::setPosition(position);
    if (!hasFlag(UF_LAND_ALIGNED)) return;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return;
    bool found = false;
    const float h = physics->getHeightBelow(position + Vector3(0.0f, 30.0f, 0.0f), Physics::kGroundMask, nullptr, &found);
    if (!found) return;
    Vector3 grounded = position;
    grounded.y = h;
    TLSkinnedUnit::setPosition(grounded);
}

void TLManUnit::updatePhysicsBody()
{
    if (!m_physicsBody || !m_node) return;
    // In the world's frame: a gun's crewman stands relative to his gun, and his body must be where he is seen.
    const Quaternion rotation = m_node->getWorldOrientation();
    const Vector3 position = m_node->getWorldPosition();
    if (getUnitState() == UnitState::LYING) {
        // Lying, the body's long axis (its z) lies along the ground.
        const Quaternion flat = Vector3(0.0f, 0.0f, 1.0f).getRotationTo(Vector3(0.0f, 1.0f, 0.0f));
        m_physicsBody->setOrientation(rotation * flat);
        m_physicsBody->setPosition(position + Vector3(0.0f, 5.0f, 0.0f));
    } else {
        m_physicsBody->setOrientation(rotation);
        m_physicsBody->setPosition(position + Vector3(0.0f, 10.0f, 0.0f));
    }
}

void TLManUnit::getPositionAndDirection(Vector3& position, float time, Vector3* direction) const
{
    if (auto* move = dynamic_cast<AISoldierCommands::AICMoveToEx*>(infantry::executingCommand(m_mainQueue.get(), "AICMoveToEx"))) {
        Vector3 d;
        position = move->predictPosition(time, d);
        if (direction) *direction = d;
        return;
    }
    position = getPosition();
    if (direction) *direction = getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
}

// ---- speed and stance ----

float TLManUnit::getParam(int type) const
{
    const float value = TLSkinnedUnit::getParam(type);
    if (m_woundState == WOUNDED && (type == ParamType::RunSpeed || type == ParamType::WalkSpeed)) return value * 0.9f;
    return value;
}

bool TLManUnit::selectMoveSpeed(int targetFlags)
{
    if (hasFlag(UF_SUB_UNIT)) return false;
    float speed;
    if ((targetFlags & 1) || hasFlag(UF_SOLDIER_ALWAYS_RUN))
        speed = getParam(ParamType::RunSpeed);
    else if (getUnitState() == UnitState::LYING || hasFlag(UF_SOLDIER_ALWAYS_LIE))
        speed = getParam(ParamType::CrawlSpeed);
    else
        speed = getParam(ParamType::WalkSpeed);
    setSpeed(speed);
    return true;
}

float TLManUnit::getOrderSpeed() const
{
    if (hasFlag(UF_SOLDIER_ALWAYS_RUN)) return getParam(ParamType::RunSpeed);
    if (hasFlag(UF_SOLDIER_ALWAYS_LIE)) return getParam(ParamType::CrawlSpeed);
    return getParam(ParamType::WalkSpeed);
}

bool TLManUnit::isRunSpeed() const { return m_speed == getParam(ParamType::RunSpeed); }

void TLManUnit::setSpeed(float speed)
{
    m_speed = speed;
    int mode = m_moveMode;
    if (speed == getParam(ParamType::RunSpeed))
        mode = MOVE_RUN;
    else if (speed == getParam(ParamType::WalkSpeed))
        mode = MOVE_WALK;
    else if (speed == getParam(ParamType::CrawlSpeed))
        mode = MOVE_CRAWL;
    else if (speed == 0.0f)
        mode = MOVE_STAND;
    if (mode != m_moveMode) {
        m_previousMoveMode = m_moveMode;
        m_moveMode = mode;
    }
}

void TLManUnit::setUnitState(int state)
{
    int result = state;
    if (state == UnitState::HOUSE) {
        result = state;
    } else if (state == UnitState::TRENCH) {
        setFlag(UF_HOLD_POSITION, true);
    } else if (hasFlag(UF_SOLDIER_ALWAYS_LIE)) {
        result = UnitState::LYING;
    } else if (hasFlag(UF_SOLDIER_ALWAYS_RUN)) {
        result = UnitState::STAND;
    }
    TLSkinnedUnit::setUnitState(result);
    if (result != UnitState::LYING) setFlag(UF_LIE_AND_ATTACK | UF_AMBUSH, false);
    selectMoveSpeed(0);
}

// ---- flags ----

void TLManUnit::onFlagsChanged(unsigned bits, bool on)
{
    if (bits & UF_SUB_UNIT) {
        // A gun's crewman has no ground marker of his own (the marker follows the sub-unit flag).
        setFlag(UF_LAND_ALIGNED, !on);
        updateSelectionMarker();
    }
    if (!hasFlag(UF_SUB_UNIT)) {
        if ((bits & UF_AMBUSH) && on) {
            if (!(flags & 0x80000000u)) m_mainQueue->clear(false, false);
            if (getUnitState() == UnitState::LYING)
                pushCommand(new AISoldierCommands::AICStayAtPlace(Vector3::ZERO, true, true));
            else
                pushCommand(new AISoldierCommands::AICChangeState(UnitState::LYING));
            flags &= ~0x80000000u;
        }
        if (bits & UF_SOLDIER_ALWAYS_LIE) {
            if (on) {
                if (m_squad) m_squad->setFlag(UF_SOLDIER_ALWAYS_RUN | UF_ROOT_ONLY, false);
                if (!m_trench) pushCommand(new AISoldierCommands::AICChangeState(UnitState::LYING));
            } else if (m_trench) {
                setUnitState(UnitState::STAND);
            } else {
                pushCommand(new AISoldierCommands::AICChangeState(UnitState::STAND));
            }
            selectMoveSpeed(0);
        }
        if (bits & UF_SOLDIER_ALWAYS_RUN) {
            if (on && getUnitState() == UnitState::LYING) {
                if (m_squad) m_squad->setFlag(UF_SOLDIER_ALWAYS_LIE | UF_ROOT_ONLY, false);
                pushCommand(new AISoldierCommands::AICChangeState(UnitState::STAND));
            }
            selectMoveSpeed(0);
        }
        if ((bits & UF_VISIBLE) && on && hasFlag(UF_DEAD)) {
            // A dead soldier is not shown again.
            FlagObject<unsigned>::setFlag(UF_VISIBLE, false);
            TLSkinnedUnit::onFlagsChanged(UF_VISIBLE, false);
            return;
        }
    }
    TLSkinnedUnit::onFlagsChanged(bits, on);
}

// ---- the step ----

bool TLManUnit::update()
{
    PROFILE_SCOPE("TLManUnit::update");
    TacticUnitHost* host = TacticUnitHost::get();
    {
        PROFILE_SCOPE("TLManUnit::update remove path unit");
        if (!isZeroPoint(m_footprint) && host) host->removeSoldierFootprint(m_footprint);
    }
    const bool dead = hasFlag(UF_DEAD);
    if (dead) {
        if (!hasFlag(UF_DEAD_AND_FALLED) && m_mainQueue->isEmpty()) addCommand(new AISoldierCommands::AICFlyOrDie(0));
        if (m_physicsBody) {
            if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(m_physicsBody);
            m_physicsBody = nullptr;
        }
    }
    if (hasFlag(UF_SUB_UNIT)) {
        setFlag(UF_LAND_ALIGNED, false);
    } else {
        PROFILE_SCOPE("TLManUnit::update folow leader");
        if (!dead && m_mainQueue->isEmpty() && m_secondQueue->isEmpty()) {
            TLBaseUnit* leader = m_squad ? m_squad->getLeader(true) : nullptr;
            AbstractCommand* leaderMove = nullptr;
            if (leader && leader != this && leader->getUnitType() == UnitType::soldier && !m_house && !m_trench)
                leaderMove = infantry::executingCommand(leader->getMainQueue(), "AICMoveToEx");
            auto* move = dynamic_cast<AISoldierCommands::AICMoveToEx*>(leaderMove);
            AICommand* copy = move ? move->clone() : nullptr;
            if (copy) {
                addCommand(copy);
            } else {
                if (!hasFlag(UF_IN_WATER_NOW)) addCommand(new AISoldierCommands::AICStayAtPlace(Vector3::ZERO, true, true));
                setFlag(UF_USER_TARGET | UF_IN_ATTACK | UF_SENDED_AI, false);
                setSpeed(0.0f);
            }
        }
    }
    // A trench piece destroyed under him lets him go: he stands on open ground again.
    if (m_trench && m_trench->isDead()) setTrench(nullptr);
    if (hasFlag(UF_IN_HOUSE_NO_ACT)) {
        // A soldier taken into a house is its business while it stands; a house that falls kills him.
        if (m_house && m_house->isDead()) kill(false);
        return true;
    }
    const bool result = TLSkinnedUnit::update();
    {
        PROFILE_SCOPE("pathNode");
        const unsigned cell = host ? host->getPathCellBits(getPosition()) : 0u;
        setFlag(UF_IN_WATER_NOW, cell > 0x0FFFFFFFu);
    }
    m_footprint = getPosition();
    if (m_speed != 0.0f || hasFlag(UF_DEAD)) {
        m_footprint = Vector3::ZERO;
    } else if (host) {
        PROFILE_SCOPE("TLManUnit::update add path unit");
        host->addSoldierFootprint(m_footprint);
    }
    if (!(flags & (UF_SUB_UNIT | UF_DEAD | UF_IN_ATTACK)) && m_squad && m_squad->getTargetSquad()) {
        PROFILE_SCOPE("TLManUnit::update attack to target squad");
        TLTarget target;
        target.setFlag(TGT_ATTACK_FLAG_800, true);
        target.squad = m_squad->getTargetSquad();
        target.setFlag(TGT_USER_ORDER, m_squad->hasFlag(UF_TARGET_BY_ORDER));
        giveOrder(target);
    }
    return result;
}

// ---- combat ----

bool TLManUnit::canFight() const
{
    if (m_roundsInClip > 0) return true;
    if (!m_squad) return false;
    return m_squad->hasRounds() || m_squad->getShellsCount() > 0;
}

bool TLManUnit::canAttack(TLBaseUnit* unit) const
{
    if (!unit || hasFlag(UF_DEAD) || unit->isNotToBeAttacked()) return false;
    if (m_squad && m_squad->getNoAutoAttack()) return false;
    if (!canFight()) return false;
    const int type = unit->getUnitType();
    if (type == UnitType::plane || type == UnitType::ballone) return false;
    if (type == UnitType::tank && (!m_squad || m_squad->getShellsCount() <= 0) &&
        hasFlag(UF_SOLDIER_CAN_USE_GRENADE | UF_SOLDIER_USE_GRENADE))
        return false;
    return true;
}

bool TLManUnit::addEnemy(TLBaseUnit* attacker)
{
    if (hasFlag(UF_SUB_UNIT)) return false;
    const bool accepted = TLSkinnedUnit::addEnemy(attacker);
    if (accepted && m_squad) m_squad->onUnderAttack(attacker);
    return accepted;
}

void TLManUnit::getAttackRanges(int targetType, AttackUnit& choice) const
{
    const bool people = targetType == UnitType::soldier || targetType == UnitType::Cannon ||
                        targetType == UnitType::cavalry || targetType == UnitType::ArtilleryUnit;
    const bool grenadeTarget = people || targetType == UnitType::AAGun || targetType == UnitType::tank;
    if (m_squad && m_squad->getShellsCount() > 0 && grenadeTarget && hasFlag(UF_SOLDIER_CAN_USE_GRENADE) &&
        (flags & UF_SOLDIER_USE_GRENADE)) {
        const float r = getParam(ParamType::GrenadeCombatRange) * (0.8f + 0.4f * RandomTable::nextFloat());
        choice.setGrenadeRangeSq(r * r);
    }
    if (people) {
        const float r = getParam(ParamType::FireRange) * (0.8f + 0.4f * RandomTable::nextFloat());
        choice.setFireRangeSq(r * r);
    }
    if (m_role != ROLE_FLAMER && (targetType == UnitType::soldier || targetType == UnitType::Cannon)) {
        const float r = getParam(ParamType::CloseCombatRange);
        choice.setCloseRangeSq(r * r);
    }
}

void TLManUnit::chooseAttackKind(const TLBaseUnit& target, AttackUnit& choice) const
{
    const float d = (target.getPosition() - getPosition()).squaredLength();
    if (d > choice.grenadeRangeSq || d < choice.grenadeRangeSq * 0.25f) choice.setFlag(AttackUnit::GRENADE, false);
    if (d > choice.closeRangeSq) choice.setFlag(AttackUnit::CLOSE, false);
    if (d > choice.fireRangeSq || d < choice.closeRangeSq) choice.setFlag(AttackUnit::FIRE, false);
}

void TLManUnit::onShotFinished(void* shot)
{
    TLManSquad* squad = getManSquad();
    Vector3 impact;
    float radius = 0.0f;
    if (!squad || !UnitShots::readImpact(shot, impact, radius)) return;
    squad->getGrenadeAreas().removeArea(impact, radius, this, TLGrenadeAreas::kAnyKey);
}

std::unique_ptr<UnitEffect> TLManUnit::getFirePoint(Vector3& point, Vector3& direction, Quaternion& rotation,
                                                    const std::string& effectName) const
{
    if (m_house) {
        Vector3 position;
        Quaternion q = getRotation();
        // Without a place of his own in the house he fires from the house's position.
        if (!getHouseLocator(position, q)) position = m_house->getPosition();
        rotation = q;
        point = position + q.rotate(Vector3(0.0f, 0.0f, -20.0f));
        direction = q.rotate(Vector3(0.0f, 0.0f, -1.0f));
        return nullptr;
    }
    // The gun bone's pose is in the figure's frame (translation in its fourth column), as the
    // figure places what it carries.
    Vector3 position = m_node ? m_node->getWorldPosition() : getPosition();
    Quaternion orientation = m_node ? m_node->getWorldOrientation() : getRotation();
    Scene::SkinnedRenderObject* gun = getMeshObject(MeshType::gun);
    if (!gun) gun = getMeshObject(MeshType::main);
    if (gun && !m_gunBone.empty()) {
        const Matrix4 pose = gun->getBonePoseByName(m_gunBone);
        Quaternion bone;
        bone.fromMatrix4(pose);
        position = position + orientation.rotate(Vector3(pose.m[0][3], pose.m[1][3], pose.m[2][3]));
        orientation = orientation * bone;
    }
    point = position + orientation.rotate(m_firePortOffset);
    rotation = orientation * m_firePortRotation;
    direction = rotation.rotate(Vector3(1.0f, 0.0f, 0.0f));
    if (effectName.empty()) return nullptr;
    TacticUnitHost* host = TacticUnitHost::get();
    std::unique_ptr<UnitEffect> effect = host ? host->createEffect(effectName) : nullptr;
    if (effect) effect->setTransform(point, rotation);
    return effect;
}

// ---- debug text ----

void TLManUnit::getDebugInfo(std::string& text)
{
    TLSkinnedUnit::getDebugInfo(text);
    text += "\n \n";
    const struct {
        const char* name;
        unsigned bit;
    } lines[] = {{"UF_SOLDIER_ALWAYS_LIE", UF_SOLDIER_ALWAYS_LIE},
                 {"UF_LAND_ALIGNED", UF_LAND_ALIGNED},
                 {"UF_SOLDIER_ALWAYS_RUN", UF_SOLDIER_ALWAYS_RUN},
                 {"UF_VISIBLE", UF_VISIBLE},
                 {"UF_LIE_AND_ATTACK", UF_LIE_AND_ATTACK},
                 {"UF_DEAD_AND_FALLED", UF_DEAD_AND_FALLED},
                 {"UF_IN_HOUSE_NO_ACT", UF_IN_HOUSE_NO_ACT},
                 {"UF_SOLDIER_CAN_USE_GRENADE", UF_SOLDIER_CAN_USE_GRENADE},
                 {"UF_SOLDIER_USE_GRENADE", UF_SOLDIER_USE_GRENADE}};
    for (const auto& line : lines) text += std::string(line.name) + ": " + (hasFlag(line.bit) ? "true" : "false") + "\n";
    text += "\n  \nUnit state: " + unitrow::enumName("UnitState", getUnitState()) + " \n";
    text += "\nHealth = " + std::to_string(getHealth());
    text += "\nSquadID: " + std::to_string(m_squad ? m_squad->getUnikalNumber() : 0u);
    TLBaseSquad* target = m_squad ? m_squad->getTargetSquad() : nullptr;
    text += "\nSquadTarget: " + std::to_string(target ? target->getUnikalNumber() : 0u);
    text += std::string("\nSquadDead: ") + (m_squad && m_squad->hasFlag(UF_DEAD) ? "true" : "false");
}
