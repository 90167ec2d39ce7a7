/** @file AuditFixtures.h The command-line audit fixtures, the frame pump of those that play a scene, and their registration. */
#pragma once

#include "debug/autotest/Audits.h"

#include <string>

namespace autotests {

/**
 * Lets the game run while a fixture waits on it: `updates` frame updates, then `frames` times the
 * window's waiting messages (never waiting for one) and one frame drawn. False when there is no
 * game to run (outside a test run) or it was asked to close.
 */
bool RunGameFrames(int updates, int frames);
/// `count` times one update and one frame.
bool RunGameSteps(int count);

/// The audit's last word: the census goes to the standard output, and a report with faults fails the test with its whole text.
void FinishAudit(const audits::AuditReport& report, const char* file, long line);

/// A "MESSAGE" entry of the game's log (the lines that bracket an audit).
void LogAuditMessage(const std::string& text);

/// Registers each fixture's suite under its class name (once, however often it is called).
void RegisterAuditFixtures();

}  // namespace autotests
