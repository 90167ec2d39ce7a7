/** @file PersonCommandFuzz.cpp Feeds arbitrary bytes to a saved walk's record, as a loaded game holds it in a person's orders. */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* chunk = new OCC::DataChunk(int(size));
    if (size) std::memcpy(chunk->data(), data, size);
    const AttrHolder node = AttrHolder::createObject("0");
    node.getStringAttribute("CmdType", true)->setValue("SLGoToPointActionCmd");
    node.getBinaryAttribute("SLGoToPointActionCmd", true)->setValue(Attr::DataChunkPtr(chunk));
    // Without a person manager the actor is missing: the walk loads (with a WARNING) and would end at its start.
    SLGoToPointActionCmd walk;
    walk.load(node);
    if (walk.getActor()) __builtin_trap();
    const AttrHolder again = AttrHolder::createObject("again");
    walk.save(again);
    SLGoToPointActionCmd copy;
    copy.load(again);
    // What one load read, a save and a second load give back bit for bit (NaNs included).
    if (copy.Tolerance != walk.Tolerance || std::memcmp(&copy.Point, &walk.Point, sizeof copy.Point) != 0) __builtin_trap();
    return 0;
}
