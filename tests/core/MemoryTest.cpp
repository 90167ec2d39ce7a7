/** @file MemoryTest.cpp Pass-through mode, and the managed heap's classes, pages and statistics. */
#include "core/memory/Memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {
bool aligned8(const void* p) { return (uintptr_t(p) & 7) == 0; }
unsigned char tagOf(const void* p) { return static_cast<const unsigned char*>(p)[-1]; }

/// The process's resident set in bytes, from the kernel's own count; 0 when it cannot be read.
long long residentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long pages = 0, resident = 0;
    const bool read = std::fscanf(f, "%lld %lld", &pages, &resident) == 2;
    std::fclose(f);
    return read ? resident * sysconf(_SC_PAGESIZE) : 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif
} // namespace

TEST(Memory, PassThroughModeServesRequestsAndKeepsNoStatistics)
{
    ASSERT_EQ(MemHeap::instance(), nullptr);
    void* p = Mem_Alloc(0);
    ASSERT_NE(p, nullptr);
    static_cast<char*>(p)[0] = 1;  // a usable byte
    Mem_Free(p);
    Mem_Free(nullptr);
    EXPECT_EQ(Mem_Alloc(-20), nullptr);  // refused instead of wrapping to a huge request
    MemoryStats current, allocated, frameA, frameF;
    Mem_GetStats(current, allocated);
    for (const MemoryStats& s : {current, allocated}) {
        EXPECT_EQ(s.count, 0);
        EXPECT_EQ(s.smallest, 0x0FFFFFFF);
        EXPECT_EQ(s.largest, -1);
        EXPECT_EQ(s.total, 0);
    }
    Mem_GetFrameStats(frameA, frameF);
    EXPECT_EQ(frameA.count + frameA.smallest + frameA.largest + frameA.total, 0);  // all zero before a clear
    Mem_ClearFrameStats();
    Mem_GetFrameStats(frameA, frameF);
    EXPECT_EQ(frameF.smallest, 268435455);
    EXPECT_EQ(frameF.largest, -1);

    void* held = Mem_Alloc(16);
    Mem_FreeHeldBuffer(&held);
    void* none = nullptr;
    Mem_FreeHeldChecked(&none);
}

TEST(MemHeap, SizeClassesTagsAndAlignment)
{
    MemHeap heap;
    const struct {
        int request;
        unsigned char tag;
        int usable;
    } cases[] = {
        {0, 0xAA, 6},       {1, 0xAA, 6},   {6, 0xAA, 6},        {7, 0xAA, 14},         {255, 0xAA, 262},
        {256, 0xBB, 256},   {257, 0xBB, 264}, {32767, 0xBB, 32768}, {32768, 0xCC, 32768}, {100000, 0xCC, 100000},
    };
    std::vector<void*> blocks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        void* p = heap.alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(tagOf(p), c.tag);
        EXPECT_EQ(MemHeap::Heap_BlockSize(p), c.usable);
        if (c.tag != 0xCC) {
            EXPECT_TRUE(aligned8(p));
        }
        std::memset(p, 0x5A, size_t(c.usable));  // the whole usable size is ours
        blocks.push_back(p);
    }
    EXPECT_EQ(heap.liveBlocks(), int(blocks.size()));
    for (void* p : blocks) heap.Heap_Free(p);
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_EQ(heap.alloc(-1), nullptr);
}

TEST(MemHeap, SmallSlotsAreReusedByTheirOwnClassOnly)
{
    MemHeap heap;
    void* a = heap.alloc(3);   // class 0
    void* b = heap.alloc(20);  // class 2
    heap.Heap_Free(a);
    EXPECT_EQ(tagOf(a), 0xDD);
    EXPECT_NE(heap.alloc(20), a);  // another class never takes the slot
    EXPECT_EQ(heap.alloc(5), a);   // the same class does
    heap.Heap_Free(b);
    heap.Heap_Free(b);  // a second release changes nothing
    void* c = heap.alloc(20);
    EXPECT_EQ(c, b);
    EXPECT_NE(heap.alloc(20), b);
}

TEST(MemHeap, MediumRunsAreSplitOnlyWhenEnoughRemains)
{
    const int page = 40000;
    // First block leaves a free run of need + 280 bytes: the next request takes it whole.
    {
        MemHeap heap(page);
        int need2 = 8032;  // request 8000
        void* first = heap.alloc(page - need2 - 280 - 32);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(MemHeap::mediumPageIsFull(first));
        void* second = heap.alloc(8000);
        EXPECT_EQ(MemHeap::Heap_BlockSize(second), 8000 + 280);
        EXPECT_TRUE(MemHeap::mediumPageIsFull(second));
        EXPECT_EQ(MemHeap::mediumPageLargestFree(second), 0);
        heap.Heap_Free(first);  // back on the available list at its next release
        EXPECT_FALSE(MemHeap::mediumPageIsFull(second));
        EXPECT_EQ(MemHeap::mediumPageLargestFree(second), page - need2 - 280);
        heap.Heap_Free(second);  // merges with its free neighbour into one run again
        EXPECT_EQ(MemHeap::mediumPageLargestFree(second), page);
    }
    // With need + 288 the run is split and 288 bytes stay free.
    {
        MemHeap heap(page);
        void* first = heap.alloc(page - 8032 - 288 - 32);
        void* second = heap.alloc(8000);
        EXPECT_EQ(MemHeap::Heap_BlockSize(second), 8000);
        EXPECT_EQ(MemHeap::mediumPageLargestFree(second), 288);
        EXPECT_FALSE(MemHeap::mediumPageIsFull(second));
        heap.Heap_Free(second);
        heap.Heap_Free(first);
        EXPECT_EQ(MemHeap::mediumPageLargestFree(first), page);
        EXPECT_EQ(heap.pagesObtained(), 1);
    }
}

TEST(MemHeap, ManyMixedBlocksKeepTheirContents)
{
    MemHeap heap(65536);
    std::vector<std::pair<unsigned char*, int>> live;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 214013u + 2531011u, (seed >> 16) & 0x7FFF; };
    for (int step = 0; step < 3000; ++step) {
        if (!live.empty() && next() % 3 == 0) {
            size_t i = next() % live.size();
            auto [p, n] = live[i];
            for (int k = 0; k < n; ++k) ASSERT_EQ(p[k], (unsigned char)(n + k)) << "block of " << n;
            heap.Heap_Free(p);
            live.erase(live.begin() + long(i));
        } else {
            int n = int(next() % 3 == 0 ? next() % 40000 : next() % 300);
            auto* p = static_cast<unsigned char*>(heap.alloc(n));
            ASSERT_NE(p, nullptr);
            for (int k = 0; k < n; ++k) p[k] = (unsigned char)(n + k);
            live.push_back({p, n});
        }
    }
    for (auto [p, n] : live) heap.Heap_Free(p);
    EXPECT_EQ(heap.liveBlocks(), 0);
}

TEST(MemHeap, GlobalEntryPointsCountUsableSizes)
{
    MemHeap::createInstance(65536);
    Mem_ClearFrameStats();
    void* a = Mem_Alloc(1);
    void* b = Mem_Alloc(300);
    void* c = Mem_Alloc(40000);
    MemoryStats current, allocated, frameA, frameF;
    Mem_GetStats(current, allocated);
    EXPECT_EQ(current.count, 3);
    EXPECT_EQ(current.total, 6 + 304 + 40000);
    EXPECT_EQ(allocated.smallest, 6);
    EXPECT_EQ(allocated.largest, 40000);
    Mem_Free(b);
    Mem_Free(a);
    Mem_Free(c);
    Mem_GetFrameStats(frameA, frameF);
    EXPECT_EQ(frameA.count, 3);
    EXPECT_EQ(frameF.count, 3);
    EXPECT_EQ(frameF.total, 6 + 304 + 40000);
    Mem_GetStats(current, allocated);
    EXPECT_EQ(current.count, 0);
    EXPECT_EQ(current.total, 0);
    MemHeap::destroyInstance();
    EXPECT_EQ(MemHeap::instance(), nullptr);
}

// A battle's teardown frees its mid-sized blocks all through the heap, with later blocks still
// held above them, so the heap cannot simply shrink from its top: the pages in those holes must
// still go back to the system.
TEST(Memory, FreePagesInTheMiddleOfTheHeapAreHandedBack)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library hands pages back";
#endif
    if (kOwnAllocator) GTEST_SKIP() << "the address sanitizer's allocator keeps its own pages";
    constexpr size_t kBlock = 32 * 1024, kBlocks = 2048;  // 64 MB in blocks the heap carves itself
    std::vector<char*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), int(i), kBlock);
    }
    // Every sixteenth block stays, as the next battle's first blocks would.
    for (size_t i = 0; i < kBlocks; ++i)
        if (i % 16 != 15) {
            std::free(blocks[i]);
            blocks[i] = nullptr;
        }
    const long long before = residentBytes();
    Mem_GiveBackFreePages();
    const long long after = residentBytes();
    ASSERT_GT(before, 0);
    // 60 MB were freed in holes of 480 KB; most of it must leave the resident set.
    EXPECT_GT(before - after, 32LL * 1024 * 1024) << "resident " << before << " -> " << after;
    for (size_t i = 15; i < kBlocks; i += 16) {
        EXPECT_EQ(blocks[i][kBlock - 1], char(i)) << "a kept block lost its contents";
        std::free(blocks[i]);
    }
}
