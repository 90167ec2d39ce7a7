/** @file CrashHandler.cpp Report text: fault line, registers and stack; the file it goes to. */
#include "core/diag/CrashHandler.h"

#include "platform/CrashSignals.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

const char* const kCrashFatalErrorText =
    "Fatal Error! Please make sure you have the latest drivers installed on your computer, as well as DirectX 9.0c "
    "which can be installed from the game disc itself. If the problem persists, please contact the technical support "
    "listed in the game manual.";

namespace {

struct Settings {
    char prefix[260] = "Crash\\Crash_";
    char extension[32] = "crash";
    int minidumpMode = 0;
    int messageBox = 0;
    char extraText[512] = "";
    char messageFormat[1024] = "";
    int minidumpStatus = 7;  ///< "not tried yet"
    /// The prefix as a path of this system, worked out at installation: finding a folder's real
    /// name lists folders, which allocates, and the report is written from a signal handler.
    char nativePrefix[1024] = "Crash/Crash_";
} g_settings;

// Everything the report needs is set aside beforehand: the fault may have come from an exhausted
// or corrupted heap, or while another part of the program held the heap's lock.
constexpr size_t kReportSize = 100000;
char g_report[kReportSize];
plat::FrameInfo g_frames[64];

void copyText(char* dst, size_t size, const char* src)
{
    plat::FixedText(dst, size).text(src);
}

void setNativePrefix(const char* prefix)
{
    const char* cut = nullptr;
    for (const char* p = prefix; *p; ++p)
        if (*p == '/' || *p == '\\') cut = p;
    plat::FixedText t(g_settings.nativePrefix, sizeof g_settings.nativePrefix);
    if (cut) {
        const std::string folder = plat::nativePath(std::string(prefix, size_t(cut - prefix) + 1));
        t.text(folder.c_str());
        if (folder.empty() || folder.back() != '/') t.text("/");
        prefix = cut + 1;
    }
    t.text(prefix);
}

// ", symbol()+0012 byte(s), file, line 0042" parts shared by the fault line and stack lines.
void appendSymbolAndLine(plat::FixedText& t, const plat::FrameInfo& f, bool faultLine)
{
    if (f.symbol[0]) {
        t.text(", ").text(f.symbol);
        if (f.displacement) {
            // Demangled C++ names already carry their parameter list.
            if (!std::strchr(f.symbol, '(')) t.text("()");
            t.text("+").decimal(int(f.displacement), 4).text(" byte(s)");
        } else if (faultLine) {
            t.text(" ");
        }
    }
    if (f.file[0]) {
        const char* file = f.file;
        if (!faultLine) {
            const char* slash = std::strrchr(file, '/');
            if (slash) file = slash + 1;
        }
        t.text(", ").text(file).text(", line ").decimal(f.line, 4);
    }
}

// The names of a fault, none of which is built at the time of the fault.
const char* exceptionName(int sig, int code)
{
    switch (sig) {
    case 0: return "Microsoft C++ Exception";
    case SIGSEGV: return "EXCEPTION_ACCESS_VIOLATION";
    case SIGBUS: return code == BUS_ADRALN ? "EXCEPTION_DATATYPE_MISALIGNMENT" : "EXCEPTION_IN_PAGE_ERROR";
    case SIGILL:
        return (code == ILL_PRVOPC || code == ILL_PRVREG) ? "EXCEPTION_PRIV_INSTRUCTION"
                                                           : "EXCEPTION_ILLEGAL_INSTRUCTION";
    case SIGTRAP: return code == TRAP_TRACE ? "EXCEPTION_SINGLE_STEP" : "EXCEPTION_BREAKPOINT";
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF: return "EXCEPTION_INT_OVERFLOW";
        case FPE_FLTDIV: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF: return "EXCEPTION_FLT_OVERFLOW";
        case FPE_FLTUND: return "EXCEPTION_FLT_UNDERFLOW";
        case FPE_FLTRES: return "EXCEPTION_FLT_INEXACT_RESULT";
        case FPE_FLTINV: return "EXCEPTION_FLT_INVALID_OPERATION";
        case FPE_FLTSUB: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        default: return plat::signalText(sig);
        }
    default: return plat::signalText(sig);  // no name: the system's text for the signal
    }
}

void writeToStandardError(const char* text) { plat::writeAll(STDERR_FILENO, text, std::strlen(text)); }

// Replaces the first three "%s" of the format with the texts; nothing else is interpreted.
std::string fillMessage(const char* format, const char* a, const char* b, const char* c)
{
    const char* args[] = {a, b, c};
    std::string out;
    int used = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && used < 3) {
            out += args[used++];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void onFault(const plat::FaultContext& fault)
{
    if (fault.stackOverflow) {
        // Not through stdio: its lock may be held by the code that overflowed.
        writeToStandardError("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
        writeToStandardError("EXCEPTION_STACK_OVERFLOW occurred\n");
        writeToStandardError("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    }
    CrashHandler_Report(fault);
}

} // namespace

int CrashHandler_Install(const char* prefix, const char* extension, int minidumpMode, int messageBox,
                         const char* extraText, const char* messageFormat)
{
    copyText(g_settings.prefix, sizeof g_settings.prefix, prefix);
    copyText(g_settings.extension, sizeof g_settings.extension, extension);
    g_settings.minidumpMode = minidumpMode;
    g_settings.messageBox = messageBox;
    copyText(g_settings.extraText, sizeof g_settings.extraText, extraText);
    copyText(g_settings.messageFormat, sizeof g_settings.messageFormat, messageFormat);
    setNativePrefix(g_settings.prefix);
    plat::installFaultHandlers(onFault);
    return 1;
}

std::string CrashHandler_ExceptionName(int sig, int code) { return exceptionName(sig, code); }

std::string CrashHandler_ReportName(int64_t seconds)
{
    return std::string(g_settings.prefix) + std::to_string(seconds) + "." + g_settings.extension;
}

int CrashHandler_WriteMiniDump(const char*, bool)
{
    g_settings.minidumpStatus = 1;
    return 1;
}

// Runs in the fault's signal handler: only fixed buffers, write(2) and calls that take no lock of
// the heap or of stdio, so that a fault inside the heap itself still leaves its report.
int CrashHandler_Report(const plat::FaultContext& fault)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t seconds = now.tv_sec;
    char reportName[1100], nativeName[1100], dumpName[1100];
    plat::FixedText(reportName, sizeof reportName)
        .text(g_settings.prefix).decimal(seconds).text(".").text(g_settings.extension);
    plat::FixedText(nativeName, sizeof nativeName)
        .text(g_settings.nativePrefix).decimal(seconds).text(".").text(g_settings.extension);
    plat::FixedText(dumpName, sizeof dumpName).text(g_settings.prefix).decimal(seconds).text(".dmp");
    if (g_settings.minidumpMode != 0) CrashHandler_WriteMiniDump(dumpName, g_settings.minidumpMode != 1);

    plat::FixedText t(g_report, kReportSize);
    const char* name = fault.stackOverflow ? "EXCEPTION_STACK_OVERFLOW" : exceptionName(fault.signal, fault.code);
    int frames = plat::captureStack(fault, g_frames, int(sizeof g_frames / sizeof g_frames[0]));
    const char* module = frames > 0 ? g_frames[0].module : "<UNKNOWN>";
    uintptr_t at = fault.pc ? fault.pc : (frames > 0 ? g_frames[0].pc : 0);
    t.text(plat::executableName()).text(" caused an ").text(name).text(" in module ").text(module);
    t.text(" at ").hex(0x33u, 4).text(":").hex(at, 16);
    if (frames > 0) appendSymbolAndLine(t, g_frames[0], true);
    if (fault.exceptionText) t.text(": ").text(fault.exceptionText);
    if (fault.signal == SIGSEGV || fault.signal == SIGBUS) t.text(" (address ").hex(fault.faultAddress, 16).text(")");
    t.text("\n");
    char registers[1024];
    if (plat::formatRegisters(fault, registers, sizeof registers)) t.text(registers).text("\n");
    for (int i = 0; i < frames; ++i) {
        const plat::FrameInfo& f = g_frames[i];
        t.hex(0x33u, 4).text(":").hex(f.pc, 16).text(" ").text(f.module);
        appendSymbolAndLine(t, f, false);
        t.text("\n");
    }

    // A report that cannot be written is skipped.
    const int fd = ::open(nativeName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        plat::writeAll(fd, t.c_str(), t.size());
        ::close(fd);
    }
    // Only when asked for (the game does not): the box needs the heap, so it comes after the report is on disk.
    if (g_settings.messageBox)
        plat::messageBox("Fatal error. Send information request.",
                         fillMessage(g_settings.messageFormat, reportName, dumpName, g_settings.extraText));
    return 0;
}
