/** @file MainMenuFrameBench.cpp One frame of the main menu in the real game: its update and its drawing. */

#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "frontend/FrontEnd.h"
#include "frontend/profiles/CurrentProfile.h"
#include "platform/gfx/Device.h"

#include <benchmark/benchmark.h>

#include "FrameAgainstUpdate.h"

#include "GameRoot.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The main menu shown over its picture with a current profile: argument 0 the frame's update alone
// (input, menu, no game steps while the menu shows), 1 with the render (the scene, the interface,
// present). The counter cpu_ms_per_frame is the process's CPU time per frame.
void BM_MainMenuFrame(benchmark::State& state)
{
    MenuRoot root;
    {
        CBrenmoor app(L"Tarnvale");
        if (!app.AllGameInit(StartupArguments{})) {
            state.SkipWithError("no game window");
            app.AllGameDone(0);
            return;
        }
        SelectProfileByName(L"Bench");
        cvars::d_grPerf->setFromText("true");
        app.Update(1);  // serves the request to show the main menu
        const bool render = state.range(0) != 0;
        // The process's CPU time of the project's frames alone, before they are timed beside their reference.
        constexpr int kCpuFrames = 30;
        const double cpuStart = cpuSeconds();
        for (int i = 0; i < kCpuFrames; ++i) {
            app.Update(1);
            if (render) app.Render();
        }
        state.counters["cpu_ms_per_frame"] = (cpuSeconds() - cpuStart) * 1000.0 / kCpuFrames;
        // The reference with the render is the update alone (the render's share shows in the ratio);
        // the update's own is the least a frame's update does, the window's events polled.
        bench::frameAgainstUpdate(state, app, render);
        state.SetLabel(render ? "the main menu over its picture, update and render, against the update alone"
                              : "the main menu over its picture, the update, against polling the window's events");
        cvars::d_grPerf->setFromText("false");
        app.AllGameDone(0);
    }
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
