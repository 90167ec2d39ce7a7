/** @file AutoTestSuites.h Small suites the framework's tests register: a composite with a nested suite, a dynamic one, one that plays a queue. */
#pragma once

#include "debug/autotest/TestSuiteEx.h"

#include <string>
#include <vector>

namespace testsuites {

/// Every clean-up called, in order ("SampleInner", "SampleOuter", …).
std::vector<std::string>& cleanUps();

class SampleInner : public TestSuiteEx {
public:
    SampleInner() : TestSuiteEx("SampleInner") {}
    void rebuildTests() override;
    void cleanUp() override { cleanUps().push_back(getName()); }
    int runs = 0;
};

class SampleOuter : public TestSuiteEx {
public:
    SampleOuter() : TestSuiteEx("SampleOuter") {}
    void rebuildTests() override;
    void cleanUp() override { cleanUps().push_back(getName()); }
    int steps = 0;
};

class SampleDynamic : public TestSuiteEx {
public:
    SampleDynamic() : TestSuiteEx("SampleDynamic") { setDynamic(true); }
    void rebuildTests() override;
    static int& entries();
    int rebuilds = 0;
};

/// Leaves that fill a queue: "finishes" (a three-frame wait) and "hangs" (a step that never ends).
class SampleQueues : public TestSuiteEx {
public:
    SampleQueues() : TestSuiteEx("SampleQueues") {}
    void rebuildTests() override;
    void cleanUp() override;
};

/**
 * Leaves that leave a check behind: "later" (done on the third count of `polls`), "fails" (a
 * fault named), "logsError" (an ERROR nobody expects), "logsExpected" (an ERROR it says it logs).
 */
class ProbeSamples : public TestSuiteEx {
public:
    ProbeSamples() : TestSuiteEx("ProbeSamples") {}
    void rebuildTests() override;
    static int& polls();
};

/// Registers the suites above once.
void RegisterSampleSuites();

}  // namespace testsuites
