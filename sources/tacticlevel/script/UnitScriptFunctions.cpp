/** @file UnitScriptFunctions.cpp The mission script functions of units and squads: making, placing, killing and counting them. */
#include <cstdint>
#include <string>

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "core/memory/PtrArray.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

namespace {

/// The first unit of the squad `create_squad` made last, by number: a deleted unit is simply not found.
uint32_t s_lastCreatedUnit = 0;

TLUnitManager* unitManager() { return TLUnitManager::getInstance(); }

TLBaseSquad* squadOfScript(int id)
{
    TLUnitManager* manager = unitManager();
    return manager && id >= 0 ? manager->getSquadById(uint32_t(id)) : nullptr;
}

TLBaseUnit* unitOfScript(int id)
{
    TLUnitManager* manager = unitManager();
    return manager && id >= 0 ? manager->getUnitById(uint32_t(id)) : nullptr;
}

/// The units the filter accepts (none without a unit manager).
PtrArray unitsOfFilter(const FILTER_UNITS_SQUADS& filter)
{
    PtrArray units;
    if (TLUnitManager* manager = unitManager()) manager->getUnits(filter, &units);
    return units;
}

int createSquad(int player, int group, std::string templateName, float x, float y, float z)
{
    TLUnitManager* manager = unitManager();
    if (!manager) return -1;
    TLBaseSquad* squad = manager->createSquad(templateName, player, false);
    if (!squad) return -1;
    if (squad->getUnitCount() == 0) {
        // A squad without a single unit is no squad for a script: nothing changes.
        manager->deleteSquad(squad);
        return -1;
    }
    squad->placeAt(Vector3(x, y, z));
    squad->updatePanelIcon(player);
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (TLBaseUnit* unit = squad->getUnit(i)) unit->setMissionGroupId(group);
    TLBaseUnit* first = squad->getUnit(0);
    s_lastCreatedUnit = first ? first->getUnikalNumber() : 0;
    return int(squad->getUnikalNumber());
}

void setLastUnitRotation(float x, float y, float z, float w)
{
    if (s_lastCreatedUnit == 0) return;
    if (TLBaseUnit* unit = unitOfScript(int(s_lastCreatedUnit))) unit->setRotation(Quaternion(x, y, z, w));
}

void killUnit(int id)
{
    if (TLBaseUnit* unit = unitOfScript(id)) unit->kill(false);
}

void killSquad(int id, bool instant)
{
    if (TLBaseSquad* squad = squadOfScript(id)) squad->killAll(instant);
}

void killUnitsOfPlayer(int player)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.notAllFlags = UF_DEAD;
    const PtrArray units = unitsOfFilter(filter);
    for (int i = 0; i < units.getCount(); ++i) units.get<TLBaseUnit>(i)->kill(true);
}

void setUnitPosition(int id, float x, float y, float z)
{
    if (TLBaseUnit* unit = unitOfScript(id)) unit->setPosition(Vector3(x, y, z));
}

void setSquadSpeed(int id, float speed)
{
    if (TLBaseSquad* squad = squadOfScript(id))
        for (int i = 0; i < squad->getUnitCount(); ++i)
            if (TLBaseUnit* unit = squad->getUnit(i)) unit->setSpeed(speed);
}

void setSquadNoAttack(int id, bool on)
{
    if (TLBaseSquad* squad = squadOfScript(id)) squad->setNoAutoAttack(on);
}

void setClearScriptQueueTarget(int id, bool on)
{
    if (TLBaseSquad* squad = squadOfScript(id))
        for (int i = 0; i < squad->getUnitCount(); ++i)
            if (TLBaseUnit* unit = squad->getUnit(i)) unit->setClearScriptQueueOnOrder(on);
}

int squadsCount(int player)
{
    TLUnitManager* manager = unitManager();
    if (!manager) return 0;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD;
    return manager->getSquads(filter);
}

int aliveUnitsInSquad(int id)
{
    TLBaseSquad* squad = squadOfScript(id);
    if (!squad) return 0;
    int alive = 0;
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (TLBaseUnit* unit = squad->getUnit(i); unit && !unit->hasFlag(UF_DEAD)) ++alive;
    return alive;
}

int unitsCount(int player, float x, float z, float radius, std::string squadType)
{
    TLUnitManager* manager = unitManager();
    if (!manager) return 0;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD | UF_SUB_UNIT;
    if (radius > 0.0f) filter.setArea(Vector3(x, 100.0f, z), radius, false);
    filter.squadTypeName = squadType;
    return manager->getUnits(filter);
}

int unitsCountByTemplate(int player, std::string name)
{
    TLUnitManager* manager = unitManager();
    if (!manager) return 0;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.notAllFlags = UF_DEAD;
    // An empty name would match every unit: no unit has an empty template name.
    if (name.empty()) return 0;
    filter.templateName = name;
    return manager->getUnits(filter);
}

}  // namespace

MISSION_SCRIPT_FUNCTION(create_squad, createSquad)
MISSION_SCRIPT_FUNCTION(set_q_last_unit, setLastUnitRotation)
MISSION_SCRIPT_FUNCTION(kill_unit, killUnit)
MISSION_SCRIPT_FUNCTION(kill_squad, killSquad)
MISSION_SCRIPT_FUNCTION(kill_units, killUnitsOfPlayer)
MISSION_SCRIPT_FUNCTION(tl_set_unit_pos, setUnitPosition)
MISSION_SCRIPT_FUNCTION(set_squad_speed, setSquadSpeed)
MISSION_SCRIPT_FUNCTION(set_squad_no_attack, setSquadNoAttack)
MISSION_SCRIPT_FUNCTION(set_clear_script_queue_target, setClearScriptQueueTarget)
MISSION_SCRIPT_FUNCTION(get_squads_count, squadsCount)
MISSION_SCRIPT_FUNCTION(get_alive_units_in_squad, aliveUnitsInSquad)
MISSION_SCRIPT_FUNCTION(get_units_count, unitsCount)
MISSION_SCRIPT_FUNCTION(get_units_count_by_nameid, unitsCountByTemplate)

bool UnitScriptFunctionsRegistered()
{
    return ScriptFuncNamespacecreate_squad::registered && ScriptFuncNamespaceget_squads_count::registered &&
           ScriptFuncNamespaceget_units_count::registered && ScriptFuncNamespacekill_unit::registered;
}
