/** @file ScienceRecordFuzz.cpp Feeds arbitrary bytes to a player's saved science: a technology's state record and the research queue. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "core/config/CVar.h"
#include "core/io/DataChunk.h"

namespace {

/// Two technologies of one age: the record feeds "T1", the queue may name both.
const OIP::IAttribute* scienceParams()
{
    static OIP::BlockPool pool;
    static const std::string xml =
        "<root><object name=\"GameParams\"><object name=\"Science\">"
        "<object name=\"T1\"><integer name=\"Age\" value=\"1\"/><integer name=\"Order\" value=\"0\"/></object>"
        "<object name=\"T2\"><integer name=\"Age\" value=\"1\"/><integer name=\"Order\" value=\"1\"/></object>"
        "</object></object></root>";
    static const OIP::IAttribute* root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool, nullptr);
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input: the state record of "T1", then after a zero byte the text of the research queue.
    const uint8_t* cut = size ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    const size_t recordSize = cut ? size_t(cut - data) : size;
    const std::string queue = cut ? std::string(reinterpret_cast<const char*>(cut + 1), size - recordSize - 1) : std::string();
    static const bool slots = [] {
        if (CVar* amount = CVar_Find("ai_slScienceAgeTechAmount")) amount->setFromText("2");
        return true;
    }();
    (void)slots;
    static SLPlayer player(0, nullptr);
    SLScience science(player, scienceParams());
    const AttrHolder node = AttrHolder::createObject("Player_0");
    const AttrHolder saved = node.getObjectAttribute("Science", true);
    auto* bytes = new OCC::DataChunk(int(recordSize));
    if (recordSize) std::memcpy(bytes->data(), data, recordSize);
    saved.getObjectAttribute("TechMap", true).getObjectAttribute("T1", true).getBinaryAttribute("TechDesc", true)->setValue(
        Attr::DataChunkPtr(bytes));
    saved.getStringAttribute("Research", true)->setValue(queue);
    if (!science.load(node)) __builtin_trap();
    // A state out of range is made available; the queue names each technology once and none that is developed.
    std::set<const SLTech*> queued;
    for (const SLTech* tech : science.getResearchList())
        if (!queued.insert(tech).second || tech->Status == SLTech::kDeveloped) __builtin_trap();
    for (const char* name : {"T1", "T2"}) {
        const SLTech* tech = science.getTech(name);
        if (!tech || tech->Status < SLTech::kAvailable || tech->Status > SLTech::kWaitingForMoney) __builtin_trap();
    }
    return 0;
}
