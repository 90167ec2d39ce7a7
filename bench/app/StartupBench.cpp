/** @file StartupBench.cpp The game's start-up to its first picture (the whole program, headless) and the cost of an empty frame. */

#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "platform/gfx/Device.h"

#include <benchmark/benchmark.h>

#include "FrameAgainstUpdate.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

#ifndef TARNVALE_GAME
#error "TARNVALE_GAME names the game program"
#endif
#ifndef TARNVALE_DATA
#error "TARNVALE_DATA names the checkout's data folder"
#endif

/// A game root in a temporary folder without the start-up clip: the checkout's data, and a start-up
/// script that ends a run without a main menu after its first game step.
class BenchRoot {
public:
    BenchRoot()
    {
        char pattern[] = "/tmp/tarnvale_startbench_XXXXXX";
        m_previous = std::filesystem::current_path();
        m_root = mkdtemp(pattern);
        std::filesystem::create_directories(m_root / "data" / "LuaScripts");
        for (const auto& entry : std::filesystem::directory_iterator(TARNVALE_DATA))
            if (entry.path().filename() != "LuaScripts")
                std::filesystem::create_directory_symlink(entry.path(), m_root / "data" / entry.path().filename());
        std::ofstream(m_root / "data" / "LuaScripts" / "init_common.lua") << "set_timeout(\"quit()\", 0)\n";
        std::ofstream(m_root / "config.cfg") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\n";
        std::filesystem::current_path(m_root);
    }
    ~BenchRoot()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    /// The milliseconds the last run's log gives for its first frame, or −1.
    static double firstFrameMs()
    {
        std::ifstream log("TovanLog.log");
        const std::string key = "first frame presented ";
        for (std::string line; std::getline(log, line);)
            if (const size_t at = line.find(key); at != std::string::npos) return std::atof(line.c_str() + at + key.size());
        return -1.0;
    }

private:
    std::filesystem::path m_previous, m_root;
};

// The whole program: start-up, one frame, shut-down. The counter is the start-up alone, to the
// first presented frame, as the program itself measured it.
void BM_StartupToFirstFrame(benchmark::State& state)
{
    BenchRoot root;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    double firstFrame = 0.0;
    for (auto _ : state) {
        std::error_code gone;
        std::filesystem::remove("TovanLog.log", gone);  // the figure is read from this run's log only
        const pid_t child = fork();
        if (child == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(TARNVALE_GAME, TARNVALE_GAME, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The main menu waits for the player, so the run is closed (as the window's close does) once
        // its first frame is in the log.
        int status = 0;
        for (int waited = 0; waited < 60000; waited += 10) {
            if (waitpid(child, &status, WNOHANG) == child) break;
            if (BenchRoot::firstFrameMs() >= 0) {
                kill(child, SIGTERM);
                waitpid(child, &status, 0);
                break;
            }
            usleep(10000);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not run to a clean end");
            break;
        }
        firstFrame += BenchRoot::firstFrameMs();
    }
    state.counters["first_frame_ms"] = benchmark::Counter(firstFrame, benchmark::Counter::kAvgIterations);
    state.SetLabel("the game to its main menu's first presented frame; startup_vs_minimal.sh sets a minimal window beside it");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One accepted frame of the run loop with nothing to draw but the interface-only frame, the frame
// limiter off: argument 0 the update alone (input, one game step), 1 with the render (clear, present).
void BM_EmptyFrame(benchmark::State& state)
{
    BenchRoot root;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    gfx::keepGLDriverLoaded();
    {
        CBrenmoor app(L"Tarnvale");
        if (!app.AllGameInit(StartupArguments{})) {
            state.SkipWithError("no game window");
            app.AllGameDone(0);
            return;
        }
        cvars::d_grPerf->setFromText("true");
        app.Update(1);  // serves the request to show the main menu
        const bool render = state.range(0) != 0;
        // The reference with the render is the update alone (the render's share shows in the ratio);
        // the update's own is the least a frame's update does, the window's events polled.
        bench::frameAgainstUpdate(state, app, render);
        state.SetLabel(render ? "the interface-only frame, update and render, against the update alone"
                              : "the interface-only frame's update, against polling the window's events");
        cvars::d_grPerf->setFromText("false");
        app.AllGameDone(0);
    }
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
