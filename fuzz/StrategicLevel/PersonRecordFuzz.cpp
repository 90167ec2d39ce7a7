/** @file PersonRecordFuzz.cpp Feeds arbitrary bytes to a person's saved records: its base-data record, a profession's and a skill's. */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SLPerson person(0, nullptr);
    auto bytes = [&] {
        auto* chunk = new OCC::DataChunk(int(size));
        if (size) std::memcpy(chunk->data(), data, size);
        return Attr::DataChunkPtr(chunk);
    };
    const AttrHolder node = AttrHolder::createObject("Person_0");
    node.getBinaryAttribute("SLPersonBinary", true)->setValue(bytes());
    const AttrHolder abilities = node.getObjectAttribute("SLPersonAbilities", true);
    abilities.getObjectAttribute("Professions", true).getObjectAttribute("0", true).getBinaryAttribute("SLProfession", true)->setValue(bytes());
    abilities.getObjectAttribute("SpecSkills", true).getObjectAttribute("0", true).getBinaryAttribute("SLSkill", true)->setValue(bytes());
    person.load(node);
    for (const SLProfession& p : person.getAbilities().getProfessions())
        if (p.name.empty() || p.level < 0) __builtin_trap();  // a record that does not read is left out
    for (const auto& skill : person.getAbilities().getSkills())
        if (!skill || skill->name.empty()) __builtin_trap();
    return 0;
}
