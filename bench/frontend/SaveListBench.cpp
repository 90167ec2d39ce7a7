/** @file SaveListBench.cpp Listing a profile's saved battles in the save and load panel of the real game. */

#include "app/CBrenmoor.h"
#include "app/GameSaves.h"
#include "frontend/FrontEnd.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "frontend/saves/TacticSaves.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "tacticlevel/level/GameSave.h"

#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include <cstdio>

#include "GameRoot.h"

#include <string>
#include <vector>

namespace {

/// A battle's save as the tactical level writes it: its level record first, then a map section of 256 KB.
std::vector<uint8_t> battleSave(const std::string& map)
{
    AttrHolder record = AttrHolder::createObject("Level");
    record.getStringAttribute("Format", true)->setValue(gamesave::kLevelFormat);
    record.getStringAttribute("BaseName", true)->setValue("Meadow");
    record.getStringAttribute("LevelName", true)->setValue(map);
    const std::string text = gamesave::treeToText(record);
    return gamesave::write({{"level", std::vector<uint8_t>(text.begin(), text.end())}, {"map", std::vector<uint8_t>(256 * 1024, 'm')}});
}

// The panel's list filled from a profile of N saves of the tactical level, each of 256 KB (one in ten
// damaged in its head): the rows, their dot leaders measured in the row font, each file's head read
// and checked by the game's own save face, a mission's title found for its map.
void BM_SaveListFill(benchmark::State& state)
{
    MenuRoot root;
    TacticSaves saves;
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
        const std::vector<uint8_t> good = battleSave("Ashford.mpa");
        std::vector<uint8_t> damaged = good;
        damaged[40] ^= 0x20;  // inside the level record: its checksum fails
        const int count = int(state.range(0));
        for (int i = 0; i < count; ++i) {
            const std::string path = folder + "\\battle" + std::to_string(i) + ".sav";
            const std::vector<uint8_t>& bytes = i % 10 == 9 ? damaged : good;
            plat::writeFile(path, bytes.data(), bytes.size());
            profile.storeSave(L"Battle number " + std::to_wstring(i), path, L"2026-12-16 06:30", i + 1);
        }
        SaveLoadPanel* panel = SaveLoadPanel::getInstance();
        // The reference: each save's head, its first 64 bytes, read with stdio and a name made for its row.
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) paths.push_back(plat::nativePath(folder + "\\battle" + std::to_string(i) + ".sav"));
        std::vector<std::wstring> rows;
        bench::sideBySide(
            state,
            [&] {
                panel->fillList();
                benchmark::DoNotOptimize(panel->getRowNames().size());
            },
            [&] {
                rows.clear();
                char head[64];
                for (size_t i = 0; i < paths.size(); ++i)
                    if (std::FILE* f = std::fopen(paths[i].c_str(), "rb")) {
                        if (std::fread(head, 1, sizeof head, f) == sizeof head) rows.push_back(L"Battle number " + std::to_wstring(i));
                        std::fclose(f);
                    }
                benchmark::DoNotOptimize(rows.data());
            });
        state.counters["rows"] = double(panel->getRowNames().size());
        state.SetLabel(std::to_string(count) + " saves of Ashford's battle, 256 KB each, against reading each one's head with stdio");
        app.AllGameDone(0);
    }
    SetGameSaves(nullptr);
}
BENCHMARK(BM_SaveListFill)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
