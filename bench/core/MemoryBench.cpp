/** @file MemoryBench.cpp The managed heap against the C heap, and log entry cost against plain stream writes. */
#include "SideBySide.h"
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A container-like pattern: many small blocks, some medium, freed in a shuffled order.
template <class Alloc, class Free>
void churnOnce(std::vector<void*>& blocks, uint32_t& seed, Alloc alloc, Free release)
{
    // The seed is the caller's and carries on from round to round, so successive rounds ask for
    // different sizes while a restart from the same seed repeats them.
    for (auto& b : blocks) {
        seed = seed * 214013u + 2531011u;
        // About one block in sixteen is medium, 256 to 4,255 bytes; the others take 8 to 127. From
        // seed 1 the first step gives 2745024: its high part 41 leaves 9 modulo 16, so the block
        // is small, and 10722 % 120 = 42 makes it 50 bytes.
        int size = (seed >> 16) % 16 == 0 ? 256 + int((seed >> 8) % 4000) : 8 + int((seed >> 8) % 120);
        b = alloc(size);
    }
    // Even slots go first, while the blocks asked for just before and after each are still held.
    // The two passes together release every slot exactly once.
    for (size_t i = 0; i < blocks.size(); i += 2) release(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2) release(blocks[i]);
}

void* cAlloc(int n) { return std::malloc(size_t(n)); }
void cFree(void* p) { std::free(p); }

void BM_CHeap(benchmark::State& state)
{
    std::vector<void*> blocks(1024);
    uint32_t seed = 1;
    for (auto _ : state) churnOnce(blocks, seed, cAlloc, cFree);
    state.SetItemsProcessed(state.iterations() * int64_t(blocks.size()));
    state.SetLabel("the reference of BM_ManagedHeap: 1,024 blocks of 8 B to 4 KB through malloc and free");
}
BENCHMARK(BM_CHeap);

void BM_ManagedHeap(benchmark::State& state)
{
    MemHeap heap;
    std::vector<void*> blocks(1024);
    // Each side has its own seed from the same start, so the n-th round of either asks for the
    // same sizes.
    uint32_t projectSeed = 1, referenceSeed = 1;
    // Both sides may share the slots because a round fills every one before releasing it, so no
    // pointer from one heap reaches the other's free.
    bench::sideBySide(
        state,
        [&] { churnOnce(blocks, projectSeed, [&](int n) { return heap.alloc(n); }, [&](void* p) { heap.Heap_Free(p); }); },
        [&] { churnOnce(blocks, referenceSeed, cAlloc, cFree); }, double(blocks.size()));
    state.SetLabel("1,024 blocks of 8 B to 4 KB, freed odd after even, against malloc and free");
}
BENCHMARK(BM_ManagedHeap);

// The labels below spell this number out, so they must change with it.
constexpr int kEntries = 256;

/// The project side of both log benchmarks: as many entries through the log.
void logEntries()
{
    for (int i = 0; i < kEntries; ++i) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Bench::entry: " << 42;
        OCC::LogStream::endl(log);
    }
}

// This must stay registered ahead of BM_LogEntryToFile, which opens the log: benchmarks run in the
// order of registration by default.
void BM_LogEntryBeforeOpen(benchmark::State& state)
{
    std::ostringstream plain;
    int number = 0;
    bench::sideBySide(
        state,
        logEntries,
        [&] {
            for (int i = 0; i < kEntries; ++i) {
                // Without emptying the stream, each copy taken below would also hold all the
                // earlier lines.
                plain.str(std::string());
                plain << number++ << "\tMESSAGE\t" << "Bench::entry: " << 42 << '\n';
                benchmark::DoNotOptimize(plain.str());
            }
        },
        kEntries);
    state.SetLabel("256 entries kept until the log opens, against composing the same line in a std::ostringstream");
}
BENCHMARK(BM_LogEntryBeforeOpen);

void BM_LogEntryToFile(benchmark::State& state)
{
    OCC::LogStream::open("bench_log.log", false);
    std::FILE* plain = std::fopen("bench_plain.log", "w");
    int number = 0;
    bench::sideBySide(
        state,
        logEntries,
        [&] {
            // When the plain file could not be opened the loop ends at once, so no null reaches
            // fprintf.
            for (int i = 0; i < kEntries && plain; ++i) {
                std::fprintf(plain, "%d\tMESSAGE\tBench::entry: %d\n", number++, 42);
                std::fflush(plain);
            }
        },
        kEntries);
    if (plain) std::fclose(plain);
    std::remove("bench_plain.log");
    OCC::LogStream::closeFiles();
    state.SetLabel("256 entries into bench_log.log, against fprintf and fflush of the same line");
}
BENCHMARK(BM_LogEntryToFile);

} // namespace

BENCHMARK_MAIN();
