/** @file ImageWriters.cpp Writers of TGA, BMP and DDS files, the counterparts of the decoders. */

#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

// Builds whole TGA, BMP and DDS files in memory from pixels stored as blue, green, red, alpha
// bytes with the top row first. The encoders append little-endian fields through put16 and put32,
// so the order of the calls is the file layout. Pixel rows or a ready payload follow the header,
// and the caller gets the bytes back.
void put16(std::vector<uint8_t>& o, uint32_t v) { o.push_back(uint8_t(v)); o.push_back(uint8_t(v >> 8)); }
void put32(std::vector<uint8_t>& o, uint32_t v) { put16(o, v & 0xFFFF); put16(o, v >> 16); }

}  // namespace

std::vector<uint8_t> encodeTga(const uint8_t* bgra, uint32_t w, uint32_t h, bool alpha, bool rle, bool topDown)
{
    // The third byte is the image type: 10 is run-length encoded true colour, 2 is uncompressed.
    std::vector<uint8_t> o = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(o, w);
    put16(o, h);
    o.push_back(alpha ? 32 : 24);
    // The low four bits count the alpha bits per pixel; 0x20 marks the top row as first.
    o.push_back(uint8_t((alpha ? 8 : 0) | (topDown ? 0x20 : 0)));
    const uint32_t bytes = alpha ? 4 : 3;
    // The source step is four bytes even when alpha is dropped. Bottom-up files read source row h
    // - 1 for file row 0.
    auto px = [&](uint32_t x, uint32_t y) { return bgra + (size_t(topDown ? y : h - 1 - y) * w + x) * 4; };
    for (uint32_t y = 0; y < h; ++y) {
        uint32_t x = 0;
        while (x < w) {
            if (!rle) {
                o.insert(o.end(), px(x, y), px(x, y) + bytes);
                ++x;
                continue;
            }
            // Runs of equal pixels become run packets, everything else raw packets.
            uint32_t run = 1;
            while (x + run < w && run < 128 && std::memcmp(px(x, y), px(x + run, y), bytes) == 0) ++run;
            if (run > 1) {
                // The top bit marks a run and the low seven bits hold the length minus one, so two
                // pixels give 0x81 and 128 give 0xFF.
                o.push_back(uint8_t(0x80 | (run - 1)));
                o.insert(o.end(), px(x, y), px(x, y) + bytes);
                x += run;
            } else {
                // The raw packet stops before the next pair of equal pixels: for A B C C it takes
                // A B and leaves C C to a run packet.
                uint32_t n = 1;
                while (x + n < w && n < 128 && !(x + n + 1 < w && std::memcmp(px(x + n, y), px(x + n + 1, y), bytes) == 0)) ++n;
                o.push_back(uint8_t(n - 1));
                for (uint32_t k = 0; k < n; ++k) o.insert(o.end(), px(x + k, y), px(x + k, y) + bytes);
                x += n;
            }
        }
    }
    return o;
}

std::vector<uint8_t> encodeBmp(const uint8_t* bgra, uint32_t w, uint32_t h, bool alpha)
{
    const uint32_t bits = alpha ? 32 : 24;
    // Rows are padded to four bytes: five 24-bit pixels take 15 bytes, so the pitch is 16.
    const uint32_t pitch = ((w * bits / 8) + 3) & ~3u;
    const uint32_t header = alpha ? 108 : 40;
    const uint32_t off = 14 + header;
    std::vector<uint8_t> o = {'B', 'M'};
    put32(o, off + pitch * h);
    put32(o, 0);
    put32(o, off);
    put32(o, header);
    put32(o, w);
    put32(o, h);  // bottom row first
    put16(o, 1);
    put16(o, bits);
    put32(o, alpha ? 3 : 0);
    put32(o, pitch * h);
    put32(o, 2835);
    put32(o, 2835);
    put32(o, 0);
    put32(o, 0);
    if (alpha) {
        put32(o, 0x00FF0000);
        put32(o, 0x0000FF00);
        put32(o, 0x000000FF);
        put32(o, 0xFF000000);
        // The masks end at byte 70; zeros fill the longer header up to byte 122.
        o.resize(off, 0);
    }
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = bgra + size_t(h - 1 - y) * w * 4;
        const size_t start = o.size();
        for (uint32_t x = 0; x < w; ++x) o.insert(o.end(), row + x * 4, row + x * 4 + (alpha ? 4 : 3));
        o.resize(start + pitch, 0);
    }
    return o;
}

std::vector<uint8_t> encodeDdsRaw(D3DFORMAT format, uint32_t w, uint32_t h, uint32_t levels, bool cube, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> o = {'D', 'D', 'S', ' '};
    put32(o, 124);
    put32(o, 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0));
    put32(o, h);
    put32(o, w);
    put32(o, 0);
    put32(o, 0);
    put32(o, levels);
    for (int i = 0; i < 11; ++i) put32(o, 0);
    put32(o, 32);
    if (isCompressedFormat(format)) {
        put32(o, 0x4);
        put32(o, format);
        for (int i = 0; i < 5; ++i) put32(o, 0);
    } else {
        // Uncompressed data is declared as 32-bit with these masks whatever the format argument
        // is, so the payload must have that layout.
        put32(o, 0x40 | 0x1);
        put32(o, 0);
        put32(o, 32);
        put32(o, 0x00FF0000);
        put32(o, 0x0000FF00);
        put32(o, 0x000000FF);
        put32(o, 0xFF000000);
    }
    put32(o, 0x1000 | (levels > 1 ? 0x400008 : 0) | (cube ? 0x8 : 0));
    put32(o, cube ? 0x200 | 0xFC00 : 0);
    put32(o, 0);
    put32(o, 0);
    put32(o, 0);
    o.insert(o.end(), payload.begin(), payload.end());
    return o;
}

std::vector<uint8_t> encodeDds(const Image& img)
{
    std::vector<uint8_t> payload;
    // DDS stores all levels of one cube face before the next face, so the image must list them in
    // that order.
    for (const auto& l : img.levels) payload.insert(payload.end(), l.begin(), l.end());
    return encodeDdsRaw(D3DFMT_A8R8G8B8, img.info.Width, img.info.Height, img.info.MipLevels, img.faces == 6, payload);
}

}  // namespace gfx
