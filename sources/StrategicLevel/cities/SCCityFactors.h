/** @file SCCityFactors.h The script class through which a city's factors cross into Lua. */
#pragma once

#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/players/script/SLScriptHandles.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

class SLCityWorld;

/**
 * Makes the Lua object of a city's factor record and answers its methods: set_defaults, get_table,
 * the bonus, speed, population and multiplier getters and setters, set_minimal_dissent. A method
 * called on an object that holds no record does nothing and answers 0 (get_table an empty table).
 * An object holds a handle, not the record: a record's city forgets it when it dies, and a script
 * that kept its object then gets those neutral answers instead of reaching freed memory.
 *
 * Owns: its bindings and the handles of the records it showed. Main thread only.
 */
class SCCityFactors : public ScriptMgr::ScriptClass<CCityFactors>, public OCC::Singleton<SCCityFactors> {
public:
    explicit SCCityFactors(SLCityWorld& world);

    /// The record's script object; nil for null.
    LuaPlus::LuaObject createObject(CCityFactors* factors);
    /// The record goes: the script objects made for it stop reaching it.
    void forget(const CCityFactors* factors) { m_handles.forget(factors); }

    void setDefaults(LuaPlus::LuaObject self);
    LuaPlus::LuaObject getTable(LuaPlus::LuaObject self);
    void setLifeQualityBonus(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::BonusLifeQuality, value); }
    float getLifeQualityBonus(LuaPlus::LuaObject self) { return get(self, &CCityFactors::BonusLifeQuality); }
    void setIndustryBonus(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::BonusIndustry, value); }
    float getIndustryBonus(LuaPlus::LuaObject self) { return get(self, &CCityFactors::BonusIndustry); }
    void setEducationBonus(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::BonusEducation, value); }
    float getEducationBonus(LuaPlus::LuaObject self) { return get(self, &CCityFactors::BonusEducation); }
    void setProductionSpeed(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::ProductionSpeed, value); }
    float getProductionSpeed(LuaPlus::LuaObject self) { return get(self, &CCityFactors::ProductionSpeed); }
    void setEpidemicBonus(LuaPlus::LuaObject self, float value);
    float getEpidemicBonus(LuaPlus::LuaObject self) { return get(self, &CCityFactors::BonusEpidemic); }
    void setPopulation(LuaPlus::LuaObject self, float value);
    float getPopulation(LuaPlus::LuaObject self) { return get(self, &CCityFactors::Population); }
    void setDPopulation(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::DPopulation, value); }
    float getDPopulation(LuaPlus::LuaObject self) { return get(self, &CCityFactors::DPopulation); }
    float getProductionDissent(LuaPlus::LuaObject self) { return get(self, &CCityFactors::ProductionDissent); }
    void setProductionDissent(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::ProductionDissent, value); }
    float getHumanistAgitation(LuaPlus::LuaObject self) { return get(self, &CCityFactors::HumanistAgitation); }
    void setHumanistAgitation(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::HumanistAgitation, value); }
    float getMainPersonDefence(LuaPlus::LuaObject self) { return get(self, &CCityFactors::MainPersonDefence); }
    void setMainPersonDefence(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::MainPersonDefence, value); }
    void setMinimalDissent(LuaPlus::LuaObject self, float value) { set(self, &CCityFactors::MinimalDissent, value); }

private:
    SLCityWorld& m_world;

    CCityFactors* record(const LuaPlus::LuaObject& self) const;
    void set(const LuaPlus::LuaObject& self, float CCityFactors::*field, float value) const
    {
        if (CCityFactors* f = record(self)) f->*field = value;
    }
    float get(const LuaPlus::LuaObject& self, float CCityFactors::*field) const
    {
        const CCityFactors* f = record(self);
        return f ? f->*field : 0.0f;
    }

    slscript::ScriptHandles<CCityFactors> m_handles;
};
