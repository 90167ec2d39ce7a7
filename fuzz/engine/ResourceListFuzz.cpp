/** @file ResourceListFuzz.cpp Resource lists ("Resources.xml") from arbitrary bytes: mounted or refused, never a crash. */
#include "engine/vfs/VFSManager.h"

#include "FuzzScratch.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The list names folders and archives to mount. Mounting is its purpose, so inputs are kept
// to names inside the scratch folder (the working folder here): a '/' only as part of a tag
// ("</", "/>"), no '\\', no "..", no character references that could spell them. The folder
// holds one small folder and one broken archive to find.
bool staysInScratch(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '/' && !(i > 0 && text[i - 1] == '<') && !(i + 1 < text.size() && text[i + 1] == '>')) return false;
    return text.find('\\') == text.npos && text.find("..") == text.npos && text.find('&') == text.npos &&
           text.find('~') == text.npos;
}

void prepare()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    std::filesystem::create_directories(fuzzing::scratchFolder() + "/pack");
    const char x[] = "x";
    fuzzing::writeScratchFile("pack/x.txt", reinterpret_cast<const uint8_t*>(x), 1);
    const char sma[] = "SMA2\x01\x00\x00\x00";
    fuzzing::writeScratchFile("broken.sma2", reinterpret_cast<const uint8_t*>(sma), sizeof sma - 1);
    if (chdir(fuzzing::scratchFolder().c_str()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!staysInScratch(data, size)) return 0;
    prepare();
    fuzzing::writeScratchFile("Resources.xml", data, size);
    VFS::VFSManager manager;
    VFS::mountResourceList(manager, "Resources.xml");
    (void)manager.getFile("x.txt");
    return 0;
}
