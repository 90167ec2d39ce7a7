/** @file UnitPoint.h The invalid point: the zero vector marks positions and points that are not set. */
#pragma once

#include "core/maths/Vector.h"

/// True for the zero vector (0, 0, 0), compared component by component.
inline bool isZeroPoint(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
