/** @file BlockPool.h Fixed-size raw blocks handed out and taken back without touching the allocator, and owned text chunks. */
#pragma once

#include "core/io/DataChunk.h"

#include <cstdint>

/**
 * A block of the pool: this header, then `capacity` bytes, in one allocation. Its user
 * chains blocks through prev and next and fills one from the front by moving the cursor.
 */
struct PoolBlock {
    PoolBlock* prev = nullptr;  ///< previous block of the user's chain (on the free list: towards the head)
    PoolBlock* next = nullptr;  ///< next block of the user's chain (on the free list: towards the tail)
    uint8_t* data = nullptr;    ///< the first byte after the header
    uint32_t capacity = 0;      ///< the pool's block size when the block was made
    uint8_t* cursor = nullptr;  ///< first free byte, data <= cursor <= data + capacity

    /// Room left behind the cursor.
    uint32_t room() const { return uint32_t(data + capacity - cursor); }
};

/**
 * The process-wide pool of PoolBlocks (the particle systems keep their particles in them).
 *
 * Released blocks wait on a free list for the next acquire; with the default limit (all
 * bits set) the pool never refuses and never frees before purge(). warmUp() fills the free
 * list with 2000 blocks; it is called by start-up, after the memory manager is running,
 * rather than from a static constructor whose order against the allocator is unknown.
 *
 * Owns: every block on the free list. Blocks handed out belong to their user until released.
 * Not thread-safe: one thread acquires and releases.
 */
class BlockPool {
public:
    static constexpr uint32_t kDefaultBlockSize = 4096;
    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
    static constexpr int kWarmBlocks = 2000;

    struct State {
        uint32_t held = 0;                        ///< bytes of all blocks made and not yet freed
        uint32_t limit = kNoLimit;                ///< upper bound on held
        uint32_t blockSize = kDefaultBlockSize;   ///< capacity of new blocks
        PoolBlock* freeList = nullptr;            ///< head of the blocks waiting for reuse
    };

    /// An empty block (prev, next null, cursor = data), or null when the limit or the allocator refuses.
    static PoolBlock* acquire();
    /// Takes a block back; the user must have unlinked it. Its content is dropped.
    static void release(PoolBlock* block);
    /// Frees every block on the free list; blocks handed out are not touched.
    static void purge();
    /// Resets the fields, then acquires 2000 blocks and releases them again (last first).
    static void warmUp();
    /// Blocks waiting on the free list.
    static int freeCount();

    /// The pool's fields; tests lower the limit through it.
    static State& state();
};

/**
 * A text chunk that owns its bytes: the data handed to it comes from Mem_Alloc and is given
 * back with Mem_Free when the chunk goes.
 */
class SDDataChunk : public DataChunk {
public:
    SDDataChunk() : DataChunk(nullptr, 0) {}
    ~SDDataChunk() override;
    SDDataChunk(const SDDataChunk&) = delete;
    SDDataChunk& operator=(const SDDataChunk&) = delete;

    /// Takes a block of Mem_Alloc holding `size` bytes (freeing any earlier one); the cursor goes to its start.
    void adopt(void* block, int size);
    /// Copies the bytes into a new block of its own.
    bool assign(const void* bytes, int size);
    /// The block, or null.
    const char* data() const { return m_begin; }
};
