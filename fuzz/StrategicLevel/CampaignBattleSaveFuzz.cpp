/** @file CampaignBattleSaveFuzz.cpp Arbitrary bytes as a battle saved with its campaign, checked whole as its load checks it. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "strategicbattle/StrategicBattleHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> file(data, data + size);
    StrategicBattleHost::CheckedBattleSave checked;
    std::wstring error;
    std::string why;
    const bool whole = StrategicBattleHost::checkBattleSave(file, checked, error, why);
    // A refusal says why to the player and to the log; a file taken holds a clash, its links and a campaign.
    if (!whole && (error.empty() || why.empty())) __builtin_trap();
    if (whole && (!error.empty() || !checked.clash || !checked.links || checked.head.campaign.empty())) __builtin_trap();
    return 0;
}
