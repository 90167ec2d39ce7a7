/** @file ScriptClass.h How a game class shows its methods and objects to Lua. */
#pragma once

#include "engine/script/LuaObject.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct lua_State;

namespace ScriptMgr {

class ScriptClassBase;

// ---- conversions between the Lua stack and C++ values (defined in ScriptClass.cpp) ----

/** Thrown by a conversion: the argument at stack position `index` has the wrong type. */
struct ArgumentError {
    int index;
};
/** Thrown by a bound function to raise a Lua error with its own text. */
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
using Link = std::shared_ptr<LuaPlus::StateLink>;

// Type tests, in the binding's rules: numbers must be numbers (no numeric text),
// text may be a string or a number, flags must be booleans.
bool isNumber(lua_State* L, int index);
bool isText(lua_State* L, int index);
bool isBoolean(lua_State* L, int index);
double toNumber(lua_State* L, int index);
std::string toText(lua_State* L, int index);
std::wstring toWide(lua_State* L, int index);
bool toBoolean(lua_State* L, int index);
LuaPlus::LuaObject toObject(lua_State* L, int index, const Link& link);  ///< borrowed for the call

// Checked forms that throw ArgumentError, for hand-written Lua functions.
double argNumber(lua_State* L, int index);
std::string argString(lua_State* L, int index);
bool argBoolean(lua_State* L, int index);

void pushNumber(lua_State* L, double v);
void pushBoolean(lua_State* L, bool v);
void pushString(lua_State* L, const std::string& v);
void pushWide(lua_State* L, const std::wstring& v);  ///< as UTF-8
void pushObject(lua_State* L, const LuaPlus::LuaObject& v);

template <class T> struct Arg;
template <> struct Arg<LuaPlus::LuaObject> {
    static bool check(lua_State*, int) { return true; }
    static LuaPlus::LuaObject get(lua_State* L, int i, const Link& link) { return toObject(L, i, link); }
};
template <> struct Arg<bool> {
    static bool check(lua_State* L, int i) { return isBoolean(L, i); }
    static bool get(lua_State* L, int i, const Link&) { return toBoolean(L, i); }
};
template <> struct Arg<std::string> {
    static bool check(lua_State* L, int i) { return isText(L, i); }
    static std::string get(lua_State* L, int i, const Link&) { return toText(L, i); }
};
template <> struct Arg<std::wstring> {
    static bool check(lua_State* L, int i) { return isText(L, i); }
    static std::wstring get(lua_State* L, int i, const Link&) { return toWide(L, i); }
};
template <class T>
    requires std::is_arithmetic_v<T>
struct Arg<T> {
    static bool check(lua_State* L, int i) { return isNumber(L, i); }
    static T get(lua_State* L, int i, const Link&) { return static_cast<T>(toNumber(L, i)); }
};

template <class R> struct Push {
    static int put(lua_State* L, const R& v)
    {
        if constexpr (std::is_same_v<R, bool>)
            pushBoolean(L, v);
        else if constexpr (std::is_arithmetic_v<R>)
            pushNumber(L, static_cast<double>(v));
        else if constexpr (std::is_same_v<R, std::string>)
            pushString(L, v);
        else if constexpr (std::is_same_v<R, std::wstring>)
            pushWide(L, v);
        else
            pushObject(L, v);
        return 1;
    }
};

/** One bound callable; `first` is the stack position of its first converted argument. */
class Invoker {
public:
    virtual ~Invoker() = default;
    virtual int call(lua_State* L, int first, const Link& link) const = 0;
};

template <class C, class R, class... A>
class MemberInvoker : public Invoker {
public:
    using Method = R (C::*)(A...);
    MemberInvoker(C* callee, Method method) : callee_(callee), method_(method) {}
    int call(lua_State* L, int first, const Link& link) const override
    {
        return invoke(L, first, link, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I>
    int invoke(lua_State* L, int first, const Link& link, std::index_sequence<I...>) const
    {
        // Every argument is tested, in order, before any is converted: a bad one stops the call untouched.
        int bad = 0;
        (void)((Arg<std::decay_t<A>>::check(L, first + static_cast<int>(I)) ||
                (bad = first + static_cast<int>(I), false)) &&
               ...);
        if (bad) throw ArgumentError{bad};
        // The converted values initialise the parameters directly: no copies on the way.
        if constexpr (std::is_void_v<R>) {
            (callee_->*method_)(Arg<std::decay_t<A>>::get(L, first + static_cast<int>(I), link)...);
            return 0;
        } else {
            return Push<std::decay_t<R>>::put(
                L, (callee_->*method_)(Arg<std::decay_t<A>>::get(L, first + static_cast<int>(I), link)...));
        }
    }
    C* callee_;
    Method method_;
};

/** What a registered method global carries: never freed, so a stale global finds a cleared binding. */
struct MethodSlot {
    ScriptClassBase* binding;  ///< null once the binding is destroyed
    const Invoker* invoker;
    size_t index;
    Link link;
};
}  // namespace detail

/**
 * The binding of one game class: its methods become Lua globals named
 * "class<N>_<method>", and each game object crosses into Lua as a table
 * holding "_ptr" and a copy of every method.
 *
 * The state records, out of the scripts' reach, which binding made each object table and for which
 * address: a method reaches only what its own binding made. Handed a table of another binding, or a
 * table holding a "_ptr" that no binding made (a script's copy, a forged table), it raises a Lua
 * error before anything is read; a table without "_ptr" holds no object, and the method answers as
 * it does for none. The address a method gets is the recorded one: a script that rewrites an
 * object's "_ptr" changes nothing it reaches.
 *
 * A class whose objects may die while scripts still hold them calls
 * trackObjects(true) and forgetObject() when one dies: a script calling a
 * method on such an object then gets a Lua error instead of reaching freed
 * memory, even when a new object later takes the same address.
 *
 * Owns: its invokers. The Lua globals stay in the state; calling one after
 * its binding is destroyed raises a Lua error.
 */
class ScriptClassBase {
public:
    ScriptClassBase();
    virtual ~ScriptClassBase();
    ScriptClassBase(const ScriptClassBase&) = delete;
    ScriptClassBase& operator=(const ScriptClassBase&) = delete;

    int getNumber() const { return number; }
    const std::string& getPrefix() const { return prefix; }
    std::string globalName(const char* name) const { return prefix + name; }
    const std::vector<std::string>& getMethodNames() const { return methodNames; }

    /**
     * Registers `method` of `callee` as the global prefix + `name`. The method
     * takes the script object (self) first, then its script arguments; a
     * script argument of the wrong type raises "bad argument #n to `name'".
     */
    template <class C, class R, class... A>
    void registerMethod(const char* name, C* callee, R (C::*method)(LuaPlus::LuaObject, A...))
    {
        addMethod(name, std::make_unique<detail::MemberInvoker<C, R, LuaPlus::LuaObject, A...>>(callee, method));
    }

    /** A script object for `object`, or nil for null. */
    LuaPlus::LuaObject createObject(void* object);

    /**
     * The address `object` was made for when this binding made it; null for anything else (nil,
     * another binding's object, a table a script made). For object arguments other than self.
     */
    void* objectOf(const LuaPlus::LuaObject& object) const;

    /// The bindings that exist now, in the order they were made.
    static std::vector<ScriptClassBase*> liveBindings();

    void trackObjects(bool on) { tracking = on; }
    /** The game object is gone: script objects made for it stop reaching it. */
    void forgetObject(void* object);

    /** Runs a registered method for a Lua call (used by the method globals). */
    int callMethod(lua_State* L, const detail::MethodSlot& slot);

private:
    void addMethod(const char* name, std::unique_ptr<detail::Invoker> invoker);
    bool isStale(lua_State* L, void* address) const;

    int number;
    std::string prefix;
    std::vector<std::string> methodNames;
    std::vector<std::string> globalNames;
    std::vector<std::unique_ptr<detail::Invoker>> invokers;
    std::vector<detail::MethodSlot*> slots;
    bool tracking = false;
    std::unordered_map<void*, double> liveSerials;  ///< tracked objects still alive, by address
    double nextSerial = 1;
};

/** The binding of class T: typed object creation and lookup. */
template <class T>
class ScriptClass : public ScriptClassBase {
public:
    LuaPlus::LuaObject createObject(T* object) { return ScriptClassBase::createObject(object); }
    /// The game object of a script object this binding made; null otherwise.
    T* objectOf(const LuaPlus::LuaObject& object) const { return static_cast<T*>(ScriptClassBase::objectOf(object)); }
};

/**
 * The address a binding made the script object `self` for; null when `self` is no object a binding
 * made (nil, a plain table, a script's copy of an object). Inside a method, self was checked to be
 * its binding's own before the method ran.
 */
void* getObjectPtr(const LuaPlus::LuaObject& self);

/**
 * Calls `body` for a Lua C function and turns what it throws into a Lua
 * error raised after the C++ frames are gone: an ArgumentError becomes
 * "bad argument #n to `name' (bad argument)", anything else its text.
 */
int guardedCall(lua_State* L, int (*body)(lua_State*, void*), void* context);

}  // namespace ScriptMgr
