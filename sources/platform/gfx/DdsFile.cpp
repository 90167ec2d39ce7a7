/** @file DdsFile.cpp Uncompressed DDS files written from decoded images. */
#include "platform/gfx/DdsFile.h"

#include "platform/Files.h"

namespace gfx {

// Checks that an image's faces and levels match its description, creates the folders its path
// needs and writes the bytes encodeDds returns. Nothing reaches the disk until the checks have
// passed. makeCubeImage builds a one-level, six-face image in memory, laid out with the same four
// bytes per texel.
bool writeDdsFile(const std::string& gamePath, const Image& image)
{
    if (image.faces != 1 && image.faces != 6) return false;
    if (image.levels.size() != size_t(image.faces) * image.info.MipLevels || image.info.MipLevels == 0) return false;
    // A 4 by 2 level must hold exactly 32 bytes, four for each texel.
    for (uint32_t f = 0; f < image.faces; ++f)
        for (uint32_t l = 0; l < image.info.MipLevels; ++l)
            if (image.level(f, l).size() != size_t(image.levelWidth(l)) * image.levelHeight(l) * 4) return false;
    const size_t cut = gamePath.find_last_of("\\/");
    if (cut != std::string::npos) {
        // Each folder on the way, since the cache may not exist yet.
        for (size_t at = gamePath.find_first_of("\\/"); at != std::string::npos && at <= cut;
             at = gamePath.find_first_of("\\/", at + 1))
            if (at > 0 && !plat::directoryExists(gamePath.substr(0, at))) plat::createDirectory(gamePath.substr(0, at));
    }
    const std::vector<uint8_t> bytes = encodeDds(image);
    return plat::writeFile(gamePath, bytes.data(), bytes.size());
}

Image makeCubeImage(uint32_t edge, const uint32_t colours[6])
{
    Image cube;
    cube.faces = 6;
    cube.info.Width = cube.info.Height = edge;
    cube.info.MipLevels = 1;
    cube.info.Format = D3DFMT_A8R8G8B8;
    cube.info.ResourceType = D3DRTYPE_CUBETEXTURE;
    for (int f = 0; f < 6; ++f) {
        std::vector<uint8_t> face(size_t(edge) * edge * 4);
        // Texels are stored as blue, green, red, alpha: 0xFF102030 becomes the bytes 30 20 10 FF.
        for (size_t p = 0; p < face.size(); p += 4) {
            face[p] = colours[f] & 0xFF;
            face[p + 1] = (colours[f] >> 8) & 0xFF;
            face[p + 2] = (colours[f] >> 16) & 0xFF;
            face[p + 3] = colours[f] >> 24;
        }
        cube.levels.push_back(std::move(face));
    }
    return cube;
}

}  // namespace gfx
