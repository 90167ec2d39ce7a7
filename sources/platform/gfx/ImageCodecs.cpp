/** @file ImageCodecs.cpp Decoders for DDS, TGA and BMP files and the block decompressor. */

#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

// Builds the value from single bytes, so the pointer needs no alignment and the host's byte order
// does not matter. The caller must have checked that the bytes exist.
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The casts come before the shifts because a byte of 128 or more shifted by 24 would not fit a
// signed int.
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Counts the halvings that take the larger edge down to 1, plus the top level: 256 by 64 gives 9,
// and 5 by 3 gives 3 (5, 2, 1).
uint32_t fullChain(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++n;
    return n;
}

// Limits the area as well as the edges: 16384 by 4096 is exactly 2^26 and passes, 16384 by 16384
// does not. The product is taken in 64 bits, and the buffer sizes computed later rely on this
// bound.
bool sizeAcceptable(uint32_t w, uint32_t h)
{
    return w > 0 && h > 0 && w <= kMaxImageEdge && h <= kMaxImageEdge && uint64_t(w) * h <= kMaxImagePixels;
}

/// Value of a channel under a bit mask, scaled to 0..255; `absent` when the mask is empty.
uint8_t channel(uint32_t pixel, uint32_t mask, uint8_t absent)
{
    // Must come before the search for the lowest set bit, which would never end properly on an
    // empty mask.
    if (!mask) return absent;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // The channel's largest value once shifted down: mask 0xF800 gives shift 11 and a maximum of
    // 31.
    const uint32_t max = mask >> shift;
    const uint32_t v = (pixel & mask) >> shift;
    // Adding half the maximum rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The 64-bit
    // product is needed for wide masks, where v * 255 exceeds 32 bits.
    return uint8_t((uint64_t(v) * 255 + max / 2) / max);
}

// Expands to B, G, R, A with rounding, so full channels reach exactly 255; a green of 32 becomes
// (8160 + 31) / 63 = 130.
void colour565(uint16_t c, uint8_t out[4])
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = uint8_t((b * 255 + 15) / 31);
    out[1] = uint8_t((g * 255 + 31) / 63);
    out[2] = uint8_t((r * 255 + 15) / 31);
    out[3] = 255;
}

/// Colour part of a block; `alphaMode` allows the three-colour form with transparent black.
void colourBlock(const uint8_t* b, bool alphaMode, uint8_t out[16][4])
{
    const uint16_t c0 = rd16(b), c1 = rd16(b + 2);
    uint8_t pal[4][4];
    colour565(c0, pal[0]);
    colour565(c1, pal[1]);
    // The order of the two raw 16-bit colours is itself the mode switch, so it must be tested
    // before expansion. Equal colours take the three-colour form, but only for DXT1, the one
    // caller that passes true.
    if (c0 > c1 || !alphaMode) {
        for (int i = 0; i < 3; ++i) {
            // The two extra colours lie at one and two thirds. Between 255 and 0 they come out as
            // 511 / 3 = 170 and 256 / 3 = 85.
            pal[2][i] = uint8_t((2 * pal[0][i] + pal[1][i] + 1) / 3);
            pal[3][i] = uint8_t((pal[0][i] + 2 * pal[1][i] + 1) / 3);
        }
        pal[2][3] = pal[3][3] = 255;
    } else {
        for (int i = 0; i < 3; ++i) pal[2][i] = uint8_t((pal[0][i] + pal[1][i]) / 2);
        pal[2][3] = 255;
        pal[3][0] = pal[3][1] = pal[3][2] = pal[3][3] = 0;
    }
    // Two bits per pixel, with the top left pixel in the lowest pair. A value of 0xE gives palette
    // entry 2 to pixel 0 and entry 3 to pixel 1.
    const uint32_t bits = rd32(b + 4);
    for (int i = 0; i < 16; ++i) std::memcpy(out[i], pal[(bits >> (2 * i)) & 3], 4);
}

}  // namespace

bool decodeDXT(D3DFORMAT format, const uint8_t* blocks, size_t size, uint32_t width, uint32_t height, uint8_t* bgra)
{
    // Anything but DXT1 is read as 16-byte blocks, and anything but DXT1 to DXT3 gets interpolated
    // alpha, so the caller must pass a DXT code. The caller also provides width * height * 4 bytes
    // at bgra.
    const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    // Rounds up, as a partly covered block is still stored whole: a width of 5 takes 2 blocks.
    const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    if (size < size_t(bw) * bh * blockBytes) return false;
    for (uint32_t by = 0; by < bh; ++by)
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const uint8_t* b = blocks + (size_t(by) * bw + bx) * blockBytes;
            uint8_t px[16][4];
            if (format == D3DFMT_DXT1) {
                colourBlock(b, true, px);
            } else {
                // Colour is the second half of these blocks. It has to be decoded first because it
                // sets each alpha to 255, which the alpha step below then replaces.
                colourBlock(b + 8, false, px);
                if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
                    for (int i = 0; i < 16; ++i) {
                        // Two pixels share a byte, the even one in the low half. Multiplying by 17
                        // spreads 0..15 over 0..255, so 8 becomes 136.
                        const uint32_t a = (b[i / 2] >> (4 * (i & 1))) & 15;
                        px[i][3] = uint8_t(a * 17);
                    }
                } else {
                    uint32_t a[8] = {b[0], b[1]};
                    // Again the order of the end points picks the mode. Descending gives six
                    // values in between: 255 and 0 yield (1530 + 3) / 7 = 219 first. Otherwise
                    // there are four in between, and exact 0 and 255 fill the last two places.
                    if (a[0] > a[1])
                        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1] + 3) / 7;
                    else {
                        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1] + 2) / 5;
                        a[6] = 0;
                        a[7] = 255;
                    }
                    uint64_t bits = 0;
                    // The sixteen 3-bit indices are gathered into one 48-bit number because some
                    // cross a byte boundary; pixel 5, for one, uses bits 15 to 17.
                    for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i) px[i][3] = uint8_t(a[(bits >> (3 * i)) & 7]);
                }
            }
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x) {
                    const uint32_t X = bx * 4 + x, Y = by * 4 + y;
                    // Blocks at the right and bottom edge reach past the image. Without this test
                    // their extra pixels would land in the next row or beyond the buffer.
                    if (X < width && Y < height) std::memcpy(bgra + (size_t(Y) * width + X) * 4, px[y * 4 + x], 4);
                }
        }
    return true;
}

// --- DDS

HRESULT decodeDDS(const uint8_t* d, size_t size, Image& out, bool infoOnly)
{
    // 128 is the 4-byte signature plus the 124-byte header. The size is tested first so that the
    // reads after it stay inside the data.
    if (size < 128 || std::memcmp(d, "DDS ", 4) != 0 || rd32(d + 4) != 124) return D3DXERR_INVALIDDATA;
    const uint32_t flags = rd32(d + 8), height = rd32(d + 12), width = rd32(d + 16), depth = rd32(d + 24);
    const uint32_t mipCount = rd32(d + 28);
    const uint8_t* pf = d + 76;
    const uint32_t pfFlags = rd32(pf + 4), fourCC = rd32(pf + 8), bits = rd32(pf + 12);
    const uint32_t rMask = rd32(pf + 16), gMask = rd32(pf + 20), bMask = rd32(pf + 24), aMask = rd32(pf + 28);
    const uint32_t caps2 = rd32(d + 112);
    if (!sizeAcceptable(width, height)) return D3DXERR_INVALIDDATA;
    if ((caps2 & 0x200000) || ((flags & 0x800000) && depth > 1)) return D3DXERR_INVALIDDATA;  // volume textures
    const bool cube = caps2 & 0x200;
    // 0xFC00 is the six face bits together. Six faces are read in sequence below, so a file
    // lacking one would shift the faces after it.
    if (cube && (width != height || (caps2 & 0xFC00) != 0xFC00)) return D3DXERR_INVALIDDATA;  // partial cubes

    D3DFORMAT fmt = D3DFMT_UNKNOWN;
    uint32_t bpp = 0;
    if (pfFlags & 0x4) {
        if (fourCC == D3DFMT_DXT1 || fourCC == D3DFMT_DXT2 || fourCC == D3DFMT_DXT3 || fourCC == D3DFMT_DXT4 || fourCC == D3DFMT_DXT5)
            fmt = D3DFORMAT(fourCC);
        else
            return D3DXERR_INVALIDDATA;
    } else if (pfFlags & (0x40 | 0x20000 | 0x2)) {
        // Only whole bytes are accepted, so bpp is 1 to 4 and a pixel fits the 32-bit value built
        // in the decode loop. A bpp of 0 from here on means block-compressed.
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return D3DXERR_INVALIDDATA;
        bpp = bits / 8;
        const bool alpha = (pfFlags & (0x1 | 0x2)) && aMask;
        // This choice only labels the file. Uncompressed pixels are sized by bpp and decoded
        // through the masks, so the label does not affect their values.
        if (pfFlags & 0x20000) fmt = alpha ? D3DFMT_A8L8 : D3DFMT_L8;
        else if ((pfFlags & 0x2) && !(pfFlags & 0x40)) fmt = D3DFMT_A8;
        else if (bits == 32) fmt = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        else if (bits == 24) fmt = D3DFMT_R8G8B8;
        else if (bits == 16) fmt = alpha ? (aMask == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_A4R4G4B4) : (gMask == 0x7E0 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5);
        else fmt = D3DFMT_L8;
        if (fmt == D3DFMT_R8G8B8) fmt = D3DFMT_X8R8G8B8;  // stored as 32-bit once decoded
    } else {
        return D3DXERR_INVALIDDATA;
    }
    uint32_t levels = ((flags & 0x20000) && mipCount) ? mipCount : 1;
    // A header may claim more levels than the size allows; an 8 by 8 image claiming 10 is cut to
    // 4.
    levels = std::min(levels, fullChain(width, height));
    const uint32_t faces = cube ? 6 : 1;

    // The output is overwritten from here on, so a failure in the size check below leaves it with
    // its information filled in but no levels.
    out = Image{};
    out.info.Width = width;
    out.info.Height = height;
    out.info.MipLevels = levels;
    out.info.Format = fmt;
    out.info.ResourceType = cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    out.info.ImageFileFormat = IFF_DDS;
    out.faces = faces;

    // Every byte the header promises must be there, also when only the information is wanted.
    uint64_t need = 0, pixels = 0;
    for (uint32_t l = 0; l < levels; ++l) {
        const uint32_t w = std::max(1u, width >> l), h = std::max(1u, height >> l);
        need += bpp ? uint64_t(w) * h * bpp : levelBytes(fmt, w, h);
        pixels += uint64_t(w) * h;
    }
    // The sums are 64-bit and size is known to be at least 128, so neither side wraps. The pixel
    // limit covers all faces: a cube of edge 4096 has about 100 million pixels and is refused.
    if (need * faces > size - 128 || pixels * faces > kMaxImagePixels) return D3DXERR_INVALIDDATA;
    if (infoOnly) return D3D_OK;

    const uint8_t* p = d + 128;
    out.levels.reserve(size_t(faces) * levels);
    // The file stores a face with its whole level chain before the next face, the same order that
    // Image::level uses for its index.
    for (uint32_t f = 0; f < faces; ++f)
        for (uint32_t l = 0; l < levels; ++l) {
            const uint32_t w = std::max(1u, width >> l), h = std::max(1u, height >> l);
            std::vector<uint8_t> px(size_t(w) * h * 4);
            if (bpp == 0) {
                const size_t n = size_t(levelBytes(fmt, w, h));
                decodeDXT(fmt, p, n, w, h, px.data());
                p += n;
            } else {
                for (size_t i = 0; i < size_t(w) * h; ++i, p += bpp) {
                    uint32_t v = 0;
                    for (uint32_t b = 0; b < bpp; ++b) v |= uint32_t(p[b]) << (8 * b);
                    uint8_t* o = &px[i * 4];
                    if (pfFlags & 0x20000) {
                        // Luminance sits under the red mask and is copied to all three colours.
                        o[0] = o[1] = o[2] = channel(v, rMask, 0);
                        // Without the alpha flag the mask is passed as 0, which makes channel
                        // return 255, so leftover mask bits cannot make the image transparent.
                        o[3] = channel(v, (pfFlags & 0x1) ? aMask : 0, 255);
                    } else if ((pfFlags & 0x2) && !(pfFlags & 0x40)) {
                        o[0] = o[1] = o[2] = 0;
                        o[3] = channel(v, aMask, 255);
                    } else {
                        o[0] = channel(v, bMask, 0);
                        o[1] = channel(v, gMask, 0);
                        o[2] = channel(v, rMask, 0);
                        o[3] = channel(v, (pfFlags & 0x1) ? aMask : 0, 255);
                    }
                }
            }
            out.levels.push_back(std::move(px));
        }
    return D3D_OK;
}

// --- TGA

HRESULT decodeTGA(const uint8_t* d, size_t size, Image& out, bool infoOnly)
{
    if (size < 18) return D3DXERR_INVALIDDATA;
    const uint32_t idLength = d[0], mapType = d[1], type = d[2];
    const uint32_t mapFirst = rd16(d + 3), mapLength = rd16(d + 5), mapBits = d[7];
    const uint32_t width = rd16(d + 12), height = rd16(d + 14), depth = d[16], desc = d[17];
    // Run-length types are the plain ones plus 8: type 10 reduces to base 2, true colour. Type 8
    // itself is not reduced and fails the range check below.
    const bool rle = type >= 9;
    const uint32_t base = rle ? type - 8 : type;
    if (base < 1 || base > 3 || type == 4 || type > 11 || mapType > 1) return D3DXERR_INVALIDDATA;
    if (!sizeAcceptable(width, height)) return D3DXERR_INVALIDDATA;
    if (base == 1 && (mapType != 1 || depth != 8 || (mapBits != 24 && mapBits != 32 && mapBits != 15 && mapBits != 16)))
        return D3DXERR_INVALIDDATA;
    if (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return D3DXERR_INVALIDDATA;
    if (base == 3 && depth != 8 && depth != 16) return D3DXERR_INVALIDDATA;
    const uint32_t alphaBits = desc & 15;
    D3DFORMAT fmt = D3DFMT_X8R8G8B8;
    if (base == 3) fmt = depth == 16 ? D3DFMT_A8L8 : D3DFMT_L8;
    else if (base == 2 && depth == 32) fmt = D3DFMT_A8R8G8B8;
    else if (base == 2 && depth == 16) fmt = alphaBits ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    else if (base == 2 && depth == 15) fmt = D3DFMT_X1R5G5B5;
    else if (base == 1 && mapBits == 32) fmt = D3DFMT_A8R8G8B8;

    out = Image{};
    out.info.Width = width;
    out.info.Height = height;
    out.info.Format = fmt;
    out.info.ImageFileFormat = IFF_TGA;
    size_t pos = 18 + idLength;
    const uint32_t mapEntry = (mapBits + 7) / 8;
    const uint8_t* map = d + pos;
    if (mapType == 1) {
        if (mapEntry == 0 && mapLength) return D3DXERR_INVALIDDATA;
        // A map is skipped whenever present, even for true-colour and grey images that do not use
        // it; otherwise its bytes would be read as pixels.
        pos += size_t(mapLength) * mapEntry;
    }
    if (pos > size) return D3DXERR_INVALIDDATA;
    const uint32_t bytes = (depth + 7) / 8;
    // Only plain data has a size known in advance; run-length data is checked packet by packet
    // while decoding.
    if (!rle && size - pos < size_t(width) * height * bytes) return D3DXERR_INVALIDDATA;
    if (infoOnly) return D3D_OK;

    auto toBGRA = [&](const uint8_t* s, uint32_t bits, uint8_t* o, bool grey) -> bool {
        if (grey) {
            o[0] = o[1] = o[2] = s[0];
            o[3] = bits == 16 ? s[1] : 255;
        } else if (bits == 15 || bits == 16) {
            const uint16_t v = rd16(s);
            o[0] = uint8_t(((v & 31) * 255 + 15) / 31);
            o[1] = uint8_t((((v >> 5) & 31) * 255 + 15) / 31);
            o[2] = uint8_t((((v >> 10) & 31) * 255 + 15) / 31);
            // The top bit counts as alpha only if the descriptor declares alpha bits. Many pixels
            // would otherwise vanish in files that leave it 0.
            o[3] = (bits == 16 && alphaBits) ? ((v & 0x8000) ? 255 : 0) : 255;
        } else {
            o[0] = s[0];
            o[1] = s[1];
            o[2] = s[2];
            o[3] = bits == 32 ? s[3] : 255;
        }
        return true;
    };
    auto pixel = [&](const uint8_t* s, uint8_t* o) -> bool {
        if (base == 1) {
            const uint32_t idx = s[0];
            // Indices count from mapFirst: with a first entry of 16, index 20 reads entry 4. The
            // lower bound is tested first so that the unsigned subtraction cannot wrap.
            if (idx < mapFirst || idx - mapFirst >= mapLength) return false;
            return toBGRA(map + size_t(idx - mapFirst) * mapEntry, mapBits, o, false);
        }
        return toBGRA(s, depth, o, base == 3);
    };

    const size_t count = size_t(width) * height;
    std::vector<uint8_t> px(count * 4);
    size_t i = 0;
    if (!rle) {
        for (; i < count; ++i, pos += bytes)
            if (!pixel(d + pos, &px[i * 4])) return D3DXERR_INVALIDDATA;
    } else {
        while (i < count) {
            if (pos >= size) return D3DXERR_INVALIDDATA;
            const uint8_t head = d[pos++];
            // The low seven bits hold the count minus one, so 0x83 repeats a pixel 4 times.
            // Clamping to what is left keeps a long last packet inside the buffer; packets may run
            // across row ends.
            const size_t n = std::min<size_t>((head & 0x7F) + 1, count - i);
            if (head & 0x80) {
                if (size - pos < bytes) return D3DXERR_INVALIDDATA;
                uint8_t one[4];
                if (!pixel(d + pos, one)) return D3DXERR_INVALIDDATA;
                pos += bytes;
                for (size_t k = 0; k < n; ++k, ++i) std::memcpy(&px[i * 4], one, 4);
            } else {
                // Dividing the remaining bytes avoids a multiplication, and bytes is at least 1
                // because every accepted depth is 8 or more.
                if ((size - pos) / bytes < n) return D3DXERR_INVALIDDATA;
                for (size_t k = 0; k < n; ++k, ++i, pos += bytes)
                    if (!pixel(d + pos, &px[i * 4])) return D3DXERR_INVALIDDATA;
            }
        }
    }
    // Rows are stored bottom-up unless the descriptor says top-down; columns may run right to left.
    const bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
    // Reordering waits until decoding is done, since packets follow file order. With height 4 and
    // bottom-up storage, output row 0 is taken from row 3.
    std::vector<uint8_t> img(count * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t sy = topDown ? y : height - 1 - y, sx = rightToLeft ? width - 1 - x : x;
            std::memcpy(&img[(size_t(y) * width + x) * 4], &px[(size_t(sy) * width + sx) * 4], 4);
        }
    out.levels.push_back(std::move(img));
    return D3D_OK;
}

// --- BMP

HRESULT decodeBMP(const uint8_t* d, size_t size, Image& out, bool infoOnly)
{
    if (size < 54 || d[0] != 'B' || d[1] != 'M') return D3DXERR_INVALIDDATA;
    const uint32_t offBits = rd32(d + 10), hdr = rd32(d + 14);
    if (hdr < 40 || hdr > 124 || 14 + size_t(hdr) > size) return D3DXERR_INVALIDDATA;
    const int32_t w = int32_t(rd32(d + 18)), h = int32_t(rd32(d + 22));
    const uint32_t planes = rd16(d + 26), bits = rd16(d + 28), compression = rd32(d + 30);
    if (planes != 1 || (bits != 24 && bits != 32)) return D3DXERR_INVALIDDATA;
    if (compression != 0 && !(compression == 3 && bits == 32)) return D3DXERR_INVALIDDATA;
    // INT32_MIN is refused because negating it for the height below would overflow.
    if (w <= 0 || h == 0 || h == INT32_MIN) return D3DXERR_INVALIDDATA;
    const uint32_t width = uint32_t(w), height = uint32_t(h < 0 ? -h : h);
    if (!sizeAcceptable(width, height)) return D3DXERR_INVALIDDATA;
    uint32_t rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF, aMask = 0;
    if (compression == 3) {
        if (size < 14 + 40 + 12) return D3DXERR_INVALIDDATA;
        // The masks start at offset 54 both when they follow a 40-byte header and when they are
        // part of a longer one, so one set of reads serves both.
        rMask = rd32(d + 54);
        gMask = rd32(d + 58);
        bMask = rd32(d + 62);
        if (hdr >= 56 && 14 + 56 <= size) aMask = rd32(d + 66);
    } else if (bits == 32 && hdr >= 56) {
        aMask = rd32(d + 66);
    }
    out = Image{};
    out.info.Width = width;
    out.info.Height = height;
    out.info.Format = aMask ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out.info.ImageFileFormat = IFF_BMP;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
    const size_t pitch = ((size_t(width) * bits / 8) + 3) & ~size_t(3);
    // The offset is checked before the subtraction so that it cannot wrap. Dividing by the pitch,
    // which is at least 4, requires full padding on the last row too.
    if (offBits > size || (size - offBits) / pitch < height) return D3DXERR_INVALIDDATA;
    if (infoOnly) return D3D_OK;
    std::vector<uint8_t> img(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        // Positive heights store the bottom row first.
        const uint8_t* row = d + offBits + pitch * (h > 0 ? height - 1 - y : y);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* o = &img[(size_t(y) * width + x) * 4];
            if (bits == 24) {
                // The file already stores blue first, so the bytes are copied in order.
                o[0] = row[x * 3];
                o[1] = row[x * 3 + 1];
                o[2] = row[x * 3 + 2];
                o[3] = 255;
            } else {
                const uint32_t v = rd32(row + x * 4);
                o[0] = channel(v, bMask, 0);
                o[1] = channel(v, gMask, 0);
                o[2] = channel(v, rMask, 0);
                // An alpha mask of 0 gives 255, matching the X8R8G8B8 format reported for such
                // files.
                o[3] = channel(v, aMask, 255);
            }
        }
    }
    out.levels.push_back(std::move(img));
    return D3D_OK;
}

}  // namespace gfx
