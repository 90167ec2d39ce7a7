/** @file ArchiveFS.h A folder on disk as an archive of the virtual file system. */
#pragma once

#include "engine/MappedFile.h"
#include "engine/VFSFile.h"

#include <memory>

namespace VFS {

class VFSManager;

/**
 * A file of a folder archive: maps its disk file only while a reader holds
 * its data, so the disk file is free again after close().
 */
class FileFS : public File {
public:
    FileFS(const std::string& path, uint32_t size);
    ~FileFS() override;

    uint32_t getSize() const override { return size; }
    const uint8_t* getData(uint32_t offset, uint32_t length) override;
    void close() override;

private:
    std::unique_ptr<MappedFile> mapping;  ///< open between getData and close
    const uint8_t* view = nullptr;
    uint32_t viewOffset = 0;
    uint32_t viewLength = 0;
    uint32_t size;
};

/**
 * Every file directly inside one folder (type name "filesystem"); subfolders
 * get archives of their own through ScanDirectory. The folder is listed by
 * path: the process's current folder is never changed.
 */
class ArchiveFS : public Archive {
public:
    bool open(const std::string& path) override;
    void mount(FileEnumerator& enumerator) override;
    FileHandle openFile(const std::string& path) override;

    /**
     * Mounts `path` and then, depth first, every subfolder whose name does not
     * contain `exclusion` (case-sensitive), each before its own subfolders.
     * True when `path` itself is mounted (now or before).
     */
    static bool ScanDirectory(VFSManager& manager, const std::string& path, const std::string& exclusion);

    static ArchiveInterface* getInterface();

private:
    std::string path;  ///< as passed to open, not made absolute
};

}  // namespace VFS
