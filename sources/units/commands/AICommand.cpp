#include "units/commands/AICommand.h"

#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "render/device/MovableNode.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/commands/SavedFields.h"
#include "units/manager/TLUnitManager.h"

#include <cstring>
#include <typeinfo>
#include <cxxabi.h>
#include <cstdlib>

AICommandsQueue::AICommandsQueue(AbstractCommand* owner, TLBaseUnit* unit) : ObjectCmdQueue<TLBaseUnit>(owner, unit) {}
AICommandsQueue::~AICommandsQueue() = default;

UnitDirections& unitDirections()
{
    static UnitDirections directions;
    return directions;
}

namespace {

Vector3 flattened(const Vector3& v)
{
    Vector3 flat(v.x, 0.0f, v.z);
    flat.normalize();
    return flat;
}

}  // namespace

UnitDirections& calcUnitDirections(const TLBaseUnit& unit, unsigned flags, const Vector3& point)
{
    UnitDirections& d = unitDirections();
    Vector3 position;
    Quaternion rotation;
    if ((flags & DIR_FROM_NODE) && unit.getSceneNode()) {
        position = unit.getSceneNode()->getPosition();
        rotation = unit.getSceneNode()->getOrientation();
    } else {
        position = unit.getPosition();
        rotation = unit.getRotation();
    }
    const bool needForward = flags & (DIR_FORWARD | DIR_FLAT_FORWARD | DIR_RIGHT_OF_FLAT);
    if (needForward) d.forward = rotation.rotate(Vector3(0, 0, -1));
    if (flags & (DIR_FLAT_FORWARD | DIR_RIGHT_OF_FLAT)) d.flatForward = flattened(d.forward);
    if (flags & (DIR_SIDE | DIR_FLAT_SIDE)) d.side = rotation.rotate(Vector3(-1, 0, 0));
    if (flags & DIR_FLAT_SIDE) d.flatSide = flattened(d.side);
    if (flags & DIR_RIGHT_OF_FLAT) d.side = d.flatForward.crossProduct(Vector3(0, 1, 0));
    if (flags & (DIR_TO_TARGET | DIR_FLAT_TO_TARGET)) d.toTarget = point - position;
    if (flags & DIR_FLAT_TO_TARGET) d.flatToTarget = flattened(d.toTarget);
    if (flags & DIR_UP) d.up = rotation.rotate(Vector3(0, 1, 0));
    return d;
}

void projectToUnitPlane(Vector3& out, const TLBaseUnit& unit)
{
    const UnitDirections& d = unitDirections();
    const Vector3 up = unit.getRotation().rotate(Vector3(0, 1, 0));
    out = d.toTarget - up * d.toTarget.dotProduct(up);
    out.normalize();
}

void AICommand::getObjectType(std::string& out) const
{
    out.clear();
    const TLBaseUnit* unit = getUnit();
    if (!unit) return;
    const char* mangled = typeid(*unit).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Other compilers spell class names with a leading "class "; the name alone is wanted.
    if (out.compare(0, 6, "class ") == 0) out.erase(0, 6);
}

void AICommand::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    if (std::strcmp(getSavedType(), getType()) != 0) attr.getStringAttribute("CmdType", true)->setValue(getSavedType());
    const bool running = queue && queue->started && queue->getCurrentCommand() == this;
    attr.getBoolAttribute("Started", true)->setValue(running);
}

bool AICommand::load(const AttrHolder& attr)
{
    if (!AbstractCommand::load(attr)) return false;
    const Attr::BoolPtr started = attr.getBoolAttribute("Started", false);
    m_resumed = started && started->getValue();
    return true;
}

TLBaseUnit* unitsave::loadedUnit(uint32_t savedNumber)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return savedNumber && manager ? manager->getUnitBySavedNumber(savedNumber) : nullptr;
}

int unitsave::houseNumber(const CHouse* house) { return house ? house->getObjectNumber() : -1; }

CHouse* unitsave::houseByNumber(int number)
{
    CHouseManager* houses = CHouseManager::getInstance();
    return number >= 0 && houses ? houses->findByNumber(number) : nullptr;
}

void AICommand::createQueue() { subQueue = new AICommandsQueue(this, getUnit()); }

UnitDirections& AICommand::calcDirections(unsigned flags, const Vector3& point) const
{
    return getUnit() ? calcUnitDirections(*getUnit(), flags, point) : unitDirections();
}

void AICJustMove::getNextPosition(Vector3& out) const
{
    const TLBaseUnit* unit = getUnit();
    if (!unit) return;
    const float v = speed != 0.0f ? speed : unit->getSpeed(false);
    const Vector3 forward = unit->getRotation().rotate(Vector3(0, 0, -1));
    out = unit->getPosition() + forward * (v * unitenv::stepTime());
}

int AICJustMove::update()
{
    PROFILE_SCOPE("common AICJustMove::update");
    TLBaseUnit* unit = getUnit();
    if (!unit) return 1;
    Vector3 next = unit->getPosition();
    getNextPosition(next);
    if (unit->getUnitType() != UnitType::plane) {
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
            bool found = false;
            const float h = physics->getHeightBelow(Vector3(next.x, next.y + 30.0f, next.z), 0x8020, nullptr, &found);
            if (found) next.y = h;
        }
    }
    unit->setPosition(next);
    return 0;
}
