/** @file PlaneCommands.h The commands of aircraft: attitude and straight flight, turns and pursuit, air attacks, bombing, base, circling, scouting and the fall. */
#pragma once

#include "units/air/PlaneFlight.h"
#include "units/commands/AICommand.h"

#include <cstdint>
#include <string>

class TLPlaneUnitEx;

/**
 * Every command runs in a plane's main queue (or in the sub-queue of another plane command) and
 * moves the plane by the flight model of planeflight: at most one step of the turn rate about
 * one axis and one step forward along the nose per update. Target units are held by unique
 * number, so a target deleted meanwhile counts as gone (the attack ends) instead of dangling.
 *
 * Saves (savedFields, PlaneSaves.cpp): the manoeuvres (attitude, straight flight, climbs, turns,
 * pursuit, the bomb drop) go on where they were; the move to a point goes on with its manoeuvres;
 * the attacks, bombing runs, circling, scouting, patrols, the base and the fall start again from
 * their first step (their steps call back into them, which a save cannot carry), a patrol or a
 * scout's time over its point counting afresh.
 */
namespace AIPlaneCommands {

// ---- attitude and straight flight ----

/// Sets the pitch at the turn rate without moving (absolute, or relative to the pitch at start).
class AICPitchTo : public AICommand {
public:
    explicit AICPitchTo(float angle = 0.0f, bool absolute = true) { m_part.target = angle, m_part.absolute = absolute; }
    const char* getType() const override { return "AICPitchTo"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

protected:
    planeflight::PitchPart m_part;
};

/// Sets the pitch while flying on.
class AICFlyPitchTo : public AICPitchTo {
public:
    explicit AICFlyPitchTo(float angle = 0.0f) : AICPitchTo(angle, true) {}
    const char* getType() const override { return "AICFlyPitchTo"; }
    void savedFields(unitsave::Fields& fields) override;
    int update() override;
};

/// Sets the bank at the turn rate without moving.
class AICRollTo : public AICommand {
public:
    explicit AICRollTo(float angle = 0.0f) { m_part.target = angle; }
    const char* getType() const override { return "AICRollTo"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

protected:
    planeflight::RollPart m_part;
};

/// Sets the bank while flying on.
class AICFlyRollTo : public AICRollTo {
public:
    explicit AICFlyRollTo(float angle = 0.0f) : AICRollTo(angle) {}
    const char* getType() const override { return "AICFlyRollTo"; }
    void savedFields(unitsave::Fields& fields) override;
    int update() override;
};

/// Flies to a point at the point's altitude, correcting the heading at the turn rate.
class AICFlyStraight : public AICommand {
public:
    explicit AICFlyStraight(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICFlyStraight"; }
    void savedFields(unitsave::Fields& fields) override;
    int update() override;

private:
    Vector3 m_point;
};

/// Flies a distance straight on; refused for a distance of 0 or less.
class AICJustFlyDistance : public AICommand {
public:
    explicit AICJustFlyDistance(float distance = 0.0f) : m_distance(distance) {}
    const char* getType() const override { return "AICJustFlyDistance"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

private:
    float m_distance;
    float m_flown = 0.0f;
};

/// Climbs or dives at 35° to an altitude (absolute, or relative to the altitude at start) and levels off.
class AICDiveClimb : public AICommand {
public:
    explicit AICDiveClimb(float altitude = 0.0f, bool absolute = true) : m_target(altitude), m_absolute(absolute) {}
    const char* getType() const override { return "AICDiveClimb"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

private:
    float m_start = 0.0f;
    float m_target;
    bool m_absolute;
    float m_band = 1.0e6f;
    float m_lastPitch = 0.0f;
    int m_phase = 0;
    planeflight::PitchPart m_part;
};

// ---- turns and pursuit ----

/// Turns level and banked towards a point at the turn rate, flying on while it turns.
class AICFlatRotateToPoint : public AICommand {
public:
    explicit AICFlatRotateToPoint(const Vector3& point = Vector3::ZERO) { m_part.target = point; }
    const char* getType() const override { return "AICFlatRotateToPoint"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

protected:
    planeflight::FlatRotatePart m_part;
};

/// Turns away from a point that lies inside k times the turn circle until a wide turn reaches it.
class AICFlatRotateFromPoint : public AICommand {
public:
    explicit AICFlatRotateFromPoint(const Vector3& point = Vector3::ZERO, float factor = 1.5f) : m_point(point), m_factor(factor) {}
    const char* getType() const override { return "AICFlatRotateFromPoint"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

private:
    Vector3 m_point;
    float m_factor;
    planeflight::FlatRotatePart m_away;
};

/// Flies on until a turn towards the point leaves a straight run-in of the given length.
class AICFlyAtDistanceToRotate : public AICommand {
public:
    explicit AICFlyAtDistanceToRotate(const Vector3& point = Vector3::ZERO, float runIn = 0.0f) : m_point(point), m_runIn(runIn) {}
    const char* getType() const override { return "AICFlyAtDistanceToRotate"; }
    void savedFields(unitsave::Fields& fields) override;
    int update() override;

private:
    Vector3 m_point;
    float m_runIn;
};

/// Chases a moving unit until within 10 of it; ends when the unit dies, is gone or leaves the map.
class AICMoveToMoving : public AICommand {
public:
    explicit AICMoveToMoving(TLBaseUnit* target = nullptr);
    const char* getType() const override { return "AICMoveToMoving"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

private:
    uint32_t m_target = 0;
    int m_aligned = 0;
    planeflight::FlatRotatePart m_turn;
    planeflight::RollPart m_roll;
};

/// The plane's move to a point: turn away when needed, level, turn to it, level, fly to it.
class AICMoveTo : public AICommand {
public:
    explicit AICMoveTo(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICMoveTo"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;

private:
    Vector3 m_point;
};

// ---- air attacks ----

/// Fires the plane's guns (its "Cannon" sub-units) until removed; never finishes on its own.
class AICFireMachineGun : public AICommand {
public:
    explicit AICFireMachineGun(TLBaseUnit* target = nullptr);
    const char* getType() const override { return "AICFireMachineGun"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override { return 0; }

private:
    uint32_t m_target = 0;
};

/// Chases an enemy plane, fires a run of 500 and sends it down; ends only when the target is dead (or gone).
class AICAttackPlane : public AICommand {
public:
    explicit AICAttackPlane(TLBaseUnit* target = nullptr);
    const char* getType() const override { return "AICAttackPlane"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    bool isAimed();
    bool beginRun();
    bool shootDown();

private:
    TLBaseUnit* target() const;
    void build();
    uint32_t m_target = 0;
    bool m_firingRun = false;
};

/// Dives on a soldier with the guns and kills up to five units of its side around it.
class AICAttackSoldier : public AICommand {
public:
    explicit AICAttackSoldier(TLBaseUnit* target = nullptr);
    const char* getType() const override { return "AICAttackSoldier"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    bool setReplan(bool allowed);
    bool setPhase(int phase);
    bool diveStart();
    bool strafe();

private:
    TLBaseUnit* target() const;
    void aim();
    void build();
    uint32_t m_target = 0;
    Vector3 m_aim{0.0f, 0.0f, 0.0f};
    bool m_replan = true;
    int m_phase = 0;
    int m_countdown = 1;
};

/// Climbs above a balloon, turns onto it from afar, fires a run and kills it.
class AICAttackBallone : public AICommand {
public:
    explicit AICAttackBallone(TLBaseUnit* target = nullptr);
    const char* getType() const override { return "AICAttackBallone"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    bool killBalloon();

private:
    TLBaseUnit* target() const;
    uint32_t m_target = 0;
    Vector3 m_point{0.0f, 0.0f, 0.0f};
};

// ---- bombing ----

/// Drops bombs, the first at once and then one every interval updates.
class AICDropBomb : public AICommand {
public:
    explicit AICDropBomb(int count = 1, int interval = 1) : m_left(count), m_interval(interval) {}
    const char* getType() const override { return "AICDropBomb"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;

private:
    int m_left;
    int m_countdown = 1;
    int m_interval;
};

/// Dive bombing of a fixed point.
class AICDiveBombing : public AICommand {
public:
    explicit AICDiveBombing(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICDiveBombing"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    bool diveStart();

protected:
    Vector3 m_point;
};

/// Dive bombing of a moving ground unit, its aim led by the unit's motion.
class AICDiveBombingMoving : public AICDiveBombing {
public:
    explicit AICDiveBombingMoving(TLBaseUnit* target = nullptr);
    const char* getType() const override { return "AICDiveBombingMoving"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    bool setReplan(bool allowed);
    bool setPhase(int phase);

private:
    TLBaseUnit* target() const;
    void aim();
    void build();
    uint32_t m_target = 0;
    bool m_replan = true;
    int m_phase = 0;
    int m_countdown = 1;
};

/// Level bombing: a stick of bombs released over a scattered aim point.
class AICLevelBombing : public AICommand {
public:
    explicit AICLevelBombing(const Vector3& point = Vector3::ZERO) : m_aim(point), m_called(point) {}
    const char* getType() const override { return "AICLevelBombing"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    bool releaseDistance(float distance);
    const Vector3& getAimPoint() const { return m_aim; }

private:
    Vector3 m_aim;
    Vector3 m_called;
    Vector3 m_approach{0.0f, 0.0f, 0.0f};
};

// ---- base, circling, scouting and the fall ----

/// Waits hidden at the park position until a support call clears the plane's commands.
class AICWaitOnBase : public AICommand {
public:
    const char* getType() const override { return "AICWaitOnBase"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    bool nothing() { return true; }
};

/// Sends the plane back to base (its main queue moves on to the wait).
class AICReturnToBase : public AICommand {
public:
    const char* getType() const override { return "AICReturnToBase"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
};

/// Circles over a place (the plane's own position for the invalid point); never finishes.
class AICStayAtPlace : public AICommand {
public:
    explicit AICStayAtPlace(const Vector3& centre = Vector3::ZERO) : m_centre(centre) {}
    const char* getType() const override { return "AICStayAtPlace"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    const Vector3& getCentre() const { return m_centre; }

private:
    void plan();
    Vector3 m_centre;
    int m_count = 0;
};

/// Flies to a point, circles there for the plane's "LifeTime", flies back and returns to base.
class AICAirScoutPoint : public AICommand {
public:
    explicit AICAirScoutPoint(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICAirScoutPoint"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    bool markStart();
    bool lifeTimeOver();

private:
    Vector3 m_point;
    float m_startTime = 0.0f;
};

/// A patrol over a point that attacks targets of opportunity, then returns to base.
class AICAirReinforcement : public AICommand {
public:
    explicit AICAirReinforcement(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICAirReinforcement"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    bool lifeTimeOver();
    bool searchTarget();
    int getDiveAttacks() const { return m_diveAttacks; }

private:
    Vector3 m_point;
    float m_startTime = 0.0f;
    int m_diveAttacks = 0;
};

/// The fall of a plane that was hit: smoke, nose down, crash, explosion, gone.
class AICDeadFall : public AICommand {
public:
    const char* getType() const override { return "AICDeadFall"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    bool groundContact();
    bool markDead();
    bool hideWreck();
};

/// One effect at the plane: 0 smoke trail, 1 crash explosion, 2 smoke at the crash site.
class AICCreateEffect : public AICommand {
public:
    explicit AICCreateEffect(int kind = 0, bool attach = false) : m_kind(kind), m_attach(attach) {}
    const char* getType() const override { return "AICCreateEffect"; }
    void savedFields(unitsave::Fields& fields) override;
    int onEvent(int event) override;
    int update() override;
    /// The particle script of kinds 0 and 2.
    static const char* effectFile(int kind);

private:
    int m_kind;
    bool m_attach;
    std::string m_file;
};

}  // namespace AIPlaneCommands
