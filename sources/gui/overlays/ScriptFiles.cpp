/** @file ScriptFiles.cpp Script file listing and reading over the virtual file system. */
#include "gui/overlays/ScriptFiles.h"

#include <list>

#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"

namespace gui_elements {

std::vector<std::string> listScriptFiles(const std::string& extension)
{
    std::vector<std::string> names;
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    if (!vfs) return names;
    std::list<VFS::FileHandle> files;
    vfs->findFilesByExtension(VFS::lowerKey(extension), files, VFS::VFSManager::ByName);
    for (const VFS::FileHandle& f : files) names.push_back(f->getBareName());
    return names;
}

bool readScriptFile(const std::string& name, std::string& text)
{
    // Scripts name other scripts by bare file name; a name with a folder in it could reach any
    // file of the disk (without a file system the disk is read directly), so it is refused.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) return false;
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(name, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

std::string lowerScriptWord(const std::string& text)
{
    std::string out;
    StringToLowerCopy(text, out);
    return out;
}

}  // namespace gui_elements
