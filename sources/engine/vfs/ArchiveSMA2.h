/** @file ArchiveSMA2.h Packed archives with compact names and zlib-compressed entries ("sma2"). */
#pragma once

#include "engine/vfs/PackedFile.h"

#include <vector>

namespace VFS {

/**
 * A file of an SMA2 archive. Raw entries are views into the archive;
 * compressed ones are inflated once into a buffer of their own, kept until
 * close().
 */
class FileSMA2 : public PackedFile {
public:
    FileSMA2(const std::string& path, std::shared_ptr<ArchiveMapping> archive, uint32_t dataOffset, uint32_t size,
             uint32_t packedSize);
    const uint8_t* getData(uint32_t offset, uint32_t length) override;
    void close() override;
    uint32_t getPackedSize() const { return packedSize; }

private:
    uint32_t packedSize;  ///< 0 = stored raw
    std::unique_ptr<uint8_t[]> inflated;
};

/**
 * Layout: "SMA", u16 version 2, u32 entry count, u32 directory size D, then D
 * bytes of entries (LEB128 name length N, N name bytes, u32 size, u32
 * packedSize, u32 absolute offset), then the data in directory order: raw, or
 * one zlib stream when packedSize is not 0.
 *
 * open() checks every entry against the file, and a compressed entry may not
 * claim more bytes than its stream could inflate to, so no size read from the
 * file decides an allocation unchecked.
 */
class ArchiveSMA2 : public Archive {
public:
    /** deflate cannot expand a stream by more than this factor (plus a little). */
    static constexpr uint64_t kMaxInflateRatio = 1032;

    bool open(const std::string& path) override;
    void mount(FileEnumerator& enumerator) override;

    /**
     * Writes `files` in key order, compressing an entry when the stream comes
     * out shorter than half its size; reports progress when a listener is given.
     */
    static bool writeArchive(const std::string& path, const FileMap& files, ArchiveProgressListener* progress);
    static ArchiveInterface* getInterface();

private:
    std::shared_ptr<ArchiveMapping> archive;
    std::vector<PackedEntry> entries;
};

}  // namespace VFS
