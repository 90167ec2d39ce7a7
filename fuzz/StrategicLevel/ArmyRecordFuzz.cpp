/** @file ArmyRecordFuzz.cpp Feeds arbitrary bytes to an army's saved records: its own record and a unit's state. */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = [&] {
        auto* chunk = new OCC::DataChunk(int(size));
        if (size) std::memcpy(chunk->data(), data, size);
        return Attr::DataChunkPtr(chunk);
    };
    const AttrHolder parent = AttrHolder::createObject("Garrison_0");
    const AttrHolder node = parent.getObjectAttribute("Army", true);
    node.getBinaryAttribute("SLArmy", true)->setValue(bytes());
    SLArmy army;
    if (!army.load(parent, true)) __builtin_trap();
    // What the army keeps from any record is a usable factor and no squads.
    if (!std::isfinite(army.MisinformationFactor) || army.MisinformationFactor < 0.0f || army.getSquadCount() != 0) __builtin_trap();

    const AttrHolder squad = AttrHolder::createObject("Squad0");
    squad.getBinaryAttribute("Unit0", true)->setValue(bytes());
    SLUnitState unit;
    if (unit.serialize(squad, true, "Unit0", true)) {
        // A state read back from its own save is the same, bit for bit.
        const AttrHolder again = AttrHolder::createObject("again");
        unit.serialize(again, false, "Unit0", true);
        SLUnitState copy;
        if (!copy.serialize(again, true, "Unit0", true) || std::memcmp(&copy.Health, &unit.Health, 4) != 0 ||
            std::memcmp(&copy.Stamina, &unit.Stamina, 4) != 0)
            __builtin_trap();
    }
    return 0;
}
