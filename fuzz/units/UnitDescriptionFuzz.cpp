/** @file UnitDescriptionFuzz.cpp Unit description files from arbitrary bytes: a skinned and a plain unit made of it, stepped, saved and deleted. */
#include "UnitsFuzzBattle.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unitsfuzz::Battle& b = unitsfuzz::battle();
    if (size > (1u << 20)) return 0;
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(data, uint32_t(size), pool);
    if (!root) return 0;
    const OIP::IAttribute* row = GetGameParam("Units", "rifleman_ussr");
    // Skinned and plain units read the same description in their own ways.
    for (int kind = 0; kind < 2; ++kind) {
        TLBaseUnit* unit = kind ? new TLBaseUnit() : new TLSkinnedUnit();
        unit->setParams(row);
        unit->setOwnPlayerId(kind);
        b.manager->addUnit(unit);
        unit->init(root);
    }
    b.steps(3);
    AttrHolder saved = AttrHolder::createObject("Units");
    for (int u = 0; u < b.manager->getUnitCount(); ++u)
        b.manager->getUnit(u)->save(saved, TLBaseUnit::kSaveNames | TLBaseUnit::kSavePlacement | TLBaseUnit::kSaveSubUnits |
                                                 TLBaseUnit::kSaveState);
    if (b.manager->getUnitCount()) b.manager->getUnit(0)->kill(true);
    b.steps(2);
    b.clear();
    OIP::destroyTree(root);
    return 0;
}
