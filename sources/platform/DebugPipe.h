/** @file DebugPipe.h The developer's console socket: a private local server the game polls, and its client. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

/**
 * A local socket that takes lines of Lua text from a developer's tool on this machine and
 * sends each one a short answer.
 *
 * Only the user who runs the game may talk to it: the socket lives in a folder that only the
 * user can enter ($XDG_RUNTIME_DIR/tarnvale, mode 0700, checked before use, never followed
 * through a link), and every connection's peer is asked who it is (SO_PEERCRED); a peer of
 * another user is closed at once. A message is one packet (SOCK_SEQPACKET) of at most
 * kMaxMessage bytes; a longer one closes its connection unread. At most kMaxConnections stay
 * open. A connection that comes while they are all open takes the place of the one that has sent
 * nothing for the longest, once that one has been quiet for kYieldSeconds (so clients that connect
 * and say nothing cannot keep everyone else out until the idle limit); when every one talks, it
 * takes the place of the one open the longest, once that one has been open for kYieldSeconds (so
 * clients that keep sending cannot keep everyone else out either); otherwise it is closed as it
 * comes.
 *
 * There is no thread: the owner polls once a frame, which accepts, checks and reads what
 * waits and never blocks, so nothing runs after close() and nothing is shared.
 *
 * Owns: the listening socket, the open connections and the socket's file (removed on close
 * when it is still ours). Main thread only.
 */
class DebugPipeServer {
public:
    static constexpr size_t kMaxMessage = 4096;   ///< bytes of one message, its closing zero byte included
    static constexpr int kMaxConnections = 4;     ///< open at once; the listener's backlog is as long
    static constexpr int kMaxAcceptsPerPoll = 32; ///< a flood costs one frame this much at most
    static constexpr int kMaxReadsPerPoll = 16;   ///< messages taken from one connection per poll
    static constexpr int kIdleSeconds = 30;       ///< a connection that sends nothing for so long is closed
    static constexpr int kYieldSeconds = 5;       ///< a connection quiet for so long gives way to a newcomer

    /// One message: the connection it came on (answer with that number) and its text.
    struct Message {
        int connection = -1;
        std::string text;
    };
    /// What one poll found.
    struct PollResult {
        std::vector<Message> messages;
        /// One line per connection refused or ended for a fault (another user, too many open,
        /// a message past the bound), for the owner's log.
        std::vector<std::string> refusals;
    };

    /// Tells who the peer of a connected socket is; false when it cannot be told.
    using PeerUidReader = bool (*)(int fd, uint32_t& uid, int32_t& pid);
    /// The time in milliseconds, from any fixed start.
    using ClockReader = int64_t (*)();

    DebugPipeServer() = default;
    ~DebugPipeServer();
    DebugPipeServer(const DebugPipeServer&) = delete;
    DebugPipeServer& operator=(const DebugPipeServer&) = delete;

    /// "$XDG_RUNTIME_DIR/tarnvale/debug.sock", or empty when the variable is not set.
    static std::string defaultPath();

    /**
     * Listens at socketPath, making its folder (mode 0700) when missing. False, with the reason
     * in why, when the folder is not private, the path is too long, something else lies there,
     * another game listens there already, or the socket cannot be made.
     */
    bool open(const std::string& socketPath, std::string& why);
    bool isOpen() const { return m_listener >= 0; }
    const std::string& path() const { return m_path; }
    /// Closes every connection and the listener and removes the socket's file.
    void close();

    /// Accepts and reads what waits; never waits itself.
    PollResult poll();
    /// Sends the answer to a message (cut to kMaxMessage bytes); a connection gone meanwhile is skipped.
    void answer(int connection, const std::string& text);
    int openConnections() const { return int(m_connections.size()); }

    /// The peer check's source; null restores SO_PEERCRED (tests fake a foreign peer with it).
    static void setPeerUidReader(PeerUidReader reader);
    /// The clock of the idle limits; null restores the system's (tests let time pass with it).
    static void setClockReader(ClockReader reader);

private:
    struct Connection {
        int number;
        int fd;
        int64_t lastActive;  ///< the clock's milliseconds at its last message (or when it came)
        int64_t openedAt;    ///< the clock's milliseconds when it came
    };
    void acceptWaiting(PollResult& result);
    /// Closes the connection quiet the longest when it has been quiet kYieldSeconds, else the one open the longest
    /// when it has been open kYieldSeconds; false when neither has.
    bool makeRoom(int64_t now, PollResult& result);
    void readWaiting(PollResult& result);
    void drop(size_t index);

    int m_listener = -1;
    std::string m_path;
    uint64_t m_inode = 0;  ///< of the socket's file as bound, so close removes only ours
    std::vector<Connection> m_connections;
    int m_nextNumber = 1;
};

/**
 * The folder of socketPath is a directory (not a link) of this user that no one else may
 * enter, and socketPath in it is a socket of this user.
 */
bool isPrivateSocket(const std::string& socketPath);

/**
 * Sends one line to a debug pipe and waits (at most timeoutMs) for its answer. False, with
 * the reason in answer, when the socket is not private, nobody listens, or no answer came.
 */
bool sendDebugPipeText(const std::string& socketPath, const std::string& text, int timeoutMs, std::string& answer);

}  // namespace plat
