/** @file SLSquad.h A strategic squad: a template's instance with one state record per unit. */
#pragma once

#include "core/memory/Singleton.h"

#include <string>
#include <vector>

class AttrHolder;
class SLArmy;
class SLSquadParams;
namespace OIP {
class IAttribute;
}

/// What the strategic layer keeps of one unit between battles.
struct SLUnitState {
    float Health = 1.0f;
    float Experience = 0.0f;
    float Moral = 1.0f;
    float Ammo = 1.0f;  ///< only scaled by the army's ammunition factor; never saved
    float Stamina = 0.0f;

    SLUnitState() = default;
    /// A new unit as the template's row starts it ("Health", 1.0 when absent; "Experience", 0).
    explicit SLUnitState(const OIP::IAttribute* templateNode);

    void setHealth(float value, float maximum, bool add);
    void setExperience(float value, bool add);
    void setMoral(float value, bool add);
    bool isDead() const { return Health < 0.001f; }
    /// Stores (load false) or loads the entry `key` under `parent`: a 19-byte chunk when binary, else an object of four floats.
    bool serialize(const AttrHolder& parent, bool load, const std::string& key, bool binary);
};

/**
 * One squad of an army. Its army owns it; it owns its unit states. Flag 1 (`Tactic`) tells that
 * the state came back from a battle. The template pointer is the squad manager's and lives until
 * its templates are reset.
 */
class SLSquad : public OCC::FlagObject<unsigned char> {
public:
    static constexpr unsigned char Tactic = 1;

    SLSquad(int id, SLSquadParams* params);
    ~SLSquad() override;
    SLSquad(const SLSquad&) = delete;
    SLSquad& operator=(const SLSquad&) = delete;

    /// Squads alive in the program: the templates must outlive every one.
    static int getLiveCount() { return liveCount; }
    int getId() const { return id; }
    SLSquadParams* getParams() const { return params; }
    SLArmy* getArmy() const { return army; }
    void setArmy(SLArmy* a) { army = a; }

    /// A full squad's units; an ERROR "Empty union: " for a template without size.
    void createUnits();
    SLUnitState* addUnit();
    /// Takes the state when there is room (true); otherwise the caller keeps it.
    bool addUnitState(SLUnitState* state);
    void getUnits(std::vector<SLUnitState*>& out) const;
    const std::vector<SLUnitState*>& units() const { return unitStates; }
    int getUnitCount() const { return int(unitStates.size()); }
    void clearUnits(bool remove);
    bool removeUnit(SLUnitState* state, bool remove);
    /// Index 1 .. count − 1: the squad's first unit stays.
    bool removeUnitAt(int index, bool remove);
    int removeDeadUnits();
    bool isDestroyed() const;
    int getDeadUnitCount() const;
    float getAverageMorale() const;
    float getAverageExperience() const;
    float getAverageAmmo() const;
    float getHealthPerFullSize() const;
    float getHealthRatio() const;
    void setMoral(float value, bool add);
    void addMoralPercent(float percent);
    void scaleAmmo(float factor);
    void killAllUnits();
    bool isAtomic() const;
    /// Heals every unit by Health / ProductionTime a day and rebuilds one missing unit after ProductionTime days
    /// (a template without production time counts as one day).
    void replenish(int days);
    float getReplenishProgress() const { return progress; }

    void store(const AttrHolder& node, bool binary) const;
    /// Rebuild: the units are made anew from the saved ones. False for no node.
    bool load(const AttrHolder& node, bool rebuild);

private:
    int id;
    SLArmy* army = nullptr;
    SLSquadParams* params;
    std::vector<SLUnitState*> unitStates;
    float progress = 0.0f;
    static inline int liveCount = 0;
};
