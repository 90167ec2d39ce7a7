/** @file SuiteCommandLine.h The command-line form of the in-game scenario suites and the checks their leaves leave behind. */
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CppUnit {
class Test;
}

namespace autotests {

/// What a command-line test name starts with to name a scenario: "Suite:TestsSounds/PlaySoundLoop".
inline constexpr const char* kSuitePrefix = "Suite:";
/// Between the paths of several scenarios run in one start: "Suite:MapTest/loadMap,TestsForUnits/TrenchTest/trenchRun".
inline constexpr char kSuiteSeparator = ',';

/**
 * The test of a "Suite:" name: for each path, in order, it runs the leaf at the path (on a battle
 * of the test map "d_testSuiteMap" when none is running), plays the game until the queues it made
 * are done and its probe is satisfied (at most "d_testSuiteSteps" game steps) and fails when they
 * are not, when the probe names a fault, when an ERROR entry the leaf did not expect was logged,
 * or when no test stands at the path. Null for any other name.
 */
CppUnit::Test* MakeSuiteTest(const std::string& testName);

/**
 * What a leaf asks to be checked when it runs from the command line: the game plays on until
 * `done` answers true (none: at once), then `verdict` names the fault (empty: passed). ERROR
 * entries that begin with one of `expectedErrors` are the leaf's own report, not faults.
 */
struct LeafProbe {
    std::function<bool()> done;
    std::function<std::string()> verdict;
    std::vector<std::string> expectedErrors;
};

/// Registers "d_testSuiteSteps" and "d_testSuiteMap" (at start-up, so the configuration files can set them).
void RegisterSuiteVariables();

/// Sets the probe of the leaf running now; kept only while a command-line run is waiting for one.
void SetLeafProbe(LeafProbe probe);
/// True while a leaf runs from the command line (its probe is asked for).
bool ProbeWanted();

/**
 * A leaf run from the command line that acts on the player's selection (the tank routes, the
 * orders through the player) asks for it here first: when the local player has nothing selected,
 * a squad of each template of "d_testSuiteSelect" is made for him, in the middle of the map, and
 * selected, as the runner's user would select by hand. The squads stay for the leaves after.
 * Nothing outside a command-line leaf or without templates.
 */
void SelectForLeaf();

}  // namespace autotests
