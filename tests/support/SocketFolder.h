/** @file SocketFolder.h A private folder with a short path for a test's local sockets, removed with it. */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

/// A socket's path must fit in 108 bytes, which a scratch folder deep in a build tree need not do:
/// a new folder of its own under /tmp (mode 0700), unique to the process and the test.
struct SocketFolder {
    std::filesystem::path path;
    SocketFolder()
    {
        char pattern[] = "/tmp/tvsock-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~SocketFolder()
    {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;
};

}  // namespace testsupport
