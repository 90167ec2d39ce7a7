/** @file SLPlayerCityMethods.cpp City bonuses, dissent and political systems as player methods. */
#include "StrategicLevel/cities/SLPlayerCityMethods.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <vector>

namespace {

using Self = LuaPlus::LuaObject;

// Turns the script object a method was called on into its player; the methods below start here,
// directly or through the two helpers that follow. The result is null when the players' script
// class does not exist or finds no player for the object, and each caller then does nothing or
// gives a neutral answer.
SLPlayer* cityMethodsPlayerOf(const Self& self)
{
    const CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance();
    return players ? players->playerOf(self) : nullptr;
}

// Looks the political system up by the player's id, so it needs both the player and the politics
// manager; if either is absent the result is null, which callers must test.
CPoliticSystem* cityMethodsPoliticsOf(const Self& self)
{
    const SLPlayer* player = cityMethodsPlayerOf(self);
    const SLPoliticsManager* politics = SLPoliticsManager::getInstance();
    return player && politics ? politics->getSystem(player->getId()) : nullptr;
}

/// Runs `change` on the factors of every city named in the player's list that the city manager knows.
template <class Change>
void cityMethodsForListed(const Self& self, Change change)
{
    const SLPlayer* player = cityMethodsPlayerOf(self);
    const SLCityManager* cities = SLCityManager::getInstance();
    if (!player || !cities) return;
    // The player's list holds names, not cities, so each is looked up and a name the manager does
    // not know is skipped. A name listed twice would be changed twice. The change runs while the
    // list is being walked, so it must touch only the factors and never move a city to another
    // player.
    for (const std::string& name : player->getCityNames())
        if (SLCity* city = cities->getCity(name)) change(city->getFactors());
}

/// The callee of the methods: it outlives every binding and holds nothing.
struct PlayerCityMethods {
    // The value is added to what is already there, without a limit: calls with 10 and 5 raise the
    // bonus by 15, and a negative value lowers it. Only cities listed at the time of the call are
    // changed.
    void add_industry_bonus(Self self, float value)
    {
        cityMethodsForListed(self, [value](CCityFactors& f) { f.BonusIndustry += value; });
    }
    void add_education_bonus(Self self, float value)
    {
        cityMethodsForListed(self, [value](CCityFactors& f) { f.BonusEducation += value; });
    }
    void add_life_quality_bonus(Self self, float value)
    {
        cityMethodsForListed(self, [value](CCityFactors& f) { f.BonusLifeQuality += value; });
    }
    void add_production_speed(Self self, float value)
    {
        cityMethodsForListed(self, [value](CCityFactors& f) { f.ProductionSpeed += value; });
    }
    void add_epidemic_bonus(Self self, float value)
    {
        // The sum is clamped at each call, so an addition cut off at a limit cannot be undone by
        // its opposite: 95 plus 10 is held at 100, and taking 10 away again leaves 90.
        cityMethodsForListed(self, [value](CCityFactors& f) { f.BonusEpidemic = std::clamp(f.BonusEpidemic + value, 0.0f, 100.0f); });
    }
    void add_dissent_level(Self self, float value)
    {
        const SLPlayer* player = cityMethodsPlayerOf(self);
        const SLCityManager* cities = SLCityManager::getInstance();
        if (!player || !cities) return;
        std::vector<SLCity*> owned;
        // Ownership is asked of the city manager by player id here, not read from the player's
        // list of names as for the bonuses, so the two groups of methods depend on different
        // records.
        cities->getCitiesOfPlayer(player->getId(), owned);
        // The setter takes a whole level, not a change, so the present level is read first: a
        // level of 30 and a value of 5 pass 35 on.
        for (SLCity* city : owned) city->getPolitics().setDissentLevel(city->getPolitics().getDissentLevel() + value);
    }
    // Lists the names of the other systems in the given faction, numbered from 1, with their
    // number under "Count". With no script manager no table can be made and an empty Lua object is
    // returned.
    Self get_politic_bloc(Self self, std::string faction)
    {
        ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
        if (!scripts) return Self();
        Self table = scripts->createTableObject();
        int count = 0;
        const CPoliticSystem* politics = cityMethodsPoliticsOf(self);
        // Without politics the set is null too, so inside the loop politics can be used without
        // another test.
        if (const std::set<int>* systems = politics ? politics->getFactionSystems(CPoliticSystem::getFactionId(faction)) : nullptr) {
            for (int id : *systems) {
                // The skip comes before the count goes up, which keeps the numbering free of gaps:
                // systems 1, 2 and 4 with 2 current give entries 1 and 2 and a Count of 2.
                if (id == politics->getCurrent()) continue;
                ++count;
                slscript::SetListEntry(table, count, CPoliticSystem::getSystemName(id));
            }
        }
        table.setNumber("Count", count);
        return table;
    }
    std::string get_current_politic_type(Self self)
    {
        const CPoliticSystem* politics = cityMethodsPoliticsOf(self);
        // System 0 stands in when the player has no politics, so the script still gets a name.
        return CPoliticSystem::getSystemName(politics ? politics->getCurrent() : 0);
    }
    void set_current_politic_type(Self self, std::string name, bool notify)
    {
        if (CPoliticSystem* politics = cityMethodsPoliticsOf(self)) politics->setCurrentPolitics(CPoliticSystem::getSystemId(name), notify);
    }
    // The name is that of a political system, not of a person: the factor is stored for the system
    // it translates to.
    void set_person_political_cost_factor(Self self, std::string name, float factor)
    {
        if (CPoliticSystem* politics = cityMethodsPoliticsOf(self)) politics->setPersonCostFactor(CPoliticSystem::getSystemId(name), factor);
    }
} s_playerCityMethods;

}  // namespace

namespace slcities {

void RegisterPlayerCityMethods(CStrategicPlayerSC& players)
{
    const std::vector<std::string>& names = players.getMethodNames();
    // One name answers for the whole group, since all ten are registered together below. Keep it
    // among them, or a second call would no longer be recognised.
    if (std::find(names.begin(), names.end(), "add_industry_bonus") != names.end()) return;
    // The bindings keep the address of the callee, which is why it is a static object and not a
    // local one.
    players.registerMethod("add_industry_bonus", &s_playerCityMethods, &PlayerCityMethods::add_industry_bonus);
    players.registerMethod("add_education_bonus", &s_playerCityMethods, &PlayerCityMethods::add_education_bonus);
    players.registerMethod("add_epidemic_bonus", &s_playerCityMethods, &PlayerCityMethods::add_epidemic_bonus);
    players.registerMethod("add_life_quality_bonus", &s_playerCityMethods, &PlayerCityMethods::add_life_quality_bonus);
    players.registerMethod("add_production_speed", &s_playerCityMethods, &PlayerCityMethods::add_production_speed);
    players.registerMethod("get_politic_bloc", &s_playerCityMethods, &PlayerCityMethods::get_politic_bloc);
    players.registerMethod("add_dissent_level", &s_playerCityMethods, &PlayerCityMethods::add_dissent_level);
    players.registerMethod("get_current_politic_type", &s_playerCityMethods, &PlayerCityMethods::get_current_politic_type);
    players.registerMethod("set_current_politic_type", &s_playerCityMethods, &PlayerCityMethods::set_current_politic_type);
    players.registerMethod("set_person_political_cost_factor", &s_playerCityMethods, &PlayerCityMethods::set_person_political_cost_factor);
}

}  // namespace slcities
