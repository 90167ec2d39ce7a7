/** @file Maths.h Everything of the maths library in one include. */
#pragma once

#include "core/maths/Colour.h"
#include "core/maths/Frustum.h"
#include "core/maths/HermiteSpline.h"
#include "core/maths/MathUtil.h"
#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/RandomTable.h"
#include "core/maths/Vector.h"
