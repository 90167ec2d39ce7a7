/** @file LuaObject.h A Lua value held from C++, safe to keep after its state is gone. */
#pragma once

#include <memory>
#include <string>

struct lua_State;

namespace LuaPlus {

/** What a LuaObject knows of its state: cleared when the state closes. */
struct StateLink {
    lua_State* state = nullptr;
};

/**
 * One Lua value (table, string, number, ...) kept alive in the state's
 * registry while this object exists.
 *
 * Reading and writing fields uses raw access, so no Lua code (and no Lua
 * error) can run from these calls. After the state is closed every object
 * reads as nil and releasing it does nothing, so late releases are harmless.
 */
class LuaObject {
public:
    LuaObject() = default;
    LuaObject(const LuaObject& other);
    LuaObject(LuaObject&& other) noexcept;
    LuaObject& operator=(const LuaObject& other);
    LuaObject& operator=(LuaObject&& other) noexcept;
    ~LuaObject();

    /** The value at `index` of the stack of the linked state, kept in the registry. */
    static LuaObject fromStack(const std::shared_ptr<StateLink>& link, int index);
    /**
     * The value at stack position `index` (absolute) without a registry entry,
     * for the length of one call into C++: a copy or move of it is a full,
     * registry-kept object, so a callee may keep what it is given. `link`
     * must outlive the borrowed object (the binding's links live forever).
     */
    static LuaObject borrow(const std::shared_ptr<StateLink>& link, int index);
    /** Pushes the value (nil when unbound or the state is gone). */
    void push(lua_State* L) const;
    lua_State* getCState() const;

    int type() const;  ///< the Lua type number; nil for unbound objects
    bool isNil() const;
    bool isTable() const;
    bool isString() const;  ///< a string value (numbers are not strings here)
    bool isNumber() const;
    bool isBoolean() const;
    bool isFunction() const;
    bool isLightUserData() const;

    std::string getString() const;  ///< strings and numbers as text; empty otherwise
    double getNumber() const;
    int getInteger() const;
    bool getBoolean() const;
    void* getLightUserData() const;

    /** A field of a table (nil for other values). */
    LuaObject getByName(const std::string& key) const;
    LuaObject operator[](const char* key) const { return getByName(key); }
    LuaObject getByIndex(int index) const;

    void setObject(const std::string& key, const LuaObject& value);
    void setNumber(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setBoolean(const std::string& key, bool value);
    void setLightUserData(const std::string& key, void* value);
    void setNil(const std::string& key);

    /** The light user datum under `key` of a table value; null otherwise. */
    void* getLightUserDataField(const char* key) const;

    /** Same Lua value (raw equality). */
    bool rawEquals(const LuaObject& other) const;

private:
    lua_State* live() const;
    /** Pushes the value onto its own state; false (nothing pushed) when unbound or gone. */
    bool pushSelf() const;
    template <class PushValue>
    void setField(const std::string& key, PushValue pushValue);

    std::shared_ptr<StateLink> link_;
    int ref_ = -1;    ///< registry reference; -1 = nil
    int stack_ = 0;   ///< stack position of a borrowed value; 0 = not borrowed
    const std::shared_ptr<StateLink>* borrowedLink_ = nullptr;  ///< link of a borrowed value, not copied
};

}  // namespace LuaPlus
