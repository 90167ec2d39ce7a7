/** @file TLUnitManager.cpp The unit manager's lists, queries, deletions, formations, step and saves. */
#include "units/manager/TLUnitManager.h"
#include "units/manager/UnitVerbose.h"
#include "units/core/UnitNumbers.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "engine/script/ScriptManager.h"
#include "map/houses/HouseManager.h"
#include "units/commands/AICommand.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "engine/script/LuaGuard.h"

#include <algorithm>

namespace {

// Caps how many grid cells an area query may walk; above it the query scans the whole unit list
// instead. Cells per side are odd in findNearest, so 31 a side (961 cells) still uses the grid and
// 33 a side (1089) does not.
constexpr int kMaxGridCells = 1024;

int luaKillAllUnits(lua_State* L)
{
    const int player = saturatingInt(luaL_checknumber(L, 1));
    // lua_toboolean takes every value but nil and false as true, so a 0 passed here would invert
    // the choice. Hence a non-boolean is refused with an error, while a missing or nil argument
    // counts as false.
    if (!lua_isboolean(L, 2) && !lua_isnoneornil(L, 2))
        return luaL_error(L, "tl_kill_all_units(): bad argument #2 (invert): a boolean expected");
    const bool invert = lua_toboolean(L, 2) != 0;
    if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->killAllUnits(player, invert);
    return 0;
}

}  // namespace

TLUnitManager::TLUnitManager()
{
    m_squads.reserve(200);
    // Each battle counts its steps from 0: the periodic work of its units falls on the same steps in every replay.
    unitenv::resetStepCounter();
    MapCombatFace::install(&m_combatFace);
    // Levels that scripts set for units, squads and the manager reach them once the classes are bound.
    unitverbose::bindRegistries();
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->registerFunction("tl_kill_all_units", luaKillAllUnits);
}

TLUnitManager::~TLUnitManager()
{
    // Deletes the squads with their units and moves the active formations to the free list, so
    // what remains below is the squadless units and one pool of formations.
    clear();
    // Squadless units go with the manager that owns them.
    std::vector<TLBaseUnit*> units;
    // Copied first because unlistUnit reorders m_units while it removes.
    for (int i = 0; i < m_units.getCount(); ++i) units.push_back(m_units.get<TLBaseUnit>(i));
    std::vector<TLBaseSquad*> none;
    for (TLBaseUnit* unit : units) unlistUnit(unit);
    // With a depth above 0, destroy would only park the units for flushPending, and no later step
    // of this manager will run it.
    m_updateDepth = 0;
    destroy(units, none);
    for (SquadFormation* formation : m_freeFormations) delete formation;
    m_freeFormations.clear();
    m_reserved.clear();
    for (auto& tree : m_templateStorage) tree.reset();
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) {
        lua_State* L = scripts->getState();
        lua_pushnil(L);
        ScriptMgr::setRawGlobal(L, "tl_kill_all_units");
    }
    // Withdrawn only if it is still this manager's face; one installed since then stays in place.
    if (MapCombatFace::get() == &m_combatFace) MapCombatFace::install(nullptr);
}

// Returns the number that removeUnitGoneListener takes. purge calls the listener once for each
// unit about to be deleted, while the unit still exists. A listener must not remove itself from
// inside that call, since purge is then walking the map.
int TLUnitManager::addUnitGoneListener(UnitGoneListener listener)
{
    m_goneListeners[m_nextListener] = std::move(listener);
    return m_nextListener++;
}

void TLUnitManager::removeUnitGoneListener(int number) { m_goneListeners.erase(number); }

// ---- queries ----

TLBaseUnit* TLUnitManager::getUnitById(uint32_t number) const
{
    auto it = m_unitsById.find(number);
    return it == m_unitsById.end() ? nullptr : it->second;
}

// Ties the number a unit had in the save to the one it bears now: after noting 7 for a unit now
// numbered 31, loadedNumber(7) gives 31. A zero number or a null unit adds no pair but still
// raises the flag, so the next update tells the loaded commands.
void TLUnitManager::noteSavedNumber(uint32_t savedNumber, const TLBaseUnit* unit)
{
    if (savedNumber && unit) m_numbersFromSave[savedNumber] = unit->getUnikalNumber();
    m_loadedCommandsPending = true;
}

// 0 means no such unit; noteSavedNumber never stores a saved number of 0, so asking for 0 also
// gives 0.
uint32_t TLUnitManager::loadedNumber(uint32_t savedNumber) const
{
    auto it = m_numbersFromSave.find(savedNumber);
    return it == m_numbersFromSave.end() ? 0 : it->second;
}

namespace {

// Goes depth first through a queue and the sub-queues of its commands. A command that is no
// AICommand is not told itself, but its sub-queue is still searched; a null queue ends the
// descent.
void commandsLoaded(AbstractCmdQueue* queue)
{
    if (!queue) return;
    for (AbstractCommand* command : queue->commands) {
        if (auto* unitCommand = dynamic_cast<AICommand*>(command)) unitCommand->afterBattleLoaded();
        commandsLoaded(command->subQueue);
    }
}

// A unit can be reached through its squad, the manager's list and a parent unit. The done set
// makes sure its commands are told once, and also ends the recursion should units refer to each
// other.
void unitLoaded(TLBaseUnit* unit, std::unordered_set<TLBaseUnit*>& done)
{
    if (!unit || !done.insert(unit).second) return;
    commandsLoaded(unit->getMainQueue());
    commandsLoaded(unit->getSecondQueue());
    for (TLBaseUnit* sub : unit->getSubUnits()) unitLoaded(sub, done);
}

}  // namespace

// Works in two passes: the numbers of all units to be written are gathered before the first squad
// is saved, so the scope knows the full set from the start, including units of squads written
// later. Squads flagged dead are left out of both. The bits serve as squad flags and as unit
// argument alike.
void TLUnitManager::saveSquads(const AttrHolder& squads, int bits)
{
    std::vector<TLBaseSquad*> written;
    std::vector<uint32_t> units;
    for (int i = 0; i < m_squads.getCount(); ++i) {
        TLBaseSquad* squad = getSquad(i);
        if (squad->hasFlag(UF_DEAD)) continue;
        written.push_back(squad);
        for (int j = 0; j < squad->getUnitCount(); ++j) units.push_back(squad->getUnit(j)->getUnikalNumber());
    }
    const unitsave::SavedUnitsScope scope(units);
    for (TLBaseSquad* squad : written) squad->save(squads, bits, bits);
}

void TLUnitManager::afterBattleLoaded()
{
    // Lowered before the walk, so that a number noted during it raises the flag again for the next
    // step. The number pairs themselves are kept until clear().
    m_loadedCommandsPending = false;
    std::unordered_set<TLBaseUnit*> done;
    // Units the squads keep off the lists (taken off the map) carry commands too.
    for (int i = 0; i < m_squads.getCount(); ++i)
        for (int j = 0; j < getSquad(i)->getUnitCount(); ++j) unitLoaded(getSquad(i)->getUnit(j), done);
    for (int i = 0; i < m_units.getCount(); ++i) unitLoaded(getUnit(i), done);
}

// Looks up twice, saved number to present number, then present number to unit. A unit taken off
// the list since loading gives null although its pair is still kept.
TLBaseUnit* TLUnitManager::getUnitBySavedNumber(uint32_t savedNumber) const
{
    auto it = m_numbersFromSave.find(savedNumber);
    return it == m_numbersFromSave.end() ? nullptr : getUnitById(it->second);
}

TLBaseSquad* TLUnitManager::getSquadById(uint32_t number) const
{
    for (int i = 0; i < m_squads.getCount(); ++i)
        if (getSquad(i)->getUnikalNumber() == number) return getSquad(i);
    return nullptr;
}

TLBaseUnit* TLUnitManager::getUnitByName(const std::string& name) const
{
    for (int i = 0; i < m_units.getCount(); ++i)
        if (getUnit(i)->getName() == name) return getUnit(i);
    return nullptr;
}

// Counts the matching units and, if out is given, appends them in list order without emptying it
// first. A filter with an area asks the grid; without one, or when the grid call returns false,
// the whole list is scanned.
int TLUnitManager::getUnits(const FILTER_UNITS_SQUADS& filter, PtrArray* out)
{
    PROFILE_SCOPE("tlman_getunits");
    PROFILE_SCOPE("tlman_getunits_in");
    int count = 0;
    if (filter.hasArea()) {
        // This buffer is a member reused by each area query, so a filter's test must not start
        // another getUnits with an area: that would empty the buffer while it is being walked.
        m_candidates.clear();
        const float radius = std::sqrt(filter.radiusSquared);
        if (m_grid.candidates(filter.centre, radius, m_candidates, kMaxGridCells)) {
            // Only the units that match are kept, and only a list asked for is put in order.
            m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                              [&filter](const TLBaseUnit* unit) { return !filter.matchUnit(unit); }),
                               m_candidates.end());
            count = int(m_candidates.size());
            if (!out) return count;
            // The answer keeps list order, as a scan would give it.
            std::sort(m_candidates.begin(), m_candidates.end(),
                      [](const TLBaseUnit* a, const TLBaseUnit* b) { return a->managerIndex < b->managerIndex; });
            for (TLBaseUnit* unit : m_candidates) out->add(unit);
            return count;
        }
    }
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = getUnit(i);
        if (filter.matchUnit(unit)) {
            if (out) out->add(unit);
            ++count;
        }
    }
    return count;
}

// Finds the unit nearest to point that passes the filter and the optional test, or null. The rings
// spread from point but stop at the filter's radius, so for a filter with an area, point needs to
// be the area's centre.
TLBaseUnit* TLUnitManager::findNearest(const FILTER_UNITS_SQUADS& filter, const Vector3& point, UnitTest test,
                                       void* context)
{
    TLBaseUnit* best = nullptr;
    float bestDistance = 0.0f;
    auto consider = [&](TLBaseUnit* unit) {
        const float d = (unit->getPosition() - point).squaredLength();
        // The cheap distance check comes before the filter and the test. Equal distances go to the
        // lower list index, so the answer does not depend on the order in which the grid yields
        // units: with the best at 25 and index 9, a unit at 25 with index 4 replaces it, one with
        // index 12 does not.
        if (best && (d > bestDistance || (d == bestDistance && unit->managerIndex < best->managerIndex))) return;
        if (!filter.matchUnit(unit) || (test && !test(context, unit))) return;
        best = unit;
        bestDistance = d;
    };
    if (filter.hasArea()) {
        const float radius = std::sqrt(filter.radiusSquared);
        // Side of the square of cells that covers the radius: a radius of 2.5 cells gives 3 * 2 +
        // 1 = 7 a side, 49 cells. The product is compared as float, so a huge radius cannot
        // overflow an int.
        const float cells = std::ceil(radius / m_grid.cellSize()) * 2.0f + 1.0f;
        if (cells * cells <= float(kMaxGridCells)) {
            m_grid.rings(
                point, radius,
                [&](float minDistanceSq, const std::vector<TLBaseUnit*>& units) {
                    // Strictly greater, so a group that may hold a unit at exactly the best
                    // distance is still looked at and the index tie-break can apply.
                    if (best && minDistanceSq > bestDistance) return;
                    for (TLBaseUnit* unit : units) consider(unit);
                },
                // A ring whose every cell lies farther than the best found (or than the area) ends the walk.
                [&](float nextRingSq) { return (best && nextRingSq > bestDistance) || nextRingSq > filter.radiusSquared; });
            return best;
        }
    }
    for (int i = 0; i < m_units.getCount(); ++i) consider(getUnit(i));
    return best;
}

// Fills out in list order and stops at capacity, so a result equal to capacity may mean that more
// units match.
int TLUnitManager::getUnitsArray(const FILTER_UNITS_SQUADS& filter, TLBaseUnit** out, int capacity)
{
    int count = 0;
    for (int i = 0; i < m_units.getCount() && count < capacity; ++i)
        if (filter.matchUnit(getUnit(i))) out[count++] = getUnit(i);
    return count;
}

int TLUnitManager::getSquads(const FILTER_UNITS_SQUADS& filter, PtrArray* out)
{
    int count = 0;
    for (int i = 0; i < m_squads.getCount(); ++i) {
        TLBaseSquad* squad = getSquad(i);
        if (filter.matchSquad(squad)) {
            if (out) out->add(squad);
            ++count;
        }
    }
    return count;
}

// Groups matching units by AI zone, leaving out those of the animals' player. A zone without units
// gets no entry, and without a host all units fall into zone 0.
void TLUnitManager::getUnitsByZone(const FILTER_UNITS_SQUADS& filter, std::map<int, PtrArray>& zones)
{
    zones.clear();
    const TacticUnitHost* host = TacticUnitHost::get();
    const int animals = unitenv::animalsPlayerId();
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = getUnit(i);
        if (unit->getPlayerId() == animals || !filter.matchUnit(unit)) continue;
        zones[host ? host->getAIZoneIndex(unit->getPosition()) : 0].add(unit);
    }
}

// ---- listing and deleting ----

void TLUnitManager::addUnit(TLBaseUnit* unit)
{
    // A managerIndex of 0 or more marks a unit as listed, so adding it twice changes nothing.
    if (!unit || unit->managerIndex >= 0) return;
    unit->managerIndex = m_units.getCount();
    // Units and squads draw their slots from one running counter, and a slot is not given out
    // again when its holder leaves.
    unit->setStepSlot(m_nextStepSlot++);
    m_units.add(unit);
    m_unitsById[unit->getUnikalNumber()] = unit;
    m_grid.insert(unit);
    m_placeGrid.insert(unit);
}

// Takes a unit off the list, the number map and both grids without deleting it. The last unit
// moves into the gap: of five units, removing index 1 brings index 4 there, and its managerIndex
// becomes 1. For a unit that is not listed it does nothing, which deleteSquads relies on for units
// kept off the lists.
void TLUnitManager::unlistUnit(TLBaseUnit* unit)
{
    const int index = unit->managerIndex;
    if (index < 0 || index >= m_units.getCount() || getUnit(index) != unit) return;
    TLBaseUnit* last = getUnit(m_units.getCount() - 1);
    m_units.removeUnordered(unit);
    if (last != unit) last->managerIndex = index;
    unit->managerIndex = -1;
    m_unitsById.erase(unit->getUnikalNumber());
    m_grid.remove(unit);
    m_placeGrid.remove(unit);
}

// Without deleteIt the unit stays alive and in its squad, only off the manager's lists. With it,
// the unit leaves its squad, everyone else forgets it, and then it is deleted. An unlisted unit is
// ignored in both cases.
void TLUnitManager::removeUnit(TLBaseUnit* unit, bool deleteIt)
{
    if (!unit || unit->managerIndex < 0) return;
    unlistUnit(unit);
    if (!deleteIt) return;
    if (TLBaseSquad* squad = unit->getSquad()) {
        squad->removeUnit(unit);
        unit->forgetSquad();
    }
    std::vector<TLBaseUnit*> units{unit};
    std::vector<TLBaseSquad*> squads;
    purge({unit}, {});
    destroy(units, squads);
}

void TLUnitManager::addSquad(TLBaseSquad* squad)
{
    if (!squad) return;
    for (int i = 0; i < m_squads.getCount(); ++i)
        if (getSquad(i) == squad) return;
    squad->setStepSlot(m_nextStepSlot++);
    m_squads.add(squad);
}

// The last squad moves into the freed place, which the squad loop in update() allows for. The
// squad also leaves its formation, so the formation keeps no pointer to it.
void TLUnitManager::unlistSquad(TLBaseSquad* squad)
{
    m_squads.removeUnordered(squad);
    if (SquadFormation* formation = squad->getFormation()) {
        formation->removeSquad(squad);
        squad->setFormation(nullptr);
    }
}

// The squad is taken off the list but not deleted, even when its units are killed.
void TLUnitManager::removeSquad(TLBaseSquad* squad, bool killUnits)
{
    if (!squad) return;
    unlistSquad(squad);
    if (killUnits) squad->killAll(true);
}

void TLUnitManager::deleteSquad(TLBaseSquad* squad)
{
    if (squad) deleteSquads({squad});
}

// Deletes squads together with their units in a fixed order: take all off the lists, let the rest
// forget them, then destroy. A squad named twice is handled once; the list must hold no null,
// which deleteSquad checks for its single squad.
void TLUnitManager::deleteSquads(const std::vector<TLBaseSquad*>& list)
{
    std::unordered_set<const TLBaseUnit*> goneUnits;
    std::unordered_set<const TLBaseSquad*> goneSquads;
    std::vector<TLBaseUnit*> units;
    std::vector<TLBaseSquad*> squads;
    for (TLBaseSquad* squad : list) {
        if (!goneSquads.insert(squad).second) continue;
        squads.push_back(squad);
        unlistSquad(squad);
        // The squad's units leave with it; they forget it so its destructor finds none.
        while (squad->getUnitCount()) {
            TLBaseUnit* unit = squad->getUnit(squad->getUnitCount() - 1);
            squad->removeUnitAt(squad->getUnitCount() - 1);
            unit->forgetSquad();
            unlistUnit(unit);
            if (goneUnits.insert(unit).second) units.push_back(unit);
        }
    }
    // Must come before destroy, because the listeners and houses are handed pointers to units that
    // still exist.
    purge(goneUnits, goneSquads);
    destroy(units, squads);
}

// Makes the remaining units and squads, the houses and the listeners drop their pointers to what
// is about to be deleted. Callers unlist the leaving ones first, so the loops here reach only
// those that stay.
void TLUnitManager::purge(const std::unordered_set<const TLBaseUnit*>& units,
                          const std::unordered_set<const TLBaseSquad*>& squads)
{
    if (!units.empty())
        for (int i = 0; i < m_units.getCount(); ++i) getUnit(i)->forgetUnits(units);
    for (int i = 0; i < m_squads.getCount(); ++i) {
        TLBaseSquad* squad = getSquad(i);
        for (const TLBaseUnit* unit : units) squad->forgetUnit(unit);
        for (const TLBaseSquad* gone : squads) squad->forgetSquad(gone);
    }
    // Houses keep the units inside them (and their squads) by pointer.
    if (CHouseManager* houses = CHouseManager::getInstance())
        for (const TLBaseUnit* unit : units) houses->forgetUnit(static_cast<MapUnitFace*>(const_cast<TLBaseUnit*>(unit)));
    for (const auto& entry : m_goneListeners)
        for (const TLBaseUnit* unit : units) entry.second(const_cast<TLBaseUnit*>(unit));
}

void TLUnitManager::destroy(std::vector<TLBaseUnit*>& units, std::vector<TLBaseSquad*>& squads)
{
    if (m_updateDepth > 0) {
        // A command of one of these may be running: delete once the step is over.
        m_pendingUnits.insert(m_pendingUnits.end(), units.begin(), units.end());
        m_pendingSquads.insert(m_pendingSquads.end(), squads.begin(), squads.end());
        return;
    }
    // Squads go before units. deleteSquads has already emptied them, so neither side's destructor
    // meets the other.
    for (TLBaseSquad* squad : squads) delete squad;
    for (TLBaseUnit* unit : units) delete unit;
}

// Must run at update depth 0: at a greater depth destroy would put everything back into the
// pending lists and the loop would not end. Swapping into local lists lets anything queued during
// the deletions be picked up by the next round.
void TLUnitManager::flushPending()
{
    while (!m_pendingUnits.empty() || !m_pendingSquads.empty()) {
        std::vector<TLBaseUnit*> units;
        std::vector<TLBaseSquad*> squads;
        units.swap(m_pendingUnits);
        squads.swap(m_pendingSquads);
        destroy(units, squads);
    }
}

// Passes the new player to the panel icons and nothing more, and it finds squads by their old
// player, so it has to run while they still bear it.
void TLUnitManager::changeSquadsPlayer(int oldPlayer, int newPlayer)
{
    for (int i = 0; i < m_squads.getCount(); ++i)
        if (getSquad(i)->getPlayerId() == oldPlayer) getSquad(i)->updatePanelIcon(newPlayer);
}

void TLUnitManager::deletePlayerForces(int player)
{
    // Collected before deleting, since deleteSquads reorders the list. The squads take all their
    // units along; the second half then removes the player's units that are still listed, such as
    // squadless ones.
    std::vector<TLBaseSquad*> squads;
    for (int i = 0; i < m_squads.getCount(); ++i)
        if (getSquad(i)->getPlayerId() == player) squads.push_back(getSquad(i));
    deleteSquads(squads);
    std::unordered_set<const TLBaseUnit*> gone;
    std::vector<TLBaseUnit*> units;
    for (int i = 0; i < m_units.getCount(); ++i)
        if (getUnit(i)->getPlayerId() == player) units.push_back(getUnit(i));
    for (TLBaseUnit* unit : units) {
        unlistUnit(unit);
        gone.insert(unit);
    }
    std::vector<TLBaseSquad*> none;
    purge(gone, {});
    destroy(units, none);
}

void TLUnitManager::changeUnitsMorale(int player, float change)
{
    for (int i = 0; i < m_squads.getCount(); ++i) {
        TLBaseSquad* squad = getSquad(i);
        if (squad->getPlayerId() == player && squad->getUnitType() == UnitType::soldier) squad->changeMorale(change);
    }
}

void TLUnitManager::setSoldierSquadsMorale(int player, float morale)
{
    for (int i = 0; i < m_squads.getCount(); ++i) {
        TLBaseSquad* squad = getSquad(i);
        if (squad->getPlayerId() == player && squad->getUnitType() == UnitType::soldier) squad->setMorale(morale);
    }
}

void TLUnitManager::realignUnits()
{
    // Setting a unit to its own position is deliberate: it sends land-aligned units through
    // setPosition again without moving them to another place.
    for (int i = 0; i < m_units.getCount(); ++i)
        if (getUnit(i)->hasFlag(UF_LAND_ALIGNED)) getUnit(i)->setPosition(getUnit(i)->getPosition());
}

void TLUnitManager::moveSelectedUnits(const Vector3& offset)
{
    for (int i = 0; i < m_units.getCount(); ++i)
        if (getUnit(i)->hasFlag(UF_SELECTED)) getUnit(i)->move(offset);
}

void TLUnitManager::rotateSelectedUnits(float angle)
{
    Quaternion q;
    q.fromAngleAxis(angle, Vector3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < m_units.getCount(); ++i)
        if (getUnit(i)->hasFlag(UF_SELECTED)) getUnit(i)->rotate(q);
}

void TLUnitManager::killAllUnits(int player, bool invert)
{
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = getUnit(i);
        if (unit->getUnitType() == UnitType::animal || unit->getUnitType() == UnitType::bird) continue;
        // For -1 everyone matches and invert has no effect. Otherwise invert flips the choice:
        // with player 2 and invert, a unit of player 2 gives true != true and is spared, one of
        // player 3 gives false != true and is killed.
        const bool match = player == -1 || (unit->getPlayerId() == player) != invert;
        if (match) unit->kill(false);
    }
}

// ---- formations ----

SquadFormation* TLUnitManager::newFormation()
{
    // Prefers a released formation, reset before use, to a new one from the host. The result is
    // null when none is free and there is no host, or the host makes none.
    SquadFormation* formation = nullptr;
    if (!m_freeFormations.empty()) {
        formation = m_freeFormations.back();
        m_freeFormations.pop_back();
        formation->reset();
    } else if (TacticUnitHost* host = TacticUnitHost::get()) {
        formation = host->makeFormation();
    }
    if (formation) {
        // The set answers quickly whether a formation is active, the vector keeps the order for
        // update(). Both must hold the same formations.
        m_activeFormations.insert(formation);
        m_formationOrder.push_back(formation);
    }
    return formation;
}

void TLUnitManager::releaseFormation(SquadFormation* formation)
{
    // Erasing from the set doubles as the check: a formation that is not active, or is released a
    // second time, stops here and cannot enter the free list twice.
    if (!formation || !m_activeFormations.erase(formation)) return;
    m_formationOrder.erase(std::find(m_formationOrder.begin(), m_formationOrder.end(), formation));
    m_freeFormations.push_back(formation);
}

// Leaves each squad in a formation of its own: three squads end in the old formation with one and
// two fresh ones.
void TLUnitManager::splitFormation(SquadFormation* formation)
{
    if (!formation) return;
    while (formation->getSquadCount() > 1) {
        // Obtained before a squad is taken out, so that if none can be had the squad stays where
        // it is instead of being left without a formation.
        SquadFormation* fresh = newFormation();
        if (!fresh) return;
        TLBaseSquad* squad = formation->takeOutSquad();
        if (!squad) {
            releaseFormation(fresh);
            return;
        }
        fresh->addSquad(squad);
        squad->setFormation(fresh);
        fresh->changed = true;
    }
}

// ---- life and the step ----

void TLUnitManager::clear()
{
    // The commands end while all units and squads still exist, before any of them is deleted.
    for (int i = 0; i < m_units.getCount(); ++i) getUnit(i)->getMainQueue()->clear(false, false);
    std::vector<TLBaseSquad*> squads;
    // A copy, because deleteSquads changes m_squads. Squadless units are not touched here and stay
    // listed.
    for (int i = 0; i < m_squads.getCount(); ++i) squads.push_back(getSquad(i));
    deleteSquads(squads);
    m_unitFiles.clear();
    m_numbersFromSave.clear();
    m_loadedCommandsPending = false;
    // Done directly rather than through releaseFormation, which would erase from the very vector
    // being walked.
    for (SquadFormation* formation : m_formationOrder) m_freeFormations.push_back(formation);
    m_activeFormations.clear();
    m_formationOrder.clear();
}

// Area queries find units through the grids, so a unit that moved is found at its new place only
// after this call or the next reindex.
void TLUnitManager::onUnitMoved(TLBaseUnit* unit)
{
    const Vector3 position = unit->getPosition();
    m_grid.update(unit, position);
    m_placeGrid.update(unit, position);
}

void TLUnitManager::reindex()
{
    for (int i = 0; i < m_units.getCount(); ++i) onUnitMoved(getUnit(i));
}

void TLUnitManager::update(bool skipOverlaps)
{
    PROFILE_SCOPE("TLUnitManager::update");
    // Waits for the first step after loading, when commands can look up units that were loaded
    // after their own.
    if (m_loadedCommandsPending) afterBattleLoaded();
    unitenv::advanceStepCounter();
    // From here until the matching decrement, destroy parks units and squads instead of deleting
    // them, so pointers held by running code stay valid throughout the step.
    ++m_updateDepth;
    reindex();
    {
        // Walks a copy because an update may release or create formations. The check below skips
        // those released meanwhile, and a new one gets its first update in the next step.
        PROFILE_SCOPE("formations update");
        // In the order they became active, never by where they lie in memory: a replay updates them alike.
        const std::vector<SquadFormation*> formations = m_formationOrder;
        for (SquadFormation* formation : formations)
            if (m_activeFormations.count(formation)) formation->update();
    }
    {
        PROFILE_SCOPE("squads update");
        for (int i = 0; i < m_squads.getCount(); ++i) {
            TLBaseSquad* squad = getSquad(i);
            // A squad in a formation is not updated from here; the formation had its turn just
            // above.
            if (!squad->getFormation()) squad->update();
            // Comparing with squad is sound even after its removal, as deletion waits for the end
            // of the step. If the squad at index 2 of 5 leaves, the one from index 4 takes its
            // place, and stepping back makes the loop visit index 2 again.
            if (i >= m_squads.getCount() || getSquad(i) != squad) {
                // The squad left the list during its own step; the one moved into its place is next.
                --i;
                continue;
            }
            // An empty squad is only marked here and stays listed; saveSquads passes over it by
            // this flag.
            if (squad->getUnitCount() == 0) squad->setFlag(UF_DEAD, true);
        }
    }
    if (!skipOverlaps) updateIntersections();
    --m_updateDepth;
    // Only the outermost update deletes what was parked; a nested one leaves it, since the outer
    // step may still be using those objects.
    if (m_updateDepth == 0) flushPending();
}

// Bit 1 of saveFlags writes the squads and bit 2 the units, so 3 writes both; the value itself is
// stored under "Saved" to tell which lists follow. Unlike saveSquads, this writes squads flagged
// dead as well.
bool TLUnitManager::saveToAttribute(const AttrHolder& parent, int saveFlags, int squadFlags, int unitArgument)
{
    AttrHolder node = parent.getObjectAttribute("UnitManager", true);
    node.getIntAttribute("Saved", true)->setValue(saveFlags);
    if (saveFlags & 1) {
        AttrHolder squads = node.getObjectAttribute("Squads", true);
        for (int i = 0; i < m_squads.getCount(); ++i) getSquad(i)->save(squads, squadFlags, unitArgument);
    }
    if (saveFlags & 2) {
        AttrHolder units = node.getObjectAttribute("Units", true);
        for (int i = 0; i < m_units.getCount(); ++i) getUnit(i)->save(units, unitArgument);
    }
    return true;
}
