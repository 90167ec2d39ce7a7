/** @file DebugPipe.cpp The developer's console socket over AF_UNIX SOCK_SEQPACKET. */
#include "platform/DebugPipe.h"

#include "platform/Clock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

// The kernel recorded these values when the peer connected, so they do not depend on anything the
// client sends. A reply of another size counts as failure, which keeps a half-filled uid from
// being compared.
bool readPeerCredentials(int fd, uint32_t& uid, int32_t& pid)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
    uid = uint32_t(credentials.uid);
    pid = int32_t(credentials.pid);
    return true;
}

// One reader for the whole process, shared by every server object; a replacement set through
// setPeerUidReader() applies from the next accepted connection.
DebugPipeServer::PeerUidReader g_peerReader = readPeerCredentials;

// Ticks are turned into double before the multiplication, so times 1000 cannot overflow an
// integer: 2,500,000 ticks at 1,000,000 per second give 2500.
int64_t systemMilliseconds() { return int64_t(double(perfCounter()) * 1000.0 / double(perfFrequency())); }

DebugPipeServer::ClockReader g_clock = systemMilliseconds;

// "/a/b/debug.sock" gives "/a/b", "debug.sock" gives "." and "/debug.sock" gives "/", so the
// result is never empty and can go straight to lstat.
std::string folderOf(const std::string& socketPath)
{
    const size_t slash = socketPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : socketPath.substr(0, slash);
}

/// A directory of ours (not a link to one) that nobody else may enter or read.
bool folderIsPrivate(const std::string& folder)
{
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The mask covers all group and other bits: 0700 passes, while 0750 leaves 0050 and fails.
    return st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

bool fillAddress(const std::string& socketPath, sockaddr_un& addr)
{
    addr = sockaddr_un{};
    // The >= keeps one byte for the closing zero, which memcpy does not copy; it comes from the
    // zeroed address.
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size());
    return true;
}

/// Whether a server answers at the path now (a game of this user that still runs).
bool someoneListens(const sockaddr_un& addr)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A socket file whose server has ended refuses the connection. A running server merely sees a
    // client that connects and closes again without a message.
    const bool listening = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return listening;
}

// Reads errno as it stands at the call, so callers build their message before they close a
// descriptor, which could overwrite it.
std::string errnoText() { return std::strerror(errno); }

}  // namespace

DebugPipeServer::~DebugPipeServer() { close(); }

std::string DebugPipeServer::defaultPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // Unset and empty both give an empty path, which open() then refuses through fillAddress().
    if (!dir || !*dir) return std::string();
    return std::string(dir) + "/tarnvale/debug.sock";
}

void DebugPipeServer::setPeerUidReader(PeerUidReader reader) { g_peerReader = reader ? reader : readPeerCredentials; }

void DebugPipeServer::setClockReader(ClockReader reader) { g_clock = reader ? reader : systemMilliseconds; }

// The members are set only after the last step that can fail, so a failed open leaves the server
// closed, even if it was open before. The folder is checked before the socket's path is looked at:
// in a folder closed to others, no other ordinary user can swap the file between the check, the
// unlink and the bind.
bool DebugPipeServer::open(const std::string& socketPath, std::string& why)
{
    close();
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr)) {
        why = "the socket's path is empty or longer than " + std::to_string(sizeof addr.sun_path - 1) + " bytes";
        return false;
    }
    const std::string folder = folderOf(socketPath);
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) {
        // Only the last folder is made: the runtime folder above it is the system's.
        if (errno != ENOENT || ::mkdir(folder.c_str(), 0700) != 0) {
            why = "the folder \"" + folder + "\" cannot be made: " + errnoText();
            return false;
        }
    }
    // Runs for a folder just made as well as for one found, so both must meet the same conditions.
    if (!folderIsPrivate(folder)) {
        why = "the folder \"" + folder + "\" is not a folder of this user closed to everyone else";
        return false;
    }
    if (::lstat(socketPath.c_str(), &st) == 0) {
        // Whatever else lies at the path is refused rather than deleted, so a wrong path does not
        // cost the user a file.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            why = "\"" + socketPath + "\" is there already and is not a socket of this user";
            return false;
        }
        // Must come before the unlink, which would otherwise take the path away from a running
        // game. A dead socket's file has to go, because bind fails on a path that exists.
        if (someoneListens(addr)) {
            why = "another game listens on \"" + socketPath + "\"";
            return false;
        }
        ::unlink(socketPath.c_str());  // left by a game that ended without closing it
    }
    // acceptWaiting() relies on the listener being non-blocking: accept4 has to fail at once when
    // the queue is empty, or the frame would hang there.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = "no socket: " + errnoText();
        return false;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, kMaxConnections) != 0) {
        why = "cannot listen on \"" + socketPath + "\": " + errnoText();
        ::close(fd);
        return false;
    }
    // The folder keeps others out already; the socket itself is the user's alone as well.
    ::chmod(socketPath.c_str(), 0600);
    // When the file cannot be examined the inode stays 0, and close() then leaves the file alone
    // because the numbers do not match.
    m_inode = ::lstat(socketPath.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
    m_listener = fd;
    m_path = socketPath;
    return true;
}

void DebugPipeServer::close()
{
    while (!m_connections.empty()) drop(m_connections.size() - 1);
    // Makes a second close harmless; both open() and the destructor call this without asking
    // whether the server is open.
    if (m_listener < 0) return;
    ::close(m_listener);
    m_listener = -1;
    struct stat st;
    // Another game may have taken the path over since; its socket stays.
    if (!m_path.empty() && ::lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && uint64_t(st.st_ino) == m_inode)
        ::unlink(m_path.c_str());
    m_path.clear();
    m_inode = 0;
}

// Later entries move down by one, so references and indexes at or past this one are stale
// afterwards.
void DebugPipeServer::drop(size_t index)
{
    ::close(m_connections[index].fd);
    m_connections.erase(m_connections.begin() + std::ptrdiff_t(index));
}

DebugPipeServer::PollResult DebugPipeServer::poll()
{
    PollResult result;
    if (m_listener < 0) return result;
    // Accepting first lets a client that connected and sent between two frames have its message
    // read in this same poll.
    acceptWaiting(result);
    readWaiting(result);
    return result;
}

void DebugPipeServer::acceptWaiting(PollResult& result)
{
    for (int i = 0; i < kMaxAcceptsPerPoll; ++i) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // nobody waits (or a client gave up while waiting)
        uint32_t uid = 0;
        int32_t pid = 0;
        if (!g_peerReader(fd, uid, pid)) {
            result.refusals.push_back("a connection whose peer cannot be told was closed");
            ::close(fd);
            continue;
        }
        if (uid != uint32_t(::geteuid())) {
            result.refusals.push_back("a connection of user " + std::to_string(uid) + " (process " + std::to_string(pid) +
                                      ") was closed: only user " + std::to_string(::geteuid()) + " may send");
            ::close(fd);
            continue;
        }
        const int64_t now = g_clock();
        // Only a peer that passed the user check gets this far, so a foreign one cannot push out
        // an open connection. makeRoom() runs only when the table is full and frees one place,
        // which keeps the bound.
        if (int(m_connections.size()) >= kMaxConnections && !makeRoom(now, result)) {
            result.refusals.push_back("a connection of process " + std::to_string(pid) + " was closed: " +
                                      std::to_string(kMaxConnections) + " are open already");
            ::close(fd);
            continue;
        }
        // Numbers go on rising even across close() and open(), so a late answer cannot reach a
        // different, newer client.
        m_connections.push_back({m_nextNumber++, fd, now, now});
    }
}

bool DebugPipeServer::makeRoom(int64_t now, PollResult& result)
{
    // The size serves as "none found yet"; it remains so when every connection has a message
    // waiting.
    size_t quietest = m_connections.size();
    for (size_t i = 0; i < m_connections.size(); ++i) {
        Connection& c = m_connections[i];
        // A message that waits unread is no silence: the game was busy (a map loading), not the client.
        char first;
        // The peek leaves the message queued for readWaiting(). A closed or silent peer gives 0 or
        // -1 and stays a candidate.
        if (::recv(c.fd, &first, 1, MSG_DONTWAIT | MSG_PEEK) > 0) {
            c.lastActive = now;
            continue;
        }
        if (quietest == m_connections.size() || c.lastActive < m_connections[quietest].lastActive) quietest = i;
    }
    const int64_t yield = int64_t(kYieldSeconds) * 1000;
    // With a last message at 10,000 ms, the connection yields at 15,000 but not at 14,999; in that
    // case the choice by age below still follows.
    if (quietest != m_connections.size() && now - m_connections[quietest].lastActive >= yield) {
        result.refusals.push_back("a connection quiet for " + std::to_string((now - m_connections[quietest].lastActive) / 1000) +
                                  " s was closed to make room for a new one");
        drop(quietest);
        return true;
    }
    // Every one talks: the one served the longest gives way, so clients that keep sending take turns with newcomers.
    size_t oldest = 0;
    for (size_t i = 1; i < m_connections.size(); ++i)
        if (m_connections[i].openedAt < m_connections[oldest].openedAt) oldest = i;
    // A connection opened at 2,000 ms yields at 9,000 even if it spoke at 8,000. Those accepted
    // moments ago are too young, so a burst of newcomers cannot displace one another.
    if (m_connections.empty() || now - m_connections[oldest].openedAt < yield) return false;
    result.refusals.push_back("a connection open for " + std::to_string((now - m_connections[oldest].openedAt) / 1000) +
                              " s was closed to make room for a new one");
    drop(oldest);
    return true;
}

void DebugPipeServer::readWaiting(PollResult& result)
{
    const int64_t now = g_clock();
    const int64_t idleLimit = int64_t(kIdleSeconds) * 1000;
    char buffer[kMaxMessage];
    // The index advances only when the connection stays, since drop() moves the next one into its
    // place.
    for (size_t i = 0; i < m_connections.size();) {
        Connection& c = m_connections[i];
        bool closed = false;
        for (int reads = 0; reads < kMaxReadsPerPoll; ++reads) {
            // MSG_TRUNC: the packet's whole length comes back even when it did not fit.
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
            if (n < 0) {
                // The retry uses up one of the reads, so interruptions cannot prolong the loop.
                if (errno == EINTR) continue;
                // An empty queue is the normal end of reading; other errors end the connection.
                closed = errno != EAGAIN && errno != EWOULDBLOCK;
                break;
            }
            if (n == 0) {  // the client closed its end
                closed = true;
                break;
            }
            c.lastActive = now;
            // n is the packet's real length: 5000 is refused although only 4096 bytes were stored,
            // and exactly 4096 is accepted.
            if (size_t(n) > sizeof buffer) {
                result.refusals.push_back("a message of " + std::to_string(n) + " bytes was refused (at most " +
                                          std::to_string(kMaxMessage) + ") and its connection closed");
                const std::string refusal = "refused: a message is at most " + std::to_string(kMaxMessage) + " bytes";
                ::send(c.fd, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                closed = true;
                break;
            }
            // The text ends at its first zero byte, or with the packet when it has none.
            const size_t length = ::strnlen(buffer, size_t(n));
            // "ok", a zero byte and "rest" arrive as "ok". Messages taken before the client closed
            // are still delivered, though answer() will then find no connection.
            result.messages.push_back({c.number, std::string(buffer, length)});
        }
        // Exactly 30,000 ms of silence is still allowed. lastActive was refreshed by the reads
        // above, so a message that waited through a long frame counts as activity.
        if (!closed && now - c.lastActive > idleLimit) closed = true;
        if (closed)
            drop(i);
        else
            ++i;
    }
}

void DebugPipeServer::answer(int connection, const std::string& text)
{
    for (const Connection& c : m_connections)
        if (c.number == connection) {
            // The client's buffer has the same bound. The send neither waits nor raises SIGPIPE,
            // so an answer that cannot be delivered is dropped instead of stalling or ending the
            // game.
            const size_t size = text.size() < kMaxMessage ? text.size() : kMaxMessage;
            ::send(c.fd, text.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL);
            return;
        }
}

bool isPrivateSocket(const std::string& socketPath)
{
    if (!folderIsPrivate(folderOf(socketPath))) return false;
    struct stat st;
    return ::lstat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

// answer carries the game's text only when the result is true; otherwise it holds the reason for
// the failure.
bool sendDebugPipeText(const std::string& socketPath, const std::string& text, int timeoutMs, std::string& answer)
{
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr)) {
        answer = "the socket's path is empty or too long";
        return false;
    }
    if (!isPrivateSocket(socketPath)) {
        answer = "no private socket of this user at \"" + socketPath + "\" (is the game running with g_NeedDebugPipe?)";
        return false;
    }
    // The closing zero counts towards the bound: 4095 characters pass, 4096 do not.
    if (text.size() + 1 > DebugPipeServer::kMaxMessage) {
        answer = "the text is longer than " + std::to_string(DebugPipeServer::kMaxMessage - 1) + " bytes";
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        answer = "cannot connect to \"" + socketPath + "\": " + errnoText();
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string packet = text;
    packet.push_back('\0');
    // The cast keeps the comparison signed, so a result of -1 is seen as a failure. A packet goes
    // out whole, so there is no remainder to send.
    if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != ssize_t(packet.size())) {
        answer = "the text could not be sent: " + errnoText();
        ::close(fd);
        return false;
    }
    pollfd waiting{fd, POLLIN, 0};
    int ready;
    do ready = ::poll(&waiting, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        answer = "no answer within " + std::to_string(timeoutMs) + " ms";
        ::close(fd);
        return false;
    }
    char buffer[DebugPipeServer::kMaxMessage];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    // poll also reports a hang-up as ready, so being ready does not yet mean that an answer came.
    if (n <= 0) {
        answer = "the game closed the connection without an answer";
        return false;
    }
    // The length comes from the packet, since answer() sends no closing zero.
    answer.assign(buffer, size_t(n));
    return true;
}

}  // namespace plat
