/** @file VariableValueProvider.h Value holders that read and write a game object's field, for saving and loading by binding. */
#pragma once

#include <string>
#include <type_traits>

#include "core/attr/Attr.h"

namespace Attr {

/// The attribute type a bound variable of type T serves.
template <class T>
struct BoundType {
    static constexpr int N = std::is_same_v<T, bool>                                  ? TYPE_BOOLEAN
                             : std::is_same_v<T, int32_t> || std::is_same_v<T, long> ? TYPE_INTEGER
                             : std::is_same_v<T, float>                                ? TYPE_FLOAT
                             : std::is_same_v<T, std::string>                          ? TYPE_STRING
                             : std::is_same_v<T, std::wstring>                         ? TYPE_WIDESTRING
                                                                                       : -1;
    static_assert(N >= 0, "no provider for this variable type");
};

/**
 * A value holder that reads and writes an outside variable it does not own. After binding,
 * the tree points into the object: detach the values (makeValueLocal, or clone with local
 * values) before a tree outlives it. A float variable is seen widened to double.
 */
template <class T>
class VariableValueProvider : public AttributeValue<BoundType<T>::N> {
public:
    static constexpr int N = BoundType<T>::N;
    using Value = typename ValueTraits<N>::Value;

    explicit VariableValueProvider(T* variable) : m_variable(variable) {}

    void get(Value& out) const override { out = static_cast<Value>(*m_variable); }
    Value get() const override { return static_cast<Value>(*m_variable); }
    typename ValueTraits<N>::Access access() override
    {
        if constexpr (std::is_same_v<T, float>) {
            m_wide = *m_variable;  // a reference to a copy: the variable itself is 32-bit
            return m_wide;
        } else if constexpr (std::is_same_v<T, long>) {
            return static_cast<Value>(*m_variable);
        } else {
            return *m_variable;
        }
    }
    void set(typename ValueTraits<N>::Arg v) override { *m_variable = static_cast<T>(v); }

private:
    T* m_variable;
    double m_wide = 0.0;
};

/// Wraps a new provider for variable in a holder pointer.
template <class T>
OCC::SmartPtr<AttributeValue<BoundType<T>::N>> makeValueProvider(T* variable)
{
    return OCC::SmartPtr<AttributeValue<BoundType<T>::N>>(new VariableValueProvider<T>(variable));
}

/**
 * Binds variable to the child key of holder (created with its default when missing): with
 * load, the variable first receives the stored value. False when the key holds another type.
 */
template <class T>
bool bindVariable(const AttrHolder& holder, const std::string& key, T* variable, bool load)
{
    constexpr int N = BoundType<T>::N;
    const AttributePtr attr = holder.getOrCreateAttribute(key, N);
    auto typed = ObjectInterface::typedHandle<N>(attr, key, false);
    if (!typed) return false;
    typed->setValueProvider(makeValueProvider(variable), load);
    return true;
}

}  // namespace Attr
