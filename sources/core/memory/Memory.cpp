/** @file Memory.cpp Pass-through allocation, the managed heap and its statistics. */
#include "core/memory/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Serves blocks straight from the C heap or, once a managed heap exists, from pages that heap
// divides up under one lock. A request is routed by its size, a release by the tag byte before the
// payload, and the statistics count usable sizes, not requested ones. Small slots go back to a
// list per class, medium chunks merge with free neighbours, and large blocks give up their page.
// Medium pages move between an available and a full list as their space changes. Blocks must not
// outlive a switch of mode, since each mode releases them differently.
constexpr unsigned char kTagSmall = 0xAA;
constexpr unsigned char kTagMedium = 0xBB;
constexpr unsigned char kTagLarge = 0xCC;
constexpr unsigned char kTagReleased = 0xDD;
constexpr int kMediumHeader = 32;
constexpr int kLargePrefix = 16;
constexpr int kFullBelow = 288;  ///< a medium page whose largest free run is smaller goes to the full list
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Created before any other initialiser can allocate (constant initialisation).
std::mutex g_lock;
// Null means pass-through mode; the entry points choose their path by this pointer alone.
MemHeap* g_heap = nullptr;

// The extreme starting values make the first counted size replace both smallest and largest.
MemoryStats g_current{0, 0x0FFFFFFF, -1, 0};
MemoryStats g_allocated{0, 0x0FFFFFFF, -1, 0};
MemoryStats g_frameAllocs{0, 0, 0, 0};
MemoryStats g_frameFrees{0, 0, 0, 0};

void count(MemoryStats& s, int size)
{
    ++s.count;
    if (size < s.smallest) s.smallest = size;
    if (size > s.largest) s.largest = size;
    s.total += size;
}

// The live figures take only count and total, because a minimum or maximum could not be undone
// when its block is released.
void Mem_UpdateAllocStats(int size)
{
    count(g_frameAllocs, size);
    count(g_allocated, size);
    ++g_current.count;
    g_current.total += size;
}

void Mem_UpdateFreeStats(int size)
{
    count(g_frameFrees, size);
    --g_current.count;
    g_current.total -= size;
}

// A free small slot keeps its successor's payload address / 8 in its first six bytes:
// payloads are 8-aligned and user addresses stay below 2^51 on the platforms we build for.
void storeLink(unsigned char* payload, unsigned char* nextSlot)
{
    // The address is 8-aligned, so the shift loses nothing: payload 0x1000 is stored as 0x200 and
    // loads back as slot 0xFFE. Zero marks the end of the list. Six single bytes are written
    // because a class 0 payload has no more room.
    uint64_t v = nextSlot ? uint64_t(uintptr_t(nextSlot + 2)) >> 3 : 0;
    for (int i = 0; i < 6; ++i) payload[i] = (unsigned char)(v >> (8 * i));
}

unsigned char* loadLink(const unsigned char* payload)
{
    uint64_t v = 0;
    for (int i = 0; i < 6; ++i) v |= uint64_t(payload[i]) << (8 * i);
    return v ? reinterpret_cast<unsigned char*>(uintptr_t(v << 3)) - 2 : nullptr;
}

bool linkFits(const unsigned char* payload)
{
    return (uint64_t(uintptr_t(payload)) >> 51) == 0;
}

} // namespace

// Sits at the start of the block obtained from malloc, with the data area behind it, so freeing
// the page pointer releases both. The next and prev links serve whichever list the page is on, and
// it is on one at a time.
struct MemHeap::MemPage {
    unsigned char* data;  ///< 16-aligned start of the data area
    int32_t size;         ///< bytes in the data area
    MemPage* next;
    MemPage* prev;
    int32_t largestFree;  ///< medium pages: size of the first chunk of the free list
    MediumChunk* firstFree;     ///< medium pages: head of the free-chunk list
    bool onFullList;
    // Separate from next and prev, so it stays valid while the page moves between the available
    // and full lists.
    MemPage* nextMedium;     ///< chain of every medium page
};

// Carries two independent orders: prev and next follow the addresses within the page and find the
// neighbours to merge with, while prevFree and nextFree link the free chunks in no particular
// order.
struct MemHeap::MediumChunk {
    MemPage* page;
    int32_t size;       ///< header included, multiple of 8
    uint32_t prev;      ///< offsets inside the page's data area, kNone for none
    uint32_t next;
    uint32_t prevFree;
    uint32_t nextFree;
    uint8_t isFree;
    uint8_t unused[2];
    uint8_t tag;        ///< the byte right before the payload
};
// The tag has to be the header's last byte, since a release reads it at payload - 1 before it
// knows the block's kind.
static_assert(sizeof(MemHeap::MediumChunk) == kMediumHeader, "medium header must stay 32 bytes");

namespace {
using MemPage = MemHeap::MemPage;
using MediumChunk = MemHeap::MediumChunk;

// Offset 0 is a real chunk, the first in the page, so "none" needs a value of its own.
MediumChunk* at(MemPage* p, uint32_t off) { return off == kNone ? nullptr : reinterpret_cast<MediumChunk*>(p->data + off); }
uint32_t offsetOf(MemPage* p, MediumChunk* c) { return c ? uint32_t(reinterpret_cast<unsigned char*>(c) - p->data) : kNone; }

// Leaves isFree and the page's largestFree untouched; the caller must bring them up to date.
void unlinkFree(MemPage* p, MediumChunk* c)
{
    MediumChunk* prev = at(p, c->prevFree);
    MediumChunk* next = at(p, c->nextFree);
    if (prev) prev->nextFree = c->nextFree;
    else p->firstFree = next;
    if (next) next->prevFree = c->prevFree;
    c->prevFree = c->nextFree = kNone;
}

void pushFreeFront(MemPage* p, MediumChunk* c)
{
    c->prevFree = kNone;
    c->nextFree = offsetOf(p, p->firstFree);
    if (p->firstFree) p->firstFree->prevFree = offsetOf(p, c);
    p->firstFree = c;
}

MemPage* largePageOf(const unsigned char* payload)
{
    MemPage* p;
    std::memcpy(&p, payload - kLargePrefix, sizeof p);
    return p;
}
} // namespace

// The size is raised to the minimum first and then rounded down to a multiple of 8. The minimum is
// itself a multiple of 8, so rounding cannot undercut it. The largest medium request, 32,767,
// needs 32,768 + 32 = 32,800 bytes and therefore fits in an empty page.
MemHeap::MemHeap(int pageSize) : m_pageSize((pageSize < kMinPageSize ? kMinPageSize : pageSize) & ~7) {}

// Each page is reached exactly once: the current small page is not yet on the retired chain,
// medium pages go by nextMedium whichever list they are on, and the spare has already left the
// large list. Blocks still in use become invalid.
MemHeap::~MemHeap()
{
    auto freeChain = [](MemPage* p, MemPage* MemPage::*link) {
        while (p) {
            MemPage* n = p->*link;
            std::free(p);
            p = n;
        }
    };
    freeChain(m_retiredSmall, &MemPage::next);
    if (m_smallPage) std::free(m_smallPage);
    freeChain(m_allMedium, &MemPage::nextMedium);
    freeChain(m_largeHead, &MemPage::next);
    if (m_spare) std::free(m_spare);
    std::free(m_defragBlock);
}

// An existing heap is returned as it is, and the page size passed is then ignored.
MemHeap* MemHeap::createInstance(int pageSize)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_heap) g_heap = new MemHeap(pageSize);
    return g_heap;
}

void MemHeap::destroyInstance()
{
    std::lock_guard<std::mutex> guard(g_lock);
    delete g_heap;
    g_heap = nullptr;
}

MemHeap* MemHeap::instance() { return g_heap; }

int MemHeap::Heap_BlockSize(const void* block)
{
    if (!block) return 0;
    const unsigned char* p = static_cast<const unsigned char*>(block);
    switch (p[-1]) {
    // The class byte stays in front of the payload for the slot's whole life; class 1 gives 14
    // usable bytes.
    case kTagSmall: return 8 * p[-2] + 6;
    case kTagMedium: return reinterpret_cast<const MediumChunk*>(p - kMediumHeader)->size - kMediumHeader;
    case kTagLarge: return largePageOf(p)->size - kLargePrefix;
    default: return 0;
    }
}

// Reads the chunk header without looking at the tag, so the block must be a live medium one.
bool MemHeap::mediumPageIsFull(const void* block)
{
    return reinterpret_cast<const MediumChunk*>(static_cast<const unsigned char*>(block) - kMediumHeader)->page->onFullList;
}

int MemHeap::mediumPageLargestFree(const void* block)
{
    return reinterpret_cast<const MediumChunk*>(static_cast<const unsigned char*>(block) - kMediumHeader)->page->largestFree;
}

void* MemHeap::alloc(int n)
{
    if (n < 0) return nullptr;  // a negative size would wrap into a tiny page
    if (n == 0) n = 1;
    ++m_liveBlocks;
    if (n <= 255) return SmallAlloc(n);
    if (n <= 0x7FFF) return MediumAlloc(n);
    return LargeAlloc(n);
}

void MemHeap::Heap_Free(void* block)
{
    if (!block) return;
    unsigned char* p = static_cast<unsigned char*>(block);
    --m_liveBlocks;
    switch (p[-1]) {
    case kTagSmall: SmallFree(p); break;
    case kTagMedium: MediumFree(p); break;
    case kTagLarge: LargeFree(p); break;
    default: break;  // released before: nothing more to do
    }
}

void* MemHeap::SmallAlloc(int n)
{
    if (n < 4) n = 4;
    // Two bytes for class and tag are added, then the slot is rounded up to 8: a request of 7
    // takes a 16-byte slot of class 1, and 255 takes 264 bytes, class 32, the last one.
    int s = (n + 2 + 7) & ~7;
    int c = (s - 2) / 8;
    if (unsigned char* slot = m_smallFree[c]) {
        slot[1] = kTagSmall;
        // The link lies in the payload, so it must be read before the caller gets the slot and
        // writes over it.
        m_smallFree[c] = loadLink(slot + 2);
        return slot + 2;
    }
    // The rest of a page too short for this slot is given up. The page is retired but its slots
    // stay in use, and once released they are reused through the class lists.
    if (!m_smallPage || m_smallOffset + s > m_smallPage->size) {
        if (m_smallPage) {
            m_smallPage->next = m_retiredSmall;
            m_retiredSmall = m_smallPage;
        }
        m_smallPage = Heap_GetPage(m_pageSize);
        if (!m_smallPage) return nullptr;
        // The data area is 16-aligned, so a slot at offset 6 has its payload at 8, and slot sizes
        // that are multiples of 8 keep that alignment.
        m_smallOffset = 6;  // every payload lands on a multiple of 8
    }
    unsigned char* slot = m_smallPage->data + m_smallOffset;
    slot[0] = (unsigned char)c;
    slot[1] = kTagSmall;
    m_smallOffset += s;
    return slot + 2;
}

void MemHeap::SmallFree(unsigned char* payload)
{
    unsigned char* slot = payload - 2;
    slot[1] = kTagReleased;
    int c = slot[0];
    // A larger class would index past the 33 free lists, so the block is reported and left alone.
    if (c > 32) {
        std::printf("SmallFree: invalid memory block");
        return;
    }
    if (!linkFits(payload)) return;  // cannot be linked: the slot is simply not reused
    // The old head must be saved in the slot before the slot replaces it, or the rest of the list
    // would be lost.
    storeLink(payload, m_smallFree[c]);
    m_smallFree[c] = slot;
}

void* MemHeap::MediumAlloc(int n)
{
    // The payload is rounded up to 8 and the header added: 300 becomes 304 + 32 = 336. The
    // smallest medium request, 256, needs 288, which is why a page with a shorter run counts as
    // full.
    int need = ((n + 7) & ~7) + kMediumHeader;
    MemPage* page = m_availHead;
    while (page && page->largestFree < need) page = page->next;
    if (!page) {
        page = Heap_GetPage(m_pageSize);
        if (!page) return nullptr;
        page->next = m_availHead;
        if (m_availHead) m_availHead->prev = page;
        m_availHead = page;
        if (!m_availTail) m_availTail = page;
        page->nextMedium = m_allMedium;
        m_allMedium = page;
        // A new page starts as one free chunk covering its data area, so the carving below treats
        // it like any other page.
        MediumChunk* whole = reinterpret_cast<MediumChunk*>(page->data);
        whole->page = page;
        whole->size = page->size & ~7;
        whole->prev = whole->next = whole->prevFree = whole->nextFree = kNone;
        whole->isFree = 1;
        whole->tag = kTagReleased;
        page->firstFree = whole;
        page->largestFree = whole->size;
    }
    void* result = MediumCarve(page, need);
    // A page that can still serve moves to the front, so the next request tries it first. Pages A
    // B P C become P C A B; only the links at the cuts change.
    if (page->largestFree >= kFullBelow) {
        if (page != m_availHead) {
            // Rotate: the pages before it move, in their order, behind the old tail.
            MemPage* oldHead = m_availHead;
            MemPage* before = page->prev;
            m_availTail->next = oldHead;
            oldHead->prev = m_availTail;
            before->next = nullptr;
            m_availTail = before;
            page->prev = nullptr;
            m_availHead = page;
        }
    } else {
        // The page leaves the available list, so searches no longer pass over it; a release in it
        // brings it back.
        if (page->prev) page->prev->next = page->next;
        else m_availHead = page->next;
        if (page->next) page->next->prev = page->prev;
        else m_availTail = page->prev;
        page->prev = nullptr;
        page->next = m_fullHead;
        if (m_fullHead) m_fullHead->prev = page;
        m_fullHead = page;
        page->onFullList = true;
    }
    return result;
}

// Cuts from the first free chunk without checking that it is big enough; the caller has made sure
// of that through largestFree, which records this chunk's size.
void* MemHeap::MediumCarve(MemPage* page, int need)
{
    MediumChunk* f = page->firstFree;
    MediumChunk* c;
    // A remainder under 288 bytes could serve no medium request, so the whole chunk is handed out.
    // With need 336, a chunk of 600 goes out whole, with 568 usable bytes, while one of 1000 is
    // split and keeps 664.
    if (f->size < need + kFullBelow) {
        unlinkFree(page, f);
        f->isFree = 0;
        // Zero makes the caller put the page on the full list, even if other free chunks remain in
        // it; MediumFree sets the figure again from the list.
        page->largestFree = 0;
        c = f;
    } else {
        // The block comes from the chunk's upper end, so the free part keeps its header and its
        // place in the free list, and only its size changes.
        c = reinterpret_cast<MediumChunk*>(reinterpret_cast<unsigned char*>(f) + (f->size - need));
        c->page = page;
        c->size = need;
        c->prev = offsetOf(page, f);
        c->next = f->next;
        // The following chunk is found through the old f->next, so its back link has to be set
        // before that field is overwritten.
        if (MediumChunk* after = at(page, f->next)) after->prev = offsetOf(page, c);
        f->next = offsetOf(page, c);
        c->prevFree = c->nextFree = kNone;
        c->isFree = 0;
        f->size -= need;
        page->largestFree = f->size;
    }
    c->tag = kTagMedium;
    return reinterpret_cast<unsigned char*>(c) + kMediumHeader;
}

void MemHeap::MediumFree(unsigned char* payload)
{
    payload[-1] = kTagReleased;
    MediumChunk* c = reinterpret_cast<MediumChunk*>(payload - kMediumHeader);
    MemPage* page = c->page;
    bool wasFull = page->onFullList;
    MediumChunk* current;
    MediumChunk* pred = at(page, c->prev);
    // A free predecessor absorbs the chunk and is already on the free list, so no list change is
    // needed; otherwise the chunk itself goes to the front.
    if (pred && pred->isFree) {
        pred->size += c->size;
        pred->next = c->next;
        if (MediumChunk* after = at(page, c->next)) after->prev = offsetOf(page, pred);
        current = pred;
    } else {
        pushFreeFront(page, c);
        page->largestFree = c->size;
        c->isFree = 1;
        current = c;
    }
    MediumChunk* succ = at(page, current->next);
    // Merging on both sides at each release means two free chunks never lie next to each other.
    if (succ && succ->isFree) {
        unlinkFree(page, succ);
        current->size += succ->size;
        current->next = succ->next;
        if (MediumChunk* after = at(page, succ->next)) after->prev = offsetOf(page, current);
    }
    // largestFree must match the first chunk, as MediumAlloc picks a page by the one and
    // MediumCarve cuts from the other. If the merged chunk has outgrown the first, it moves to the
    // front.
    page->largestFree = page->firstFree ? page->firstFree->size : 0;
    if (current->size > page->largestFree) {
        unlinkFree(page, current);
        pushFreeFront(page, current);
        page->largestFree = current->size;
    }
    // Every medium chunk is at least 288 bytes, so the page can serve again after any release; it
    // joins the tail and is tried last.
    if (wasFull) {
        if (page->prev) page->prev->next = page->next;
        else m_fullHead = page->next;
        if (page->next) page->next->prev = page->prev;
        page->onFullList = false;
        page->next = nullptr;
        page->prev = m_availTail;
        if (m_availTail) m_availTail->next = page;
        m_availTail = page;
        if (!m_availHead) m_availHead = page;
    }
}

void* MemHeap::LargeAlloc(int n)
{
    // Adding the prefix to a larger request would overflow int.
    if (n > 0x7FFFFFFF - kLargePrefix) return nullptr;
    MemPage* page = Heap_GetPage(n + kLargePrefix);
    if (!page) return nullptr;
    // The prefix holds the page pointer in bytes 0 to 7, zeros in 8 to 14 and the tag in 15, which
    // leaves the payload 16-aligned.
    std::memcpy(page->data, &page, sizeof page);
    std::memset(page->data + sizeof page, 0, kLargePrefix - sizeof page - 1);
    page->data[kLargePrefix - 1] = kTagLarge;
    page->next = m_largeHead;
    if (m_largeHead) m_largeHead->prev = page;
    m_largeHead = page;
    return page->data + kLargePrefix;
}

void MemHeap::LargeFree(unsigned char* payload)
{
    payload[-1] = kTagReleased;
    // Marking the tag released changed only the last prefix byte, so the page pointer can still be
    // read.
    MemPage* page = largePageOf(payload);
    if (page->prev) page->prev->next = page->next;
    else m_largeHead = page->next;
    if (page->next) page->next->prev = page->prev;
    page->next = page->prev = nullptr;
    // One page of the standard size is held back for the next request of that size, of whatever
    // kind, which saves a round trip through malloc.
    if (page->size == m_pageSize && !m_spare)
        m_spare = page;
    else
        std::free(page);
    --m_pagesInUse;
}

MemHeap::MemPage* MemHeap::Heap_GetPage(int size)
{
    ++m_pageRequests;
    MemPage* page = nullptr;
    if (m_spare && m_spare->size == size) {
        // The spare was a large page, and those never touch the medium fields, so they still hold
        // their initial values.
        page = m_spare;
        m_spare = nullptr;
    } else {
        // The 15 extra bytes leave room to move the data area up to a multiple of 16: a header
        // ending at 0x1048 puts it at 0x1050.
        size_t bytes = sizeof(MemPage) + size_t(size) + 15;
        void* raw = std::malloc(bytes);
        if (!raw && m_defragBlock) {
            std::printf("Freeing defragBlock on alloc of %i.\n", int(bytes));
            std::free(m_defragBlock);
            m_defragBlock = nullptr;
            raw = std::malloc(bytes);
            Heap_ReserveDefragBlock();
        }
        if (!raw) {
            std::printf("malloc failure for %i", size);
            return nullptr;
        }
        page = static_cast<MemPage*>(raw);
        uintptr_t data = (uintptr_t(raw) + sizeof(MemPage) + 15) & ~uintptr_t(15);
        page->data = reinterpret_cast<unsigned char*>(data);
        page->size = size;
        page->largestFree = 0;
        page->firstFree = nullptr;
        page->onFullList = false;
        page->nextMedium = nullptr;
        ++m_pagesObtained;
    }
    page->next = page->prev = nullptr;
    ++m_pagesInUse;
    return page;
}

void MemHeap::Heap_ReserveDefragBlock()
{
    if (m_defragBlock) return;
    for (size_t size = 0x40000000; size >= (1u << 20); size /= 2) {
        if ((m_defragBlock = std::malloc(size))) {
            std::printf("Allocated a %i mb defrag block\n", int(size / 1048576));
            return;
        }
    }
}

void* Mem_Alloc(int n)
{
    if (n < 0) return nullptr;
    if (n == 0) n = 1;
    if (!g_heap) return std::malloc(size_t(n));
    std::lock_guard<std::mutex> guard(g_lock);
    void* p = g_heap->alloc(n);
    // Counts the usable size, because a release can recover only that from the block; a request of
    // 7 adds 14, and its release takes 14 away.
    Mem_UpdateAllocStats(MemHeap::Heap_BlockSize(p));
    return p;
}

void Mem_Free(void* p)
{
    if (!p) return;
    if (!g_heap) {
        std::free(p);
        return;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    // The size must be read first: releasing overwrites the tag, after which Heap_BlockSize gives
    // 0.
    Mem_UpdateFreeStats(MemHeap::Heap_BlockSize(p));
    g_heap->Heap_Free(p);
}

void Mem_GetStats(MemoryStats& current, MemoryStats& allocated)
{
    current = g_current;
    allocated = g_allocated;
}

void Mem_GetFrameStats(MemoryStats& allocations, MemoryStats& releases)
{
    allocations = g_frameAllocs;
    releases = g_frameFrees;
}

void Mem_ClearFrameStats()
{
    // Until something is counted, a reader sees smallest 268,435,455 and largest -1; a count of 0
    // tells that neither is a real size.
    g_frameAllocs = MemoryStats{0, 0x0FFFFFFF, -1, 0};
    g_frameFrees = MemoryStats{0, 0x0FFFFFFF, -1, 0};
}

void Mem_KeepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    // Setting the threshold at all is what stops glibc from adjusting it, so this has an effect
    // even though the value is the default.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void Mem_GiveBackFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Mem_CollectAllocs(const char* fileName)
{
    if (!fileName || !*fileName) return;
    MemoryStats current, allocated;
    bool managed;
    {
        // The figures are copied under the lock and written after it is released, so other threads
        // can allocate while the file is written.
        std::lock_guard<std::mutex> hold(g_lock);
        managed = g_heap != nullptr;
        current = g_current;
        allocated = g_allocated;
    }
    std::FILE* file = std::fopen(fileName, "w");
    if (!file) return;
    if (!managed) {
        std::fprintf(file, "the C heap serves every block: no allocation statistics\n");
    } else {
        auto line = [file](const char* what, const MemoryStats& s) {
            // With nothing counted, the starting extremes are printed as 0.
            std::fprintf(file, "%s: %d blocks, %d bytes, smallest %d, largest %d\n", what, int(s.count), int(s.total),
                         s.count ? int(s.smallest) : 0, s.count ? int(s.largest) : 0);
        };
        line("live", current);
        line("allocated", allocated);
    }
    std::fclose(file);
}
void Mem_DumpRaw() {}
void Mem_DumpAllocs(const char*) {}
void Mem_DumpSorted(const char*) {}
void Mem_EnableLeakTest(const char*) {}
void Mem_SetCallStackDepth(int) {}

// The holder must not be null. Its first word is read but not cleared, so the owner must not
// release through it again.
void Mem_FreeHeldBuffer(void* holder)
{
    void* block;
    std::memcpy(&block, holder, sizeof block);
    if (block) Mem_Free(block);
}

void Mem_FreeHeldChecked(void* holder) { Mem_FreeHeldBuffer(holder); }

void Mem_FreeHeld(void* holder)
{
    void* block;
    std::memcpy(&block, holder, sizeof block);
    // Needs no test of its own, since Mem_Free ignores null; the result is the same as in
    // Mem_FreeHeldBuffer.
    Mem_Free(block);
}
