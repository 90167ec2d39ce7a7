/** @file Memory.h The one allocation service: pass-through to the C heap, or the managed heap once created. */
#pragma once

#include <cstddef>
#include <cstdint>

/** Allocation statistics: count, smallest and largest usable block size, total bytes. */
struct MemoryStats {
    int32_t count = 0;
    int32_t smallest = 0;
    int32_t largest = 0;
    int32_t total = 0;
};

/** A block of at least `size` bytes (0 counts as 1), or null; a negative size is refused. */
void* Mem_Alloc(int size);
/** Releases a block of Mem_Alloc; null is ignored. */
void Mem_Free(void* block);
/** first ← current (live blocks), second ← cumulative allocations; managed mode only. */
void Mem_GetStats(MemoryStats& current, MemoryStats& allocated);
/** first ← allocations since the last clear, second ← releases since the last clear. */
void Mem_GetFrameStats(MemoryStats& allocations, MemoryStats& releases);
void Mem_ClearFrameStats();

/**
 * The allocation dump: with a file name, the allocator's statistics (live blocks and everything
 * allocated so far: count, smallest and largest block, bytes) are written into that file, replaced
 * (in pass-through mode there are none, and the file says so); without one, nothing happens.
 */
void Mem_CollectAllocs(const char* fileName = nullptr);
/**
 * Keeps the C heap from holding on to a battle's large arrays once it is gone. By default the C
 * library raises its threshold for mapping a block on its own to the size of every such block
 * freed, so after the first battle the next one's large arrays (path map, landscape, physics) are
 * carved from the heap, leave it in pieces when freed, and the process grows with every battle
 * loaded. Fixing the threshold at its starting 128 KB keeps every large block mapped on its own
 * and given back when freed. Called once, first thing in the process; does nothing where the C
 * library has no such setting.
 */
void Mem_KeepLargeBlocksMapped();
/**
 * Hands the C heap's free pages back to the system. A battle's teardown frees tens of megabytes
 * of mid-sized blocks spread through the heap; kept, they sit resident beside the next battle's
 * blocks, which land elsewhere, and the process grows from battle to battle. Called when a battle
 * is gone; does nothing where the C library cannot do it.
 */
void Mem_GiveBackFreePages();
// Memory-debug entry points kept for the console and scripts; they do nothing.
void Mem_DumpRaw();
void Mem_DumpAllocs(const char* text);
void Mem_DumpSorted(const char* text);
void Mem_EnableLeakTest(const char* text);
void Mem_SetCallStackDepth(int depth);

/** Release helpers for owners that keep a block address in their first word. */
void Mem_FreeHeldBuffer(void* holder);
void Mem_FreeHeldChecked(void* holder);
void Mem_FreeHeld(void* holder);

/**
 * The managed heap: small blocks (1-255 bytes) in 33 size classes, medium blocks
 * (256-32,767) first-fit in pages with split and merge, large blocks with a page of
 * their own, all carved from pages taken from the C heap.
 *
 * Each block has a tag byte right before it (0xAA small, 0xBB medium, 0xCC large,
 * 0xDD released), so a release finds its kind from the address alone. Small and
 * medium pages are kept for the life of the heap; one standard-size large page is
 * held back for reuse.
 *
 * Layouts are built for 64-bit pointers: a medium header stays 32 bytes by linking
 * chunks with 32-bit offsets inside their page, a large block carries a 16-byte
 * prefix (page pointer, then the tag in its last byte), and a free small slot keeps
 * its successor as a 48-bit address/8 in its payload, so even the 6-byte class 0
 * holds it. Usable sizes: small 8c + 6, medium chunk - 32, large the request.
 *
 * Owns: every page (returned to the C heap by the destructor).
 * Not locked: the global entry points hold the memory lock around every call.
 */
class MemHeap {
public:
    static constexpr int kDefaultPageSize = 1 << 20;
    static constexpr int kMinPageSize = 32800 + 64;  ///< the largest medium chunk must fit

    explicit MemHeap(int pageSize = kDefaultPageSize);
    ~MemHeap();
    MemHeap(const MemHeap&) = delete;
    MemHeap& operator=(const MemHeap&) = delete;

    /** Switches the global entry points to a new managed heap (only while no pass-through block is live). */
    static MemHeap* createInstance(int pageSize = kDefaultPageSize);
    /** Back to pass-through; only when every managed block has been released. */
    static void destroyInstance();
    static MemHeap* instance();

    void* alloc(int size);  ///< 0 counts as 1; negative sizes give null
    void Heap_Free(void* block);
    /** Usable size by the block's tag; 0 for a released or unknown block. */
    static int Heap_BlockSize(const void* block);

    int pageSize() const { return m_pageSize; }
    int pagesInUse() const { return m_pagesInUse; }
    int pagesObtained() const { return m_pagesObtained; }
    int liveBlocks() const { return m_liveBlocks; }
    /** True when the medium block's page is on the full list (its largest free run fell below 288). */
    static bool mediumPageIsFull(const void* block);
    /** Size of the largest free run recorded for the medium block's page. */
    static int mediumPageLargestFree(const void* block);

    struct MemPage;
    struct MediumChunk;

private:
    void* SmallAlloc(int n);
    void SmallFree(unsigned char* payload);
    void* MediumAlloc(int n);
    void* MediumCarve(MemPage* page, int need);
    void MediumFree(unsigned char* payload);
    void* LargeAlloc(int n);
    void LargeFree(unsigned char* payload);
    MemPage* Heap_GetPage(int size);
    void Heap_ReserveDefragBlock();

    int m_pageSize;
    unsigned char* m_smallFree[33] = {};  ///< class byte address of the first free slot per class
    MemPage* m_smallPage = nullptr;
    int m_smallOffset = 0;
    MemPage* m_retiredSmall = nullptr;
    MemPage* m_availHead = nullptr;
    MemPage* m_availTail = nullptr;
    MemPage* m_fullHead = nullptr;
    MemPage* m_largeHead = nullptr;
    MemPage* m_spare = nullptr;
    MemPage* m_allMedium = nullptr;  ///< every medium page, for the destructor
    int m_pagesInUse = 0;
    int m_pageRequests = 0;
    int m_pagesObtained = 0;
    int m_liveBlocks = 0;
    void* m_defragBlock = nullptr;

    friend void* Mem_Alloc(int);
    friend void Mem_Free(void*);
};
