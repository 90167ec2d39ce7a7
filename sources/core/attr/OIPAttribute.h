/** @file OIPAttribute.h Read-only parameter trees (OIP) and the block pool that holds them. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <new>

namespace OIP {

/**
 * An append-only arena. Every node, name and array of a tree lives in it;
 * nothing is freed on its own. A tree is dropped by running its root's
 * destructor and then calling clear(), which returns all memory at once.
 *
 * A new block is exactly the size of the request that made it, so apart from
 * an adopted image every allocation that does not fit in the last block gets
 * a block of its own (and therefore the allocator's alignment).
 *
 * Owns: its blocks. Not thread-safe.
 */
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    /// n bytes, packed after the previous request when the last block has room.
    void* allocate(uint32_t n);
    /// Appends a block holding a copy of the n bytes, rewound so that the next
    /// allocate() calls hand those bytes out in order. Returns the copy.
    uint8_t* adoptImage(const void* data, uint32_t n);
    /// Returns every block; the byte total keeps counting what was ever added.
    void clear();

    uint32_t blockCount() const { return m_count; }
    uint32_t totalBytes() const { return m_total; }

    /// Marks the current end, so a failed load can hand back what it took.
    struct Mark { uint32_t blocks; uint8_t* cursor; };
    Mark mark() const;
    /// Frees the blocks added since the mark and rewinds the last kept block.
    void rollback(const Mark& m);

    /// Raw storage for one T; T must be constructed by the caller.
    template <class T> void* storageFor() { return allocateAligned(sizeof(T), alignof(T)); }
    /// n bytes at the given alignment (a power of two).
    void* allocateAligned(uint32_t n, uint32_t align);

private:
    struct Block {
        uint8_t* cursor;  ///< next free byte
        uint8_t* base;    ///< first byte
        uint32_t size;    ///< bytes in the block
    };
    Block& addBlock(uint32_t n);

    std::list<Block> m_blocks;  ///< in the order they were added
    uint32_t m_count = 0;
    uint32_t m_total = 0;
};

/// Type identifiers of the tree nodes; 7 exists only as a child-entry tag.
enum AttributeType : int {
    TYPE_INTEGER = 0,
    TYPE_FLOAT = 1,
    TYPE_STRING = 2,
    TYPE_BOOLEAN = 3,
    TYPE_OBJECT = 4,
    TYPE_FVECTOR = 5,
    TYPE_IVECTOR = 6,
    TYPE_VECTOR3 = 7,  ///< entry tag of a float vector written as "vector3"
};

/// A pool-backed array: element count and the first element. Ends the
/// objects' lives only; the pool owns the bytes.
template <class E>
class VectorImpl {
public:
    VectorImpl() = default;
    VectorImpl(uint32_t count, E* data) : m_count(count), m_data(data) {}
    virtual ~VectorImpl() = default;

    uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const E* data() const { return m_data; }
    const E& operator[](uint32_t i) const { return m_data[i]; }
    const E* begin() const { return m_data; }
    const E* end() const { return m_data + m_count; }

protected:
    uint32_t m_count = 0;  ///< element count
    E* m_data = nullptr;   ///< first element, in the pool
};

template <class E>
class VectorBasic : public VectorImpl<E> {
public:
    using VectorImpl<E>::VectorImpl;
    VectorBasic() = default;
    /// Takes count elements' worth of bytes from the pool (zeroed).
    VectorBasic(BlockPool& pool, uint32_t count);
    /// Takes the bytes from the pool and copies the elements.
    VectorBasic(BlockPool& pool, const E* src, uint32_t count);
};

template <class E>
class Vector : public VectorBasic<E> {
public:
    using VectorBasic<E>::VectorBasic;
    Vector() = default;
};

/// Zero-terminated 8-bit text; the count includes the terminating zero.
class String : public Vector<char> {
public:
    String() = default;
    /// Copies n bytes of text into the pool and adds the zero (count n + 1).
    String(BlockPool& pool, const char* text, uint32_t n);
    /// Points at count bytes that already end with a zero (an adopted image).
    static String view(const char* bytes, uint32_t count);

    const char* c_str() const { return m_data ? m_data : ""; }
    /// Characters before the terminating zero.
    uint32_t length() const { return m_count ? m_count - 1 : 0; }
};

class IAttribute;

/// One child entry: the tag of the constructor that built the child, and the child.
struct AttributePtr {
    int8_t tag = -1;
    IAttribute* node = nullptr;
};

/// The child table of an object; its destructor ends every child's life.
template <>
class Vector<AttributePtr> : public VectorImpl<AttributePtr> {
public:
    using VectorImpl<AttributePtr>::VectorImpl;
    Vector() = default;
    ~Vector() override;
};

/**
 * Base of every tree node: a name and the lookups. Leaves answer null, 0 or -1.
 * Lookups never fail; an absent name or path is null.
 */
class IAttribute {
public:
    IAttribute() = default;
    explicit IAttribute(const String& name) : m_name(name) {}
    virtual ~IAttribute() = default;

    virtual IAttribute* findChild(const char* name) const { return nullptr; }
    virtual IAttribute* findPath(const char* path) const { return nullptr; }
    virtual int32_t childIndex(const char* name) const { return -1; }
    virtual IAttribute* childAt(uint32_t index) const { return nullptr; }
    virtual uint32_t childCount() const { return 0; }
    virtual int32_t type() const { return -1; }
    virtual const char* typeName() const { return ""; }
    /// Integer, float and vector texts share one buffer per node kind: copy
    /// the text before the next call on a node of the same kind.
    virtual const char* valueText() const { return ""; }

    const String& name() const { return m_name; }

protected:
    String m_name;
};

/// An object: named children in ascending unsigned-byte order of their names.
class CompoundAttribute : public IAttribute {
public:
    CompoundAttribute(const String& name, uint32_t count, AttributePtr* children)
        : IAttribute(name), m_children(count, children) {}

    IAttribute* findChild(const char* name) const override;
    IAttribute* findPath(const char* path) const override;
    int32_t childIndex(const char* name) const override;
    IAttribute* childAt(uint32_t index) const override { return m_children[index].node; }
    uint32_t childCount() const override { return m_children.size(); }
    int32_t type() const override { return TYPE_OBJECT; }
    const char* typeName() const override { return "object"; }
    const char* valueText() const override { return ""; }

    const Vector<AttributePtr>& children() const { return m_children; }

private:
    uint32_t lowerBound(const char* name) const;
    Vector<AttributePtr> m_children;
};

template <int T> class Attribute;

template <>
class Attribute<TYPE_INTEGER> : public IAttribute {
public:
    Attribute(const String& name, int32_t v) : IAttribute(name), value(v) {}
    int32_t type() const override { return TYPE_INTEGER; }
    const char* typeName() const override { return "integer"; }
    const char* valueText() const override;
    int32_t value;
};

template <>
class Attribute<TYPE_FLOAT> : public IAttribute {
public:
    Attribute(const String& name, float v) : IAttribute(name), value(v) {}
    int32_t type() const override { return TYPE_FLOAT; }
    const char* typeName() const override { return "float"; }
    const char* valueText() const override;
    float value;
};

template <>
class Attribute<TYPE_STRING> : public IAttribute {
public:
    Attribute(const String& name, const String& v) : IAttribute(name), value(v) {}
    int32_t type() const override { return TYPE_STRING; }
    const char* typeName() const override { return "string"; }
    const char* valueText() const override { return value.c_str(); }
    String value;
};

template <>
class Attribute<TYPE_BOOLEAN> : public IAttribute {
public:
    Attribute(const String& name, uint8_t v) : IAttribute(name), value(v) {}
    int32_t type() const override { return TYPE_BOOLEAN; }
    const char* typeName() const override { return "boolean"; }
    const char* valueText() const override { return value ? "true" : "false"; }
    uint8_t value;  ///< 0 false, anything else true
};

template <int T> class VectorAttribute;

template <>
class VectorAttribute<TYPE_FVECTOR> : public IAttribute {
public:
    VectorAttribute(const String& name, const Vector<float>& v) : IAttribute(name), values(v) {}
    int32_t type() const override { return TYPE_FVECTOR; }
    const char* typeName() const override { return "fvector"; }
    const char* valueText() const override;
    Vector<float> values;
};

template <>
class VectorAttribute<TYPE_IVECTOR> : public IAttribute {
public:
    VectorAttribute(const String& name, const Vector<int>& v) : IAttribute(name), values(v) {}
    int32_t type() const override { return TYPE_IVECTOR; }
    const char* typeName() const override { return "ivector"; }
    const char* valueText() const override;
    Vector<int> values;
};

/// Ends a tree's life (the pool still holds its bytes; clear() the pool afterwards).
inline void destroyTree(IAttribute* root)
{
    if (root) root->~IAttribute();
}

/// strcmp order: bytes compared as unsigned.
int compareNames(const char* a, const char* b);

// --- template definitions

template <class E>
VectorBasic<E>::VectorBasic(BlockPool& pool, uint32_t count)
{
    this->m_count = count;
    this->m_data = count ? static_cast<E*>(pool.allocateAligned(count * sizeof(E), alignof(E))) : nullptr;
    for (uint32_t i = 0; i < count; ++i) new (this->m_data + i) E();
}

template <class E>
VectorBasic<E>::VectorBasic(BlockPool& pool, const E* src, uint32_t count)
{
    this->m_count = count;
    this->m_data = count ? static_cast<E*>(pool.allocateAligned(count * sizeof(E), alignof(E))) : nullptr;
    for (uint32_t i = 0; i < count; ++i) new (this->m_data + i) E(src[i]);
}

}  // namespace OIP
