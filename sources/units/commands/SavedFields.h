/** @file SavedFields.h The fields unit commands write into a save and read back, and the units they name by number. */
#pragma once

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <string>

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

/// A unit's number as a save writes it (0 for none): the number the unit had when the battle was saved.
inline void putUnit(const AttrHolder& attr, const char* name, uint32_t number) { putInt(attr, name, int(number)); }
inline uint32_t takeUnit(const AttrHolder& attr, const char* name) { return uint32_t(takeInt(attr, name, 0)); }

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
