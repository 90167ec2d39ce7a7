/*
 * Presents one disk folder as an archive whose entries are the regular files directly inside it. A
 * sorted listing feeds both mounting, which makes one file object per entry, and the recursive
 * scan, which asks the manager to mount each folder before going into its subfolders. File objects
 * start out with only a path and a size. The first data request opens and locks the disk file, and
 * closing drops the buffer and the lock until the next request.
 */
#include "engine/vfs/ArchiveFS.h"

#include "platform/Files.h"
#include "engine/vfs/VFSManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <vector>

namespace VFS {
namespace {

struct Entry {
    std::string name;
    bool folder;
    uint64_t size;
};

// The folder's entries in byte order of their names, so mounts come out the same on every disk.
bool listFolder(const std::string& path, std::vector<Entry>& out, std::string* onDisk = nullptr)
{
    const std::string disk = plat::nativePath(path);
    if (onDisk) *onDisk = disk;
    DIR* d = ::opendir(disk.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // A backslash in a disk name would read as a separator in our paths.
        if (name.find('\\') != std::string::npos) continue;
        // stat follows symbolic links, so a link counts as what it points to, and a dangling one
        // is skipped.
        struct stat st;
        if (::stat((disk + "/" + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            out.push_back({name, true, 0});
        else if (S_ISREG(st.st_mode))
            out.push_back({name, false, static_cast<uint64_t>(st.st_size)});
    }
    ::closedir(d);
    // Upper case sorts before lower case: "B.txt" comes ahead of "a.txt".
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(plat::nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileFS::FileFS(const std::string& p, uint32_t s, std::string disk) : File(p), onDisk(std::move(disk)), size(s) {}

FileFS::~FileFS() { close(); }

const uint8_t* FileFS::getData(uint32_t offset, uint32_t length)
{
    // The key is the range as asked, not as resolved: for a 10-byte file, (0, 0) and (0, 10) give
    // the same bytes but are read separately. Asking for a different range frees the buffer, so
    // the pointer returned earlier dies.
    if (view) {
        if (offset == viewOffset && length == viewLength) return view.get();
        view.reset();
    }
    if (fd < 0) {
        size = 0;  // a file that cannot be opened reads as empty
        if (onDisk.empty()) onDisk = plat::nativePath(path);
        const int opened = ::open(onDisk.c_str(), O_RDONLY | O_CLOEXEC);
        if (opened < 0) return nullptr;
        struct stat st;
        // Shared: other readers may hold the file too, a writer may not.
        if (::flock(opened, LOCK_SH | LOCK_NB) != 0 || ::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size > 0xFFFFFFFFll) {
            ::close(opened);
            return nullptr;
        }
        // The descriptor is kept only once every check has passed; after a failure fd stays -1,
        // and the next call tries to open again.
        fd = opened;
        size = static_cast<uint32_t>(st.st_size);
    }
    if (rangeRefused(offset, length, size)) return nullptr;
    // Length 0 means the rest of the file: size 10 with offset 4 reads 6 bytes.
    const size_t count = length ? length : size - offset;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[count]);
    if (!bytes) return nullptr;
    size_t done = 0;
    // pread may deliver less than asked: if 60 of 100 bytes arrive, the next turn reads 40 at
    // offset + 60.
    while (done < count) {
        const ssize_t n = ::pread(fd, bytes.get() + done, count - done, static_cast<off_t>(offset + done));
        if (n <= 0) return nullptr;  // the file shrank or failed under us
        done += static_cast<size_t>(n);
    }
    viewOffset = offset;
    viewLength = length;
    view = std::move(bytes);
    return view.get();
}

void FileFS::close()
{
    view.reset();
    if (fd >= 0) ::close(fd);  // also drops the lock
    fd = -1;
}

// failure_ is set only when the folder exists but cannot be listed; a path that is no folder
// returns false with it empty.
bool ArchiveFS::open(const std::string& p)
{
    path = p;
    failure_.clear();
    if (!isFolder(path)) return false;
    DIR* d = ::opendir(plat::nativePath(path).c_str());
    if (!d) {
        failure_ = "the folder cannot be listed";
        return false;
    }
    ::closedir(d);
    return true;
}

void ArchiveFS::mount(FileEnumerator& enumerator)
{
    std::vector<Entry> entries;
    std::string disk;
    if (!listFolder(path, entries, &disk)) return;
    for (const Entry& e : entries) {
        if (e.folder) continue;
        enumerator.addFile(
            FileHandle(new FileFS(path + "\\" + e.name, static_cast<uint32_t>(e.size), disk + "/" + e.name)));
    }
}

FileHandle ArchiveFS::openFile(const std::string& p)
{
    struct stat st;
    if (::stat(plat::nativePath(p).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return VFSManager::nullFile();
    MappedFile probe;
    if (!probe.open(0, p, MappedFile::ReadOnly)) return VFSManager::nullFile();
    // The probe proves the file can be opened and supplies its size; the returned object finds its
    // disk path itself at the first getData.
    const uint32_t size = probe.getSize();
    probe.close();
    return FileHandle(new FileFS(p, size));
}

bool ArchiveFS::ScanDirectory(VFSManager& manager, const std::string& p, const std::string& exclusion)
{
    // getArchive is asked only if mount fails, which tells an already mounted folder from a
    // refused one. Subfolders are scanned either way, and their results do not affect the return
    // value.
    const bool mounted = manager.mount("filesystem", p) || manager.getArchive(p).get();
    std::vector<Entry> entries;
    if (!listFolder(p, entries)) return mounted;
    for (const Entry& e : entries) {
        if (!e.folder) continue;
        if (!exclusion.empty() && e.name.find(exclusion) != std::string::npos) continue;
        ScanDirectory(manager, p + "\\" + e.name, exclusion);
    }
    return mounted;
}

ArchiveInterface* ArchiveFS::getInterface()
{
    class Interface : public ArchiveInterface {
    public:
        const std::string& getTypeName() const override
        {
            static const std::string name = "filesystem";
            return name;
        }
        Archive* createArchive() const override { return new ArchiveFS; }
        bool canOpen(const std::string& p) const override
        {
            ArchiveFS probe;
            return probe.open(p);
        }
        bool writeArchive(const std::string&, const FileMap&, ArchiveProgressListener*) const override
        {
            return false;
        }
    };
    static Interface instance;
    return &instance;
}

}  // namespace VFS

