/** @file ParamReading.h Typed reads of parameter-tree values with defaults, for the physics data files. */
#pragma once

#include "core/attr/OIPAttribute.h"
#include "core/maths/Vector.h"

#include <string>
#include <vector>

namespace Physics {

/// The data files give angles in degrees.
inline constexpr float kDegToRad = 0.017453292f;

/// A float child; an integer child is taken as its value; anything else gives the default.
float readFloat(const OIP::IAttribute* node, const char* name, float defaultValue);
/// An integer child; a float child is truncated; anything else gives the default.
int readInt(const OIP::IAttribute* node, const char* name, int defaultValue);
bool readBool(const OIP::IAttribute* node, const char* name, bool defaultValue);
std::string readString(const OIP::IAttribute* node, const char* name);
/// A float vector child of at least three elements, else the default.
Vector3 readVector(const OIP::IAttribute* node, const char* name, const Vector3& defaultValue);
/// The elements of a float vector child (an integer vector is converted); empty when absent.
std::vector<float> readFloats(const OIP::IAttribute* node, const char* name);
/// The elements of an integer vector child (a float vector is truncated); empty when absent.
std::vector<int> readInts(const OIP::IAttribute* node, const char* name);

}  // namespace Physics
