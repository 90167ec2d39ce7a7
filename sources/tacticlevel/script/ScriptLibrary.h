/** @file ScriptLibrary.h How a mission script function is bound: its arguments checked and converted, its result pushed. */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptFunction.h"

struct lua_State;

/**
 * The calling convention of every mission script function: positional arguments, checked left to
 * right before the body runs. An int or float must be a Lua number (numeric text is refused; an
 * int is truncated toward zero and held to the int range, an unsigned keeps the low 32 bits of
 * the 64-bit whole number), a bool a Lua boolean, a string a string or a number (its text). The
 * first argument missing or of the wrong kind raises "bad argument #n to 'name' (bad argument)";
 * arguments beyond the declared ones are ignored. An int, float or bool result comes back as a
 * number or a boolean, a string result as a string, void as nothing.
 *
 * A function is registered by name in ObjectFactory<ScriptFuncBase> before the main entry
 * (MISSION_SCRIPT_FUNCTION); the start-up's createScriptFunctions binds its global. Bodies never
 * raise a Lua error: what they cannot find they answer with their neutral result.
 */
namespace scriptlib {

int pushValue(lua_State* L, int v);
int pushValue(lua_State* L, float v);
int pushValue(lua_State* L, bool v);
int pushValue(lua_State* L, const std::string& v);
/// The global `name` := the C function in the script manager's state (nothing without one).
void bindGlobal(const char* name, int (*function)(lua_State*));
/// The global `name` := the number in the script manager's state.
void bindNumber(const char* name, double value);

template <class T> struct Param;
template <> struct Param<int> {
    static bool check(lua_State* L, int i) { return ScriptMgr::detail::isNumber(L, i); }
    static int get(lua_State* L, int i)
    {
        const double v = ScriptMgr::detail::toNumber(L, i);
        if (std::isnan(v)) return 0;
        if (v >= 2147483647.0) return 2147483647;
        if (v <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(v);
    }
};
template <> struct Param<unsigned> {
    static bool check(lua_State* L, int i) { return ScriptMgr::detail::isNumber(L, i); }
    static unsigned get(lua_State* L, int i)
    {
        const double v = ScriptMgr::detail::toNumber(L, i);
        // Beyond the 64-bit range (or NaN) the conversion has no meaning: 0.
        if (!(v > -9.2e18 && v < 9.2e18)) return 0;
        return static_cast<unsigned>(static_cast<uint64_t>(static_cast<int64_t>(v)));
    }
};
template <> struct Param<float> {
    static bool check(lua_State* L, int i) { return ScriptMgr::detail::isNumber(L, i); }
    static float get(lua_State* L, int i) { return static_cast<float>(ScriptMgr::detail::toNumber(L, i)); }
};
template <> struct Param<bool> {
    static bool check(lua_State* L, int i) { return ScriptMgr::detail::isBoolean(L, i); }
    static bool get(lua_State* L, int i) { return ScriptMgr::detail::toBoolean(L, i); }
};
template <> struct Param<std::string> {
    static bool check(lua_State* L, int i) { return ScriptMgr::detail::isText(L, i); }
    static std::string get(lua_State* L, int i) { return ScriptMgr::detail::toText(L, i); }
};

template <auto F> struct Dispatch;
template <class R, class... A, R (*F)(A...)>
struct Dispatch<F> {
    static int body(lua_State* L, void*) { return run(L, std::index_sequence_for<A...>{}); }
    static int lua(lua_State* L) { return ScriptMgr::guardedCall(L, &body, nullptr); }

private:
    template <size_t... I>
    static int run(lua_State* L, std::index_sequence<I...>)
    {
        int bad = 0;
        (void)((Param<std::decay_t<A>>::check(L, int(I) + 1) || (bad = int(I) + 1, false)) && ...);
        if (bad) throw ScriptMgr::ArgumentError{bad};
        // Braced initialisation converts the arguments left to right.
        std::tuple<std::decay_t<A>...> args{Param<std::decay_t<A>>::get(L, int(I) + 1)...};
        if constexpr (std::is_void_v<R>) {
            F(std::get<I>(args)...);
            return 0;
        } else {
            return pushValue(L, F(std::get<I>(args)...));
        }
    }
};

}  // namespace scriptlib

/// Registers the function `fn` as the Lua global `luaName` (a bare name, also the factory key):
/// class ScriptFunc<luaName> in namespace ScriptFuncNamespace<luaName>, whose creator binds it.
#define MISSION_SCRIPT_FUNCTION(luaName, fn) SCRIPT_GLOBAL_FUNCTION(luaName, &scriptlib::Dispatch<fn>::lua)
