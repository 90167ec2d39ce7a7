/** @file WorldTestSupport.h Small texture sets, images and landscapes the world tests build for themselves. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/MemoryBuffer.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "world/Landscape.h"

namespace worldtest {

/// A TGA of one colour (B, G, R, A bytes), bottom-up and uncompressed.
inline std::vector<uint8_t> solidTga(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r, bool alpha = false)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = b, px[i + 1] = g, px[i + 2] = r, px[i + 3] = 255;
    return gfx::encodeTga(px.data(), w, h, alpha, false, false);
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const size_t cut = path.find_last_of('/');
    if (cut != std::string::npos) plat::createDirectory(path.substr(0, cut));
    plat::writeFile(path, bytes.data(), bytes.size());
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/**
 * A set of `tiles` tiles of 64 texels in an atlas of 256 x 256 (16 places), images in "landtest/".
 * Tests run side by side in one folder, so each names its own set (and so its own files).
 */
inline std::string writeTestSet(const std::string& name, int tiles = 4)
{
    std::string xml = "<TextureSet><SetName value=\"" + name + "\"/><SetWidth value=\"256\"/><SetHeight value=\"256\"/>"
                      "<TileWidth value=\"64\"/><TileHeight value=\"64\"/><MipMapCount value=\"3\"/>";
    for (int k = 0; k < tiles; ++k) {
        const std::string image = name + "_tile" + std::to_string(k) + ".tga";
        writeBytes("landtest/" + image, solidTga(8, 8, uint8_t(40 * k), uint8_t(200 - 30 * k), 90));
        xml += "<TextureTile><TileName value=\"t" + std::to_string(k) + "\"/><Texture value=\"Ground\\" + image +
               "\"/><TileColor r=\"255\" g=\"128\"/></TextureTile>";
    }
    xml += "</TextureSet>";
    writeText("landtest/" + name + ".xml", xml);
    return "landtest/" + name + ".xml";
}

/// The game's paths start with "Data\": the checkout's data folder is linked under that relative name here.
inline void linkDataFolder()
{
    std::error_code error;
    if (!std::filesystem::exists("data", error))
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", error);
}

inline std::vector<uint8_t> saved(const CLandscape& land)
{
    MemoryBuffer buffer;
    land.Save(buffer);
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

}  // namespace worldtest
