/** @file SaveListBench.cpp Listing a profile's saved battles in the save and load panel of the real game. */

#include "app/CBrenmoor.h"
#include "app/GameSaves.h"
#include "frontend/FrontEnd.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"

#include <benchmark/benchmark.h>

#include "GameRoot.h"

#include <string>
#include <vector>

namespace {

/// Saves as a level writes them, looked at as the panel asks: only the head of each file is read.
class HeadReadingSaves : public GameSaveFace {
public:
    bool describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const override
    {
        std::ifstream in(plat::nativePath(path), std::ios::binary);
        char head[64] = {};
        in.read(head, sizeof head);
        if (in.gcount() < 16 || std::string(head, 4) != "TVGS") {
            reason = L"damaged";
            return false;
        }
        description = L"map " + plat::utf8ToWide(std::string(head + 8, 8));
        return true;
    }
};

// The panel's list filled from a profile of N saves, each a 256 KB file with its head first (one in
// ten damaged): the rows, their dot leaders measured in the row font, the files' heads.
void BM_SaveListFill(benchmark::State& state)
{
    MenuRoot root;
    HeadReadingSaves saves;
    SetGameSaves(&saves);
    {
        CBrenmoor app(L"Tarnvale");
        if (!app.AllGameInit(StartupArguments{})) {
            state.SkipWithError("no game window");
            app.AllGameDone(0);
            SetGameSaves(nullptr);
            return;
        }
        SelectProfileByName(L"Bench");
        UserProfile& profile = *CurrentProfile();
        const std::string folder = SaveLoadPanel::saveFolder(profile);
        plat::createDirectory(folder);
        std::vector<char> body(256 * 1024, 'x');
        const int count = int(state.range(0));
        for (int i = 0; i < count; ++i) {
            const std::string path = folder + "\\battle" + std::to_string(i) + ".sav";
            const std::string head = i % 10 == 9 ? std::string("JUNKJUNK") : std::string("TVGS\1\0\0\0Meadow00", 16);
            std::copy(head.begin(), head.end(), body.begin());
            plat::writeFile(path, body.data(), body.size());
            profile.storeSave(L"Battle number " + std::to_wstring(i), path, L"2026-12-16 06:30", i + 1);
        }
        SaveLoadPanel* panel = SaveLoadPanel::getInstance();
        for (auto _ : state) {
            panel->fillList();
            benchmark::DoNotOptimize(panel->getRowNames().size());
        }
        state.counters["rows"] = double(panel->getRowNames().size());
        app.AllGameDone(0);
    }
    SetGameSaves(nullptr);
}
BENCHMARK(BM_SaveListFill)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
