/** @file GroupScriptFunctions.cpp The mission script functions of mission groups: counting, killing and setting the units of a group. */
#include <string>

#include "core/diag/LogStream.h"
#include "core/memory/PtrArray.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/commands/UnitCommands.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/core/TLBaseUnit.h"
#include "units/squads/TLBaseSquad.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

namespace {

enum class GroupUnits { All, Living, LivingTop };

/// The units of the mission group in the unit manager's order (none without a manager).
PtrArray unitsOfGroup(int group, GroupUnits which)
{
    PtrArray units;
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return units;
    FILTER_UNITS_SQUADS filter;
    filter.missionGroup = group;
    if (which == GroupUnits::Living) filter.notAllFlags = UF_DEAD;
    if (which == GroupUnits::LivingTop) filter.noFlags = UF_DEAD | UF_SUB_UNIT;
    manager->getUnits(filter, &units);
    return units;
}

template <class Fn>
void forGroup(int group, GroupUnits which, Fn fn)
{
    const PtrArray units = unitsOfGroup(group, which);
    for (int i = 0; i < units.getCount(); ++i) fn(*units.get<TLBaseUnit>(i));
}

void setSelectedMissionGroup(int group)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_SELECTED;
    PtrArray units;
    manager->getUnits(filter, &units);
    for (int i = 0; i < units.getCount(); ++i) units.get<TLBaseUnit>(i)->setMissionGroupId(group);
}

void changeGroupId(int from, int to)
{
    forGroup(from, GroupUnits::Living, [to](TLBaseUnit& unit) { unit.setMissionGroupId(to); });
}

int unitsCountByGroup(int group, bool dead)
{
    if (!dead) return unitsOfGroup(group, GroupUnits::LivingTop).getCount();
    int count = 0;
    forGroup(group, GroupUnits::All, [&count](TLBaseUnit& unit) {
        if (unit.hasFlag(UF_DEAD) && !unit.hasFlag(UF_SUB_UNIT)) ++count;
    });
    return count;
}

int unitInGroup(int group, int index)
{
    const PtrArray units = unitsOfGroup(group, GroupUnits::LivingTop);
    if (index < 0 || index >= units.getCount()) return -1;
    return int(units.get<TLBaseUnit>(index)->getUnikalNumber());
}

int unitCountInAttack(int group)
{
    int count = 0;
    forGroup(group, GroupUnits::All, [&count](TLBaseUnit& unit) {
        if (unit.hasFlag(UF_IN_ATTACK)) ++count;
    });
    return count;
}

void killUnitGroup(int group, bool instant)
{
    forGroup(group, GroupUnits::LivingTop, [instant](TLBaseUnit& unit) { unit.kill(instant); });
}

void setHoldPosition(int group, bool on)
{
    forGroup(group, GroupUnits::Living, [on](TLBaseUnit& unit) { unit.setFlag(UF_HOLD_POSITION, on); });
}

void setGroupHoldPos(int group, bool on)
{
    forGroup(group, GroupUnits::LivingTop, [on](TLBaseUnit& unit) { unit.setFlag(UF_HOLD_POSITION, on); });
}

void setGroupNoAttack(int group, bool on)
{
    forGroup(group, GroupUnits::LivingTop, [on](TLBaseUnit& unit) {
        if (TLBaseSquad* squad = unit.getSquad()) squad->setNoAutoAttack(on);
    });
}

void setGroupPlayerId(int group, int player)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    const bool local = level && level->getMyPlayerId() == player;
    forGroup(group, GroupUnits::LivingTop, [player, local](TLBaseUnit& unit) {
        if (TLBaseSquad* squad = unit.getSquad()) squad->updatePanelIcon(player);
        if (local) unit.setFlag(UF_VISIBLE, true);
    });
}

float distanceFromPlayer(int group)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!level || !manager || level->getDirectControlUnit() == 0) return 0.0f;
    const TLBaseUnit* driven = manager->getUnitById(level->getDirectControlUnit());
    const PtrArray units = unitsOfGroup(group, GroupUnits::All);
    if (!driven || units.getCount() == 0) return 0.0f;
    return (units.get<TLBaseUnit>(0)->getPosition() - driven->getPosition()).length();
}

void setUnitHealth(int group, float health)
{
    forGroup(group, GroupUnits::All, [health](TLBaseUnit& unit) { unit.setHealth(health); });
}

void setGodModeForGroup(int group, bool on)
{
    forGroup(group, GroupUnits::All, [on](TLBaseUnit& unit) { unit.setGodMode(on); });
}

void setGodModeForPlayer(int player, bool on)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.notAllFlags = UF_DEAD;
    PtrArray units;
    manager->getUnits(filter, &units);
    for (int i = 0; i < units.getCount(); ++i) units.get<TLBaseUnit>(i)->setGodMode(on);
}

void queueGroupCommand(int kind, int group, std::string text)
{
    if (!CTacticLevel::getInstance()) return;
    if (kind < CMD_ATTACK_HOUSE || kind > CMD_CALL_FUNC) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "q_cmd_group: no script instruction of kind " << kind;
        OCC::LogStream::endl(log);
        return;
    }
    forGroup(group, GroupUnits::All, [&](TLBaseUnit& unit) { QueueUnitScriptCommand(unit, kind, text); });
}

}  // namespace

MISSION_SCRIPT_FUNCTION(q_cmd_group, queueGroupCommand)
MISSION_SCRIPT_FUNCTION(set_mission_group_id, setSelectedMissionGroup)
MISSION_SCRIPT_FUNCTION(change_group_id, changeGroupId)
MISSION_SCRIPT_FUNCTION(get_units_count_by_group, unitsCountByGroup)
MISSION_SCRIPT_FUNCTION(get_unit_in_group, unitInGroup)
MISSION_SCRIPT_FUNCTION(get_unit_count_in_attack, unitCountInAttack)
MISSION_SCRIPT_FUNCTION(kill_unit_group, killUnitGroup)
MISSION_SCRIPT_FUNCTION(set_hold_position, setHoldPosition)
MISSION_SCRIPT_FUNCTION(set_group_hold_pos, setGroupHoldPos)
MISSION_SCRIPT_FUNCTION(set_group_no_attack, setGroupNoAttack)
MISSION_SCRIPT_FUNCTION(set_group_player_id, setGroupPlayerId)
MISSION_SCRIPT_FUNCTION(get_dist_from_player, distanceFromPlayer)
MISSION_SCRIPT_FUNCTION(set_unit_health, setUnitHealth)
MISSION_SCRIPT_FUNCTION(set_god_mode_for_unit, setGodModeForGroup)
MISSION_SCRIPT_FUNCTION(set_god_mode_for_player, setGodModeForPlayer)

bool GroupScriptFunctionsRegistered()
{
    return ScriptFuncNamespaceget_units_count_by_group::registered && ScriptFuncNamespaceget_unit_in_group::registered &&
           ScriptFuncNamespacekill_unit_group::registered;
}
