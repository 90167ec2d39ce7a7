/*
 * Turns remembered numbers back into a unit through the unit manager, so that no pointer is held
 * between steps.
 */
#include "units/artillery/KeptUnit.h"

#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"

namespace {

// Searches depth first through all levels of sub-units; the given unit itself is not compared.
TLBaseUnit* findByNumber(const TLBaseUnit& unit, uint32_t number)
{
    for (TLBaseUnit* sub : unit.getSubUnits()) {
        if (sub->getUnikalNumber() == number) return sub;
        if (TLBaseUnit* deeper = findByNumber(*sub, number)) return deeper;
    }
    return nullptr;
}

}  // namespace

void KeptUnit::set(TLBaseUnit* unit)
{
    if (!unit) {
        clear();
        return;
    }
    m_number = unit->getUnikalNumber();
    m_rootNumber = unit->getRootUnit()->getUnikalNumber();
}

TLBaseUnit* KeptUnit::get() const
{
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!m_number || !manager) return nullptr;
    // Asked first, so a crew member who has since been listed on his own is found without his old
    // gun.
    if (TLBaseUnit* listed = manager->getUnitById(m_number)) return listed;
    const TLBaseUnit* root = manager->getUnitById(m_rootNumber);
    return root ? findByNumber(*root, m_number) : nullptr;
}
