/** @file CampaignSaveFuzz.cpp Arbitrary text as a whole campaign save, loaded into the shipped campaign running headless. */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "../../tests/StrategicLevel/ai/NorthmarkCampaign.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "FuzzScratch.h"

namespace {

/// The campaign, started once in the scratch folder and kept, as the game keeps it between loads.
struct Running {
    Running() : entered((std::filesystem::current_path(fuzzing::scratchFolder()), true)) {}
    bool entered;
    aitest::NorthmarkCampaign campaign{"campaign"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never freed: the campaign's managers are the process's until its end, as in the game.
    static Running* running = new Running;
    StrategicSession* session = running->campaign.session;
    if (!session) {
        std::fprintf(stderr, "the campaign does not start: %s\n", running->campaign.why.c_str());
        __builtin_trap();
    }
    // The bytes are the save's text, given the head the game writes for it: the checksum would stop nearly every
    // input at the door, and the load behind it is what is tried here.
    std::vector<uint8_t> image = {'T', 'V', 'S', 'S', 1, 0, 0, 0};
    const uint32_t length = uint32_t(size), crc = uint32_t(crc32(0L, data, uInt(size)));
    for (int i = 0; i < 4; ++i) image.push_back(uint8_t(length >> (8 * i)));
    for (int i = 0; i < 4; ++i) image.push_back(uint8_t(crc >> (8 * i)));
    image.insert(image.end(), data, data + size);
    const uint64_t before = session->stateHash();
    const int day = running->campaign.level->getDayNumber();
    std::wstring error;
    const bool loaded = session->loadImage(image, "fuzz", error);
    // A refusal tells the player why and leaves the campaign as it was; a load has a local player.
    if (!loaded && (error.empty() || session->stateHash() != before || running->campaign.level->getDayNumber() != day)) __builtin_trap();
    if (loaded && session->getPlayers()->getMyPlayerId() < 0) __builtin_trap();
    return 0;
}
