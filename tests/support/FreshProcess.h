/** @file FreshProcess.h Runs the current test again, alone, in a new process of the same test binary. */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

/// True in a process that rerunCurrentTestAlone started: there the test runs its body, whatever ran before.
inline bool inFreshProcess() { return std::getenv("TARNVALE_FRESH_PROCESS") != nullptr; }

/**
 * For a test about what happens first in a process (state made once, at the first use): when
 * earlier tests of this process have made that state already, the test runs again on its own in
 * a new process of this binary, in the same working folder, and the answer is that process's exit
 * status (0 when the test passed there; its output joins this process's).
 */
inline int rerunCurrentTestAlone()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    // The child runs the one test whole, here: no shard of the parent's, no scratch folder of its own.
    std::vector<std::string> keep;
    for (char** e = environ; *e; ++e) {
        const char* v = *e;
        if (std::strncmp(v, "GTEST_SHARD_INDEX=", 18) == 0 || std::strncmp(v, "GTEST_TOTAL_SHARDS=", 19) == 0 ||
            std::strncmp(v, "TARNVALE_TEST_SCRATCH=", 22) == 0)
            continue;
        keep.emplace_back(v);
    }
    keep.emplace_back("TARNVALE_FRESH_PROCESS=1");
    std::vector<char*> envp;
    for (std::string& s : keep) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(self.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
