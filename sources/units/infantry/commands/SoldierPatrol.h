/** @file SoldierPatrol.h The patrol, the gun capture and the reactions to fire: the dodge and the flight step. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "units/commands/AICommand.h"
#include "units/core/TLTarget.h"

#include <cstdint>
#include <vector>

class TLManUnit;
class TLSkinnedUnit;

namespace AISoldierCommands {

/**
 * Walks a soldier (or rides a horseman) from his starting point to the given points and round
 * again, for ever, and attacks the nearest enemy that comes within about half his squad's view:
 * the attack runs in front of the walk, which then goes on to the next point. A man who is not
 * the leader waits at his formation place until the leader's walk drags it 8 away. Never ends by
 * itself; the next order replaces it.
 */
class AICPatrol : public AIUnitCommand<TLSkinnedUnit> {
public:
    explicit AICPatrol(const Vector3& point = Vector3::ZERO);
    ~AICPatrol() override;
    const char* getType() const override { return "AICPatrol"; }
    int onEvent(int event) override;
    int update() override;

    void addPoint(const Vector3& point) { m_points.push_back(point); }
    /// Turns to attack the target (its first unit's squad for a horseman); nothing while an attack of his runs.
    void engage(const TLTarget& target);
    bool isAwayFromSlot();
    bool endEngage();
    const std::vector<Vector3>& getPoints() const { return m_points; }
    int getPointIndex() const { return m_pointIndex; }
    bool isEngaging() const { return m_engaging; }
    /// The points and the one he is bound for; a loaded patrol goes on there (an engagement under way is not kept).
    void savedFields(unitsave::Fields& fields) override;


private:
    void goToPoint(int index);
    void scanForEnemies();

    std::vector<Vector3> m_points;
    int m_pointIndex = 0;
    bool m_isCavalry = false;
    bool m_engaging = false;
};

/**
 * Walks a soldier to a gun whose crew is not complete and makes him one of its crew once he is
 * within "ai_tlCaptureGunDistance"; ends as soon as the crew is complete (whoever completed it)
 * or the gun is gone. For a complete gun his squad only stops attacking the gun's squad.
 */
class AICCaptureGun : public AIUnitCommand<TLManUnit> {
public:
    explicit AICCaptureGun(TLBaseUnit* gun = nullptr);
    const char* getType() const override { return "AICCaptureGun"; }
    int onEvent(int event) override;
    /// The gun (null: none, or deleted since).
    TLBaseUnit* getGun() const;
    bool gunDoneOrComplete();
    bool isNear();
    bool joinCrew();
    /// The gun; a loaded capture starts again.
    void savedFields(unitsave::Fields& fields) override;


private:
    uint32_t m_gun = 0;
};

/**
 * The dodge of a standing soldier under fire: to a point drawn beside and ahead of the threat's
 * line, running then lying down, or lying down first and crawling there; at the end his main
 * queue is cleared (sparing important commands). Nothing in the battle makes one yet.
 */
class AICUnderAttack : public AIUnitCommand<TLManUnit> {
public:
    explicit AICUnderAttack(const Vector3& threatDirection = Vector3(0.0f, 0.0f, -1.0f)) : m_direction(threatDirection) {}
    const char* getType() const override { return "AICUnderAttack"; }
    int onEvent(int event) override;
    int update() override;
    bool clearMainQueue();
    /// The threat's direction; a loaded dodge starts again.
    void savedFields(unitsave::Fields& fields) override;


private:
    Vector3 m_direction;
};

/**
 * One run away from a threat point: up, turned away, running 100 to 200 on, then down. Nothing in
 * the battle makes one yet.
 */
class AICFleeStep : public AIUnitCommand<TLManUnit> {
public:
    explicit AICFleeStep(const Vector3& threat = Vector3::ZERO) : m_threat(threat) {}
    const char* getType() const override { return "AICFleeStep"; }
    int onEvent(int event) override;
    /// The threat; a loaded run starts again.
    void savedFields(unitsave::Fields& fields) override;


private:
    Vector3 m_threat;
};

}  // namespace AISoldierCommands
