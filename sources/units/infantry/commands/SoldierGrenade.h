/** @file SoldierGrenade.h The soldier's grenade throw. */
#pragma once

#include "units/infantry/commands/SoldierCombat.h"

namespace AISoldierCommands {

/**
 * Throws one grenade at a point (or, with a target unit, at where that unit stands when the
 * grenade leaves the hand). While the grenade is on its way the aim point is reserved in the
 * squad's grenade areas (radius 100, keyed by the vehicle flag), so the squad's other men aim
 * elsewhere; the soldier's onShotFinished frees it when the grenade lands, the command's removal
 * when it never left the hand. Standing, the grenade leaves the hand at the second figure of
 * "tlThrowGrenadeCadr" frames into the throw animation, lying at the first; in a house he throws
 * without an animation from 20 in front of his window place. A squad without grenades refuses
 * the command as it is added. Each throw takes one grenade from the squad.
 */
class AICThrowGrenade : public AICSoldierCombat {
public:
    explicit AICThrowGrenade(const Vector3& aim = Vector3::ZERO, int vehicle = 0);
    const char* getType() const override { return "AICThrowGrenade"; }
    int onEvent(int event) override;
    int update() override;
    /// Lets the grenade go from the start point (the invalid point: from the right hand); always true.
    bool release(Vector3 start);
    /// Sets the unit whose position is the aim when the grenade leaves the hand.
    void setTargetUnit(TLBaseUnit* unit);
    bool isThrown() const { return m_thrown; }
    /// The aim, the target unit, the vehicle flag and whether the grenade left the hand; a loaded throw
    /// starts again, one thrown already only ends.
    void savedFields(unitsave::Fields& fields) override;

    int getVehicle() const { return m_vehicle; }
    /// The frame of the throw at which the grenade leaves the hand, for a soldier in that stance.
    static int releaseFrame(int unitState);

private:
    int m_vehicle;
    bool m_thrown = false;
};

}  // namespace AISoldierCommands
