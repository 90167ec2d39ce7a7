/** @file LogPipeModeTest.cpp With a log viewer listening at start-up, entries go only to its socket. */
#include "core/diag/LogStream.h"
#include "support/FreshProcess.h"
#include "support/SocketFolder.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(LogStream, AViewerListeningAtStartUpGetsEveryEntryAndNoFileIsWritten)
{
    testsupport::SocketFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path root = folder.path;
    fs::create_directories(root / "tarnvale");
    ::chmod((root / "tarnvale").c_str(), 0700);
    std::string sock = (root / "tarnvale" / "log.sock").string();
    int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    sock.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(server, 1), 0);

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The log decides on its pipe when it is created, so the child must create it here.
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        fs::current_path(root);
        OCC::LogStream::open("TovanLog.log", false);
        if (!OCC::LogStream::pipeConnected()) _exit(77);  // the log existed before: cannot test here
        OCC::LogStream::setSideFiles(true);
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "to the viewer";
        OCC::LogStream::endl(log);
        _exit(plat::fileExists("TovanLog.log") || plat::fileExists("TovanLog_ERROR.log") ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        ::close(server);
        // Earlier tests of this process created the log: the test runs in a process where none did.
        if (testsupport::inFreshProcess()) GTEST_SKIP() << "the log was created before any test ran";
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
        return;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a log file was written although a viewer listened";
    int peer = ::accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(peer, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    ::close(peer);
    ::close(server);
    EXPECT_NE(got.find("\tERROR\tto the viewer\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("to the viewer", got.find("to the viewer") + 1), std::string::npos);  // once: no side file copy
}
