/** @file AttrVectors.h Vectors, quaternions and colours stored in attribute trees, and vectors read from parameter trees. */
#pragma once

#include "core/attr/Attr.h"
#include "core/maths/Colour.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

namespace OIP {
class IAttribute;
}

// Stored forms (saves use them): a vector is a string attribute "x ,y ,z";
// a quaternion is an object with float children "X", "Y", "Z", "W"; a
// colour an object with "R", "G", "B", "A". Readers convert to world units
// on request: x and y times 12.5, z times -12.5.

/// A new unattached string attribute holding the vector's text.
OCC::SmartPtr<Attr::AbstractAttribute> MakeVectorAttribute(const Vector3& v, const std::string& name);
/// Exactly three numbers, else the default (which is never converted).
Vector3 ReadVectorAttribute(const AttrHolder& holder, const std::string& name, bool convert,
                            const Vector3& defaultValue);
OCC::SmartPtr<Attr::AbstractAttribute> MakeQuaternionAttribute(const Quaternion& q, const std::string& name);
/// Each missing component comes from the default.
Quaternion ReadQuaternionAttribute(const AttrHolder& holder, const Quaternion& defaultValue);
OCC::SmartPtr<Attr::AbstractAttribute> MakeColourAttribute(const Colour& c, const std::string& name);
Colour ReadColourAttribute(const AttrHolder& holder, const Colour& defaultValue);

/// The named float vector of a parameter node, else the default; with
/// convert the result is in world units, the default included. A child that
/// is no float vector counts as missing.
Vector3 ReadVectorParam(const OIP::IAttribute* node, const char* name, bool convert, const Vector3& defaultValue);
/// Elements 0, 1, 2 of a float-vector node; missing ones are 0.
Vector3 VectorParamToVector3(const OIP::IAttribute& node);
/// Rz·Ry·Rx of the angles (radians); mirror views the turn with z reversed.
Quaternion QuaternionFromRotationAngles(const Vector3& angles, bool mirror);

/// The world-unit conversion itself.
Vector3 ToWorldUnits(const Vector3& v);
