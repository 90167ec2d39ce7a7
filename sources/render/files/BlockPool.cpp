/** @file BlockPool.cpp The block pool's free list and the owned text chunk. */

#include "render/files/BlockPool.h"

#include "core/memory/Memory.h"

#include <cstring>
#include <new>

// Keeps fixed-size blocks in circulation: acquire() takes the head of a free list and allocates
// only when the list is empty, and release() pushes the block back on the head. All of them work
// on the one State held here, whose held counter covers blocks in use as well as waiting ones. The
// chunk class at the end is separate from the pool and owns a single Mem_Alloc block, which it
// frees on replacement or destruction.
BlockPool::State& BlockPool::state()
{
    static State s;
    return s;
}

PoolBlock* BlockPool::acquire()
{
    State& s = state();
    if (PoolBlock* block = s.freeList) {
        s.freeList = block->next;
        if (s.freeList) s.freeList->prev = nullptr;
        block->prev = block->next = nullptr;
        return block;
    }
    if (s.limit - s.held < s.blockSize) return nullptr;
    // Header and bytes share one allocation, so data starts right behind the header and one
    // Mem_Free returns both.
    void* memory = Mem_Alloc(int(sizeof(PoolBlock) + s.blockSize));
    if (!memory) return nullptr;
    PoolBlock* block = new (memory) PoolBlock();
    block->data = reinterpret_cast<uint8_t*>(block + 1);
    block->capacity = s.blockSize;
    block->cursor = block->data;
    s.held += s.blockSize;
    return block;
}

void BlockPool::release(PoolBlock* block)
{
    if (!block) return;
    State& s = state();
    // Only a limit lowered below held makes a released block go back to the allocator. With held
    // 8192 and limit 4096 the first release frees its 4096-byte block, and the next one is kept.
    if (s.held <= s.limit) {
        block->cursor = block->data;
        block->prev = nullptr;
        block->next = s.freeList;
        if (s.freeList) s.freeList->prev = block;
        s.freeList = block;
        return;
    }
    s.held -= block->capacity;
    block->~PoolBlock();
    Mem_Free(block);
}

void BlockPool::purge()
{
    State& s = state();
    while (PoolBlock* block = s.freeList) {
        s.freeList = block->next;
        s.held -= block->capacity;
        block->~PoolBlock();
        Mem_Free(block);
    }
}

void BlockPool::warmUp()
{
    // This must come before the reset, which nulls the list head and would leak the waiting
    // blocks.
    purge();
    State& s = state();
    s = State();
    PoolBlock* last = nullptr;
    for (int i = 0; i < kWarmBlocks; ++i) {
        PoolBlock* block = acquire();
        if (!block) break;
        block->prev = last;
        if (last) last->next = block;
        last = block;
    }
    // Releasing from the last block to the first leaves the first one made at the head, so later
    // acquires follow the order of creation.
    while (last) {
        PoolBlock* prev = last->prev;
        if (prev) prev->next = nullptr;
        last->prev = nullptr;
        release(last);
        last = prev;
    }
}

int BlockPool::freeCount()
{
    int n = 0;
    for (const PoolBlock* b = state().freeList; b; b = b->next) ++n;
    return n;
}

SDDataChunk::~SDDataChunk()
{
    if (m_begin) Mem_Free(const_cast<char*>(m_begin));
}

void SDDataChunk::adopt(void* block, int size)
{
    // Adopting the block already held must not free it, since it stays in use.
    if (m_begin && m_begin != block) Mem_Free(const_cast<char*>(m_begin));
    m_begin = m_pos = static_cast<const char*>(block);
    m_length = block ? size : 0;
    m_end = m_begin ? m_begin + m_length : nullptr;
}

bool SDDataChunk::assign(const void* bytes, int size)
{
    if (size < 0) return false;
    // An empty text still gets one byte, so data() is not null after a successful assign.
    void* block = Mem_Alloc(size > 0 ? size : 1);
    if (!block) return false;
    if (size > 0) std::memcpy(block, bytes, size_t(size));
    adopt(block, size);
    return true;
}
