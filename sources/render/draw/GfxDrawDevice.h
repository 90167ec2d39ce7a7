/** @file GfxDrawDevice.h The renderer's pooled geometry drawn on a gfx::Device. */
#pragma once

#include "render/draw/DrawDevice.h"

namespace gfx { class Device; }

namespace rend {

/** Buffers, declarations and draws of the pools and the draw queue, on the graphics layer's device. */
class GfxDrawDevice : public DrawDevice {
public:
    explicit GfxDrawDevice(gfx::Device* device) : device_(device) {}
    void* createVertexBuffer(uint32_t bytes, bool dynamic) override;
    void* createIndexBuffer(uint32_t bytes) override;
    void releaseBuffer(void* buffer) override;
    void* lockBuffer(void* buffer, uint32_t offset, uint32_t bytes, uint32_t flags) override;
    bool unlockBuffer(void* buffer) override;
    void* createVertexDeclaration(const DeclElement* elements, int count) override;
    void releaseVertexDeclaration(void* declaration) override;
    void setVertexDeclaration(void* declaration) override;
    void setStreamSource(uint32_t stream, void* buffer, uint32_t offset, uint32_t stride) override;
    void setStreamSourceFreq(uint32_t stream, uint32_t setting) override;
    void setIndices(void* buffer) override;
    void drawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount) override;
    void drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    void clearShaders() override;
    bool instancingSupported() const override { return true; }

private:
    gfx::Device* device_;
};

} // namespace rend
