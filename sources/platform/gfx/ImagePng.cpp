/** @file ImagePng.cpp PNG reading and writing through libpng's simplified interface. */

#include "platform/gfx/Image.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace gfx {

namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

/**
 * libpng's simple reader takes the samples of a 16-bit file that names no
 * colour space as linear light and brightens them on the way to 8 bits,
 * while every tool that writes such files means the usual sRGB encoding
 * (the 8-bit reading). For such a file this returns a copy with an sRGB
 * chunk after the header, so both depths decode alike; for any other file
 * (8-bit, a gAMA, sRGB or iCCP chunk, or a chunk list that runs out) it
 * returns nothing and the bytes are read as they are.
 */
std::vector<uint8_t> withSrgbWhenUnmarked16Bit(const uint8_t* data, size_t size)
{
    constexpr size_t kHeaderEnd = 8 + 12 + 13;  // signature, then the IHDR chunk
    if (size < kHeaderEnd || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0 ||
        data[24] != 16)
        return {};
    for (size_t pos = kHeaderEnd; pos + 12 <= size;) {
        const uint8_t* type = data + pos + 4;
        if (!std::memcmp(type, "gAMA", 4) || !std::memcmp(type, "sRGB", 4) || !std::memcmp(type, "iCCP", 4)) return {};
        if (!std::memcmp(type, "IDAT", 4)) {
            static const uint8_t kChunk[] = {0, 0, 0, 1, 's', 'R', 'G', 'B', 0};  // perceptual intent
            const uLong crc = ::crc32(::crc32(0L, nullptr, 0), kChunk + 4, 5);
            std::vector<uint8_t> copy(data, data + kHeaderEnd);
            copy.insert(copy.end(), kChunk, kChunk + sizeof kChunk);
            for (int shift = 24; shift >= 0; shift -= 8) copy.push_back(uint8_t(crc >> shift));
            copy.insert(copy.end(), data + kHeaderEnd, data + size);
            return copy;
        }
        const uint64_t length = bigEndian32(data + pos);
        if (length > size - pos - 12) return {};
        pos += 12 + static_cast<size_t>(length);
    }
    return {};
}

}  // namespace

HRESULT decodePNG(const uint8_t* data, size_t size, Image& out, bool infoOnly)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return D3DXERR_INVALIDDATA;
    const std::vector<uint8_t> marked = withSrgbWhenUnmarked16Bit(data, size);
    if (!marked.empty()) {
        data = marked.data();
        size = marked.size();
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        png_image_free(&img);
        return D3DXERR_INVALIDDATA;
    }
    const uint32_t w = img.width, h = img.height;
    if (w == 0 || h == 0 || w > kMaxImageEdge || h > kMaxImageEdge || uint64_t(w) * h > kMaxImagePixels) {
        png_image_free(&img);
        return D3DXERR_INVALIDDATA;
    }
    out = Image{};
    out.info.Width = w;
    out.info.Height = h;
    out.info.Format = (img.format & PNG_FORMAT_FLAG_ALPHA) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out.info.ImageFileFormat = IFF_PNG;
    if (infoOnly) {
        png_image_free(&img);
        return D3D_OK;
    }
    img.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&img);
        return D3DXERR_INVALIDDATA;
    }
    out.levels.push_back(std::move(px));
    return D3D_OK;
}

bool encodePng(std::vector<uint8_t>& out, uint32_t width, uint32_t height, const uint8_t* bgra, bool alpha)
{
    std::vector<uint8_t> pixels;
    const uint8_t* src = bgra;
    if (!alpha) {
        pixels.resize(size_t(width) * height * 3);
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            pixels[i * 3] = bgra[i * 4];
            pixels[i * 3 + 1] = bgra[i * 4 + 1];
            pixels[i * 3 + 2] = bgra[i * 4 + 2];
        }
        src = pixels.data();
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = width;
    img.height = height;
    img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&img, nullptr, &bytes, 0, src, 0, nullptr)) return false;
    out.resize(bytes);
    if (!png_image_write_to_memory(&img, out.data(), &bytes, 0, src, 0, nullptr)) return false;
    out.resize(bytes);
    return true;
}

bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* bgra, bool alpha)
{
    std::vector<uint8_t> bytes;
    if (!encodePng(bytes, width, height, bgra, alpha)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace gfx
