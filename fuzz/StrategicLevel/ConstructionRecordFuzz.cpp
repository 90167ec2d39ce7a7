/** @file ConstructionRecordFuzz.cpp Feeds arbitrary bytes to a construction query's saved values: the shared record and a squad order's. */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = [&] {
        auto* chunk = new OCC::DataChunk(int(size));
        if (size) std::memcpy(chunk->data(), data, size);
        return Attr::DataChunkPtr(chunk);
    };
    const AttrHolder node = AttrHolder::createObject("0");
    node.getBinaryAttribute("BaseConstrQuery", true)->setValue(bytes());
    node.getBinaryAttribute("SquadQuery", true)->setValue(bytes());
    CSLSquadQuery squad;
    squad.serialize(node, true);
    // Whatever was read goes back into a save and out again unchanged.
    const AttrHolder again = AttrHolder::createObject("0");
    squad.serialize(again, false);
    CSLSquadQuery copy;
    copy.serialize(again, true);
    if (copy.SquadType != squad.SquadType || copy.IconName != squad.IconName || copy.Progress.RemainingDays != squad.Progress.RemainingDays)
        __builtin_trap();
    copy.dailyStep();
    return 0;
}
