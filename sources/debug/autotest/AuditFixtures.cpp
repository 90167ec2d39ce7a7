/** @file AuditFixtures.cpp The frame pump and the failure convention the audit fixtures share. */
#include "debug/autotest/AuditFixtures.h"

#include "app/dev/AutoTests.h"
#include "core/diag/LogStream.h"

#include <cppunit/Asserter.h>
#include <cppunit/Message.h>
#include <cppunit/SourceLine.h>

#include <cstdio>

namespace autotests {

bool RunGameFrames(int updates, int frames)
{
    devtests::AutoTestHost* host = devtests::CurrentAutoTestHost();
    if (!host) return false;
    for (int i = 0; i < updates; ++i)
        if (!host->updateFrame()) return false;
    for (int i = 0; i < frames; ++i)
        if (!host->pumpAndRender()) return false;
    return true;
}

bool RunGameSteps(int count)
{
    for (int i = 0; i < count; ++i)
        if (!RunGameFrames(1, 1)) return false;
    return true;
}

void LogAuditMessage(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << text;
    OCC::LogStream::endl(log);
}

void FinishAudit(const audits::AuditReport& report, const char* file, long line)
{
    // A clean audit still shows what it counted; only faults fail it.
    if (!report.failed()) {
        std::fputs(report.information.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    CppUnit::Message message("assertion failed", "Expression: false", report.text());
    CppUnit::Asserter::fail(message, CppUnit::SourceLine(file, int(line)));
}

}  // namespace autotests
