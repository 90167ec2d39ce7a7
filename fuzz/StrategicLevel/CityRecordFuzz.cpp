/** @file CityRecordFuzz.cpp Feeds arbitrary bytes to a city's saved records: its state record, its factors and its politics' shares. */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLLiveCityWorld.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SLLiveCityWorld world;
    static SLCity city(world, 0, nullptr, Vector3(0, 0, 0));
    auto bytes = [&] {
        auto* chunk = new OCC::DataChunk(int(size));
        if (size) std::memcpy(chunk->data(), data, size);
        return Attr::DataChunkPtr(chunk);
    };
    const AttrHolder node = AttrHolder::createObject("0");
    node.getBinaryAttribute("SLCity", true)->setValue(bytes());
    node.getBinaryAttribute("CityFactors", true)->setValue(bytes());
    const std::string words(reinterpret_cast<const char*>(data), size);
    node.getObjectAttribute("SLCityPolitics", true).getStringAttribute("FactionPercent", true)->setValue(words);
    city.load(node);
    // The politics read their shares by system: the vector never changes its length.
    if (city.getPolitics().getFactionPercents().size() != size_t(SLCityPolitics::kFactions)) __builtin_trap();
    // No player exists here, so whatever the record says, the city has no owner.
    if (city.PlayerId != -1 || city.OldPlayerId != -1) __builtin_trap();
    return 0;
}
