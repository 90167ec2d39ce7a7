/** @file CrashSignals.h Catching fatal faults and describing them: signals, registers, symbolised stacks. */
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

/** What went wrong, as the fault handler sees it. */
struct FaultContext {
    int signal = 0;                ///< SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP; 0 for an uncaught exception
    int code = 0;                  ///< si_code of the signal
    uintptr_t faultAddress = 0;    ///< the address that could not be accessed (when the signal has one)
    uintptr_t pc = 0;              ///< where the fault happened
    bool stackOverflow = false;    ///< the fault hit the guard area below the thread's stack
    const void* machineContext = nullptr;  ///< the ucontext_t of the fault, or null
    const char* exceptionText = nullptr;   ///< what() of an uncaught exception, or null
};

/** One frame of a stack walk, in fixed buffers so the handler never allocates. */
struct FrameInfo {
    uintptr_t pc = 0;
    char module[128] = {};   ///< base name of the executable or library, "<UNKNOWN>" when none
    char symbol[256] = {};   ///< demangled function name, empty when unknown
    uintptr_t displacement = 0;  ///< bytes from the symbol's start
    char file[512] = {};     ///< source file with its path, empty when unknown
    int line = 0;
};

using FaultHandler = void (*)(const FaultContext& fault);

/**
 * Text put together in a fixed buffer, as a fault handler must: no allocation, no locale, no
 * lock (printf may take any of these, and the fault may have come while the heap's lock was
 * held). Whatever does not fit is cut off; the text always ends with a NUL.
 */
class FixedText {
public:
    FixedText(char* buffer, size_t size);
    FixedText& text(const char* s);
    /** The first n characters of s (a demangler hands its text out in pieces that do not end with a NUL). */
    FixedText& text(const char* s, size_t n);
    /** Upper-case hexadecimal, zero-padded to at least `digits` digits. */
    FixedText& hex(uint64_t value, int digits);
    /** Decimal, zero-padded to at least `digits` digits. */
    FixedText& decimal(int64_t value, int digits = 1);
    const char* c_str() const { return m_buffer; }
    size_t size() const { return m_used; }

private:
    FixedText& digits(uint64_t value, unsigned base, int digits, bool negative);
    char* m_buffer;
    size_t m_size;
    size_t m_used = 0;
};

/** Writes every byte to the descriptor with write(2), retrying short and interrupted writes. */
bool writeAll(int fd, const void* data, size_t size);

/**
 * Installs `handler` for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP, run on
 * an alternate stack so a stack overflow still reports, and for uncaught C++
 * exceptions (std::set_terminate). The handler runs once per process; afterwards the
 * signal takes its default course, so the process still ends as it would have.
 * Also prepares the symboliser, so nothing is loaded while handling a fault.
 */
bool installFaultHandlers(FaultHandler handler);

/** Fills frames from the faulting frame outwards; returns how many. Safe in a signal handler. */
int captureStack(const FaultContext& fault, FrameInfo* frames, int maxFrames);
/** Module, symbol and source line of one code address. */
void describeAddress(uintptr_t pc, FrameInfo& out);
/** The general registers of the fault as text lines (empty when there is no context). */
size_t formatRegisters(const FaultContext& fault, char* out, size_t size);
/** Base name of the running executable. */
const char* executableName();
/** Text of a signal code, e.g. "Segmentation fault". */
const char* signalText(int signal);

} // namespace plat
