/** @file PlaneSaves.cpp What a save keeps of each aircraft command: one field list per command for its save and its load. */
#include "units/air/PlaneCommands.h"

#include "units/commands/SavedFields.h"

namespace {

// The prefix in the names keeps these fields apart from the command's own: AICDiveClimb saves a
// Target height next to this PitchTarget.
void pitchPart(unitsave::Fields& f, planeflight::PitchPart& part)
{
    // Sign and axis are chosen in the part's start, which a resumed command skips, so they have to
    // be saved along with the target.
    f("PitchTarget", part.target)("PitchSign", part.sign)("PitchAxis", part.axis)("PitchAbsolute", part.absolute);
}

void rollPart(unitsave::Fields& f, planeflight::RollPart& part) { f("RollTarget", part.target)("RollSign", part.sign); }

// The kept altitude comes from the start of the turn and cannot be found again from the plane's
// later position.
void turnPart(unitsave::Fields& f, planeflight::FlatRotatePart& part)
{
    f("TurnTarget", part.target)("KeptAltitude", part.keptAltitude);
}

}  // namespace

namespace AIPlaneCommands {

// ---- the manoeuvres go on where they were (their starts skip what a loaded one did already) ----

void AICPitchTo::savedFields(unitsave::Fields& f) { pitchPart(f, m_part); }
// Flying while pitching adds no state, so the base command's list is enough.
void AICFlyPitchTo::savedFields(unitsave::Fields& f) { AICPitchTo::savedFields(f); }
void AICRollTo::savedFields(unitsave::Fields& f) { rollPart(f, m_part); }
void AICFlyRollTo::savedFields(unitsave::Fields& f) { AICRollTo::savedFields(f); }
void AICFlyStraight::savedFields(unitsave::Fields& f) { f("Point", m_point); }
// The distance flown is saved so that only the rest is flown after loading: with 200 of 500 done,
// 300 remain.
void AICJustFlyDistance::savedFields(unitsave::Fields& f) { f("Distance", m_distance)("Flown", m_flown); }

void AICDiveClimb::savedFields(unitsave::Fields& f)
{
    // Target is the absolute height worked out at the start. Start serves the halfway test and
    // Band the levelling, and LastPitch keeps the pitch part from being started anew after
    // loading.
    f("Start", m_start)("Target", m_target)("Absolute", m_absolute)("Band", m_band)("LastPitch", m_lastPitch)("Phase", m_phase);
    pitchPart(f, m_part);
}

void AICFlatRotateToPoint::savedFields(unitsave::Fields& f) { turnPart(f, m_part); }

void AICFlatRotateFromPoint::savedFields(unitsave::Fields& f)
{
    f("Point", m_point)("Factor", m_factor);
    // The turn-away point was placed from the plane's position at the start, so it is saved, not
    // recomputed.
    turnPart(f, m_away);
}

void AICFlyAtDistanceToRotate::savedFields(unitsave::Fields& f) { f("Point", m_point)("RunIn", m_runIn); }

void AICMoveToMoving::savedFields(unitsave::Fields& f)
{
    // The target is held as a unit number and therefore goes through unit(), not the plain field
    // call. Aligned keeps the count of steady updates that precedes levelling the wings.
    f.unit("Target", m_target)("Aligned", m_aligned);
    turnPart(f, m_turn);
    rollPart(f, m_roll);
}

void AICDropBomb::savedFields(unitsave::Fields& f) { f("Left", m_left)("Countdown", m_countdown)("Interval", m_interval); }
void AICCreateEffect::savedFields(unitsave::Fields& f) { f("Kind", m_kind)("Attach", m_attach); }
void AICFireMachineGun::savedFields(unitsave::Fields& f) { f.unit("Target", m_target); }

// ---- the move to a point keeps its manoeuvres ----

void AICMoveTo::savedFields(unitsave::Fields& f) { f("Point", m_point); }

// ---- the others start again from their first step ----

void AICAttackPlane::savedFields(unitsave::Fields& f) { f.unit("Target", m_target)("FiringRun", m_firingRun).dropSteps(); }

void AICAttackSoldier::savedFields(unitsave::Fields& f)
{
    // The phase and countdown are kept although the queued steps are dropped.
    f.unit("Target", m_target)("Aim", m_aim)("Replan", m_replan)("Phase", m_phase)("Countdown", m_countdown).dropSteps();
}

void AICAttackBallone::savedFields(unitsave::Fields& f) { f.unit("Target", m_target)("Point", m_point).dropSteps(); }
void AICDiveBombing::savedFields(unitsave::Fields& f) { f("Point", m_point).dropSteps(); }

void AICDiveBombingMoving::savedFields(unitsave::Fields& f)
{
    // The base list brings the point and also drops the steps, so dropSteps is not called again
    // here.
    AICDiveBombing::savedFields(f);
    f.unit("Target", m_target)("Replan", m_replan)("Phase", m_phase)("Countdown", m_countdown);
}

void AICLevelBombing::savedFields(unitsave::Fields& f)
{
    f("Aim", m_aim)("Called", m_called)("Approach", m_approach).dropSteps();
}

// No field of its own to keep; only the steps are dropped.
void AICWaitOnBase::savedFields(unitsave::Fields& f) { f.dropSteps(); }
void AICReturnToBase::savedFields(unitsave::Fields& f) { f.dropSteps(); }
void AICStayAtPlace::savedFields(unitsave::Fields& f) { f("Centre", m_centre).dropSteps(); }
void AICAirScoutPoint::savedFields(unitsave::Fields& f) { f("Point", m_point).dropSteps(); }
void AICAirReinforcement::savedFields(unitsave::Fields& f) { f("Point", m_point)("DiveAttacks", m_diveAttacks).dropSteps(); }
void AICDeadFall::savedFields(unitsave::Fields& f) { f.dropSteps(); }

}  // namespace AIPlaneCommands
