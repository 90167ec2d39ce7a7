/** @file GuiScriptSupport.h Script files in a scratch folder mounted into a file system, for the script reader tests. */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/vfs/VFSManager.h"

namespace guitest {

/** A file system over one scratch folder; files written before mount() are listed by it. */
struct ScriptFolder {
    std::filesystem::path dir;
    std::unique_ptr<VFS::VFSManager> vfs;

    explicit ScriptFolder(const std::string& name)
    {
        dir = std::filesystem::current_path() / ("scripts_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ScriptFolder()
    {
        vfs.reset();
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& file, const std::string& text)
    {
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    void mount()
    {
        vfs = std::make_unique<VFS::VFSManager>();
        ASSERT_TRUE(vfs->mount("filesystem", dir.string()));
    }
};

}  // namespace guitest
