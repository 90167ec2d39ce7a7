/**
 * @file HeapLockedCrash.cpp A program that dies of a fault while its heap's lock and its standard
 * error's lock are held, as a fault inside the heap itself leaves them. Its crash handler must
 * still write the report and end the program by its signal; a handler that allocates or goes
 * through stdio waits for ever instead. Usage: HeapLockedCrash abort|segv|overflow <folder> [<folder to make after installing>]
 */
#include "core/diag/CrashHandler.h"

#include "EndlessRecursion.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_UNDER_ASAN 1
#endif

namespace {

std::atomic<bool> g_heapLocked{false};

// What a call into the heap meets while its lock is held by a fault that will never let go.
void waitForTheHeap()
{
    if (!g_heapLocked.load()) return;
    for (;;) pause();
}

} // namespace

#if HEAP_UNDER_ASAN
// The sanitizer runtime's own heap watch (its header does not ship with every compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                              void (*onRelease)(const volatile void*));
static void onAllocation(const volatile void*, size_t) { waitForTheHeap(); }
static void onRelease(const volatile void*) { waitForTheHeap(); }
}
static void watchTheHeap() { __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease); }
#else
// The program's own heap entry points, which the C library's internal calls also reach.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size)
{
    waitForTheHeap();
    return __libc_malloc(size);
}
void free(void* block)
{
    waitForTheHeap();
    __libc_free(block);
}
void* calloc(size_t count, size_t size)
{
    waitForTheHeap();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    waitForTheHeap();
    return __libc_realloc(block, size);
}
}
static void watchTheHeap() {}
#endif

// Kept out of line and named, so the report has something to show.
__attribute__((noinline)) void crashHoldingTheHeapLock(const char* how)
{
    g_heapLocked = true;
    if (!std::strcmp(how, "abort")) {
        std::abort();
    } else if (!std::strcmp(how, "segv")) {
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    } else {
        crashTestRecurse(0);
    }
    __asm__ volatile("");
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) return 2;
    const std::string prefix = std::string(argv[2]) + "/Crash_";
    CrashHandler_Install(prefix.c_str(), "crash", 0, 0, "", kCrashFatalErrorText);
    // As the game does: its report folder is made after the handler is installed, its name in other letters.
    if (argc == 4 && mkdir(argv[3], 0755) != 0) return 3;
    watchTheHeap();
    // Another thread takes standard error's lock and keeps it, as a thread in the middle of printing would.
    std::atomic<bool> holding{false};
    std::thread printer([&holding] {
        flockfile(stderr);
        holding = true;
        for (;;) pause();
    });
    printer.detach();
    while (!holding) sched_yield();
    crashHoldingTheHeapLock(argv[1]);
    return 0;
}
