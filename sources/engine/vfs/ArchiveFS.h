/** @file ArchiveFS.h A folder on disk as an archive of the virtual file system. */
#pragma once

#include "engine/vfs/MappedFile.h"
#include "engine/vfs/VFSFile.h"

#include <memory>

namespace VFS {

class VFSManager;

/**
 * A file of a folder archive: holds its disk file open (with a shared lock,
 * which keeps writers out) only while a reader holds its data, so the disk file is
 * free again after close(). The bytes are read into a buffer of its own:
 * on Linux, unmapping a view of a small file costs more than reading it.
 */
class FileFS : public File {
public:
    /** `onDisk`: the file's disk path when already known (from a folder listing). */
    FileFS(const std::string& path, uint32_t size, std::string onDisk = std::string());
    ~FileFS() override;

    uint32_t getSize() const override { return size; }
    const uint8_t* getData(uint32_t offset, uint32_t length) override;
    void close() override;

private:
    std::string onDisk;                   ///< where the disk file is; found from `path` when empty
    int fd = -1;                          ///< open between getData and close
    std::unique_ptr<uint8_t[]> view;      ///< the bytes of the last range read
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
