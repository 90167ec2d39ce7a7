/** @file DiplomacyRecordFuzz.cpp Feeds arbitrary bytes to a player's saved diplomacy: its suggestion times, random factors, trade agreements and a blocking's date. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "StrategicLevel/diplomacy/SLDiplomacy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input's lines, in order: the suggestion times of player 1, the random factors, the trade
    // agreements, a blocking's date, the name of that blocking.
    std::vector<std::string> parts(5);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' && part + 1 < parts.size()) ++part;
        else parts[part] += char(data[i]);
    }
    static SLDiplomacy diplomacy(nullptr);
    const AttrHolder player = AttrHolder::createObject("Player_0");
    const AttrHolder node = player.getObjectAttribute("Diplomacy", true);
    node.getObjectAttribute("LastSuggestionsTime", true).getStringAttribute("1", true)->setValue(parts[0]);
    node.getStringAttribute("RandFactors", true)->setValue(parts[1]);
    node.getStringAttribute("TradeAgreements", true)->setValue(parts[2]);
    const AttrHolder blocking = node.getObjectAttribute("Blockings", true).getObjectAttribute(parts[4], true);
    blocking.getStringAttribute("Date", true)->setValue(parts[3]);
    blocking.getIntAttribute("PlayerId", true)->setValue(1);
    if (!diplomacy.load(player)) __builtin_trap();
    // Without players nothing names a player: no blocking may stay.
    if (!diplomacy.getBlockings().empty()) __builtin_trap();
    if (diplomacy.getTradeAgreements().size() * 4 > parts[2].size() + 4) __builtin_trap();
    return 0;
}
