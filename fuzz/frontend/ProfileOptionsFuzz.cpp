/** @file ProfileOptionsFuzz.cpp Arbitrary bytes as a player's profile file ("proData.xml"): its options, missions and saves index read. */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "frontend/profiles/UserProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzzing::scratchFolder() + "/profile";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    fuzzing::writeScratchFile("profile/proData.xml", data, size);
    UserProfile profile(folder);
    const ProfileOptions& options = profile;
    for (const char* key : {"Fog", "Glow", "WndMode", "VsyncEnabled", "SndFXEnable", "MusicEnable"}) (void)options.getBool(key, true);
    for (const char* key : {"SndFXVol", "MusicVol", "GammaLevel", "BrightnessLevel"}) (void)options.getFloat(key, 1.0f);
    (void)options.getString("Nation", "Neutral");
    (void)profile.getName();
    int width = 0, height = 0, refresh = 0;
    (void)profile.parseVideoMode(width, height, refresh);
    (void)profile.getMissionXPInit("01_move");
    (void)profile.isMissionOpen("02_attack");
    std::vector<std::wstring> saves;
    profile.listSaves(saves);
    for (const std::wstring& name : saves) {
        (void)profile.getSavePath(name);
        (void)profile.getSaveTime(name);
    }
    (void)profile.lastSaveTimeKey();
    // The file read is the player's: nothing of the fuzzer's is written back over the next input's.
    profile.retire();
    return 0;
}
