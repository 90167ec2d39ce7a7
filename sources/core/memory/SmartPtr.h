/** @file SmartPtr.h The shared-ownership pointer of the program: an object plus a separate count. */
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace OCC {

/// Member access that yields the object itself: the policy of every ordinary SmartPtr.
struct DirectAccessPolicy {
    template <class T>
    static T* access(T* object)
    {
        return object;
    }
};

/**
 * Shared pointer of two words: the object and a count block allocated beside it when a raw
 * pointer is first wrapped. The object needs no base class; it is deleted (through its virtual
 * destructor where it has one) when the last pointer releases it, inside that release.
 *
 * A raw pointer must be wrapped exactly once, right after the object is made; further owners
 * take copies. The count is a plain int: pointers to one object are copied and released on
 * one thread only.
 *
 * Interface and Policy decide what member access reaches: normally the object itself; the
 * attribute trees use a policy that reaches the object an attribute currently holds.
 */
template <class T, class Interface = T, class Policy = DirectAccessPolicy>
class SmartPtr {
public:
    using element_type = T;

    SmartPtr() noexcept = default;
    SmartPtr(std::nullptr_t) noexcept {}

    /// Takes ownership of a freshly made object; a null pointer gets no count block.
    explicit SmartPtr(T* raw) : m_object(raw)
    {
        if (!raw) return;
        try {
            m_count = new int(1);
        } catch (...) {
            delete raw;
            throw;
        }
    }

    SmartPtr(const SmartPtr& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count) ++*m_count;
    }
    SmartPtr(SmartPtr&& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        other.m_object = nullptr;
        other.m_count = nullptr;
    }

    /// A pointer to a derived object seen as its base (shares the count).
    template <class U, class I, class P>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    SmartPtr(const SmartPtr<U, I, P>& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count) ++*m_count;
    }
    /// Another view of the same object (same T, other access policy); shares the count.
    template <class I, class P>
        requires(!std::is_same_v<SmartPtr<T, I, P>, SmartPtr>)
    explicit SmartPtr(const SmartPtr<T, I, P>& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count) ++*m_count;
    }

    ~SmartPtr() { release(m_object, m_count); }

    /// The other's count is taken first and the old object released last, so assigning a
    /// pointer that the old object keeps alive is safe; assigning the same object changes nothing.
    SmartPtr& operator=(const SmartPtr& other) noexcept
    {
        if (m_object == other.m_object && m_count == other.m_count) return *this;
        if (other.m_count) ++*other.m_count;
        T* oldObject = m_object;
        int* oldCount = m_count;
        m_object = other.m_object;
        m_count = other.m_count;
        release(oldObject, oldCount);
        return *this;
    }
    SmartPtr& operator=(SmartPtr&& other) noexcept
    {
        if (this == &other) return *this;
        T* oldObject = m_object;
        int* oldCount = m_count;
        m_object = other.m_object;
        m_count = other.m_count;
        other.m_object = nullptr;
        other.m_count = nullptr;
        release(oldObject, oldCount);
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    void reset() noexcept
    {
        T* oldObject = m_object;
        int* oldCount = m_count;
        m_object = nullptr;
        m_count = nullptr;
        release(oldObject, oldCount);
    }

    T* get() const noexcept { return m_object; }
    bool isNull() const noexcept { return m_object == nullptr; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    /// Number of pointers sharing the object (0 for an empty pointer).
    int getCount() const noexcept { return m_count ? *m_count : 0; }

    decltype(auto) operator->() const { return Policy::access(m_object); }
    T& operator*() const
        requires std::is_same_v<Policy, DirectAccessPolicy>
    {
        return *m_object;
    }

    /// The same object seen as another type (static cast); shares the count.
    template <class U, class I, class P>
    static SmartPtr staticCast(const SmartPtr<U, I, P>& other) noexcept
    {
        SmartPtr r;
        r.m_object = static_cast<T*>(other.m_object);
        r.m_count = other.m_count;
        if (r.m_count) ++*r.m_count;
        return r;
    }
    /// The same object seen as another type when it is one (dynamic cast), else empty.
    template <class U, class I, class P>
    static SmartPtr dynamicCast(const SmartPtr<U, I, P>& other) noexcept
    {
        SmartPtr r;
        r.m_object = dynamic_cast<T*>(other.m_object);
        if (r.m_object) {
            r.m_count = other.m_count;
            ++*r.m_count;
        }
        return r;
    }

    template <class U, class I, class P>
    bool operator==(const SmartPtr<U, I, P>& other) const noexcept
    {
        return m_object == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return m_object == nullptr; }

private:
    template <class, class, class>
    friend class SmartPtr;

    static void release(T* object, int* count) noexcept
    {
        if (!count) return;
        if (--*count == 0) {
            delete object;
            delete count;
        }
    }

    T* m_object = nullptr;
    int* m_count = nullptr;
};

}  // namespace OCC
