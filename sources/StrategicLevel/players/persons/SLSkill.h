/** @file SLSkill.h One skill of a person: which profession it belongs to, whether it is chosen, usable or reloading. */
#pragma once

#include "engine/script/LuaObject.h"

#include <string>
#include <utility>

/**
 * A skill a person learnt under one of its professions. What it does is written in Lua; the record
 * keeps what the system decides about it: chosen for use now, usable now, days left to reload, and
 * a scratch table the scripts keep with it. Owned by the person's abilities.
 */
struct SLSkill {
    SLSkill() = default;
    SLSkill(std::string skillName, std::string professionName) : name(std::move(skillName)), profession(std::move(professionName)) {}

    std::string name;          ///< a key of the "PersonSkills" table
    std::string profession;    ///< the profession it was learnt under
    bool selected = false;     ///< chosen for use now
    int reloadingTime = 0;     ///< days left until it can be used again
    bool enabled = true;       ///< may be used (false while reloading)
    LuaPlus::LuaObject params; ///< the scripts' table; nil for none
};
