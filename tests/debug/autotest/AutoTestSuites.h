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

/// Registers the suites above once.
void RegisterSampleSuites();

}  // namespace testsuites
