/** @file Singleton.h One globally reachable instance per manager class, and flag words with change callbacks. */
#pragma once

#include <cstdint>

namespace OCC {

/**
 * Base of a class with one globally reachable instance. The owner creates and destroys the
 * object; this base only keeps the instance pointer in step with its life. The pointer is
 * null before construction and after destruction, and callers that may run then test it.
 *
 * A second construction replaces the pointer; destroying an instance that is no longer the
 * registered one leaves the newer registration alone.
 */
template <class T>
class Singleton {
public:
    Singleton() { s_instance = this; }
    virtual ~Singleton()
    {
        if (s_instance == this) s_instance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    /// The instance, or null.
    static T* getInstance() { return static_cast<T*>(s_instance); }

private:
    // Stored as the base: the derived object is not built yet while this constructor runs.
    static inline Singleton* s_instance = nullptr;
};

/// A word of bit flags with one virtual setter. A flag is on when any bit of its mask is set.
template <class F>
class FlagObject {
public:
    virtual ~FlagObject() = default;

    /// Sets (on) or clears every bit of mask; other bits are unchanged.
    virtual void setFlag(F mask, bool on)
    {
        if (on)
            flags = static_cast<F>(flags | mask);
        else
            flags = static_cast<F>(flags & static_cast<F>(~mask));
    }
    void addFlag(F mask) { setFlag(mask, true); }
    void removeFlag(F mask) { setFlag(mask, false); }
    bool hasFlag(F mask) const { return (flags & mask) != 0; }

    F flags = 0;  ///< the flag word
};

/**
 * A flag word inside an object of class T that tells its owner when the word changes: the
 * callback gets the mask and on values as passed, once per actual change and never for a
 * setFlag that leaves the word as it was.
 */
template <class T, class F>
class FlagObjectCB : public FlagObject<F> {
public:
    using Callback = void (T::*)(F mask, bool on);

    FlagObjectCB() = default;
    FlagObjectCB(T* owner, Callback callback) : m_owner(owner), m_callback(callback) {}
    void setCallback(T* owner, Callback callback)
    {
        m_owner = owner;
        m_callback = callback;
    }

    void setFlag(F mask, bool on) override
    {
        const F old = this->flags;
        FlagObject<F>::setFlag(mask, on);
        if (m_callback && m_owner && this->flags != old) (m_owner->*m_callback)(mask, on);
    }

private:
    T* m_owner = nullptr;
    Callback m_callback = nullptr;
};

}  // namespace OCC
