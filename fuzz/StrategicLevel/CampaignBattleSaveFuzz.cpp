/** @file CampaignBattleSaveFuzz.cpp Arbitrary bytes as a battle saved with its campaign, checked whole as its load checks it. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <filesystem>

#include "FuzzScratch.h"
#include "strategicbattle/StrategicBattleHost.h"
#include "support/CheckoutGameRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The battle's check looks for the map's land textures among the game's data: a game root of the checkout's.
    static const CheckoutGameRoot* root = (std::filesystem::current_path(fuzzing::scratchFolder()), new CheckoutGameRoot("game"));
    (void)root;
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
