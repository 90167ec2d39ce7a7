/** @file TestHelpers.h What the scenario steps share: screenshots of the frame and the runner windows' place. */
#pragma once

#include "core/maths/Vector.h"

#include <functional>
#include <string>

namespace TestHelpers {

/// The folder the scenarios' screenshots go to, under the game root.
inline constexpr const char* kScreenshotFolder = "screenshots";

/**
 * folder + "/" + name + ".bmp", or when that file is there name followed by 0, 1, 2 … — the
 * first that is not.
 */
std::string screenshotPath(const std::string& folder, const std::string& name,
                           const std::function<bool(const std::string&)>& exists);

/**
 * Saves the frame presented last as a bitmap under the folder (made when missing) by
 * screenshotPath. 0 on success; a failure code, and no file, when there is no picture or it
 * cannot be written.
 */
int saveScreenshot(const std::string& folder, const std::string& name);

/**
 * Places the battle's camera: the point (moved from map-relative into world units when relative:
 * x by the play area's western edge, z by its northern one) put on the ground, the free mode, near
 * 3 and far 2000, centred there at the distance. The point as used; unchanged without a battle.
 */
Vector3 placeCamera(Vector3 point, bool relative, float distance);

/// Moves the panel of every runner window, in order, to (x, y) pixels.
void moveRunnerWindows(float x, float y);

}  // namespace TestHelpers
