/** @file CrashHandlerTest.cpp Crash reports written by a child process that really crashes. */
#include "core/diag/CrashHandler.h"

#include "core/crashchild/EndlessRecursion.h"

#include "platform/CrashSignals.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

// Kept out of line and named, so the report has something to show.
__attribute__((noinline)) void crashTestWriteToBadAddress()
{
    volatile uintptr_t address = 16;  // read at run time, so the compiler sees no constant bad pointer
    volatile int* bad = reinterpret_cast<volatile int*>(address);
    *bad = 1;
}

__attribute__((noinline)) void crashTestRaise()
{
    std::raise(SIGSEGV);
    __asm__ volatile("");  // something after the call: no tail call, so this frame stays on the stack
}

__attribute__((noinline)) void crashTestThrow()
{
    throw std::runtime_error("nobody catches this");
}

__attribute__((noinline)) void crashTestOverflowStack()
{
    crashTestRecurse(0);
}

namespace {

struct ChildCrash {
    int status = 0;
    std::string report;
};

// Runs `crash` in a child whose crash handler writes into a fresh folder; returns the report.
ChildCrash crashInChild(const char* folder, void (*crash)())
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::string prefix = std::string(folder) + "\\Crash_";  // either separator works
        CrashHandler_Install(prefix.c_str(), "crash", 0, 0, "", kCrashFatalErrorText);
        // Called through a noexcept frame: the test framework would otherwise catch a thrown exception.
        [crash]() noexcept { crash(); }();
        _exit(0);
    }
    ChildCrash result;
    waitpid(pid, &result.status, 0);
    std::vector<std::string> files = plat::listDirectory(folder);
    if (files.size() == 1) plat::readFile(std::string(folder) + "/" + files[0], result.report);
    EXPECT_EQ(files.size(), 1u);
    if (!files.empty()) {
        EXPECT_EQ(files[0].rfind("Crash_", 0), 0u) << files[0];
        EXPECT_EQ(files[0].substr(files[0].size() - 6), ".crash") << files[0];
    }
    return result;
}

// True when this test program carries line tables (a build with debug information), which
// reports need to name source files and lines.
bool hasLineInformation()
{
    std::string exe;
    if (!plat::readFile("/proc/self/exe", exe) || exe.size() < sizeof(Elf64_Ehdr)) return false;
    Elf64_Ehdr head;
    std::memcpy(&head, exe.data(), sizeof head);
    if (std::memcmp(head.e_ident, ELFMAG, SELFMAG) != 0 || head.e_ident[EI_CLASS] != ELFCLASS64 ||
        head.e_shentsize != sizeof(Elf64_Shdr) || head.e_shstrndx >= head.e_shnum ||
        head.e_shoff > exe.size() || uint64_t(head.e_shnum) * sizeof(Elf64_Shdr) > exe.size() - head.e_shoff)
        return false;
    auto section = [&](size_t i) {
        Elf64_Shdr h;
        std::memcpy(&h, exe.data() + head.e_shoff + i * sizeof h, sizeof h);
        return h;
    };
    const Elf64_Shdr names = section(head.e_shstrndx);
    if (names.sh_offset > exe.size() || names.sh_size > exe.size() - names.sh_offset) return false;
    const std::string table = exe.substr(names.sh_offset, names.sh_size);
    for (size_t i = 0; i < head.e_shnum; ++i) {
        const Elf64_Shdr h = section(i);
        if (h.sh_name < table.size() && std::strcmp(table.c_str() + h.sh_name, ".debug_line") == 0 && h.sh_size > 0)
            return true;
    }
    return false;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    return out;
}

} // namespace

TEST(CrashHandler, AccessViolationReportsFaultLineRegistersAndStack)
{
    ChildCrash c = crashInChild("crash_segv", crashTestWriteToBadAddress);
    ASSERT_TRUE(WIFSIGNALED(c.status));
    EXPECT_EQ(WTERMSIG(c.status), SIGSEGV);  // the process still dies of its fault
    std::vector<std::string> l = lines(c.report);
    ASSERT_GE(l.size(), 8u) << c.report;
    EXPECT_EQ(l[0].rfind("core_tests caused an EXCEPTION_ACCESS_VIOLATION in module core_tests at 0033:", 0), 0u)
        << l[0];
    EXPECT_NE(l[0].find("crashTestWriteToBadAddress()"), std::string::npos) << l[0];
    EXPECT_NE(l[0].find("(address 0000000000000010)"), std::string::npos) << l[0];
    // The registers in the report's three lines (general, then the rest with the flags, then the segments),
    // and the registers this processor has beyond them on a fourth.
    EXPECT_EQ(l[1].rfind("RAX=", 0), 0u) << l[1];
    EXPECT_NE(l[1].find("  RSI="), std::string::npos) << l[1];
    EXPECT_EQ(l[2].rfind("RDI=", 0), 0u) << l[2];
    EXPECT_NE(l[2].find("  RIP="), std::string::npos) << l[2];
    EXPECT_NE(l[2].find("  FLG="), std::string::npos) << l[2];
    EXPECT_EQ(l[3].rfind("CS=0033   DS=", 0), 0u) << l[3];
    for (const char* segment : {"  SS=", "  ES=", "   FS=", "  GS="}) EXPECT_NE(l[3].find(segment), std::string::npos) << l[3];
    EXPECT_EQ(l[4].rfind("R8=", 0), 0u) << l[4];
    EXPECT_NE(l[4].find("  R15="), std::string::npos) << l[4];
    // Stack: the fault first, then its callers up to the test body.
    EXPECT_NE(l[5].find("crashTestWriteToBadAddress"), std::string::npos) << c.report;
    EXPECT_NE(l[6].find("crashInChild"), std::string::npos) << c.report;
    EXPECT_NE(c.report.find("AccessViolationReportsFaultLineRegistersAndStack"), std::string::npos) << c.report;
}

TEST(CrashHandler, FaultLineNamesTheSourceFileAndLine)
{
    if (!hasLineInformation()) GTEST_SKIP() << "this build has no debug information (line tables) to name files and lines";
    ChildCrash c = crashInChild("crash_line", crashTestWriteToBadAddress);
    std::vector<std::string> l = lines(c.report);
    ASSERT_FALSE(l.empty()) << c.report;
    EXPECT_NE(l[0].find("CrashHandlerTest.cpp, line "), std::string::npos) << l[0];
}

TEST(CrashHandler, RaisedSignalAndUncaughtExceptionAreReported)
{
    ChildCrash raised = crashInChild("crash_raise", crashTestRaise);
    EXPECT_TRUE(WIFSIGNALED(raised.status) && WTERMSIG(raised.status) == SIGSEGV);
    EXPECT_NE(raised.report.find(" caused an EXCEPTION_ACCESS_VIOLATION in module "), std::string::npos)
        << raised.report;
    EXPECT_NE(raised.report.find("crashTestRaise"), std::string::npos) << raised.report;

    ChildCrash thrown = crashInChild("crash_throw", crashTestThrow);
    EXPECT_TRUE(WIFSIGNALED(thrown.status) && WTERMSIG(thrown.status) == SIGABRT);
    EXPECT_NE(thrown.report.find("caused an Microsoft C++ Exception"), std::string::npos) << thrown.report;
    EXPECT_NE(thrown.report.find("std::runtime_error: nobody catches this"), std::string::npos) << thrown.report;
    EXPECT_NE(thrown.report.find("crashTestThrow"), std::string::npos) << thrown.report;
}

TEST(CrashHandler, StackOverflowReportsOneStackLine)
{
    testing::internal::CaptureStderr();
    ChildCrash c = crashInChild("crash_overflow", crashTestOverflowStack);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(WIFSIGNALED(c.status) && WTERMSIG(c.status) == SIGSEGV);
    EXPECT_NE(err.find("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\nEXCEPTION_STACK_OVERFLOW occurred\n"), std::string::npos) << err;
    std::vector<std::string> l = lines(c.report);
    ASSERT_EQ(l.size(), 6u) << c.report;  // fault line, four register lines, one stack line
    EXPECT_NE(l[0].find("caused an EXCEPTION_STACK_OVERFLOW"), std::string::npos) << l[0];
    EXPECT_NE(l[5].find("crashTestRecurse"), std::string::npos) << l[5];
}

// A fault inside the heap (glibc finding its lists corrupted and aborting) leaves the heap's lock
// held; a handler that then allocates, or prints through stdio, waits for ever and no report is
// written. The child program holds both locks when it dies.
TEST(CrashHandler, AFaultWhileTheHeapAndStdioLocksAreHeldStillEndsByItsSignalAndLeavesItsReport)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string program = fs::path(self).parent_path() / "core_heap_locked_crash";
    ASSERT_TRUE(fs::exists(program)) << program;
    const struct {
        const char* how;
        int signal;
        const char* name;
        bool folderMadeLater;  ///< the report's folder is made after the handler is installed, in small letters
    } cases[] = {
        {"abort", SIGABRT, " caused an Aborted in module ", false},
        {"segv", SIGSEGV, " caused an EXCEPTION_ACCESS_VIOLATION in module ", false},
        {"overflow", SIGSEGV, " caused an EXCEPTION_STACK_OVERFLOW in module ", false},
        {"segv", SIGSEGV, " caused an EXCEPTION_ACCESS_VIOLATION in module ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.folderMadeLater ? ", folder made later" : ""));
        const std::string top = std::string("crash_heap_locked_") + c.how + (c.folderMadeLater ? "_later" : "");
        fs::remove_all(top);
        fs::create_directories(top);
        const std::string folder = c.folderMadeLater ? top + "/reports" : top;
        std::string given = c.folderMadeLater ? top + "/Reports" : top;
        const std::string errors = top + ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string how = c.how;
        std::string made = folder;
        char* argv[] = {const_cast<char*>(program.c_str()), how.data(), given.data(),
                        c.folderMadeLater ? made.data() : nullptr, nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The pass is the child's end; the limit only stops a hung child, far beyond any slow machine.
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 30000 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) usleep(10000);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the crash handler hung with the heap's lock held";
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << std::hex << status;
        std::vector<std::string> files = plat::listDirectory(folder);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("Crash_", 0), 0u) << files[0];
        std::string report;
        plat::readFile(folder + "/" + files[0], report);
        std::vector<std::string> l = lines(report);
        ASSERT_GE(l.size(), 6u) << report;
        EXPECT_EQ(l[0].rfind(std::string("core_heap_locked_crash") + c.name, 0), 0u) << l[0];
        EXPECT_EQ(l[1].rfind("RAX=", 0), 0u) << report;
        EXPECT_EQ(l[2].rfind("RDI=", 0), 0u) << report;
        EXPECT_EQ(l[3].rfind("CS=", 0), 0u) << report;
        // The names come through the demangler that needs no heap.
        const char* frame =
            std::strcmp(c.how, "overflow") ? "crashHoldingTheHeapLock(char const*)" : "crashTestRecurse(int)";
        EXPECT_NE(report.find(frame), std::string::npos) << report;
        if (!std::strcmp(c.how, "overflow")) {
            std::string err;
            plat::readFile(errors, err);
            EXPECT_NE(err.find("EXCEPTION_STACK_OVERFLOW occurred\n"), std::string::npos) << err;
        }
    }
}

TEST(CrashHandler, FixedTextFormatsNumbersAsTheReportWritesThem)
{
    char buffer[64];
    const struct {
        uint64_t hex;
        int hexDigits;
        int64_t dec;
        int decDigits;
        const char* text;
    } cases[] = {
        {0x33, 4, 42, 4, "0033 0042"},
        {0xDEADBEEFCAFE, 16, -7, 1, "0000DEADBEEFCAFE -7"},
        {UINT64_MAX, 16, INT64_MIN, 1, "FFFFFFFFFFFFFFFF -9223372036854775808"},
        {0x12345, 4, 123456, 4, "12345 123456"},
        {0, 1, 0, 1, "0 0"},
    };
    for (const auto& c : cases) {
        plat::FixedText t(buffer, sizeof buffer);
        t.hex(c.hex, c.hexDigits).text(" ").decimal(c.dec, c.decDigits);
        EXPECT_STREQ(t.c_str(), c.text);
        EXPECT_EQ(t.size(), std::strlen(c.text));
    }
    char small[6];
    plat::FixedText cut(small, sizeof small);
    cut.text("abc").hex(0xABCDEF, 6);
    EXPECT_STREQ(cut.c_str(), "abcAB");  // cut off, still ended
}

TEST(CrashHandler, ExceptionNames)
{
    const struct {
        int signal, code;
        const char* name;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, "EXCEPTION_ACCESS_VIOLATION"}, {SIGFPE, FPE_INTDIV, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, "EXCEPTION_FLT_INVALID_OPERATION"}, {SIGILL, ILL_ILLOPC, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGILL, ILL_PRVOPC, "EXCEPTION_PRIV_INSTRUCTION"}, {SIGBUS, BUS_ADRALN, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, "EXCEPTION_IN_PAGE_ERROR"}, {SIGTRAP, TRAP_BRKPT, "EXCEPTION_BREAKPOINT"},
        {SIGABRT, 0, "Aborted"}, {0, 0, "Microsoft C++ Exception"},
        {SIGSEGV, SEGV_BNDERR, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"}, {SIGFPE, FPE_FLTSUB, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
        {SIGTRAP, TRAP_TRACE, "EXCEPTION_SINGLE_STEP"}, {SIGFPE, FPE_INTOVF, "EXCEPTION_INT_OVERFLOW"},
        {SIGFPE, FPE_FLTDIV, "EXCEPTION_FLT_DIVIDE_BY_ZERO"}, {SIGFPE, FPE_FLTOVF, "EXCEPTION_FLT_OVERFLOW"},
        {SIGFPE, FPE_FLTUND, "EXCEPTION_FLT_UNDERFLOW"}, {SIGFPE, FPE_FLTRES, "EXCEPTION_FLT_INEXACT_RESULT"},
    };
    for (const auto& c : cases) EXPECT_EQ(CrashHandler_ExceptionName(c.signal, c.code), c.name);
    // The faults that share a code with another, told apart by the floating-point status the fault left.
    const struct {
        int code;
        unsigned x87, sse;
        const char* name;
    } byStatus[] = {
        {FPE_FLTUND, 0x0002, 0, "EXCEPTION_FLT_DENORMAL_OPERAND"}, {FPE_FLTUND, 0, 0x0002, "EXCEPTION_FLT_DENORMAL_OPERAND"},
        {FPE_FLTUND, 0x0012, 0, "EXCEPTION_FLT_UNDERFLOW"},        {FPE_FLTUND, 0, 0x0010, "EXCEPTION_FLT_UNDERFLOW"},
        {FPE_FLTINV, 0x0041, 0, "EXCEPTION_FLT_STACK_CHECK"},      {FPE_FLTINV, 0x0001, 0, "EXCEPTION_FLT_INVALID_OPERATION"},
        {FPE_FLTINV, 0, 0x0001, "EXCEPTION_FLT_INVALID_OPERATION"},
    };
    for (const auto& c : byStatus) {
        ucontext_t context{};
        _libc_fpstate fp{};
        fp.swd = uint16_t(c.x87);
        fp.mxcsr = c.sse;
        context.uc_mcontext.fpregs = &fp;
        EXPECT_EQ(CrashHandler_ExceptionName(SIGFPE, c.code, &context), c.name) << std::hex << c.x87 << " " << c.sse;
    }
    EXPECT_EQ(CrashHandler_WriteMiniDump("x.dmp", true), 1);
}
