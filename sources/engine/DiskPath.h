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

namespace VFS {

/**
 * A name from an archive as a relative disk path ('\' becomes '/'), or the
 * empty text when the name could leave the folder it is extracted into: an
 * absolute name, a drive letter, an empty, "." or ".." component.
 */
std::string containedPath(const std::string& name);

}  // namespace VFS
