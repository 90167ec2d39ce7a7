/** @file OIPAttribute.cpp Node lookups, value texts and the block pool of the OIP trees. */
#include "core/attr/OIPAttribute.h"

#include "core/config/ValueText.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace OIP {

// --- BlockPool

BlockPool::~BlockPool()
{
    clear();
}

// The cursor starts at the end, so a new block counts as fully used by the request that made it.
// The counters change only after the memory has been obtained.
BlockPool::Block& BlockPool::addBlock(uint32_t n)
{
    // The process allocator serves a 0-byte request as 1 byte; so do we.
    auto* base = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    if (!base) throw std::bad_alloc();
    m_blocks.push_back(Block{base + n, base, n});
    ++m_count;
    m_total += n;
    return m_blocks.back();
}

void* BlockPool::allocate(uint32_t n)
{
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        // Only the last block is considered. With 2 bytes left, a request for 4 opens a new block,
        // and those 2 bytes are not handed out while it remains last.
        if (static_cast<size_t>(last.base + last.size - last.cursor) >= n) {
            void* p = last.cursor;
            last.cursor += n;
            return p;
        }
    }
    return addBlock(n).base;
}

void* BlockPool::allocateAligned(uint32_t n, uint32_t align)
{
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        auto at = reinterpret_cast<uintptr_t>(last.cursor);
        // The outer mask turns a full step into none: with align 4, an address ending in 5 needs 3
        // bytes, and one ending in 8 gives 4 & 3 = 0.
        const uintptr_t pad = (align - (at & (align - 1))) & (align - 1);
        const auto room = static_cast<uintptr_t>(last.base + last.size - last.cursor);
        // room is compared with pad first because the subtraction is unsigned and would wrap
        // around.
        if (room >= pad && room - pad >= n) {
            void* p = last.cursor + pad;
            last.cursor += pad + n;
            return p;
        }
    }
    // A block of its own starts at the allocator's alignment (16 bytes).
    return addBlock(n).base;
}

uint8_t* BlockPool::adoptImage(const void* data, uint32_t n)
{
    Block& b = addBlock(n);
    if (n) std::memcpy(b.base, data, n);
    // Undoes the "fully used" state from addBlock, so later allocate() calls walk through the
    // copied bytes.
    b.cursor = b.base;
    return b.base;
}

void BlockPool::clear()
{
    for (Block& b : m_blocks) std::free(b.base);
    m_blocks.clear();
    m_count = 0;
}

BlockPool::Mark BlockPool::mark() const
{
    return Mark{m_count, m_blocks.empty() ? nullptr : m_blocks.back().cursor};
}

// Runs no destructors and leaves the byte total as it is. The mark must come from this pool with
// no clear() in between, because its cursor points into a block that has to exist still.
void BlockPool::rollback(const Mark& m)
{
    while (m_count > m.blocks) {
        std::free(m_blocks.back().base);
        m_blocks.pop_back();
        --m_count;
    }
    if (!m_blocks.empty() && m.cursor) m_blocks.back().cursor = m.cursor;
}

// --- arrays and names

String::String(BlockPool& pool, const char* text, uint32_t n)
{
    // "abc" takes 4 bytes: the count is 4 and length() is 3. The source text needs no terminating
    // zero.
    m_count = n + 1;
    m_data = static_cast<char*>(pool.allocate(n + 1));
    if (n) std::memcpy(m_data, text, n);
    m_data[n] = 0;
}

String String::view(const char* bytes, uint32_t count)
{
    String s;
    s.m_count = count;
    // Nothing is copied, so the bytes must outlive the String.
    s.m_data = const_cast<char*>(bytes);
    return s;
}

Vector<AttributePtr>::~Vector()
{
    // The destructor is virtual, so a child object ends its own children in turn. Entries without
    // a node are skipped.
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_data[i].node) m_data[i].node->~IAttribute();
}

int compareNames(const char* a, const char* b)
{
    return std::strcmp(a, b);  // strcmp compares as unsigned char
}

// --- objects

uint32_t CompoundAttribute::lowerBound(const char* name) const
{
    // Binary search for the first child whose name is not less than the given one; it relies on
    // the sorted order. Among "a", "c", "e", a search for "d" moves lo to 2, then hi to 2, and
    // returns 2.
    uint32_t lo = 0, hi = m_children.size();
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (compareNames(m_children[mid].node->name().c_str(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

IAttribute* CompoundAttribute::findChild(const char* name) const
{
    const uint32_t i = lowerBound(name);
    // The index equals size() when every name is smaller, so the bound is tested before the entry
    // is read.
    if (i < m_children.size() && compareNames(m_children[i].node->name().c_str(), name) == 0)
        return m_children[i].node;
    return nullptr;
}

// Resolves one name per call and passes the rest to the child. A leaf in mid-path answers null
// through the base class, and a child whose name contains a dot cannot be reached this way.
IAttribute* CompoundAttribute::findPath(const char* path) const
{
    const char* dot = std::strchr(path, '.');
    if (!dot) return findChild(path);
    // Look the first name up without copying the whole path.
    char local[128];
    std::string heap;
    const size_t n = static_cast<size_t>(dot - path);
    const char* head;
    // Strictly less, to leave room for the zero: 127 characters fit in the local buffer, 128 go to
    // the heap.
    if (n < sizeof local) {
        std::memcpy(local, path, n);
        local[n] = 0;
        head = local;
    } else {
        heap.assign(path, n);
        head = heap.c_str();
    }
    IAttribute* child = findChild(head);
    return child ? child->findPath(dot + 1) : nullptr;
}

int32_t CompoundAttribute::childIndex(const char* name) const
{
    // For an absent name this is the position where it would be inserted, up to childCount(), so a
    // result alone does not prove that the child exists.
    return static_cast<int32_t>(lowerBound(name));
}

// --- value texts: one shared buffer per node kind

namespace {
std::string& textBuffer(int kind)
{
    // One string per node kind, kept between calls so that the returned c_str() stays valid until
    // the next text of that kind.
    static std::string buffers[4];
    return buffers[kind];
}
}  // namespace

const char* Attribute<TYPE_INTEGER>::valueText() const
{
    std::string& s = textBuffer(0);
    s = core::streamText(value);
    return s.c_str();
}

const char* Attribute<TYPE_FLOAT>::valueText() const
{
    std::string& s = textBuffer(1);
    s = core::streamText(value);
    return s.c_str();
}

const char* VectorAttribute<TYPE_FVECTOR>::valueText() const
{
    std::string& s = textBuffer(2);
    s.clear();
    for (uint32_t i = 0; i < values.size(); ++i) {
        // The comma goes before each element but the first: {1, 2, 3} gives "1,2,3", and no
        // elements give an empty text.
        if (i) s += ',';
        s += core::streamText(values[i]);
    }
    return s.c_str();
}

const char* VectorAttribute<TYPE_IVECTOR>::valueText() const
{
    std::string& s = textBuffer(3);
    s.clear();
    for (uint32_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += core::streamText(values[i]);
    }
    return s.c_str();
}

}  // namespace OIP
