/** @file PlayAnimation.h The command that plays one animation of a skinned unit. */
#pragma once

#include "units/commands/AICommand.h"

#include <string>

class TLSkinnedUnit;

/**
 * Plays one animation (an "AnimationType" value) of the unit's skinned figures in the unit's
 * current posture. A looping one runs until something removes it (an OR block ending through a
 * sibling, a queue clear); a single one ends when every figure has played it to the end. With
 * keep-if-playing the same animation of the same posture, still running, goes on where it is
 * instead of starting again.
 *
 * Removal freezes the pose it was showing and resets the animation speed, unless another
 * command has meanwhile started a different animation.
 *
 * A unit without skinned figures ends it on its first update. So does an animation that the
 * unit's figures do not have in the posture (nor standing, the figures' fallback): it is not
 * played, and one WARNING per unit description, posture and kind names what is missing, so a
 * unit never waits for a clip that does not exist.
 *
 * The start frame is handed to the figures as their variant: −1 lets them pick one, so that a
 * group of identical units does not move in step.
 */
class AICPlayAnimation : public AIUnitCommand<TLSkinnedUnit> {
public:
    AICPlayAnimation(int animationType = -1, bool loop = false, int startFrame = -1, bool keepIfPlaying = false);
    const char* getType() const override { return "AICPlayAnimation"; }
    /// Type name, ": ", the kind's name, " v ", the start frame.
    void getFullType(std::string& out) const override;
    int onEvent(int event) override;
    int update() override;

    int animationType;
    int startFrame;
    bool loop;
    bool keepIfPlaying;

    /// Whether the unit's figures have the animation in the posture (or the standing fallback).
    static bool hasAnimation(const TLBaseUnit& unit, int state, int animationType);
    /// The kind, the loop, the start frame and keep-if-playing; a loaded animation starts again.
    void savedFields(unitsave::Fields& fields) override;


private:
    bool m_missing = false;  ///< the start found no clip: finished at the next update
};
