/** @file ScriptClass.h How a game class shows its methods and objects to Lua. */
#pragma once

#include "engine/LuaObject.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct lua_State;

namespace ScriptMgr {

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
double argNumber(lua_State* L, int index);            ///< numbers only, never numeric strings
std::string argString(lua_State* L, int index);       ///< strings and numbers
bool argBoolean(lua_State* L, int index);             ///< booleans only
LuaPlus::LuaObject argObject(lua_State* L, int index);  ///< anything
void pushNumber(lua_State* L, double v);
void pushBoolean(lua_State* L, bool v);
void pushString(lua_State* L, const std::string& v);
void pushObject(lua_State* L, const LuaPlus::LuaObject& v);
void pushWide(lua_State* L, const std::wstring& v);  ///< as UTF-8

template <class T> struct Arg;
template <> struct Arg<LuaPlus::LuaObject> {
    static LuaPlus::LuaObject get(lua_State* L, int i) { return argObject(L, i); }
};
template <> struct Arg<const LuaPlus::LuaObject&> : Arg<LuaPlus::LuaObject> {};
template <> struct Arg<bool> {
    static bool get(lua_State* L, int i) { return argBoolean(L, i); }
};
template <> struct Arg<std::string> {
    static std::string get(lua_State* L, int i) { return argString(L, i); }
};
template <> struct Arg<const std::string&> : Arg<std::string> {};
std::wstring argWide(lua_State* L, int index);
template <> struct Arg<std::wstring> {
    static std::wstring get(lua_State* L, int i) { return argWide(L, i); }
};
template <> struct Arg<const std::wstring&> : Arg<std::wstring> {};
template <class T>
    requires std::is_arithmetic_v<T>
struct Arg<T> {
    static T get(lua_State* L, int i) { return static_cast<T>(argNumber(L, i)); }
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
    virtual int call(lua_State* L, int first) const = 0;
};

template <class C, class R, class... A>
class MemberInvoker : public Invoker {
public:
    using Method = R (C::*)(A...);
    MemberInvoker(C* callee, Method method) : callee_(callee), method_(method) {}
    int call(lua_State* L, int first) const override
    {
        return invoke(L, first, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I>
    int invoke(lua_State* L, int first, std::index_sequence<I...>) const
    {
        // Every argument is converted before the call, so a bad one stops it untouched.
        std::tuple<std::decay_t<A>...> args{Arg<std::decay_t<A>>::get(L, first + static_cast<int>(I))...};
        if constexpr (std::is_void_v<R>) {
            (callee_->*method_)(std::get<I>(std::move(args))...);
            return 0;
        } else {
            return Push<std::decay_t<R>>::put(L, (callee_->*method_)(std::get<I>(std::move(args))...));
        }
    }
    C* callee_;
    Method method_;
};
}  // namespace detail

/**
 * The binding of one game class: its methods become Lua globals named
 * "class<N>_<method>", and each game object crosses into Lua as a table
 * holding "_ptr" and a copy of every method.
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

    void trackObjects(bool on) { tracking = on; }
    /** The game object is gone: script objects made for it stop reaching it. */
    void forgetObject(void* object);

    /** Runs method `index` for a Lua call (used by the registered globals). */
    int callMethod(lua_State* L, size_t index);
    static ScriptClassBase* find(int number);

private:
    void addMethod(const char* name, std::unique_ptr<detail::Invoker> invoker);
    bool isStale(lua_State* L) const;

    int number;
    std::string prefix;
    std::vector<std::string> methodNames;
    std::vector<std::string> globalNames;
    std::vector<std::unique_ptr<detail::Invoker>> invokers;
    bool tracking = false;
    std::unordered_map<void*, double> liveSerials;  ///< tracked objects still alive, by address
    double nextSerial = 1;
};

/** The binding of class T: typed object creation and lookup. */
template <class T>
class ScriptClass : public ScriptClassBase {
public:
    LuaPlus::LuaObject createObject(T* object) { return ScriptClassBase::createObject(object); }
};

/** The address under "_ptr" of a script object; null when `self` has none. */
void* getObjectPtr(const LuaPlus::LuaObject& self);

/**
 * Calls `body` for a Lua C function and turns what it throws into a Lua
 * error raised after the C++ frames are gone: an ArgumentError becomes
 * "bad argument #n to `name' (bad argument)", anything else its text.
 */
int guardedCall(lua_State* L, int (*body)(lua_State*, void*), void* context);

}  // namespace ScriptMgr
