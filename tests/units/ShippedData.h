/** @file ShippedData.h Reading the game's own files of data/ in the content tests: texts and the sounds the media configuration names. */
#pragma once

#include "app/media/SoundFxFiles.h"
#include "core/attr/Attr.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace shipped {

/// The data folder of the source tree, with a closing '/'.
inline std::string dataFolder() { return std::string(TARNVALE_SOURCE_DIR) + "/data/"; }

/// The whole file as text (empty when it cannot be read).
inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Whether a sound of the media configuration has its first variant's file in data/media/sndfx.
inline bool soundShipped(const AttrHolder& media, const std::string& name)
{
    std::string files[3];
    if (GetSoundFxFiles(media, name, files) <= 0) return false;
    std::string path = files[0];
    while (!path.empty() && std::isdigit(static_cast<unsigned char>(path.back()))) path.pop_back();
    for (char& c : path)
        if (c == '\\') c = '/';
    return std::filesystem::exists(dataFolder() + "media/sndfx/" + path + "1.wav");
}

}  // namespace shipped
