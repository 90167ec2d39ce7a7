/** @file UnitScriptFunctions.cpp The mission script functions of units and squads: making, placing, killing and counting them. */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "core/memory/PtrArray.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "core/diag/LogStream.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "tacticai/formations/TLFormation.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/core/TLTarget.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/commands/AICommand.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

namespace {

/// The first unit of the squad `create_squad` made last, by number: a deleted unit is simply not found.
uint32_t s_lastCreatedUnit = 0;

TLUnitManager* unitManager() { return TLUnitManager::getInstance(); }

// Rejects a negative number before the cast, so the -1 that createSquad returns on failure never
// turns into 4294967295 and reaches the manager. The result can be null, and each caller has to
// test it.
TLBaseSquad* squadOfScript(int id)
{
    TLUnitManager* manager = unitManager();
    return manager && id >= 0 ? manager->getSquadById(uint32_t(id)) : nullptr;
}

// The same lookup for units. Pointers are not kept between script calls: the number is looked up
// again each time, so a unit deleted in the meantime cannot be reached through an old pointer.
TLBaseUnit* unitOfScript(int id)
{
    TLUnitManager* manager = unitManager();
    return manager && id >= 0 ? manager->getUnitById(uint32_t(id)) : nullptr;
}

/// The units the filter accepts (none without a unit manager).
PtrArray unitsOfFilter(const FILTER_UNITS_SQUADS& filter)
{
    // The list is complete before it is handed back, so a caller can kill or change the units
    // while walking it without the filter being run again.
    PtrArray units;
    if (TLUnitManager* manager = unitManager()) manager->getUnits(filter, &units);
    return units;
}

// Makes the squad first and places it afterwards, so a template that yields no units is dropped
// before anything is placed or remembered. Returns the squad's number, which the other script
// functions take as their id, or -1 when there is no manager, no squad or no unit.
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
    // The mission group belongs to each unit and not to the squad, so it is written unit by unit.
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (TLBaseUnit* unit = squad->getUnit(i)) unit->setMissionGroupId(group);
    TLBaseUnit* first = squad->getUnit(0);
    // Only a successful call gets here: after a failed one the number still names the first unit
    // of an earlier squad. Zero stands for "no unit" and is what setLastUnitRotation tests.
    s_lastCreatedUnit = first ? first->getUnikalNumber() : 0;
    return int(squad->getUnikalNumber());
}

// Turns only the first unit of the squad made last, not the whole squad. The four numbers go into
// the quaternion as given, without being normalised here.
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
    // The units are collected before the first one dies, so the loop's bounds do not depend on
    // what kill() changes.
    const PtrArray units = unitsOfFilter(filter);
    for (int i = 0; i < units.getCount(); ++i) units.get<TLBaseUnit>(i)->kill(true);
}

void killUnitType(std::string type)
{
    // A name outside the "UnitType" table selects every unit.
    FILTER_UNITS_SQUADS filter;
    filter.unitType = GetEnumTable("UnitType").getValue(type.c_str());
    const PtrArray units = unitsOfFilter(filter);
    // The filter does not leave out sub-units, so they are in the list and are passed over here
    // one by one.
    for (int i = 0; i < units.getCount(); ++i)
        if (TLBaseUnit* unit = units.get<TLBaseUnit>(i); !unit->hasFlag(UF_SUB_UNIT)) unit->kill(false);
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Killed " << units.getCount() << " units";
    OCC::LogStream::endl(log);
}

// The height is taken from the script as it is, unlike in setSquadPosition, which asks the ground
// for it.
void setUnitPosition(int id, float x, float y, float z)
{
    if (TLBaseUnit* unit = unitOfScript(id)) unit->setPosition(Vector3(x, y, z));
}

// Puts each unit of the squad on the same point; nothing here spreads them out.
void setSquadPosition(int id, float x, float z)
{
    TLBaseSquad* squad = squadOfScript(id);
    if (!squad) return;
    // The ground height is asked once for x and z and shared by the units, because they all get
    // the same point.
    GroundQuery ground;
    ground.point = Vector3(x, 0.0f, z);
    const Vector3 point(x, TLBaseUnit::groundHeightAt(ground), z);
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (TLBaseUnit* unit = squad->getUnit(i)) unit->setPosition(point);
}

// Each unit turns from its own position, so units standing apart get different headings that meet
// at the point.
void setSquadDirection(int id, float x, float z)
{
    TLBaseSquad* squad = squadOfScript(id);
    if (!squad) return;
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (TLBaseUnit* unit = squad->getUnit(i)) FaceUnitTowards(*unit, x, z);
}

// The speed is written to the units that are in the squad at the moment of the call; the squad
// itself stores nothing here.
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

// Called without an array, getSquads only reports how many squads match. A missing manager also
// gives 0, so a script cannot tell that case from a beaten player.
int squadsCount(int player)
{
    TLUnitManager* manager = unitManager();
    if (!manager) return 0;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD;
    return manager->getSquads(filter);
}

// Gives 0 for an unknown squad as well as for one whose units are all dead, so a script can keep
// asking with the same number after the squad has gone.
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
    // With a radius of zero or less no area is set, so the count covers the player's units
    // everywhere instead of none.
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

/// A script instruction for the unit's script queue, its main queue emptied first.
void queueScriptCommand(TLBaseUnit& unit, int kind, const std::string& text)
{
    // Only the main queue is emptied. The second queue keeps what it holds, so a later script
    // instruction does not throw away an earlier one.
    if (AICommandsQueue* main = unit.getMainQueue()) main->clear(false, false);
    // The command is allocated only when there is a queue to take it, and no pointer to it is kept
    // here.
    if (AICommandsQueue* second = unit.getSecondQueue()) second->addCommand(new AICScriptCommand(kind, text));
}

void queueSquadCommand(int kind, int id, std::string text)
{
    if (!CTacticLevel::getInstance()) return;
    // Both ends of the range are valid kinds. The test relies on CMD_ATTACK_HOUSE staying the
    // lowest and CMD_CALL_FUNC the highest script instruction in the enum: a kind added outside
    // them would be refused with this warning.
    if (kind < CMD_ATTACK_HOUSE || kind > CMD_CALL_FUNC) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "q_cmd_squad: no script instruction of kind " << kind;
        OCC::LogStream::endl(log);
        return;
    }
    // An unknown squad is passed over without a log entry. Otherwise each unit gets its own
    // command object with the same kind and text.
    if (TLBaseSquad* squad = squadOfScript(id))
        for (int i = 0; i < squad->getUnitCount(); ++i)
            if (TLBaseUnit* unit = squad->getUnit(i)) queueScriptCommand(*unit, kind, text);
}

void setSquadScriptSpeedControl(int id, bool on)
{
    TLBaseSquad* squad = squadOfScript(id);
    // Only tanks and AA guns drive at a speed a script holds.
    if (!squad || (squad->getUnitType() != UnitType::tank && squad->getUnitType() != UnitType::AAGun)) return;
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (TLBaseUnit* unit = squad->getUnit(i)) unit->setScriptSpeedControl(on);
}

void sendSelectedTo(float x, float y, float z)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    TLPlayer* first = level ? level->getTLPlayer(0) : nullptr;
    if (!first || !first->getSelection()) return;
    std::vector<uint32_t> selected;
    first->getSelection()->selectedSquads(selected);
    // Only the first squad of player 0's selection is ordered; any others selected with it stay
    // where they are. The selection gives numbers, so a squad that no longer exists comes back as
    // null.
    TLBaseSquad* squad = selected.empty() ? nullptr : squadOfScript(int(selected.front()));
    if (!squad) return;
    TLTarget target;
    target.setPoint(Vector3(x, y, z));
    squad->giveOrder(target);
}

/// The blank-separated numbers of the text (atof each; runs of blanks are one separator).
std::vector<float> numbersOfText(const std::string& text)
{
    // For "10  20 5" the pieces start at 0, 4 and 7 and give 10, 20 and 5. After the last piece
    // end is npos: substr then takes the rest of the text, and the next search from npos ends the
    // loop. A piece that is no number counts as 0, and a tab does not separate pieces.
    std::vector<float> numbers;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = text.find(' ', at);
        numbers.push_back(float(std::atof(text.substr(at, end - at).c_str())));
        at = end;
    }
    return numbers;
}

/// The squad flag the support calls set on a squad they sent in.
constexpr unsigned kSquadSentBySupportCall = 0x200000u;

// Gives the player's living squads inside an area one order towards a common point. Both places
// arrive as text, so they are parsed and checked before any squad is touched; too few numbers cost
// a warning and change nothing.
void setCommandSquads(int player, std::string area, std::string squadType, std::string target, int kind, bool artillery)
{
    TLUnitManager* manager = unitManager();
    if (!manager) return;
    const std::vector<float> where = numbersOfText(area), to = numbersOfText(target);
    if (where.size() < 3 || to.size() < 2) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "set_command_squads: the area needs \"x z radius\" and the target \"x z\" (got \"" << area << "\", \""
            << target << "\")";
        OCC::LogStream::endl(log);
        return;
    }
    // An area of "500 300 100" becomes a circle of radius 100 around x 500, z -300. A radius of
    // zero or less sets no area, and the squads are then taken from the whole level.
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD | UF_SUB_UNIT;
    // The area's z is written as the map shows it: the world's z runs the other way.
    if (where[2] > 0.0f) filter.setArea(Vector3(where[0], 100.0f, -where[1]), where[2], false);
    filter.squadTypeName = squadType;
    PtrArray squads;
    if (manager->getSquads(filter, &squads) == 0) return;
    // The target's z changes sign just as the area's does: "200 50" means x 200, z -50.
    const Vector3 point(to[0], 300.0f, -to[1]);
    for (int i = 0; i < squads.getCount(); ++i) {
        TLBaseSquad* squad = squads.get<TLBaseSquad>(i);
        TLTarget order;
        order.setPoint(point);
        // Artillery squads that no support call sent in get a gun order at the point, and only
        // when the script asks for artillery. All others, including artillery that carries the
        // support flag, get an ordinary user order: kind 1 makes it the alternative order, kind 3
        // leaves them out.
        if (squad->getUnitType() != UnitType::ArtilleryUnit || squad->hasFlag(kSquadSentBySupportCall)) {
            if (kind == 3) continue;
            order.setFlag(TF_ALT_ORDER, kind == 1);
            order.setFlag(TF_USER_ORDER, true);
        } else {
            if (!artillery) continue;
            order.setFlag(TF_ATTACK_POINT | TF_GUN_SQUAD, true);
        }
        squad->giveOrder(order);
    }
}

void changeUnitsMorale(int player, int morale)
{
    if (TLUnitManager* manager = unitManager()) manager->setSoldierSquadsMorale(player, float(morale));
}

// Moves the living soldier squads of a mission group into the trench they stand at. A squad with
// no trench near its first unit stays as it is.
void setSoldierTrench(int group)
{
    TLUnitManager* manager = unitManager();
    CHouseManager* houses = CHouseManager::getInstance();
    if (!manager || !houses) return;
    FILTER_UNITS_SQUADS filter;
    filter.missionGroup = group;
    filter.unitType = UnitType::soldier;
    filter.noFlags = UF_DEAD;
    PtrArray squads;
    manager->getSquads(filter, &squads);
    for (int i = 0; i < squads.getCount(); ++i) {
        // The filter hands out base squads, while placeInTrench needs a TLManSquad; a squad of
        // another class becomes null here and is skipped.
        auto* squad = dynamic_cast<TLManSquad*>(squads.get<TLBaseSquad>(i));
        TLBaseUnit* first = squad ? squad->getUnit(0) : nullptr;
        if (!first) continue;
        // The first unit stands for the whole squad: the house is searched within 20 of its
        // position, and a house of any other kind is ignored.
        CHouse* house = houses->findHouse(first->getPosition(), 20.0f, Vector3(0.0f, 0.0f, 0.0f));
        if (house && house->getKind() == infantry::kTrenchKind) squad->placeInTrench(house);
    }
}

/// The first unit of any player that carries the selection flag.
TLBaseUnit* firstUnitWithSelectionFlag()
{
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_SELECTED;
    const PtrArray units = unitsOfFilter(filter);
    return units.getCount() > 0 ? units.get<TLBaseUnit>(0) : nullptr;
}

// Looks only at the first unit that carries the selection flag. If that one is not artillery
// nothing happens, even when a gun is selected further down the list.
void detachCrew()
{
    TLBaseUnit* unit = firstUnitWithSelectionFlag();
    if (!unit || unit->getUnitType() != UnitType::ArtilleryUnit) return;
    if (auto* gun = dynamic_cast<TLArtilleryUnit*>(unit)) gun->detachCrewToSquad(nullptr, true);
}

void splitFormations()
{
    TLBaseUnit* unit = firstUnitWithSelectionFlag();
    TLBaseSquad* squad = unit ? unit->getSquad() : nullptr;
    // unitManager() needs no null test here, because a flagged unit can only have been found
    // through it.
    if (squad && squad->getFormation()) unitManager()->splitFormation(squad->getFormation());
}

void setNewFormations(bool on) { TLFormation::setNewFormations(on); }

}  // namespace

// Turns a unit about the vertical axis only: the height difference is left out, so a target on a
// hill does not tilt the unit.
void FaceUnitTowards(TLBaseUnit& unit, float x, float z)
{
    Vector3 d(x - unit.getPosition().x, 0.0f, z - unit.getPosition().z);
    // A unit standing on the point has no direction to face: it keeps its own.
    if (d.length() <= 0.000001f) return;
    d.normalize();
    // A unit's forward direction is (0, 0, -1). For a unit at the origin and the point x 30, z -40
    // the length is 50, d becomes (0.6, 0, -0.8), and the rotation is the one that carries forward
    // onto d.
    unit.setRotation(Vector3(0.0f, 0.0f, -1.0f).getRotationToSafe(d));
}

/// Shared with the group functions: one instruction for a unit.
void QueueUnitScriptCommand(TLBaseUnit& unit, int kind, const std::string& text) { queueScriptCommand(unit, kind, text); }

// The first argument is the name scripts call, the second the function that runs. The script name
// also becomes part of a ScriptFuncNamespace... identifier that UnitScriptFunctionsRegistered
// reads, so renaming a script function there needs the same change.
MISSION_SCRIPT_FUNCTION(q_cmd_squad, queueSquadCommand)
MISSION_SCRIPT_FUNCTION(create_squad, createSquad)
MISSION_SCRIPT_FUNCTION(set_q_last_unit, setLastUnitRotation)
MISSION_SCRIPT_FUNCTION(kill_unit, killUnit)
MISSION_SCRIPT_FUNCTION(kill_squad, killSquad)
MISSION_SCRIPT_FUNCTION(kill_units, killUnitsOfPlayer)
MISSION_SCRIPT_FUNCTION(kill_unit_type, killUnitType)
MISSION_SCRIPT_FUNCTION(tl_set_unit_pos, setUnitPosition)
MISSION_SCRIPT_FUNCTION(set_squad_pos, setSquadPosition)
MISSION_SCRIPT_FUNCTION(set_squad_dir, setSquadDirection)
MISSION_SCRIPT_FUNCTION(set_squad_speed, setSquadSpeed)
MISSION_SCRIPT_FUNCTION(set_squad_no_attack, setSquadNoAttack)
MISSION_SCRIPT_FUNCTION(set_clear_script_queue_target, setClearScriptQueueTarget)
MISSION_SCRIPT_FUNCTION(get_squads_count, squadsCount)
MISSION_SCRIPT_FUNCTION(get_alive_units_in_squad, aliveUnitsInSquad)
MISSION_SCRIPT_FUNCTION(get_units_count, unitsCount)
MISSION_SCRIPT_FUNCTION(get_units_count_by_nameid, unitsCountByTemplate)
MISSION_SCRIPT_FUNCTION(set_squad_script_speed_control, setSquadScriptSpeedControl)
MISSION_SCRIPT_FUNCTION(send_selected_to, sendSelectedTo)
MISSION_SCRIPT_FUNCTION(set_command_squads, setCommandSquads)
MISSION_SCRIPT_FUNCTION(change_units_morale, changeUnitsMorale)
MISSION_SCRIPT_FUNCTION(set_soldier_trench, setSoldierTrench)
MISSION_SCRIPT_FUNCTION(detach_crew, detachCrew)
MISSION_SCRIPT_FUNCTION(splitFormations, splitFormations)
MISSION_SCRIPT_FUNCTION(set_new_formations, setNewFormations)


namespace {
/// The support types of the call-support panel, as numbers for the scripts.
template <int Value>
struct SupportConstant : ScriptFuncBase {
    // Has to equal the text given to registerClass for the same Value: one is the name of the
    // script number, the other the name the factory creates the class by.
    static const char* const name;
    // Creating the object is what defines the number for the scripts: bindNumber runs here and not
    // at registration. The object itself carries no data, and the caller receives it.
    static ScriptFuncBase* create()
    {
        scriptlib::bindNumber(name, Value);
        return new SupportConstant;
    }
};
// The numbers follow the order of PlayerSupport::kCursorNames, where bomber, scout and artillery
// are also 0, 1 and 2. Changing one side alone would make scripts ask for the wrong support.
template <> const char* const SupportConstant<0>::name = "support_bomber";
template <> const char* const SupportConstant<1>::name = "support_scout";
template <> const char* const SupportConstant<2>::name = "support_artillery";
// Runs during static initialisation. The && stops at the first registration that fails, so the
// later names are then not registered either.
const bool s_supportConstantsRegistered = ObjectFactory<ScriptFuncBase>::registerClass(&SupportConstant<0>::create, "support_bomber") &&
                                          ObjectFactory<ScriptFuncBase>::registerClass(&SupportConstant<1>::create, "support_scout") &&
                                          ObjectFactory<ScriptFuncBase>::registerClass(&SupportConstant<2>::create, "support_artillery");
}  // namespace

// True only if the four functions named here and the three constants were registered; the other
// functions are not checked. A reference to this function also makes a linker take this object
// file out of a static library, without which the registrations above would not run.
bool UnitScriptFunctionsRegistered()
{
    return ScriptFuncNamespacecreate_squad::registered && ScriptFuncNamespaceget_squads_count::registered &&
           ScriptFuncNamespaceget_units_count::registered && ScriptFuncNamespacekill_unit::registered && s_supportConstantsRegistered;
}
