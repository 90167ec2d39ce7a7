/** @file OIPLoader.cpp Binary tree images and the XML form of OIP trees: checked readers and writers. */
#include "core/attr/OIPLoader.h"

#include "core/diag/LogStream.h"
#include "core/config/ValueText.h"
#include "core/attr/XmlParsing.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

namespace OIP {

namespace {

// Image record sizes: a 16-byte head, then a value (20) or a count block (28).
constexpr uint32_t HEAD_SIZE = 16;
// The value word follows the head directly, so a small record ends at 16 + 4 = 20 and the name
// bytes start there.
constexpr uint32_t SMALL_RECORD = 20;
constexpr uint32_t LARGE_RECORD = 28;
// A child entry is one tag byte and seven bytes of fill. The child itself is not addressed: the
// records follow in the same order as the entries.
constexpr uint32_t ENTRY_SIZE = 8;
// The stored length counts the terminating zero, so "hp" is stored as 3 and a length of 0 cannot
// occur in a valid record.
constexpr uint32_t NAME_LENGTH_AT = 8;
constexpr uint32_t VALUE_AT = 16;
// In a large record this word holds the number of children, of vector elements or of string bytes.
// The words at 16 and 24 are written as 0 and not read.
constexpr uint32_t COUNT_AT = 20;
// Nesting limit of both forms: the walks recurse once per level.
constexpr int MAX_DEPTH = 512;

// Puts the value together low byte first, whatever the host's byte order and the alignment of p:
// 2C 01 00 00 gives 300. Each byte is widened before its shift, so a high bit in p[3] does not
// land in the sign bit of an int.
uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The inverse of readU32: 300 is appended as 2C 01 00 00.
void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Next multiple of 8, with multiples left as they are: 13 gives 20 & ~7 = 16, 16 stays 16 and 0
// stays 0. Both the measuring and the placing code round each piece this way, so their totals
// agree.
size_t roundUp(size_t n)
{
    return (n + 7) & ~size_t(7);
}

/**
 * Walks an image twice: first to check every count and length against the
 * bytes there and to measure the nodes, then to build them in one block.
 * The image itself is never written; nodes point into it for names and
 * strings, and vector elements are copied out because they are unaligned.
 */
class ImageWalker {
public:
    // Keeps the pointer without copying the bytes, so the image has to outlive the walker and,
    // because of the names and strings, the nodes it builds.
    ImageWalker(const uint8_t* image, size_t size) : m_image(image), m_size(size) {}

    // Runs the same walk as build() but creates no node, which is why it can pass a null result
    // pointer. On success needed() holds the arena size; on failure error says what was wrong and
    // where.
    bool measure(std::string& error)
    {
        m_building = false;
        m_pos = 0;
        m_need = 0;
        return walkObject(nullptr, 0, error);
    }

    // Requires that measure() has succeeded on the same bytes, and an arena of at least needed()
    // bytes aligned to 8. The walk's result is not looked at, because each check it repeats has
    // passed before.
    CompoundAttribute* build(uint8_t* arena)
    {
        m_building = true;
        m_pos = 0;
        m_arena = arena;
        std::string unused;
        IAttribute* root = nullptr;
        walkObject(&root, 0, unused);
        // The cast holds because walkObject creates nothing but a CompoundAttribute for its own
        // record.
        return static_cast<CompoundAttribute*>(root);
    }

    size_t needed() const { return m_need; }

private:
    // The offset is the position after the last successful take(). For a record cut short that is
    // where the record begins; for a bad terminator it is just past the text.
    bool fail(std::string& error, const std::string& what)
    {
        error = what + " at image offset " + std::to_string(m_pos);
        return false;
    }

    // Hands out the next n bytes and moves on, or leaves the position alone. As m_pos never passes
    // m_size the subtraction cannot wrap, whereas m_pos + n could for a huge n.
    bool take(size_t n, const uint8_t*& at)
    {
        if (n > m_size - m_pos) return false;
        at = m_image + m_pos;
        m_pos += n;
        return true;
    }

    // Both passes must reach this with the same sizes, since build() has no bounds check of its
    // own on the arena. While measuring the result is null, so callers may use it only when
    // m_building is set.
    void* place(size_t n)
    {
        if (!m_building) {
            m_need += roundUp(n);
            return nullptr;
        }
        // The arena starts on a multiple of 8 and moves in multiples of 8, so each piece handed
        // out is aligned to 8 too.
        void* p = m_arena;
        m_arena += roundUp(n);
        return p;
    }

    // Record head and name; the name must end in its zero byte.
    bool readHead(uint32_t recordSize, const uint8_t*& record, String& name, std::string& error)
    {
        if (!take(recordSize, record)) return fail(error, "record cut short");
        const uint32_t length = readU32(record + NAME_LENGTH_AT);
        const uint8_t* bytes = nullptr;
        // Tested before the terminator check, where length - 1 would wrap round to a huge index.
        if (length == 0) return fail(error, "name without its terminating zero");
        if (!take(length, bytes)) return fail(error, "name of " + std::to_string(length) + " bytes runs past the end");
        if (bytes[length - 1] != 0) return fail(error, "name without its terminating zero");
        // The name is a view of the image bytes, with the terminating zero counted in the length
        // passed.
        name = String::view(reinterpret_cast<const char*>(bytes), length);
        return true;
    }

    // Reads one object in stored order: record, name, the whole entry table, then each child's
    // record in turn. The root enters at depth 0 without an entry of its own; nested objects come
    // back here through walkChild and constructObject with depth + 1.
    bool walkObject(IAttribute** out, int depth, std::string& error)
    {
        if (depth > MAX_DEPTH) return fail(error, "objects nested too deep");
        const uint8_t* record = nullptr;
        String name;
        if (!readHead(LARGE_RECORD, record, name, error)) return false;
        const uint32_t count = readU32(record + COUNT_AT);
        const uint8_t* entries = nullptr;
        // Dividing what is left avoids multiplying an unchecked count: with a 32-bit size_t,
        // 0x20000001 entries of 8 bytes would wrap to 8 and pass. The check also bounds the loop
        // below by the size of the image.
        if (count > (m_size - m_pos) / ENTRY_SIZE || !take(size_t(count) * ENTRY_SIZE, entries))
            return fail(error, "object \"" + std::string(name.c_str()) + "\" lists " + std::to_string(count) +
                                   " children, more than the image holds");
        // Table and node are reserved before the children are walked, so an object's own pieces
        // come ahead of its descendants in the arena.
        auto* table = static_cast<AttributePtr*>(place(sizeof(AttributePtr) * count));
        void* self = place(sizeof(CompoundAttribute));
        // Points into the image, so it stays valid while later children overwrite m_lastName.
        const char* previous = nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            // Read as signed, so a byte of 0xFF becomes -1 and is refused by walkChild.
            const int8_t tag = static_cast<int8_t>(entries[i * ENTRY_SIZE]);
            IAttribute* child = nullptr;
            if (!walkChild(tag, &child, depth, error)) return false;
            if (!m_building) {
                // Lookups are binary searches: an unsorted table would hide children.
                const char* childName = m_lastName;
                // Equal names pass: only a step backwards, such as "b" followed by "a", is an
                // error.
                if (previous && compareNames(previous, childName) > 0)
                    return fail(error, "children of \"" + std::string(name.c_str()) + "\" out of name order at \"" +
                                           childName + "\"");
                previous = childName;
            } else {
                // The entry keeps the stored tag and not the node's type. The two differ for tag
                // 7, whose node is an ordinary float vector.
                table[i] = AttributePtr{tag, child};
            }
        }
        // The node is made last because its table has to be filled first. An object without
        // children gets a null table.
        if (m_building) *out = new (self) CompoundAttribute(name, count, count ? table : nullptr);
        // Has to come after the loop: the children have put their own names here, and the parent's
        // order check needs this object's name.
        m_lastName = name.c_str();
        return true;
    }

    template <class E>
    bool readElements(uint32_t count, const String& name, Vector<E>& values, std::string& error)
    {
        const uint8_t* bytes = nullptr;
        // Compares by division for the same reason as the entry table: count * 4 is worked out
        // only once it is known to fit.
        if (count > (m_size - m_pos) / 4 || !take(size_t(count) * 4, bytes))
            return fail(error, "vector \"" + std::string(name.c_str()) + "\" of " + std::to_string(count) +
                                   " elements runs past the end");
        auto* copy = static_cast<E*>(place(sizeof(E) * count));
        if (m_building) {
            // An empty vector copies nothing and carries a null pointer, not the address of a
            // piece of zero bytes.
            if (count) std::memcpy(copy, bytes, size_t(count) * 4);
            values = Vector<E>(count, count ? copy : nullptr);
        }
        return true;
    }

public:
    /// Builds (or, while measuring, checks and sizes) the child node of one entry tag.
    using Constructor = bool (ImageWalker::*)(int8_t tag, IAttribute** out, int depth, std::string& error);
    static const Constructor imageConstructors[8];

private:
    bool walkChild(int8_t tag, IAttribute** out, int depth, std::string& error)
    {
        // This range check is what keeps the table lookup below within its eight slots.
        if (tag < 0 || tag > 7)
            return fail(error, "child entry with type tag " + std::to_string(tag) + " (0 to 7 expected)");
        return (this->*imageConstructors[tag])(tag, out, depth, error);
    }

    // Integers, floats and booleans: a small record whose value is the record's last word.
    bool constructNumber(int8_t tag, IAttribute** out, int, std::string& error)
    {
        const uint8_t* record = nullptr;
        String name;
        if (!readHead(SMALL_RECORD, record, name, error)) return false;
        // Set before the early return, because the parent compares names during the measuring
        // pass.
        m_lastName = name.c_str();
        // The size must be that of the class constructed below for the same tag; a new kind of
        // number has to be added in both places.
        void* self = place(tag == TYPE_INTEGER ? sizeof(Attribute<TYPE_INTEGER>)
                           : tag == TYPE_FLOAT ? sizeof(Attribute<TYPE_FLOAT>)
                                               : sizeof(Attribute<TYPE_BOOLEAN>));
        if (!m_building) return true;
        const uint32_t raw = readU32(record + VALUE_AT);
        if (tag == TYPE_INTEGER) {
            *out = new (self) Attribute<TYPE_INTEGER>(name, static_cast<int32_t>(raw));
        } else if (tag == TYPE_FLOAT) {
            float f;
            // The word holds the float's bit pattern, so it is copied and not converted:
            // 0x3F800000 becomes 1.0.
            std::memcpy(&f, &raw, 4);
            *out = new (self) Attribute<TYPE_FLOAT>(name, f);
        } else {
            *out = new (self) Attribute<TYPE_BOOLEAN>(name, record[VALUE_AT]);
        }
        return true;
    }

    bool constructString(int8_t, IAttribute** out, int, std::string& error)
    {
        const uint8_t* record = nullptr;
        String name;
        if (!readHead(LARGE_RECORD, record, name, error)) return false;
        m_lastName = name.c_str();
        // The length includes the terminating zero, so an empty string is stored with length 1 and
        // a length of 0 is an error.
        const uint32_t length = readU32(record + COUNT_AT);
        const uint8_t* bytes = nullptr;
        if (length == 0 || !take(length, bytes) || bytes[length - 1] != 0)
            return fail(error, "string \"" + std::string(name.c_str()) + "\" of " + std::to_string(length) +
                                   " bytes runs past the end or lacks its terminating zero");
        void* self = place(sizeof(Attribute<TYPE_STRING>));
        if (m_building)
            *out = new (self) Attribute<TYPE_STRING>(name, String::view(reinterpret_cast<const char*>(bytes), length));
        return true;
    }

    template <class E, int Type>
    bool constructVector(int8_t, IAttribute** out, int, std::string& error)
    {
        const uint8_t* record = nullptr;
        String name;
        if (!readHead(LARGE_RECORD, record, name, error)) return false;
        m_lastName = name.c_str();
        Vector<E> values;
        // The elements are placed ahead of the node. During measuring values stays empty, which
        // does no harm as no node is made from it.
        if (!readElements(readU32(record + COUNT_AT), name, values, error)) return false;
        void* self = place(sizeof(VectorAttribute<Type>));
        if (m_building) *out = new (self) VectorAttribute<Type>(name, values);
        return true;
    }

    bool constructObject(int8_t, IAttribute** out, int depth, std::string& error)
    {
        // The one place where depth grows, so the limit in walkObject counts nested objects and
        // not siblings.
        return walkObject(out, depth + 1, error);
    }

    const uint8_t* m_image;
    size_t m_size;
    // Start of the bytes not yet read; never greater than m_size.
    size_t m_pos = 0;
    bool m_building = false;
    // Sum of the rounded sizes from the measuring pass.
    size_t m_need = 0;
    // Next free byte of the block passed to build().
    uint8_t* m_arena = nullptr;
    const char* m_lastName = "";  ///< name of the node walked last
};

// Indexed by entry tag; "fvector" (5) and "vector3" (7) are both float vectors.
const ImageWalker::Constructor ImageWalker::imageConstructors[8] = {
    &ImageWalker::constructNumber,                               // integer
    &ImageWalker::constructNumber,                               // float
    &ImageWalker::constructString,                               // string
    &ImageWalker::constructNumber,                               // boolean
    &ImageWalker::constructObject,                               // object
    &ImageWalker::constructVector<float, TYPE_FVECTOR>,          // fvector
    &ImageWalker::constructVector<int, TYPE_IVECTOR>,            // ivector
    &ImageWalker::constructVector<float, TYPE_FVECTOR>,          // vector3
};

// Checks the caller's bytes before touching the pool, so a bad image costs no pool memory. A
// second walker then runs over the address returned by adoptImage, because the nodes will point
// into those bytes.
CompoundAttribute* loadImage(const uint8_t* data, uint32_t size, BlockPool& pool, std::string* error)
{
    std::string reason;
    ImageWalker check(data, size);
    if (!check.measure(reason)) {
        if (error) *error = "bad tree image: " + reason;
        return nullptr;
    }
    uint8_t* image = pool.adoptImage(data, size);
    pool.allocate(size);  // the image is used in place and never handed out again
    // Alignment to 8 matches roundUp, on which the placing of the nodes relies.
    auto* arena = static_cast<uint8_t*>(pool.allocateAligned(static_cast<uint32_t>(check.needed()), 8));
    ImageWalker walker(image, size);
    return walker.build(arena);
}

// --- XML form


// Pieces of a list split at commas (empty pieces never count).
uint32_t countPieces(const char* text)
{
    // Counts the starts of pieces: "1,,2" gives 2, ",1," gives 1 and "" gives 0. A blank between
    // commas is a piece. readList must split in the same way, because its array is sized by this
    // count.
    uint32_t n = 0;
    bool inPiece = false;
    for (; *text; ++text) {
        const bool sep = *text == ',';
        if (!sep && !inPiece) ++n;
        inPiece = !sep;
    }
    return n;
}

/**
 * Builds a tree from the document in two walks. The first checks every
 * element, notes its name, type and value text in a flat table (the
 * children of each object side by side) and adds up the bytes of all nodes,
 * names, values and child tables; the second sorts each object's children
 * in the table and builds the nodes in one block of exactly that size,
 * without asking the document again. A failure in either walk leaves
 * nothing built.
 */
class XmlBuilder {
public:
    XmlBuilder(BlockPool& pool, std::string& error, std::vector<std::string>* warnings)
        : m_pool(pool), m_error(error), m_warnings(warnings)
    {
    }

    /// Expected number of elements, so the table grows at most rarely.
    void reserve(size_t elements) { m_items.reserve(elements); }

    // Measures first, then takes two pool blocks, one for the texts and one for the nodes. A
    // document refused by measure() therefore leaves the pool as it was.
    CompoundAttribute* build(const TiXmlElement& root)
    {
        m_need = 0;
        m_items.clear();
        m_texts.clear();
        if (!root.Attribute("name")) return failAt(root, "element without a \"name\""), nullptr;
        // The root always sits at index 0. It has no creator because buildObject is called for it
        // directly.
        m_items.push_back(Item{keep(root.Attribute("name")), nullptr, &root, TYPE_OBJECT, 0, 0, false});
        if (!measure(0, 0)) return nullptr;
        // Taken before both blocks, so that the rollback below covers the texts as well as the
        // nodes.
        const BlockPool::Mark mark = m_pool.mark();
        auto* texts = static_cast<char*>(m_pool.allocate(static_cast<uint32_t>(m_texts.size())));
        std::memcpy(texts, m_texts.data(), m_texts.size());
        // From here on name and value are real pointers. This has to happen before buildObject,
        // whose sort compares the names as text.
        for (Item& item : m_items) {
            item.name = resolve(item.name, texts);
            item.value = resolve(item.value, texts);
        }
        m_cursor = static_cast<uint8_t*>(m_pool.allocateAligned(static_cast<uint32_t>(m_need), 16));
        m_end = m_cursor + m_need;
        CompoundAttribute* tree = buildObject(m_items[0]);
        if (!tree) m_pool.rollback(mark);
        return tree;
    }

private:
    struct Creator;
    struct Item {
        const char* name;              ///< in the pool's copy of the texts once built
        const char* value;             ///< the same; null for an object
        const TiXmlElement* element;   ///< for messages
        int type;
        uint32_t firstChild;  ///< objects: index of their first child in the table
        uint32_t childCount;
        bool isTrue;  ///< booleans: the value read "true"
        const Creator* creator = nullptr;  ///< how the element's node is made (null for the root)
    };

    /// Makes the node of one element kind into its child entry, setting the entry's tag.
    struct Creator {
        // Goes into the child entry and may differ from the node's own type: a "vector3" element
        // has a TYPE_FVECTOR node under a TYPE_VECTOR3 tag, which lets writeXmlNode give it its
        // old element name back.
        int8_t tag;
        bool (XmlBuilder::*create)(const Item& item, AttributePtr& entry);
    };
    /// Element tag ("integer", "fvector", ...) to the creator of its node.
    static const std::map<std::string_view, Creator>& xmlCreators();

    // Names and values are gathered into one buffer while measuring, and the
    // buffer becomes one pool block: the build then reads only the table and
    // that block, and the nodes point into it instead of copying each text.
    const char* keep(const char* text)
    {
        // Appending may move the buffer, so no pointer into it can be kept yet. The offset is
        // stored plus one so that the first text is not mistaken for null: "root" at offset 0 is
        // kept as 1, and the next text, at 5, as 6.
        const size_t at = m_texts.size();
        m_texts.append(text, std::strlen(text) + 1);
        return reinterpret_cast<const char*>(at + 1);  // an offset, made a pointer after measuring
    }

    const char* resolve(const char* offset, const char* base)
    {
        // Undoes the + 1 of keep(); null stays null for objects and booleans, which have no stored
        // value text.
        return offset ? base + (reinterpret_cast<size_t>(offset) - 1) : nullptr;
    }

    static std::string where(const TiXmlElement& e)
    {
        const char* name = e.Attribute("name");
        return "<" + e.ValueStr() + (name ? std::string(" name=\"") + name + "\"" : std::string()) + "> at line " +
               std::to_string(e.Row());
    }

    bool failAt(const TiXmlElement& e, const std::string& what)
    {
        // Returns false so that a caller can report and leave in a single statement.
        m_error = where(e) + ": " + what;
        return false;
    }

    // Stored files hold values such as "" or "n/a" where a number belongs and
    // rely on them reading as 0, so such a value is kept and only reported.
    void noNumberAt(const TiXmlElement& e, const char* value)
    {
        if (m_warnings)
            m_warnings->push_back(where(e) + ": value \"" + value + "\" holds no number where one is expected; 0 is used");
    }

    // Each amount counted here has to cover what the building walk later asks of take(); a node
    // whose size changes in one place must change in the other.
    void need(size_t n) { m_need += roundUp(n); }

    void* take(size_t n)
    {
        assert(m_cursor + roundUp(n) <= m_end);  // the measuring walk counted every byte
        void* p = m_cursor;
        m_cursor += roundUp(n);
        return p;
    }

    static String textOf(const char* text)
    {
        // The view's length includes the terminating zero, as with the names read from an image.
        return String::view(text, static_cast<uint32_t>(std::strlen(text) + 1));
    }



    // Notes the children of the object at `index`, then walks the child objects.
    bool measure(size_t index, int depth)
    {
        if (depth > MAX_DEPTH) return failAt(*m_items[index].element, "objects nested too deep");
        // Refers to the document's element and not to the table, so it stays valid when push_back
        // below moves the items.
        const TiXmlElement& e = *m_items[index].element;
        // Children are appended in one run and nested objects are walked only afterwards. For a
        // root holding object a (with child x) and b, the table becomes root, a, b, x: the root's
        // range is 1 with 2 children, a's is 3 with 1.
        const auto first = static_cast<uint32_t>(m_items.size());
        for (const TiXmlElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
            // The element name must match a key exactly, including upper and lower case.
            const auto creator = xmlCreators().find(c->Value());
            if (creator == xmlCreators().end()) return failAt(*c, "unknown type \"" + c->ValueStr() + "\"");
            const int type = creator->second.tag;
            const char* name = c->Attribute("name");
            if (!name) return failAt(*c, "element without a \"name\"");
            const char* value = nullptr;
            if (type != TYPE_OBJECT) {
                value = c->Attribute("value");
                if (!value) return failAt(*c, "element without a \"value\"");
                switch (type) {
                case TYPE_INTEGER: need(sizeof(Attribute<TYPE_INTEGER>)); break;
                case TYPE_FLOAT: need(sizeof(Attribute<TYPE_FLOAT>)); break;
                case TYPE_BOOLEAN: need(sizeof(Attribute<TYPE_BOOLEAN>)); break;
                case TYPE_STRING: need(sizeof(Attribute<TYPE_STRING>)); break;
                case TYPE_IVECTOR:
                    need(sizeof(VectorAttribute<TYPE_IVECTOR>) + countPieces(value) * sizeof(int));
                    break;
                // Reached by "fvector" and "vector3", which share one node class.
                default: need(sizeof(VectorAttribute<TYPE_FVECTOR>) + countPieces(value) * sizeof(float)); break;
                }
            }
            const bool boolean = type == TYPE_BOOLEAN;
            // A boolean is settled here: the exact text "true" gives true, anything else false.
            // Its text is therefore not stored.
            m_items.push_back(Item{keep(name), value && !boolean ? keep(value) : nullptr, c, type, 0, 0,
                                   boolean && std::strcmp(value, "true") == 0, &creator->second});
        }
        const auto count = static_cast<uint32_t>(m_items.size() - first);
        // Goes through the index again, because the table may have been moved since the function
        // began.
        m_items[index].firstChild = first;
        m_items[index].childCount = count;
        need(sizeof(CompoundAttribute));
        need(count * sizeof(AttributePtr));
        // Starts only when this object's range is complete; recursing inside the loop above would
        // put grandchildren between the children.
        for (uint32_t i = first; i < first + count; ++i)
            if (m_items[i].type == TYPE_OBJECT && !measure(i, depth + 1)) return false;
        return true;
    }

    // Calls itself through buildChild and createObject for nested objects, to a depth already
    // limited by measure(). The table does not grow during this walk, so references to its items
    // stay valid.
    CompoundAttribute* buildObject(const Item& object)
    {
        const String name = textOf(object.name);
        // The range lies behind the object's own item, so the sort below cannot move the item that
        // object refers to. The sort is stable, which keeps children of equal name in document
        // order.
        const uint32_t first = object.firstChild, count = object.childCount;
        // Sorting the table's range moves whole items; the objects' child ranges stay where they are.
        std::stable_sort(m_items.begin() + first, m_items.begin() + first + count,
                         [](const Item& a, const Item& b) { return compareNames(a.name, b.name) < 0; });
        auto* table = count ? static_cast<AttributePtr*>(take(count * sizeof(AttributePtr))) : nullptr;
        // Empty entries first, so that the destructor finds no stray pointers in slots not yet
        // filled.
        for (uint32_t i = 0; i < count; ++i) table[i] = AttributePtr{};
        // Made before its children, so a failure part-way has a root whose destructor ends them.
        auto* self = new (take(sizeof(CompoundAttribute))) CompoundAttribute(name, count, table);
        for (uint32_t i = 0; i < count; ++i) {
            if (!buildChild(m_items[first + i], table[i])) {
                // The node lies in pool memory and was made by placement new, so its destructor is
                // called by hand and nothing is deleted.
                self->~CompoundAttribute();
                return nullptr;
            }
        }
        return self;
    }

    template <class E, class Read>
    bool readList(const Item& item, Vector<E>& out, Read read)
    {
        const char* value = item.value;
        // Also the exact number of times the loop below stores an item, since both skip empty
        // pieces.
        const uint32_t count = countPieces(value);
        E* items = count ? static_cast<E*>(take(count * sizeof(E))) : nullptr;
        uint32_t n = 0;
        bool allRead = true;
        for (const char* p = value; *p;) {
            if (*p == ',') {
                ++p;
                continue;
            }
            const size_t len = std::strcspn(p, ",");
            E v{};
            if (!read(std::string_view(p, len), v)) {
                // The reader may have left something in v, so it is cleared. A refused piece still
                // takes its slot: if "x" is refused, "1,x,3" becomes 1, 0, 3 and later elements
                // keep their positions.
                v = E{};
                allRead = false;
            }
            items[n++] = v;
            p += len;
        }
        // One warning for the whole list, however many pieces were refused.
        if (!allRead) noNumberAt(*item.element, value);
        out = Vector<E>(count, items);
        return true;
    }

    bool buildChild(const Item& item, AttributePtr& entry)
    {
        // The tag comes from the element name, independently of the type that the created node
        // reports.
        entry.tag = item.creator->tag;
        return (this->*item.creator->create)(item, entry);
    }

    bool createObject(const Item& item, AttributePtr& entry)
    {
        entry.node = buildObject(item);
        return entry.node != nullptr;
    }

    bool createInteger(const Item& item, AttributePtr& entry)
    {
        int v = 0;
        if (!core::readLeadingInt(item.value, v)) {
            v = 0;
            noNumberAt(*item.element, item.value);
        }
        entry.node = new (take(sizeof(Attribute<TYPE_INTEGER>))) Attribute<TYPE_INTEGER>(textOf(item.name), v);
        return true;
    }

    bool createFloat(const Item& item, AttributePtr& entry)
    {
        float v = 0;
        if (!core::readLeadingFloat(item.value, v)) {
            v = 0;
            noNumberAt(*item.element, item.value);
        }
        entry.node = new (take(sizeof(Attribute<TYPE_FLOAT>))) Attribute<TYPE_FLOAT>(textOf(item.name), v);
        return true;
    }

    bool createBoolean(const Item& item, AttributePtr& entry)
    {
        // No text is read here, as measure() has already reduced the value to isTrue.
        entry.node = new (take(sizeof(Attribute<TYPE_BOOLEAN>)))
            Attribute<TYPE_BOOLEAN>(textOf(item.name), item.isTrue ? 1 : 0);
        return true;
    }

    bool createString(const Item& item, AttributePtr& entry)
    {
        void* self = take(sizeof(Attribute<TYPE_STRING>));
        entry.node = new (self) Attribute<TYPE_STRING>(textOf(item.name), textOf(item.value));
        return true;
    }

    bool createIntVector(const Item& item, AttributePtr& entry)
    {
        // Space for the node is taken ahead of its elements, but the node is constructed after
        // them because it is given the finished vector.
        void* self = take(sizeof(VectorAttribute<TYPE_IVECTOR>));
        Vector<int> values;
        if (!readList(item, values, [](std::string_view t, int& v) { return core::readLeadingInt(t, v); }))
            return false;
        entry.node = new (self) VectorAttribute<TYPE_IVECTOR>(textOf(item.name), values);
        return true;
    }

    bool createFloatVector(const Item& item, AttributePtr& entry)  // "fvector" and "vector3"
    {
        void* self = take(sizeof(VectorAttribute<TYPE_FVECTOR>));
        Vector<float> values;
        if (!readList(item, values, [](std::string_view t, float& v) { return core::readLeadingFloat(t, v); }))
            return false;
        entry.node = new (self) VectorAttribute<TYPE_FVECTOR>(textOf(item.name), values);
        return true;
    }

    BlockPool& m_pool;
    std::string& m_error;
    std::vector<std::string>* m_warnings;
    size_t m_need = 0;
    uint8_t* m_cursor = nullptr;
    uint8_t* m_end = nullptr;
    std::vector<Item> m_items;  ///< every element; the children of each object side by side
    std::string m_texts;        ///< every name and value, zero-terminated, while measuring
};

const std::map<std::string_view, XmlBuilder::Creator>& XmlBuilder::xmlCreators()
{
    // Built once, on the first call. The keys are views of string literals, which last as long as
    // the program.
    static const std::map<std::string_view, Creator> creators = {
        {"integer", {TYPE_INTEGER, &XmlBuilder::createInteger}},
        {"float", {TYPE_FLOAT, &XmlBuilder::createFloat}},
        {"string", {TYPE_STRING, &XmlBuilder::createString}},
        {"boolean", {TYPE_BOOLEAN, &XmlBuilder::createBoolean}},
        {"object", {TYPE_OBJECT, &XmlBuilder::createObject}},
        {"fvector", {TYPE_FVECTOR, &XmlBuilder::createFloatVector}},
        {"ivector", {TYPE_IVECTOR, &XmlBuilder::createIntVector}},
        {"vector3", {TYPE_VECTOR3, &XmlBuilder::createFloatVector}},
    };
    return creators;
}

CompoundAttribute* loadXml(const uint8_t* data, uint32_t size, BlockPool& pool, std::string* error,
                           std::vector<std::string>* warnings)
{
    std::string reason;
    std::string text(reinterpret_cast<const char*>(data), size);  // zero-terminated copy
    TiXmlDocument doc;
    if (!core::parseXml(doc, text.c_str(), &reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    // Frees the copy before the tree is built; the parsed document holds its own strings.
    text.clear();
    text.shrink_to_fit();
    const TiXmlElement* object = core::findRootObject(doc, &reason);
    if (!object) {
        if (error) *error = reason;
        return nullptr;
    }
    // The builder writes its failure into reason, which is copied to the caller below. Its table
    // points to elements of doc, so doc has to live until build() has returned.
    XmlBuilder builder(pool, reason, warnings);
    // A guess of one element per 48 bytes: a file of 4800 bytes reserves 100 items. Too low a
    // guess costs a reallocation and nothing else.
    builder.reserve(size / 48);
    CompoundAttribute* root = builder.build(*object);
    if (!root && error) *error = reason;
    return root;
}

// --- lists

template <class T, class Read>
std::vector<T> parseList(const char* text, const char* separators, bool* allRead, Read read)
{
    // Null text gives an empty list with allRead true, just as text made of nothing but separators
    // does.
    std::vector<T> out;
    if (allRead) *allRead = true;
    if (!text) return out;
    const char* p = text;
    while (*p) {
        // Skips a whole run of separators, so doubled, leading and trailing ones add no value.
        // What follows is at least one character long, so each round moves forward.
        const size_t skip = std::strspn(p, separators);
        p += skip;
        if (!*p) break;
        const size_t len = std::strcspn(p, separators);
        T v{};
        if (!read(std::string_view(p, len), v)) {
            // A refused piece is stored as zero and not dropped, so the values after it keep their
            // index.
            v = T{};
            if (allRead) *allRead = false;
        }
        out.push_back(v);
        p += len;
    }
    return out;
}

// --- writers

void putHead(std::vector<uint8_t>& out, const IAttribute& node)
{
    // Four words make up the 16-byte head. The reader looks only at the third, the name length at
    // offset 8, which counts the zero added by putName.
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, node.name().length() + 1);
    putU32(out, 0);
}

void putName(std::vector<uint8_t>& out, const String& s)
{
    // Also used for the text of string nodes, which is stored in the same way as a name.
    out.insert(out.end(), s.c_str(), s.c_str() + s.length());
    out.push_back(0);
}

// Must write what ImageWalker reads, in the same order: head, fixed words, name, then text,
// elements or children. An integer "hp" of 300 takes 16 + 4 + 3 = 23 bytes, with the value as 2C
// 01 00 00 at offset 16.
void writeNode(std::vector<uint8_t>& out, const IAttribute& node)
{
    putHead(out, node);
    switch (node.type()) {
    case TYPE_INTEGER:
        putU32(out, static_cast<uint32_t>(static_cast<const Attribute<TYPE_INTEGER>&>(node).value));
        putName(out, node.name());
        break;
    case TYPE_FLOAT: {
        uint32_t raw;
        const float f = static_cast<const Attribute<TYPE_FLOAT>&>(node).value;
        std::memcpy(&raw, &f, 4);
        putU32(out, raw);
        putName(out, node.name());
        break;
    }
    case TYPE_BOOLEAN:
        putU32(out, static_cast<const Attribute<TYPE_BOOLEAN>&>(node).value ? 1u : 0u);
        putName(out, node.name());
        break;
    case TYPE_STRING: {
        const String& v = static_cast<const Attribute<TYPE_STRING>&>(node).value;
        // Three words bring the head up to the 28 bytes of a large record, the middle one landing
        // at offset 20 where the count is read.
        putU32(out, 0);
        putU32(out, v.length() + 1);
        putU32(out, 0);
        putName(out, node.name());
        putName(out, v);
        break;
    }
    case TYPE_FVECTOR:
    case TYPE_IVECTOR: {
        const bool ints = node.type() == TYPE_IVECTOR;
        const uint32_t n = ints ? static_cast<const VectorAttribute<TYPE_IVECTOR>&>(node).values.size()
                                : static_cast<const VectorAttribute<TYPE_FVECTOR>&>(node).values.size();
        putU32(out, 0);
        putU32(out, n);
        putU32(out, 0);
        putName(out, node.name());
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t raw;
            if (ints)
                raw = static_cast<uint32_t>(static_cast<const VectorAttribute<TYPE_IVECTOR>&>(node).values[i]);
            else
                std::memcpy(&raw, &static_cast<const VectorAttribute<TYPE_FVECTOR>&>(node).values[i], 4);
            putU32(out, raw);
        }
        break;
    }
    case TYPE_OBJECT: {
        const auto& obj = static_cast<const CompoundAttribute&>(node);
        putU32(out, 0);
        putU32(out, obj.childCount());
        putU32(out, 0);
        putName(out, node.name());
        for (const AttributePtr& c : obj.children()) {
            // A tag below 0 is replaced by the node's own type. Otherwise the entry's tag is kept,
            // so a "vector3" child does not turn into an "fvector".
            out.push_back(static_cast<uint8_t>(c.tag >= 0 ? c.tag : c.node->type()));
            out.insert(out.end(), 7, 0);
        }
        // A second loop, because the reader takes the whole entry table before the first child
        // record. Children go out in table order, which has to be name order for the image to load
        // again.
        for (const AttributePtr& c : obj.children()) writeNode(out, *c.node);
        break;
    }
    default:
        break;
    }
}

std::string exactText(float f)
{
    char buf[32];
    // Without a format or precision, to_chars gives the shortest text that identifies this float
    // exactly, such as 0.1 and not 0.100000001, and ignores the locale. That always fits in 32
    // characters, and it is not zero-terminated, hence the length taken from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

void xmlEscape(std::string& out, const char* s)
{
    // Works byte by byte, so multi-byte characters pass through unchanged. An apostrophe needs no
    // escape because the attributes are written in double quotes. Example: a<b & c becomes a&lt;b
    // &amp; c.
    for (; *s; ++s) {
        switch (*s) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *s;
        }
    }
}

void writeXmlNode(std::string& out, const IAttribute& node, int8_t tag, int indent)
{
    out.append(size_t(indent) * 2, ' ');
    // The node itself reports a plain float vector, so the tag from the parent's entry is needed
    // to write "vector3".
    const char* typeName = tag == TYPE_VECTOR3 ? "vector3" : node.typeName();
    out += '<';
    out += typeName;
    out += " name=\"";
    xmlEscape(out, node.name().c_str());
    out += '"';
    if (node.type() == TYPE_OBJECT) {
        const auto& obj = static_cast<const CompoundAttribute&>(node);
        if (obj.childCount() == 0) {
            out += "/>\n";
            return;
        }
        out += ">\n";
        for (const AttributePtr& c : obj.children()) writeXmlNode(out, *c.node, c.tag, indent + 1);
        out.append(size_t(indent) * 2, ' ');
        // The opening tag came from typeName(), which has to return "object" here for the two to
        // match.
        out += "</object>\n";
        return;
    }
    std::string value;
    if (node.type() == TYPE_FLOAT) {
        value = exactText(static_cast<const Attribute<TYPE_FLOAT>&>(node).value);
    } else if (node.type() == TYPE_FVECTOR) {
        const auto& v = static_cast<const VectorAttribute<TYPE_FVECTOR>&>(node).values;
        // Joined by commas without blanks, as countPieces and readList split them: 1 and 0.5 give
        // "1,0.5".
        for (uint32_t i = 0; i < v.size(); ++i) value += (i ? "," : "") + exactText(v[i]);
    } else {
        value = node.valueText();
    }
    out += " value=\"";
    xmlEscape(out, value.c_str());
    out += "\"/>\n";
}

}  // namespace

CompoundAttribute* loadAttributeTree(const void* data, uint32_t size, BlockPool& pool, std::string* error,
                                     std::vector<std::string>* warnings)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The image form is recognised by its four magic bytes; a fifth byte follows and is skipped
    // whatever its value. Other data is taken as XML. Warnings come from the XML path alone.
    if (size >= 5 && std::memcmp(bytes, IMAGE_MAGIC, 4) == 0) return loadImage(bytes + 5, size - 5, pool, error);
    if (!bytes && size) return nullptr;
    return loadXml(bytes, size, pool, error, warnings);
}

CompoundAttribute* loadNamedAttributeTree(const std::string& fileName, const void* data, uint32_t size,
                                          BlockPool& pool)
{
    std::string error;
    std::vector<std::string> warnings;
    // The tree lives in memory of the pool, so it must not be used once the pool has given that
    // memory up.
    CompoundAttribute* root = loadAttributeTree(data, size, pool, &error, &warnings);
    // Logged before the result is looked at, so the warnings are not lost when the load fails.
    for (const std::string& w : warnings) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "OIP::loadAttributeTree: \"" << fileName << "\": " << w;
        OCC::LogStream::endl(log);
    }
    if (!root) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "OIP::loadAttributeTree: \"" << fileName << "\": " << error;
        OCC::LogStream::endl(log);
    }
    return root;
}

std::vector<float> parseFloatList(const char* text, const char* separators, bool* allRead)
{
    // The list is cut at any character of separators, unlike the lists in XML values, which are
    // cut at commas alone.
    return parseList<float>(text, separators, allRead,
                            [](std::string_view t, float& v) { return core::readLeadingFloat(t, v); });
}

std::vector<int> parseIntList(const char* text, const char* separators, bool* allRead)
{
    return parseList<int>(text, separators, allRead,
                          [](std::string_view t, int& v) { return core::readLeadingInt(t, v); });
}

std::vector<uint8_t> writeAttributeImage(const CompoundAttribute& root)
{
    // Four magic bytes and a zero byte make the five that loadAttributeTree steps over. A root "r"
    // holding the integer "hp" then adds 28 + 2 + 8 + 23 = 61 bytes, 66 in all.
    std::vector<uint8_t> out(IMAGE_MAGIC, IMAGE_MAGIC + 4);
    out.push_back(0);
    writeNode(out, root);
    return out;
}

std::string writeAttributeXml(const CompoundAttribute& root)
{
    std::string out = "<?xml version=\"1.0\" ?>\n<root>\n";
    // The root has no parent entry to take a tag from, so its tag is given here; it is indented
    // one step inside the <root> element.
    writeXmlNode(out, root, TYPE_OBJECT, 1);
    out += "</root>\n";
    return out;
}

}  // namespace OIP
