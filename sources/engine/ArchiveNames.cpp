/*
 * Cuts an archive name at either kind of slash and joins the parts with '/', giving up at the
 * first part it refuses.
 */
#include "engine/ArchiveNames.h"

namespace VFS {

std::string containedPath(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return {};
    std::string out;
    size_t pos = 0;
    // With `<=` a trailing slash yields one last empty part, so "a/" is refused.
    while (pos <= name.size()) {
        size_t next = name.find_first_of("/\\", pos);
        if (next == std::string::npos) next = name.size();
        const std::string part = name.substr(pos, next - pos);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return {};
        out += (out.empty() ? "" : "/") + part;
        pos = next + 1;
    }
    return out;
}

}  // namespace VFS
