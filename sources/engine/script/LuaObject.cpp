/*
 * Holds a Lua value for C++ code in one of two ways: as a registry slot it owns, or as a borrowed
 * position on the Lua stack. Both reach the state through a shared link, so once the link's state
 * is null, values read as nil and writes do nothing. Accessors copy the value to the top of the
 * stack, work on the copy and pop it, leaving the stack as they found it. Copying or moving a
 * borrowed value turns it into an owned one.
 */
#include "engine/script/LuaObject.h"

#include <lua.hpp>

namespace LuaPlus {

lua_State* LuaObject::live() const
{
    const StateLink* l = borrowedLink_ ? borrowedLink_->get() : link_.get();
    return l ? l->state : nullptr;
}

// Pushes one value and returns true, or pushes nothing and returns false, so a caller must not pop
// after false. A held nil has no slot (ref_ is -1) and also gives false, which is why callers
// treat false as nil.
bool LuaObject::pushSelf() const
{
    lua_State* L = live();
    if (!L) return false;
    if (stack_)
        lua_pushvalue(L, stack_);
    else if (ref_ >= 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
        return false;
    return true;
}

LuaObject LuaObject::fromStack(const std::shared_ptr<StateLink>& link, int index)
{
    LuaObject o;
    o.link_ = link;
    if (lua_State* L = o.live()) {
        // luaL_ref pops what it stores, so a duplicate is pushed first and the caller's value
        // stays at `index`.
        lua_pushvalue(L, index);
        o.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);  // nil gives LUA_REFNIL (-1)
    }
    return o;
}

// Keeps the address of `link`, not a share in it: both `link` and the stack slot must outlive the
// result. `index` must be absolute, since later pushes would shift a negative one, and 0 stands
// for "not borrowed".
LuaObject LuaObject::borrow(const std::shared_ptr<StateLink>& link, int index)
{
    LuaObject o;
    o.borrowedLink_ = &link;
    o.stack_ = index;
    return o;
}

LuaObject::LuaObject(const LuaObject& other) : link_(other.borrowedLink_ ? *other.borrowedLink_ : other.link_)
{
    if (other.pushSelf()) ref_ = luaL_ref(live(), LUA_REGISTRYINDEX);
}

LuaObject::LuaObject(LuaObject&& other) noexcept : link_(other.borrowedLink_ ? *other.borrowedLink_ : other.link_)
{
    if (other.stack_) {
        // A borrowed value must not outlive its call: keep it properly.
        if (other.pushSelf()) ref_ = luaL_ref(live(), LUA_REGISTRYINDEX);
        return;
    }
    ref_ = other.ref_;
    // Without this, both destructors would release the same slot, and Lua could have given it to
    // another value in between. The source keeps its link and now reads as nil.
    other.ref_ = -1;
}

LuaObject& LuaObject::operator=(const LuaObject& other)
{
    if (this != &other) {
        LuaObject copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if (this == &other) return *this;
    // The copy assignment first builds an owned copy, whose stack_ is 0, so its own move passes
    // this test and the recursion ends.
    if (other.stack_) return *this = static_cast<const LuaObject&>(other);
    // Must come before link_ changes: the old slot belongs to the registry of the old link's
    // state.
    if (lua_State* L = live(); L && ref_ >= 0) luaL_unref(L, LUA_REGISTRYINDEX, ref_);
    link_ = other.link_;
    ref_ = other.ref_;
    stack_ = 0;
    borrowedLink_ = nullptr;
    other.ref_ = -1;
    return *this;
}

LuaObject::~LuaObject()
{
    if (lua_State* L = live(); L && ref_ >= 0) luaL_unref(L, LUA_REGISTRYINDEX, ref_);
}

// Pushes exactly one value whatever happens, with nil for a value of another state, so callers can
// count on the stack height.
void LuaObject::push(lua_State* L) const
{
    if (live() != L || !L || !pushSelf()) lua_pushnil(L);
}

lua_State* LuaObject::getCState() const { return live(); }

int LuaObject::type() const
{
    if (!pushSelf()) return LUA_TNIL;
    lua_State* L = live();
    const int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

bool LuaObject::isNil() const { return type() == LUA_TNIL; }
bool LuaObject::isTable() const { return type() == LUA_TTABLE; }
bool LuaObject::isString() const { return type() == LUA_TSTRING; }
bool LuaObject::isNumber() const { return type() == LUA_TNUMBER; }
bool LuaObject::isBoolean() const { return type() == LUA_TBOOLEAN; }
bool LuaObject::isFunction() const { return type() == LUA_TFUNCTION; }
bool LuaObject::isLightUserData() const { return type() == LUA_TLIGHTUSERDATA; }

// A number is given as its text (5 gives "5"), other types give an empty string. The length is
// passed on, so embedded zero bytes survive.
std::string LuaObject::getString() const
{
    if (!pushSelf()) return std::string();
    lua_State* L = live();
    std::string s;
    const int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        size_t n = 0;
        const char* p = lua_tolstring(L, -1, &n);  // converts only our pushed copy
        s.assign(p, n);
    }
    lua_pop(L, 1);
    return s;
}

// No conversion from text: the string "5" gives 0.0.
double LuaObject::getNumber() const
{
    if (!pushSelf()) return 0.0;
    lua_State* L = live();
    const double v = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return v;
}

// The fraction is cut toward zero: 2.9 gives 2, -2.9 gives -2.
int LuaObject::getInteger() const { return static_cast<int>(getNumber()); }

// Lua's truth, not a type check: 0 and "" are true, nil and false are not.
bool LuaObject::getBoolean() const
{
    if (!pushSelf()) return false;
    lua_State* L = live();
    const bool v = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return v;
}

void* LuaObject::getLightUserData() const
{
    if (!pushSelf()) return nullptr;
    lua_State* L = live();
    void* p = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return p;
}

void* LuaObject::getLightUserDataField(const char* key) const
{
    lua_State* L = live();
    if (L && stack_) {
        // The hot path of every bound method: self is still on the stack.
        if (lua_type(L, stack_) != LUA_TTABLE) return nullptr;
        lua_pushstring(L, key);
        lua_rawget(L, stack_);
        void* p = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
        lua_pop(L, 1);
        return p;
    }
    if (!pushSelf()) return nullptr;
    void* p = nullptr;
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushstring(L, key);
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) p = lua_touserdata(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return p;
}

LuaObject LuaObject::getByName(const std::string& key) const
{
    LuaObject v;
    // Set before any early return, so a missing field yields a nil that still knows its state.
    v.link_ = borrowedLink_ ? *borrowedLink_ : link_;
    if (!pushSelf()) return v;
    lua_State* L = live();
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushlstring(L, key.data(), key.size());
        lua_rawget(L, -2);
        v = fromStack(v.link_, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return v;
}

LuaObject LuaObject::getByIndex(int index) const
{
    LuaObject v;
    v.link_ = borrowedLink_ ? *borrowedLink_ : link_;
    if (!pushSelf()) return v;
    lua_State* L = live();
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_rawgeti(L, -1, index);
        v = fromStack(v.link_, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return v;
}

// `pushValue` must push exactly one value: lua_rawset expects the table at -3, the key at -2 and
// the value on top. Being raw, the write runs no __newindex of a script. A value that is not a
// table is left alone.
template <class PushValue>
void LuaObject::setField(const std::string& key, PushValue pushValue)
{
    if (!pushSelf()) return;
    lua_State* L = live();
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushlstring(L, key.data(), key.size());
        pushValue(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void LuaObject::setObject(const std::string& key, const LuaObject& value)
{
    setField(key, [&](lua_State* L) { value.push(L); });
}
void LuaObject::setNumber(const std::string& key, double value)
{
    setField(key, [&](lua_State* L) { lua_pushnumber(L, value); });
}
void LuaObject::setString(const std::string& key, const std::string& value)
{
    setField(key, [&](lua_State* L) { lua_pushlstring(L, value.data(), value.size()); });
}
void LuaObject::setBoolean(const std::string& key, bool value)
{
    setField(key, [&](lua_State* L) { lua_pushboolean(L, value); });
}
void LuaObject::setLightUserData(const std::string& key, void* value)
{
    setField(key, [&](lua_State* L) { lua_pushlightuserdata(L, value); });
}
// Assigning nil removes the key from the table.
void LuaObject::setNil(const std::string& key)
{
    setField(key, [&](lua_State* L) { lua_pushnil(L); });
}

bool LuaObject::rawEquals(const LuaObject& other) const
{
    lua_State* L = live();
    // Values of different states cannot be compared on one stack; they are equal only when both
    // read as nil, as two unbound objects do.
    if (!L || other.live() != L) return isNil() && other.isNil();
    push(L);
    other.push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

}  // namespace LuaPlus
