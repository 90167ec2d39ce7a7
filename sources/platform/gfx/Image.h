/** @file Image.h Image file decoders (DDS, TGA, BMP, PNG), a PNG writer and texture creation from image files. */
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <string>
#include <vector>

namespace gfx {

class Device;
class Texture;

/// File kinds, numbered as the image information of the texture loader reports them.
enum ImageFileFormat : uint32_t { IFF_BMP = 0, IFF_JPG = 1, IFF_TGA = 2, IFF_PNG = 3, IFF_DDS = 4 };

/** What an image file holds, read without decoding its pixels. */
struct ImageInfo {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Depth = 1;
    uint32_t MipLevels = 1;
    D3DFORMAT Format = D3DFMT_UNKNOWN;          ///< the file's own format (DXT1 for such a DDS)
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;  ///< TEXTURE or CUBETEXTURE
    uint32_t ImageFileFormat = IFF_BMP;       ///< an ImageFileFormat
};

/**
 * A decoded image: every face and level as 32-bit pixels (bytes B, G, R, A), top row first.
 * Cube faces come in the order +X, −X, +Y, −Y, +Z, −Z.
 */
struct Image {
    ImageInfo info;
    uint32_t faces = 1;
    std::vector<std::vector<uint8_t>> levels;  ///< [face × MipLevels + level]
    const std::vector<uint8_t>& level(uint32_t face, uint32_t lvl) const { return levels[face * info.MipLevels + lvl]; }
    uint32_t levelWidth(uint32_t lvl) const { return info.Width >> lvl ? info.Width >> lvl : 1; }
    uint32_t levelHeight(uint32_t lvl) const { return info.Height >> lvl ? info.Height >> lvl : 1; }
};

/// Largest edge accepted from a file; larger claims are bad data.
constexpr uint32_t kMaxImageEdge = 16384;
/// Largest pixel count of one image (all faces and levels) accepted from a file.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 26;

/// Reads the kind, size, format and level count. D3DXERR_INVALIDDATA for anything not understood.
HRESULT getImageInfo(const void* data, size_t size, ImageInfo* info);
/// Decodes any supported file. D3DXERR_INVALIDDATA for bad or unsupported data; never throws.
HRESULT decodeImage(const void* data, size_t size, Image& out);

HRESULT decodeDDS(const uint8_t* data, size_t size, Image& out, bool infoOnly);
HRESULT decodeTGA(const uint8_t* data, size_t size, Image& out, bool infoOnly);
HRESULT decodeBMP(const uint8_t* data, size_t size, Image& out, bool infoOnly);
HRESULT decodePNG(const uint8_t* data, size_t size, Image& out, bool infoOnly);

/// Decodes one 4×4-block compressed level (DXT1–5) into 32-bit pixels; false when `size` is short.
bool decodeDXT(D3DFORMAT format, const uint8_t* blocks, size_t size, uint32_t width, uint32_t height, uint8_t* bgra);

/// Writes 32-bit pixels (B, G, R, A, top row first) as a PNG file (alpha kept when `alpha`).
bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* bgra, bool alpha = false);
/// The same into memory.
bool encodePng(std::vector<uint8_t>& out, uint32_t width, uint32_t height, const uint8_t* bgra, bool alpha = false);

/// Writers of the formats the decoders read (for tests, seeds and tools). Pixels as above.
std::vector<uint8_t> encodeTga(const uint8_t* bgra, uint32_t width, uint32_t height, bool alpha, bool rle, bool topDown);
std::vector<uint8_t> encodeBmp(const uint8_t* bgra, uint32_t width, uint32_t height, bool alpha);
/// An uncompressed A8R8G8B8 DDS of every face and level of the image.
std::vector<uint8_t> encodeDds(const Image& image);
/// A DDS header for `format` (a DXT code or A8R8G8B8) followed by the given payload as it is.
std::vector<uint8_t> encodeDdsRaw(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool cube,
                                  const std::vector<uint8_t>& payload);

/// Area-averaged resize of 32-bit pixels.
std::vector<uint8_t> resizeImage(const uint8_t* bgra, uint32_t w, uint32_t h, uint32_t newW, uint32_t newH);

/**
 * Creates a 2-D texture from an image file in memory. Width or height 0 / D3DX_DEFAULT take the
 * file's; other sizes resize. Levels 0 / D3DX_DEFAULT build the whole chain, D3DX_FROM_FILE take
 * the file's count; missing levels are made by averaging. Format 0 / D3DX_DEFAULT take the
 * file's. `srcInfo` receives the file's own information. A cube file is refused.
 */
HRESULT createTextureFromFileInMemoryEx(Device* device, const void* data, size_t size, uint32_t width, uint32_t height,
                                        uint32_t mipLevels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter,
                                        uint32_t mipFilter, D3DCOLOR colourKey, ImageInfo* srcInfo, Texture** out);
/// The same for a cube texture; a 2-D file is refused. Edge 0 / D3DX_DEFAULT take the file's.
HRESULT createCubeTextureFromFileInMemoryEx(Device* device, const void* data, size_t size, uint32_t edge, uint32_t mipLevels,
                                            uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter, uint32_t mipFilter,
                                            D3DCOLOR colourKey, ImageInfo* srcInfo, Texture** out);

}  // namespace gfx
