/** @file AutoTests.h The automatic test start: the in-game CppUnit suites run instead of the run loop, their report in a log file. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devtests {

/// What the in-game suites drive the game through while they run.
class AutoTestHost {
public:
    virtual ~AutoTestHost() = default;
    /// Updates and draws one frame; false when nothing could be drawn.
    virtual bool drawFrame() = 0;
    virtual uint64_t framesDrawn() = 0;
    /**
     * Runs one whole frame as the run loop does: the window's waiting messages (a close request
     * among them), the frame's update with its game steps, and the draw. False when nothing was
     * drawn or the game was asked to close.
     */
    virtual bool runFrame() { return drawFrame(); }
    /// The picture presented last, 32-bit pixels (bytes B, G, R, A), top row first; false when none.
    virtual bool presentedPicture(std::vector<uint8_t>& /*bgra*/, uint32_t& /*width*/, uint32_t& /*height*/) { return false; }
};

/// The CppUnit registry a test name selects: "All Tests" for exactly "All", else the name itself.
std::string RegistryNameOf(const std::string& testName);
/// "../AutoTests/" + test name + additional name + ".log".
std::string LogFileOf(const std::string& testName, const std::string& additionalName);

/**
 * Runs the suites of the registry that testName selects with CppUnit's text runner, the report
 * written into the log file (its folder made when missing), progress on the standard output.
 * The runner waits for a key only when the standard input is a terminal, so an unattended run
 * never blocks. 0 when every test passed, 1 otherwise; a log that cannot be written is reported
 * in the game's log and the verdict stands.
 */
int RunAutoTests(const std::string& testName, const std::string& additionalName, AutoTestHost& host);

/// The host of the suites while RunAutoTests runs, else null.
AutoTestHost* CurrentAutoTestHost();

/// Set (to anything) in the environment, the engine suite fails one check on purpose, so the
/// failing road of a test run can itself be tested.
inline constexpr const char* kForceFailureVariable = "TARNVALE_AUTOTEST_FORCE_FAIL";

}  // namespace devtests
