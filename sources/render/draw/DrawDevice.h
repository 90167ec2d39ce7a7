/** @file DrawDevice.h What the pools, geometry and draw queue need from the device. */
#pragma once

#include <cstdint>

namespace rend {

/** One element of a vertex declaration, in the Direct3D declaration's field order and numbers. */
struct DeclElement {
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};

// Lock flags and stream frequencies keep the Direct3D numbers.
constexpr uint32_t kLockDiscard = 0x2000;
constexpr uint32_t kLockNoOverwrite = 0x1000;
constexpr uint32_t kLockNoSysLock = 0x800;
constexpr uint32_t kStreamIndexedData = 0x40000000u;
constexpr uint32_t kStreamInstanceData = 0x80000000u;

/**
 * The buffer, declaration and draw calls of the renderer's pooled geometry.
 * The real device answers through the graphics layer; tests and benchmarks
 * record the calls instead. Handles are opaque; null means failure or none.
 */
class DrawDevice {
public:
    virtual ~DrawDevice() = default;
    virtual void* createVertexBuffer(uint32_t bytes, bool dynamic) = 0;
    virtual void* createIndexBuffer(uint32_t bytes) = 0;
    virtual void releaseBuffer(void* buffer) = 0;
    virtual void* lockBuffer(void* buffer, uint32_t offset, uint32_t bytes, uint32_t flags) = 0;
    virtual bool unlockBuffer(void* buffer) = 0;
    /** `count` elements, without an end marker. */
    virtual void* createVertexDeclaration(const DeclElement* elements, int count) = 0;
    virtual void releaseVertexDeclaration(void* declaration) = 0;
    virtual void setVertexDeclaration(void* declaration) = 0;
    virtual void setStreamSource(uint32_t stream, void* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual void setStreamSourceFreq(uint32_t stream, uint32_t setting) = 0;
    virtual void setIndices(void* buffer) = 0;
    /** Primitive types are the Direct3D numbers (point list 1 ... triangle fan 6). */
    virtual void drawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t startIndex, uint32_t primitiveCount) = 0;
    virtual void drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    /** Leaves shader programs for the fixed-function path (before screen texts). */
    virtual void clearShaders() {}
    /** Whether hardware instancing is offered. */
    virtual bool instancingSupported() const { return true; }

    /** The device the renderer draws with; null before start-up. */
    static DrawDevice* current();
    static void setCurrent(DrawDevice* device);
};

} // namespace rend
