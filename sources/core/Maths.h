/** @file Maths.h Everything of the maths library in one include. */
#pragma once

#include "core/Colour.h"
#include "core/Frustum.h"
#include "core/HermiteSpline.h"
#include "core/MathUtil.h"
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/RandomTable.h"
#include "core/Vector.h"
