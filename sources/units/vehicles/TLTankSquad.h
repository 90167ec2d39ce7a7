/** @file TLTankSquad.h The squad of vehicles: its marker while a vehicle is driven, and its panel bar. */
#pragma once

#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/UnitRef.h"

/**
 * A squad of tanks or trucks (factory key "tank"). It behaves as every squad does and changes
 * only what it shows: its marker disappears while its vehicle is driven by the player, and for
 * the local player's squads the panel bar shows the vehicle's fuel in direct control, else the
 * squad's ammunition reload, else the reload of its main weapon (the first weapon that is not a
 * machine gun).
 *
 * The bar's weapon is kept as its vehicle's number and the weapon's place among its weapons, so
 * a vehicle deleted meanwhile leaves no dangling weapon.
 */
class TLTankSquad : public TLBaseSquad {
public:
    void updateScreenMarker() override;
    void updatePanelIcon(int playerId) override;
    /// The template's "Speed"; 0 without one.
    float getMaxSpeed() const override;

    /// The weapon whose reload the bar shows, or null.
    TLBaseUnit* getBarWeapon() const;
    /// The bar's value as updateScreenMarker computes it, in [0, 1].
    float computeBarValue() const;

private:
    UnitRef m_barOwner;
    int m_barWeaponIndex = -1;
};
