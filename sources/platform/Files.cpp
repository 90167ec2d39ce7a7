/** @file Files.cpp Paths and files on POSIX calls. */
#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Turns game paths into paths on a case-sensitive disk and runs file operations on them through
// POSIX calls. nativePath builds the disk path component by component, and scans a folder only
// when the exact spelling is absent. The operations on files and folders resolve their paths
// through it, while isPlainFileName and isRelativeGamePath judge the text alone. Failures come
// back as false, Failed, -1 or an empty result. OutputFile keeps its descriptor and its last errno
// together, and writeFile is built on it.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

// lstat looks at the entry itself, so a link whose target is gone still counts as present and its
// exact spelling is kept.
bool exists(const std::string& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Finds the name in folder `dir` that equals `name` ignoring A-Z case.
bool findCaseVariant(const std::string& dir, const std::string& name, std::string& found)
{
    // An empty dir is the start of a relative path, so the working folder is scanned.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        // readdir has no fixed order, so the smallest name is kept to make the choice repeatable:
        // of "Data" and "DATA", "DATA" wins because 'A' sorts before 'a'. The any flag is needed
        // for the first match, as no name is less than an empty found.
        if (sameIgnoringAsciiCase(n, name) && (!any || n < found)) {
            found.assign(n);
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

} // namespace

std::string nativePath(std::string_view gamePath)
{
    std::string result;
    bool absolute = !gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\');
    bool trailing = !gamePath.empty() && (gamePath.back() == '/' || gamePath.back() == '\\');
    if (absolute) result = "/";
    bool resolving = true;  // stops once a component is missing: nothing below it exists
    size_t i = 0;
    // The bound is inclusive because i may equal the size after a final separator, where substr
    // still gives an empty component. For "a/b", i runs 0, 2, 4 and the loop ends.
    while (i <= gamePath.size()) {
        size_t j = i;
        while (j < gamePath.size() && gamePath[j] != '/' && gamePath[j] != '\\') ++j;
        std::string comp(gamePath.substr(i, j - i));
        i = j + 1;
        // Doubled, leading and final separators give empty components and vanish here; the flags
        // taken above restore the leading and final one.
        if (comp.empty() || comp == ".") continue;
        std::string dir = result;
        std::string candidate = result;
        if (!candidate.empty() && candidate.back() != '/') candidate += '/';
        candidate += comp;
        // ".." is never looked up or folded away, so "a/../b" keeps its steps and the kernel
        // resolves them.
        if (resolving && comp != ".." && !exists(candidate)) {
            std::string variant;
            if (findCaseVariant(dir, comp, variant)) {
                // candidate ends in comp, so cutting that length leaves the folder and its
                // separator in place for the name found on disk.
                candidate.resize(candidate.size() - comp.size());
                candidate += variant;
            } else {
                resolving = false;
            }
        }
        result = std::move(candidate);
    }
    if (result.empty()) result = ".";
    // The root already ends in a separator, so "\" gives "/" and not "//".
    if (trailing && result.back() != '/') result += '/';
    return result;
}

bool fileExists(std::string_view path)
{
    struct stat st;
    // stat follows links, so a link to a regular file counts as a file.
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(std::string_view path)
{
    struct stat st;
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectory(std::string_view path)
{
    std::string p = nativePath(path);
    if (::mkdir(p.c_str(), 0755) == 0) return true;
    struct stat st;
    // EEXIST also arises when a file has the name, so stat must confirm a folder. errno is tested
    // first because stat may overwrite it.
    return errno == EEXIST && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir tests and creates in one step, so of two callers racing for a name only one gets Created.
// Since nativePath runs first, asking for "Save" beside an existing "save" gives Exists.
MakeFolderResult createDirectoryExclusive(std::string_view path)
{
    const std::string p = nativePath(path);
    if (::mkdir(p.c_str(), 0755) == 0) return MakeFolderResult::Created;
    return errno == EEXIST ? MakeFolderResult::Exists : MakeFolderResult::Failed;
}

namespace {

bool isPlainComponent(std::string_view name)
{
    // A zero byte is refused because c_str() would end the name there, and the kernel would see a
    // shorter name than the one checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

/// Removes the entry `name` of the open folder `dir`: a folder with its contents, anything else by unlink.
bool removeEntryAt(int dir, const std::string& name, int depth)
{
    struct stat st;
    // An entry already gone counts as removed. Without AT_SYMLINK_NOFOLLOW a link to a folder
    // would be taken for the folder itself.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dir, name.c_str(), 0) == 0;
    // The top folder has depth 0, so folders down to depth 64 are entered. Each level holds an
    // open descriptor during the recursion.
    if (depth > 64) return false;
    // O_NOFOLLOW makes the open fail if a link has taken the folder's place since the check above.
    const int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) return false;
    // On success the DIR owns sub and closedir releases it; only the failure path closes sub
    // directly.
    DIR* d = ::fdopendir(sub);
    if (!d) {
        ::close(sub);
        return false;
    }
    // The names are collected before anything is deleted, because readdir need not give reliable
    // results for a folder changing under it.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string n(e->d_name);
        if (n != "." && n != "..") names.push_back(n);
    }
    bool ok = true;
    // The call stands left of && so that one failure does not keep the remaining entries from
    // being tried.
    for (const std::string& n : names) ok = removeEntryAt(::dirfd(d), n, depth + 1) && ok;
    ::closedir(d);
    return ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 && ok;
}

// Gives the absolute path with links resolved, or an empty string when the folder cannot be
// resolved. An empty path means the working folder.
std::string realFolder(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.empty() ? "." : path.c_str(), buffer) ? std::string(buffer) : std::string();
}

}  // namespace

bool removeFolderInside(std::string_view root, std::string_view name)
{
    if (!isPlainComponent(name)) return false;
    const int dir = ::open(nativePath(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    // The joined path is resolved only to learn the spelling on disk: with "Old" in "saves", the
    // name "old" gives the entry "Old". The removal then works from the opened root descriptor.
    const std::string native = nativePath(std::string(root) + "/" + std::string(name));
    const std::string entry = native.substr(native.find_last_of('/') + 1);
    const bool ok = removeEntryAt(dir, entry, 0);
    ::close(dir);
    return ok;
}

bool deleteFileInside(std::string_view root, std::string_view path)
{
    const std::string file = nativePath(path);
    const size_t slash = file.find_last_of('/');
    const std::string folder = realFolder(slash == std::string::npos ? std::string() : file.substr(0, slash));
    const std::string top = realFolder(nativePath(root));
    if (folder.empty() || top.empty()) return false;
    // The added separator stops a mere shared prefix from matching: for top "/game/save", the
    // first 11 characters of "/game/save2" are compared with "/game/save/" and differ.
    if (folder != top && folder.compare(0, top.size() + 1, top + "/") != 0) return false;
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(file.c_str()) == 0;
}

std::vector<std::string> listSubfolders(std::string_view path)
{
    std::vector<std::string> folders;
    const std::string base = nativePath(path);
    for (const std::string& name : listDirectory(path)) {
        struct stat st;
        if (::lstat((base + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) folders.push_back(name);
    }
    return folders;
}

bool copyFile(std::string_view from, std::string_view to, bool overwrite)
{
    std::string src = nativePath(from), dst = nativePath(to);
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // With O_CREAT, O_EXCL makes the open fail when the target exists, so no separate existence
    // check is needed.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    int out = ::open(dst.c_str(), flags, 0644);
    if (out < 0) {
        // close may change errno, so the reason for the failed open is kept for lastErrorText.
        int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        // write may take only part of the block: after 40000 of 65536 bytes, the next call starts
        // at offset 40000 with 25536 left.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) { ok = false; break; }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(out) != 0) ok = false;
    return ok;
}

bool deleteFile(std::string_view path)
{
    return ::unlink(nativePath(path).c_str()) == 0;
}

// The target is resolved as well, so renaming to "Save.dat" when only "save.dat" exists replaces
// that file and keeps its spelling.
bool renameFile(std::string_view from, std::string_view to)
{
    return ::rename(nativePath(from).c_str(), nativePath(to).c_str()) == 0;
}

int64_t fileSize(std::string_view path)
{
    struct stat st;
    if (::stat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

namespace {
template <class Bytes>
bool readInto(std::string_view path, Bytes& out)
{
    out.clear();
    int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A folder can be opened read-only, so the type is checked on the open descriptor before its
    // size is used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    bool ok = true;
    for (;;) {
        // Room is needed even at the expected end, since a read of zero bytes would look like end
        // of file. A 100-byte file fills the buffer, which grows to 4196; the next read returns 0
        // and the final resize trims it to 100.
        if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
        ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    out.resize(ok ? got : 0);
    return ok;
}
} // namespace

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // The unsigned type matters: std::isalnum is undefined for negative values other than EOF,
    // which a plain char above 0x7F could give.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.')) return false;
    return name.front() != ' ' && name.front() != '.';
}

bool isRelativeGamePath(std::string_view path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        // Only a whole ".." component is refused: "a/../b" fails, while "a/..b" passes.
        if (path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

bool readFile(std::string_view path, std::string& out) { return readInto(path, out); }
bool readFile(std::string_view path, std::vector<uint8_t>& out) { return readInto(path, out); }

bool writeFile(std::string_view path, const void* data, size_t size)
{
    OutputFile f;
    if (!f.open(path, OutputFile::Mode::Replace)) return false;
    bool ok = f.write(data, size);
    // close stands first so that it runs, and its failure counts, even when the write has failed.
    return f.close() && ok;
}

std::vector<std::string> listDirectory(std::string_view path)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(nativePath(path).c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n(e->d_name);
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    // Sorting is by byte value, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::string lastErrorText()
{
    // errno holds only the latest failure, so call this before any other call that may change it.
    return std::strerror(errno);
}

OutputFile::~OutputFile() { close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept : m_fd(other.m_fd), m_error(other.m_error)
{
    // Ownership moves with the descriptor; otherwise the other object's destructor would close the
    // file in use here.
    other.m_fd = -1;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    // Without this test a self-move would close the file and lose it.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

bool OutputFile::open(std::string_view path, Mode mode)
{
    close();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    m_fd = ::open(nativePath(path).c_str(), flags, 0644);
    m_error = m_fd < 0 ? errno : 0;
    return m_fd >= 0;
}

bool OutputFile::write(const void* data, size_t size)
{
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO is recorded to keep lastError from
            // reading 0 after a failure.
            m_error = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool OutputFile::close()
{
    if (m_fd < 0) return true;
    int rc = ::close(m_fd);
    // Cleared even when close fails, since the number may soon belong to another file and must not
    // be closed twice. A later close, such as the destructor's, then does nothing.
    m_fd = -1;
    if (rc != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

} // namespace plat
