#include "engine/vfs/ArchiveNames.h"

#include <cctype>

namespace VFS {

std::string containedPath(const std::string& name)
{
    // A ':' is an ordinary character here ("time 12:30.txt"); only a leading drive form ("C:")
    // would point somewhere else on the system the archive came from.
    const bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (name.empty() || name[0] == '/' || name[0] == '\\' || drive) return {};
    std::string out;
    size_t pos = 0;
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
