/** @file DiskPath.h Turns the game's data paths into paths the disk knows. */
#pragma once

#include <string>

namespace VFS {

/**
 * The disk path for a game path: backslashes become slashes and every
 * component that does not exist as written is matched against its folder
 * without regard to letter case (A-Z only). Components that match nothing
 * are kept as written, so the result names the missing file plainly.
 */
std::string diskPath(const std::string& path);

}  // namespace VFS
