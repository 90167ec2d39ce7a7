/*
 * Provides what unit commands share: direction vectors, saving and loading, and the plain step
 * forward. Directions are computed into one shared set that the next call overwrites. A command
 * lists its fields once in savedFields, and that list is run in three passes: Save writes them,
 * Load reads them, and Resolve, after the whole battle is loaded, turns saved unit numbers into
 * those of the loaded units. Command classes must be registered with their keys before a save is
 * written or read, since the key chooses the class to make.
 */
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
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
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

// Drops the height and scales the rest to length 1: (3, 5, 4) becomes (0.6, 0, 0.8). A vertical
// vector has no flat direction and does not come out with length 1.
Vector3 flattened(const Vector3& v)
{
    Vector3 flat(v.x, 0.0f, v.z);
    flat.normalize();
    return flat;
}

}  // namespace

// Only the vectors asked for, and those they are derived from, are written. The others still hold
// the results of earlier calls, perhaps for another unit, so a caller must request each one it
// reads.
UnitDirections& calcUnitDirections(const TLBaseUnit& unit, unsigned flags, const Vector3& point)
{
    UnitDirections& d = unitDirections();
    Vector3 position;
    Quaternion rotation;
    // Without a scene node the request for node values falls back to the unit's own position and
    // rotation.
    if ((flags & DIR_FROM_NODE) && unit.getSceneNode()) {
        position = unit.getSceneNode()->getPosition();
        rotation = unit.getSceneNode()->getOrientation();
    } else {
        position = unit.getPosition();
        rotation = unit.getRotation();
    }
    // The flat forward and the right vector are both derived from the forward vector, so either
    // request computes it as well.
    const bool needForward = flags & (DIR_FORWARD | DIR_FLAT_FORWARD | DIR_RIGHT_OF_FLAT);
    if (needForward) d.forward = rotation.rotate(Vector3(0, 0, -1));
    if (flags & (DIR_FLAT_FORWARD | DIR_RIGHT_OF_FLAT)) d.flatForward = flattened(d.forward);
    if (flags & (DIR_SIDE | DIR_FLAT_SIDE)) d.side = rotation.rotate(Vector3(-1, 0, 0));
    if (flags & DIR_FLAT_SIDE) d.flatSide = flattened(d.side);
    // Overwrites what DIR_SIDE stored, and points the other way: facing (0, 0, -1), the product
    // with (0, 1, 0) is (1, 0, 0), while DIR_SIDE gives (-1, 0, 0). It runs after flatSide is
    // taken, so that one still comes from the DIR_SIDE vector.
    if (flags & DIR_RIGHT_OF_FLAT) d.side = d.flatForward.crossProduct(Vector3(0, 1, 0));
    if (flags & (DIR_TO_TARGET | DIR_FLAT_TO_TARGET)) d.toTarget = point - position;
    if (flags & DIR_FLAT_TO_TARGET) d.flatToTarget = flattened(d.toTarget);
    if (flags & DIR_UP) d.up = rotation.rotate(Vector3(0, 1, 0));
    return d;
}

// Needs a preceding direction call for the same unit with DIR_TO_TARGET or DIR_FLAT_TO_TARGET, as
// it reads the shared toTarget. With toTarget (3, 2, 4) and up (0, 1, 0), the part along up is 2,
// leaving (3, 0, 4), normalised to (0.6, 0, 0.8).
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
    // typeid on the dereferenced pointer names the object's real class, not TLBaseUnit.
    const char* mangled = typeid(*unit).name();
    int status = 0;
    // The demangler allocates the returned text, so it is copied into the string and then freed.
    // If demangling fails the mangled name is used, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Other compilers spell class names with a leading "class "; the name alone is wanted.
    if (out.compare(0, 6, "class ") == 0) out.erase(0, 6);
}

namespace {

/// The save keys of the command classes registered with one (unitsave::registerCommand).
std::unordered_map<std::type_index, const char*>& commandKeys()
{
    // The map keeps the bare pointer to the key and not a copy, so keys must live as long as the
    // program, as string literals do.
    static std::unordered_map<std::type_index, const char*> keys;
    return keys;
}

}  // namespace

// Repeating a registration changes nothing: a class keeps its first key and a key its first maker.
// Two classes must therefore not share a key, or a save of the second would be loaded as the
// first.
void unitsave::registerCommandKey(const std::type_info& type, const char* key, AbstractCommand* (*make)())
{
    commandKeys().emplace(std::type_index(type), key);
    const auto& registry = ObjectFactory<AbstractCommand>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<AbstractCommand>::registerClass(make, key);
}

// Matches the exact class only: a class derived from a registered one gets null until it is
// registered itself.
const char* unitsave::commandKey(const std::type_info& type)
{
    const auto it = commandKeys().find(std::type_index(type));
    return it == commandKeys().end() ? nullptr : it->second;
}

const char* AICommand::getSavedType() const
{
    const char* key = unitsave::commandKey(typeid(*this));
    return key ? key : getType();
}

void AICommand::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    // Written here only when the key differs from the type name, as for commands whose type name
    // several unit kinds share.
    if (std::strcmp(getSavedType(), getType()) != 0) attr.getStringAttribute("CmdType", true)->setValue(getSavedType());
    // A command loaded as running and not started again yet is still the running one: a save of the loaded
    // battle says so as the save it came from did.
    const bool running = queue && queue->getCurrentCommand() == this && (queue->started || m_resumed);
    attr.getBoolAttribute("Started", true)->setValue(running);
    unitsave::Fields fields(attr, unitsave::Fields::Save);
    savedFields(fields);
}

bool AICommand::load(const AttrHolder& attr)
{
    if (!AbstractCommand::load(attr)) return false;
    const Attr::BoolPtr started = attr.getBoolAttribute("Started", false);
    // A save without the "Started" entry counts as not running, so the command starts afresh.
    m_resumed = started && started->getValue();
    unitsave::Fields fields(attr, unitsave::Fields::Load);
    savedFields(fields);
    // From here until afterBattleLoaded, the unit fields hold numbers of the saved battle, which
    // must not be looked up as live units.
    m_loadPending = true;
    return true;
}

// Runs the same field list with an empty holder. Only unit references react to the Resolve pass,
// so an override of savedFields must do nothing else that a further call would upset.
void AICommand::afterBattleLoaded()
{
    unitsave::Fields fields(AttrHolder(), unitsave::Fields::Resolve);
    savedFields(fields);
    m_loadPending = false;
}

TLBaseUnit* unitsave::loadedUnit(uint32_t savedNumber)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return savedNumber && manager ? manager->getUnitBySavedNumber(savedNumber) : nullptr;
}

// ---- the fields of a command's save

namespace unitsave {

namespace {
/// The units the save being written holds records of; null outside a save.
const std::unordered_set<uint32_t>* s_savedUnits = nullptr;
}  // namespace

// Only one scope may exist at a time: there is a single pointer, and the destructor sets it to
// null without restoring an earlier set.
SavedUnitsScope::SavedUnitsScope(const std::vector<uint32_t>& numbers)
{
    s_savedUnits = new std::unordered_set<uint32_t>(numbers.begin(), numbers.end());
}

SavedUnitsScope::~SavedUnitsScope()
{
    delete s_savedUnits;
    s_savedUnits = nullptr;
}

// A reference to a unit the save does not hold is written as kGoneUnit, so it cannot match another
// unit on loading. With units 3 and 5 saved, 7 becomes kGoneUnit; 0, meaning no unit, stays 0.
// Outside a scope numbers are written unchanged.
void putUnit(const AttrHolder& attr, const char* name, uint32_t number)
{
    if (number != 0 && s_savedUnits && !s_savedUnits->count(number)) number = kGoneUnit;
    putInt(attr, name, int(number));
}

Fields& Fields::operator()(const char* name, float& value)
{
    if (m_pass == Save) putFloat(m_attr, name, value);
    // The current value goes in as the fallback, so a field the save lacks keeps what the command
    // was constructed with.
    if (m_pass == Load) value = takeFloat(m_attr, name, value);
    return *this;
}

Fields& Fields::operator()(const char* name, int& value)
{
    if (m_pass == Save) putInt(m_attr, name, value);
    if (m_pass == Load) value = takeInt(m_attr, name, value);
    return *this;
}

Fields& Fields::operator()(const char* name, unsigned& value)
{
    if (m_pass == Save) putInt(m_attr, name, int(value));
    // The trip through int keeps all 32 bits: 0x80000000 is stored as a negative number and comes
    // back as 0x80000000.
    if (m_pass == Load) value = unsigned(takeInt(m_attr, name, int(value)));
    return *this;
}

Fields& Fields::operator()(const char* name, bool& value)
{
    if (m_pass == Save) putBool(m_attr, name, value);
    if (m_pass == Load) value = takeBool(m_attr, name, value);
    return *this;
}

Fields& Fields::operator()(const char* name, Vector3& value)
{
    if (m_pass == Save) putPoint(m_attr, name, value);
    // takePoint has no fallback argument, so the entry is looked for first and the current point
    // kept when it is missing.
    if (m_pass == Load && m_attr.getObjectAttribute(name, false)) value = takePoint(m_attr, name);
    return *this;
}

Fields& Fields::operator()(const char* name, std::string& value)
{
    if (m_pass == Save) putText(m_attr, name, value);
    if (m_pass == Load && m_attr.getStringAttribute(name, false)) value = takeText(m_attr, name);
    return *this;
}

Fields& Fields::operator()(const char* name, std::vector<Vector3>& points)
{
    if (m_pass == Save) {
        const AttrHolder list = m_attr.getObjectAttribute(name, true);
        for (size_t i = 0; i < points.size(); ++i) putPoint(list, std::to_string(i).c_str(), points[i]);
    }
    if (m_pass == Load)
        if (const AttrHolder list = m_attr.getObjectAttribute(name, false)) {
            // Cleared only when the save has the list, so a missing list leaves the current points
            // alone while an empty one empties them.
            points.clear();
            // Numbered 0, 1, ...: a gap ends the list.
            for (int i = 0; list.getObjectAttribute(std::to_string(i).c_str(), false); ++i)
                points.push_back(takePoint(list, std::to_string(i).c_str()));
        }
    return *this;
}

Fields& Fields::unit(const char* name, uint32_t& number)
{
    if (m_pass == Save) putUnit(m_attr, name, number);
    if (m_pass == Load) number = takeUnit(m_attr, name);
    // If saved unit 12 was loaded as 40, the field becomes 40; if it was not loaded, the field
    // becomes kGoneUnit and m_lost stays set for the rest of the pass. Resolve must run once per
    // load, since a second pass would take 40 for a saved number.
    if (m_pass == Resolve && number != 0) {
        TLUnitManager* manager = TLUnitManager::getInstance();
        const uint32_t loaded = manager && number != kGoneUnit ? manager->loadedNumber(number) : 0;
        m_lost = m_lost || loaded == 0;
        number = loaded ? loaded : kGoneUnit;
    }
    return *this;
}

Fields& Fields::dropSteps()
{
    if (m_pass == Save) unitsave::dropSteps(m_attr);
    return *this;
}

Fields& Fields::house(const char* name, CHouse*& house)
{
    // The map gives its houses the same numbers when it is loaded again, and it is loaded before the units.
    if (m_pass == Save) putInt(m_attr, name, houseNumber(house));
    if (m_pass == Load) house = houseByNumber(takeInt(m_attr, name, houseNumber(house)));
    return *this;
}

}  // namespace unitsave

// No house is -1 and not 0, because houseByNumber accepts 0 as a real house number.
int unitsave::houseNumber(const CHouse* house) { return house ? house->getObjectNumber() : -1; }

CHouse* unitsave::houseByNumber(int number)
{
    CHouseManager* houses = CHouseManager::getInstance();
    return number >= 0 && houses ? houses->findByNumber(number) : nullptr;
}

void AICommand::createQueue() { subQueue = new AICommandsQueue(this, getUnit()); }

// Without a unit nothing is computed and the shared set comes back with the values of some earlier
// call.
UnitDirections& AICommand::calcDirections(unsigned flags, const Vector3& point) const
{
    return getUnit() ? calcUnitDirections(*getUnit(), flags, point) : unitDirections();
}

void AICJustMove::savedFields(unitsave::Fields& f) { f("Speed", speed); }

// Leaves the output untouched when there is no unit. For example, a speed of 50 and a step time of
// 0.04 move the point 2 along the facing.
void AICJustMove::getNextPosition(Vector3& out) const
{
    const TLBaseUnit* unit = getUnit();
    if (!unit) return;
    const float v = speed != 0.0f ? speed : unit->getSpeed(false);
    const Vector3 forward = unit->getRotation().rotate(Vector3(0, 0, -1));
    out = unit->getPosition() + forward * (v * unitenv::stepTime());
}

// Returns 1, which ends the command, only when there is no unit; otherwise 0, to be called again.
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
            // The search starts 30 above the new point, so rising ground is still found: at height
            // 100 it starts from 130, and ground at 112 lifts the unit to 112. When no ground is
            // found the height stays as computed.
            const float h = physics->getHeightBelow(Vector3(next.x, next.y + 30.0f, next.z), Physics::kGroundMask, nullptr, &found);
            if (found) next.y = h;
        }
    }
    unit->setPosition(next);
    return 0;
}
