/** @file CStrategicPlayerSC.h The script class through which strategic players cross into Lua. */
#pragma once

#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/players/script/SLScriptHandles.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SLPlayer;

/**
 * Makes the Lua object of an SLPlayer, which the players manager's globals, the level's script
 * object and the other script classes hand to scripts, and answers the player's own methods:
 * identity and relations, budget and resources, science, factors, the war AI's hooks.
 *
 * An object holds the player's id, not the player: once the players manager that had the player
 * is gone (forgetPlayers), its objects reach nobody, and every method gives the neutral answer
 * (−1, 0, false, "", nil, an empty budget table) instead of touching a freed player. A new
 * manager's players get objects of their own.
 *
 * The methods come in groups, each registered by one function, so that the libraries above the
 * players (cities, diplomacy, the AI) add theirs at install time with registerMethod and
 * playerOf; this class registers its own groups in its constructor. Method callees must outlive
 * this class (a stale method global then raises a Lua error).
 *
 * Owns: the handles of every object it made. Made by the level's script class (or, without one,
 * by the players manager). Main thread only.
 */
class CStrategicPlayerSC : public ScriptMgr::ScriptClass<void>,
                           public OCC::Singleton<CStrategicPlayerSC>,
                           public SLPlayerScriptFace {
public:
    CStrategicPlayerSC();
    ~CStrategicPlayerSC() override;

    /// The player's script object; nil for null.
    LuaPlus::LuaObject createObject(SLPlayer* player);
    LuaPlus::LuaObject playerObject(SLPlayer* player) override { return createObject(player); }
    /// The player behind a script object; null without "_ptr", for a foreign table, or once its manager is gone.
    SLPlayer* playerOf(const LuaPlus::LuaObject& self) const;
    /// The players' manager goes: every object made so far stops reaching a player.
    void forgetPlayers();

    // --- identity, status and relations
    void registerIdentityMethods();
    int get_id(LuaPlus::LuaObject self);
    std::string get_nation(LuaPlus::LuaObject self);
    std::wstring get_nation_w(LuaPlus::LuaObject self);
    bool is_live(LuaPlus::LuaObject self);
    bool is_enemy(LuaPlus::LuaObject self, int other);
    bool is_ally(LuaPlus::LuaObject self, int other);
    bool is_peace(LuaPlus::LuaObject self, int other);
    void make_dead(LuaPlus::LuaObject self);
    bool is_my_player(LuaPlus::LuaObject self);
    bool in_war(LuaPlus::LuaObject self);
    /// The player decides its prisoners' fates (its window for the local player).
    void process_captives(LuaPlus::LuaObject self);

    // --- budget, resources and science
    void registerBudgetMethods();
    /// {Industry, Science} of the budget's totals; of an empty budget without a player.
    LuaPlus::LuaObject get_resources(LuaPlus::LuaObject self);
    void add_resources(LuaPlus::LuaObject self, LuaPlus::LuaObject table);
    /// "Industry" or "Education" (science); any other name does nothing.
    void add_resource(LuaPlus::LuaObject self, std::string name, float amount);
    void add_education(LuaPlus::LuaObject self, float amount);
    void add_industry(LuaPlus::LuaObject self, float amount);
    float get_industry(LuaPlus::LuaObject self, std::string item);
    float get_education(LuaPlus::LuaObject self, std::string item);
    void add_industry_ex(LuaPlus::LuaObject self, float amount, std::string item);
    void add_education_ex(LuaPlus::LuaObject self, float amount, std::string item);
    /// While above 1 the science's day uses it in place of the player's daily research points.
    void force_science(LuaPlus::LuaObject self, float value);
    LuaPlus::LuaObject get_science(LuaPlus::LuaObject self);

    // --- factors
    void registerFactorMethods();
    /// A name outside the fifteen factors changes nothing (WARNING).
    void add_factor(LuaPlus::LuaObject self, std::string name, float value);
    /// 0 for a name outside the fifteen factors (WARNING).
    float get_factor(LuaPlus::LuaObject self, std::string name);

    // --- the war AI's hooks
    void registerWarAIMethods();
    void attack_weak_frontier_enemy_city(LuaPlus::LuaObject self);
    void update_american_landing(LuaPlus::LuaObject self, bool on);

private:
    slscript::ScriptIdHandles m_handles;  ///< by the player's id
};
