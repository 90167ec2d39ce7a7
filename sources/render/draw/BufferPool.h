/** @file BufferPool.h Shared vertex and index buffers cut into regions, and the geometry drawn from them. */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/draw/DrawDevice.h"

namespace rend {

/** Internal element usages (not the Direct3D numbers): position 0 ... blend weight 7. */
enum ElementUsage : uint32_t { kUsagePosition, kUsageNormal, kUsageColour, kUsageTexcoord, kUsageTangent,
                               kUsageBinormal, kUsageBlendIndices, kUsageBlendWeight };
/** Internal element types: the Direct3D declaration types in their own order. */
enum ElementType : uint32_t { kFloat1, kFloat2, kFloat3, kFloat4, kD3DColor, kUByte4, kShort2, kShort4, kUByte4N,
                              kShort2N, kShort4N, kUShort2N, kUShort4N, kUDec3, kDec3N, kFloat16_2, kFloat16_4 };

struct VertexElement {
    uint32_t usage = 0, type = 0, usageIndex = 0;
    bool operator==(const VertexElement&) const = default;
};

struct VertexFormat {
    uint32_t stream = 0;
    uint32_t elementCount = 0;
    std::array<VertexElement, 16> elements{};
    uint32_t stride = 0;
};

constexpr uint32_t kPoolBufferElements = 65536;

/** Bytes of one element of a declaration type (kFloat1 ... kFloat16_4); 0 for an unknown type. */
uint32_t elementTypeSize(uint32_t type);

struct BufferRecord;

/** A run of vertices or indices of one pooled buffer. */
struct PoolRegion {
    BufferRecord* buffer = nullptr;
    uint32_t start = 0;
    uint32_t count = 0;
    int refs = 1;
    PoolRegion* prev = nullptr;
    PoolRegion* next = nullptr;
};

/** One pooled Direct3D buffer and its regions between two sentinels. */
struct BufferRecord {
    int number = 0;                  ///< position among the buffer records
    bool inUse = false;
    bool index = false;
    int format = -1;                 ///< vertex format, -1 for index buffers
    void* buffer = nullptr;
    uint32_t bytes = 0;
    bool dynamic = false;
    uint32_t writePosition = 0;      ///< dynamic buffers only
    PoolRegion* head = nullptr;
    PoolRegion* tail = nullptr;
    int regions = 0;                 ///< regions between the sentinels
};

/** Counts of the frame, reported on the statistics page and reset each frame. */
struct PoolCounters {
    int streamSources = 0;           ///< "vp/f"
    int indexBinds = 0;              ///< "ip/f"
};
PoolCounters& poolCounters();

/** Vertex formats and their buffers. */
struct VertexPool {
    static constexpr int kMaxFormats = 64;
    static constexpr int kMaxBuffers = 256;
    static constexpr int kMaxRegions = 8192;

    /** Registers the four standard formats and the instance-index stream (engine start). */
    static void init();
    /** Index of an equal registered format, else a new one; -1 when the table is full or the format is bad. */
    static int registerFormat(const VertexFormat& format);
    static int formatCount();
    static const VertexFormat& format(int index);
    static PoolRegion* allocate(uint32_t count, int format);
    static PoolRegion* allocateDynamic(int format);
    /** Locks `count` vertices of a region (0 = the region's count); null when that overruns it. */
    static void* lock(uint32_t count, PoolRegion* region);
    static void release(PoolRegion* region);
    static void onLostDevice();
    static void onResetDevice();
    static void shutdown();
    static std::string dump();
    static void reportUnlockFailure();
    /** The region of 256 instance indices on stream 1 (instanced draws). */
    static PoolRegion* instanceIndexRegion();
    static int instanceIndexFormat();
    static const BufferRecord* bufferRecord(int number);
};

struct IndexPool {
    static constexpr int kMaxBuffers = 256;
    static constexpr int kMaxRegions = 4096;
    static PoolRegion* allocate(uint32_t count);
    static void* lock(PoolRegion* region);
    static void release(PoolRegion* region);
    static void onLostDevice() {}
    static void onResetDevice() {}
    static void shutdown();
    static std::string dump();
    static void reportUnlockFailure();
};

/** A cached vertex declaration for a list of stream formats. */
struct DeclarationEntry {
    void* declaration = nullptr;
    std::vector<DeclElement> elements;
    std::vector<int> formats;
};

/**
 * What the draw queue draws: a primitive type, one index region and up to four
 * vertex streams. Holds a reference on each region it names.
 */
class Geometry {
public:
    enum Primitive : uint32_t { kPointList, kLineList, kLineStrip, kTriangleList, kTriangleStrip, kTriangleFan };

    Geometry() = default;
    ~Geometry();
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    void clear();
    void setIndexRegion(PoolRegion* region);
    bool addStream(PoolRegion* region);
    void releaseStreams();
    /** Sets declaration, streams and indices on the device. */
    void bind();
    /** Draws with the current binding; answers the primitive count drawn. */
    uint32_t draw();
    /** Releases every cached declaration (renderer shutdown). */
    static void shutdown();
    static int declarationCount();

    void setPrimitiveType(uint32_t type) { primitiveType_ = type; updatePrimitiveCount(); }
    uint32_t primitiveType() const { return primitiveType_; }
    uint32_t primitiveCount() const { return primitiveCount_; }
    void setPrimitiveCount(uint32_t n) { primitiveCount_ = n; }
    PoolRegion* indexRegion() const { return index_; }
    int streamCount() const { return streamCount_; }
    PoolRegion* stream(int i) const { return streams_[i]; }
    uint32_t bufferKey() const { return (static_cast<uint32_t>(vbNumber_) << 8) | ibNumber_; }
    const DeclarationEntry* declaration() const { return decl_; }
    /** The instanced draw appends and drops the instance-index stream around one call. */
    void pushStreamForInstancing(PoolRegion* region);
    void popStreamAfterInstancing();

    uint32_t startIndexOffset = 0;
    int32_t baseVertexIndex = 0;
    uint32_t minVertexIndex = 0;
    uint32_t vertexCount = 0;

    /** primitives = count / divisor - subtrahend, never below 0. */
    static uint32_t primitivesFor(uint32_t type, uint32_t count);

private:
    void updatePrimitiveCount();
    void updateNumbers();

    uint32_t primitiveType_ = kTriangleList;
    PoolRegion* index_ = nullptr;
    int streamCount_ = 0;
    std::array<PoolRegion*, 5> streams_{};
    DeclarationEntry* decl_ = nullptr;
    DeclarationEntry* savedDecl_ = nullptr;
    uint32_t primitiveCount_ = 0;
    uint8_t ibNumber_ = 0;
    uint8_t vbNumber_ = 0;
};

} // namespace rend
