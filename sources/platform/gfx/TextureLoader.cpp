/** @file TextureLoader.cpp Image information, decoding by file kind, resizing and texture creation from files. */

#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

// Turns the bytes of an image file into a texture. The leading bytes pick a decoder, which fills
// an Image; the size, level count and format are settled from the request and that Image, the
// device creates the texture, and each level is uploaded as A8R8G8B8. The flat and cube creators
// take the same path, the cube one decoding once and then going face by face. No state outlives a
// call.
enum class ImageFileKind { None, DDS, TGA, BMP, PNG };

// Each size test runs before its bytes are read, so a short buffer is not read past its end.
// Unrecognised data of 18 bytes or more goes to the TGA decoder, so turning it down is left to
// that decoder.
ImageFileKind imageFileKindOf(const uint8_t* d, size_t size)
{
    if (size >= 4 && std::memcmp(d, "DDS ", 4) == 0) return ImageFileKind::DDS;
    if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileKind::PNG;
    if (size >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFileKind::BMP;
    // TGA has no signature: try it last.
    if (size >= 18) return ImageFileKind::TGA;
    return ImageFileKind::None;
}

HRESULT decode(const void* data, size_t size, Image& out, bool infoOnly)
{
    if (!data || size == 0) return D3DXERR_INVALIDDATA;
    const auto* d = static_cast<const uint8_t*>(data);
    switch (imageFileKindOf(d, size)) {
    case ImageFileKind::DDS: return decodeDDS(d, size, out, infoOnly);
    case ImageFileKind::PNG: return decodePNG(d, size, out, infoOnly);
    case ImageFileKind::BMP: return decodeBMP(d, size, out, infoOnly);
    case ImageFileKind::TGA: return decodeTGA(d, size, out, infoOnly);
    default: return D3DXERR_INVALIDDATA;
    }
}

// An edge of 1 stays 1 while the other goes on shrinking: 8x1 becomes 4x1.
std::vector<uint8_t> halve(const std::vector<uint8_t>& src, uint32_t w, uint32_t h)
{
    return resizeImage(src.data(), w, h, std::max(1u, w / 2), std::max(1u, h / 2));
}

/// The pixels of every level wanted: the file's own where it has them, averaged ones after.
std::vector<std::vector<uint8_t>> buildLevels(const Image& img, uint32_t face, uint32_t w, uint32_t h, uint32_t levels)
{
    std::vector<std::vector<uint8_t>> out;
    const bool sameSize = w == img.info.Width && h == img.info.Height;
    for (uint32_t l = 0; l < levels; ++l) {
        // The shift reaches 0 on the shorter edge first, hence the floor of 1: level 7 of 256x64
        // is 2x1.
        const uint32_t lw = std::max(1u, w >> l), lh = std::max(1u, h >> l);
        // The file's smaller levels fit only when the texture keeps the file's size. A 64x64 file
        // with 3 levels, asked for 7, gives levels 0 to 2 itself, and 3 to 6 are each halved from
        // the one before. After a resize only the file's level 0 is used.
        if (sameSize && l < img.info.MipLevels) out.push_back(img.level(face, l));
        else if (l == 0) out.push_back(resizeImage(img.level(face, 0).data(), img.info.Width, img.info.Height, lw, lh));
        else out.push_back(halve(out.back(), std::max(1u, w >> (l - 1)), std::max(1u, h >> (l - 1))));
    }
    return out;
}

uint32_t levelsWanted(uint32_t asked, uint32_t fileLevels, uint32_t w, uint32_t h)
{
    uint32_t full = 1;
    // Counts the halvings of the longer edge down to 1: 640x480 takes 9, so a full chain has 10
    // levels. Every answer is capped to this.
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++full;
    if (asked == D3DX_FROM_FILE) return std::min(fileLevels, full);
    if (asked == 0 || asked == D3DX_DEFAULT) return full;
    return std::min(asked, full);
}

D3DFORMAT formatWanted(D3DFORMAT asked, D3DFORMAT file)
{
    // D3DX_DEFAULT and D3DX_FROM_FILE are plain integers that arrive in the format argument, so
    // they are compared as numbers.
    if (asked == D3DFMT_UNKNOWN || uint32_t(asked) == D3DX_DEFAULT || uint32_t(asked) == D3DX_FROM_FILE) return file;
    return asked;
}

}  // namespace

HRESULT getImageInfo(const void* data, size_t size, ImageInfo* info)
{
    if (!info) return D3DERR_INVALIDCALL;
    Image img;
    const HRESULT r = decode(data, size, img, true);
    // On failure the caller's structure keeps what it held.
    if (SUCCEEDED(r)) *info = img.info;
    return r;
}

HRESULT decodeImage(const void* data, size_t size, Image& out) { return decode(data, size, out, false); }

std::vector<uint8_t> resizeImage(const uint8_t* src, uint32_t w, uint32_t h, uint32_t nw, uint32_t nh)
{
    if (nw == w && nh == h) return std::vector<uint8_t>(src, src + size_t(w) * h * 4);
    std::vector<uint8_t> out(size_t(nw) * nh * 4);
    // The products are 64-bit so that large edges cannot wrap. Shrinking 5 rows to 2 averages rows
    // 0-1, then 2-4, leaving none out; growing 2 rows to 4 repeats each one twice, without
    // blending.
    for (uint32_t y = 0; y < nh; ++y) {
        // Each target pixel averages the source pixels its area covers (at least one).
        const uint32_t y0 = uint32_t(uint64_t(y) * h / nh), y1 = std::max(y0 + 1, uint32_t(uint64_t(y + 1) * h / nh));
        for (uint32_t x = 0; x < nw; ++x) {
            const uint32_t x0 = uint32_t(uint64_t(x) * w / nw), x1 = std::max(x0 + 1, uint32_t(uint64_t(x + 1) * w / nw));
            uint64_t sum[4] = {};
            for (uint32_t sy = y0; sy < y1; ++sy)
                for (uint32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += src[(size_t(sy) * w + sx) * 4 + c];
            const uint64_t n = uint64_t(y1 - y0) * (x1 - x0);
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, where
            // plain division gives 1.
            for (int c = 0; c < 4; ++c) out[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

HRESULT createTextureFromFileInMemoryEx(Device* device, const void* data, size_t size, uint32_t width, uint32_t height,
                                        uint32_t mipLevels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t,
                                        uint32_t, D3DCOLOR, ImageInfo* srcInfo, Texture** out)
{
    // The result is cleared before the other checks, so every later failure leaves the caller a
    // null texture.
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    Image img;
    HRESULT r = decodeImage(data, size, img);
    if (FAILED(r)) return r;
    if (img.info.ResourceType != D3DRTYPE_TEXTURE) return D3DXERR_INVALIDDATA;
    // Filled before the texture is created, so it can hold the file's information even when the
    // call then fails.
    if (srcInfo) *srcInfo = img.info;
    // The special values must be recognised before the cap, which would otherwise turn a large one
    // into an explicit size.
    const uint32_t w = (width == 0 || width == D3DX_DEFAULT || width == D3DX_DEFAULT_NONPOW2) ? img.info.Width : std::min(width, kMaxImageEdge);
    const uint32_t h = (height == 0 || height == D3DX_DEFAULT || height == D3DX_DEFAULT_NONPOW2) ? img.info.Height : std::min(height, kMaxImageEdge);
    // Uses the final size, not the file's, as a resized texture has a different full chain.
    const uint32_t levels = levelsWanted(mipLevels, img.info.MipLevels, w, h);
    Texture* t = nullptr;
    r = device->CreateTexture(w, h, levels, usage, formatWanted(format, img.info.Format), pool, &t);
    if (FAILED(r)) return r;
    const auto pixels = buildLevels(img, 0, w, h, levels);
    for (uint32_t l = 0; l < levels; ++l) {
        r = t->uploadLevel(0, l, pixels[l].data(), D3DFMT_A8R8G8B8);
        if (FAILED(r)) {
            // The texture is not yet the caller's, so a failed upload has to release it here.
            t->Release();
            return r;
        }
    }
    *out = t;
    return D3D_OK;
}

HRESULT createCubeTextureFromFileInMemoryEx(Device* device, const void* data, size_t size, uint32_t edge, uint32_t mipLevels,
                                            uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t, uint32_t, D3DCOLOR,
                                            ImageInfo* srcInfo, Texture** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    Image img;
    HRESULT r = decodeImage(data, size, img);
    if (FAILED(r)) return r;
    if (img.info.ResourceType != D3DRTYPE_CUBETEXTURE) return D3DXERR_INVALIDDATA;
    if (srcInfo) *srcInfo = img.info;
    // Faces are square, so the file's width stands for both edges.
    const uint32_t e = (edge == 0 || edge == D3DX_DEFAULT) ? img.info.Width : std::min(edge, kMaxImageEdge);
    const uint32_t levels = levelsWanted(mipLevels, img.info.MipLevels, e, e);
    Texture* t = nullptr;
    r = device->CreateCubeTexture(e, levels, usage, formatWanted(format, img.info.Format), pool, &t);
    if (FAILED(r)) return r;
    for (uint32_t f = 0; f < 6; ++f) {
        // Levels are built for one face at a time, so only one face's chain is held beside the
        // decoded image.
        const auto pixels = buildLevels(img, f, e, e, levels);
        for (uint32_t l = 0; l < levels; ++l) {
            r = t->uploadLevel(f, l, pixels[l].data(), D3DFMT_A8R8G8B8);
            if (FAILED(r)) {
                t->Release();
                return r;
            }
        }
    }
    *out = t;
    return D3D_OK;
}

}  // namespace gfx
