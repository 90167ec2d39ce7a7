/** @file Attr.cpp Attribute types, value texts, base64, objects, paths and the holder. */
#include "core/attr/Attr.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "core/config/ValueText.h"
#include "core/io/DataChunk.h"
#include "core/diag/LogStream.h"
#include "platform/CrtNumbers.h"
#include "platform/Text.h"

namespace Attr {

// Keeps a tree of named, typed values: an object attribute holds an ObjectInterface whose children
// are attributes again, and AttrHolder is the handle callers use on such an attribute. Values
// become text and come back through the valueToText and valueFromText overloads, chosen by the
// value type; binary data and wide strings pass through the base64 functions. Dotted paths are
// split into a chain of AttrPath steps and walked one object at a time, with missing objects
// created on request. Plain lookups that find nothing return a reference to the shared
// nullAttribute, so callers test the handle before use.
const AttributePtr nullAttribute;
const ObjectInterfacePtr nullObject;

namespace {

// Stored in files: the index is the type id.
const char* const kTypeNames[TYPE_COUNT] = {"binary", "boolean", "widestring", "integer", "float", "string", "object"};

// --- the chunk bytes of binary values
DataChunkPtr makeChunk(const uint8_t* bytes, size_t count)
{
    DataChunkPtr chunk(new OCC::DataChunk(static_cast<int>(count)));
    // With no bytes the source may be the null data() of an empty vector, which memcpy must not be
    // given even for a zero count.
    if (count) std::memcpy(chunk->data(), bytes, count);
    return chunk;
}

// --- value texts; one overload per value type
std::string base64Of(const void* bytes, size_t count)
{
    // Always enough: four characters per three bytes, plus the terminator.
    std::vector<char> buffer(count * 2 + 10);
    Base64Encode(buffer.size(), buffer.data(), bytes, count);
    return buffer.data();
}

// A null chunk and an empty one both give empty text, so reading the text back gives an empty
// chunk in either case.
void valueToText(const DataChunkPtr& v, std::string& out)
{
    if (!v || v->size() <= 0)
        out.clear();
    else
        out = base64Of(v->data(), static_cast<size_t>(v->size()));
}
void valueToText(bool v, std::string& out) { out = v ? "true" : "false"; }
void valueToText(const std::wstring& v, std::string& out)
{
    // The byte order is fixed before encoding, so the text is the same on every machine: L"A"
    // becomes the bytes 41 00 and then "QQA=".
    const std::string bytes = plat::utf16ToLEBytes(plat::wideToUtf16(v));
    out = base64Of(bytes.data(), bytes.size());
}
void valueToText(int32_t v, std::string& out) { out = std::to_string(v); }
void valueToText(double v, std::string& out) { out = crt::gcvt(v, 9); }
void valueToText(const std::string& v, std::string& out) { out = v; }
// Only a placeholder: setText ignores the text for objects and sets a new empty object, so
// children never travel through an object's text.
void valueToText(const ObjectInterfacePtr&, std::string& out) { out = "{...}"; }

// Unlike isspace, this does not depend on the locale and accepts negative char values.
bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void valueFromText(const std::string& text, DataChunkPtr& out)
{
    // Four characters give at most three bytes, so the length of the text is always room enough.
    std::vector<uint8_t> buffer(text.size());
    size_t count = 0;
    // Text that is not valid base64 gives an empty chunk.
    if (Base64Decode(text.c_str(), buffer.data(), buffer.size(), &count) != 0) count = 0;
    out = makeChunk(buffer.data(), count);
}
// The comparison is exact: "True" and "1" both read as false.
void valueFromText(const std::string& text, bool& out) { out = text == "true"; }
void valueFromText(const std::string& text, std::wstring& out)
{
    // Zeroed, so a failed decoding keeps the units decoded before it.
    std::vector<uint8_t> buffer((text.size() + 1) * 2, 0);
    // The capacity leaves the last two bytes zero, so a zero unit always ends the loop below. That
    // also means a string with a zero unit inside is written whole but read back only up to that
    // unit.
    Base64Decode(text.c_str(), buffer.data(), text.size() * 2, nullptr);
    std::u16string units;
    for (size_t i = 0; i + 1 < buffer.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8);
        if (u == 0) break;
        units.push_back(u);
    }
    out = plat::utf16ToWide(units);
}
// Reads a leading number and ignores what follows it: " 12abc" gives 12, and text without digits
// gives 0.
void valueFromText(const std::string& text, int32_t& out)
{
    const char* p = text.c_str();
    while (isCSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;  // saturate, as the runtime does
    }
    // The loop stops at 2147483648, one above INT32_MAX, so that the smallest value can still be
    // formed: "-99999999999" gives -2147483648, while "3000000000" is brought down to 2147483647
    // on the next line.
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    out = static_cast<int32_t>(v);
}
void valueFromText(const std::string& text, double& out)
{
    // Both decimal signs are accepted: "1,5" gives 1.5. A comma is never a thousands separator, so
    // "1,234.5" stops at the second point and gives 1.234.
    std::string t = text;
    for (char& c : t)
        if (c == ',') c = '.';
    const char* p = t.c_str();
    const char* end = p + t.size();
    while (isCSpace(*p)) ++p;
    bool negative = false;
    // from_chars does not take a leading plus, so the sign is read here; the check below then
    // rejects a second sign.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    out = 0.0;
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return;  // no number (nor "inf" or "nan")
    double v = 0.0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    // A number out of range, such as "1e999", or a lone point leaves out at 0.0.
    if (r.ec != std::errc()) return;
    out = negative ? -v : v;
}
void valueFromText(const std::string& text, std::string& out) { out = text; }

// Binary and object attributes start with a real empty chunk or object, not a null handle; the
// other types start as false, zero or empty text.
template <int N>
typename ValueTraits<N>::Value defaultValue()
{
    if constexpr (N == TYPE_BINARY)
        return DataChunkPtr(new OCC::DataChunk(0));
    else if constexpr (N == TYPE_OBJECT)
        return ObjectInterface::create();
    else
        return typename ValueTraits<N>::Value();
}

template <int N>
AttributePtr make(const std::string& name)
{
    return AttributePtr(new TypedAttribute<N>(name, defaultValue<N>()));
}

}  // namespace

template <int N>
const char* TypedAttribute<N>::getTypeName() const
{
    return kTypeNames[N];
}

template <int N>
void TypedAttribute<N>::getText(std::string& out) const
{
    valueToText(m_holder->get(), out);
}

template <int N>
void TypedAttribute<N>::setText(const std::string& text)
{
    if constexpr (N == TYPE_OBJECT) {
        m_holder->set(ObjectInterface::create());
    } else {
        Value v{};
        valueFromText(text, v);
        // The value goes into the holder, which clones may share, so they see the change as well.
        m_holder->set(v);
    }
}

template <int N>
AttributePtr TypedAttribute<N>::clone(const char* newName, bool localValues) const
{
    const std::string name = newName ? std::string(newName) : getName();
    if constexpr (N != TYPE_OBJECT) {
        // The clone shares this attribute's holder, whatever localValues says: a value set through
        // one shows in the other. The flag is acted on only by the object branch, for its
        // children, so whoever clones a single value and wants it separate has to call
        // makeValueLocal.
        return AttributePtr(new TypedAttribute<N>(name, m_holder));
    } else {
        // The copy gets its own set of children, so adding or removing one leaves the source
        // alone. Without localValues the plain values below are still shared. A source without an
        // object gives an empty copy.
        const ObjectInterfacePtr copy = ObjectInterface::create();
        if (const ObjectInterfacePtr source = m_holder->get()) {
            for (const auto& [childName, child] : *source) {
                AttributePtr c = child->clone(nullptr, localValues);
                if (localValues) c->makeValueLocal();
                copy->addAttribute(c);
            }
        }
        return AttributePtr(new TypedAttribute<N>(name, copy));
    }
}

// The member templates above are defined only in this file, so other files link against these
// instantiations. A new type needs a line here as well as a name in kTypeNames and a case in
// createAttribute.
template class TypedAttribute<TYPE_BINARY>;
template class TypedAttribute<TYPE_BOOLEAN>;
template class TypedAttribute<TYPE_WIDESTRING>;
template class TypedAttribute<TYPE_INTEGER>;
template class TypedAttribute<TYPE_FLOAT>;
template class TypedAttribute<TYPE_STRING>;
template class TypedAttribute<TYPE_OBJECT>;

const char* getTypeName(int typeId) { return typeId >= 0 && typeId < TYPE_COUNT ? kTypeNames[typeId] : nullptr; }

// Turns a type id known only at run time into the template argument; an unknown id gives a null
// handle, which addAttribute ignores.
AttributePtr createAttribute(int typeId, const std::string& name)
{
    switch (typeId) {
    case TYPE_BINARY: return make<TYPE_BINARY>(name);
    case TYPE_BOOLEAN: return make<TYPE_BOOLEAN>(name);
    case TYPE_WIDESTRING: return make<TYPE_WIDESTRING>(name);
    case TYPE_INTEGER: return make<TYPE_INTEGER>(name);
    case TYPE_FLOAT: return make<TYPE_FLOAT>(name);
    case TYPE_STRING: return make<TYPE_STRING>(name);
    case TYPE_OBJECT: return make<TYPE_OBJECT>(name);
    default: return {};
    }
}

AttributePtr createAttributeByTypeName(const std::string& typeName, const std::string& name)
{
    for (int i = 0; i < TYPE_COUNT; ++i)
        if (typeName == kTypeNames[i]) return createAttribute(i, name);
    return {};
}

// --- objects

const AttributePtr& ObjectInterface::getAttribute(const std::string& name) const
{
    const auto it = m_children.find(name);
    // The reference points into m_children, so a caller that may remove this child should copy the
    // handle first.
    return it == m_children.end() ? nullAttribute : it->second;
}

void ObjectInterface::addAttribute(const AttributePtr& child)
{
    // emplace does not replace: if the name is taken, the earlier child stays and the new one is
    // not added.
    if (child) m_children.emplace(child->getName(), child);
}

AttributePtr ObjectInterface::createAttribute(int typeId, const std::string& name)
{
    const AttributePtr& existing = getAttribute(name);
    if (existing) {
        // An existing child of the right type is returned with its current value, not reset. On a
        // type clash the caller gets a working attribute that is not in the tree, so what is
        // stored in it is not found by later lookups.
        if (existing->getType() == typeId) return existing;
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "Attr::ObjectInterface::createAttribute: \"" << name << "\" exists as " << existing->getTypeName()
            << "; the new " << (getTypeName(typeId) ? getTypeName(typeId) : "?")
            << " attribute stays outside the tree";
        OCC::LogStream::endl(log);
        return Attr::createAttribute(typeId, name);
    }
    AttributePtr created = Attr::createAttribute(typeId, name);
    addAttribute(created);
    return created;
}

AttributePtr ObjectInterface::getOrCreateAttribute(const std::string& name, int typeId)
{
    const AttributePtr& existing = getAttribute(name);
    // Unlike createAttribute, this returns an existing child of any type, so the caller has to
    // check the type, as getOrCreateByPath does for the objects on its way.
    if (existing) return existing;
    AttributePtr created = Attr::createAttribute(typeId, name);
    addAttribute(created);
    return created;
}

void ObjectInterface::reportTypeMismatch(const AbstractAttribute& found, int wanted, bool standIn)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "Attr::ObjectInterface::getTyped: \"" << found.getName() << "\" is " << found.getTypeName()
        << ", expected " << (getTypeName(wanted) ? getTypeName(wanted) : "?")
        << (standIn ? "; an unattached attribute stands in" : "; not found");
    OCC::LogStream::endl(log);
}

namespace {
// The object an attribute holds, when it is an object attribute holding one.
const ObjectInterface* objectOf(const AttributePtr& attr)
{
    if (!attr || attr->getType() != TYPE_OBJECT) return nullptr;
    // The type check above is what makes this cast valid. The result is a borrowed pointer that
    // takes no share, good only while the attribute keeps that object.
    return static_cast<ObjectAttribute*>(attr.get())->access().get();
}
}  // namespace

// For "a.b.c" this looks up a here, b in the object of a and c in the object of b, and returns c
// whatever its type. A missing step, or one before the last that is not an object, gives
// nullAttribute.
const AttributePtr& ObjectInterface::getAttributeByPath(const AttrPath& path) const
{
    const ObjectInterface* object = this;
    const AttrPath* step = &path;
    for (;;) {
        const AttributePtr& child = object->getAttribute(step->getHead());
        if (!child) return nullAttribute;
        if (!step->getRest()) return child;
        object = objectOf(child);
        if (!object) return nullAttribute;
        step = step->getRest().get();
    }
}

AttributePtr ObjectInterface::getOrCreateByPath(const AttrPath& path, int typeId)
{
    ObjectInterface* object = this;
    const AttrPath* step = &path;
    ObjectInterfacePtr keep;  // the object being walked, kept alive
    for (;;) {
        // An existing last attribute is returned even if its type differs from typeId.
        if (!step->getRest()) return object->getOrCreateAttribute(step->getHead(), typeId);
        const AttributePtr child = object->getOrCreateAttribute(step->getHead(), TYPE_OBJECT);
        // An attribute in the way is not replaced. A clash can only come before the first object
        // is created, since below a new, empty object each step is new too. An unknown typeId,
        // however, fails at the last step and leaves the objects made on the way in the tree.
        if (child->getType() != TYPE_OBJECT) return {};
        keep = static_cast<ObjectAttribute*>(child.get())->getValue();
        if (!keep) return {};
        object = keep.get();
        step = step->getRest().get();
    }
}

AttributeConversionPolicy<TYPE_OBJECT>::Access AttributeConversionPolicy<TYPE_OBJECT>::access(ObjectAttribute* attr)
{
    if (attr) {
        if (ObjectInterfacePtr object = attr->getValue()) return {std::move(object)};
    }
    // The caller always gets an object, but this one belongs to no attribute, so children added to
    // it are lost with it.
    return {ObjectInterface::create()};
}

// --- paths

AttrPath::AttrPath(const std::string& text, bool split) : m_head(text)
{
    // Without split the whole text is one step, which reaches a name that itself contains dots.
    // With it, "a.b" becomes a followed by b, and empty parts are kept: "a..b" has an empty middle
    // step and "a." an empty last one.
    if (!split || text.empty()) return;
    // Built step by step rather than recursively: a path from outside may be very long.
    AttrPath* last = this;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        if (dot == std::string::npos) {
            last->m_head = text.substr(start);
            return;
        }
        last->m_head = text.substr(start, dot - start);
        // The new step is made empty and unsplit, so its constructor returns at once; the next
        // turn of the loop fills in its name.
        last->m_rest = OCC::SmartPtr<AttrPath>(new AttrPath(std::string(), false));
        last = last->m_rest.get();
        start = dot + 1;
    }
}

AttrPath::~AttrPath()
{
    // Frees the chain in a loop, since letting each step destroy the next would use stack for
    // every step of a long path. A step that someone else also holds stops the loop, because its
    // tail is still needed; only this path's share is then dropped.
    while (m_rest && m_rest.getCount() == 1) {
        // The tail is taken out first, so the step released by the next line has nothing left to
        // destroy.
        OCC::SmartPtr<AttrPath> next = std::move(m_rest->m_rest);
        m_rest = std::move(next);
    }
}

// --- base64

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // The padding sign also gives -1, so the decoder has to test for it separately.
    return -1;
}
}  // namespace

// Needs four characters for each started group of three bytes, plus one for the terminator: one
// byte needs a buffer of 5. If the room runs out it returns -1 and leaves the buffer without a
// terminator.
int Base64Encode(size_t bufferSize, char* buffer, const void* bytes, size_t count)
{
    if (bufferSize == 0) return -1;
    const size_t room = bufferSize - 1;  // the terminating zero
    const auto* in = static_cast<const uint8_t*>(bytes);
    size_t written = 0;
    for (size_t i = 0; i < count; i += 3) {
        const size_t n = count - i < 3 ? count - i : 3;
        // Missing bytes of the last group count as zero: the single byte 4D gives 4D0000, the
        // sextets 19 and 16, and so "TQ==".
        const uint32_t group = uint32_t(in[i]) << 16 | (n > 1 ? uint32_t(in[i + 1]) << 8 : 0) | (n > 2 ? in[i + 2] : 0);
        const char chars[4] = {kAlphabet[group >> 18 & 63], kAlphabet[group >> 12 & 63],
                               n > 1 ? kAlphabet[group >> 6 & 63] : '=', n > 2 ? kAlphabet[group & 63] : '='};
        for (char c : chars) {
            if (written >= room) return -1;
            buffer[written++] = c;
        }
    }
    buffer[written] = '\0';
    return 0;
}

// Characters outside the alphabet are skipped, even within a group, but padding is required:
// "TQ==" gives one byte, "TQ" fails with -1. On failure outCount is not written and the groups
// decoded so far stay in buffer, which the wide string reader relies on.
int Base64Decode(const char* text, void* buffer, size_t capacity, size_t* outCount)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t written = 0;
    const char* p = text ? text : "";
    auto skip = [&p] {
        while (*p && *p != '=' && sextet(*p) < 0) ++p;
    };
    for (;;) {
        // Blanks and line breaks after the last group end the text.
        skip();
        if (*p == '\0' || *p == '=') break;
        char c[4];
        for (int k = 0; k < 4; ++k) {
            skip();
            if (*p == '\0') return -1;  // a group cut short
            c[k] = *p++;
        }
        // skip stops at a padding sign, so one can land in the group; in its first two places it
        // is an error, as two sextets are the least that make a byte.
        if (sextet(c[0]) < 0 || sextet(c[1]) < 0) return -1;
        int bytes = 3;
        if (c[2] == '=')
            bytes = 1;
        else if (c[3] == '=')
            bytes = 2;
        if ((bytes >= 2 && sextet(c[2]) < 0) || (bytes == 3 && sextet(c[3]) < 0)) return -1;
        const uint32_t group = uint32_t(sextet(c[0])) << 18 | uint32_t(sextet(c[1])) << 12 |
                               uint32_t(bytes >= 2 ? sextet(c[2]) : 0) << 6 | uint32_t(bytes == 3 ? sextet(c[3]) : 0);
        // Tested for the whole group before any of it is written, so written never passes capacity
        // and the subtraction cannot wrap.
        if (capacity - written < static_cast<size_t>(bytes)) return -1;
        out[written++] = static_cast<uint8_t>(group >> 16);
        if (bytes >= 2) out[written++] = static_cast<uint8_t>(group >> 8);
        if (bytes == 3) out[written++] = static_cast<uint8_t>(group);
        if (bytes < 3) break;  // padding ends the data
    }
    if (outCount) *outCount = written;
    return 0;
}

// --- path getters and helpers

namespace {
// The name of the last step: what a stand-in attribute is called.
const std::string& lastStep(const AttrPath& path)
{
    const AttrPath* step = &path;
    while (step->getRest()) step = step->getRest().get();
    return step->getHead();
}

template <int N>
OCC::SmartPtr<TypedAttribute<N>> typedByPath(const AttrHolder& h, const AttrPath& path, bool create)
{
    // Passing N as the type gives a newly created last step the type asked for. An existing
    // attribute may have another type, and typedHandle deals with that, using the name of the last
    // step.
    return ObjectInterface::typedHandle<N>(create ? h.getOrCreateByPath(path, N) : h.getAttributeByPath(path),
                                           lastStep(path), create);
}
}  // namespace

StringPtr getStringByPath(const AttrHolder& h, const AttrPath& path, bool create)
{
    return typedByPath<TYPE_STRING>(h, path, create);
}
BoolPtr getBoolByPath(const AttrHolder& h, const AttrPath& path, bool create)
{
    return typedByPath<TYPE_BOOLEAN>(h, path, create);
}
IntPtr getIntByPath(const AttrHolder& h, const AttrPath& path, bool create)
{
    return typedByPath<TYPE_INTEGER>(h, path, create);
}
FloatPtr getFloatByPath(const AttrHolder& h, const AttrPath& path, bool create)
{
    return typedByPath<TYPE_FLOAT>(h, path, create);
}

std::string getStringValue(const StringPtr& handle, const std::string& defaultText)
{
    // The default replaces only a missing attribute; one that holds an empty string returns the
    // empty string.
    return handle ? handle->getValue() : defaultText;
}

int32_t getIntValue(const AttributePtr& attribute, int32_t defaultValue)
{
    // Goes through the text form, so an attribute of any type can be asked, not only an integer
    // one.
    return attribute ? static_cast<int32_t>(core::textToLong(attribute->getText())) : defaultValue;
}

}  // namespace Attr

// --- the holder

using namespace Attr;

AttrHolder AttrHolder::createObject(const std::string& name)
{
    return AttrHolder(new ObjectAttribute(name, ObjectInterface::create()));
}

AttrHolder AttrHolder::fromAttribute(const AttributePtr& attr)
{
    // The type test makes the static cast below valid; anything but an object attribute gives an
    // empty holder.
    if (!attr || attr->getType() != TYPE_OBJECT) return {};
    return AttrHolder(Base::staticCast(attr));
}

const AttributePtr& AttrHolder::getAttribute(const std::string& name) const
{
    // The object outlives this call: the attribute holds it.
    if (!*this) return nullAttribute;
    const ObjectInterfacePtr& object = get()->access();
    return object ? object->getAttribute(name) : nullAttribute;
}

StringPtr AttrHolder::getStringAttribute(const std::string& name, bool create) const
{
    return (*this)->getTyped<TYPE_STRING>(name, create);
}
BoolPtr AttrHolder::getBoolAttribute(const std::string& name, bool create) const
{
    return (*this)->getTyped<TYPE_BOOLEAN>(name, create);
}
WideStringPtr AttrHolder::getWideStringAttribute(const std::string& name, bool create) const
{
    return (*this)->getTyped<TYPE_WIDESTRING>(name, create);
}
IntPtr AttrHolder::getIntAttribute(const std::string& name, bool create) const
{
    return (*this)->getTyped<TYPE_INTEGER>(name, create);
}
FloatPtr AttrHolder::getFloatAttribute(const std::string& name, bool create) const
{
    return (*this)->getTyped<TYPE_FLOAT>(name, create);
}
BinaryPtr AttrHolder::getBinaryAttribute(const std::string& name, bool create) const
{
    return (*this)->getTyped<TYPE_BINARY>(name, create);
}
AttrHolder AttrHolder::getObjectAttribute(const std::string& name, bool create) const
{
    return AttrHolder(Base((*this)->getTyped<TYPE_OBJECT>(name, create)));
}
AttributePtr AttrHolder::createAttribute(int typeId, const std::string& name) const
{
    return (*this)->createAttribute(typeId, name);
}
AttributePtr AttrHolder::getOrCreateAttribute(const std::string& name, int typeId) const
{
    return (*this)->getOrCreateAttribute(name, typeId);
}
void AttrHolder::addAttribute(const AttributePtr& child) const { (*this)->addAttribute(child); }
void AttrHolder::removeAttribute(const std::string& name) const { (*this)->removeAttribute(name); }
int32_t AttrHolder::getAttributeCount() const { return (*this)->getAttributeCount(); }

namespace {
const ObjectInterface& currentObject(const AttrHolder& h)
{
    // One lasting empty object serves every holder that has none. begin and end then return
    // iterators of the same container, so a loop over an empty holder runs zero times, and
    // references returned from a lookup do not dangle. It is handed out const, so nothing can be
    // added to it.
    static const ObjectInterfacePtr empty = ObjectInterface::create();
    if (!h) return *empty;
    const ObjectInterfacePtr& object = h.get()->access();
    return object ? *object : *empty;
}
}  // namespace

ObjectInterface::const_iterator AttrHolder::begin() const { return currentObject(*this).begin(); }
ObjectInterface::const_iterator AttrHolder::end() const { return currentObject(*this).end(); }

const AttributePtr& AttrHolder::getAttributeByPath(const AttrPath& path) const
{
    // An empty holder looks in the shared empty object and so gives nullAttribute.
    return currentObject(*this).getAttributeByPath(path);
}
AttributePtr AttrHolder::getOrCreateByPath(const AttrPath& path, int typeId) const
{
    return (*this)->getOrCreateByPath(path, typeId);
}
