/** @file TLUnitManager.h The register of every unit and squad of a battle: queries, creation, the step, places and overlaps. */
#pragma once

#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/VerboseObject.h"
#include "core/maths/Vector.h"
#include "core/memory/PtrArray.h"
#include "core/memory/Singleton.h"
#include "units/manager/UnitCombatFace.h"
#include "units/manager/UnitGrid.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class FILTER_UNITS_SQUADS;
class SquadFormation;
class TLBaseSquad;
class TLBaseUnit;
namespace Physics {
class PhysicObject;
}

/**
 * Every unit and every squad of the running battle, and every question about them.
 *
 * Queries take a FILTER_UNITS_SQUADS and answer in list order (creation order; a removal moves
 * the last element into the freed place). Area queries look only at the grid cells their
 * circle touches (UnitGrid), with the same answers as a full scan.
 *
 * Deleting: removeUnit(unit, true), deleteSquad and the wholesale operations (clear,
 * deletePlayerForces) first take the objects out of every list and clear every pointer other
 * units and squads keep to them (enemy lists, nearest enemies, targets, contacts, leaders,
 * target squads, markers, formations), then delete them. While update runs, the deletion
 * itself waits until the step ends, so a command may delete its own unit or squad safely; the
 * objects are out of every list and query at once.
 *
 * Each game step (update): the formations, then the squads outside formations (which update
 * their units), then the overlap resolution unless skipped.
 *
 * Owns: the units and squads, the parsed unit descriptions, the formations (active and pooled),
 * the reserved places. Lifetime: one per tactical level (a singleton while it lives); after the
 * constructor it is empty and ready; the tactical level deletes it before its scene and physics.
 */
class TLUnitManager : public OCC::Singleton<TLUnitManager>, public VerboseObject {
public:
    /// A place a moving unit keeps for itself.
    struct ReservedPlace {
        Vector3 point;
        float radius;
    };

    TLUnitManager();
    ~TLUnitManager() override;
    TLUnitManager(const TLUnitManager&) = delete;
    TLUnitManager& operator=(const TLUnitManager&) = delete;

    // ---- lists and queries ----
    TLBaseUnit* getUnit(int index) const { return m_units.get<TLBaseUnit>(index); }
    int getUnitCount() const { return m_units.getCount(); }
    TLBaseSquad* getSquad(int index) const { return m_squads.get<TLBaseSquad>(index); }
    int getSquadCount() const { return m_squads.getCount(); }
    TLBaseUnit* getUnitById(uint32_t number) const;
    TLBaseSquad* getSquadById(uint32_t number) const;
    TLBaseUnit* getUnitByName(const std::string& name) const;
    /**
     * A loaded unit tells the number it had in the saved battle; commands loaded with it find the
     * units they name by those numbers. The record lasts until the next clear.
     */
    void noteSavedNumber(uint32_t savedNumber, const TLBaseUnit* unit);
    /// The unit loaded under that saved number, null when none was or it is gone.
    TLBaseUnit* getUnitBySavedNumber(uint32_t savedNumber) const;
    /// The number of the unit loaded under that saved number (listed or a sub-unit), 0 when none was.
    uint32_t loadedNumber(uint32_t savedNumber) const;
    /**
     * Once every squad of a save is made again: each command of every unit's queues (sub-units' too)
     * takes the loaded units for the saved numbers it holds (AICommand::afterBattleLoaded). The
     * battle's first step does it when the loader did not.
     */
    void afterBattleLoaded();
    /**
     * Writes the record of every squad in play (not dead) with `bits` for the squad and its units into
     * `squads`; a command naming a unit of no written record writes it as gone.
     */
    void saveSquads(const AttrHolder& squads, int bits);
    /// Every unit the filter accepts, appended to `out` when given; the count.
    int getUnits(const FILTER_UNITS_SQUADS& filter, PtrArray* out = nullptr);
    /// The same into a caller-sized array (at most `capacity`); the count written.
    int getUnitsArray(const FILTER_UNITS_SQUADS& filter, TLBaseUnit** out, int capacity);
    int getSquads(const FILTER_UNITS_SQUADS& filter, PtrArray* out = nullptr);
    /// Decides whether a unit the filter accepted counts (for findNearest).
    using UnitTest = bool (*)(void* context, TLBaseUnit* unit);
    /**
     * The unit nearest to `point` (three-dimensional distance) among those the filter accepts and
     * `test` (when given) takes; at equal distance the later one in the list. The filter's area
     * bounds the search, which looks at the nearest grid cells first and stops where nothing
     * nearer can be. Null when none.
     */
    TLBaseUnit* findNearest(const FILTER_UNITS_SQUADS& filter, const Vector3& point, UnitTest test = nullptr,
                            void* context = nullptr);
    /// The accepted units (the animals' player left out) by the war AI's zone of their position.
    void getUnitsByZone(const FILTER_UNITS_SQUADS& filter, std::map<int, PtrArray>& zones);

    /// Lists a unit (made elsewhere) as a top-level unit of the battle.
    void addUnit(TLBaseUnit* unit);
    /// Takes the unit out of the lists (and its squad); deletes it when asked.
    void removeUnit(TLBaseUnit* unit, bool deleteIt);
    /// Lists a squad (the creation functions do this).
    void addSquad(TLBaseSquad* squad);
    /// Takes the squad out of the list and its formation; kills its units when asked. Not deleted.
    void removeSquad(TLBaseSquad* squad, bool killUnits);
    /// Deletes a squad and its units (listed or not).
    void deleteSquad(TLBaseSquad* squad);
    void changeSquadsPlayer(int oldPlayer, int newPlayer);
    /// Deletes every squad of the player with its units, then the player's remaining units.
    void deletePlayerForces(int player);
    /// The morale change of every soldier squad of the player (the soldier squads define it).
    void changeUnitsMorale(int player, float change);
    /// The morale of every soldier squad of the player becomes the value.
    void setSoldierSquadsMorale(int player, float morale);
    void realignUnits();
    void moveSelectedUnits(const Vector3& offset);
    void rotateSelectedUnits(float angle);
    /// Kills every unit of the player (of every other player with invert; everybody for −1), animals and birds spared.
    void killAllUnits(int player, bool invert);

    // ---- places ----
    bool isFreePlace(TLBaseUnit* unit, const Vector3& point, float radius);
    bool isPlaceReserved(const Vector3& point, float radius) const;
    void reservePlace(const Vector3& point, bool add, float radius);
    const std::list<ReservedPlace>& getReservedPlaces() const { return m_reserved; }
    /// The target when free, else the first free point of growing rings around it; zero when none.
    Vector3 findFreePlace(TLBaseUnit* unit, const Vector3& target, float step, bool useReservations);
    /// Puts the squad's units on a grid from the corner towards +x and −z.
    void placeSquadUnits(TLBaseSquad* squad, const Vector3& corner, float spacing);
    /// n points of a grid from the corner towards +x and −z, spacing apart, folded back at the map's edges.
    void computeOrderPoints(const Vector3& corner, std::vector<Vector3>& out, int n, float spacing) const;

    // ---- formations ----
    /// A formation from the pool (reset) or a new one from the host; null without formations.
    SquadFormation* newFormation();
    void releaseFormation(SquadFormation* formation);
    /// Gives every squad but one of the formation a formation of its own.
    void splitFormation(SquadFormation* formation);
    const std::set<SquadFormation*>& getActiveFormations() const { return m_activeFormations; }

    // ---- life, the step and saves ----
    /// Every squad (with its units) deleted, caches emptied, formations back to the pool; squadless units stay.
    void clear();
    void update(bool skipOverlaps);
    void updateIntersections();
    bool saveToAttribute(const AttrHolder& parent, int saveFlags, int squadFlags, int unitArgument);
    bool isUpdating() const { return m_updateDepth > 0; }

    // ---- templates and creation ----
    /// The parsed description of a template, read once; null when its file is missing or damaged.
    const OIP::IAttribute* getUnitTemplate(const std::string& name);
    bool hasUnitFile(const std::string& path);
    void clearUnitTemplates();
    /// A unit of the template for the player, listed; null (with an ERROR) when it cannot be made.
    TLBaseUnit* createUnit(const std::string& name, int player);
    /// A squad of the template for the player, with its units unless asked not to; listed.
    TLBaseSquad* createSquad(const std::string& name, int player, bool withoutUnits);
    /// A squad of the record's template ("NameId") without units, then loaded from the record; null when unknown.
    TLBaseSquad* createSquadFromRecord(const AttrHolder& record, int player);
    /// The player's army from the strategic layer's army description ("Army": "CountSquads", "ArmySquads"
    /// with "Squad0" ...); a squad that cannot be made is logged and left out, the others are made.
    void createFromIMForPlayer(int player, const AttrHolder& node);

    /**
     * The rule for two touching physics bodies, for the physics layer's contact handling: bodies
     * of units (owner kinds 2 and 6) of different players enter each other's contact sets; of one
     * player when both are slow (d_speedNoIntersection), or else unless they are a soldier and a
     * tank. Answers whether the pair gets a physical collision response: never between units of
     * one player.
     */
    static bool onBodiesTouch(const Physics::PhysicObject* a, const Physics::PhysicObject* b);

    /// Told of every unit about to be deleted, after the manager's own records and the house manager
    /// (`CHouseManager::forgetUnit`) let go of it: other records that hold units by pointer drop
    /// theirs here. Returns the listener's number for removal.
    using UnitGoneListener = std::function<void(TLBaseUnit* unit)>;
    int addUnitGoneListener(UnitGoneListener listener);
    void removeUnitGoneListener(int number);

    /// Told by TLBaseUnit::setPosition.
    void onUnitMoved(TLBaseUnit* unit);
    const UnitGrid& getGrid() const { return m_grid; }

private:
    /// One parsed description file: the pool that holds the tree, and its root.
    struct TemplateTree {
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = nullptr;
        ~TemplateTree() { OIP::destroyTree(root); }
    };

    void unlistUnit(TLBaseUnit* unit);
    void unlistSquad(TLBaseSquad* squad);
    /// Clears every pointer the listed units and squads keep to the objects about to be deleted.
    void purge(const std::unordered_set<const TLBaseUnit*>& units, const std::unordered_set<const TLBaseSquad*>& squads);
    /// Deletes now, or at the end of the running update.
    void destroy(std::vector<TLBaseUnit*>& units, std::vector<TLBaseSquad*>& squads);
    void deleteSquads(const std::vector<TLBaseSquad*>& squads);
    void flushPending();
    void reindex();
    /// isFreePlace, naming in `blocker` the unit that took the place when one did (else null).
    bool isFreePlaceFor(TLBaseUnit* unit, const Vector3& point, float radius, const TLBaseUnit*& blocker);
    /// The playable rectangle in world units: left, right (x), near, far (−z).
    bool playRect(float& left, float& right, float& nearZ, float& farZ) const;

    std::vector<std::unique_ptr<TemplateTree>> m_templateStorage;
    std::map<std::string, const OIP::IAttribute*> m_templates;
    std::map<std::string, bool> m_unitFiles;
    PtrArray m_units;
    PtrArray m_squads;
    std::unordered_map<uint32_t, TLBaseUnit*> m_unitsById;
    std::unordered_map<uint32_t, uint32_t> m_numbersFromSave;  ///< saved number -> the loaded unit's number
    bool m_loadedCommandsPending = false;  ///< units were loaded since the last afterBattleLoaded
    uint32_t m_nextStepSlot = 0;  ///< the step slot of the next unit or squad listed
    std::list<ReservedPlace> m_reserved;
    std::set<SquadFormation*> m_activeFormations;
    std::vector<SquadFormation*> m_formationOrder;  ///< the active formations in the order they became active
    std::vector<SquadFormation*> m_freeFormations;
    UnitGrid m_grid;
    /**
     * PERF: the free-place search asks about circles of a unit's size, a few world units across,
     * many times for one place in a crowd; the main grid's cells are sized for fire ranges and
     * hold hundreds of men each in a crowd. Both grids index every listed unit.
     */
    UnitGrid m_placeGrid{32.0f, UnitGrid::Fields::Places};
    int m_updateDepth = 0;
    std::vector<TLBaseUnit*> m_pendingUnits;
    std::vector<TLBaseSquad*> m_pendingSquads;
    // Reused from step to step by the overlap resolution.
    std::vector<TLBaseUnit*> m_participants;
    std::vector<std::pair<TLBaseUnit*, TLBaseUnit*>> m_pairs;
    std::vector<TLBaseUnit*> m_candidates;
    std::map<int, UnitGoneListener> m_goneListeners;
    int m_nextListener = 1;
    UnitCombatFace m_combatFace;  ///< installed for the map while the manager lives
};
