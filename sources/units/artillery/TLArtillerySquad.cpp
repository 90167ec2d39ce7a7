/*
 * Decides when a gun squad may attack by itself and when the player can select it, from the state
 * of its guns and their crews.
 */
#include "units/artillery/TLArtillerySquad.h"

#include "engine/factory/EnumTables.h"
#include "units/artillery/TLArtilleryUnit.h"

TLArtillerySquad::TLArtillerySquad() : m_ammoDamageType(AmmoDamageType::Frag) {}

TLArtillerySquad::~TLArtillerySquad() = default;

// One gun without auDie is enough; an empty squad gives false.
bool TLArtillerySquad::canAutoAttack() const
{
    for (int i = 0; i < getUnitCount(); ++i)
        if (!getUnit(i)->hasFlag(TLArtilleryUnit::auDie)) return true;
    return false;
}

bool TLArtillerySquad::canBeSelected() const
{
    if (!TLBaseSquad::canBeSelected()) return false;
    const auto* first = getUnitCount() > 0 ? dynamic_cast<const TLArtilleryUnit*>(getUnit(0)) : nullptr;
    // An empty squad remains selectable. A first unit that is no field gun is asked through
    // hasCrew() instead of its crew count.
    return getUnitCount() == 0 || (first ? first->getCrewCount() > 0 : getUnit(0)->hasCrew());
}

void TLArtillerySquad::setTargetSquad(TLBaseSquad* squad, bool byOrder) { TLBaseSquad::setTargetSquad(squad, byOrder); }
