/** @file LogPipe.h Client end of the local log viewer's socket. */
#pragma once

#include <cstddef>
#include <string>

namespace plat {

/**
 * Sends log text to a log viewer on this machine, when one listens.
 *
 * The socket lives in a folder only the user can enter ($XDG_RUNTIME_DIR/tarnvale,
 * mode 0700), so no other account can capture or swallow the log. Connecting is
 * tried once; without a listener, or when the folder or socket belongs to someone
 * else or is open to others, the pipe stays off.
 * Owns: the socket descriptor.
 */
class LogPipe {
public:
    LogPipe() = default;
    ~LogPipe();
    LogPipe(const LogPipe&) = delete;
    LogPipe& operator=(const LogPipe&) = delete;

    /** "$XDG_RUNTIME_DIR/tarnvale/log.sock", or empty when the variable is not set. */
    static std::string defaultPath();

    /** Connects without waiting; false (pipe off) when nothing listens or the place is not private. */
    bool connect(const std::string& socketPath = defaultPath());
    bool isOpen() const { return m_fd >= 0; }
    /** Sends the bytes; false when the viewer went away or stalled (the pipe then stays as it is). */
    bool write(const void* data, size_t size);
    void close();

private:
    int m_fd = -1;
};

} // namespace plat
