/** @file main.cpp Writes the small seed files of the image decoders' fuzz targets: imageseedwriter <fuzz/platform/corpus>. */

#include "platform/gfx/Image.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Encodes small images as TGA, BMP, PNG and DDS and saves them in one subfolder per format below
// the corpus folder. A shared 4 by 4 pixel buffer feeds the uncompressed pictures, while the cube
// map and the block-compressed textures bring their own bytes. A save closes its file even after a
// short write. A false result is remembered while the remaining files are still attempted, and it
// turns the exit code into 1.
bool save(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: imageseedwriter <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<uint8_t> px;
    for (uint32_t i = 0; i < 4 * 4; ++i) px.insert(px.end(), {uint8_t(i * 16), uint8_t(255 - i * 8), uint8_t(i * 3), uint8_t(i & 1 ? 255 : 64)});
    bool ok = true;
    ok &= save(root / "image_tga" / "plain_bottom_up.tga", gfx::encodeTga(px.data(), 4, 4, false, false, false));
    ok &= save(root / "image_tga" / "rle_top_down_alpha.tga", gfx::encodeTga(px.data(), 4, 4, true, true, true));
    ok &= save(root / "image_bmp" / "rgb24.bmp", gfx::encodeBmp(px.data(), 4, 4, false));
    ok &= save(root / "image_bmp" / "argb32.bmp", gfx::encodeBmp(px.data(), 4, 4, true));
    std::vector<uint8_t> png;
    ok &= gfx::encodePng(png, 4, 4, px.data(), true) && save(root / "image_png" / "argb.png", png);
    gfx::Image mips;
    mips.info.Width = mips.info.Height = 4;
    mips.info.MipLevels = 3;
    // Sides halve per level at four bytes a pixel: 4x4 takes 64 bytes, 2x2 takes 16 and 1x1 takes
    // 4.
    mips.levels = {px, std::vector<uint8_t>(16, 90), std::vector<uint8_t>(4, 180)};
    ok &= save(root / "image_dds" / "argb_mips.dds", gfx::encodeDds(mips));
    gfx::Image cube;
    cube.info.Width = cube.info.Height = 1;
    cube.faces = 6;
    for (int f = 0; f < 6; ++f) cube.levels.push_back(std::vector<uint8_t>(4, uint8_t(f * 40)));
    ok &= save(root / "image_dds" / "cube.dds", gfx::encodeDds(cube));
    const std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x39};
    ok &= save(root / "image_dds" / "dxt1.dds", gfx::encodeDdsRaw(gfx::D3DFMT_DXT1, 4, 4, 1, false, dxt1));
    std::vector<uint8_t> dxt5 = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
    // A DXT5 block holds eight alpha bytes, then eight colour bytes laid out as in DXT1, so the
    // colour half is reused.
    dxt5.insert(dxt5.end(), dxt1.begin(), dxt1.end());
    ok &= save(root / "image_dds" / "dxt5.dds", gfx::encodeDdsRaw(gfx::D3DFMT_DXT5, 4, 4, 1, false, dxt5));
    return ok ? 0 : 1;
}
