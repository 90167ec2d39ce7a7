/** @file FortificationRecordFuzz.cpp Feeds arbitrary bytes to a fortification's saved record. */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StrategicCVars_Register();
    auto* chunk = new OCC::DataChunk(int(size));
    if (size) std::memcpy(chunk->data(), data, size);
    const AttrHolder city = AttrHolder::createObject("City");
    city.getObjectAttribute("SLFortification", true).getBinaryAttribute("SLFortification", true)->setValue(Attr::DataChunkPtr(chunk));
    SLFortification fort(0, nullptr, Vector3(0, 0, 0));
    if (!fort.load(city)) __builtin_trap();
    // Whatever the record held, the strikes are a number of 0 or more.
    if (!std::isfinite(fort.getStrength()) || fort.getStrength() < 0.0f) __builtin_trap();
    // A day of building never divides by the days: the progress stays a number.
    fort.dailyUpdate(0, true, 0);
    if (!std::isfinite(fort.getBuildProgress())) __builtin_trap();
    return 0;
}
