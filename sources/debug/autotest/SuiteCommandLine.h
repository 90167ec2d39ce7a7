/** @file SuiteCommandLine.h The command-line form of the in-game scenario suites. */
#pragma once

#include <string>

namespace CppUnit {
class Test;
}

namespace autotests {

/// What a command-line test name starts with to name a scenario: "Suite:TestsSounds/PlaySoundLoop".
inline constexpr const char* kSuitePrefix = "Suite:";

/**
 * The test of a "Suite:" name: it runs the leaf at the path, plays the game until the queues it
 * made are done (at most "d_testSuiteSteps" game steps) and fails when they are not, or when no
 * test stands at the path. Null for any other name.
 */
CppUnit::Test* MakeSuiteTest(const std::string& testName);

}  // namespace autotests
