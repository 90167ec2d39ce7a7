/** @file LuaAttrConversions.cpp Lua tables to and from positions, colours, attribute trees and string lists. */
#include "app/shell/LuaAttrConversions.h"

#include "engine/script/ScriptManager.h"
#include "platform/Text.h"

#include <cmath>

#include <lua.hpp>

namespace luaconv {

namespace {

// Translates between Lua tables and the engine's vectors, colours, attribute trees and string
// lists. Vectors and colours go through two small helpers, one reading a field with a fallback and
// one building a table from parallel arrays. Attribute trees are walked recursively on the raw Lua
// stack: the entry points reserve stack room, put the top table in place through a helper or a
// push, and pop it at the end, so the stack keeps its height across a call. String lists use an
// object whose children are named by decimal index and never touch Lua.
float numberFieldOr(const LuaPlus::LuaObject& table, const char* key, float fallback)
{
    const LuaPlus::LuaObject field = table.getByName(key);
    return field.isNil() ? fallback : float(field.getNumber());
}

// keys[i] names values[i], so both arrays must hold at least `count` entries; nothing here checks
// that.
LuaPlus::LuaObject tableOfNumbers(const char* const* keys, const float* values, int count)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return LuaPlus::LuaObject();
    LuaPlus::LuaObject table = scripts->createTableObject();
    for (int i = 0; i < count; ++i) table.setNumber(keys[i], double(values[i]));
    return table;
}

// Pushes a table built from the object's children; the caller guarantees stack room for one more
// level. Attribute trees hold no cycles of their own, but the depth limit keeps a hand-made one finite.
void pushObjectAsTable(lua_State* L, const AttrHolder& object, int depth)
{
    // The table is pushed before the limits are tested, so every call leaves exactly one value for
    // the caller's lua_setfield or lua_pop. The top object has depth 0; an object at depth 100
    // therefore still appears, as an empty table.
    lua_newtable(L);
    if (depth >= kMaxTableDepth || !lua_checkstack(L, 4)) return;
    for (const auto& [childName, child] : object) {
        if (!child) continue;
        switch (child->getType()) {
        case Attr::TYPE_BOOLEAN:
            lua_pushboolean(L, OCC::SmartPtr<Attr::BoolAttribute>::staticCast(child)->getValue() ? 1 : 0);
            break;
        case Attr::TYPE_WIDESTRING: {
            const std::string text =
                plat::wideToUtf8(OCC::SmartPtr<Attr::WideStringAttribute>::staticCast(child)->getValue());
            // The length is passed explicitly, so zero bytes inside a text survive. The named
            // local keeps the bytes alive until Lua has copied them.
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
        case Attr::TYPE_INTEGER:
            lua_pushnumber(L, double(OCC::SmartPtr<Attr::IntAttribute>::staticCast(child)->getValue()));
            break;
        case Attr::TYPE_FLOAT:
            lua_pushnumber(L, OCC::SmartPtr<Attr::FloatAttribute>::staticCast(child)->getValue());
            break;
        case Attr::TYPE_STRING: {
            const std::string text = OCC::SmartPtr<Attr::StringAttribute>::staticCast(child)->getValue();
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
        case Attr::TYPE_OBJECT:
            pushObjectAsTable(L, AttrHolder::fromAttribute(child), depth + 1);
            break;
        default:
            // This `continue` belongs to the for loop and skips lua_setfield. Nothing was pushed
            // for this child, so reaching that call would take the table itself for the value.
            continue;  // binary data has no table form
        }
        // Pops the value, which leaves the table on top again for the next child.
        lua_setfield(L, -2, childName.c_str());
    }
}

// Names a child after its key without changing the key on the stack. Fractions are cut towards
// zero, so 2.7 becomes "2"; a key that is neither string nor number, such as a boolean, becomes
// "0".
std::string keyName(lua_State* L, int keyIndex)
{
    if (lua_type(L, keyIndex) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, keyIndex, &length);
        return std::string(text, length);
    }
    // Converting the key in place would confuse lua_next; read the number instead.
    const lua_Number number = lua_type(L, keyIndex) == LUA_TNUMBER ? lua_tonumber(L, keyIndex) : 0.0;
    // Infinity is a possible Lua key, and casting it or a huge number to long long would be
    // undefined. The bound lies just below 2^53, up to which a double holds every whole number
    // exactly.
    if (!std::isfinite(number) || std::fabs(number) > 9.0e15) return "0";
    return std::to_string((long long)number);
}

// Fills `object` from the table at stack index `tableIndex` (absolute). `openTables` holds the
// tables being converted on the way down from the top.
void fillFromTable(lua_State* L, int tableIndex, const AttrHolder& object, std::vector<const void*>& openTables)
{
    // The number of open tables doubles as the depth. Returning here happens before anything is
    // pushed on either stack, so there is nothing to undo.
    if (int(openTables.size()) >= kMaxTableDepth || !lua_checkstack(L, 4)) return;
    openTables.push_back(lua_topointer(L, tableIndex));
    lua_pushnil(L);
    while (lua_next(L, tableIndex) != 0) {
        // An absolute index stays valid while the nested call pushes above it; the key lies
        // directly below the value.
        const int valueIndex = lua_gettop(L);
        const std::string name = keyName(L, valueIndex - 1);
        Attr::AttributePtr child;
        switch (lua_type(L, valueIndex)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, valueIndex, &length);
            child = Attr::createAttribute(Attr::TYPE_STRING, name);
            OCC::SmartPtr<Attr::StringAttribute>::staticCast(child)->setValue(std::string(text, length));
            break;
        }
        case LUA_TNUMBER:
            child = Attr::createAttribute(Attr::TYPE_FLOAT, name);
            // Numbers are rounded to float precision on the way in: 16777217 is stored as
            // 16777216. An integer attribute sent to Lua and back therefore returns as a float
            // attribute.
            OCC::SmartPtr<Attr::FloatAttribute>::staticCast(child)->setValue(double(float(lua_tonumber(L, valueIndex))));
            break;
        case LUA_TBOOLEAN:
            child = Attr::createAttribute(Attr::TYPE_BOOLEAN, name);
            OCC::SmartPtr<Attr::BoolAttribute>::staticCast(child)->setValue(lua_toboolean(L, valueIndex) != 0);
            break;
        case LUA_TTABLE: {
            const void* table = lua_topointer(L, valueIndex);
            bool open = false;
            for (const void* t : openTables) open = open || t == table;
            // Leaves the switch with `child` still null, so just this field is dropped and the
            // loop goes on. For t = {a = 1} with t.me = t, the result has the one child "a".
            if (open) break;  // a table inside itself: the inner copy would never end
            AttrHolder nested = AttrHolder::createObject(name);
            fillFromTable(L, valueIndex, nested, openTables);
            child = nested.asAttribute();
            break;
        }
        default:
            break;  // functions, user data and threads have no attribute form
        }
        if (child) object.addAttribute(child);
        // Removes the value but keeps the key, which lua_next needs to find the following entry.
        lua_pop(L, 1);
    }
    // Only the tables on the current path stay recorded, so one table reached through two sibling
    // fields is converted twice and not mistaken for a cycle.
    openTables.pop_back();
}

} // namespace

// Each component falls back on its own: {y = 5} with the fallback (1, 2, 3) gives (1, 5, 3).
Vector3 LuaTableToVector3(const LuaPlus::LuaObject& value, const Vector3& fallback)
{
    if (value.isNil()) return fallback;
    return Vector3(numberFieldOr(value, "x", fallback.x), numberFieldOr(value, "y", fallback.y),
                   numberFieldOr(value, "z", fallback.z));
}

LuaPlus::LuaObject Vector3ToLuaTable(const Vector3& v)
{
    static const char* const keys[] = {"x", "y", "z"};
    const float values[] = {v.x, v.y, v.z};
    return tableOfNumbers(keys, values, 3);
}

Colour LuaTableToColour(const LuaPlus::LuaObject& value, const Colour& fallback)
{
    if (value.isNil()) return fallback;
    return Colour(numberFieldOr(value, "r", fallback.r), numberFieldOr(value, "g", fallback.g),
                  numberFieldOr(value, "b", fallback.b), numberFieldOr(value, "a", fallback.a));
}

LuaPlus::LuaObject ColourToLuaTable(const Colour& c)
{
    static const char* const keys[] = {"r", "g", "b", "a"};
    const float values[] = {c.r, c.g, c.b, c.a};
    return tableOfNumbers(keys, values, 4);
}

void AttributeToLuaTable(const AttrHolder& object, LuaPlus::LuaObject& target)
{
    if (!object) return;
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    lua_State* L = scripts->getState();
    if (!lua_checkstack(L, 8)) return;
    pushObjectAsTable(L, object, 0);
    // `target` is assigned only here, after every early return, and while the finished table is
    // still on the stack.
    target = LuaPlus::LuaObject::fromStack(scripts->getLink(), -1);
    lua_pop(L, 1);
}

AttrHolder LuaTableToAttribute(const LuaPlus::LuaObject& value, const std::string& name)
{
    AttrHolder result = AttrHolder::createObject(name);
    // The state comes from the value itself, not from the script manager, so this direction works
    // without a running manager.
    lua_State* L = value.getCState();
    if (!L || !value.isTable() || !lua_checkstack(L, 8)) return result;
    value.push(L);
    std::vector<const void*> openTables;
    // The table was just pushed, so the stack top is the absolute index that fillFromTable asks
    // for.
    fillFromTable(L, lua_gettop(L), result, openTables);
    lua_pop(L, 1);
    return result;
}

AttrHolder StringListToAttribute(const std::vector<std::string>& strings, const std::string& name)
{
    AttrHolder result = AttrHolder::createObject(name);
    for (size_t i = 0; i < strings.size(); ++i) {
        Attr::StringPtr child = result.getStringAttribute(std::to_string(i), true);
        if (child) child->setValue(strings[i]);
    }
    return result;
}

// Looks children up by name, so their storage order does not matter. The list gets one entry per
// child counted, and an unusable child keeps its place: "0" = "a" and a float "1" give {"a", ""}.
void AttributeToStringList(const AttrHolder& object, std::vector<std::string>& strings)
{
    // Cleared before the holder is tested, so an empty holder yields an empty list, not the old
    // contents.
    strings.clear();
    if (!object) return;
    const int32_t count = object.getAttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        const Attr::AttributePtr& child = object.getAttribute(std::to_string(i));
        if (child && child->getType() == Attr::TYPE_STRING)
            strings.push_back(OCC::SmartPtr<Attr::StringAttribute>::staticCast(child)->getValue());
        else
            strings.push_back(std::string());
    }
}

} // namespace luaconv
