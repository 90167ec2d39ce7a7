/** @file main.cpp Draws the main menu and the loading screen in the real game and keeps their pictures: frontshotwriter <data folder> <picture folder>. */

#include "app/CBrenmoor.h"
#include "frontend/FrontEnd.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/screens/SplashScreen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the game in a temporary root that links to the given data, then copies two screenshots out.
// The root must be ready and current before the game starts, and is removed after the game object
// is gone.
bool keep(CBrenmoor& app, const fs::path& to)
{
    const std::string shot = app.TakeScreenshot();
    std::error_code ec;
    if (shot.empty() || !fs::copy_file(shot, to, fs::copy_options::overwrite_existing, ec)) {
        std::fprintf(stderr, "frontshotwriter: no picture for \"%s\"\n", to.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: frontshotwriter <data folder> <picture folder>\n");
        return 2;
    }
    // Made absolute before the working directory changes, or relative arguments would resolve
    // inside the temporary root.
    const fs::path data = fs::absolute(argv[1]), pictures = fs::absolute(argv[2]);
    char pattern[] = "/tmp/tarnvale_frontshot_XXXXXX";
    const fs::path root = mkdtemp(pattern);
    fs::create_directories(root / "data" / "LuaScripts");
    // LuaScripts is left out because a real folder of that name already stands there, holding the
    // one-line script written below.
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "LuaScripts") fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
    std::ofstream(root / "data" / "LuaScripts" / "init_common.lua") << "\n";
    std::ofstream(root / "config.cfg") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\nfadeIn \"false\"\n";
    fs::current_path(root);
    fs::create_directories(pictures);

    InstallFrontEnd();
    bool ok = false;
    {
        // The inner scope destroys the game before its root is deleted.
        CBrenmoor app(L"Tarnvale");
        if (app.AllGameInit(StartupArguments{})) {
            SelectProfileByName(L"Anna");
            app.Update(1);  // serves the request to show the main menu
            for (int i = 0; i < 3; ++i) {
                app.Update(1);
                app.Render();
            }
            ok = keep(app, pictures / "mainmenu.png");
            SplashScreen::show(0, "");
            SplashScreen::setProgress(0.6f);
            // keep stands left of && so the second picture is tried even if the first failed.
            ok = keep(app, pictures / "loading.png") && ok;
            SplashScreen::hide();
        }
        app.AllGameDone(0);
    }
    // Leaves the root before deleting it; remove_all removes the links, not the data they point
    // to.
    fs::current_path(pictures);
    std::error_code ec;
    fs::remove_all(root, ec);
    return ok ? 0 : 1;
}
