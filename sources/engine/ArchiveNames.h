/** @file ArchiveNames.h Keeps names taken from archives inside the folder they are extracted into. */
#pragma once

#include <string>

namespace VFS {

/**
 * A name from an archive as a relative disk path ('\' becomes '/'), or the
 * empty text when the name could leave the folder it is extracted into: an
 * absolute name, a drive letter, an empty, "." or ".." component.
 */
std::string containedPath(const std::string& name);

}  // namespace VFS
