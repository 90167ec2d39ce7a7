/** @file TLArtillerySquad.h The squad of field guns, with the ammunition its guns fire. */
#pragma once

#include "units/squads/TLBaseSquad.h"

/**
 * A squad of field guns (squad factory keys "artillery", "howitzer", "machinegun", "mortar"). It
 * keeps the kind of ammunition its guns fire ("AmmoDamageType": Frag at the start, ArmourPiersing
 * by the interface's choice), which the shots of its guns take instead of their ammunition's own.
 * It attacks on its own while a gun is not being destroyed, and it can be selected only while
 * its first gun has a crew.
 *
 * Owns: what every squad owns.
 */
class TLArtillerySquad : public TLBaseSquad {
public:
    TLArtillerySquad();
    ~TLArtillerySquad() override;

    bool canAutoAttack() const override;
    bool canBeSelected() const override;
    void setTargetSquad(TLBaseSquad* squad, bool byOrder) override;

    void setAmmoDamageType(int type) { m_ammoDamageType = type; }
    int getAmmoDamageType() const override { return m_ammoDamageType; }

private:
    int m_ammoDamageType;
};
