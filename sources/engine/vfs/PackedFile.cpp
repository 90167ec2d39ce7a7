/*
 * Supplies what both packed formats build on: the shared mapping of an archive, reads of raw
 * ranges from it, and an output file that deletes itself unless committed. Readers go through
 * mapArchive() and rawData(); writers create the output, write pieces at chosen offsets and finish
 * with commit().
 */
#include "engine/vfs/PackedFile.h"

#include "core/diag/LogStream.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstring>

namespace VFS {

PackedFile::PackedFile(const std::string& p, std::shared_ptr<ArchiveMapping> a, uint32_t offset, uint32_t s)
    : File(p), archive(std::move(a)), dataOffset(offset), size(s)
{
}

PackedFile::~PackedFile() = default;

const uint8_t* PackedFile::rawData(uint32_t offset, uint32_t length)
{
    if (view && offset == viewOffset && length == viewLength) return view;
    // Cleared before the check so that a refused range leaves no view for the shortcut above to
    // match; a hit there has already passed the check.
    view = nullptr;
    if (rangeRefused(offset, length, size)) return nullptr;
    viewOffset = offset;
    viewLength = length;
    view = archive->bytes + dataOffset + offset;
    return view;
}

std::shared_ptr<ArchiveMapping> mapArchive(const std::string& path, std::string& why)
{
    auto m = std::make_shared<ArchiveMapping>();
    if (!m->file.open(0, path, MappedFile::ReadOnly)) {
        why = "cannot be opened, or is empty";
        return nullptr;
    }
    m->size = m->file.getSize();
    m->bytes = m->file.map(0, 0);
    if (!m->bytes) {
        why = "cannot be mapped";
        return nullptr;
    }
    return m;
}

ArchiveOutput::~ArchiveOutput()
{
    if (committed_) return;
    out_.close();
    // `created_` keeps a file that create() could not open, such as one locked by a reader, from
    // being deleted.
    if (created_) std::remove(plat::nativePath(path_).c_str());
}

bool ArchiveOutput::create(uint32_t size)
{
    created_ = out_.open(size, path_, MappedFile::Create);
    return created_;
}

bool ArchiveOutput::write(uint32_t offset, const uint8_t* bytes, size_t count)
{
    // map() takes length 0 as the whole size, so an empty write has to stop here.
    if (count == 0) return true;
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
