/** @file CameraPathFile.h The settings of a camera-path data file: a spline flight and an orbit. */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/maths/Vector.h"

/**
 * What a camera-path file says. Every value is optional: an absent one keeps the affector's
 * own. Points are read by increasing index from 0 up to the first missing or empty one.
 */
struct CameraPathFile {
    bool hasSpline = false;  ///< the "CameraSpline" member exists
    std::optional<float> splineTimeToLive;
    std::optional<float> splineSpeed;
    std::optional<bool> splineLoop;
    std::vector<Vector3> eyePoints;     ///< "EyePos"/"EyePos0", "EyePos1", …
    std::vector<Vector3> targetPoints;  ///< "Pos"/"Pos0", "Pos1", …

    bool hasRotate = false;  ///< the "CameraRotate" member exists
    std::optional<float> rotateTimeToLive;
    std::optional<float> rotateSpeed;

    /// Loads the file as an attribute tree; false when it cannot be read.
    bool load(const std::string& fileName);
};
