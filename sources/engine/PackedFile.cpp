/*
 * Reads ranges of a packed file through the shared mapping of its archive, and writes new files
 * through a mapping that grows as needed. A reader holds one view at a time, so asking for a
 * different range ends the pointer given before. An output that was not committed is closed and
 * removed by its destructor.
 */
#include "engine/PackedFile.h"

#include "core/LogStream.h"
#include "engine/DiskPath.h"

#include <cstdio>
#include <cstring>

namespace VFS {

PackedFile::PackedFile(const std::string& p, std::shared_ptr<MappedFile> a, uint32_t offset, uint32_t s)
    : File(p), archive(std::move(a)), dataOffset(offset), size(s)
{
}

PackedFile::~PackedFile() { releaseView(); }

const uint8_t* PackedFile::rawData(uint32_t offset, uint32_t length)
{
    if (view) {
        if (offset == viewOffset && length == viewLength) return view;
        releaseView();
    }
    if (rangeRefused(offset, length, size)) return nullptr;
    viewOffset = offset;
    // Kept as asked: a second request with length 0, meaning up to the end, then finds this view
    // again.
    viewLength = length;
    // The directory was checked against the archive's size at open, so this stays inside the file.
    view = archive->map(dataOffset + offset, length ? length : size - offset);
    return view;
}

void PackedFile::releaseView()
{
    if (view) archive->unmap(view);
    view = nullptr;
}

ArchiveOutput::~ArchiveOutput()
{
    if (committed_) return;
    out_.close();
    if (created_) std::remove(diskPath(path_).c_str());
}

bool ArchiveOutput::create(uint32_t size)
{
    created_ = out_.open(size, path_, MappedFile::Create);
    return created_;
}

bool ArchiveOutput::write(uint32_t offset, const uint8_t* bytes, size_t count)
{
    if (count == 0) return true;
    // Added in 64 bits: offset 0xFFFFFFF0 plus 0x20 is 0x100000010 and refused, where 32 bits
    // would wrap to 0x10.
    const uint64_t end = static_cast<uint64_t>(offset) + count;
    if (end > 0xFFFFFFFFull) return false;
    if (end > out_.getSize()) {
        out_.resize(static_cast<uint32_t>(end));
        if (out_.failed()) return false;
    }
    uint8_t* at = out_.map(offset, static_cast<uint32_t>(count));
    if (!at) return false;
    std::memcpy(at, bytes, count);
    out_.unmap(at);
    return true;
}

bool writerFailed(const char* where, const std::string& path, const std::string& why)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << where << ": cannot write \"" << path << "\": " << why;
    OCC::LogStream::endl(log);
    return false;
}

}  // namespace VFS
