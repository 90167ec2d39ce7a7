/** @file ResourcesRecordFuzz.cpp Feeds arbitrary bytes to a saved resources record: the texts of its two seven-day windows. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "StrategicLevel/players/economy/SLResources.h"
#include "core/attr/Attr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input: the industry window's text, then after a zero byte the science window's.
    const char* text = reinterpret_cast<const char*>(data);
    const char* cut = size ? static_cast<const char*>(std::memchr(text, 0, size)) : nullptr;
    const std::string industry(text, cut ? size_t(cut - text) : size);
    const std::string science = cut ? std::string(cut + 1, size - industry.size() - 1) : std::string();
    const AttrHolder player = AttrHolder::createObject("Player_0");
    const AttrHolder node = player.getObjectAttribute("Resources", true);
    node.getFloatAttribute("Industry", true)->setValue(1.0f);
    node.getStringAttribute("IndustryWeeklyIncrease", true)->setValue(industry);
    node.getStringAttribute("ScienceWeeklyIncrease", true)->setValue(science);
    SLResources resources;
    if (!resources.load(player)) __builtin_trap();
    // A loaded window of any length is a week again after one push, and sums without fault.
    SLResources::pushToWindow(resources.IndustryWeeklyIncrease, 1.0f);
    if (resources.IndustryWeeklyIncrease.size() > SLResources::kWindow) __builtin_trap();
    (void)SLResources::sumWindow(resources.ScienceWeeklyIncrease);
    resources.save(AttrHolder::createObject("Again"));
    return 0;
}
