/** @file EngineTest.cpp What the engine start-up reads without a window: the configuration files. */
#include "app/Engine.h"
#include "core/config/CVar.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Engine, ConfigurationComesFromTheGameRootOnly)
{
    ScratchGameRoot root;  // the working folder is the game root while it lives
    CVar* variable = CVar_Register("t_engineConfigProbe", CVAR_INT, "1", 32, "");
    std::filesystem::create_directories("data/mods");
    // A mounted folder that brings its own configuration must not switch anything.
    std::ofstream("data/mods/probe.cfg") << "t_engineConfigProbe 7\n";
    VFS::VFSManager files;
    ASSERT_TRUE(VFS::ArchiveFS::ScanDirectory(files, "data", ".svn"));
    ASSERT_TRUE(files.getFile("probe.cfg", VFS::VFSManager::ByName));
    EXPECT_FALSE(Engine::loadConfigFile("probe.cfg"));
    EXPECT_EQ(variable->getInt(), 1);

    std::ofstream("probe.cfg") << "t_engineConfigProbe 9\n";
    EXPECT_TRUE(Engine::loadConfigFile("probe.cfg"));
    EXPECT_EQ(variable->getInt(), 9);

    // Saving writes the variables of the groups asked for, in the game's text form.
    Engine::saveConfigFile("saved.cfg", 32);
    std::ifstream in("saved.cfg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("t_engineConfigProbe\t9"), std::string::npos);
    variable->setFromText("1");
}

}  // namespace
