/** @file BlockPoolTest.cpp The block pool's warm free list, its limit, purge, and the owned text chunk. */

#include "render/files/BlockPool.h"
#include "core/memory/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

/** Every test starts with a warm pool and leaves an empty one with the default fields. */
struct BlockPoolTest : ::testing::Test {
    void SetUp() override { BlockPool::warmUp(); }
    void TearDown() override
    {
        // Blocks a test still holds go back before the purge, because purge frees just the blocks
        // waiting in the free list. The state is reset last, so a limit lowered by one test does
        // not reach the next.
        for (PoolBlock* b : taken) BlockPool::release(b);
        BlockPool::purge();
        BlockPool::state() = BlockPool::State();
    }
    PoolBlock* take()
    {
        // A block taken here is returned by TearDown. One taken straight from acquire must be
        // released by the test itself.
        PoolBlock* b = BlockPool::acquire();
        if (b) taken.push_back(b);
        return b;
    }
    std::vector<PoolBlock*> taken;
};

}  // namespace

TEST_F(BlockPoolTest, ServesTheWarmBlocksThenMakesNewOnes)
{
    EXPECT_EQ(BlockPool::freeCount(), 2000);
    // held counts the data bytes and not the headers: 2000 blocks × 4096 = 8192000.
    EXPECT_EQ(BlockPool::state().held, 8192000u);
    std::set<PoolBlock*> distinct;
    for (int i = 0; i < 2000; ++i) {
        PoolBlock* b = take();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->cursor, b->data);
        // The data area starts directly behind the block's header, so one pointer step past the
        // header must land on it.
        EXPECT_EQ(b->data, reinterpret_cast<uint8_t*>(b + 1));
        EXPECT_EQ(b->capacity, 4096u);
        EXPECT_EQ(b->prev, nullptr);
        EXPECT_EQ(b->next, nullptr);
        distinct.insert(b);
    }
    EXPECT_EQ(distinct.size(), 2000u);
    // Serving from the free list leaves held alone. The 2001st block finds the list empty and adds
    // 4096, giving 8196096.
    EXPECT_EQ(BlockPool::state().held, 8192000u);
    ASSERT_NE(take(), nullptr);
    EXPECT_EQ(BlockPool::state().held, 8196096u);
}

TEST_F(BlockPoolTest, ReleasedBlocksComeBackEmpty)
{
    PoolBlock* b = BlockPool::acquire();
    ASSERT_NE(b, nullptr);
    std::memset(b->data, 0xAB, 100);
    b->cursor += 100;
    // 4096 bytes less the 100 used.
    EXPECT_EQ(b->room(), 3996u);
    BlockPool::release(b);
    PoolBlock* again = take();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cursor, again->data);
    EXPECT_EQ(again->room(), 4096u);
}

TEST_F(BlockPoolTest, ALowLimitFreesOnReleaseAndRefusesNewBlocks)
{
    PoolBlock* b = BlockPool::acquire();
    // With the limit one byte below held, release frees the block instead of keeping it for reuse,
    // and held falls by 4096.
    BlockPool::state().limit = BlockPool::state().held - 1;
    const uint32_t held = BlockPool::state().held;
    BlockPool::release(b);
    EXPECT_EQ(BlockPool::state().held, held - 4096);

    BlockPool::purge();
    EXPECT_EQ(BlockPool::freeCount(), 0);
    EXPECT_EQ(BlockPool::state().held, 0u);
    BlockPool::state().limit = 4095;  // limit - held is below the block size
    EXPECT_EQ(BlockPool::acquire(), nullptr);
    // The limit is inclusive: with nothing held, exactly one block of 4096 still fits.
    BlockPool::state().limit = 4096;
    EXPECT_NE(take(), nullptr);
}

TEST_F(BlockPoolTest, PurgeFreesOnlyTheWaitingBlocks)
{
    PoolBlock* kept = take();
    const uint32_t held = BlockPool::state().held;
    BlockPool::purge();
    EXPECT_EQ(BlockPool::freeCount(), 0);
    // One of the 2000 warm blocks is in use, so 1999 are freed and the 4096 bytes of the kept one
    // stay counted.
    EXPECT_EQ(BlockPool::state().held, held - 1999u * 4096u);
    EXPECT_EQ(kept->capacity, 4096u);  // still the user's
}

TEST(SDDataChunk, OwnsTheBytesItReads)
{
    { SDDataChunk empty; EXPECT_TRUE(empty.atEnd()); }  // nothing to free

    SDDataChunk chunk;
    // Each line takes 11 bytes with its newline, so 22 leaves out the terminator. Lines come back
    // without the newline and the spaces around them.
    ASSERT_TRUE(chunk.assign("first line\n  second  \n", 22));
    EXPECT_EQ(chunk.readLine(), "first line");
    EXPECT_EQ(chunk.readLine(), "second");
    EXPECT_TRUE(chunk.atEnd());

    // The chunk takes this block over, so the test must not free it. The equal pointer below shows
    // that adopt makes no copy.
    void* block = Mem_Alloc(4);
    std::memcpy(block, "x\ny\n", 4);
    chunk.adopt(block, 4);  // the earlier copy is freed
    EXPECT_EQ(chunk.data(), block);
    EXPECT_EQ(chunk.readLine(), "x");
}
