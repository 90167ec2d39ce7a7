/** @file SLArmySC.h The script class through which armies cross into Lua. */
#pragma once

#include "StrategicLevel/players/script/SLScriptHandles.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <map>
#include <memory>
#include <string>

class SLArmy;

/**
 * Makes the Lua object of an army and carries out its 22 methods. A script object holds a handle
 * that outlives its army: once the army is gone (its person died, its city fell) the handle
 * points nowhere, and every method gives the neutral answer (0, false, nothing; is_empty true)
 * instead of reaching a freed army.
 */
class SLArmySC : public ScriptMgr::ScriptClass<void>, public OCC::Singleton<SLArmySC> {
public:
    SLArmySC();
    ~SLArmySC() override;

    /// The army's script object; nil for null.
    LuaPlus::LuaObject objectOf(SLArmy* army);
    /// The army behind a script object, or null (no "_ptr", a foreign table, an army that is gone).
    SLArmy* armyOf(const LuaPlus::LuaObject& self) const;
    /// The army is being deleted: its script objects stop reaching it.
    void forgetArmy(SLArmy* army);

    int add_squads(LuaPlus::LuaObject self, std::string text, std::string context);
    bool remove_rnd_squad(LuaPlus::LuaObject self);
    void remove_all_squads(LuaPlus::LuaObject self);
    bool can_add_squads(LuaPlus::LuaObject self, int n);
    int how_many_squads_can_add(LuaPlus::LuaObject self);
    bool is_empty(LuaPlus::LuaObject self);
    bool is_full(LuaPlus::LuaObject self);
    int get_count_units(LuaPlus::LuaObject self);
    int get_count_squads(LuaPlus::LuaObject self);
    int get_squads_count(LuaPlus::LuaObject self, std::string tableType);
    bool add_squad(LuaPlus::LuaObject self, std::string templateName);
    void set_squad_moral(LuaPlus::LuaObject self, double value, bool add);
    void add_squads_moral(LuaPlus::LuaObject self, double percent);
    void add_art_support_bonus(LuaPlus::LuaObject self, int delta);
    void apply_ammo_factor(LuaPlus::LuaObject self, double factor);
    void set_misinformation_factor(LuaPlus::LuaObject self, double factor);
    double get_misinformation_factor(LuaPlus::LuaObject self);
    void set_squads_limit(LuaPlus::LuaObject self, int n);
    void add_squads_from_army(LuaPlus::LuaObject self, LuaPlus::LuaObject other);
    void disband(LuaPlus::LuaObject self);
    void disband_random_squads(LuaPlus::LuaObject self, int n);
    double get_industry_cost(LuaPlus::LuaObject self);

private:
    slscript::ScriptHandles<SLArmy> m_handles;
};
