/** @file AirWeapons.h The aircraft's weapons face filled from the battle's weapons; the fire command of a plane's gun mounts. */
#pragma once

#include "units/air/AirHooks.h"
#include "units/commands/AICommand.h"

/**
 * The weapons of the battle as aircraft and balloons use them: weapon rows come from the guns
 * manager, bombs and crash explosions fly as shots of the shot manager, named explosions go to
 * the explosion manager, and a plane's gun mounts fire through AICFireGuns.
 *
 * It holds nothing of its own: every call looks the level's managers up, so while one is missing
 * (no battle running) its part does nothing and answers as the face's defaults do.
 *
 * Owns: nothing. Lifetime: one for the program, installed by InstallAirWeapons.
 */
class BattleAirWeapons : public AirWeaponFace {
public:
    bool isBomb(const std::string& weapon) const override;
    /// The shot of the row, carrying the modifiers of the shot's player; its velocity and effect when given.
    bool fireShot(const AirShot& shot) override;
    /// An explosion of the request's defaults (no damage) whose effect is the name.
    void requestExplosion(const std::string& name, const Vector3& at) override;
    AbstractCommand* makeGunFire() override;
};

/// Installs the battle's weapons face for the aircraft (part of the unit layer's start-up).
void InstallAirWeapons();

namespace AIPlaneCommands {

/**
 * A plane's gun mount firing on its own while the plane's attack holds its trigger: at every
 * update each weapon sub-unit under the mount fires the next shot of its burst along its barrel,
 * as its rate of fire lets it; removal stops their shot sounds. It never finishes: the attack's
 * firing run removes it.
 */
class AICFireGuns : public AICommand {
public:
    const char* getType() const override { return "AICFireGuns"; }
    int onEvent(int event) override;
    int update() override;
};

}  // namespace AIPlaneCommands
