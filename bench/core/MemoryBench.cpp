/** @file MemoryBench.cpp The managed heap against the C heap, and log entry cost. */
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// A container-like pattern: many small blocks, some medium, freed in a shuffled order.
template <class Alloc, class Free>
void churn(benchmark::State& state, Alloc alloc, Free release)
{
    std::vector<void*> blocks(1024);
    uint32_t seed = 1;
    for (auto _ : state) {
        for (auto& b : blocks) {
            seed = seed * 214013u + 2531011u;
            int size = (seed >> 16) % 16 == 0 ? 256 + int((seed >> 8) % 4000) : 8 + int((seed >> 8) % 120);
            b = alloc(size);
        }
        for (size_t i = 0; i < blocks.size(); i += 2) release(blocks[i]);
        for (size_t i = 1; i < blocks.size(); i += 2) release(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(blocks.size()));
}

void BM_CHeap(benchmark::State& state)
{
    churn(state, [](int n) { return std::malloc(size_t(n)); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_CHeap);

void BM_ManagedHeap(benchmark::State& state)
{
    MemHeap heap;
    churn(state, [&](int n) { return heap.alloc(n); }, [&](void* p) { heap.Heap_Free(p); });
}
BENCHMARK(BM_ManagedHeap);

void BM_LogEntryBeforeOpen(benchmark::State& state)
{
    for (auto _ : state) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Bench::entry: " << 42;
        OCC::LogStream::endl(log);
    }
}
BENCHMARK(BM_LogEntryBeforeOpen);

void BM_LogEntryToFile(benchmark::State& state)
{
    OCC::LogStream::open("bench_log.log", false);
    for (auto _ : state) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Bench::entry: " << 42;
        OCC::LogStream::endl(log);
    }
    OCC::LogStream::closeFiles();
}
BENCHMARK(BM_LogEntryToFile);

} // namespace

BENCHMARK_MAIN();
