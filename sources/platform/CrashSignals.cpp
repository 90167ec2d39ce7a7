/** @file CrashSignals.cpp Fatal signals on an alternate stack; stacks through GCC's libbacktrace or execinfo. */
#include "platform/CrashSignals.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

#include <execinfo.h>
#if TARNVALE_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace plat {

namespace {

FaultHandler g_handler = nullptr;
std::atomic<bool> g_handling{false};
uintptr_t g_stackLow = 0;   // lowest address of the main thread's stack
char g_exeName[256] = "<UNKNOWN>";
constexpr size_t kAltStackSize = 256 * 1024;
alignas(16) char g_altStack[kAltStackSize];
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

#if TARNVALE_HAVE_LIBBACKTRACE
backtrace_state* g_bt = nullptr;
void ignoreError(void*, const char*, int) {}
#endif

void copyText(char* dst, size_t size, const char* src)
{
    if (!size) return;
    size_t n = src ? std::strlen(src) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void baseName(char* dst, size_t size, const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    copyText(dst, size, slash ? slash + 1 : path);
}

void demangleInto(char* dst, size_t size, const char* name)
{
    if (!name || !*name) {
        dst[0] = '\0';
        return;
    }
    int status = -1;
    // __cxa_demangle allocates; acceptable here, the process is going down anyway.
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    copyText(dst, size, status == 0 && d ? d : name);
    std::free(d);
}

uintptr_t contextPc(const void* uc)
{
#if defined(__x86_64__)
    return uc ? uintptr_t(static_cast<const ucontext_t*>(uc)->uc_mcontext.gregs[REG_RIP]) : 0;
#elif defined(__aarch64__)
    return uc ? uintptr_t(static_cast<const ucontext_t*>(uc)->uc_mcontext.pc) : 0;
#else
    (void)uc;
    return 0;
#endif
}

void finish(int sig)
{
    // Let the signal take its default course so the exit status tells what happened.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void onSignal(int sig, siginfo_t* info, void* uc)
{
    if (g_handling.exchange(true) || !g_handler) finish(sig);
    FaultContext f;
    f.signal = sig;
    f.code = info ? info->si_code : 0;
    f.faultAddress = info ? uintptr_t(info->si_addr) : 0;
    f.machineContext = uc;
    f.pc = contextPc(uc);
    if (sig == SIGSEGV && g_stackLow && f.faultAddress < g_stackLow + 64 * 1024 &&
        f.faultAddress + 4 * 1024 * 1024 > g_stackLow)
        f.stackOverflow = true;
    g_handler(f);
    finish(sig);
}

void onTerminate()
{
    if (g_handling.exchange(true) || !g_handler) {
        signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    char text[512] = "unknown exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            char type[200];
            demangleInto(type, sizeof type, typeid(ex).name());
            std::snprintf(text, sizeof text, "%s: %s", type, ex.what());
        } catch (...) {
            std::type_info* t = abi::__cxa_current_exception_type();
            if (t) demangleInto(text, sizeof text, t->name());
        }
    } else {
        copyText(text, sizeof text, "std::terminate called without an active exception");
    }
    // No machine context: the stack walk starts at the throw instead.
    FaultContext f;
    f.exceptionText = text;
    g_handler(f);
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

void findStackBounds()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) g_stackLow = uintptr_t(addr);
    pthread_attr_destroy(&attr);
}

#if TARNVALE_HAVE_LIBBACKTRACE
struct Walk {
    FrameInfo* frames;
    int max;
    int count;
    uintptr_t pc;
    bool started;
};

int collectPc(void* data, uintptr_t pc)
{
    Walk& w = *static_cast<Walk*>(data);
    // The walk starts inside the handler; the fault's own frame has exactly its pc.
    if (!w.started) {
        if (pc != w.pc) return 0;
        w.started = true;
    }
    if (w.count >= w.max) return 1;
    w.frames[w.count++].pc = pc;
    return 0;
}

void onSymbol(void* data, uintptr_t, const char* name, uintptr_t value, uintptr_t)
{
    FrameInfo& f = *static_cast<FrameInfo*>(data);
    if (name && !f.symbol[0]) demangleInto(f.symbol, sizeof f.symbol, name);
    if (value && value <= f.pc) f.displacement = f.pc - value;
}

int onLine(void* data, uintptr_t, const char* file, int line, const char* function)
{
    FrameInfo& f = *static_cast<FrameInfo*>(data);
    if (file && !f.file[0]) {
        copyText(f.file, sizeof f.file, file);
        f.line = line;
    }
    if (function && !f.symbol[0]) demangleInto(f.symbol, sizeof f.symbol, function);
    return 1;
}
#endif

} // namespace

bool installFaultHandlers(FaultHandler handler)
{
    g_handler = handler;
    static bool installed = false;
    if (installed) return true;
    installed = true;
    findStackBounds();
    char exe[1024];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        baseName(g_exeName, sizeof g_exeName, exe);
    }
#if TARNVALE_HAVE_LIBBACKTRACE
    g_bt = backtrace_create_state(nullptr, 1, ignoreError, nullptr);
    // The debug information is read when a stack is first described, not here: reading and inflating it took a
    // third of the start-up, and libbacktrace reads it from a signal handler too (its memory comes from mmap).
#else
    void* warm[2];
    backtrace(warm, 2);  // loads libgcc's unwinder before any fault
#endif
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = kAltStackSize;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = onSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
    std::set_terminate(onTerminate);
    return true;
}

void describeAddress(uintptr_t pc, FrameInfo& out)
{
    out.pc = pc;
    out.symbol[0] = out.file[0] = '\0';
    out.line = 0;
    out.displacement = 0;
    Dl_info dl{};
    if (dladdr(reinterpret_cast<void*>(pc), &dl) && dl.dli_fname) {
        baseName(out.module, sizeof out.module, dl.dli_fname);
        if (dl.dli_sname && dl.dli_saddr) {
            demangleInto(out.symbol, sizeof out.symbol, dl.dli_sname);
            out.displacement = pc - uintptr_t(dl.dli_saddr);
        }
    } else {
        copyText(out.module, sizeof out.module, "<UNKNOWN>");
    }
#if TARNVALE_HAVE_LIBBACKTRACE
    if (g_bt) {
        if (!out.symbol[0]) backtrace_syminfo(g_bt, pc, onSymbol, ignoreError, &out);
        backtrace_pcinfo(g_bt, pc, onLine, ignoreError, &out);
    }
#endif
}

int captureStack(const FaultContext& fault, FrameInfo* frames, int maxFrames)
{
    if (maxFrames <= 0) return 0;
    int count = 0;
    if (fault.pc) {
        describeAddress(fault.pc, frames[0]);
        count = 1;
    }
    if (fault.stackOverflow) return count;  // walking an overflowed stack is not safe
#if TARNVALE_HAVE_LIBBACKTRACE
    if (g_bt && fault.pc && fault.signal) {
        Walk w{frames + count, maxFrames - count, 0, fault.pc, false};
        backtrace_simple(g_bt, 0, collectPc, ignoreError, &w);
        // The first collected frame is the fault itself, already described.
        int kept = 0;
        for (int i = 1; i < w.count; ++i) {
            uintptr_t pc = frames[count + i].pc;
            if (!pc || pc == UINTPTR_MAX) continue;
            describeAddress(pc, frames[count + kept++]);
        }
        return count + kept;
    }
#endif
    void* pcs[128];
    int n = backtrace(pcs, 128);
    int start = 0;
    if (fault.pc) {
        // Skip the handler's own frames when the fault's frame can be found.
        for (int i = 0; i < n; ++i)
            if (uintptr_t(pcs[i]) == fault.pc) {
                start = i + 1;
                break;
            }
    }
    for (int i = start; i < n && count < maxFrames; ++i) {
        if (!pcs[i] || uintptr_t(pcs[i]) == UINTPTR_MAX) continue;
        describeAddress(uintptr_t(pcs[i]) - 1, frames[count++]);
    }
    if (!fault.pc) {
        // An uncaught exception: drop the frames of the handler and the unwinder, up to the throw.
        int keep = 0;
        for (int i = 0; i < count; ++i)
            if (!std::strncmp(frames[i].symbol, "__cxa_throw", 11) || !std::strncmp(frames[i].symbol, "__cxa_rethrow", 13))
                keep = i + 1;
        if (keep > 0 && keep < count) {
            for (int i = keep; i < count; ++i) frames[i - keep] = frames[i];
            count -= keep;
        }
    }
    return count;
}

size_t formatRegisters(const FaultContext& fault, char* out, size_t size)
{
    if (!size) return 0;
    out[0] = '\0';
    if (!fault.machineContext) return 0;
#if defined(__x86_64__)
    const greg_t* r = static_cast<const ucontext_t*>(fault.machineContext)->uc_mcontext.gregs;
    auto u = [&](int i) { return (unsigned long long)r[i]; };
    int n = std::snprintf(out, size,
                          "RAX=%016llX  RBX=%016llX  RCX=%016llX  RDX=%016llX\n"
                          "RSI=%016llX  RDI=%016llX  RBP=%016llX  RSP=%016llX\n"
                          "R8=%016llX   R9=%016llX   R10=%016llX  R11=%016llX\n"
                          "R12=%016llX  R13=%016llX  R14=%016llX  R15=%016llX\n"
                          "RIP=%016llX  FLG=%08llX  CS=%04llX  FS=%04llX  GS=%04llX",
                          u(REG_RAX), u(REG_RBX), u(REG_RCX), u(REG_RDX), u(REG_RSI), u(REG_RDI), u(REG_RBP),
                          u(REG_RSP), u(REG_R8), u(REG_R9), u(REG_R10), u(REG_R11), u(REG_R12), u(REG_R13),
                          u(REG_R14), u(REG_R15), u(REG_RIP), u(REG_EFL), u(REG_CSGSFS) & 0xFFFF,
                          (u(REG_CSGSFS) >> 32) & 0xFFFF, (u(REG_CSGSFS) >> 16) & 0xFFFF);
    return n < 0 ? 0 : std::min(size - 1, size_t(n));
#else
    int n = std::snprintf(out, size, "PC=%016llX", (unsigned long long)fault.pc);
    return n < 0 ? 0 : std::min(size - 1, size_t(n));
#endif
}

const char* executableName() { return g_exeName; }

const char* signalText(int sig)
{
    switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
    case SIGTRAP: return "Trace/breakpoint trap";
    default: return "Unknown signal";
    }
}

} // namespace plat
