/** @file DebugScriptFunctions.cpp The mission script functions for mission makers at the console: the error log, lists of squads and map objects, printed units, squads and flags, and a few moves of the selected unit. */
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "app/dev/Console.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/maths/Quaternion.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumRegistry.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "render/model/Mesh.h"
#include "physics/game/PhysicManager.h"
#include "render/draw/DebugDraw.h"
#include "render/objects/ObjFileRenderObject.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/map/CTacticMap.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/AICommand.h"
#include "units/core/DamageInfo.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitRows.h"
#include "units/infantry/TLManUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"

namespace {

// Lets mission scripts print the state of units, squads and map objects, and act on the first
// selected unit. Handlers that deal with units ask the unit manager afresh, by number, by place in
// the unit list or by the selected flag, and hold no unit pointer between calls. Results go to the
// log through debugLogLine or to the console through consoleLine. Without a unit manager the
// lookups yield null or an empty list, so the handlers have nothing to work on.
void debugLogLine(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << text;
    OCC::LogStream::endl(log);
}

void consoleLine(const std::string& text) { ConsolePrint(text); }

TLUnitManager* debugUnits() { return TLUnitManager::getInstance(); }

/// Every unit of the unit manager, in its order.
PtrArray debugAllUnits()
{
    PtrArray units;
    if (TLUnitManager* manager = debugUnits()) manager->getUnits(FILTER_UNITS_SQUADS(), &units);
    return units;
}

// The test for a negative number comes before the cast, since -1 would otherwise become 4294967295
// and be looked up as a real number. Callers must expect null.
TLBaseUnit* debugUnit(int id)
{
    TLUnitManager* manager = debugUnits();
    return manager && id >= 0 ? manager->getUnitById(uint32_t(id)) : nullptr;
}

TLBaseSquad* debugSquad(int id)
{
    TLUnitManager* manager = debugUnits();
    return manager && id >= 0 ? manager->getSquadById(uint32_t(id)) : nullptr;
}

/// The name of a value of an enumeration of the game's parameters ("UnitType", "UnitState"), empty when it has none.
std::string enumName(const char* table, int value)
{
    // Entries hold a pointer to their value, so the number is read at the time of the lookup, and
    // an entry without a pointer or a name is passed over. When two names share a value, the first
    // in the table wins.
    for (const EnumEntry& entry : GetEnumTable(table))
        if (entry.value && *entry.value == value && entry.name) return entry.name;
    return std::string();
}

bool isUnitType(int type, const char* name)
{
    const int value = GetEnumTable("UnitType").getValue(name);
    // -1 is taken as the answer for a name the table does not have. Without that test a type of -1
    // would match every unknown name.
    return value != -1 && type == value;
}

/// The first unit carrying the selected flag.
TLBaseUnit* firstSelectedUnit()
{
    const PtrArray units = debugAllUnits();
    for (int i = 0; i < units.getCount(); ++i)
        if (units.get<TLBaseUnit>(i)->hasFlag(UF_SELECTED)) return units.get<TLBaseUnit>(i);
    return nullptr;
}

void alert(std::string text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
    // The script manager's own report shows script errors on the terminal too; this one keeps that.
    std::cerr << text << "\n";
}

/// The living squads of a player (−1: all), in the unit manager's order.
PtrArray livingSquads(int player)
{
    PtrArray squads;
    FILTER_UNITS_SQUADS filter;
    // The player condition is left out for -1, so one function serves both the list of all squads
    // and that of one player.
    if (player != -1) filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD;
    if (TLUnitManager* manager = debugUnits()) manager->getSquads(filter, &squads);
    return squads;
}

void logSquadsAll()
{
    const PtrArray squads = livingSquads(-1);
    debugLogLine("Squads count (alive): " + std::to_string(squads.getCount()));
    for (int i = 0; i < squads.getCount(); ++i) {
        const TLBaseSquad* s = squads.get<TLBaseSquad>(i);
        debugLogLine("Squad " + std::to_string(s->getUnikalNumber()) + ", " + s->getName() + ", " + s->getTemplateName() +
                     ", playerID:" + std::to_string(s->getPlayerId()));
    }
}

void logSquadsForPlayer(int player)
{
    // livingSquads reads -1 as all players, so that value is caught here and gives an empty list:
    // the log then says "Squads count for player -1: 0" and names no squad.
    const PtrArray squads = player == -1 ? PtrArray() : livingSquads(player);
    debugLogLine("Squads count for player " + std::to_string(player) + ": " + std::to_string(squads.getCount()));
    for (int i = 0; i < squads.getCount(); ++i) {
        const TLBaseSquad* s = squads.get<TLBaseSquad>(i);
        debugLogLine("Squad " + std::to_string(s->getUnikalNumber()) + ", " + s->getName() + ", " + s->getTemplateName());
    }
}

// The map keeps its keys sorted, so lines come out by name, not in the order the objects were met.
// Objects counted under an empty name give a line that starts with the tab.
void logCounts(const std::map<std::string, int>& counts)
{
    for (const auto& [name, count] : counts) debugLogLine(name + "\t" + std::to_string(count));
}

void logMapObjects()
{
    const std::string dashes(65, '-');
    CTacticLevel* level = CTacticLevel::getInstance();
    debugLogLine(dashes);
    debugLogLine("Current map:" + (level && level->getTacticMap() ? level->getTacticMap()->getFileName() : std::string()));
    // The trees of the list the map loads into, by model, then by the texture of each model's part.
    std::map<std::string, int> trees, treeTextures;
    if (CTreeContainer* container = CTreeContainer::getInstance())
        container->forEachTree(
            [&trees, &treeTextures](const CTacticTree& tree) {
                const CTreeType* type = tree.getType();
                // A tree without a type is counted under the empty name, so the tree lines add up
                // to the number of trees visited.
                ++trees[type ? type->modelBaseName : std::string()];
                // Textures are counted once for each material of the first mesh. Three trees of a
                // model with two materials give 3 for each texture if the two differ, and 6 for
                // one texture if both use it.
                if (type && type->meshes[0])
                    for (const MeshMaterial& part : type->meshes[0]->getMaterials()) ++treeTextures[part.textureName];
            },
            0);
    debugLogLine("Trees:");
    logCounts(trees);
    debugLogLine("Trees, textures:");
    logCounts(treeTextures);
    std::map<std::string, int> miscs, houses, houseObjects;
    if (MiscsManager* manager = MiscsManager::getInstance())
        for (const CTacticMapMisc* misc : manager->getMiscs()) ++miscs[misc->getType() ? misc->getType()->name : std::string()];
    if (CHouseManager* manager = CHouseManager::getInstance())
        for (const CHouse* house : manager->getHouses()) {
            // Every house goes into two tallies, by type name here and by the name of its render
            // object next, so both tables add up to the same total.
            ++houses[house->getTypeName()];
            ++houseObjects[house->getRenderObject() ? house->getRenderObject()->getName() : std::string()];
        }
    debugLogLine(dashes);
    debugLogLine("Miscs:");
    logCounts(miscs);
    debugLogLine(dashes);
    debugLogLine("Houses :");
    logCounts(houses);
    debugLogLine(dashes);
    logCounts(houseObjects);
}

void getUnitInfo(int id)
{
    TLBaseUnit* unit = debugUnit(id);
    // The id is the unit's own number, not its place in the list; an unknown one prints nothing.
    if (!unit) return;
    consoleLine("Unit " + std::to_string(unit->getUnikalNumber()) + ":");
    consoleLine("Name: " + unit->getName());
    consoleLine("PlayerID: " + std::to_string(unit->getPlayerId()));
    consoleLine("UnitType: " + enumName("UnitType", unit->getUnitType()));
    std::string text;
    unit->getDebugInfo(text);
    consoleLine(text);
}

void printNameById(int id)
{
    if (const TLBaseUnit* unit = debugUnit(id)) ConsolePrintW(std::wstring(unit->getName().begin(), unit->getName().end()));
}

void printAllUnits()
{
    const PtrArray units = debugAllUnits();
    for (int i = 0; i < units.getCount(); ++i) {
        const TLBaseUnit* unit = units.get<TLBaseUnit>(i);
        std::ostringstream line;
        line << unit->getName() << ' ' << static_cast<const void*>(unit) << ' ' << static_cast<const void*>(unit);
        consoleLine(line.str());
    }
}

/// A soldier's morale as the console names it: he panics while he runs his panic's dash; the berserk and
/// fatigued states have no cause in the battle.
const char* moraleStateName(const TLManUnit& man)
{
    static const char* const kNames[] = {"Normal", "Panic", "Berserk", "Fatigue"};
    const AICommandsQueue* queue = man.getMainQueue();
    return kNames[queue && queue->isExecuting("AICPanic") ? 1 : 0];
}

void printSquadUnits(int id)
{
    TLBaseSquad* squad = debugSquad(id);
    if (!squad) return;
    consoleLine("Squad " + squad->getName());
    // The printed i is the slot within the squad. An empty slot is skipped but keeps its number,
    // so with slot 1 empty the lines read 0, 2, 3.
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        const TLBaseUnit* unit = squad->getUnit(i);
        if (!unit) continue;
        std::ostringstream line;
        const Vector3 p = unit->getPosition();
        line << "Unit " << i << ": " << unit->getName() << ", id=" << unit->getUnikalNumber() << (unit->isDead() ? ", dead; " : ", alive; ");
        if (const auto* man = dynamic_cast<const TLManUnit*>(unit)) {
            line << "state: " << unitrow::enumName("UnitState", man->getUnitState()) << ' ' << "morale: = " << moraleStateName(*man) << "; ";
            if (const CHouse* house = man->getHouse()) line << " house: " << house->getTypeName() << "; ";
        }
        line << "position: = V3{" << p.x << ", " << p.y << ", " << p.z << "}";
        consoleLine(line.str());
    }
}

// One flag bit and the text printed for it. Rows shorter than their table's width are filled with
// zeroes by the language, so a null name marks an unused place.
struct FlagName {
    unsigned bit;
    const char* name;
};

/// The flag lines of a squad: the common groups, then the soldiers' own.
const FlagName kCommonFlagLines[][5] = {
    {{UF_SHOW_SPECULAR, "UF_SHOW_SPECULAR"}, {UF_SELECTED, "UF_SELECTED"}, {UF_SUB_UNIT, "UF_SUB_UNIT"}, {UF_VISIBLE, "UF_VISIBLE"}},
    {{UF_DEAD, "UF_DEAD"}, {UF_HIGHLIGHTED, "UF_HIGHLIGHTED"}, {UF_ANIMAL, "UF_ANIMAL"}},
    {{UF_LAND_ALIGNED, "UF_LAND_ALIGNED"},
     {UF_ALIGN_INTERPOLATED, "UF_ALIGN_INTERPOLATED"},
     {UF_USER_TARGET, "UF_USER_TARGET"},
     {UF_IN_ATTACK, "UF_IN_ATTACK"},
     {UF_SENDED_AI, "UF_SENDED_AI"}},
    {{UF_HOLD_POSITION, "UF_HOLD_POSITION"},
     {UF_AMBUSH, "UF_AMBUSH"},
     {UF_ROOT_ONLY, "UF_ROOT_ONLY"},
     {UF_GAS_MASK, "UF_GAS_MASK"},
     {UF_IN_WATER_NOW, "UF_IN_WATER_NOW"}},
};
const FlagName kSoldierFlagLines[][4] = {
    {{UF_SOLDIER_CAN_USE_GRENADE, "UF_SOLDIER_CAN_USE_GRENADE"},
     {UF_SOLDIER_USE_GRENADE, "UF_SOLDIER_USE_GRENADE"},
     {UF_SOLDIER_ALWAYS_RUN, "UF_SOLDIER_ALWAYS_RUN"},
     {UF_SOLDIER_ALWAYS_LIE, "UF_SOLDIER_ALWAYS_LIE"}},
    {{UF_LIE_AND_ATTACK, "UF_LIE_AND_ATTACK"}},
    {{UF_TRANSPORTED, "UF_TRANSPORTED"},
     {UF_DEAD_AND_FALLED, "UF_DEAD_AND_FALLED"},
     {UF_IN_HOUSE_NO_ACT, "UF_IN_HOUSE_NO_ACT"},
     {UF_SQUAD_IN_HOUSE, "UF_SQUAD_IN_HOUSE"}},
};

// Takes the row's width from the argument, which lets the five-wide and four-wide tables share the
// code. A squad with UF_DEAD as its only flag gets "UF_DEAD: true; UF_HIGHLIGHTED: false;
// UF_ANIMAL: false; " for the second common row.
template <size_t N>
std::string flagLine(unsigned flags, const FlagName (&names)[N])
{
    std::string line;
    for (const FlagName& f : names)
        if (f.name) line += std::string(f.name) + ": " + ((flags & f.bit) ? "true" : "false") + "; ";
    return line;
}

void printSquadFlags(int id)
{
    const TLBaseSquad* squad = debugSquad(id);
    if (!squad) {
        consoleLine("Squad not found");
        return;
    }
    // Reads the squad's own flags, not those of its units. Four lines are printed here, and three
    // more follow for a squad of soldiers.
    for (const auto& names : kCommonFlagLines) consoleLine(flagLine(squad->flags, names));
    if (isUnitType(squad->getUnitType(), "soldier"))
        for (const auto& names : kSoldierFlagLines) consoleLine(flagLine(squad->flags, names));
}

// The index is a place in the manager's list at this moment, not a unit number, and can mean
// another unit once the list changes. With three units, 0 to 2 are accepted; -1 and 3 give null.
TLBaseUnit* unitAtIndex(int index)
{
    const PtrArray units = debugAllUnits();
    return index >= 0 && index < units.getCount() ? units.get<TLBaseUnit>(index) : nullptr;
}

void printSquadFor(int index)
{
    const TLBaseUnit* unit = unitAtIndex(index);
    if (unit && unit->getSquad())
        consoleLine("Squad for unit " + std::to_string(index) + " is " + std::to_string(unit->getSquad()->getUnikalNumber()));
}

void printLeaderFor(int index)
{
    const TLBaseUnit* unit = unitAtIndex(index);
    TLBaseSquad* squad = unit ? unit->getSquad() : nullptr;
    // A squad without a formation is not asked for its leader, and nothing is printed.
    if (!squad || !squad->getFormation()) return;
    if (const TLBaseUnit* leader = squad->getLeader(true)) consoleLine("Leader for " + std::to_string(index) + " is " + leader->getName());
}

void printHouseNoAct()
{
    debugLogLine(std::string(33, '-'));
    const PtrArray units = debugAllUnits();
    for (int i = 0; i < units.getCount(); ++i)
        if (units.get<TLBaseUnit>(i)->hasFlag(UF_IN_HOUSE_NO_ACT)) consoleLine("Unit house no act: " + units.get<TLBaseUnit>(i)->getName());
}

void dbgSendUnit(float x, float y, float z, float tx, float ty, float tz)
{
    TLBaseUnit* unit = firstSelectedUnit();
    if (!unit) return;
    unit->removeFlag(UF_HOLD_POSITION);
    unit->setPosition(Vector3(x, y, z));
    unit->setRotation(Quaternion::IDENTITY);
    // The waiting commands are dropped before giveOrder; clearing the queue afterwards could take
    // away the very order given here.
    if (AICommandsQueue* queue = unit->getMainQueue()) queue->clear(false, false);
    TLTarget target;
    target.setPoint(Vector3(tx, ty, tz));
    unit->giveOrder(target);
}

// Writes through the reference that unitenv hands out, so the number is shared with whatever else
// reads it there. It is stored as given, whether or not a unit has it.
void setUnitIdDebug(int id) { unitenv::debugUnitId() = id; }

// Looks the variable up on each call, so a changed value counts from the next call. The fallback
// is used just when no variable of that name is found.
float debugVariable(const char* name, float fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getFloat() : fallback;
}

void rayCastUnit()
{
    const TLBaseUnit* tank = firstSelectedUnit();
    // Only the first selected unit is considered: if it is not a tank, the command ends, even when
    // a tank is selected further down the list.
    if (!tank || !dynamic_cast<const TLTankUnit*>(tank)) return;
    // Along the world's z axis through the tank, raised: the line its path check looks along.
    const Vector3 p = tank->getPosition();
    const Vector3 forward = Vector3(0.0f, 0.0f, -1.0f) * debugVariable("d_checkPathForwardPO1", 150.0f);
    const Vector3 up = Vector3(0.0f, 1.0f, 0.0f) * debugVariable("d_checkPathForwardHeight1", 10.0f);
    const Vector3 a = p + forward + up, b = p - forward + up;
    if (DebugDraw::initialised()) DebugDraw::addLine(a, b, Colour(1.0f, 0.0f, 0.0f, 1.0f));
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        Physics::RayCastHit hit;
        physics->rayCast(a, b, -1, &hit, nullptr);
    }
}

/// The soldiers among the unit's sub-units, at any depth.
PtrArray crewOf(const TLBaseUnit& unit)
{
    SubUnitsFilter filter;
    filter.addFlag(SubUnitsFilter::MATCH_TYPE);
    filter.unitType = GetEnumTable("UnitType").getValue("soldier");
    PtrArray crew;
    unit.findSubUnits(filter, &crew);
    return crew;
}

void killCrewUnit()
{
    TLBaseUnit* gun = firstSelectedUnit();
    if (!gun || !dynamic_cast<TLArtilleryUnit*>(gun)) return;
    PtrArray crew = crewOf(*gun);
    // Runs from the last man to the first and stops after one hit, so each call strikes one man at
    // most. With four men of whom the last is dead, index 3 is skipped and index 2 is hit.
    for (int i = crew.getCount() - 1; i >= 0; --i) {
        TLBaseUnit* man = crew.get<TLBaseUnit>(i);
        if (man->hasFlag(UF_DEAD)) continue;
        DamageInfo damage;
        damage.healthDamage = 1000.0f;
        damage.armourDamage = 1000.0f;
        man->hit(damage);
        break;
    }
    // The crew is gathered again after the hit. The number includes dead men still among the
    // sub-units, since crewOf filters by type alone.
    AddDefaultAreaLine(L"Subunits size: " + std::to_wstring(crewOf(*gun).getCount()));
}

}  // namespace

// The first argument also forms the name of the ScriptFuncNamespace read below, so renaming one
// means changing both places. These lines must stay in this file, after the handlers, because the
// unnamed namespace hides those from other files.
MISSION_SCRIPT_FUNCTION(_ALERT, alert)
MISSION_SCRIPT_FUNCTION(log_squads_all, logSquadsAll)
MISSION_SCRIPT_FUNCTION(log_squads_for_player, logSquadsForPlayer)
MISSION_SCRIPT_FUNCTION(log_map_objects, logMapObjects)
MISSION_SCRIPT_FUNCTION(get_unit_info, getUnitInfo)
MISSION_SCRIPT_FUNCTION(print_name_by_id, printNameById)
MISSION_SCRIPT_FUNCTION(print_all_units, printAllUnits)
MISSION_SCRIPT_FUNCTION(print_squad_units, printSquadUnits)
MISSION_SCRIPT_FUNCTION(print_squad_flags, printSquadFlags)
MISSION_SCRIPT_FUNCTION(print_squad_for, printSquadFor)
MISSION_SCRIPT_FUNCTION(print_leader_for, printLeaderFor)
MISSION_SCRIPT_FUNCTION(print_house_no_act, printHouseNoAct)
MISSION_SCRIPT_FUNCTION(set_unit_id_debug, setUnitIdDebug)
MISSION_SCRIPT_FUNCTION(ray_cast_unit, rayCastUnit)
MISSION_SCRIPT_FUNCTION(dbg_send_unit, dbgSendUnit)
MISSION_SCRIPT_FUNCTION(kill_crew_unit, killCrewUnit)

bool DebugScriptFunctionsRegistered()
{
    // Samples five of the registrations. A call to this function from another file also makes a
    // linker keep this object file when it comes from a static library, and with it the
    // registrations that nothing else refers to.
    return ScriptFuncNamespace_ALERT::registered && ScriptFuncNamespacelog_squads_all::registered &&
           ScriptFuncNamespacelog_map_objects::registered && ScriptFuncNamespaceprint_squad_flags::registered &&
           ScriptFuncNamespacekill_crew_unit::registered;
}
