/** @file YCbCrConvert.cpp Y'CbCr to RGB through integer tables in 13-bit fixed point. */

#include "app/video/YCbCrConvert.h"

#include <cstddef>

namespace Theora {
namespace {

/// BT.601 studio range: 1.164, 1.596, 0.391, 0.813 and 2.018, scaled by 8192 with 0.5 added.
struct ColourTables {
    int32_t luma[256], redFromCr[256], greenFromCb[256], greenFromCr[256], blueFromCb[256];
    ColourTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = int32_t(9535.988 * (i - 16));
            redFromCr[i] = int32_t(13074.932 * (i - 128));
            greenFromCb[i] = int32_t(3203.572 * (i - 128));
            greenFromCr[i] = int32_t(6660.596 * (i - 128));
            blueFromCb[i] = int32_t(16531.956 * (i - 128));
        }
    }
};

const ColourTables& tables()
{
    static const ColourTables t;  // built once, at the first conversion
    return t;
}

inline uint8_t clampByte(int32_t v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

/// One pixel; the arithmetic shifts round towards minus infinity, as the tables were made for.
inline void putPixel(const ColourTables& t, uint8_t yv, int32_t r, int32_t g, int32_t b, const PixelLayout& l,
                     uint8_t* out)
{
    const int32_t y = t.luma[yv];
    out[l.red] = clampByte((y + r) >> 13);
    out[l.green] = clampByte((y - g) >> 13);
    out[l.blue] = clampByte((y + b) >> 13);
}

template <int Bytes, int XShift>
void convertRow(const ColourTables& t, const uint8_t* yRow, const uint8_t* cbRow, const uint8_t* crRow, int x0,
                int width, const PixelLayout& l, uint8_t* out)
{
    int x = 0;
    while (x < width) {
        const int cx = (x0 + x) >> XShift;
        const int32_t r = t.redFromCr[crRow[cx]];
        const int32_t g = t.greenFromCb[cbRow[cx]] + t.greenFromCr[crRow[cx]];
        const int32_t b = t.blueFromCb[cbRow[cx]];
        // The luma samples that share this chroma sample: two for a horizontal pair, one at an odd start or end.
        int run = 1;
        if (XShift && ((x0 + x) & 1) == 0 && x + 1 < width) run = 2;
        for (int k = 0; k < run; ++k, ++x) {
            putPixel(t, yRow[x0 + x], r, g, b, l, out);
            out += Bytes;
        }
    }
}

/// The common case, a 4:2:0 picture on even coordinates: two rows at a time, one set of chroma lookups per 2 × 2 block.
template <int Bytes>
void convertBlocks420(const Plane p[3], const PictureRegion& reg, const PixelLayout& l, bool flip, uint8_t* out)
{
    const ColourTables& t = tables();
    const size_t rowBytes = size_t(reg.width) * Bytes;
    for (int r = 0; r < reg.height; r += 2) {
        const int y = reg.y + r;
        const uint8_t* y0 = p[0].data + ptrdiff_t(y) * p[0].stride + reg.x;
        const uint8_t* y1 = y0 + p[0].stride;
        const ptrdiff_t crow = ptrdiff_t(y >> 1);
        const uint8_t* cb = p[1].data + crow * p[1].stride + (reg.x >> 1);
        const uint8_t* cr = p[2].data + crow * p[2].stride + (reg.x >> 1);
        uint8_t* o0 = out + rowBytes * size_t(flip ? reg.height - 1 - r : r);
        uint8_t* o1 = flip ? o0 - rowBytes : o0 + rowBytes;
        for (int x = 0; x < reg.width; x += 2, ++cb, ++cr) {
            const int32_t rr = t.redFromCr[*cr];
            const int32_t gg = t.greenFromCb[*cb] + t.greenFromCr[*cr];
            const int32_t bb = t.blueFromCb[*cb];
            putPixel(t, y0[x], rr, gg, bb, l, o0);
            putPixel(t, y0[x + 1], rr, gg, bb, l, o0 + Bytes);
            putPixel(t, y1[x], rr, gg, bb, l, o1);
            putPixel(t, y1[x + 1], rr, gg, bb, l, o1 + Bytes);
            o0 += 2 * Bytes;
            o1 += 2 * Bytes;
        }
    }
}

template <int Bytes>
void convertRows(const Plane p[3], Chroma chroma, const PictureRegion& reg, const PixelLayout& l, bool flip,
                 uint8_t* out)
{
    if (chroma == Chroma::C420 && ((reg.x | reg.y | reg.width | reg.height) & 1) == 0)
        return convertBlocks420<Bytes>(p, reg, l, flip, out);
    const ColourTables& t = tables();
    const int yShift = chroma == Chroma::C420 ? 1 : 0;
    const size_t rowBytes = size_t(reg.width) * Bytes;
    for (int r = 0; r < reg.height; ++r) {
        const int y = reg.y + (flip ? reg.height - 1 - r : r);
        const uint8_t* yRow = p[0].data + ptrdiff_t(y) * p[0].stride;
        const int cy = y >> yShift;
        const uint8_t* cbRow = p[1].data + ptrdiff_t(cy) * p[1].stride;
        const uint8_t* crRow = p[2].data + ptrdiff_t(cy) * p[2].stride;
        uint8_t* o = out + rowBytes * size_t(r);
        if (chroma == Chroma::C444)
            convertRow<Bytes, 0>(t, yRow, cbRow, crRow, reg.x, reg.width, l, o);
        else
            convertRow<Bytes, 1>(t, yRow, cbRow, crRow, reg.x, reg.width, l, o);
    }
}

}  // namespace

bool convertYCbCr(const Plane planes[3], Chroma chroma, const PictureRegion& reg, const PixelLayout& layout,
                  bool flip, uint8_t* out)
{
    if (!out || reg.x < 0 || reg.y < 0 || reg.width <= 0 || reg.height <= 0) return false;
    const int xShift = chroma == Chroma::C444 ? 0 : 1;
    const int yShift = chroma == Chroma::C420 ? 1 : 0;
    const Plane& luma = planes[0];
    if (!luma.data || reg.x + reg.width > luma.width || reg.y + reg.height > luma.height) return false;
    for (int c = 1; c < 3; ++c) {
        const Plane& p = planes[c];
        if (!p.data || ((reg.x + reg.width - 1) >> xShift) >= p.width || ((reg.y + reg.height - 1) >> yShift) >= p.height)
            return false;
    }
    if (layout.bytes == 3)
        convertRows<3>(planes, chroma, reg, layout, flip, out);
    else if (layout.bytes == 4)
        convertRows<4>(planes, chroma, reg, layout, flip, out);
    else
        return false;
    return true;
}

}  // namespace Theora
