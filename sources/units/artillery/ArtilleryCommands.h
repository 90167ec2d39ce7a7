/** @file ArtilleryCommands.h The field gun's commands: fire, turning on the spot, standing idle, and the crew's moves. */
#pragma once

#include "core/maths/Vector.h"
#include "units/artillery/KeptUnit.h"
#include "units/commands/AICommand.h"
#include "units/commands/PlayAnimationKF.h"

#include <memory>
#include <vector>

class CPolyLineRenderObject;
class TLArtilleryUnit;

namespace AIArtilleryCommands {

/**
 * Fires at a unit or a point, cycle after cycle: checks range, line of fire and sight, turns the
 * gun to the target (AICRotateAtPlace), hands the aim point to the gun's mounts and plays the
 * "shoot" animation of gun and crew, at whose marked frame the mounts fire. A crewed gun as
 * target is fought through its crew: the first living crew member, then the next.
 *
 * Ends when the targets are dead, the shots wanted are fired, the ammunition is out, the target
 * leaves the ranges (a mortar and a howitzer test only the minimum), or a stop or a new order
 * asks it to end (QuickFinish lets the running cycle end first). A turn the gun cannot make ends
 * it with exit code 1. Targets are kept by number, so a unit deleted meanwhile is simply gone.
 */
class AICFire : public AIUnitCommand<TLArtilleryUnit> {
public:
    AICFire(const Vector3& point, int shots);
    AICFire(TLBaseUnit* unit, int shots);
    /// A fire at nothing that a loaded save fills in.
    AICFire() : AICFire(Vector3::ZERO, 0) {}
    const char* getType() const override { return "AICFire"; }
    /// The target (a crew member by his gun), the point and the shots; a loaded fire starts its cycle again.
    void savedFields(unitsave::Fields& fields) override;

    /// The type name, then ", trgID:" and the target's number, or ", trgPos:" and the point.
    void getFullType(std::string& out) const override;
    int onEvent(int event) override;
    int update() override;

    const Vector3& getTargetPoint() const { return m_targetPoint; }
    TLBaseUnit* getTargetUnit() const { return m_targetUnit.get(); }
    int getShotsFired() const { return m_shotsFired; }
    int getShotsWanted() const { return m_shotsWanted; }
    bool isTargetInParentSpace() const { return m_targetInParentSpace; }

private:
    /// Sets finished when the target unit is dead (or gone); always true (a call-back step).
    bool noteTargetDeath();
    /// The machine gun's fine aim: 0.01 rad towards the target each update; true once aligned.
    bool fineAim();

    Vector3 m_targetPoint;
    KeptUnit m_targetUnit;
    std::vector<KeptUnit> m_alternateTargets;
    bool m_targetInParentSpace = false;
    bool m_hadTarget = false;  ///< a unit was the target (its loss ends the command)
    bool m_finished = false;
    int m_shotsFired = 0;
    int m_shotsWanted = 0;
};

/**
 * Turns the gun on the spot towards a point with its "rotate_plus" / "rotate_minus" animations
 * (the model's track turns the gun), played faster (d_ArtilleryRotateAnimSpeed), and sets the gun
 * up again when it had to turn. Done at once when the gun already faces the point; a gun whose
 * model cannot turn ends it with exit code 1 and one WARNING naming the gun's description.
 */
class AICRotateAtPlace : public AIUnitCommand<TLArtilleryUnit> {
public:
    explicit AICRotateAtPlace(const Vector3& point = Vector3::ZERO) : m_targetPoint(point) {}
    const char* getType() const override { return "AICRotateAtPlace"; }
    int onEvent(int event) override;
    int update() override;
    /// The point and whether it is turning; a loaded turn starts again.
    void savedFields(unitsave::Fields& fields) override;

    const Vector3& getTargetPoint() const { return m_targetPoint; }

private:
    bool markDone();

    bool m_turning = false;
    bool m_done = false;
    Vector3 m_targetPoint;
};

/** The idle gun: the looping "stay" of gun and crew, with UF_NO_TASKS on the gun and its squad. */
class AICStayAtPlace : public AIUnitCommand<TLArtilleryUnit> {
public:
    const char* getType() const override { return "AICStayAtPlace"; }
    int onEvent(int event) override;
    int update() override;
    /// Nothing of its own; a loaded idle starts again.
    void savedFields(unitsave::Fields& fields) override;

};

/**
 * The move order: a free destination near the target (reserved while the move lasts), the crew
 * stands up, walks the gun along a route from the path finder and lies down again at the end. A
 * target within 100 of a gun at rest only turns it (a machine gun is then done). Removed early,
 * it stops the gun and frees its reservation. A howitzer refuses it.
 */
class AICMoveToEx : public AIUnitCommand<TLArtilleryUnit> {
public:
    AICMoveToEx(const Vector3& target = Vector3::ZERO, float arrivalDistance = 5.0f, bool queued = false)
        : m_target(target), m_arrivalDistance(arrivalDistance), m_queued(queued)
    {
    }
    const char* getType() const override { return "AICMoveToEx"; }
    /// The target and the arrival distance; not the steps, which the start plans again.
    void save(const AttrHolder& attr) override;
    /// A loaded move takes a free place again and plans its steps from where the gun stands when it starts.
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    const Vector3& getTarget() const { return m_target; }
    float getArrivalDistance() const { return m_arrivalDistance; }

private:
    bool isArrived();

    Vector3 m_target;
    float m_arrivalDistance;
    bool m_queued;
    bool m_reserved = false;
};

/**
 * Walks a route from the path finder: one AICMoveTo per route point (set on the ground), passing
 * the points within 25 and stopping within the arrival distance at the last. No route: nothing.
 * With the debug view on, the rest of the route is drawn.
 */
class AICMoveByPath : public AIUnitCommand<TLArtilleryUnit> {
public:
    AICMoveByPath(const Vector3& target = Vector3::ZERO, float arrivalDistance = 5.0f);
    ~AICMoveByPath() override;
    const char* getType() const override { return "AICMoveByPath"; }
    int onEvent(int event) override;
    int update() override;
    /// The target and the arrival distance; a loaded walk finds its route again.
    void savedFields(unitsave::Fields& fields) override;

    const std::vector<Vector3>& getRoute() const { return m_route; }

private:
    void drawRoute();

    std::unique_ptr<CPolyLineRenderObject, void (*)(CPolyLineRenderObject*)> m_routeLine;
    Vector3 m_target;
    float m_arrivalDistance;
    std::vector<Vector3> m_route;
};

/** Turns the gun to a point, then drives it straight there; done within the arrival radius. */
class AICMoveTo : public AIUnitCommand<TLArtilleryUnit> {
public:
    AICMoveTo(const Vector3& target = Vector3::ZERO, float arrivalRadius = 25.0f)
        : m_target(target), m_arrivalRadius(arrivalRadius)
    {
    }
    const char* getType() const override { return "AICMoveTo"; }
    /// The point and the radius; the turn and the drive are given again when the loaded command starts.
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    const Vector3& getTarget() const { return m_target; }
    float getArrivalRadius() const { return m_arrivalRadius; }

private:
    /// The OR block's partner of the straight drive: never done (the move ends by distance).
    bool waitForever() { return false; }

    Vector3 m_target;
    float m_arrivalRadius;
};

/** Drives the gun forward at its "Speed", turning towards the point all the while; never done on its own. */
class AICMoveStraight : public AICJustMove {
public:
    explicit AICMoveStraight(const Vector3& target = Vector3::ZERO) : m_target(target) {}
    const char* getType() const override { return "AICMoveStraight"; }
    int onEvent(int event) override;
    int update() override;
    /// The point; a loaded drive goes on.
    void savedFields(unitsave::Fields& fields) override;


private:
    Vector3 m_target;
};

}  // namespace AIArtilleryCommands
