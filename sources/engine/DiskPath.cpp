/*
 * Finds game paths on a case-sensitive disk one component at a time, listing a folder when a
 * component is not there as written. A second routine judges names from archives by their text
 * alone and does not ask the disk. The two do not call each other: the first lets ".." and
 * absolute paths through, the second refuses both.
 */
#include "engine/DiskPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace VFS {
namespace {

bool exists(const std::string& p)
{
    // lstat does not follow links, so a symbolic link with a missing target still counts as
    // existing.
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool sameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both texts must end together, or "Data" would match "Database".
    return i == a.size() && b[i] == 0;
}

}  // namespace

std::string diskPath(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || exists(p)) return p;

    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool matching = true;  // once a component is missing, the rest cannot be found either
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        std::string folder = out.empty() ? "." : out;
        std::string candidate = out + (out.empty() || out.back() == '/' ? "" : "/") + part;
        if (matching && part != "." && part != ".." && !exists(candidate)) {
            std::string found;
            if (DIR* d = ::opendir(folder.c_str())) {
                while (dirent* e = ::readdir(d)) {
                    if (sameIgnoringCase(part, e->d_name)) {
                        // When several entries differ only in case, the first one readdir returns
                        // wins.
                        found = e->d_name;
                        break;
                    }
                }
                ::closedir(d);
            }
            if (found.empty())
                matching = false;
            else
                candidate = out + (out.empty() || out.back() == '/' ? "" : "/") + found;
        }
        // Later components are looked up under the corrected spelling: "data/misc" with
        // "Data/Misc" on disk gives "Data", then "Data/Misc".
        out = candidate;
    }
    return out;
}

}  // namespace VFS

namespace VFS {

std::string containedPath(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return {};
    std::string out;
    size_t pos = 0;
    // "a/" makes a second round with an empty part and is refused.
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
