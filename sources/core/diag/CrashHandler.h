/** @file CrashHandler.h The crash report written when the program dies of a fault. */
#pragma once

#include <cstdint>
#include <string>

namespace plat {
struct FaultContext;
}

/** The text shown in the (normally switched off) message box; %s are the report, dump and extra texts. */
extern const char* const kCrashFatalErrorText;

/**
 * Installs the handler for fatal signals and uncaught exceptions (once; later calls
 * only change the settings). The report is prefix + seconds + "." + extension; the
 * folder in the prefix must exist (start-up creates it). Minidumps do not exist on
 * this platform, so a non-zero mode only records status 1. Returns 1.
 */
int CrashHandler_Install(const char* prefix, const char* extension, int minidumpMode, int messageBox,
                         const char* extraText, const char* messageFormat);

/**
 * Name of the fault: "EXCEPTION_ACCESS_VIOLATION" and the like by the signal and code standing for
 * each, or the signal's text for a signal no exception stands for. The fault's machine context (a
 * ucontext_t, may be null) tells the floating-point faults that share a code apart.
 */
std::string CrashHandler_ExceptionName(int signal, int code, const void* machineContext = nullptr);
/** Writes the report of a fault; returns 0. Called by the fault handler, usable by tests. */
int CrashHandler_Report(const plat::FaultContext& fault);
/** Name of the report of a crash at `seconds`. */
std::string CrashHandler_ReportName(int64_t seconds);
/** Minidumps are not available here: always status 1. */
int CrashHandler_WriteMiniDump(const char* fileName, bool withDataSegments);
