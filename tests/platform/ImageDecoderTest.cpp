/** @file ImageDecoderTest.cpp Image decoders: round trips through the writers, block decoding and bad data. */

#include "platform/gfx/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

using namespace gfx;

namespace {

/// A 3 × 2 picture with distinct pixels and alpha (odd width exercises row padding).
std::vector<uint8_t> picture(bool alpha)
{
    std::vector<uint8_t> p;
    for (uint32_t i = 0; i < 6; ++i) {
        // No channel wraps around over the six pixels: at i = 5 the bytes are 210, 50, 85 and,
        // with alpha, 55. Without alpha the fourth byte is 255, which is what an opaque file is
        // expected to decode to.
        p.push_back(uint8_t(10 + i * 40));
        p.push_back(uint8_t(200 - i * 30));
        p.push_back(uint8_t(i * 17));
        p.push_back(alpha ? uint8_t(255 - i * 40) : 255);
    }
    return p;
}

// Appends the most significant byte first, as PNG stores its integers: 45455 (0xB18F) becomes 00
// 00 B1 8F.
void putBig32(std::vector<uint8_t>& out, uint32_t v)
{
    // The shift has to be signed: the loop ends when it drops from 0 to -8, which an unsigned
    // counter could not express.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Appends one PNG chunk: length, type, body, checksum. `type` must point to at least four
// characters, since exactly four are copied.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    // The length counts the body alone, while the CRC below covers type and body together. That is
    // why the two are first joined in `typed`.
    putBig32(out, uint32_t(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBig32(out, uint32_t(::crc32(0L, typed.data(), uInt(typed.size()))));
}

/// A 1 × 1 RGB(A) PNG of `rgb` with samples of `depth` bits, and an optional colour-space chunk.
std::vector<uint8_t> onePixelPng(uint32_t rgb, int depth, bool alpha, const char* space)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, 1);
    putBig32(header, 1);
    // After width and height come bit depth, colour type (6 is RGBA, 2 is RGB), compression,
    // filter and interlace, which brings the IHDR body to its fixed 13 bytes.
    header.insert(header.end(), {uint8_t(depth), uint8_t(alpha ? 6 : 2), 0, 0, 0});
    putChunk(out, "IHDR", header);
    // Colour-space chunks have to stand before IDAT, so they are written right after the header.
    // The single sRGB byte is the rendering intent.
    if (space && !std::strcmp(space, "sRGB")) putChunk(out, "sRGB", {0});
    if (space && !std::strcmp(space, "gAMA")) {
        std::vector<uint8_t> gamma;
        // gAMA holds the gamma times 100000, so 45455 means 0.45455, about 1/2.2.
        putBig32(gamma, 45455);
        putChunk(out, "gAMA", gamma);
    }
    std::vector<uint8_t> row = {0};  // filter: none
    // Splits 0xRRGGBB into PNG's sample order: 0x3a7bd5 gives 3a, 7b, d5. The decoder hands the
    // same pixel back as d5, 7b, 3a.
    std::vector<uint8_t> samples = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    if (alpha) samples.push_back(0xFF);
    for (uint8_t v : samples) {
        row.push_back(v);
        if (depth == 16) row.push_back(v);  // v * 257: the same level in 16 bits
    }
    // compressBound gives the worst-case size for the buffer. compress then overwrites packedSize
    // with the length really used, and the resize drops the unused tail so that it does not end up
    // in IDAT.
    uLongf packedSize = ::compressBound(uLong(row.size()));
    std::vector<uint8_t> packed(packedSize);
    ::compress(packed.data(), &packedSize, row.data(), uLong(row.size()));
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

// Encodes one colour at both sample depths, with and without colour-space chunks, and expects the
// same 8-bit pixel each time. A decoder that applied a gamma curve to some of these forms would
// shift the middle levels and fail here.
TEST(ImageDecoders, PngSamplesOfEitherDepthReadAsTheSameColour)
{
    const struct { const char* what; int depth; bool alpha; const char* space; } cases[] = {
        {"8-bit", 8, false, nullptr},
        {"8-bit sRGB", 8, false, "sRGB"},
        {"16-bit without a colour space", 16, false, nullptr},
        {"16-bit with alpha, without a colour space", 16, true, nullptr},
        {"16-bit sRGB", 16, false, "sRGB"},
        {"16-bit gAMA", 16, false, "gAMA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = onePixelPng(0x3a7bd5, c.depth, c.alpha, c.space);
        Image img;
        ASSERT_EQ(decodeImage(file.data(), file.size(), img), D3D_OK);
        const std::vector<uint8_t>& px = img.level(0, 0);
        // One pixel takes four bytes after decoding, whatever the file's depth and even when it
        // has no alpha channel.
        ASSERT_EQ(px.size(), 4u);
        // The tolerance of 1 leaves room for rounding on the way to 8 bits. Alpha is compared
        // exactly, because full opacity must stay 255 in RGB files too.
        EXPECT_NEAR(px[0], 0xd5, 1);  // blue first: BGRA
        EXPECT_NEAR(px[1], 0x7b, 1);
        EXPECT_NEAR(px[2], 0x3a, 1);
        EXPECT_EQ(px[3], 0xFF);
    }
}

TEST(ImageDecoders, ReadBackWhatTheWritersWrote)
{
    const auto opaque = picture(false), alpha = picture(true);
    std::vector<uint8_t> png;
    // encodePng fills a vector and reports success separately, so it runs before the table that
    // copies `png`.
    ASSERT_TRUE(encodePng(png, 3, 2, alpha.data(), true));
    Image mips;
    mips.info.Width = 4;
    mips.info.Height = 2;
    mips.info.MipLevels = 3;
    // The chain is 4 × 2, 2 × 1 and 1 × 1: 32, 8 and 4 bytes, filled with 7, 57 and 107. std::max
    // keeps a side from reaching 0 once the shift has used it up.
    for (uint32_t l = 0; l < 3; ++l) mips.levels.emplace_back(size_t(std::max(1u, 4u >> l)) * std::max(1u, 2u >> l) * 4, uint8_t(50 * l + 7));
    // `pixels` is a reference, so `opaque` and `alpha` must outlive the table, while each row owns
    // its encoded file.
    const struct { const char* what; std::vector<uint8_t> file; const std::vector<uint8_t>& pixels; uint32_t kind; D3DFORMAT format; } cases[] = {
        {"TGA bottom-up", encodeTga(opaque.data(), 3, 2, false, false, false), opaque, IFF_TGA, D3DFMT_X8R8G8B8},
        {"TGA top-down with alpha", encodeTga(alpha.data(), 3, 2, true, false, true), alpha, IFF_TGA, D3DFMT_A8R8G8B8},
        {"TGA RLE bottom-up", encodeTga(opaque.data(), 3, 2, false, true, false), opaque, IFF_TGA, D3DFMT_X8R8G8B8},
        {"TGA RLE top-down", encodeTga(alpha.data(), 3, 2, true, true, true), alpha, IFF_TGA, D3DFMT_A8R8G8B8},
        {"BMP 24-bit", encodeBmp(opaque.data(), 3, 2, false), opaque, IFF_BMP, D3DFMT_X8R8G8B8},
        {"BMP 32-bit with alpha mask", encodeBmp(alpha.data(), 3, 2, true), alpha, IFF_BMP, D3DFMT_A8R8G8B8},
        {"PNG", png, alpha, IFF_PNG, D3DFMT_A8R8G8B8},
        {"DDS uncompressed", encodeDdsRaw(D3DFMT_A8R8G8B8, 3, 2, 1, false, alpha), alpha, IFF_DDS, D3DFMT_A8R8G8B8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageInfo info;
        // The information read has to agree with the file on its own, before any pixels are
        // decoded.
        ASSERT_EQ(getImageInfo(c.file.data(), c.file.size(), &info), D3D_OK);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        EXPECT_EQ(info.ImageFileFormat, c.kind);
        EXPECT_EQ(info.Format, c.format);
        Image img;
        ASSERT_EQ(decodeImage(c.file.data(), c.file.size(), img), D3D_OK);
        // Compares all 24 bytes, so a flipped row order, a padding byte taken for a pixel or an
        // alpha other than 255 in an opaque file shows up.
        EXPECT_EQ(img.level(0, 0), c.pixels);
    }

    SCOPED_TRACE("DDS mip chain and cube");
    const auto chain = encodeDds(mips);
    Image img;
    ASSERT_EQ(decodeImage(chain.data(), chain.size(), img), D3D_OK);
    ASSERT_EQ(img.info.MipLevels, 3u);
    // level takes the face first and the mip level second; this is the 1 × 1 level, four bytes of
    // 107.
    EXPECT_EQ(img.level(0, 2), mips.levels[2]);
    // Copying `mips` carries over its format; the size, mip count, faces and levels are then
    // replaced to describe a cube.
    Image cube = mips;
    cube.info.Width = cube.info.Height = 2;
    cube.info.MipLevels = 1;
    cube.faces = 6;
    cube.levels.clear();
    // One 2 × 2 level per face, 16 bytes each. The fill differs by face, so face 4 must come back
    // as 120 and a mixed-up face order is noticed.
    for (uint32_t f = 0; f < 6; ++f) cube.levels.emplace_back(16, uint8_t(f * 30));
    const auto cubeFile = encodeDds(cube);
    // `img` still holds the mip chain here, so the decoder also has to replace what an earlier
    // call left behind.
    ASSERT_EQ(decodeImage(cubeFile.data(), cubeFile.size(), img), D3D_OK);
    EXPECT_EQ(img.info.ResourceType, D3DRTYPE_CUBETEXTURE);
    ASSERT_EQ(img.faces, 6u);
    EXPECT_EQ(img.level(4, 0), cube.levels[4]);
}

TEST(ImageDecoders, DecodeCompressedBlocks)
{
    // Colour endpoints pure red (0xF800) and pure blue (0x001F); indices 0, 1, 2, 3 in the first row.
    const uint8_t colour[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    uint8_t px[64];
    // One 4 × 4 block decodes to 16 pixels of four bytes, which fills `px` exactly. Indices are
    // read from the low bits up: 0xE4 is 11 10 01 00, so the first four pixels get 0, 1, 2 and 3.
    ASSERT_TRUE(decodeDXT(D3DFMT_DXT1, colour, 8, 4, 4, px));
    // Copies the four BGRA bytes into an integer, which reads as 0xAARRGGBB on a little-endian
    // machine.
    auto at = [&](int i) { uint32_t v; std::memcpy(&v, px + i * 4, 4); return v; };
    EXPECT_EQ(at(0), 0xFFFF0000u);  // endpoint 0
    EXPECT_EQ(at(1), 0xFF0000FFu);  // endpoint 1
    // Index 2 is (2 × red + blue) / 3: 510 / 3 = 170 (0xAA) red and 255 / 3 = 85 (0x55) blue.
    // Index 3 swaps the weights.
    EXPECT_EQ(at(2), 0xFFAA0055u);  // two thirds red
    EXPECT_EQ(at(3), 0xFF5500AAu);
    // Three-colour form (c0 <= c1): index 3 is transparent black.
    const uint8_t three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xC0, 0, 0, 0};
    // The endpoints are swapped against `colour`, which selects this form. 0xC0 puts index 3 in
    // the top two bits, so pixel 3 is the one to check.
    ASSERT_TRUE(decodeDXT(D3DFMT_DXT1, three, 8, 4, 4, px));
    EXPECT_EQ(at(3), 0u);
    // DXT3: explicit 4-bit alpha 0xF then 0x0; DXT5: interpolated alpha endpoints 255 and 0.
    uint8_t dxt3[16] = {0x0F};
    // In DXT3 and DXT5 the eight alpha bytes come first and the colour block follows them.
    std::memcpy(dxt3 + 8, colour, 8);
    ASSERT_TRUE(decodeDXT(D3DFMT_DXT3, dxt3, 16, 4, 4, px));
    // The low nibble belongs to pixel 0, and 0xF widens to 0xFF; the high nibble gives pixel 1 its
    // 0.
    EXPECT_EQ(at(0) >> 24, 0xFFu);
    EXPECT_EQ(at(1) >> 24, 0u);
    // After the two endpoints come 3-bit indices, lowest bits first: 0x08 is 001 000, so pixel 0
    // takes 0 and pixel 1 takes 1.
    uint8_t dxt5[16] = {255, 0, 0x08};  // pixel 0 index 0 (255), pixel 1 index 1 (0)
    std::memcpy(dxt5 + 8, colour, 8);
    ASSERT_TRUE(decodeDXT(D3DFMT_DXT5, dxt5, 16, 4, 4, px));
    EXPECT_EQ(at(0) >> 24, 255u);
    EXPECT_EQ(at(1) >> 24, 0u);
    // A 4 × 4 DXT5 picture needs 16 bytes; one byte less must be refused, not read past.
    EXPECT_FALSE(decodeDXT(D3DFMT_DXT5, dxt5, 15, 4, 4, px));

    SCOPED_TRACE("a DXT1 file reports its own format and decodes");
    const auto file = encodeDdsRaw(D3DFMT_DXT1, 4, 4, 1, false, std::vector<uint8_t>(colour, colour + 8));
    Image img;
    ASSERT_EQ(decodeImage(file.data(), file.size(), img), D3D_OK);
    // The information names the format stored in the file, although the level itself comes back as
    // plain BGRA bytes.
    EXPECT_EQ(img.info.Format, D3DFMT_DXT1);
    EXPECT_EQ(img.level(0, 0)[2], 0xFF);  // red of pixel 0
}

TEST(ImageDecoders, RefuseBadDataWithAnErrorCode)
{
    const auto good = picture(true);
    auto tga = encodeTga(good.data(), 3, 2, true, false, false);
    auto rle = encodeTga(good.data(), 3, 2, true, true, false);
    auto bmp = encodeBmp(good.data(), 3, 2, false);
    auto dds = encodeDdsRaw(D3DFMT_A8R8G8B8, 3, 2, 1, false, good);
    // Takes the file by value, so the good original stays intact and calls can be nested. Offsets
    // count from the start of the file: for example 12 is the TGA width, 18 the BMP width and 28
    // the DDS mip count. They must lie inside the file.
    auto patched = [](std::vector<uint8_t> v, size_t at, std::initializer_list<uint8_t> bytes) {
        size_t i = at;
        for (uint8_t b : bytes) v[i++] = b;
        return v;
    };
    auto cut = [](std::vector<uint8_t> v, size_t n) { v.resize(v.size() - n); return v; };
    // `header`: the fault is visible without decoding the pixels, so the information read refuses it too.
    const struct { const char* what; std::vector<uint8_t> bytes; bool header = true; } cases[] = {
        {"empty", {}},
        {"a few bytes", {'B', 'M', 0}},
        {"TGA pixels cut short", cut(tga, 1)},
        {"TGA unknown image type", patched(tga, 2, {7})},
        {"TGA zero width", patched(tga, 12, {0, 0})},
        {"TGA unsupported depth", patched(tga, 16, {12})},
        {"TGA RLE packet past the end", cut(rle, 2), false},
        {"TGA colour map index outside the map", {0, 1, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 1, 2, 3, 5}, false},
        {"BMP pixels cut short", cut(bmp, 3)},
        {"BMP 8-bit palette", patched(bmp, 28, {8, 0})},
        {"BMP huge claimed width", patched(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"BMP negative width", patched(bmp, 18, {0xFD, 0xFF, 0xFF, 0xFF})},
        {"BMP pixel offset past the end", patched(bmp, 10, {0xFF, 0xFF, 0, 0})},
        {"DDS payload cut short", cut(dds, 1)},
        {"DDS huge claimed size", patched(dds, 12, {0, 0, 1, 0})},
        {"DDS unknown four-character code", patched(patched(dds, 80, {0x4}), 84, {'A', 'T', 'I', '2'})},
        {"DDS volume texture", patched(dds, 112, {0, 0, 0x20})},
        {"DDS partial cube", patched(dds, 113, {0x06})},
        {"DDS mip count larger than the data", patched(patched(dds, 8, {0x07, 0x10, 0x02}), 28, {9})},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageInfo info;
        Image img;
        // The exact code matters, not just failure. For the empty case the data pointer may be
        // null with a size of 0.
        EXPECT_EQ(decodeImage(c.bytes.data(), c.bytes.size(), img), D3DXERR_INVALIDDATA);
        // Two cases skip this check: the shortened RLE data and the colour index 5 in a map of one
        // entry come to light only while pixels are being unpacked.
        if (c.header) {
            EXPECT_EQ(getImageInfo(c.bytes.data(), c.bytes.size(), &info), D3DXERR_INVALIDDATA);
        }
    }
}

TEST(ImageDecoders, ResizeAveragesTheCoveredPixels)
{
    // Four opaque grey pixels in a 2 × 2 square: 0 and 100 above, 200 and 40 below.
    const std::vector<uint8_t> src = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 40, 40, 40, 255};
    const auto one = resizeImage(src.data(), 2, 2, 1, 1);
    EXPECT_EQ(one[0], 85);  // (0 + 100 + 200 + 40) / 4 rounded
    const auto wide = resizeImage(src.data(), 2, 2, 4, 2);
    EXPECT_EQ(wide[0], 0);
    // Byte 12 is the first channel of the fourth pixel in the top row. That pixel covers half of
    // the source pixel 100 and nothing of its neighbour, so no blending may occur.
    EXPECT_EQ(wide[4 * 3], 100);
}
