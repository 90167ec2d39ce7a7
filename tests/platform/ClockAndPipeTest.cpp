/** @file ClockAndPipeTest.cpp Clocks, the log pipe and the headless message box. */
#include "support/SocketFolder.h"
#include "platform/Clock.h"
#include "platform/LogPipe.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Exercises the platform layer's clocks, its log pipe and its headless message box against the
// real operating system. Elapsed time is checked by sleeping between two readings. The pipe talks
// to a real Unix socket that a small listener opens in a temporary folder, so the folder's mode
// and the listener's lifetime decide whether a connection succeeds. The message box is checked
// through captured standard error.
TEST(Clock, CountersRunForwardAndLocalTimeIsInRange)
{
    int64_t a = plat::perfCounter();
    uint32_t ms = plat::processMs();
    plat::sleepMs(5);
    // One millisecond less than the sleep is required, which leaves room for a counter that rounds
    // down.
    EXPECT_GE(plat::perfCounter() - a, plat::perfFrequency() / 1000 * 4);
    EXPECT_GE(plat::processMs(), ms + 4);
    plat::LocalTime t = plat::localTime();
    EXPECT_GE(t.year, 2020);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
}

namespace {
struct Listener {
    int fd = -1;
    std::string path;
    explicit Listener(const std::string& p) : path(p)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copying one byte less than the array keeps the last zero of the cleared address, because
        // copy() adds no terminator.
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            // The destructor then skips a second close, and the test's check on fd reports the
            // failure.
            fd = -1;
        }
    }
    ~Listener()
    {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
    }
};
} // namespace

TEST(LogPipe, ConnectsOnlyToAListenerInAPrivateFolder)
{
    testsupport::SocketFolder folder;
    ASSERT_FALSE(folder.path.empty());
    std::string dir = folder.path.string();
    std::string sock = dir + "/log.sock";

    plat::LogPipe pipe;
    ::chmod(dir.c_str(), 0700);
    EXPECT_FALSE(pipe.connect(sock)) << "nothing listens yet";
    {
        Listener listener(sock);
        ASSERT_GE(listener.fd, 0);
        ASSERT_TRUE(pipe.connect(sock));
        EXPECT_TRUE(pipe.write("0\thello\n", 8));
        // Connecting and writing already succeeded, since the kernel queues the connection until
        // it is accepted.
        int peer = ::accept(listener.fd, nullptr, nullptr);
        char buf[16] = {};
        EXPECT_EQ(::read(peer, buf, sizeof buf), 8);
        EXPECT_STREQ(buf, "0\thello\n");
        ::close(peer);
        pipe.close();

        ::chmod(dir.c_str(), 0755);  // others may enter: not private any more
        // The listener is still alive here, so only the folder's mode can cause the refusal.
        EXPECT_FALSE(pipe.connect(sock));
    }
    EXPECT_FALSE(pipe.connect(""));
}

TEST(MessageBox, WithoutADisplayReturnsAtOnce)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(plat::hasDisplay());
    testing::internal::CaptureStderr();
    plat::messageBox("Usage info", "-map <name>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Usage info: -map <name>\n");
}
