/** @file LandscapeGpu.cpp The chunks' pooled vertex and index regions. */
#include "world/Landscape.h"

#include <cstring>

#include "render/draw/BufferPool.h"
#include "render/draw/DrawDevice.h"

namespace {

// Copies the chunks' vertices and indices from main memory into regions taken from shared pools,
// and ties those regions to geometry objects. prepareGpu has to run before uploadChunk: it
// registers the two vertex formats and builds one index list that the water quads share. Each
// transfer goes through this helper, which gives false when the lock returned null or the unlock
// fails. releaseGpu undoes the uploads, after which prepareGpu can build the index list again.
bool fill(void* at, const void* data, size_t bytes, rend::PoolRegion* region, bool index)
{
    if (!at) return false;
    std::memcpy(at, data, bytes);
    rend::DrawDevice* device = rend::DrawDevice::current();
    if (!device || !device->unlockBuffer(region->buffer->buffer)) {
        if (index)
            rend::IndexPool::reportUnlockFailure();
        else
            rend::VertexPool::reportUnlockFailure();
        return false;
    }
    return true;
}

} // namespace

void CLandscape::prepareGpu()
{
    if (!rend::DrawDevice::current()) return;
    using namespace rend;
    VertexFormat land;
    // uploadChunk copies LandVertex records byte for byte, so these elements must keep that
    // struct's order and sizes. The position is a single float.
    land.elements[land.elementCount++] = {kUsagePosition, kFloat1, 0};
    land.elements[land.elementCount++] = {kUsageNormal, kShort2, 0};
    land.elements[land.elementCount++] = {kUsageColour, kD3DColor, 0};
    land.elements[land.elementCount++] = {kUsageColour, kD3DColor, 1};
    land.elements[land.elementCount++] = {kUsageTexcoord, kUByte4, 0};
    land.elements[land.elementCount++] = {kUsageTexcoord, kShort4, 1};
    m_vertexFormat = VertexPool::registerFormat(land);
    VertexFormat water;
    water.elements[water.elementCount++] = {kUsagePosition, kFloat3, 0};
    water.elements[water.elementCount++] = {kUsageColour, kD3DColor, 0};
    water.elements[water.elementCount++] = {kUsageTexcoord, kFloat2, 0};
    m_waterFormat = VertexPool::registerFormat(water);
    // A repeated call registers the formats again but keeps the index list it already has.
    if (m_quadIndices) return;
    m_quadIndices = IndexPool::allocate(LandChunk::kIndices);
    if (!m_quadIndices) return;
    std::vector<uint16_t> quads;
    quads.reserve(LandChunk::kIndices);
    // Each quad has four vertices of its own: quad 1 yields 4, 5, 6, 4, 6, 7.
    for (uint16_t q = 0; q < LandChunk::kIndices / 6; ++q)
        for (int k : {0, 1, 2, 0, 2, 3}) quads.push_back(static_cast<uint16_t>(4 * q + k));
    // After a failed fill the pointer goes back to null, so uploadChunk skips water and a later
    // call tries again.
    if (!fill(IndexPool::lock(m_quadIndices), quads.data(), quads.size() * 2, m_quadIndices, true)) {
        IndexPool::release(m_quadIndices);
        m_quadIndices = nullptr;
    }
}

void CLandscape::uploadChunk(LandChunk& chunk)
{
    using namespace rend;
    if (!DrawDevice::current() || m_vertexFormat < 0 || chunk.vertices.empty()) return;
    PoolRegion* vertices = VertexPool::allocate(static_cast<uint32_t>(chunk.vertices.size()), m_vertexFormat);
    PoolRegion* indices = IndexPool::allocate(static_cast<uint32_t>(chunk.indices.size()));
    // The chain stops at the first failure, so a region that was not allocated is never locked.
    const bool ok =
        vertices && indices &&
        fill(VertexPool::lock(0, vertices), chunk.vertices.data(), chunk.vertices.size() * sizeof(LandVertex), vertices, false) &&
        fill(IndexPool::lock(indices), chunk.indices.data(), chunk.indices.size() * 2, indices, true);
    if (ok) {
        auto g = std::make_shared<Geometry>();
        g->addStream(vertices);
        g->setIndexRegion(indices);
        g->vertexCount = static_cast<uint32_t>(chunk.vertices.size());
        g->setPrimitiveCount(static_cast<uint32_t>(chunk.indices.size() / 3));
        chunk.geometry = std::move(g);
    }
    // The geometry holds its own references; these were the allocations'.
    if (vertices) VertexPool::release(vertices);
    if (indices) IndexPool::release(indices);

    // Water does not depend on the land upload above having succeeded.
    if (!chunk.water.built || !m_quadIndices || m_waterFormat < 0) return;
    PoolRegion* quad = VertexPool::allocate(4, m_waterFormat);
    if (quad && fill(VertexPool::lock(0, quad), chunk.water.vertices.data(), sizeof(chunk.water.vertices), quad, false)) {
        auto g = std::make_shared<Geometry>();
        g->addStream(quad);
        // Two triangles use just the first six shared indices, 0, 1, 2, 0, 2, 3, which fit the
        // quad's four vertices.
        g->setIndexRegion(m_quadIndices);
        g->vertexCount = 4;
        g->setPrimitiveCount(2);
        chunk.waterGeometry = std::move(g);
    }
    if (quad) VertexPool::release(quad);
}

void CLandscape::releaseGpu()
{
    for (LandChunk& c : m_chunks) {
        c.geometry.reset();
        c.waterGeometry.reset();
    }
    // Gives back the reference prepareGpu took.
    if (m_quadIndices) rend::IndexPool::release(m_quadIndices);
    m_quadIndices = nullptr;
}
