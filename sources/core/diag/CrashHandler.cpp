/** @file CrashHandler.cpp Report text: fault line, registers and stack; the file it goes to. */
#include "core/diag/CrashHandler.h"

#include "platform/Clock.h"
#include "platform/CrashSignals.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <csignal>
#include <cstdio>
#include <cstring>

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
} g_settings;

// The report is built in fixed storage: a crash may come from an exhausted heap.
constexpr size_t kReportSize = 100000;
char g_report[kReportSize];
size_t g_used = 0;
plat::FrameInfo g_frames[64];

void copyText(char* dst, size_t size, const char* src)
{
    std::snprintf(dst, size, "%s", src ? src : "");
}

void append(const char* text)
{
    size_t n = std::strlen(text);
    size_t room = g_used < kReportSize - 1 ? kReportSize - 1 - g_used : 0;
    if (n > room) n = room;
    std::memcpy(g_report + g_used, text, n);
    g_used += n;
    g_report[g_used] = '\0';
}

// ", symbol()+0012 byte(s), file, line 0042" parts shared by the fault line and stack lines.
void appendSymbolAndLine(const plat::FrameInfo& f, bool faultLine)
{
    char buf[1024];
    if (f.symbol[0]) {
        // Demangled C++ names already carry their parameter list.
        const char* parens = std::strchr(f.symbol, '(') ? "" : "()";
        if (f.displacement)
            std::snprintf(buf, sizeof buf, ", %s%s+%04d byte(s)", f.symbol, parens, int(f.displacement));
        else
            std::snprintf(buf, sizeof buf, faultLine ? ", %s " : ", %s", f.symbol);
        append(buf);
    }
    if (f.file[0]) {
        const char* file = f.file;
        if (!faultLine) {
            const char* slash = std::strrchr(file, '/');
            if (slash) file = slash + 1;
        }
        std::snprintf(buf, sizeof buf, ", %s, line %04d", file, f.line);
        append(buf);
    }
}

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
        std::fputs("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n", stderr);
        std::fputs("EXCEPTION_STACK_OVERFLOW occurred\n", stderr);
        std::fputs("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n", stderr);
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
    plat::installFaultHandlers(onFault);
    return 1;
}

std::string CrashHandler_ExceptionName(int sig, int code)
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

std::string CrashHandler_ReportName(int64_t seconds)
{
    return std::string(g_settings.prefix) + std::to_string(seconds) + "." + g_settings.extension;
}

int CrashHandler_WriteMiniDump(const char*, bool)
{
    g_settings.minidumpStatus = 1;
    return 1;
}

int CrashHandler_Report(const plat::FaultContext& fault)
{
    int64_t seconds = plat::calendarSeconds();
    std::string reportName = CrashHandler_ReportName(seconds);
    std::string dumpName = std::string(g_settings.prefix) + std::to_string(seconds) + ".dmp";
    if (g_settings.minidumpMode != 0) CrashHandler_WriteMiniDump(dumpName.c_str(), g_settings.minidumpMode != 1);

    g_used = 0;
    g_report[0] = '\0';
    char line[1024];
    std::string name = fault.stackOverflow ? std::string("EXCEPTION_STACK_OVERFLOW")
                                           : CrashHandler_ExceptionName(fault.signal, fault.code);
    int frames = plat::captureStack(fault, g_frames, int(sizeof g_frames / sizeof g_frames[0]));
    const char* module = frames > 0 ? g_frames[0].module : "<UNKNOWN>";
    uintptr_t at = fault.pc ? fault.pc : (frames > 0 ? g_frames[0].pc : 0);
    std::snprintf(line, sizeof line, "%s caused an %s in module %s at %04X:%016llX", plat::executableName(),
                  name.c_str(), module, 0x33u, (unsigned long long)at);
    append(line);
    if (frames > 0) appendSymbolAndLine(g_frames[0], true);
    if (fault.exceptionText) {
        append(": ");
        append(fault.exceptionText);
    }
    if (fault.signal == SIGSEGV || fault.signal == SIGBUS) {
        std::snprintf(line, sizeof line, " (address %016llX)", (unsigned long long)fault.faultAddress);
        append(line);
    }
    append("\n");
    char registers[1024];
    if (plat::formatRegisters(fault, registers, sizeof registers)) {
        append(registers);
        append("\n");
    }
    for (int i = 0; i < frames; ++i) {
        const plat::FrameInfo& f = g_frames[i];
        std::snprintf(line, sizeof line, "%04X:%016llX %s", 0x33u, (unsigned long long)f.pc, f.module);
        append(line);
        appendSymbolAndLine(f, false);
        append("\n");
    }

    plat::OutputFile file;  // a report that cannot be written is skipped
    if (file.open(reportName, plat::OutputFile::Mode::Replace)) {
        file.write(g_report, g_used);
        file.close();
    }
    if (g_settings.messageBox)
        plat::messageBox("Fatal error. Send information request.",
                         fillMessage(g_settings.messageFormat, reportName.c_str(), dumpName.c_str(),
                                     g_settings.extraText));
    return 0;
}
