/** @file main.cpp Draws the demo scene headless and writes its frame as a PNG (see README.md). */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/diag/LogStream.h"
#include "render/scene/DemoScene.h"

namespace {

/// Warnings and errors of the drawing go to stderr: a frame that looks wrong usually says why there.
struct StderrLog : OCC::LogStream::Observer {
    void onLogEntry(const std::string& level, const std::string& text) override
    {
        if (level == "WARNING" || level == "ERROR") std::fprintf(stderr, "%s: %s\n", level.c_str(), text.c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: scenedemoshot <output.png> [data folder] [seconds]\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string data = argc > 2 ? argv[2] : "data";
    const float seconds = argc > 3 ? std::strtof(argv[3], nullptr) : rend::DemoScene::kDefaultTime;

    using rend::DemoScene;
    rend::HeadlessDevice device("scenedemo", DemoScene::kWidth, DemoScene::kHeight);
    if (!device.device()) {
        std::fprintf(stderr, "scenedemo: no OpenGL 3.3 device (try SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }

    bool ok = false;
    StderrLog stderrLog;
    OCC::LogStream::addObserver(&stderrLog);
    {
        rend::DemoRenderer renderer(device.device(), data);
        if (!renderer.ready()) {
            std::fprintf(stderr, "scenedemo: no shaders under \"%s\"\n", data.c_str());
        } else {
            DemoScene scene(renderer);
            ok = scene.renderFrames(seconds) && scene.saveFrame(output);
            if (!ok) std::fprintf(stderr, "scenedemo: the frame could not be drawn or written to \"%s\"\n", output.c_str());
        }
        // The renderer's teardown reports each step it takes; that is not news about the frame.
        OCC::LogStream::removeObserver(&stderrLog);
    }
    return ok ? 0 : 1;
}
