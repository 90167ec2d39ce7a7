/** @file CrashHandler.cpp Report text: fault line, registers and stack; the file it goes to. */
#include "core/diag/CrashHandler.h"

#include "platform/CrashSignals.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <ucontext.h>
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
    char folderParent[1024] = ".";  ///< the folder holding the report's folder
    char folderName[260] = "Crash";
    char fileBase[260] = "Crash_";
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
    g_settings.folderParent[0] = g_settings.folderName[0] = '\0';
    if (cut) {
        std::string folder = plat::nativePath(std::string(prefix, size_t(cut - prefix) + 1));
        t.text(folder.c_str());
        if (folder.empty() || folder.back() != '/') t.text("/");
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const size_t slash = folder.rfind('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        copyText(g_settings.folderParent, sizeof g_settings.folderParent, parent.c_str());
        copyText(g_settings.folderName, sizeof g_settings.folderName,
                 folder.c_str() + (slash == std::string::npos ? 0 : slash + 1));
        prefix = cut + 1;
    }
    copyText(g_settings.fileBase, sizeof g_settings.fileBase, prefix);
    t.text(prefix);
}

bool sameLetters(const char* a, const char* b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}

// The report's folder under its name on disk, when that differs in case from the prefix's: start-up
// makes the folder after the handler is installed. Read with getdents64 into fixed storage, as
// opendir allocates.
bool findReportFolder(char* out, size_t size)
{
    if (!g_settings.folderName[0]) return false;
    const int dir = ::open(g_settings.folderParent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    alignas(8) static char entries[16384];
    bool found = false;
    for (ssize_t n; !found && (n = getdents64(dir, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < n && !found;) {
            const auto* e = reinterpret_cast<const dirent64*>(entries + at);
            if (sameLetters(e->d_name, g_settings.folderName)) {
                plat::FixedText(out, size).text(g_settings.folderParent).text("/").text(e->d_name).text("/");
                found = true;
            }
            at += e->d_reclen;
        }
    }
    ::close(dir);
    return found;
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

// The floating-point status the fault left: the x87 status word and the SSE control and status
// word, or 0 and 0 without a context.
void floatStatus(const void* machineContext, unsigned& x87, unsigned& sse)
{
    x87 = sse = 0;
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(machineContext);
    if (!uc || !uc->uc_mcontext.fpregs) return;
    x87 = uc->uc_mcontext.fpregs->swd;
    sse = uc->uc_mcontext.fpregs->mxcsr;
#else
    (void)machineContext;
#endif
}

// The names of a fault, none of which is built at the time of the fault: each exception by the
// signal (and its code) that stands for it here. Two of the floating-point faults share a code
// with another and are told apart by the status flags: a stack fault of the x87 unit (its SF
// flag) is a stack check, and an underflow code raised by a denormal operand alone (DE without
// UE) is a denormal operand.
const char* exceptionName(int sig, int code, const void* machineContext)
{
    constexpr unsigned kInvalid = 0x01, kDenormal = 0x02, kUnderflow = 0x10, kStackFault = 0x40;
    unsigned x87 = 0, sse = 0;
    switch (sig) {
    case 0: return "Microsoft C++ Exception";
    case SIGSEGV: return code == SEGV_BNDERR ? "EXCEPTION_ARRAY_BOUNDS_EXCEEDED" : "EXCEPTION_ACCESS_VIOLATION";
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
        case FPE_FLTUND:
            floatStatus(machineContext, x87, sse);
            return ((x87 | sse) & kDenormal) && !((x87 | sse) & kUnderflow) ? "EXCEPTION_FLT_DENORMAL_OPERAND"
                                                                            : "EXCEPTION_FLT_UNDERFLOW";
        case FPE_FLTRES: return "EXCEPTION_FLT_INEXACT_RESULT";
        case FPE_FLTINV:
            floatStatus(machineContext, x87, sse);
            return (x87 & kStackFault) && (x87 & kInvalid) ? "EXCEPTION_FLT_STACK_CHECK" : "EXCEPTION_FLT_INVALID_OPERATION";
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

std::string CrashHandler_ExceptionName(int sig, int code, const void* machineContext)
{
    return exceptionName(sig, code, machineContext);
}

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
    const char* name = fault.stackOverflow ? "EXCEPTION_STACK_OVERFLOW" : exceptionName(fault.signal, fault.code, fault.machineContext);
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
    int fd = ::open(nativeName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char folder[1100];
    if (fd < 0 && errno == ENOENT && findReportFolder(folder, sizeof folder)) {
        plat::FixedText(nativeName, sizeof nativeName)
            .text(folder).text(g_settings.fileBase).decimal(seconds).text(".").text(g_settings.extension);
        fd = ::open(nativeName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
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
