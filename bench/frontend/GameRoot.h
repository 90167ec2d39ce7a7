/** @file GameRoot.h A game root in a temporary folder for the front end's benchmarks that run the real start-up. */
#pragma once

#include "frontend/FrontEnd.h"
#include "platform/gfx/Device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef TARNVALE_DATA
#error "TARNVALE_DATA names the checkout's data folder"
#endif

/// A game root in a temporary folder (the checkout's data, no start-up clip), headless, with the front end installed.
class MenuRoot {
public:
    MenuRoot()
    {
        char pattern[] = "/tmp/tarnvale_menubench_XXXXXX";
        m_previous = std::filesystem::current_path();
        m_root = mkdtemp(pattern);
        std::filesystem::create_directories(m_root / "data" / "LuaScripts");
        for (const auto& entry : std::filesystem::directory_iterator(TARNVALE_DATA))
            if (entry.path().filename() != "LuaScripts")
                std::filesystem::create_directory_symlink(entry.path(), m_root / "data" / entry.path().filename());
        std::ofstream(m_root / "data" / "LuaScripts" / "init_common.lua") << "\n";
        std::ofstream(m_root / "config.cfg") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\n";
        std::filesystem::current_path(m_root);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        gfx::keepGLDriverLoaded();
        InstallFrontEnd();
    }
    ~MenuRoot()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::filesystem::path m_previous, m_root;
};
