/** @file ArchiveSMA1.h Packed archives of uncompressed files with a directory in front ("sma1"). */
#pragma once

#include "engine/vfs/PackedFile.h"

#include <vector>

namespace VFS {

/** A file of an SMA1 archive: a view of its bytes inside the archive. */
class FileSMA1 : public PackedFile {
public:
    using PackedFile::PackedFile;
    const uint8_t* getData(uint32_t offset, uint32_t length) override { return rawData(offset, length); }
    void close() override { releaseView(); }
};

/**
 * Layout: "SMA", u16 version 1, u32 entry count, then per entry u16 name
 * length N, N name bytes, u32 size, u32 absolute offset; then the data in
 * directory order. The directory lies within the first 50,000,000 bytes.
 *
 * open() checks every entry against the file (names, sizes, offsets), so a
 * damaged archive is refused whole and never hands out a view past its end.
 */
class ArchiveSMA1 : public Archive {
public:
    static constexpr uint32_t kDirectoryWindow = 50000000;

    bool open(const std::string& path) override;
    void mount(FileEnumerator& enumerator) override;

    /** Writes `files` in key order; false (nothing left behind) when it cannot. */
    static bool writeArchive(const std::string& path, const FileMap& files);
    static ArchiveInterface* getInterface();

private:
    std::shared_ptr<ArchiveMapping> archive;
    std::vector<PackedEntry> entries;
};

}  // namespace VFS
