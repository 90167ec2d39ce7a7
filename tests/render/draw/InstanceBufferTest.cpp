/** @file InstanceBufferTest.cpp Replicated and concatenated instance buffers: instance numbers, batch tables, limits, failures. */
#include <gtest/gtest.h>

#include "render/InstancingTestSupport.h"
#include "render/draw/InstanceBufferContainer.h"

using rend::InstanceBatch;
using rend::InstanceBuffer;
using rend::InstanceBufferDesc;

namespace {

// Loads instance buffers from generated meshes and reads the resulting vertex and index bytes
// back. A descriptor made by replicated() repeats one mesh, while one that lists several meshes
// joins them end to end; fields() flattens a batch for comparison. The byte offsets in the checks
// follow the two layouts: 36 bytes per fixed vertex with the instance number at 32, and 56 per
// skinned vertex with blend indices at 48 and the number at 52. The fixture adds a mesh maker and
// a log watch to the recording device.
struct BufferFixture : rendtest::RenderFixture {
    insttest::MeshMaker meshes;
    rendtest::LogWatch log;
};

// Describes copies of a single mesh. The mesh may be null, which the failure cases rely on.
InstanceBufferDesc replicated(const std::string& name, const MeshPtr& mesh, int32_t copies, int32_t perInstance,
                              const std::vector<rend::DeclElement>& layout)
{
    InstanceBufferDesc d;
    d.name = name;
    d.meshes = {mesh};
    // Batch size and instance count are equal, so all copies are asked for in one batch.
    d.batchSize = d.instanceCount = copies;
    d.declaration = layout;
    d.matricesPerInstance = perInstance;
    return d;
}

// Puts a batch's numbers in a fixed order, which the expected lists below must follow: start
// index, primitives, first instance, capacity, base vertex, vertices, instances.
std::vector<int32_t> fields(const InstanceBatch& b)
{
    return {b.startIndex, b.primitiveCount, b.firstInstance, b.capacity, b.baseVertex, b.vertexCount, b.instanceCount};
}

}  // namespace

TEST(InstanceBuffer, ReplicatedCopiesNumberTheirInstancesAndShareOneBatch)
{
    BufferFixture f;
    const MeshPtr box = f.meshes.box("crate.bin");
    const uint32_t V = box->getD3DMesh()->GetNumVertices(), F = box->getD3DMesh()->GetNumFaces();
    InstanceBuffer buffer(replicated("crate.bin", box, 40, 1, rend::fixedInstanceLayout()));
    ASSERT_TRUE(buffer.load());
    EXPECT_EQ(buffer.getVertexStride(), 36u);
    ASSERT_EQ(buffer.getBatchCount(), 1);
    EXPECT_EQ(fields(buffer.getBatches()[0]),
              (std::vector<int32_t>{0, int32_t(F * 40), 0, 40, 0, int32_t(V * 40), 40}));
    const auto& vb = insttest::bytesOf(buffer.getVertexBuffer());
    ASSERT_EQ(vb.size(), size_t(36) * V * 40);
    // Copy c starts at vertex c * V, and its number is stored as a float at byte 32 of the vertex.
    // For copy 39 the value read is 39.0.
    for (uint32_t c = 0; c < 40; ++c) EXPECT_EQ(insttest::floatAt(vb, (size_t(c) * V) * 36 + 32), float(c)) << c;
    // Positions are copied unchanged into every copy; indices of copy c point at its own vertices.
    EXPECT_EQ(insttest::floatAt(vb, 0), insttest::floatAt(vb, size_t(39) * V * 36));
    const auto& ib = insttest::bytesOf(buffer.getIndexBuffer());
    uint16_t first = 0, last = 0;
    std::memcpy(&first, ib.data(), 2);
    std::memcpy(&last, ib.data() + ib.size() - 2, 2);
    // An index below V belongs to copy 0 and one from 39 * V on to copy 39, so the first and last
    // indices show that each copy was given its own vertices.
    EXPECT_LT(first, V);
    EXPECT_GE(last, 39 * V);
}

TEST(InstanceBuffer, SkinnedCopiesRebaseTheirBlendIndicesWithinTheirOwnMatrices)
{
    BufferFixture f;
    const SkinnedMeshPtr soldier = f.meshes.soldier("soldier.skin");
    ASSERT_TRUE(soldier->isLoaded());
    const int32_t bones = soldier->getBoneCount();
    const uint32_t V = uint32_t(soldier->getVertices().size());

    struct Case { int32_t perInstance; int32_t copies; };
    // The first case gives an instance one matrix more than the skeleton has bones. The second
    // allows three matrices, which puts the upper limit on the blend indices to work.
    for (const Case c : {Case{bones + 1, 51 / (bones + 1)}, Case{3, 4}}) {
        InstanceBuffer buffer(replicated("soldier.skin", MeshPtr(soldier), c.copies, c.perInstance, rend::skinnedInstanceLayout()));
        ASSERT_TRUE(buffer.load());
        EXPECT_EQ(buffer.getVertexStride(), 56u);
        const auto& vb = insttest::bytesOf(buffer.getVertexBuffer());
        for (int32_t copy = 0; copy < c.copies; ++copy)
            for (uint32_t v = 0; v < V; ++v) {
                const size_t at = (size_t(copy) * V + v) * 56;
                // Skinned vertices store the first matrix of their instance and not the copy
                // number: with three matrices each, copy 2 holds 6.0.
                ASSERT_EQ(insttest::floatAt(vb, at + 52), float(c.perInstance * copy));
                for (int k = 0; k < 4; ++k) {
                    const int32_t source = soldier->getVertices()[v].indices[k];
                    // Bone indices start one past the instance's first matrix and stop at its
                    // last. With three matrices, copy 2 owns 6 to 8: bone 0 becomes 7, bone 1
                    // becomes 8, and bone 5 is held at 8 instead of reaching into copy 3.
                    const int32_t expected = std::min(c.perInstance * copy + 1 + source, c.perInstance * copy + c.perInstance - 1);
                    // Every index stays among the instance's own matrices, also for a palette smaller than the skeleton.
                    ASSERT_EQ(int32_t(vb[at + 48 + size_t(k)]), expected) << "copy " << copy << " vertex " << v;
                }
            }
    }
}

TEST(InstanceBuffer, ConcatenatedMeshesFormBatchesOfTheBatchSize)
{
    BufferFixture f;
    InstanceBufferDesc d;
    d.name = "track";
    for (int i = 0; i < 5; ++i) d.meshes.push_back(f.meshes.quads("link" + std::to_string(i) + ".bin", 1 + i));
    // Five meshes in twos give batches of 2, 2 and 1.
    d.batchSize = 2;
    InstanceBuffer buffer(d);
    ASSERT_TRUE(buffer.load());
    ASSERT_EQ(buffer.getBatchCount(), 3);
    // Meshes of 1..5 quads: 4 vertices and 2 triangles a quad.
    EXPECT_EQ(fields(buffer.getBatches()[0]), (std::vector<int32_t>{0, 6, 0, 2, 0, 12, 2}));
    // The first batch holds 3 quads, which are 18 indices and 12 vertices, so this one starts
    // there. Its meshes of 3 and 4 quads add 14 triangles and 28 vertices, which puts the last
    // batch at index 60 and vertex 40.
    EXPECT_EQ(fields(buffer.getBatches()[1]), (std::vector<int32_t>{18, 14, 2, 2, 12, 28, 2}));
    EXPECT_EQ(fields(buffer.getBatches()[2]), (std::vector<int32_t>{60, 10, 4, 1, 40, 20, 1}));
    const auto& vb = insttest::bytesOf(buffer.getVertexBuffer());
    // Instance numbers restart at 0 in each batch, since they count within a draw call and not
    // over the whole buffer.
    const float expected[5] = {0, 1, 0, 1, 0};
    uint32_t vertex = 0;
    for (int m = 0; m < 5; ++m) {
        // The vertex counter runs on from mesh to mesh, because the meshes lie back to back in one
        // buffer.
        for (int k = 0; k < 4 * (m + 1); ++k, ++vertex) ASSERT_EQ(insttest::floatAt(vb, vertex * 36 + 32), expected[m]);
    }
    // Indices are relative to their batch's first vertex: the second mesh of batch 1 starts past the first one's 12.
    const auto& ib = insttest::bytesOf(buffer.getIndexBuffer());
    uint16_t index = 0;
    // Skips the 18 indices of the first batch and the 18 of the three-quad mesh, at two bytes
    // each, to reach the first index of the four-quad mesh.
    std::memcpy(&index, ib.data() + (18 + 18) * 2, 2);
    EXPECT_GE(index, 12);
    EXPECT_LT(index, 28);
}

// The two kinds of buffer meet the index range differently. Replicated copies are cut to what
// fits, with one warning; concatenated meshes are all kept and spread over more batches.
TEST(InstanceBuffer, SixteenBitIndicesLimitCopiesAndSplitBatches)
{
    BufferFixture f;
    const MeshPtr big = f.meshes.quads("big.bin", 500);  // 2,000 vertices
    InstanceBuffer copies(replicated("big.bin", big, 40, 1, rend::fixedInstanceLayout()));
    ASSERT_TRUE(copies.load());
    EXPECT_EQ(copies.getBatchSize(), 32u);  // 65,536 / 2,000
    EXPECT_EQ(copies.getBatches()[0].capacity, 32);
    EXPECT_EQ(f.log.warnings.size(), 1u);

    InstanceBufferDesc d;
    d.name = "many";
    for (int i = 0; i < 40; ++i) d.meshes.push_back(big);
    d.batchSize = 40;
    InstanceBuffer concatenated(d);
    ASSERT_TRUE(concatenated.load());
    ASSERT_EQ(concatenated.getBatchCount(), 2);
    // A batch may hold 65,536 vertices because the highest 16-bit index is 65,535.
    for (const InstanceBatch& b : concatenated.getBatches()) EXPECT_LE(b.vertexCount, 65536);
    EXPECT_EQ(concatenated.getBatches()[1].firstInstance, 32);
    // The second batch begins after 32 meshes of 2,000 vertices. Its indices count from this base,
    // so they fit in 16 bits again.
    EXPECT_EQ(concatenated.getBatches()[1].baseVertex, 64000);
}

TEST(InstanceBuffer, MissingGeometryOrDeviceBuffersLeaveItUnloaded)
{
    BufferFixture f;
    MeshFile::Data empty;
    const MeshPtr noGeometry = f.meshes.mesh("empty.bin", empty);
    // A mesh can report itself loaded and still have no geometry, so the loaded state alone does
    // not make it usable.
    ASSERT_TRUE(noGeometry->isLoaded());
    ASSERT_EQ(noGeometry->getD3DMesh(), nullptr);

    struct Case { const char* what; InstanceBufferDesc desc; bool failCreate; const char* error; };
    InstanceBufferDesc none = replicated("none", MeshPtr(), 40, 1, rend::fixedInstanceLayout());
    InstanceBufferDesc hollow = replicated("empty.bin", noGeometry, 40, 1, rend::fixedInstanceLayout());
    InstanceBufferDesc hollowParts;
    hollowParts.name = "parts";
    // One entry has no geometry and the other is null, so nothing in the list can be used.
    hollowParts.meshes = {noGeometry, MeshPtr()};
    // This layout has a position and no TEXCOORD 1 element, so there is nowhere to write the
    // instance number.
    InstanceBufferDesc noNumber = replicated("box", f.meshes.box("box.bin"), 4, 1, {{0, 0, rend::kDeclFloat3, 0, rend::kDeclPosition, 0}});
    InstanceBufferDesc fine = replicated("box", f.meshes.box("box.bin"), 4, 1, rend::fixedInstanceLayout());
    const Case cases[] = {
        {"null mesh", none, false, "no mesh geometry"},
        {"mesh without geometry", hollow, false, "no mesh geometry"},
        {"concatenated without geometry", hollowParts, false, "no mesh with geometry"},
        {"layout without instance number", noNumber, false, "TEXCOORD 1"},
        {"device refuses buffers", fine, true, "InstanceBuffer::load2 CreateVertexBuffer vertCount=24 mVStride=36"},
    };
    for (const Case& c : cases) {
        // Earlier messages are dropped so that a case cannot pass on the error of the one before
        // it.
        f.log.errors.clear();
        f.device.failCreate = c.failCreate;
        InstanceBuffer buffer(c.desc);
        EXPECT_FALSE(buffer.load()) << c.what;
        EXPECT_FALSE(buffer.isLoaded()) << c.what;
        EXPECT_EQ(buffer.getVertexBuffer(), nullptr) << c.what;
        EXPECT_TRUE(f.log.errorContains(c.error)) << c.what;
    }
    f.device.failCreate = false;
}

TEST(InstanceBuffer, TheContainerSharesBuffersByNameAndDropsFailedOnes)
{
    BufferFixture f;
    // acquire() is not given a container; it works with the one that is alive at the time.
    rend::InstanceBufferContainer container;
    const MeshPtr a = f.meshes.box("a.bin"), b = f.meshes.quads("b.bin", 2);
    const rend::InstanceBufferPtr first = InstanceBuffer::acquire(replicated("shared", a, 40, 1, rend::fixedInstanceLayout()));
    // The name alone decides what is shared: this descriptor has another mesh and still gets the
    // first buffer. Buffers with different content therefore need different names.
    const rend::InstanceBufferPtr second = InstanceBuffer::acquire(replicated("shared", b, 40, 1, rend::fixedInstanceLayout()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->getDesc().meshes.front().get(), a.get());
    EXPECT_FALSE(InstanceBuffer::acquire(replicated("", a, 40, 1, rend::fixedInstanceLayout())));
    EXPECT_FALSE(InstanceBuffer::acquire(replicated("broken", MeshPtr(), 40, 1, rend::fixedInstanceLayout())));
    EXPECT_FALSE(container.getByName("broken"));
}
