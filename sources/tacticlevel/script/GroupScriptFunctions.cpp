/** @file GroupScriptFunctions.cpp The mission script functions of mission groups: counting, killing and setting the units of a group. */
#include <charconv>
#include <set>
#include <string>

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/commands/AICommand.h"
#include "units/vehicles/TLTankUnit.h"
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

// Applies mission script calls to the units that carry a group number, and to zones and paths
// looked up by name in the level's entities. Units are gathered through unitsOfGroup, or through
// livingUnitsOfGroupIn when a zone limits them, and forGroup runs a small function on each unit
// found. The GroupUnits value decides whether dead units and sub-units take part, and it differs
// between handlers that otherwise look alike. Without a unit manager no unit is changed and the
// counts are 0.
const LevelEntitiesPart* MissionEntitiesOfLevel()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getParts().entities.get() : nullptr;
}

namespace {

// Which units of a group take part: all, those not dead, or those neither dead nor flagged as
// sub-units. A living gun with four living men flagged as sub-units, all in the group, makes five
// under Living and one under LivingTop.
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
    // The list is complete before fn first runs, so fn may change a unit's group or flags without
    // upsetting the walk; changeGroupId relies on this.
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
    // Dead units keep the old number, so they still appear in the old group's count of the dead
    // after the living have moved on.
    forGroup(from, GroupUnits::Living, [to](TLBaseUnit& unit) { unit.setMissionGroupId(to); });
}

// Counts units that are not sub-units, either the living or the dead. For three tanks, one of them
// dead, the answer is 2 with dead false and 1 with dead true, whatever crew is flagged as
// sub-units.
int unitsCountByGroup(int group, bool dead)
{
    if (!dead) return unitsOfGroup(group, GroupUnits::LivingTop).getCount();
    int count = 0;
    forGroup(group, GroupUnits::All, [&count](TLBaseUnit& unit) {
        if (unit.hasFlag(UF_DEAD) && !unit.hasFlag(UF_SUB_UNIT)) ++count;
    });
    return count;
}

// Uses the same list as the living count above, so a script can walk indexes from 0 to that count
// minus 1; others give -1. Places shift when a unit dies or leaves the group, so the returned
// number is the thing to keep.
int unitInGroup(int group, int index)
{
    const PtrArray units = unitsOfGroup(group, GroupUnits::LivingTop);
    if (index < 0 || index >= units.getCount()) return -1;
    return int(units.get<TLBaseUnit>(index)->getUnikalNumber());
}

int unitCountInAttack(int group)
{
    int count = 0;
    // Dead units and sub-units are looked at too, so the result can be higher than the group's
    // living count.
    forGroup(group, GroupUnits::All, [&count](TLBaseUnit& unit) {
        if (unit.hasFlag(UF_IN_ATTACK)) ++count;
    });
    return count;
}

void killUnitGroup(int group, bool instant)
{
    forGroup(group, GroupUnits::LivingTop, [instant](TLBaseUnit& unit) { unit.kill(instant); });
}

// Reaches living sub-units as well, whereas setGroupHoldPos below leaves them as they are.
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
        // The setting belongs to the squad, so it also covers squad mates outside the group.
        // Further units of the same squad set it again to the same value.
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
    // 0 also stands for no answer: no level, no manager, no directly controlled unit or an empty
    // group. A script that tests for closeness has to rule these out first.
    if (!level || !manager || level->getDirectControlUnit() == 0) return 0.0f;
    const TLBaseUnit* driven = manager->getUnitById(level->getDirectControlUnit());
    const PtrArray units = unitsOfGroup(group, GroupUnits::All);
    if (!driven || units.getCount() == 0) return 0.0f;
    // Measured to the first unit in the manager's order, which may be dead, not to the nearest
    // one.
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
    // Leaves out the dead, unlike setGodModeForGroup, which covers every unit of its group.
    filter.notAllFlags = UF_DEAD;
    PtrArray units;
    manager->getUnits(filter, &units);
    for (int i = 0; i < units.getCount(); ++i) units.get<TLBaseUnit>(i)->setGodMode(on);
}

void queueGroupCommand(int kind, int group, std::string text)
{
    if (!CTacticLevel::getInstance()) return;
    // Kinds are accepted by range, which counts on the script instructions lying together between
    // these two values; one added outside them is refused with a warning.
    if (kind < CMD_ATTACK_HOUSE || kind > CMD_CALL_FUNC) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "q_cmd_group: no script instruction of kind " << kind;
        OCC::LogStream::endl(log);
        return;
    }
    forGroup(group, GroupUnits::All, [&](TLBaseUnit& unit) { QueueUnitScriptCommand(unit, kind, text); });
}

/// The living units of the group inside the zone.
PtrArray livingUnitsOfGroupIn(int group, const MissionZone& zone)
{
    PtrArray units;
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return units;
    FILTER_UNITS_SQUADS filter;
    filter.missionGroup = group;
    filter.notAllFlags = UF_DEAD;
    filter.setArea(zone.centre, zone.radius, false);
    manager->getUnits(filter, &units);
    return units;
}

std::vector<MissionZone> zonesNamed(const std::string& part)
{
    const LevelEntitiesPart* entities = MissionEntitiesOfLevel();
    return entities ? entities->zonesByName(part) : std::vector<MissionZone>{};
}

int unitsCountByZone(int group, std::string zone)
{
    int count = 0;
    // Zones are counted one by one, so a unit standing where two of them overlap counts twice:
    // zones with 4 and 3 units, one of them shared, give 7.
    for (const MissionZone& z : zonesNamed(zone)) count += livingUnitsOfGroupIn(group, z).getCount();
    return count;
}

int removeUnitsInZone(int group, std::string zone)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    int count = 0;
    for (const MissionZone& z : zonesNamed(zone)) {
        const PtrArray units = livingUnitsOfGroupIn(group, z);
        // Adds the units found inside, while the kill below goes to their whole squads. With 3 men
        // of an 8-man squad in the zone the result grows by 3, though killAll is called for the
        // squad as a whole.
        count += units.getCount();
        // Each squad once, by number: killing one may drop what the next unit points at.
        std::set<uint32_t> squads;
        for (int i = 0; i < units.getCount(); ++i)
            if (TLBaseSquad* squad = units.get<TLBaseUnit>(i)->getSquad()) squads.insert(squad->getUnikalNumber());
        // The squad is looked up again by number, since an earlier kill may have removed it. The
        // manager needs no null test here: without one the unit list, and so this set, is empty.
        for (uint32_t id : squads)
            if (TLBaseSquad* squad = manager->getSquadById(id)) squad->killAll(true);
    }
    return count;
}

/// "x y z" in the shortest text that reads back as the same floats, whatever the locale.
std::string scriptPointText(const Vector3& p)
{
    std::string text;
    // to_chars writes no terminating null, so the text is taken up to result.ptr. The point (1.5,
    // 0, -20) becomes "1.5 0 -20".
    for (float v : {p.x, p.y, p.z}) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        if (!text.empty()) text += ' ';
        text.append(buffer, result.ptr);
    }
    return text;
}

void moveNearPointFromPath(int group, std::string path, float /*ignored*/)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    TLUnitManager* manager = TLUnitManager::getInstance();
    const LevelEntitiesPart* entities = MissionEntitiesOfLevel();
    if (!level || !manager || !entities || level->getDirectControlUnit() == 0) return;
    const TLBaseUnit* driven = manager->getUnitById(level->getDirectControlUnit());
    MissionPath found;
    if (!driven || !entities->pathByName(path, found)) return;
    const Vector3 d = driven->getPosition();
    // The path's point nearest to the driven tank (the first of equals; the zero point for an empty path).
    Vector3 nearest(0.0f, 0.0f, 0.0f);
    // A negative value marks that nothing has been measured yet, since a squared length cannot be
    // below 0.
    float best = -1.0f;
    for (const Vector3& p : found.points)
        if (const float squared = (p - d).squaredLength(); best < 0.0f || squared < best) {
            best = squared;
            nearest = p;
        }
    // The variable is looked up once, on the first call that gets this far, while its value is
    // read on each call. If it is missing then, 0.7 holds for the rest of the run.
    static CVar* const moveNearProc = CVar_Find("d_moveNearProc");
    const float share = moveNearProc ? moveNearProc->getFloat() : 0.7f;
    const std::string text = scriptPointText(nearest);
    forGroup(group, GroupUnits::All, [&](TLBaseUnit& unit) {
        if (AICommandsQueue* main = unit.getMainQueue()) main->clear(false, false);
        // Orders just the units clearly farther from the driven tank than the path point is. With
        // a share of 0.7 and the point 60 away, a unit at 100 gets the move (70 > 60) and one at
        // 80 does not (56). The main queue has been emptied for both.
        if ((d - unit.getPosition()).length() * share > (d - nearest).length())
            if (AICommandsQueue* second = unit.getSecondQueue()) second->addCommand(new AICScriptCommand(CMD_MOVE, text));
    });
}

void moveUnitsOutsideMap(std::string zone, int group, float speed, float x, float z)
{
    for (const MissionZone& found : zonesNamed(zone)) {
        const PtrArray units = livingUnitsOfGroupIn(group, found);
        for (int i = 0; i < units.getCount(); ++i) {
            TLBaseUnit* unit = units.get<TLBaseUnit>(i);
            const int type = unit->getUnitType();
            if (type != UnitType::tank && type != UnitType::AAGun && type != UnitType::supply) continue;
            unit->setScriptSpeedControl(true);
            FaceUnitTowards(*unit, x, z);
            unit->setSpeed(speed);
        }
    }
}

void setGroupNoAttackMe(int group, bool on)
{
    forGroup(group, GroupUnits::LivingTop, [on](TLBaseUnit& unit) { unit.setNotToBeAttacked(on); });
}

void setCrewInvisible(int group, bool on)
{
    forGroup(group, GroupUnits::LivingTop, [on](TLBaseUnit& unit) {
        // Both flags are switched together, so turning this off also clears either one if
        // something else had set it.
        if (unit.getUnitType() == UnitType::ArtilleryUnit) unit.setFlag(UF_ROOT_ONLY | UF_IN_HOUSE_NO_ACT, on);
    });
}

void setUnitFuel(int group, float fuel)
{
    forGroup(group, GroupUnits::All, [fuel](TLBaseUnit& unit) {
        if (unit.getUnitType() != UnitType::tank) return;
        if (auto* tank = dynamic_cast<TLTankUnit*>(&unit)) tank->setFuel(fuel);
    });
}

void setForcedMaxSpeed(int group, float speed)
{
    forGroup(group, GroupUnits::All, [speed](TLBaseUnit& unit) { unit.setSpeedOverride(speed); });
}

}  // namespace

// Some script names speak of a unit where the handler takes a group number, as with
// set_god_mode_for_unit, set_unit_health and set_unit_fuel.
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
MISSION_SCRIPT_FUNCTION(get_units_count_by_zone, unitsCountByZone)
MISSION_SCRIPT_FUNCTION(remove_units_in_zone, removeUnitsInZone)
MISSION_SCRIPT_FUNCTION(move_near_point_from_path, moveNearPointFromPath)
MISSION_SCRIPT_FUNCTION(move_units_outside_map, moveUnitsOutsideMap)
MISSION_SCRIPT_FUNCTION(set_group_no_attack_me, setGroupNoAttackMe)
MISSION_SCRIPT_FUNCTION(set_crew_invisible, setCrewInvisible)
MISSION_SCRIPT_FUNCTION(set_unit_fuel, setUnitFuel)
MISSION_SCRIPT_FUNCTION(set_forced_max_speed, setForcedMaxSpeed)

bool GroupScriptFunctionsRegistered()
{
    return ScriptFuncNamespaceget_units_count_by_group::registered && ScriptFuncNamespaceget_unit_in_group::registered &&
           ScriptFuncNamespacekill_unit_group::registered;
}
