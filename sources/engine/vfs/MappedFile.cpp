/*
 * Opens a disk file under a lock, maps ranges of it and keeps a table of the live views. map()
 * depends on a successful open(), and closing or resizing unmaps every view first, which ends the
 * pointers handed out before. A failed open() leaves no descriptor behind, so map() then returns
 * null.
 */
#include "engine/vfs/MappedFile.h"

#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest file the 32-bit sizes of the archive formats can describe.
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;

bool fileSize(int fd, uint64_t& size)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

}  // namespace

uint32_t MappedFile::granularity()
{
    static const uint32_t g = static_cast<uint32_t>(::sysconf(_SC_PAGESIZE));
    return g;
}

MappedFile::MappedFile() { granularity(); }

// The result of open() is dropped here; ask failed() or isOpen() afterwards.
MappedFile::MappedFile(const std::string& path, int kind, uint32_t size) : MappedFile()
{
    open(size, path, kind);
}

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(uint32_t size, const std::string& path, int kind)
{
    // close() zeroes size_, so it has to run before the new size is stored.
    close();
    size_ = size;
    failed_ = false;
    if (kind < ReadOnly || kind > Create || (kind == Create && size == 0)) {
        failed_ = true;
        size_ = 0;
        return false;
    }
    writable_ = kind != ReadOnly;
    int flags = kind == ReadOnly ? O_RDONLY : O_RDWR;
    if (kind == Create) flags |= O_CREAT | O_TRUNC;
    const int fd = ::open(plat::nativePath(path).c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed_ = true;
        size_ = 0;
        return false;
    }
    // Readers share a file (two games or tools on the same data); a writer has it alone,
    // as the archive formats assume.
    struct stat st;
    uint64_t onDisk = 0;
    // LOCK_NB makes a busy file fail at once instead of waiting. The regular-file test turns away
    // directories, which can be opened read-only without an error.
    if (::flock(fd, (writable_ ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !fileSize(fd, onDisk) || onDisk > kMaxFileSize) {
        ::close(fd);
        failed_ = true;
        size_ = 0;
        return false;
    }
    if (kind != Create && size_ == 0) size_ = static_cast<uint32_t>(onDisk);
    if (size_ == 0) {
        // An empty file cannot be mapped.
        ::close(fd);
        failed_ = true;
        return false;
    }
    if (size_ > onDisk) {
        // A mapping larger than the file would fault past its end; a writable file grows to fit,
        // a read-only one cannot be mapped that large.
        if (!writable_ || ::ftruncate(fd, static_cast<off_t>(size_)) != 0) {
            ::close(fd);
            failed_ = true;
            size_ = 0;
            return false;
        }
    }
    fd_ = fd;
    return true;
}

uint8_t* MappedFile::map(uint32_t offset, uint32_t length)
{
    if (fd_ < 0 || size_ == 0) return nullptr;
    // Zero stands for the whole size, so it only fits together with offset 0.
    if (length == 0) length = size_;
    if (static_cast<uint64_t>(offset) + length > size_) return nullptr;
    // mmap() needs a page-aligned file offset. With 4096-byte pages, offset 10000 gives a slack of
    // 1808: the mapping starts at 8192 and the caller gets base + 1808.
    const uint32_t slack = offset % granularity();
    const size_t mapped = static_cast<size_t>(length) + slack;
    const int prot = writable_ ? (PROT_READ | PROT_WRITE) : PROT_READ;
    void* base = ::mmap(nullptr, mapped, prot, MAP_SHARED, fd_, static_cast<off_t>(offset - slack));
    if (base == MAP_FAILED) return nullptr;
    uint8_t* at = static_cast<uint8_t*>(base) + slack;
    views_[at] = View{base, mapped};
    return at;
}

void MappedFile::unmap(const void* pointer)
{
    // munmap() needs the aligned base and the full length, which the table holds under the address
    // the caller knows.
    auto it = views_.find(pointer);
    if (it == views_.end()) return;
    ::munmap(it->second.base, it->second.mappedLength);
    views_.erase(it);
}

void MappedFile::resize(uint32_t newSize)
{
    for (auto& v : views_) ::munmap(v.second.base, v.second.mappedLength);
    views_.clear();
    if (fd_ < 0) return;
    uint64_t onDisk = 0;
    if (!fileSize(fd_, onDisk)) {
        ::close(fd_);
        fd_ = -1;
        failed_ = true;
        size_ = 0;
        return;
    }
    // A size below the file's only narrows what map() accepts; the file on disk keeps its length.
    size_ = newSize ? newSize : static_cast<uint32_t>(onDisk > kMaxFileSize ? kMaxFileSize : onDisk);
    if (size_ > onDisk && (!writable_ || ::ftruncate(fd_, static_cast<off_t>(size_)) != 0)) {
        ::close(fd_);
        fd_ = -1;
        failed_ = true;
        size_ = 0;
    }
}

void MappedFile::close()
{
    for (auto& v : views_) ::munmap(v.second.base, v.second.mappedLength);
    views_.clear();
    if (fd_ >= 0) {
        ::close(fd_);  // also drops the lock
        fd_ = -1;
    }
    size_ = 0;
}
