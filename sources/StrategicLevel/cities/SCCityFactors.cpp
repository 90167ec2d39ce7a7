/** @file SCCityFactors.cpp The factor record's script methods. */
#include "StrategicLevel/cities/SCCityFactors.h"

#include "StrategicLevel/cities/SLCityWorld.h"
#include "core/maths/MathUtil.h"
#include "engine/script/ScriptManager.h"

// Binds the city factor methods to their Lua names and carries values between scripts and
// CCityFactors. createObject wraps a record in a handle; a later script call brings that object
// back as self, and record turns it into the struct again, or into null once forget has dropped
// it. Most setters and getters go through the header's shared set and get, which store the value
// unchecked, while the epidemic bonus and the population are clamped here. A method needs its line
// in this constructor to be callable under its name.
SCCityFactors::SCCityFactors(SLCityWorld& world) : m_world(world)
{
    registerMethod("set_defaults", this, &SCCityFactors::setDefaults);
    registerMethod("get_table", this, &SCCityFactors::getTable);
    registerMethod("set_life_quality_bonus", this, &SCCityFactors::setLifeQualityBonus);
    registerMethod("get_life_quality_bonus", this, &SCCityFactors::getLifeQualityBonus);
    registerMethod("set_industry_bonus", this, &SCCityFactors::setIndustryBonus);
    registerMethod("get_industry_bonus", this, &SCCityFactors::getIndustryBonus);
    registerMethod("set_education_bonus", this, &SCCityFactors::setEducationBonus);
    registerMethod("get_education_bonus", this, &SCCityFactors::getEducationBonus);
    registerMethod("set_production_speed", this, &SCCityFactors::setProductionSpeed);
    registerMethod("get_production_speed", this, &SCCityFactors::getProductionSpeed);
    registerMethod("set_epidemic_bonus", this, &SCCityFactors::setEpidemicBonus);
    registerMethod("get_epidemic_bonus", this, &SCCityFactors::getEpidemicBonus);
    registerMethod("set_population", this, &SCCityFactors::setPopulation);
    registerMethod("get_population", this, &SCCityFactors::getPopulation);
    registerMethod("set_dpopulation", this, &SCCityFactors::setDPopulation);
    registerMethod("get_dpopulation", this, &SCCityFactors::getDPopulation);
    registerMethod("get_production_dissent", this, &SCCityFactors::getProductionDissent);
    registerMethod("set_production_dissent", this, &SCCityFactors::setProductionDissent);
    registerMethod("get_humanist_agitation", this, &SCCityFactors::getHumanistAgitation);
    registerMethod("set_humanist_agitation", this, &SCCityFactors::setHumanistAgitation);
    registerMethod("get_main_person_defence", this, &SCCityFactors::getMainPersonDefence);
    registerMethod("set_main_person_defence", this, &SCCityFactors::setMainPersonDefence);
    registerMethod("set_minimal_dissent", this, &SCCityFactors::setMinimalDissent);
}

// The qualified call reaches the base class's createObject, which this overload hides, and hands
// it the handle instead of the record's address.
LuaPlus::LuaObject SCCityFactors::createObject(CCityFactors* factors) { return ScriptClassBase::createObject(m_handles.handleOf(factors)); }

CCityFactors* SCCityFactors::record(const LuaPlus::LuaObject& self) const
{
    // Nil is tested before the object's pointer is asked for. Otherwise the pointer is a handle
    // that must be looked up, not cast to a record.
    return self.isNil() ? nullptr : m_handles.objectOf(ScriptMgr::getObjectPtr(self));
}

void SCCityFactors::setDefaults(LuaPlus::LuaObject self)
{
    if (CCityFactors* f = record(self)) f->setDefaults();
}

LuaPlus::LuaObject SCCityFactors::getTable(LuaPlus::LuaObject self)
{
    ScriptMgr::ScriptManager* scripts = m_world.scripts();
    // Without a script manager there is nothing to make a table with, and the nil object is
    // returned as it is.
    LuaPlus::LuaObject table = scripts ? scripts->createTableObject() : LuaPlus::LuaObject();
    const CCityFactors* f = record(self);
    // The table is made before this test, so an object whose record is gone answers with an empty
    // table that a script can still index.
    if (!f || table.isNil()) return table;
    // Everything but the epidemic bonus and the minimal dissent, in field order.
    const struct {
        // Scripts find the values under these names, so changing one breaks the scripts that read
        // it.
        const char* key;
        float value;
    } entries[] = {{"population", f->Population},
                   {"dpopulation", f->DPopulation},
                   {"life_quality", f->LifeQuality},
                   {"bonus_life_quality", f->BonusLifeQuality},
                   {"industry", f->Industry},
                   {"bonus_industry", f->BonusIndustry},
                   {"education", f->Education},
                   {"bonus_education", f->BonusEducation},
                   {"production_speed", f->ProductionSpeed},
                   {"separatism", f->Separatism},
                   {"state_separatism", f->StateSeparatism},
                   {"main_person_defence", f->MainPersonDefence},
                   {"production_dissent", f->ProductionDissent},
                   {"humanist_agitation", f->HumanistAgitation}};
    for (const auto& e : entries) table.setNumber(e.key, e.value);
    return table;
}

void SCCityFactors::setEpidemicBonus(LuaPlus::LuaObject self, float value)
{
    // Unlike the other bonuses this one is held to 0 to 100: 150 is stored as 100, -5 as 0.
    if (CCityFactors* f = record(self)) SetClampedFloat(f->BonusEpidemic, 0.0f, 100.0f, value);
}

void SCCityFactors::setPopulation(LuaPlus::LuaObject self, float value)
{
    // The same limits as a city's start population and as dismissSquad keep, so a script cannot
    // push the population past 10000.
    if (CCityFactors* f = record(self)) SetClampedFloat(f->Population, 0.0f, 10000.0f, value);
}
