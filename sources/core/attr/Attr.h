/** @file Attr.h The read-write attribute trees: typed attributes, value holders, objects and dotted paths. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "core/memory/SmartPtr.h"

namespace OCC {
class DataChunk;
}

/**
 * A tree of named, typed attributes: the model of saves, parameters and script tables. An
 * object attribute holds named children; every other attribute holds one value of a fixed type.
 *
 * The value lives in a separate holder, so a holder bound to a game object's field can take the
 * place of the default one (VariableValueProvider.h) and saving or loading the object becomes
 * binding its fields to the tree. Everything is shared through OCC::SmartPtr; there are no parent
 * pointers. The type names and value texts are a stored format (saves, maps).
 *
 * Main thread only; nothing is locked.
 */
namespace Attr {

/// Type ids; also stored as type names in files: append, never renumber.
enum AttrType {
    TYPE_BINARY = 0,      ///< "binary": OCC::SmartPtr<OCC::DataChunk>, text base64
    TYPE_BOOLEAN = 1,     ///< "boolean": text "true" / "false"
    TYPE_WIDESTRING = 2,  ///< "widestring": text base64 of UTF-16LE code units
    TYPE_INTEGER = 3,     ///< "integer": signed 32-bit, text "%d"
    TYPE_FLOAT = 4,       ///< "float": double, text with 9 significant digits
    TYPE_STRING = 5,      ///< "string": bytes, text as is
    TYPE_OBJECT = 6,      ///< "object": named children, text "{...}"
    TYPE_COUNT = 7
};

class AbstractAttribute;
class ObjectInterface;
class AttrPath;
template <int N>
class TypedAttribute;

using AttributePtr = OCC::SmartPtr<AbstractAttribute>;
using ObjectInterfacePtr = OCC::SmartPtr<ObjectInterface>;
using DataChunkPtr = OCC::SmartPtr<OCC::DataChunk>;

/// Value type of each attribute type, and how access and set pass it (small types by value).
template <class V, bool byValue>
struct ValueTraitsOf {
    using Value = V;
    using Access = std::conditional_t<byValue, V, const V&>;
    using Arg = Access;
};
template <int N>
struct ValueTraits;
template <>
struct ValueTraits<TYPE_BINARY> : ValueTraitsOf<DataChunkPtr, false> {};
template <>
struct ValueTraits<TYPE_BOOLEAN> : ValueTraitsOf<bool, true> {};
template <>
struct ValueTraits<TYPE_WIDESTRING> : ValueTraitsOf<std::wstring, false> {};
template <>
struct ValueTraits<TYPE_INTEGER> : ValueTraitsOf<int32_t, true> {};
template <>
struct ValueTraits<TYPE_FLOAT> : ValueTraitsOf<double, false> {};
template <>
struct ValueTraits<TYPE_STRING> : ValueTraitsOf<std::string, false> {};
template <>
struct ValueTraits<TYPE_OBJECT> : ValueTraitsOf<ObjectInterfacePtr, false> {};

/// The value-holder interface of an attribute of type N.
template <int N>
class AttributeValue {
public:
    using Value = typename ValueTraits<N>::Value;
    virtual ~AttributeValue() = default;
    virtual void get(Value& out) const = 0;
    virtual Value get() const = 0;
    virtual typename ValueTraits<N>::Access access() = 0;
    virtual void set(typename ValueTraits<N>::Arg value) = 0;
};

/// The default holder: keeps the value itself.
template <int N>
class ValueContainer : public AttributeValue<N> {
public:
    using Value = typename ValueTraits<N>::Value;
    explicit ValueContainer(Value v) : value(std::move(v)) {}
    void get(Value& out) const override { out = value; }
    Value get() const override { return value; }
    typename ValueTraits<N>::Access access() override { return value; }
    void set(typename ValueTraits<N>::Arg v) override { value = v; }

    Value value;
};

/// A named node of a tree. The name never changes.
class AbstractAttribute {
public:
    explicit AbstractAttribute(std::string name) : m_name(std::move(name)) {}
    virtual ~AbstractAttribute() = default;
    AbstractAttribute(const AbstractAttribute&) = delete;
    AbstractAttribute& operator=(const AbstractAttribute&) = delete;

    virtual int getType() const = 0;
    /// "binary", "boolean", ... : a constant for the whole run.
    virtual const char* getTypeName() const = 0;
    virtual void getText(std::string& out) const = 0;
    std::string getText() const
    {
        std::string s;
        getText(s);
        return s;
    }
    virtual void setText(const std::string& text) = 0;
    /// A new attribute of the same type, named newName (null keeps the name). Values are shared
    /// with this one; objects are copied to any depth, with local values when localValues is true.
    virtual AttributePtr clone(const char* newName, bool localValues) const = 0;
    /// Gives the attribute a holder of its own with the current value.
    virtual void makeValueLocal() = 0;

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

/// An attribute of type N with its value holder.
template <int N>
class TypedAttribute : public AbstractAttribute {
public:
    using Value = typename ValueTraits<N>::Value;
    using Holder = AttributeValue<N>;
    using HolderPtr = OCC::SmartPtr<Holder>;
    static constexpr int TYPE = N;

    TypedAttribute(std::string name, Value initial)
        : AbstractAttribute(std::move(name)), m_holder(new ValueContainer<N>(std::move(initial)))
    {
    }
    TypedAttribute(std::string name, HolderPtr holder) : AbstractAttribute(std::move(name)), m_holder(std::move(holder))
    {
    }

    int getType() const override { return N; }
    const char* getTypeName() const override;
    using AbstractAttribute::getText;
    void getText(std::string& out) const override;
    void setText(const std::string& text) override;
    AttributePtr clone(const char* newName, bool localValues) const override;
    void makeValueLocal() override { m_holder = HolderPtr(new ValueContainer<N>(m_holder->get())); }

    Value getValue() const { return m_holder->get(); }
    void setValue(typename ValueTraits<N>::Arg v) { m_holder->set(v); }
    typename ValueTraits<N>::Access access() { return m_holder->access(); }
    const HolderPtr& getValueHolder() const { return m_holder; }

    /// Puts provider in place of the present holder; with load, the provider first receives the
    /// tree's current value. Binding the present holder again changes nothing.
    void setValueProvider(const HolderPtr& provider, bool load)
    {
        if (!provider) return;
        if (load) provider->set(m_holder->get());
        if (provider == m_holder) return;
        m_holder = provider;
    }

private:
    HolderPtr m_holder;
};

using BinaryAttribute = TypedAttribute<TYPE_BINARY>;
using BoolAttribute = TypedAttribute<TYPE_BOOLEAN>;
using WideStringAttribute = TypedAttribute<TYPE_WIDESTRING>;
using IntAttribute = TypedAttribute<TYPE_INTEGER>;
using FloatAttribute = TypedAttribute<TYPE_FLOAT>;
using StringAttribute = TypedAttribute<TYPE_STRING>;
using ObjectAttribute = TypedAttribute<TYPE_OBJECT>;

/// Typed handles: the same pointer as the child's AttributePtr, seen with its type.
using BinaryPtr = OCC::SmartPtr<BinaryAttribute>;
using BoolPtr = OCC::SmartPtr<BoolAttribute>;
using WideStringPtr = OCC::SmartPtr<WideStringAttribute>;
using IntPtr = OCC::SmartPtr<IntAttribute>;
using FloatPtr = OCC::SmartPtr<FloatAttribute>;
using StringPtr = OCC::SmartPtr<StringAttribute>;

/// The single empty attribute pointer that look-ups return for "not there".
extern const AttributePtr nullAttribute;
/// The single empty object pointer.
extern const ObjectInterfacePtr nullObject;

/// A new unattached attribute of that type with the default value; empty for an id outside 0..6.
AttributePtr createAttribute(int typeId, const std::string& name);
/// The same by type name (exact, case-sensitive); empty for an unknown name.
AttributePtr createAttributeByTypeName(const std::string& typeName, const std::string& name);
/// The type name of an id, or null.
const char* getTypeName(int typeId);

/**
 * The children of an object attribute, by name in unsigned byte order. The first child filed
 * under a name stays; names are case-sensitive and may be empty.
 */
class ObjectInterface {
public:
    using Map = std::map<std::string, AttributePtr>;
    using const_iterator = Map::const_iterator;

    static ObjectInterfacePtr create() { return ObjectInterfacePtr(new ObjectInterface); }

    /// The child, or nullAttribute.
    const AttributePtr& getAttribute(const std::string& name) const;
    /// Files the child under its own name; an existing child of that name stays.
    void addAttribute(const AttributePtr& child);
    /// Creates and adds a child. When the name is taken by a child of the same type, that child
    /// is returned, so writes reach the tree; a child of another type stays, and the new attribute
    /// comes back unattached with a warning in the log.
    AttributePtr createAttribute(int typeId, const std::string& name);
    /// The existing child of that name whatever its type, else a new child of that type.
    AttributePtr getOrCreateAttribute(const std::string& name, int typeId);
    void removeAttribute(const std::string& name) { m_children.erase(name); }
    int32_t getAttributeCount() const { return static_cast<int32_t>(m_children.size()); }
    const_iterator begin() const { return m_children.begin(); }
    const_iterator end() const { return m_children.end(); }

    /// The child at the end of path, or nullAttribute when a step is missing or not an object.
    const AttributePtr& getAttributeByPath(const AttrPath& path) const;
    /// As getAttributeByPath, creating missing objects on the way and the last step with typeId.
    /// Empty when a step on the way exists but is not an object.
    AttributePtr getOrCreateByPath(const AttrPath& path, int typeId);

    /**
     * The child as a handle of type N: empty when there is none (create false). A child of
     * another type is never handed out as N: without create the handle is empty, with create
     * an unattached attribute of type N stands in; both are logged.
     */
    template <int N>
    OCC::SmartPtr<TypedAttribute<N>> getTyped(const std::string& name, bool create)
    {
        return typedHandle<N>(create ? getOrCreateAttribute(name, N) : getAttribute(name), name, create);
    }
    template <int N>
    static OCC::SmartPtr<TypedAttribute<N>> typedHandle(const AttributePtr& attr, const std::string& name,
                                                         bool create);

private:
    ObjectInterface() = default;
    static void reportTypeMismatch(const AbstractAttribute& found, int wanted, bool standIn);
    Map m_children;
};

template <int N>
OCC::SmartPtr<TypedAttribute<N>> ObjectInterface::typedHandle(const AttributePtr& attr, const std::string& name,
                                                              bool create)
{
    if (!attr) return {};
    if (attr->getType() == N) return OCC::SmartPtr<TypedAttribute<N>>::staticCast(attr);
    reportTypeMismatch(*attr, N, create);
    if (!create) return {};
    return OCC::SmartPtr<TypedAttribute<N>>::staticCast(Attr::createAttribute(N, name));
}

/// Member access of an AttrHolder: reaches the object the attribute holds at this moment.
template <int N>
struct AttributeConversionPolicy;

template <>
struct AttributeConversionPolicy<TYPE_OBJECT> {
    /// Keeps the object alive for the length of one member access.
    struct Access {
        ObjectInterfacePtr object;
        ObjectInterface* operator->() const { return object.get(); }
    };
    /// An empty holder, or one whose attribute holds no object, reaches a fresh empty object:
    /// reads find nothing and writes go nowhere, instead of a crash.
    static Access access(ObjectAttribute* attr);
};

/// A dotted path: the first step and the rest.
class AttrPath {
public:
    /// With split (always used), "a.b.c" gives the steps a, b, c; "a." gives a and "";
    /// the empty text gives one empty step.
    explicit AttrPath(const std::string& text, bool split = true);
    AttrPath(const char* text) : AttrPath(std::string(text)) {}
    AttrPath(const AttrPath&) = delete;
    AttrPath& operator=(const AttrPath&) = delete;
    /// Unlinks the steps one by one, so a very long path cannot exhaust the stack.
    ~AttrPath();

    const std::string& getHead() const { return m_head; }
    const OCC::SmartPtr<AttrPath>& getRest() const { return m_rest; }

private:
    std::string m_head;
    OCC::SmartPtr<AttrPath> m_rest;
};

}  // namespace Attr

/**
 * The handle to an object attribute that code outside the model uses: member access reaches
 * the attribute's current object, and the members below read, create and iterate its children.
 * Every operation is safe on an empty holder (nothing found, nothing kept).
 */
class AttrHolder : public OCC::SmartPtr<Attr::ObjectAttribute, Attr::ObjectInterface,
                                        Attr::AttributeConversionPolicy<Attr::TYPE_OBJECT>> {
public:
    using Base = OCC::SmartPtr<Attr::ObjectAttribute, Attr::ObjectInterface,
                               Attr::AttributeConversionPolicy<Attr::TYPE_OBJECT>>;
    using Base::Base;
    AttrHolder() = default;
    AttrHolder(const Base& b) : Base(b) {}

    /// A new unattached object attribute holding a new empty object.
    static AttrHolder createObject(const std::string& name);
    /// The attribute as a holder when it is an object; empty otherwise.
    static AttrHolder fromAttribute(const Attr::AttributePtr& attr);
    /// The same pointer as a plain attribute pointer.
    Attr::AttributePtr asAttribute() const { return Attr::AttributePtr(*this); }

    const Attr::AttributePtr& getAttribute(const std::string& name) const;
    Attr::StringPtr getStringAttribute(const std::string& name, bool create) const;
    Attr::BoolPtr getBoolAttribute(const std::string& name, bool create) const;
    Attr::WideStringPtr getWideStringAttribute(const std::string& name, bool create) const;
    Attr::IntPtr getIntAttribute(const std::string& name, bool create) const;
    Attr::FloatPtr getFloatAttribute(const std::string& name, bool create) const;
    Attr::BinaryPtr getBinaryAttribute(const std::string& name, bool create) const;
    /// The child object as a holder (created as an object when missing and create is set).
    AttrHolder getObjectAttribute(const std::string& name, bool create) const;
    Attr::AttributePtr createAttribute(int typeId, const std::string& name) const;
    Attr::AttributePtr getOrCreateAttribute(const std::string& name, int typeId) const;
    void addAttribute(const Attr::AttributePtr& child) const;
    void removeAttribute(const std::string& name) const;
    int32_t getAttributeCount() const;
    /// Iteration in name order; valid while the object is unchanged and held by its attribute.
    Attr::ObjectInterface::const_iterator begin() const;
    Attr::ObjectInterface::const_iterator end() const;
    const Attr::AttributePtr& getAttributeByPath(const Attr::AttrPath& path) const;
    Attr::AttributePtr getOrCreateByPath(const Attr::AttrPath& path, int typeId) const;
};

namespace Attr {
using ObjectPtr = ::AttrHolder;

StringPtr getStringByPath(const AttrHolder& holder, const AttrPath& path, bool create);
BoolPtr getBoolByPath(const AttrHolder& holder, const AttrPath& path, bool create);
IntPtr getIntByPath(const AttrHolder& holder, const AttrPath& path, bool create);
FloatPtr getFloatByPath(const AttrHolder& holder, const AttrPath& path, bool create);
/// The attribute's value when the handle is non-empty, else defaultText.
std::string getStringValue(const StringPtr& handle, const std::string& defaultText);
/// The integer twin: the attribute's value text read as an integer (as the value's own
/// conversion does), else defaultValue when the pointer is empty.
int32_t getIntValue(const AttributePtr& attribute, int32_t defaultValue);

/// Standard base64 with "=" padding into buffer (bufferSize counts the terminating zero).
/// 0, or −1 when the buffer is too small (the text is then not terminated).
int Base64Encode(size_t bufferSize, char* buffer, const void* bytes, size_t count);
/// Decodes a zero-terminated text; blanks and line breaks between and inside groups are
/// skipped, and trailing ones end the text. 0 with the byte count in outCount, or −1
/// (bad padding, a group cut short, a full buffer); bytes written before a failure stay.
int Base64Decode(const char* text, void* buffer, size_t capacity, size_t* outCount);

// The attribute classes are built once, in Attr.cpp.
extern template class TypedAttribute<TYPE_BINARY>;
extern template class TypedAttribute<TYPE_BOOLEAN>;
extern template class TypedAttribute<TYPE_WIDESTRING>;
extern template class TypedAttribute<TYPE_INTEGER>;
extern template class TypedAttribute<TYPE_FLOAT>;
extern template class TypedAttribute<TYPE_STRING>;
extern template class TypedAttribute<TYPE_OBJECT>;

}  // namespace Attr
