/** @file SCCityFactors.h The script class through which a city's factors cross into Lua. */
#pragma once

#include "StrategicLevel/cities/CCityFactors.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

/**
 * Makes the Lua object of a city's factor record and answers its methods: set_defaults, get_table,
 * the bonus, speed, population and multiplier getters and setters, set_minimal_dissent. A method
 * called on an object that holds no record does nothing and answers 0 (get_table an empty table).
 * Objects are tracked: a record's city forgets it when it dies.
 */
class SCCityFactors : public ScriptMgr::ScriptClass<CCityFactors>, public OCC::Singleton<SCCityFactors> {
public:
    SCCityFactors();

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
    static CCityFactors* record(const LuaPlus::LuaObject& self);
    static void set(const LuaPlus::LuaObject& self, float CCityFactors::*field, float value)
    {
        if (CCityFactors* f = record(self)) f->*field = value;
    }
    static float get(const LuaPlus::LuaObject& self, float CCityFactors::*field)
    {
        const CCityFactors* f = record(self);
        return f ? f->*field : 0.0f;
    }
};
