/** @file BufferPoolTest.cpp First fit, buffer boundaries, the dynamic ring, primitive counts and declarations. */
#include <gtest/gtest.h>

#include "render/RenderTestSupport.h"

using namespace rend;
using rendtest::LogWatch;
using rendtest::RenderFixture;

TEST(BufferPool, AllocatesFirstFitAcrossBuffers)
{
    // Each step: allocate (count > 0) or release step index; expected buffer number and start.
    struct Step { int count; int release; int buffer; uint32_t start; };
    // A release step names the step that allocated the region, counting from 0. Each buffer holds
    // 65536 indices, so 65000 + 536 fills one exactly and the next single index opens buffer 1. In
    // the third case releasing step 1 frees 100 to 199; 60 go in at 100 and leave 40, too few for
    // 50, which therefore start at 300 behind the last region.
    const struct { const char* what; std::vector<Step> steps; } cases[] = {
        {"exact fill then a second buffer", {{65536, -1, 0, 0}, {1, -1, 1, 0}}},
        {"regions follow each other", {{100, -1, 0, 0}, {200, -1, 0, 100}, {300, -1, 0, 300}}},
        {"a released middle region leaves the first gap", {{100, -1, 0, 0}, {100, -1, 0, 100}, {100, -1, 0, 200},
                                                          {0, 1, 0, 0}, {60, -1, 0, 100}, {50, -1, 0, 300}}},
        {"a gap too small is skipped", {{100, -1, 0, 0}, {100, -1, 0, 100}, {100, -1, 0, 200}, {0, 1, 0, 0}, {150, -1, 0, 300}}},
        {"the rest of a full buffer", {{65000, -1, 0, 0}, {536, -1, 0, 65000}, {1, -1, 1, 0}}},
        {"too large for any buffer", {{65537, -1, -1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        std::vector<PoolRegion*> regions;
        for (const auto& s : c.steps) {
            if (s.release >= 0) {
                IndexPool::release(regions[static_cast<size_t>(s.release)]);
                // A release step takes a slot too, so that positions in regions keep matching step
                // numbers.
                regions.push_back(nullptr);
                continue;
            }
            PoolRegion* r = IndexPool::allocate(static_cast<uint32_t>(s.count));
            regions.push_back(r);
            // Buffer -1 marks a request that has to fail: 65537 is more than a whole buffer, so
            // opening another one would not help.
            if (s.buffer < 0) {
                EXPECT_EQ(r, nullptr);
                continue;
            }
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->buffer->number, s.buffer);
            EXPECT_EQ(r->start, s.start);
        }
        // Hands back what the steps left allocated. A region that a step has released is skipped,
        // since its pointer is still in the list and would be released twice.
        for (size_t i = 0; i < regions.size(); ++i) {
            bool released = false;
            for (const auto& s : c.steps)
                if (s.release == static_cast<int>(i)) released = true;
            if (regions[i] && !released) IndexPool::release(regions[i]);
        }
    }
}

TEST(BufferPool, DynamicRegionsWrapRingWise)
{
    RenderFixture f;
    // The argument is the vertex format. The region gets its place only from the locks that
    // follow.
    PoolRegion* r = VertexPool::allocateDynamic(0);
    ASSERT_NE(r, nullptr);
    // Each lock goes behind the last one while it fits: 40000 + 20000 = 60000, but 30000 more
    // would pass 65536, so the ring restarts at 0 and discards the old contents. After 30000 +
    // 35535 = 65535, one more vertex would end exactly at 65536, and that already wraps. Without
    // overwriting means that the GPU may still be reading the earlier part.
    const struct { uint32_t count; uint32_t start; uint32_t flag; } locks[] = {
        {40000, 0, kLockDiscard}, {20000, 40000, kLockNoOverwrite}, {30000, 0, kLockDiscard},
        {35535, 30000, kLockNoOverwrite}, {1, 0, kLockDiscard},
    };
    for (const auto& l : locks) {
        // Every lock rewrites start and count of the same region, so a draw has to use the values
        // of the latest lock.
        ASSERT_NE(VertexPool::lock(l.count, r), nullptr);
        EXPECT_EQ(r->start, l.start);
        EXPECT_EQ(r->count, l.count);
        EXPECT_EQ(f.device.lastLockFlags, l.flag | kLockNoSysLock);
        // The device takes bytes where the region counts vertices: a start of 40000 at 24 bytes
        // each is offset 960000.
        EXPECT_EQ(f.device.lastLockOffset, l.start * 24);
    }
    LogWatch log;
    EXPECT_EQ(VertexPool::lock(65537, r), nullptr);
    EXPECT_TRUE(log.errorContains("do not fit a dynamic buffer"));
    EXPECT_EQ(VertexPool::allocateDynamic(0)->buffer, r->buffer);   // one dynamic buffer per format
    VertexPool::release(r);
}

TEST(BufferPool, StaticLocksStayInsideTheirRegion)
{
    RenderFixture f;
    LogWatch log;
    PoolRegion* r = VertexPool::allocate(10, 1);
    // A count of 0 is accepted and locks from the region's start, at 32 bytes a vertex in this
    // format.
    ASSERT_NE(VertexPool::lock(0, r), nullptr);
    EXPECT_EQ(f.device.lastLockOffset, r->start * 32);
    // All 10 vertices may be locked; 11 gives null and a message instead of reaching into the
    // neighbouring region.
    EXPECT_NE(VertexPool::lock(10, r), nullptr);
    EXPECT_EQ(VertexPool::lock(11, r), nullptr);
    EXPECT_TRUE(log.errorContains("11 vertices asked of a region of 10"));
    VertexPool::release(r);
}

TEST(BufferPool, FormatsRegisterOnce)
{
    RenderFixture f;
    // The fixture starts with five formats, numbers 0 to 4, so the next new one gets 5.
    EXPECT_EQ(VertexPool::formatCount(), 5);
    EXPECT_EQ(VertexPool::format(2).stride, 36u);
    EXPECT_EQ(VertexPool::format(3).stride, 40u);
    // An unchanged copy is recognised by its contents and returns the number it already has. The
    // stream is part of the comparison, so changing it makes a new format.
    VertexFormat same = VertexPool::format(1);
    EXPECT_EQ(VertexPool::registerFormat(same), 1);
    same.stream = 2;
    EXPECT_EQ(VertexPool::registerFormat(same), 5);
    // Left as constructed it describes no usable vertex and is refused without taking a number.
    VertexFormat bad;
    EXPECT_EQ(VertexPool::registerFormat(bad), -1);
    // Different streams, from 106 upwards, keep these formats from matching one another, so each
    // one takes a new slot until the table is full.
    for (int i = VertexPool::formatCount(); i < VertexPool::kMaxFormats; ++i) {
        VertexFormat g;
        g.elementCount = 1;
        g.stream = static_cast<uint32_t>(100 + i);
        ASSERT_EQ(VertexPool::registerFormat(g), i);
    }
    LogWatch log;
    VertexFormat over;
    over.elementCount = 1;
    // A stream not used before, so the refusal comes from the full table and not from a failed
    // match.
    over.stream = 999;
    EXPECT_EQ(VertexPool::registerFormat(over), -1);
    EXPECT_TRUE(log.errorContains("all 64 vertex formats are taken"));
}

TEST(BufferPool, PrimitiveCountsNeverGoNegative)
{
    // Lists divide and drop the remainder, 7 / 2 = 3 lines; strips and fans subtract. The counts
    // are unsigned, so 1 - 2 for a short strip would wrap to 4294967295 primitives if it were not
    // held at 0.
    const struct { uint32_t type; uint32_t count; uint32_t prims; } cases[] = {
        {Geometry::kTriangleList, 30, 10}, {Geometry::kTriangleStrip, 30, 28}, {Geometry::kTriangleFan, 5, 3},
        {Geometry::kLineList, 7, 3},       {Geometry::kLineStrip, 2, 1},       {Geometry::kPointList, 4, 4},
        {Geometry::kTriangleStrip, 1, 0},  {Geometry::kTriangleFan, 0, 0},     {Geometry::kLineStrip, 0, 0},
        {Geometry::kTriangleStrip, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Geometry::primitivesFor(c.type, c.count), c.prims) << c.type << " " << c.count;
}

TEST(BufferPool, GeometrySharesDeclarationsAndCountsBinds)
{
    RenderFixture f;
    PoolRegion* v1 = VertexPool::allocate(30, 1);
    PoolRegion* v2 = VertexPool::allocate(30, 1);
    PoolRegion* i1 = IndexPool::allocate(30);
    {
        // The inner scope ends both geometries, which lets the test see them drop their references
        // while the regions are still allocated.
        Geometry a, b;
        a.setPrimitiveType(Geometry::kTriangleStrip);
        a.addStream(v1);
        EXPECT_EQ(a.primitiveCount(), 28u);
        a.setIndexRegion(i1);
        // The type may change after the streams are set, and the count follows: 30 - 2 = 28 as a
        // strip, 30 / 3 = 10 as a list.
        a.setPrimitiveType(Geometry::kTriangleList);
        EXPECT_EQ(a.primitiveCount(), 10u);
        b.addStream(v2);
        // Taken after the streams are added, so the single new declaration is one made while
        // binding, and the second geometry reuses it.
        int before = Geometry::declarationCount();
        poolCounters() = {};
        a.bind();
        b.bind();
        EXPECT_EQ(Geometry::declarationCount(), before + 1);
        EXPECT_EQ(a.declaration(), b.declaration());
        // Sharing a declaration does not save the stream bind: each geometry sets its own. Only
        // the first has indices.
        EXPECT_EQ(poolCounters().streamSources, 2);
        EXPECT_EQ(poolCounters().indexBinds, 1);
        // One reference from the allocation and one held by the geometry.
        EXPECT_EQ(v1->refs, 2);
    }
    EXPECT_EQ(v1->refs, 1);
    VertexPool::release(v1);
    VertexPool::release(v2);
    IndexPool::release(i1);
}

TEST(BufferPool, DeviceLossRecreatesDynamicBuffersAndShutdownReportsLeaks)
{
    RenderFixture f;
    PoolRegion* d = VertexPool::allocateDynamic(0);
    // Moves the write position off 0, so that finding 0 after the reset means something.
    VertexPool::lock(100, d);
    // A new buffer might land at the old address, so the device's serial number is compared and
    // not the pointer.
    auto serialOf = [](void* buffer) { return static_cast<rendtest::RecordingDevice::Buffer*>(buffer)->serial; };
    const int old = serialOf(d->buffer->buffer);
    // The region and its pool buffer outlive the loss; only the device buffer inside is dropped
    // here and made again on reset.
    VertexPool::onLostDevice();
    EXPECT_EQ(d->buffer->buffer, nullptr);
    VertexPool::onResetDevice();
    ASSERT_NE(d->buffer->buffer, nullptr);
    EXPECT_GT(serialOf(d->buffer->buffer), old);
    EXPECT_EQ(d->buffer->writePosition, 0u);
    LogWatch log;
    // Still allocated when the pool shuts down, which has to report both the open region and the
    // buffer that holds it.
    PoolRegion* leak = IndexPool::allocate(5);
    (void)leak;
    IndexPool::shutdown();
    EXPECT_TRUE(log.errorContains("!!!Some vertex pools were not cleared"));
    EXPECT_TRUE(log.errorContains("!!!Some vertex buffers were not cleared"));
    VertexPool::release(d);
    std::string dump = VertexPool::dump();
    EXPECT_NE(dump.find("**Vertex Pools state dump**"), std::string::npos);
    EXPECT_NE(dump.find("buffer format: bin,"), std::string::npos);
}

TEST(BufferPool, FailedBufferCreationIsReported)
{
    RenderFixture f;
    LogWatch log;
    // A fresh fixture has no buffer with room yet, so both allocations must create one and meet
    // the failure. They return null, which callers have to check.
    f.device.failCreate = true;
    EXPECT_EQ(IndexPool::allocate(10), nullptr);
    EXPECT_EQ(VertexPool::allocate(10, 2), nullptr);
    EXPECT_TRUE(log.errorContains("Failed to create ib"));
    EXPECT_TRUE(log.errorContains("Failed to create vb"));
}
