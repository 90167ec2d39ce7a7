/** @file LogPipe.cpp The log viewer's socket over AF_UNIX. */
#include "platform/LogPipe.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

// Sends log bytes to a Unix stream socket after checking that its folder and the socket belong to
// the calling user. connect drops any earlier connection, checks the path, connects without
// blocking and then switches to blocking sends with a time limit. An m_fd of -1 means off, and
// write then fails at once.
LogPipe::~LogPipe() { close(); }

std::string LogPipe::defaultPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // An unset and an empty variable both give an empty path, which connect refuses.
    if (!dir || !*dir) return std::string();
    return std::string(dir) + "/tarnvale/log.sock";
}

namespace {
// Only a folder and socket of our own that nobody else may enter count.
bool isPrivate(const std::string& socketPath)
{
    size_t slash = socketPath.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : socketPath.substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // 0077 covers the group and other bits: mode 0700 passes, 0750 leaves 0050 and is refused.
    if (st.st_uid != ::getuid() || (st.st_mode & 0077) != 0) return false;
    if (::lstat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    return st.st_uid == ::getuid();
}
} // namespace

bool LogPipe::connect(const std::string& socketPath)
{
    close();
    sockaddr_un addr{};
    // The length must stay below the array size so that a zero byte from addr{} still ends the
    // path.
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path || !isPrivate(socketPath)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    // Entries are written whole; a stalled viewer may delay the game a little, never hang it.
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // 200000 microseconds, so each send waits at most about 0.2 seconds.
    timeval timeout{0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    m_fd = fd;
    return true;
}

bool LogPipe::write(const void* data, size_t size)
{
    if (m_fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // Without MSG_NOSIGNAL, sending to a closed viewer would raise SIGPIPE, which by default
        // ends the process.
        ssize_t n = ::send(m_fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

void LogPipe::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

} // namespace plat
