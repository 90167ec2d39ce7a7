/** @file PackedFile.h What the files of the packed archive formats share. */
#pragma once

#include "engine/vfs/MappedFile.h"
#include "engine/vfs/VFSFile.h"

#include <memory>

namespace VFS {

/**
 * The one read-only mapping of a packed archive: the whole file, mapped once
 * when the archive opens and shared by every file of it.
 */
struct ArchiveMapping {
    MappedFile file;
    const uint8_t* bytes = nullptr;  ///< the whole archive
    uint32_t size = 0;
};

/**
 * A file stored inside a packed archive: its bytes lie in the archive's
 * mapping, which the file keeps alive itself, so a handle that outlives its
 * archive or the manager still reads correctly. The directory was checked
 * against the archive's size when it opened, so no read reaches past its end.
 */
class PackedFile : public File {
public:
    PackedFile(const std::string& path, std::shared_ptr<ArchiveMapping> archive, uint32_t dataOffset, uint32_t size);
    ~PackedFile() override;

    uint32_t getSize() const override { return size; }
    uint32_t getDataOffset() const { return dataOffset; }

protected:
    /** The raw-bytes read: the requested range inside the archive's mapping. */
    const uint8_t* rawData(uint32_t offset, uint32_t length);
    void releaseView() { view = nullptr; }

    std::shared_ptr<ArchiveMapping> archive;
    const uint8_t* view = nullptr;
    uint32_t viewOffset = 0;
    uint32_t viewLength = 0;
    uint32_t dataOffset;
    uint32_t size;
};

/** One directory entry as the packed formats keep it in memory. */
struct PackedEntry {
    std::string name;
    uint32_t size = 0;
    uint32_t packedSize = 0;  ///< 0 = stored raw (always for SMA1)
    uint32_t offset = 0;
};

/**
 * The output of an archive writer: created at its full directory size, grown
 * as data is appended, removed again when writing fails half-way.
 */
class ArchiveOutput {
public:
    explicit ArchiveOutput(const std::string& path) : path_(path) {}
    ~ArchiveOutput();
    bool create(uint32_t size);
    /** Copies `bytes` to `offset`, growing the file first when it ends before offset + count. */
    bool write(uint32_t offset, const uint8_t* bytes, size_t count);
    void commit() { committed_ = true; out_.close(); }
    MappedFile& file() { return out_; }

private:
    std::string path_;
    MappedFile out_;
    bool created_ = false;
    bool committed_ = false;
};

/** Opens and maps a whole archive; null, with `why` set, when that fails. */
std::shared_ptr<ArchiveMapping> mapArchive(const std::string& path, std::string& why);

/** Logs a writer failure naming the archive; always false. */
bool writerFailed(const char* where, const std::string& path, const std::string& why);

}  // namespace VFS
