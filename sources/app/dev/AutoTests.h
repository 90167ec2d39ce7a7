/** @file AutoTests.h The automatic test start: the in-game CppUnit suites run instead of the run loop, their report in a log file. */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CppUnit {
class Test;
}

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
    /// One frame's update with its game steps, nothing drawn; false when the game cannot update.
    virtual bool updateFrame() { return false; }
    /// The window's waiting messages, never waiting for one, then one frame drawn without an update.
    virtual bool pumpAndRender() { return drawFrame(); }
    /// The picture presented last, 32-bit pixels (bytes B, G, R, A), top row first; false when none.
    virtual bool presentedPicture(std::vector<uint8_t>& /*bgra*/, uint32_t& /*width*/, uint32_t& /*height*/) { return false; }
};

/// The CppUnit registry a test name selects: "All Tests" for exactly "All", else the name itself.
std::string RegistryNameOf(const std::string& testName);
/// "../AutoTests/" + test name + additional name + ".log", each "/" and "\\" in the names made "_".
std::string LogFileOf(const std::string& testName, const std::string& additionalName);

/**
 * Runs the suites of the registry that testName selects with CppUnit's text runner, the report
 * written into the log file (its folder made when missing), progress on the standard output.
 * The runner waits for a key only when the standard input is a terminal, so an unattended run
 * never blocks. 0 when every test passed, 1 otherwise; a name that selects no test fails (a
 * mistyped name must not pass for a green run). A log that cannot be written is reported in the
 * game's log and the verdict stands.
 */
int RunAutoTests(const std::string& testName, const std::string& additionalName, AutoTestHost& host);

/**
 * Makes the test of a name no registry holds (the in-game scenario suites answer names of their
 * own form); null when the name is not its. The libraries above the shell install it at start-up.
 */
using AutoTestMaker = std::function<CppUnit::Test*(const std::string& testName)>;
void SetAutoTestMaker(AutoTestMaker maker);

/// The host of the suites while RunAutoTests runs, else null.
AutoTestHost* CurrentAutoTestHost();

/// Set (to anything) in the environment, the engine suite fails one check on purpose, so the
/// failing road of a test run can itself be tested.
inline constexpr const char* kForceFailureVariable = "TARNVALE_AUTOTEST_FORCE_FAIL";

}  // namespace devtests
