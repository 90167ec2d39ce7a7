/** @file SavedFields.h The fields unit commands write into a save and read back, and the units they name by number. */
#pragma once

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

class AbstractCommand;
class CHouse;
class TLBaseUnit;

namespace unitsave {

inline void putFloat(const AttrHolder& attr, const char* name, float value) { attr.getFloatAttribute(name, true)->setValue(double(value)); }
inline void putInt(const AttrHolder& attr, const char* name, int value) { attr.getIntAttribute(name, true)->setValue(value); }
inline void putBool(const AttrHolder& attr, const char* name, bool value) { attr.getBoolAttribute(name, true)->setValue(value); }
inline void putText(const AttrHolder& attr, const char* name, const std::string& value)
{
    attr.getStringAttribute(name, true)->setValue(value);
}
inline void putPoint(const AttrHolder& attr, const char* name, const Vector3& p)
{
    AttrHolder point = attr.getObjectAttribute(name, true);
    putFloat(point, "X", p.x);
    putFloat(point, "Y", p.y);
    putFloat(point, "Z", p.z);
}
inline float takeFloat(const AttrHolder& attr, const char* name, float fallback)
{
    const Attr::FloatPtr v = attr.getFloatAttribute(name, false);
    return v ? float(v->getValue()) : fallback;
}
inline int takeInt(const AttrHolder& attr, const char* name, int fallback)
{
    const Attr::IntPtr v = attr.getIntAttribute(name, false);
    return v ? v->getValue() : fallback;
}
inline bool takeBool(const AttrHolder& attr, const char* name, bool fallback)
{
    const Attr::BoolPtr v = attr.getBoolAttribute(name, false);
    return v ? v->getValue() : fallback;
}
inline std::string takeText(const AttrHolder& attr, const char* name) { return Attr::getStringValue(attr.getStringAttribute(name, false), ""); }
inline Vector3 takePoint(const AttrHolder& attr, const char* name)
{
    const AttrHolder point = attr.getObjectAttribute(name, false);
    return Vector3(takeFloat(point, "X", 0.0f), takeFloat(point, "Y", 0.0f), takeFloat(point, "Z", 0.0f));
}

/**
 * Leaves out the steps the command saved in its sub-queue: for a command whose start plans its steps
 * afresh, since they hold calls bound to the command that a save cannot carry.
 */
inline void dropSteps(const AttrHolder& attr) { attr.removeAttribute("CmdQueue"); }

/// What a loaded command holds for a unit of the saved battle that no loaded unit stands for: never a unit's
/// number, and not 0 ("none"), so a command that had a target still sees it gone. A save writes it as −1.
inline constexpr uint32_t kGoneUnit = 0xFFFFFFFFu;

/**
 * A unit's number as a save writes it (0 for none): the number the unit had when the battle was
 * saved, or −1 (kGoneUnit) for a unit the save does not hold (deleted, in a squad out of play, a
 * sub-unit), which the loaded battle will not have either.
 */
void putUnit(const AttrHolder& attr, const char* name, uint32_t number);
inline uint32_t takeUnit(const AttrHolder& attr, const char* name) { return uint32_t(takeInt(attr, name, 0)); }

/**
 * While it lives, the units of these numbers are the ones a save writes records of: putUnit writes
 * any other unit as gone. Without one every number is written as it is.
 */
class SavedUnitsScope {
public:
    explicit SavedUnitsScope(const std::vector<uint32_t>& numbers);
    ~SavedUnitsScope();
    SavedUnitsScope(const SavedUnitsScope&) = delete;
    SavedUnitsScope& operator=(const SavedUnitsScope&) = delete;
};

/**
 * One list of a command's own fields, walked three ways: written into its save, read back from it,
 * and, once the whole battle is loaded, with the units it names turned from their numbers in the
 * saved battle into the numbers of the units loaded for them. The writer and the reader walk the
 * same list, so they cannot drift apart. A field the record lacks keeps the value the command was
 * made with.
 */
class Fields {
public:
    enum Pass { Save, Load, Resolve };
    Fields(const AttrHolder& attr, Pass pass) : m_attr(attr), m_pass(pass) {}
    Pass pass() const { return m_pass; }

    Fields& operator()(const char* name, float& value);
    Fields& operator()(const char* name, int& value);
    Fields& operator()(const char* name, unsigned& value);
    Fields& operator()(const char* name, bool& value);
    Fields& operator()(const char* name, Vector3& value);
    Fields& operator()(const char* name, std::string& value);
    Fields& operator()(const char* name, std::vector<Vector3>& points);
    /// A unit by its number (0 for none).
    Fields& unit(const char* name, uint32_t& number);
    /// A unit kept by a holder of its number (number() and setNumber()).
    template <class Ref>
    Fields& unitRef(const char* name, Ref& ref)
    {
        uint32_t number = ref.number();
        unit(name, number);
        ref.setNumber(number);
        return *this;
    }
    /// A house, bridge or trench by its object number.
    Fields& house(const char* name, CHouse*& house);
    /**
     * The steps in the command's sub-queue are not saved: for a command whose start (or whose
     * addition to a queue) plans its steps again, as their calls are bound to the command and
     * a save cannot carry them. The loaded command starts again from its first step.
     */
    Fields& dropSteps();
    /// In the pass after a load: whether a unit a field named (not 0) stands for no loaded unit.
    bool lostUnit() const { return m_lost; }
    /// The record walked (null in the pass after a load).
    const AttrHolder& record() const { return m_attr; }

private:
    AttrHolder m_attr;
    Pass m_pass;
    bool m_lost = false;
};

/**
 * Makes `Command` the factory's product for `key` and `key` the "CmdType" its saves write (AICommand::
 * getSavedType): several unit kinds have commands of one type name, and a save must make each again
 * as its own kind. Again is harmless.
 */
void registerCommandKey(const std::type_info& type, const char* key, AbstractCommand* (*make)());
template <class Command>
void registerCommand(const char* key)
{
    registerCommandKey(typeid(Command), key, []() -> AbstractCommand* { return new Command(); });
}
/// The key registered for that class of command, or null.
const char* commandKey(const std::type_info& type);

/**
 * The unit that carried `savedNumber` in the battle a save was written from, now that the battle is
 * loaded again (units get new numbers when they are made again); null when no such unit was loaded
 * or it is gone since. Resolve only once the whole battle is loaded: at a command's start, not at its load.
 */
TLBaseUnit* loadedUnit(uint32_t savedNumber);

/// A house, bridge or trench by its object number (the map gives the same numbers when it is loaded again); −1 for none.
int houseNumber(const CHouse* house);
/// The house of that object number, null for −1 or when there is none.
CHouse* houseByNumber(int number);

}  // namespace unitsave
