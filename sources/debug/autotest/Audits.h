/** @file Audits.h What the data audits find, worked out from plain inputs: the mounted files, the textures as loaded, the unit table. */
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
namespace VFS {
class VFSManager;
}

namespace audits {

/// One mounted file as the audits see it: where it is, its name with extension, its size.
struct MountedFile {
    std::string path;
    std::string bareName;
    uint32_t size = 0;
};

/// One bare name (any letter case) of the file system: the file mounted first under it, then its later copies.
struct FileEntry {
    MountedFile first;
    std::vector<MountedFile> laterCopies;
};

/// Every bare name of the file system, in ascending byte order of the first file's full path.
std::vector<FileEntry> CollectFilesByName(const VFS::VFSManager& files);

/// The findings of one audit: the fault lines and the census. Only faults fail an audit.
struct AuditReport {
    std::string errors;
    std::string information;
    bool failed() const { return !errors.empty(); }
    /// The text the failing assertion carries: the faults, then the census.
    std::string text() const { return errors + information; }
};

/// The name rules of the file-system audit; each matches only as written (lower case, extensions with their dot).
struct NameRules {
    std::set<std::string> wrongNames{"uv"};
    std::set<std::string> wrongExtensions;
    std::set<std::string> wrongSubstrings;
};

/// Adds each non-empty line of the text ended by CR or LF, as it stands; text after the last line end is not a rule.
void AddRuleLines(const std::string& text, std::set<std::string>& rules);

/// Names that break the rules, names mounted more than once, and the file counts and sizes by extension and by size.
AuditReport AuditFileSystem(const std::vector<FileEntry>& entries, const NameRules& rules);

/// What loading one texture file gave.
struct LoadedTexture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t memory = 0;  ///< bytes, as the texture reports them
    uint32_t format = 0;
};
/// Loads the texture of that bare name; false when it cannot be loaded. Asked at most three times a file.
using TextureLoader = std::function<bool(const std::string& bareName, LoadedTexture& texture)>;

/// Textures that cannot be loaded or whose edges are not powers of two, source images that must not ship, and the memory census.
AuditReport AuditTextures(const std::vector<FileEntry>& entries, const TextureLoader& load);

/// A file of that name is mounted (bare name first, then full path).
using FileLookup = std::function<bool(const std::string& name)>;

/// Every row of the game parameters' "Units" names a description file ("SMU") that is there, as named or as its ".smb" twin.
AuditReport AuditUnitDescriptions(const OIP::IAttribute* gameParams, const FileLookup& exists);

}  // namespace audits
