/** @file SLPersonSC.h The script class through which persons cross into Lua. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <map>
#include <memory>
#include <string>

class SLPerson;

/**
 * Makes the Lua object of a person. An object holds the person's id, not the person: a person
 * removed from the manager (or a manager made anew) leaves its objects reaching nobody, and every
 * method then gives the neutral answer (−1, "", false) instead of touching a freed person.
 *
 * The methods so far are the person's identity and state; the others of the person's script class
 * come with the person's commands. Made and owned by the person manager's script class.
 */
class SLPersonSC : public ScriptMgr::ScriptClass<void>, public OCC::Singleton<SLPersonSC> {
public:
    SLPersonSC();
    ~SLPersonSC() override;

    /// The person's script object; nil for null.
    LuaPlus::LuaObject objectOf(SLPerson* person);
    /// The person behind a script object, or null (no "_ptr", a foreign table, a person that is gone).
    SLPerson* personOf(const LuaPlus::LuaObject& self) const;

    int get_id(LuaPlus::LuaObject self);
    std::string get_name(LuaPlus::LuaObject self);
    int get_player_id(LuaPlus::LuaObject self);
    bool in_game(LuaPlus::LuaObject self);
    bool is_dead(LuaPlus::LuaObject self);

private:
    struct Handle {
        int id;
    };
    std::map<int, std::unique_ptr<Handle>> m_handles;  ///< one per person id ever handed out
};
