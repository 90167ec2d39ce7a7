/** @file SLArmiesManager.h The campaign's armies: the persons' and the garrisons', found by reference, updated daily, saved. */
#pragma once

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/memory/Singleton.h"

#include <map>
#include <set>
#include <memory>
#include <utility>
#include <vector>

class AttrHolder;
class SLArmySC;
class SLSquadManager;
namespace OIP {
class IAttribute;
}

/**
 * Owns the squad manager (its templates read from the game parameters' "Units"), the army
 * script class and every army, and fills the faces through which players and persons' commands
 * reach armies. A person's army is made when it is first asked for, never for a dead person.
 * Saved as "SLArmies" (with the templates' costs in "SLSquadParams") under the session node.
 */
class SLArmiesManager : public OCC::Singleton<SLArmiesManager>,
                        public SLForcesFace,
                        public SLArmiesFace,
                        public SLArmyLookup {
public:
    explicit SLArmiesManager(const OIP::IAttribute* gameParams);
    ~SLArmiesManager() override;

    SLSquadManager& getSquadManager() { return *m_squads; }
    /// The army, made for a living person or a city the first time when `create`; null otherwise.
    SLArmy* findArmy(const SLArmyRef& ref, bool create) override;
    /// The army goes with its holder; its squads are deleted, its script objects answer neutrally.
    void removeArmy(const SLArmyRef& ref);
    /// Every army that fights for the player, in the manager's order.
    std::vector<SLArmy*> getArmiesOf(int playerId) const;
    /// The first of the player's armies (in the manager's order) whose unique name is `name`; null for none.
    SLArmy* findArmyByName(int playerId, const std::string& name) const;

    bool hasArmy(const SLArmyRef& army) const override;
    int getSquadCount(const SLArmyRef& army) const override;
    int getSquadLimit(const SLArmyRef& army) const override;
    int getArmyPlayer(const SLArmyRef& army) const override;
    /// An army is raised on the first question for a city's garrison or fortification, and for a living person with an army profession.
    LuaPlus::LuaObject getArmyScriptObject(const SLArmyRef& army) override;

    void dailyUpdate(int playerId, bool replenish) override;
    int armiesSize(int playerId, float& power) const override;
    void removePersonArmy(int personId) override { removeArmy(SLArmyRef::person(personId)); }
    void disbandPersonArmy(int personId) override;
    int loseRandomSquads(int personId, float share) override;

    bool storeHeldArmy(const SLArmyRef& army, const AttrHolder& holderNode) const override;
    bool loadHeldArmy(const SLArmyRef& army, const AttrHolder& holderNode) override;

    /**
     * The squads' prices ("SLSquadParams") and "SLArmies": the fortifications' armies, and every other army
     * unless its holder saves it (holdersKeepArmies; `everyArmy` writes them all the same).
     */
    void store(const AttrHolder& parent, bool everyArmy = false) const;
    /**
     * The load's first step, before the holders load theirs: every army goes and the squads' prices are read.
     * Without it, load does both itself.
     */
    void beginLoad(const AttrHolder& parent);
    /**
     * False when the save has no "SLArmies"; a bad entry is named in a WARNING and left out. An army its holder
     * already loaded since beginLoad is kept, and its entry here (a save of both forms) left out.
     */
    bool load(const AttrHolder& parent);
    /// Persons and garrisons save their armies in their own nodes (the campaign's layout); off, all go in "SLArmies".
    void setHoldersKeepArmies(bool on) { m_holdersKeepArmies = on; }

private:
    using Key = std::pair<int, int>;
    static Key keyOf(const SLArmyRef& ref) { return {int(ref.kind), ref.id}; }
    const SLArmy* find(const SLArmyRef& ref) const;

    std::unique_ptr<SLSquadManager> m_squads;
    std::unique_ptr<SLArmySC> m_ownScriptClass;
    std::map<Key, std::unique_ptr<SLArmy>> m_armies;
    bool m_holdersKeepArmies = false;
    bool m_loadBegun = false;
    std::set<Key> m_loadedByHolder;
};
