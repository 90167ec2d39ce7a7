/** @file ArchiveNames.h Keeps names taken from archives inside the folder they are extracted into. */
#pragma once

#include <string>

namespace VFS {

/**
 * A name from an archive as a relative disk path ('\' becomes '/'), or the
 * empty text when the name could leave the folder it is extracted into: an
 * absolute name, a leading drive form ("C:"), an empty, "." or ".."
 * component. A ':' anywhere else is kept.
 */
std::string containedPath(const std::string& name);

}  // namespace VFS
