/** @file BufferPool.cpp First-fit regions in shared buffers, the dynamic ring, declarations and geometry. */
#include "render/draw/BufferPool.h"

#include <cstring>
#include <memory>

#include "render/device/RenderLog.h"

namespace rend {

namespace {

// Hands out regions of shared vertex and index buffers and draws geometry from them through the
// current DrawDevice. Static regions are placed first-fit in a linked list per buffer, while
// dynamic regions of one vertex format share a buffer whose write position moves on with each
// lock. One State object holds the formats, buffer records, region records and cached
// declarations. Geometry counts a reference on the regions added to it, and a buffer is released
// with its last region. The expected order is to set a device, call init, allocate, lock, fill and
// unlock, then bind and draw.
const uint32_t kTypeSizes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
// Internal usage -> Direct3D declaration usage.
const uint8_t kD3DUsage[8] = {0, 3, 10, 5, 6, 7, 2, 1};
// The dump names keep the original's spelling, blend names included.
const char* const kUsageNames[8] = {"pos", "norm", "vc", "tc", "tan", "bin", "bw", "bi"};

// Not owned here. While it is null, locks return null, new buffers fail and drawing does nothing.
DrawDevice* g_currentDrawDevice = nullptr;

/** Fixed tables of records with free stacks: allocation never touches the heap. */
struct RegionTable {
    // The records vector must keep its size for good, because the free stack and the region lists
    // hold raw pointers into it.
    explicit RegionTable(int n) : records(static_cast<size_t>(n))
    {
        // Pushed from last to first, so the first take() returns record 0.
        for (int i = n - 1; i >= 0; --i) free.push_back(&records[static_cast<size_t>(i)]);
    }
    PoolRegion* take()
    {
        if (free.empty()) return nullptr;
        PoolRegion* r = free.back();
        free.pop_back();
        *r = PoolRegion();
        return r;
    }
    // A record may come back only once per take(); given twice, it would later serve two regions
    // at the same time.
    void give(PoolRegion* r) { free.push_back(r); }
    int used() const { return static_cast<int>(records.size() - free.size()); }
    std::vector<PoolRegion> records;
    std::vector<PoolRegion*> free;
};

struct State {
    std::vector<VertexFormat> formats;
    std::vector<BufferRecord> vbuffers = std::vector<BufferRecord>(VertexPool::kMaxBuffers);
    std::vector<BufferRecord> ibuffers = std::vector<BufferRecord>(IndexPool::kMaxBuffers);
    RegionTable vregions{VertexPool::kMaxRegions};
    RegionTable iregions{IndexPool::kMaxRegions};
    std::vector<int> vorder;                 ///< static vertex buffers in creation order
    std::vector<int> iorder;
    // One bucket for each format of the first stream. The unique_ptr keeps an entry's address
    // fixed while its bucket grows, since geometries hold raw pointers to entries.
    std::array<std::vector<std::unique_ptr<DeclarationEntry>>, VertexPool::kMaxFormats> decls;
    PoolRegion* instanceRegion = nullptr;
    int instanceFormat = -1;
    PoolCounters counters;
    State()
    {
        for (int i = 0; i < VertexPool::kMaxBuffers; ++i) vbuffers[i].number = i;
        for (int i = 0; i < IndexPool::kMaxBuffers; ++i) {
            ibuffers[i].number = i;
            ibuffers[i].index = true;
        }
    }
};

State& st()
{
    static State s;
    return s;
}

// Claims an unused slot, creates the device buffer and lays down two empty marker regions, head at
// 0 and tail at kPoolBufferElements, so that free space always lies between two neighbours.
// Returns null after logging when slots, region records or the device buffer cannot be had.
BufferRecord* newBuffer(bool index, int format, bool dynamic)
{
    State& s = st();
    auto& list = index ? s.ibuffers : s.vbuffers;
    RegionTable& regions = index ? s.iregions : s.vregions;
    BufferRecord* rec = nullptr;
    for (auto& b : list)
        if (!b.inUse) {
            rec = &b;
            break;
        }
    if (!rec) {
        logEntry("ERROR", std::string(index ? "IndexPool" : "VertexPool") + ": all " + std::to_string(list.size()) +
                              " buffers are in use");
        return nullptr;
    }
    // Checked before the device buffer is created, because head and tail need one record each.
    if (regions.free.size() < 2) {
        logEntry("ERROR", std::string(index ? "IndexPool" : "VertexPool") + ": no region records left");
        return nullptr;
    }
    uint32_t stride = index ? 2 : s.formats[format].stride;
    rec->bytes = stride * kPoolBufferElements;
    rec->dynamic = dynamic;
    rec->format = format;
    rec->writePosition = 0;
    rec->buffer = g_currentDrawDevice ? (index ? g_currentDrawDevice->createIndexBuffer(rec->bytes) : g_currentDrawDevice->createVertexBuffer(rec->bytes, dynamic))
                           : nullptr;
    if (!rec->buffer) {
        logEntry("ERROR", index ? "Failed to create ib" : "Failed to create vb");
        return nullptr;
    }
    // Set only once the device buffer exists, so a failed creation leaves the slot free and takes
    // no region records.
    rec->inUse = true;
    rec->head = regions.take();
    rec->tail = regions.take();
    rec->head->buffer = rec->tail->buffer = rec;
    rec->head->start = 0;
    rec->head->count = 0;
    rec->tail->start = kPoolBufferElements;
    rec->tail->count = 0;
    rec->head->next = rec->tail;
    rec->tail->prev = rec->head;
    rec->regions = 0;
    // Dynamic buffers stay out of the order lists, which keeps allocateStatic from placing regions
    // in them.
    if (!dynamic) (index ? s.iorder : s.vorder).push_back(rec->number);
    return rec;
}

// Gives back only the head and tail records, so the regions between them must have been returned
// already. The slot itself stays in the table with its number and can be claimed again.
void dropBuffer(BufferRecord* rec)
{
    State& s = st();
    RegionTable& regions = rec->index ? s.iregions : s.vregions;
    if (g_currentDrawDevice && rec->buffer) g_currentDrawDevice->releaseBuffer(rec->buffer);
    rec->buffer = nullptr;
    regions.give(rec->head);
    regions.give(rec->tail);
    rec->head = rec->tail = nullptr;
    rec->inUse = false;
    auto& order = rec->index ? s.iorder : s.vorder;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == rec->number) {
            order.erase(order.begin() + static_cast<long>(i));
            break;
        }
}

// Takes the first gap that is large enough and links the new region there, which keeps the list
// sorted by start. With regions covering 0-99 and 300-399, a request for 150 starts at 100, while
// one for 250 moves on to the space from 400.
PoolRegion* fitInto(BufferRecord* rec, uint32_t count, RegionTable& regions)
{
    for (PoolRegion* r = rec->head; r && r->next; r = r->next) {
        uint32_t end = r->start + r->count;
        // The first comparison keeps the unsigned subtraction from wrapping to a huge gap.
        if (r->next->start >= end && r->next->start - end >= count) {
            PoolRegion* n = regions.take();
            if (!n) return nullptr;
            n->buffer = rec;
            n->start = end;
            n->count = count;
            n->prev = r;
            n->next = r->next;
            r->next->prev = n;
            r->next = n;
            ++rec->regions;
            return n;
        }
    }
    return nullptr;
}

// Tries the static buffers in creation order, vertex buffers only where the format matches, and
// opens a new one when no gap fits. A region cannot span buffers, so a count above
// kPoolBufferElements returns null.
PoolRegion* allocateStatic(bool index, int format, uint32_t count)
{
    if (count > kPoolBufferElements) return nullptr;
    State& s = st();
    RegionTable& regions = index ? s.iregions : s.vregions;
    if (regions.free.empty()) {
        logEntry("ERROR", std::string(index ? "IndexPool" : "VertexPool") + ": no region records left");
        return nullptr;
    }
    auto& list = index ? s.ibuffers : s.vbuffers;
    for (int n : index ? s.iorder : s.vorder) {
        BufferRecord* rec = &list[n];
        if (!index && rec->format != format) continue;
        if (PoolRegion* r = fitInto(rec, count, regions)) return r;
    }
    BufferRecord* rec = newBuffer(index, format, false);
    if (!rec) return nullptr;
    return fitInto(rec, count, regions);
}

// Drops one reference and unlinks the region when none is left. Free space needs no merging step,
// because gaps are measured between neighbours: removing 100-299 from between 0-99 and 300-399
// leaves one gap of 200.
void releaseRegion(PoolRegion* r)
{
    if (!r || --r->refs > 0) return;
    BufferRecord* rec = r->buffer;
    State& s = st();
    RegionTable& regions = rec->index ? s.iregions : s.vregions;
    if (r->prev) r->prev->next = r->next;
    if (r->next) r->next->prev = r->prev;
    regions.give(r);
    // The last region takes the whole buffer with it, so the BufferRecord must not be used after
    // this.
    if (--rec->regions <= 0) dropBuffer(rec);
}

// Adds up all gaps, not the largest one: two separate gaps of 100 count as 200, although a region
// of 150 fits neither.
uint32_t freeElements(const BufferRecord& b)
{
    uint32_t free = 0;
    for (PoolRegion* r = b.head; r && r->next; r = r->next) free += r->next->start - (r->start + r->count);
    return free;
}

} // namespace

uint32_t elementTypeSize(uint32_t type) { return type <= kFloat16_4 ? kTypeSizes[type] : 0; }

DrawDevice* DrawDevice::current() { return g_currentDrawDevice; }
void DrawDevice::setCurrent(DrawDevice* d) { g_currentDrawDevice = d; }

PoolCounters& poolCounters() { return st().counters; }

// Registers the built-in layouts once; a filled format table makes a repeated call return. On an
// empty table the four stream-0 layouts get indices 0 to 3 in this order and the instance layout
// gets 4. A device must be current beforehand, since the instance region needs a real buffer.
void VertexPool::init()
{
    State& s = st();
    if (!s.formats.empty()) return;
    auto make = [](std::initializer_list<VertexElement> els, uint32_t stream = 0) {
        VertexFormat f;
        f.stream = stream;
        for (const auto& e : els) f.elements[f.elementCount++] = e;
        return f;
    };
    registerFormat(make({{kUsagePosition, kFloat3, 0}, {kUsageColour, kD3DColor, 0}, {kUsageTexcoord, kFloat2, 0}}));
    registerFormat(make({{kUsagePosition, kFloat3, 0}, {kUsageNormal, kFloat3, 0}, {kUsageTexcoord, kFloat2, 0}}));
    registerFormat(make({{kUsagePosition, kFloat3, 0}, {kUsageNormal, kFloat3, 0}, {kUsageColour, kD3DColor, 0},
                         {kUsageTexcoord, kFloat2, 0}}));
    registerFormat(make({{kUsagePosition, kFloat3, 0}, {kUsageNormal, kFloat3, 0}, {kUsageTexcoord, kFloat2, 0},
                         {kUsageTexcoord, kFloat2, 1}}));
    s.instanceFormat = registerFormat(make({{kUsageBinormal, kShort2, 0}}, 1));
    s.instanceRegion = allocate(256, s.instanceFormat);
    if (void* p = lock(0, s.instanceRegion)) {
        auto* v = static_cast<int16_t*>(p);
        // Each vertex is a pair of shorts holding its own number and zero, from (0, 0) to (255,
        // 0), which gives 256 instance numbers on stream 1.
        for (int i = 0; i < 256; ++i) {
            v[i * 2] = static_cast<int16_t>(i);
            v[i * 2 + 1] = 0;
        }
        if (!g_currentDrawDevice->unlockBuffer(s.instanceRegion->buffer->buffer)) reportUnlockFailure();
    }
}

// Returns the index of an equal format if there is one, so callers with the same layout share
// buffers. Gives -1 for an element count outside 1 to 16, a type or usage out of range, or a full
// table.
int VertexPool::registerFormat(const VertexFormat& f)
{
    State& s = st();
    if (f.elementCount < 1 || f.elementCount > 16) return -1;
    for (uint32_t i = 0; i < f.elementCount; ++i)
        if (f.elements[i].type > kFloat16_4 || f.elements[i].usage > kUsageBlendWeight) return -1;
    for (size_t i = 0; i < s.formats.size(); ++i) {
        const VertexFormat& o = s.formats[i];
        if (o.stream != f.stream || o.elementCount != f.elementCount) continue;
        bool same = true;
        for (uint32_t e = 0; e < f.elementCount; ++e) same = same && o.elements[e] == f.elements[e];
        if (same) return static_cast<int>(i);
    }
    if (static_cast<int>(s.formats.size()) >= kMaxFormats) {
        logEntry("ERROR", "VertexPool::registerFormat: all " + std::to_string(kMaxFormats) + " vertex formats are taken");
        return -1;
    }
    VertexFormat n = f;
    // The stride is worked out here and any value the caller set is ignored. Three floats, a
    // packed colour and two floats make 12 + 4 + 8 = 24 bytes.
    n.stride = 0;
    for (uint32_t e = 0; e < n.elementCount; ++e) n.stride += kTypeSizes[n.elements[e].type];
    s.formats.push_back(n);
    return static_cast<int>(s.formats.size() - 1);
}

int VertexPool::formatCount() { return static_cast<int>(st().formats.size()); }
// The index is not checked. The reference points into a vector that can grow, so do not keep it
// across registerFormat.
const VertexFormat& VertexPool::format(int i) { return st().formats[static_cast<size_t>(i)]; }
PoolRegion* VertexPool::instanceIndexRegion() { return st().instanceRegion; }
int VertexPool::instanceIndexFormat() { return st().instanceFormat; }

const BufferRecord* VertexPool::bufferRecord(int n)
{
    return n >= 0 && n < kMaxBuffers ? &st().vbuffers[static_cast<size_t>(n)] : nullptr;
}

PoolRegion* VertexPool::allocate(uint32_t count, int format)
{
    if (format < 0 || format >= formatCount()) return nullptr;
    return allocateStatic(false, format, count);
}

// Finds or creates the one dynamic buffer of this format and adds a region to it. The region has
// no place in the buffer until lock() assigns its start and count.
PoolRegion* VertexPool::allocateDynamic(int format)
{
    State& s = st();
    if (format < 0 || format >= formatCount()) return nullptr;
    BufferRecord* rec = nullptr;
    for (auto& b : s.vbuffers)
        if (b.inUse && b.dynamic && b.format == format) rec = &b;
    if (!rec) rec = newBuffer(false, format, true);
    if (!rec) return nullptr;
    PoolRegion* r = s.vregions.take();
    if (!r) return nullptr;
    r->buffer = rec;
    // Linked right behind head only so that it is counted and recycled; its place in the list says
    // nothing about its place in the buffer.
    r->prev = rec->head;
    r->next = rec->head->next;
    rec->head->next->prev = r;
    rec->head->next = r;
    ++rec->regions;
    return r;
}

// For a dynamic region, each call reserves a new stretch of count vertices at the write position
// and moves the region there. For a static region it maps the fixed place given at allocation.
// Null means nothing was locked, as happens to dynamic buffers between device loss and reset.
void* VertexPool::lock(uint32_t count, PoolRegion* r)
{
    if (!r || !r->buffer || !r->buffer->buffer || !g_currentDrawDevice) return nullptr;
    BufferRecord* b = r->buffer;
    uint32_t stride = st().formats[b->format].stride;
    if (b->dynamic) {
        if (count > kPoolBufferElements) {
            logEntry("ERROR", "VertexPool::lock: " + std::to_string(count) + " vertices do not fit a dynamic buffer of " +
                                  std::to_string(kPoolBufferElements));
            return nullptr;
        }
        uint32_t s = b->writePosition;
        // From position 65000, a lock of 500 starts there and moves the position to 65500; a lock
        // of 600 would end at 65600, so it starts again at 0 and leaves the position at 600.
        if (s + count > 65535) {
            s = 0;
            b->writePosition = count;
        } else {
            b->writePosition = s + count;
        }
        r->start = s;
        r->count = count;
        // Starting at 0 discards the old contents, so the driver can supply fresh memory while
        // earlier draws still read the old. Elsewhere the no-overwrite flag promises that vertices
        // already in use are left alone, which avoids a wait.
        return g_currentDrawDevice->lockBuffer(b->buffer, s * stride, count * stride,
                                    kLockNoSysLock | (s == 0 ? kLockDiscard : kLockNoOverwrite));
    }
    // A count of 0 means the whole static region.
    uint32_t n = count ? count : r->count;
    if (n > r->count) {
        // A lock past the region would write into its neighbours.
        logEntry("ERROR", "VertexPool::lock: " + std::to_string(n) + " vertices asked of a region of " +
                              std::to_string(r->count));
        return nullptr;
    }
    return g_currentDrawDevice->lockBuffer(b->buffer, r->start * stride, n * stride, kLockNoSysLock);
}

void VertexPool::release(PoolRegion* r) { releaseRegion(r); }

// Releases only the device buffers of the dynamic records. The records stay in use with their
// regions, so handles held by callers survive until onResetDevice creates new buffers.
void VertexPool::onLostDevice()
{
    for (auto& b : st().vbuffers) {
        if (!b.inUse || !b.dynamic) continue;
        if (g_currentDrawDevice && b.buffer) g_currentDrawDevice->releaseBuffer(b.buffer);
        b.buffer = nullptr;
        // The next lock then starts at 0 and discards, which suits a newly created buffer.
        b.writePosition = 0;
    }
}

void VertexPool::onResetDevice()
{
    for (auto& b : st().vbuffers) {
        // Records that still have a buffer are skipped, so calling this without a preceding loss
        // changes nothing.
        if (!b.inUse || !b.dynamic || b.buffer) continue;
        b.buffer = g_currentDrawDevice ? g_currentDrawDevice->createVertexBuffer(b.bytes, true) : nullptr;
        if (!b.buffer) logEntry("ERROR", "!!!!Failed to recreate vb");
    }
}

// Reports what is still allocated, then takes it back regardless of reference counts. Holders must
// release their regions before this, because the records return to the free stack and may be
// handed out again.
static void shutdownPool(bool index)
{
    State& s = st();
    auto& list = index ? s.ibuffers : s.vbuffers;
    int regions = 0, buffers = 0;
    for (auto& b : list)
        if (b.inUse) {
            ++buffers;
            regions += b.regions;
        }
    if (regions) logEntry("ERROR", "!!!Some vertex pools were not cleared");
    if (buffers) logEntry("ERROR", "!!!Some vertex buffers were not cleared");
    for (auto& b : list) {
        if (!b.inUse) continue;
        RegionTable& t = index ? s.iregions : s.vregions;
        for (PoolRegion* r = b.head ? b.head->next : nullptr; r && r != b.tail;) {
            PoolRegion* n = r->next;
            t.give(r);
            r = n;
        }
        b.regions = 0;
        dropBuffer(&b);
    }
}

void VertexPool::shutdown()
{
    State& s = st();
    // The pool's own region goes first, so that it is not reported as one left behind by a caller.
    if (s.instanceRegion) {
        releaseRegion(s.instanceRegion);
        s.instanceRegion = nullptr;
    }
    shutdownPool(false);
    // Format indices start again from 0 after this. Cached declarations are keyed by those
    // indices, so Geometry::shutdown has to clear them before new formats are registered.
    s.formats.clear();
    s.instanceFormat = -1;
}

void VertexPool::reportUnlockFailure() { logEntry("WARNING", "Failed to unlock vb"); }

std::string VertexPool::dump()
{
    State& s = st();
    std::string out = "**Vertex Pools state dump**\n";
    int buffers = 0, pools = 0, dynamic = 0;
    uint64_t memory = 0, unused = 0;
    for (const auto& b : s.vbuffers) {
        if (!b.inUse) continue;
        const VertexFormat& f = s.formats[b.format];
        ++buffers;
        pools += b.regions;
        memory += b.bytes;
        out += "\n\tbuffer format: ";
        for (uint32_t e = 0; e < f.elementCount; ++e) out += std::string(kUsageNames[f.elements[e].usage]) + ",";
        out += "\n\tbuffer stream = " + std::to_string(f.stream) + "\n";
        out += "\tbuffer format size = " + std::to_string(f.stride) + "\n";
        out += std::string("\tbuffer dynamic = ") + (b.dynamic ? "true" : "false") + "\n";
        if (b.dynamic) {
            ++dynamic;
        } else {
            // Only static buffers have measurable gaps; dynamic regions are not kept in order of
            // position.
            uint64_t freeBytes = static_cast<uint64_t>(f.stride) * freeElements(b);
            unused += freeBytes;
            out += "\tpools in buffer = " + std::to_string(b.regions) + "\n";
            out += "\tfree space in buffer = " + std::to_string(freeBytes / 1024) + "k\n";
        }
    }
    out += "\n**Vertex buffers summar**\n";
    out += "Vertex buffers: " + std::to_string(buffers) + "\n";
    out += "Vertex pools: " + std::to_string(pools) + "\n";
    out += "Vertex declarations: " + std::to_string(s.formats.size()) + "\n";
    out += "Vertex buffers memory: " + std::to_string(memory / 1024) + "k\n";
    out += "Vertex buffers unused memory: " + std::to_string(unused / 1024) + "k\n";
    out += "Dynamic buffers: " + std::to_string(dynamic) + "\n";
    return out;
}

// Indices have no vertex format, so the -1 is never compared in the search for a buffer.
PoolRegion* IndexPool::allocate(uint32_t count) { return allocateStatic(true, -1, count); }

// Always maps the whole region. Indices are 16-bit, so a region starting at 300 begins at byte
// 600.
void* IndexPool::lock(PoolRegion* r)
{
    if (!r || !r->buffer || !r->buffer->buffer || !g_currentDrawDevice) return nullptr;
    return g_currentDrawDevice->lockBuffer(r->buffer->buffer, r->start * 2, r->count * 2, kLockNoSysLock);
}

void IndexPool::release(PoolRegion* r) { releaseRegion(r); }
void IndexPool::shutdown() { shutdownPool(true); }
void IndexPool::reportUnlockFailure() { logEntry("WARNING", "Failed to unlock ib"); }

std::string IndexPool::dump()
{
    State& s = st();
    int buffers = 0, pools = 0;
    uint64_t unused = 0;
    for (const auto& b : s.ibuffers) {
        if (!b.inUse) continue;
        ++buffers;
        pools += b.regions;
        unused += 2ull * freeElements(b);
    }
    std::string out = "**Index Pools state dump**\n";
    out += "\tIndex buffers: " + std::to_string(buffers) + "\n";
    out += "\tIndex pools: " + std::to_string(pools) + "\n";
    out += "\tIndex buffers memory: " + std::to_string(buffers * 128) + "k\n";
    out += "\tIndex buffers unused memory: " + std::to_string(unused / 1024) + "k\n";
    out += "\tDynamic Buffers = 0\n";
    return out;
}

// ---------------------------------------------------------------- geometry

uint32_t Geometry::primitivesFor(uint32_t type, uint32_t count)
{
    // Both tables are indexed by primitive type, and the count is divided before the subtraction.
    // At index 3, 30 elements give 30 / 3 - 0 = 10 primitives; at index 4, 10 elements give 10 / 1
    // - 2 = 8.
    static const uint32_t divisor[6] = {1, 2, 1, 3, 1, 1};
    static const uint32_t subtrahend[6] = {0, 0, 1, 0, 2, 2};
    if (type > kTriangleFan) return 0;
    uint32_t q = count / divisor[type];
    // A strip or fan of fewer than three indices draws nothing rather than a huge count.
    return q > subtrahend[type] ? q - subtrahend[type] : 0;
}

Geometry::~Geometry() { clear(); }

// The index region decides the count when there is one; otherwise the first stream does. It reads
// the region's count at this moment, so a later dynamic lock with another count is not picked up
// here.
void Geometry::updatePrimitiveCount()
{
    if (index_) primitiveCount_ = primitivesFor(primitiveType_, index_->count);
    else if (streamCount_ > 0) primitiveCount_ = primitivesFor(primitiveType_, streams_[0]->count);
    else primitiveCount_ = 0;
}

// A value of 0 stands both for buffer 0 and for no buffer, so it cannot show whether a region is
// set.
void Geometry::updateNumbers()
{
    ibNumber_ = index_ ? static_cast<uint8_t>(index_->buffer->number) : 0;
    vbNumber_ = streamCount_ > 0 ? static_cast<uint8_t>(streams_[0]->buffer->number) : 0;
}

void Geometry::clear()
{
    setIndexRegion(nullptr);
    releaseStreams();
    startIndexOffset = 0;
    minVertexIndex = 0;
    primitiveCount_ = 0;
}

// Swaps the counted reference and resets the two offsets, which were set for the old region. The
// primitive count then follows the new indices, or the first stream when r is null.
void Geometry::setIndexRegion(PoolRegion* r)
{
    if (index_) IndexPool::release(index_);
    index_ = r;
    if (r) ++r->refs;
    startIndexOffset = 0;
    minVertexIndex = 0;
    updatePrimitiveCount();
    updateNumbers();
}

// Adds a counted reference and refuses a null region or a fifth stream; the remaining place is
// used by pushStreamForInstancing. The declaration depends on the full list of stream formats, so
// the cached one is dropped.
bool Geometry::addStream(PoolRegion* r)
{
    if (!r || streamCount_ >= 4) return false;
    streams_[streamCount_++] = r;
    ++r->refs;
    decl_ = nullptr;
    if (streamCount_ == 1) {
        baseVertexIndex = 0;
        // A copy of the count at this moment; a later lock of a dynamic region changes the region
        // but not this member.
        vertexCount = r->count;
        if (!index_) updatePrimitiveCount();
    }
    updateNumbers();
    return true;
}

// Returns the reference of each stream. The primitive count is cleared only without an index
// region, since otherwise it comes from the indices.
void Geometry::releaseStreams()
{
    for (int i = 0; i < streamCount_; ++i) VertexPool::release(streams_[i]);
    streamCount_ = 0;
    streams_.fill(nullptr);
    baseVertexIndex = 0;
    vertexCount = 0;
    decl_ = nullptr;
    if (!index_) primitiveCount_ = 0;
    updateNumbers();
}

// Adds a stream for a short time without counting a reference, so the region must outlive the
// matching popStreamAfterInstancing. Only one declaration is saved, so pushes cannot be nested.
void Geometry::pushStreamForInstancing(PoolRegion* r)
{
    if (!r || streamCount_ >= 5) return;
    savedDecl_ = decl_;
    streams_[streamCount_++] = r;
    decl_ = nullptr;
}

// Removes the stream without releasing it, matching the uncounted push, and restores the earlier
// declaration to spare the next bind a search.
void Geometry::popStreamAfterInstancing()
{
    if (streamCount_ > 1) streams_[--streamCount_] = nullptr;
    decl_ = savedDecl_;
    savedDecl_ = nullptr;
}

// Finds or builds the declaration for the current stream formats, then sets declaration, streams
// and indices on the device. The result stays in decl_ until the streams change, so repeated binds
// skip the search. It must come before draw(), which sets none of this.
void Geometry::bind()
{
    State& s = st();
    if (!g_currentDrawDevice || streamCount_ == 0) return;
    if (!decl_) {
        std::vector<int> formats;
        for (int i = 0; i < streamCount_; ++i) formats.push_back(streams_[i]->buffer->format);
        auto& bucket = s.decls[static_cast<size_t>(formats[0])];
        for (auto& e : bucket)
            if (e->formats == formats) decl_ = e.get();
        if (!decl_) {
            // With a full bucket nothing is bound, and the device keeps its previous streams and
            // declaration.
            if (bucket.size() >= 32) {
                logEntry("ERROR", "Geometry::bind: all 32 declarations of vertex format " + std::to_string(formats[0]) +
                                      " are taken");
                return;
            }
            auto e = std::make_unique<DeclarationEntry>();
            e->formats = formats;
            for (int f : formats) {
                const VertexFormat& vf = s.formats[static_cast<size_t>(f)];
                // Offsets start from 0 for each stream. Position, normal and texture coordinate of
                // three, three and two floats lie at 0, 12 and 24.
                uint16_t offset = 0;
                for (uint32_t i = 0; i < vf.elementCount; ++i) {
                    const VertexElement& el = vf.elements[i];
                    e->elements.push_back({static_cast<uint16_t>(vf.stream), offset, static_cast<uint8_t>(el.type), 0,
                                           kD3DUsage[el.usage], static_cast<uint8_t>(el.usageIndex)});
                    offset = static_cast<uint16_t>(offset + kTypeSizes[el.type]);
                }
            }
            e->declaration = g_currentDrawDevice->createVertexDeclaration(e->elements.data(), static_cast<int>(e->elements.size()));
            bucket.push_back(std::move(e));
            decl_ = bucket.back().get();
        }
    }
    g_currentDrawDevice->setVertexDeclaration(decl_->declaration);
    for (int i = 0; i < streamCount_; ++i) {
        const BufferRecord* b = streams_[i]->buffer;
        const VertexFormat& vf = s.formats[static_cast<size_t>(b->format)];
        // The region's start goes into the byte offset, so vertex numbers count from the region's
        // own beginning: start 100 at stride 24 gives offset 2400. It is read now, so a dynamic
        // region must be locked before the bind.
        g_currentDrawDevice->setStreamSource(vf.stream, b->buffer, streams_[i]->start * vf.stride, vf.stride);
        ++s.counters.streamSources;
    }
    if (index_) {
        g_currentDrawDevice->setIndices(index_->buffer->buffer);
        ++s.counters.indexBinds;
    }
}

// Draws with the state left by bind() and returns the number of primitives sent, or 0 when there
// is no device or nothing to draw. Direct3D numbers its primitive types from 1, hence the + 1 on
// the zero-based type.
uint32_t Geometry::draw()
{
    if (!g_currentDrawDevice || primitiveCount_ == 0) return 0;
    if (index_)
        g_currentDrawDevice->drawIndexedPrimitive(primitiveType_ + 1, baseVertexIndex, minVertexIndex, vertexCount,
                                       index_->start + startIndexOffset, primitiveCount_);
    else
        g_currentDrawDevice->drawPrimitive(primitiveType_ + 1, static_cast<uint32_t>(baseVertexIndex), primitiveCount_);
    return primitiveCount_;
}

// Needs the device still current to release the declarations. A geometry bound earlier keeps a raw
// pointer to its entry, so it must not be bound again with the same streams afterwards.
void Geometry::shutdown()
{
    for (auto& bucket : st().decls) {
        for (auto& e : bucket)
            if (g_currentDrawDevice && e->declaration) g_currentDrawDevice->releaseVertexDeclaration(e->declaration);
        bucket.clear();
    }
}

int Geometry::declarationCount()
{
    int n = 0;
    for (auto& b : st().decls) n += static_cast<int>(b.size());
    return n;
}

} // namespace rend
