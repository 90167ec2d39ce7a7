/** @file PlayAnimationKF.h The command that plays a keyframe animation of a gun with its crew and parts. */
#pragma once

#include "units/commands/AICommand.h"
#include "units/vehicles/TLCannonUnit.h"

#include <string>

/**
 * Plays one keyframe animation (an "AnimationType" value) on a unit whose render object is a
 * keyframe-animated model, typically a gun: the gun's own model plays it (its track may move and
 * turn the gun's node, so "rotate_plus" turns a gun and "walk" sways it along), and with the
 * sub-units its parts play the same animation in their own commands: props and mounts get one of
 * these, crew soldiers their skinned-figure command. Props at ports are shown and hidden by the
 * animation: shells and missiles ("DPort_Shell", "DPort_Missile") only while "shoot" plays, loose
 * ammunition ("DPort_Ammo" without "Box") during "shoot" and "stay".
 *
 * Refused at its start when the kind is no "AnimationType" value, or when no direct part of the
 * root unit has the animation in the root's stance (the next command then starts in the same
 * update). A looping one runs until removed, which pauses the model in its pose; a single one
 * ends when the model has played it and, on a top-level unit without a stop frame, when the
 * parts' commands have ended too.
 *
 * A gun mount given a "shoot" (MountShootAnimation) wraps it with its shot, fired at the animation's marked frame.
 */
class AICPlayAnimationKF : public AICommand, public MountShootAnimation {
public:
    AICPlayAnimationKF(int animationType = -1, bool withSubUnits = false, bool loop = false, int stopFrame = -1,
                       bool keepIfPlaying = false);
    const char* getType() const override { return "AICPlayAnimationKF"; }
    /// Type name, ": " and the kind's name.
    void getFullType(std::string& out) const override;
    int onEvent(int event) override;
    int update() override;
    /// The kind, the loop, the stop frame and whether the parts play along.
    void save(const AttrHolder& attr) override;
    /// A loaded animation starts again from its first frame; a kind that is no longer known ends it at its start.
    bool load(const AttrHolder& attr) override;

    // ---- what the gun mount changes before it queues the command ----
    int getAnimationType() const override { return m_animationType; }
    void setWithSubUnits(bool on) override { m_withSubUnits = on; }
    void setLooping(bool on) override { m_loop = on; }
    bool isLooping() const { return m_loop; }
    bool isWithSubUnits() const { return m_withSubUnits; }
    int getStopFrame() const { return m_stopFrame; }
    /// The stance the animation was taken for (−1 before the start).
    int getUnitState() const { return m_unitState; }

    /**
     * Whether a part takes part in an animation of its root unit, by the ports its name carries;
     * shows or hides shells and loose ammunition on the way (false: the part sits this one out).
     */
    static bool takesPart(TLBaseUnit& part, TLBaseUnit& root, int animationType);
    /// Whether the command would start on the unit (a direct part of its root has the animation in the
    /// root's stance) and the unit's own model has a track of it (its stance's, else the standing one).
    static bool canTurn(const TLBaseUnit& unit, int animationType);

private:
    int m_animationType;
    bool m_withSubUnits;
    bool m_loop;
    int m_unitState = -1;
    int m_stopFrame;
    bool m_keepIfPlaying;
};

namespace AIArtilleryCommands {

/**
 * Waits until no sub-unit (at any depth) has a command in its main queue, started or about to start;
 * done at once without a unit. A gun's shoot thus lasts until its mounts have fired.
 */
class AICWaitSubunitsQueue : public AICommand {
public:
    const char* getType() const override { return "AICWaitSubunitsQueue"; }
    int update() override;
};

}  // namespace AIArtilleryCommands
