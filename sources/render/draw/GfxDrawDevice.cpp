/** @file GfxDrawDevice.cpp The renderer's pooled geometry drawn on a gfx::Device. */
#include "render/draw/GfxDrawDevice.h"

#include <vector>

#include "platform/gfx/Device.h"

namespace rend {

// Turns the renderer's draw-device calls into calls on the gfx::Device held in device_, handing
// resources out as opaque void pointers. Vertex and index buffers both travel as a pointer to
// gfx::VertexBuffer, so release, lock and unlock serve either kind through the same cast. Creation
// and locking return null when the device refuses, and the release, lock and unlock calls accept
// null, so a failed creation can be passed on to them. device_ itself is used unchecked and must
// be valid for each call that reaches it.
void* GfxDrawDevice::createVertexBuffer(uint32_t bytes, bool dynamic)
{
    gfx::VertexBuffer* vb = nullptr;
    uint32_t usage = gfx::D3DUSAGE_WRITEONLY | (dynamic ? gfx::D3DUSAGE_DYNAMIC : 0u);
    // Direct3D 9 does not allow dynamic buffers in the managed pool, so usage and pool have to
    // change together.
    if (gfx::FAILED(device_->CreateVertexBuffer(bytes, usage, 0, dynamic ? gfx::D3DPOOL_DEFAULT : gfx::D3DPOOL_MANAGED, &vb)))
        return nullptr;
    return vb;
}

void* GfxDrawDevice::createIndexBuffer(uint32_t bytes)
{
    gfx::IndexBuffer* ib = nullptr;
    if (gfx::FAILED(device_->CreateIndexBuffer(bytes, gfx::D3DUSAGE_WRITEONLY, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED, &ib)))
        return nullptr;
    // The cast must come before the pointer becomes void*, because the shared buffer calls cast it
    // back to exactly gfx::VertexBuffer.
    return static_cast<gfx::VertexBuffer*>(ib);
}

void GfxDrawDevice::releaseBuffer(void* b)
{
    if (b) static_cast<gfx::VertexBuffer*>(b)->Release();
}

void* GfxDrawDevice::lockBuffer(void* b, uint32_t offset, uint32_t bytes, uint32_t flags)
{
    void* p = nullptr;
    if (!b || gfx::FAILED(static_cast<gfx::VertexBuffer*>(b)->Lock(offset, bytes, &p, flags))) return nullptr;
    return p;
}

bool GfxDrawDevice::unlockBuffer(void* b) { return b && !gfx::FAILED(static_cast<gfx::VertexBuffer*>(b)->Unlock()); }

void* GfxDrawDevice::createVertexDeclaration(const DeclElement* e, int count)
{
    std::vector<gfx::D3DVERTEXELEMENT9> els;
    for (int i = 0; i < count; ++i)
        els.push_back({e[i].stream, e[i].offset, e[i].type, e[i].method, e[i].usage, e[i].usageIndex});
    // The device gets no element count, so this end marker is what stops it reading past the
    // array.
    els.push_back(gfx::D3DDECL_END());
    gfx::VertexDeclaration* d = nullptr;
    if (gfx::FAILED(device_->CreateVertexDeclaration(els.data(), &d))) return nullptr;
    return d;
}

void GfxDrawDevice::releaseVertexDeclaration(void* d)
{
    if (d) static_cast<gfx::VertexDeclaration*>(d)->Release();
}

void GfxDrawDevice::setVertexDeclaration(void* d) { device_->SetVertexDeclaration(static_cast<gfx::VertexDeclaration*>(d)); }

void GfxDrawDevice::setStreamSource(uint32_t stream, void* b, uint32_t offset, uint32_t stride)
{
    device_->SetStreamSource(stream, static_cast<gfx::VertexBuffer*>(b), offset, stride);
}

void GfxDrawDevice::setStreamSourceFreq(uint32_t stream, uint32_t setting) { device_->SetStreamSourceFreq(stream, setting); }

void GfxDrawDevice::setIndices(void* b)
{
    // Reverses the cast of createIndexBuffer in two steps. Only a pointer made there is valid
    // here; null stays null and unbinds the indices.
    device_->SetIndices(static_cast<gfx::IndexBuffer*>(static_cast<gfx::VertexBuffer*>(b)));
}

void GfxDrawDevice::drawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                         uint32_t startIndex, uint32_t primitiveCount)
{
    device_->DrawIndexedPrimitive(static_cast<gfx::D3DPRIMITIVETYPE>(type), baseVertex, minIndex, numVertices, startIndex,
                                  primitiveCount);
}

void GfxDrawDevice::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    device_->DrawPrimitive(static_cast<gfx::D3DPRIMITIVETYPE>(type), startVertex, primitiveCount);
}

void GfxDrawDevice::clearShaders() { device_->SetProgram(nullptr); }

} // namespace rend
