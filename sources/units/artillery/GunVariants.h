/** @file GunVariants.h The howitzer, the heavy machine gun and the mortar: field guns with their own rules. */
#pragma once

#include "units/artillery/TLArtilleryUnit.h"

/**
 * A howitzer (factory key "howitzer"): indirect fire, never moves. Joining its first squad it
 * takes the first frame of its transport pose and refuses attack orders until that is done; it
 * fires at the enemies its own side reports.
 */
class TLHowitzerUnit : public TLArtilleryUnit {
public:
    TLHowitzerUnit();
    void onJoinSquad() override;
};

/**
 * A heavy machine gun (factory key "machinegun"): fires only while its crew lies (or stands in a
 * trench), at soldiers and manned guns, aiming finely before each burst; its crew stands up to
 * move and turn it. A gun whose name carries the lying-mount word (or whose description says
 * "LyingMount") is worked lying: it turns with "rotate_start" / "rotate_end" only and never puts
 * its gun up or walks differently.
 */
class TLMachineGunUnit : public TLArtilleryUnit {
public:
    TLMachineGunUnit();
    void onJoinSquad() override;
    void stop() override;
    void rotateToPoint(const Vector3& point, AbstractCmdQueue* queue) override;
    void addDeployAnimations(AbstractCmdQueue* queue) override;
};

/** A mortar (factory key "mortar"): indirect fire at its full range; its crew keeps its stance. */
class TLMortarUnit : public TLArtilleryUnit {
public:
    TLMortarUnit();
    /// The guns' stop, without lying down after an interrupted move.
    void stop() override;
};
