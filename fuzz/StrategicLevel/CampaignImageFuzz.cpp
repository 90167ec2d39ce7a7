/** @file CampaignImageFuzz.cpp Arbitrary bytes as a campaign's save image, as a battle saved with its campaign carries one. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "StrategicLevel/session/StrategicSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> image(data, data + size);
    StrategicSession::ImageHead head;
    std::wstring reason;
    const bool readable = StrategicSession::checkImage(image, head, reason);
    // A taken image leaves no reason behind it, whatever a refused one before it said.
    if (readable && !reason.empty()) __builtin_trap();
    return 0;
}
