/** @file TankAttackCommands.h A vehicle's attack (the mounts fire, the hull keeps a firing position) and its patrol. */
#pragma once

#include "units/commands/AICommand.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/UnitRef.h"

#include <vector>

namespace AITankCommands {

/**
 * The attack of a unit, a point or a house. Started, it hands the target to every gun mount
 * (they turn and fire by themselves) and the target's squad to the tank's squad; meanwhile the
 * hull is re-planned whenever its sub-queue runs empty: it drives through a soldier who came too
 * close (one time in five) or backs off to between its middle and full range, repositions when the
 * target is out of sight or out of range, and otherwise waits facing the target. A dead target is
 * replaced by the next living unit of its squad; the attack ends when none is left, when the house
 * is gone, or when its quick-finish mark is set and nothing runs. Removed, it turns the mounts
 * back to rest unless the squad still has a target.
 *
 * Vehicles whose description sets "TurnHullToTarget" turn the hull towards the target; others
 * only wait until it faces the target (their mounts aim on their own); wheeled ones (a turning
 * radius) do neither.
 */
class AICInAttack : public AIUnitCommand<TLTankUnit> {
public:
    explicit AICInAttack(const TLTarget& target);
    /// An attack of nothing that a loaded save fills in.
    AICInAttack() = default;
    const char* getType() const override { return "AICInAttack"; }
    /// The target unit by number, the point, the house by number and whose order it was; not the hull's plan.
    void save(const AttrHolder& attr) override;
    /// The unit named is looked up once the battle is loaded; one that is gone or dead ends it at its start, as a
    /// gone house does.
    bool load(const AttrHolder& attr) override;
    void afterBattleLoaded() override;
    int onEvent(int event) override;
    int update() override;
    /// "AICInAttack: " and the target unit's name, or the target point.
    void getFullType(std::string& out) const override;

    TLBaseUnit* getTargetUnit() const { return m_targetUnit.get(); }
    const Vector3& getTargetPoint() const { return m_targetPoint; }
    bool isPlayerOrder() const { return m_playerOrder; }

private:
    /// Re-plans the hull; true when the attack is over.
    bool think();
    /// A move to a point between the middle and the full range from P, away from P.
    AICommand* makeStandOff(const Vector3& p, const Vector3& from);

    UnitRef m_targetUnit;
    bool m_hadUnit = false;
    Vector3 m_targetPoint{0.0f, 0.0f, 0.0f};
    bool m_playerOrder = false;
    bool m_attackHouse = false;
    int m_houseNumber = -1;  ///< the house's object number, −1 none
    uint32_t m_loadedTarget = 0;  ///< the target's number in the saved battle, until the start
};

/** Drives between its points for ever: from the start position to the first point, and round. */
class AICPatrol : public AIUnitCommand<TLTankUnit> {
public:
    explicit AICPatrol(const Vector3& point = Vector3::ZERO);
    const char* getType() const override { return "AICPatrol"; }
    int onEvent(int event) override;
    int update() override;
    /// The points and the one it drives to; a loaded patrol goes on with its move.
    void savedFields(unitsave::Fields& fields) override;

    /// A copy that drives again to the point this patrol was driving to; importance copied.
    AICommand* clone() const override;
    /// Patrols between the unit's position and the point from now on.
    void restartPatrol(const Vector3& point);
    void addPatrolPoint(const Vector3& point) { m_points.push_back(point); }

    const std::vector<Vector3>& getPoints() const { return m_points; }
    int getIndex() const { return m_index; }

private:
    std::vector<Vector3> m_points;
    int m_index = 0;
};

}  // namespace AITankCommands
