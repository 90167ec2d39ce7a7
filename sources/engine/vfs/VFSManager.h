/** @file VFSManager.h One view of every mounted archive and folder. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/vfs/VFSFile.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace VFS {

/**
 * Finds game files by name across all mounted archives.
 *
 * Names are compared after folding A-Z to a-z (other bytes are kept, so names
 * that differ only in non-ASCII letters stay apart), because the data spells
 * one folder several ways. A lookup by bare name ignores folders; a query with
 * a folder part only matches a full path, and '/' and '\' are different there.
 * Within one name the file mounted last wins getFile; getFirstFile takes the
 * earliest. A lookup always returns a handle; an empty one means "not there".
 *
 * Owns: the archive-type registry (the interfaces themselves are statics),
 * the mounted archives and the two name tables. Files of packed archives keep
 * their archive's mapping alive themselves, so a handle may outlive the manager.
 * Lifetime: one instance, created at start-up before anything is read.
 */
class VFSManager : public FileEnumerator, public OCC::Singleton<VFSManager> {
public:
    using FileList = std::vector<FileHandle>;
    using FileTable = std::map<std::string, FileList>;

    enum LookupFlags { ByName = 1, ByPath = 2, ByNameOrPath = 3 };

    VFSManager();
    ~VFSManager() override;

    /** Registers (or replaces) an archive type under its own type name. */
    void registerArchiveType(ArchiveInterface* type);
    ArchiveInterface* getArchiveType(const std::string& typeName) const;

    /**
     * Opens the archive at `path` with the type `typeName` and files everything it holds.
     * False, with one log entry naming the archive, when the path is mounted already,
     * the type is unknown or the archive cannot be opened; earlier mounts are untouched.
     */
    bool mount(const std::string& typeName, const std::string& path);
    /** Adds every file of the archive mounted under exactly `path` again, as the newest of its name. */
    bool rescanArchive(const std::string& path);
    ArchiveHandle getArchive(const std::string& path) const;

    const FileHandle& getFile(const std::string& name, int flags = ByNameOrPath) const;
    const FileHandle& getFirstFile(const std::string& name, int flags = ByNameOrPath) const;
    const FileHandle& lookupFile(const FileTable* table, const std::string& name) const;
    /** The newest file of every key with `extension` (lower case, with its dot), in key order. */
    size_t findFilesByExtension(const std::string& extension, std::list<FileHandle>& out, int flags) const;
    /** The earliest file of every bare name, under its own path. */
    void collectFiles(FileMap& out) const;

    void addFile(const FileHandle& file) override;

    const FileTable& getFilesByName() const { return filesByName; }
    const FileTable& getFilesByPath() const { return filesByPath; }

    static const FileHandle& nullFile();
    static const ArchiveHandle& nullArchive();

private:
    std::map<std::string, ArchiveInterface*> archiveTypes;
    std::map<std::string, ArchiveHandle> archives;
    FileTable filesByName;
    FileTable filesByPath;
};

/** Lower-cases A-Z; every other byte stays as it is. */
std::string lowerKey(const std::string& name);

/**
 * Copies a whole game file into `bytes`: looked up in both name tables of the file system, or,
 * when there is none (tools, tests), on the disk with names matched without case. False when
 * there is no such file; a file that is there but empty gives true and no bytes.
 */
bool readGameFile(const std::string& name, std::vector<uint8_t>& bytes);

/**
 * Appends the outcome of a resource request to base + ".txt" ("name: OK" or
 * "name: FAILED") and the name alone to base + "_OK.txt" or base + "_FAILED.txt".
 */
void LogResourceLookup(const std::string& name, const std::string& base, bool found);

/**
 * Mounts the archives listed under the object "VFS" of the attribute-tree file
 * at `path` (XML or its binary image, read by OIP::loadAttributeTree), in the
 * order its children are kept (by name). Each child has the strings Type and
 * Path and the boolean Recursive; a child without a Type
 * is skipped; Recursive folders go to the directory scan with ".svn" excluded.
 * Returns the number of children whose mount succeeded; failures are logged by
 * the mounts themselves, a missing or damaged list once (by the tree loader for
 * a damaged one).
 */
int mountResourceList(VFSManager& manager, const std::string& path);

}  // namespace VFS
