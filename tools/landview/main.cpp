/** @file main.cpp Draws a map's landscape headless and writes the frame as a PNG (see README.md). */
#include <cstdio>
#include <cstring>
#include <string>

#include "core/diag/LogStream.h"
#include "render/scene/DemoScene.h"
#include "world/LandscapeView.h"

namespace {

/// The drawing's complaints go to stderr, where a wrong-looking picture usually finds its reason.
struct ComplaintsToStderr : OCC::LogStream::Observer {
    void onLogEntry(const std::string& level, const std::string& text) override
    {
        if (level != "MESSAGE") std::fprintf(stderr, "%s: %s\n", level.c_str(), text.c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: landviewshot <output.png> [map file] [top]   (run where data/ is)\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string map = argc > 2 ? argv[2] : LandscapeView::kFirstMap;
    const bool top = argc > 3 && std::strcmp(argv[3], "top") == 0;
    rend::HeadlessDevice device("landview", LandscapeView::kWidth, LandscapeView::kHeight);
    if (!device.device()) {
        std::fprintf(stderr, "landviewshot: no OpenGL 3.3 device (try SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    ComplaintsToStderr complaints;
    OCC::LogStream::addObserver(&complaints);
    bool ok = false;
    {
        // Mounted by its relative name, so the map's "Data\..." paths find their files.
        rend::DemoRenderer renderer(device.device(), "data");
        if (!renderer.ready()) {
            std::fprintf(stderr, "landviewshot: no shaders under data/ (run in the game's root)\n");
        } else {
            LandscapeView view(renderer, map, top ? LandscapeView::Camera::TopDown : LandscapeView::Camera::Oblique);
            ok = view.loaded() && view.renderFrame() && view.saveFrame(output);
            if (!ok) std::fprintf(stderr, "landviewshot: \"%s\" could not be drawn into \"%s\"\n", map.c_str(), output.c_str());
        }
        OCC::LogStream::removeObserver(&complaints);
    }
    return ok ? 0 : 1;
}
