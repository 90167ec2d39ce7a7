/** @file Formats.cpp Sizes of the formats and their GL storage. */

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/GLInternal.h"

namespace gfx {

// Maps Direct3D 9 formats to their sizes in memory and to the GL storage that holds them. Plain
// formats have a byte count per pixel; block-compressed ones give 0 here and are measured by
// levelBytes in 4x4 blocks instead. glFormatOf pairs each supported format with a GL internal
// format, transfer layout and channel swizzle, so that sampling returns the channels Direct3D
// would. Unknown formats yield 0 bytes.
uint32_t formatBytesPerPixel(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8:
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: case D3DFMT_G16R16: case D3DFMT_R32F:
    case D3DFMT_G16R16F: case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D32:
    case D3DFMT_INDEX32:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: case D3DFMT_A8R3G3B2: case D3DFMT_A8L8: case D3DFMT_L16: case D3DFMT_R16F:
    case D3DFMT_D16: case D3DFMT_D15S1: case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_R3G3B2:
        return 1;
    case D3DFMT_A16B16G16R16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
    default:
        return 0;
    }
}

bool isCompressedFormat(D3DFORMAT f)
{
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

// glFormatOf sets its depth flag for these same formats; keep the two lists in step.
bool isDepthFormat(D3DFORMAT f)
{
    return f == D3DFMT_D16 || f == D3DFMT_D15S1 || f == D3DFMT_D24S8 || f == D3DFMT_D24X8 ||
           f == D3DFMT_D24X4S4 || f == D3DFMT_D32;
}

uint64_t levelBytes(D3DFORMAT f, uint32_t width, uint32_t height)
{
    if (isCompressedFormat(f)) {
        // Partial blocks are rounded up: a 5x5 DXT1 level takes 2 x 2 blocks of 8 bytes, 32 in
        // total, and a 1x1 level still takes a whole block.
        const uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
        return blocks * (f == D3DFMT_DXT1 ? 8 : 16);
    }
    // Widening width first makes the whole product 64-bit, so large levels do not wrap.
    return uint64_t(width) * height * formatBytesPerPixel(f);
}

GLFormat glFormatOf(D3DFORMAT f)
{
    GLFormat g;
    // Call it after assigning g, because that assignment replaces the whole struct, swizzle
    // included.
    auto sw = [&](GLint r, GLint gg, GLint b, GLint a) { g.swizzle[0] = r; g.swizzle[1] = gg; g.swizzle[2] = b; g.swizzle[3] = a; };
    switch (f) {
    case D3DFMT_A8R8G8B8: g = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; break;
    // The X byte may hold anything, so alpha is forced to one rather than read from storage.
    case D3DFMT_X8R8G8B8: g = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; sw(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_A8B8G8R8: g = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; break;
    case D3DFMT_X8B8G8R8: g = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; sw(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_R8G8B8: g = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE}; break;
    case D3DFMT_R5G6B5: g = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; break;
    // The _REV layouts put the first component in the lowest bits: with BGRA, 0xFC00 has alpha in
    // bit 15 and red in bits 10 to 14, an opaque red.
    case D3DFMT_A1R5G5B5: g = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; break;
    case D3DFMT_X1R5G5B5: g = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; sw(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_A4R4G4B4: g = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; break;
    case D3DFMT_X4R4G4B4: g = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; sw(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_R3G3B2: g = {GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2}; break;
    case D3DFMT_A2B10G10R10: g = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV}; break;
    case D3DFMT_A2R10G10B10: g = {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV}; break;
    // The single channel is stored as red and routed to alpha, with colour reading as zero.
    case D3DFMT_A8: g = {GL_R8, GL_RED, GL_UNSIGNED_BYTE}; sw(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED); break;
    case D3DFMT_L8: g = {GL_R8, GL_RED, GL_UNSIGNED_BYTE}; sw(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    // Luminance is the low byte and lands in red; alpha is the high byte and lands in green.
    case D3DFMT_A8L8: g = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE}; sw(GL_RED, GL_RED, GL_RED, GL_GREEN); break;
    case D3DFMT_L16: g = {GL_R16, GL_RED, GL_UNSIGNED_SHORT}; sw(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case D3DFMT_G16R16: g = {GL_RG16, GL_RG, GL_UNSIGNED_SHORT}; sw(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_A16B16G16R16: g = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT}; break;
    // Direct3D samples missing channels of float formats as 1; GL would give 0.
    case D3DFMT_R16F: g = {GL_R16F, GL_RED, GL_HALF_FLOAT}; sw(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_G16R16F: g = {GL_RG16F, GL_RG, GL_HALF_FLOAT}; sw(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_A16B16G16R16F: g = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}; break;
    case D3DFMT_R32F: g = {GL_R32F, GL_RED, GL_FLOAT}; sw(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_G32R32F: g = {GL_RG32F, GL_RG, GL_FLOAT}; sw(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_A32B32G32R32F: g = {GL_RGBA32F, GL_RGBA, GL_FLOAT}; break;
    // Storage is uncompressed, so blocks must be unpacked to 8-bit BGRA before upload. A 4x4 DXT1
    // block of 8 bytes becomes 64 bytes, so levelBytes does not give the upload size.
    case D3DFMT_DXT1: case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
        g = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        break;
    case D3DFMT_D16: g = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}; g.depth = true; break;
    // These formats share one packed 24-bit depth and 8-bit stencil storage, including those that
    // name no stencil.
    case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D15S1: case D3DFMT_D32:
        g = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
        g.depth = true;
        break;
    // Leaves g as constructed. A known size does not imply GL storage: A8R3G3B2 has 2 bytes per
    // pixel but ends up here.
    default: break;
    }
    return g;
}

}  // namespace gfx
