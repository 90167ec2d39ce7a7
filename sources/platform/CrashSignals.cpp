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

#include <cerrno>

#include <cxxabi.h>
#include <dlfcn.h>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

#include <execinfo.h>
#if TARNVALE_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

#if TARNVALE_HAVE_DEMANGLE_CALLBACK
// The C++ runtime's demangler that hands its text out in pieces and keeps its work on the stack.
extern "C" int __gcclibcxx_demangle_callback(const char* mangled, void (*out)(const char*, size_t, void*),
                                             void* opaque);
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

void copyText(char* dst, size_t size, const char* src) { FixedText(dst, size).text(src); }

void baseName(char* dst, size_t size, const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    copyText(dst, size, slash ? slash + 1 : path);
}

void takeDemangledPiece(const char* piece, size_t n, void* opaque) { static_cast<FixedText*>(opaque)->text(piece, n); }

// Runs inside the fault handler, so it must not touch the heap (__cxa_demangle does); a name the
// demangler cannot read, or one so long that its work would strain the signal stack, stays as it is.
void demangleInto(char* dst, size_t size, const char* name)
{
    if (!size) return;
    dst[0] = '\0';
    if (!name || !*name) return;
#if TARNVALE_HAVE_DEMANGLE_CALLBACK
    if (std::strlen(name) < 1024) {
        FixedText text(dst, size);
        if (__gcclibcxx_demangle_callback(name, takeDemangledPiece, &text) == 0) return;
    }
#endif
    copyText(dst, size, name);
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

// Not instrumented by the address sanitizer: before a call that does not return it asks the
// thread's stack bounds, reading /proc through stdio and the heap, which hangs when the fault
// left the heap's lock held.
#if defined(__SANITIZE_ADDRESS__) || defined(__clang__)
#define TARNVALE_NO_ASAN __attribute__((no_sanitize_address))
#else
#define TARNVALE_NO_ASAN
#endif

TARNVALE_NO_ASAN void finish(int sig)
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

TARNVALE_NO_ASAN void onSignal(int sig, siginfo_t* info, void* uc)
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
#endif
    // glibc loads libgcc's unwinder on the first backtrace(); that must not happen inside the handler.
    void* warm[2];
    backtrace(warm, 2);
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
    FixedText t(out, size);
#if defined(__x86_64__)
    const greg_t* r = static_cast<const ucontext_t*>(fault.machineContext)->uc_mcontext.gregs;
    // The three lines of the 32-bit report with the full registers of this processor, and a fourth
    // for the eight registers it has beyond them.
    const struct {
        const char* name;
        int reg;
    } general[2][5] = {
        {{"RAX=", REG_RAX}, {"  RBX=", REG_RBX}, {"  RCX=", REG_RCX}, {"  RDX=", REG_RDX}, {"  RSI=", REG_RSI}},
        {{"RDI=", REG_RDI}, {"  RBP=", REG_RBP}, {"  RSP=", REG_RSP}, {"  RIP=", REG_RIP}, {"  FLG=", REG_EFL}},
    };
    for (const auto& line : general) {
        for (const auto& reg : line)
            t.text(reg.name).hex(uint64_t(r[reg.reg]), reg.reg == REG_EFL ? 8 : 16);
        t.text("\n");
    }
    // CS, GS and FS (and SS on kernels that save it) come with the context; DS and ES are the
    // process's own, the same on every thread.
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    uint16_t ds = 0, es = 0;
    __asm__ volatile("mov %%ds, %0" : "=r"(ds));
    __asm__ volatile("mov %%es, %0" : "=r"(es));
    t.text("CS=").hex(segments & 0xFFFF, 4).text("   DS=").hex(ds, 4).text("  SS=").hex((segments >> 48) & 0xFFFF, 4);
    t.text("  ES=").hex(es, 4).text("   FS=").hex((segments >> 32) & 0xFFFF, 4).text("  GS=").hex((segments >> 16) & 0xFFFF, 4);
    t.text("\n");
    const struct {
        const char* name;
        int reg;
    } extended[8] = {{"R8=", REG_R8},     {"  R9=", REG_R9},   {"  R10=", REG_R10}, {"  R11=", REG_R11},
                     {"  R12=", REG_R12}, {"  R13=", REG_R13}, {"  R14=", REG_R14}, {"  R15=", REG_R15}};
    for (const auto& reg : extended) t.text(reg.name).hex(uint64_t(r[reg.reg]), 16);
#else
    t.text("PC=").hex(fault.pc, 16);
#endif
    return t.size();
}

FixedText::FixedText(char* buffer, size_t size) : m_buffer(buffer), m_size(size)
{
    if (m_size) m_buffer[0] = '\0';
}

FixedText& FixedText::text(const char* s) { return s ? text(s, std::strlen(s)) : *this; }

FixedText& FixedText::text(const char* s, size_t n)
{
    if (!m_size) return *this;
    for (size_t i = 0; i < n && m_used + 1 < m_size; ++i) m_buffer[m_used++] = s[i];
    m_buffer[m_used] = '\0';
    return *this;
}

FixedText& FixedText::digits(uint64_t value, unsigned base, int width, bool negative)
{
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value && n < 24);
    while (n < width && n < 24) reversed[n++] = '0';
    char text[26];
    int k = 0;
    if (negative) text[k++] = '-';
    while (n) text[k++] = reversed[--n];
    text[k] = '\0';
    return this->text(text);
}

FixedText& FixedText::hex(uint64_t value, int width) { return digits(value, 16, width, false); }

FixedText& FixedText::decimal(int64_t value, int width)
{
    const bool negative = value < 0;
    return digits(negative ? 0 - uint64_t(value) : uint64_t(value), 10, width, negative);
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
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
