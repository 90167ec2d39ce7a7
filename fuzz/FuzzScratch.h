/** @file FuzzScratch.h A private scratch folder for fuzz targets whose loaders read files by name. */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

/// The folder, made once per process under the temporary folder and removed at exit.
inline const std::string& scratchFolder()
{
    struct Folder {
        std::string path;
        Folder()
        {
            path = (std::filesystem::temp_directory_path() / "tarnvale-fuzz-XXXXXX").string();
            if (!mkdtemp(path.data())) std::abort();
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

/**
 * Makes the scratch folder the working folder, once per process, for loaders that open files by game path; true
 * on the first call only, so the caller writes the files its seeds name then.
 */
inline bool enterScratchFolder()
{
    static bool entered = false;
    if (entered) return false;
    entered = true;
    std::filesystem::current_path(scratchFolder());
    return true;
}

/// Writes bytes to a file of the scratch folder; its full path.
inline std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace fuzzing
