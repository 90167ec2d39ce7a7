/** @file YCbCrConvert.cpp Y'CbCr to RGB through integer tables in 13-bit fixed point. */

#include "app/video/YCbCrConvert.h"

#include "platform/VectorLevel.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define TARNVALE_YCBCR_X86 1
#endif

namespace Theora {
namespace {

/*
 * The vector code cannot look tables up, so it computes each entry: a coefficient a is A - e / 1000 for whole A
 * and e, and since e * k / 1000 is never whole for 0 < |k| < 250, int32(a * k) = A * k - floor(e * k / 1000) - 1 for
 * k > 0 and A * k - floor(e * k / 1000) for k <= 0. For |k| < 256 floor(e * k / 1000) is floor(k * M / 65536) with
 * M = ceil(65536 * e / 1000), a single signed 16-bit high multiply. The tables check this against every entry once;
 * should one differ, the scalar code converts.
 */
struct TableTerm {
    int a, m;  ///< A, and M for the coefficient A - e / 1000
};
constexpr TableTerm kLumaTerm{9536, 787}, kRedCrTerm{13075, 4457}, kGreenCbTerm{3204, 28050},
    kGreenCrTerm{6661, 26477}, kBlueCbTerm{16532, 2884};

int32_t tableTermValue(TableTerm t, int k)
{
    return t.a * k - ((k * t.m) >> 16) - (k > 0 ? 1 : 0);  // the shift rounds towards minus infinity
}

/// BT.601 studio range: 1.164, 1.596, 0.391, 0.813 and 2.018, scaled by 8192 with 0.5 added.
struct ColourTables {
    int32_t luma[256], redFromCr[256], greenFromCb[256], greenFromCr[256], blueFromCb[256];
    bool termsAgree = true;  ///< the vector code's arithmetic gives every entry
    ColourTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = int32_t(9535.988 * (i - 16));
            redFromCr[i] = int32_t(13074.932 * (i - 128));
            greenFromCb[i] = int32_t(3203.572 * (i - 128));
            greenFromCr[i] = int32_t(6660.596 * (i - 128));
            blueFromCb[i] = int32_t(16531.956 * (i - 128));
            termsAgree = termsAgree && luma[i] == tableTermValue(kLumaTerm, i - 16) &&
                         redFromCr[i] == tableTermValue(kRedCrTerm, i - 128) &&
                         greenFromCb[i] == tableTermValue(kGreenCbTerm, i - 128) &&
                         greenFromCr[i] == tableTermValue(kGreenCrTerm, i - 128) &&
                         blueFromCb[i] == tableTermValue(kBlueCbTerm, i - 128);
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

/// One pair of rows of a 4:2:0 picture from even column x0 to the even column x1, one set of chroma lookups per
/// 2 × 2 block.
template <int Bytes>
void convertBlockColumns(const ColourTables& t, const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                         const uint8_t* cr, int x0, int x1, const PixelLayout& l, uint8_t* o0, uint8_t* o1)
{
    cb += x0 >> 1;
    cr += x0 >> 1;
    o0 += size_t(x0) * Bytes;
    o1 += size_t(x0) * Bytes;
    for (int x = x0; x < x1; x += 2, ++cb, ++cr) {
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

#ifdef TARNVALE_YCBCR_X86

/// floor(k * M / 65536), one more for k > 0: the part of a table entry beyond A * k (see TableTerm).
inline __m128i termCorrection(__m128i k, TableTerm t)
{
    return _mm_sub_epi16(_mm_mulhi_epi16(k, _mm_set1_epi16(int16_t(t.m))), _mm_cmpgt_epi16(k, _mm_setzero_si128()));
}

/// The pair (A, -1) that multiplies (k, correction) into a table entry.
inline __m128i termFactor(TableTerm t) { return _mm_set1_epi32(int32_t(uint32_t(t.a) | 0xFFFF0000u)); }

/// Entries for 8 samples k (16-bit) as two vectors of four 32-bit entries.
inline void tableEntries(__m128i k, TableTerm t, __m128i& lo, __m128i& hi)
{
    const __m128i sc = termCorrection(k, t);
    lo = _mm_madd_epi16(_mm_unpacklo_epi16(k, sc), termFactor(t));
    hi = _mm_madd_epi16(_mm_unpackhi_epi16(k, sc), termFactor(t));
}

/// The chroma parts of 16 pixels (8 chroma samples), each repeated for the two pixels it covers: [j] for pixels
/// 4j .. 4j + 3.
struct ChromaTerms {
    __m128i red[4], green[4], blue[4];
    ChromaTerms(const uint8_t* cb, const uint8_t* cr)
    {
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
        const __m128i kb = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero), half);
        const __m128i kr = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero), half);
        __m128i r[2], gb[2], gr[2], b[2];
        tableEntries(kr, kRedCrTerm, r[0], r[1]);
        tableEntries(kb, kGreenCbTerm, gb[0], gb[1]);
        tableEntries(kr, kGreenCrTerm, gr[0], gr[1]);
        tableEntries(kb, kBlueCbTerm, b[0], b[1]);
        for (int h = 0; h < 2; ++h) {
            const __m128i g = _mm_add_epi32(gb[h], gr[h]);
            red[2 * h] = _mm_unpacklo_epi32(r[h], r[h]), red[2 * h + 1] = _mm_unpackhi_epi32(r[h], r[h]);
            green[2 * h] = _mm_unpacklo_epi32(g, g), green[2 * h + 1] = _mm_unpackhi_epi32(g, g);
            blue[2 * h] = _mm_unpacklo_epi32(b[h], b[h]), blue[2 * h + 1] = _mm_unpackhi_epi32(b[h], b[h]);
        }
    }
};

/// 16 pixels of one row with SSE2; the fourth byte of each pixel keeps what out held.
inline void rowSse2(const uint8_t* yp, const ChromaTerms& ct, bool redFirst, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yp));
    __m128i L[4];
    tableEntries(_mm_sub_epi16(_mm_unpacklo_epi8(yv, zero), _mm_set1_epi16(16)), kLumaTerm, L[0], L[1]);
    tableEntries(_mm_sub_epi16(_mm_unpackhi_epi8(yv, zero), _mm_set1_epi16(16)), kLumaTerm, L[2], L[3]);
    __m128i r[4], g[4], b[4];
    for (int j = 0; j < 4; ++j) {
        r[j] = _mm_srai_epi32(_mm_add_epi32(L[j], ct.red[j]), 13);
        g[j] = _mm_srai_epi32(_mm_sub_epi32(L[j], ct.green[j]), 13);
        b[j] = _mm_srai_epi32(_mm_add_epi32(L[j], ct.blue[j]), 13);
    }
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    for (int h = 0; h < 2; ++h) {
        const __m128i r16 = _mm_packs_epi32(r[2 * h], r[2 * h + 1]);
        const __m128i g16 = _mm_packs_epi32(g[2 * h], g[2 * h + 1]);
        const __m128i b16 = _mm_packs_epi32(b[2 * h], b[2 * h + 1]);
        // Bytes 0 and 2 of a pixel from one pack, 1 and 3 from the other; the saturation is the clamp to 0..255.
        const __m128i first = redFirst ? _mm_packus_epi16(r16, b16) : _mm_packus_epi16(b16, r16);
        const __m128i second = _mm_packus_epi16(g16, zero);
        const __m128i lowPair = _mm_unpacklo_epi8(first, second), highPair = _mm_unpackhi_epi8(first, second);
        __m128i* o = reinterpret_cast<__m128i*>(out + 32 * h);
        const __m128i p0 = _mm_unpacklo_epi16(lowPair, highPair), p1 = _mm_unpackhi_epi16(lowPair, highPair);
        _mm_storeu_si128(o, _mm_or_si128(p0, _mm_and_si128(_mm_loadu_si128(o), alpha)));
        _mm_storeu_si128(o + 1, _mm_or_si128(p1, _mm_and_si128(_mm_loadu_si128(o + 1), alpha)));
    }
}

/// Entries for 16 samples k (16-bit lanes) as two vectors of eight 32-bit entries, lanes as unpacking leaves them.
__attribute__((target("avx2"))) inline void tableEntries256(__m256i k, TableTerm t, __m256i& lo, __m256i& hi)
{
    const __m256i sc = _mm256_sub_epi16(_mm256_mulhi_epi16(k, _mm256_set1_epi16(int16_t(t.m))),
                                        _mm256_cmpgt_epi16(k, _mm256_setzero_si256()));
    const __m256i factor = _mm256_set1_epi32(int32_t(uint32_t(t.a) | 0xFFFF0000u));
    lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(k, sc), factor);
    hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(k, sc), factor);
}

/// 16 pixels of one row from their luma entries (lo: pixels 0-3 and 8-11, hi: 4-7 and 12-15) and chroma parts in
/// the same lanes; the fourth byte of each pixel keeps what out held.
__attribute__((target("avx2"))) inline void pixelsAvx2(__m256i Llo, __m256i Lhi, const __m256i red[2],
                                                       const __m256i green[2], const __m256i blue[2], bool redFirst,
                                                       uint8_t* out)
{
    const __m256i rlo = _mm256_srai_epi32(_mm256_add_epi32(Llo, red[0]), 13);
    const __m256i rhi = _mm256_srai_epi32(_mm256_add_epi32(Lhi, red[1]), 13);
    const __m256i glo = _mm256_srai_epi32(_mm256_sub_epi32(Llo, green[0]), 13);
    const __m256i ghi = _mm256_srai_epi32(_mm256_sub_epi32(Lhi, green[1]), 13);
    const __m256i blo = _mm256_srai_epi32(_mm256_add_epi32(Llo, blue[0]), 13);
    const __m256i bhi = _mm256_srai_epi32(_mm256_add_epi32(Lhi, blue[1]), 13);
    // Packing keeps the lanes: pixels 0-7 in the low half, 8-15 in the high one.
    const __m256i r16 = _mm256_packs_epi32(rlo, rhi), g16 = _mm256_packs_epi32(glo, ghi),
                  b16 = _mm256_packs_epi32(blo, bhi);
    const __m256i first = redFirst ? _mm256_packus_epi16(r16, b16) : _mm256_packus_epi16(b16, r16);
    const __m256i second = _mm256_packus_epi16(g16, _mm256_setzero_si256());
    const __m256i lowPair = _mm256_unpacklo_epi8(first, second), highPair = _mm256_unpackhi_epi8(first, second);
    const __m256i plo = _mm256_unpacklo_epi16(lowPair, highPair), phi = _mm256_unpackhi_epi16(lowPair, highPair);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    __m256i* o = reinterpret_cast<__m256i*>(out);
    const __m256i p0 = _mm256_permute2x128_si256(plo, phi, 0x20), p1 = _mm256_permute2x128_si256(plo, phi, 0x31);
    _mm256_storeu_si256(o, _mm256_or_si256(p0, _mm256_and_si256(_mm256_loadu_si256(o), alpha)));
    _mm256_storeu_si256(o + 1, _mm256_or_si256(p1, _mm256_and_si256(_mm256_loadu_si256(o + 1), alpha)));
}

/// Luma entries of 16 pixels: lo pixels 0-3 and 8-11, hi 4-7 and 12-15.
__attribute__((target("avx2"))) inline void lumaAvx2(const uint8_t* yp, __m256i& lo, __m256i& hi)
{
    const __m256i k = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yp))),
                                       _mm256_set1_epi16(16));
    tableEntries256(k, kLumaTerm, lo, hi);
}

/// 32 pixels of two rows sharing 16 chroma samples.
__attribute__((target("avx2"))) inline void blockAvx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                                                      const uint8_t* cr, bool redFirst, uint8_t* o0, uint8_t* o1)
{
    // Quarters reordered (samples 0-3, 8-11 | 4-7, 12-15) so that unpacking gives samples 0-7 | 8-15 per half and
    // the doubled entries land in the lanes of the luma entries.
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i kb = _mm256_sub_epi16(
        _mm256_permute4x64_epi64(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb))), 0xD8), half);
    const __m256i kr = _mm256_sub_epi16(
        _mm256_permute4x64_epi64(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr))), 0xD8), half);
    __m256i r[2], gb[2], gr[2], b[2];
    tableEntries256(kr, kRedCrTerm, r[0], r[1]);
    tableEntries256(kb, kGreenCbTerm, gb[0], gb[1]);
    tableEntries256(kr, kGreenCrTerm, gr[0], gr[1]);
    tableEntries256(kb, kBlueCbTerm, b[0], b[1]);
    // [h][0] for luma lo, [h][1] for luma hi of pixels 16h .. 16h + 15.
    __m256i red[2][2], green[2][2], blue[2][2];
    for (int h = 0; h < 2; ++h) {
        const __m256i g = _mm256_add_epi32(gb[h], gr[h]);
        red[h][0] = _mm256_unpacklo_epi32(r[h], r[h]), red[h][1] = _mm256_unpackhi_epi32(r[h], r[h]);
        green[h][0] = _mm256_unpacklo_epi32(g, g), green[h][1] = _mm256_unpackhi_epi32(g, g);
        blue[h][0] = _mm256_unpacklo_epi32(b[h], b[h]), blue[h][1] = _mm256_unpackhi_epi32(b[h], b[h]);
    }
    for (int h = 0; h < 2; ++h) {
        __m256i lo, hi;
        lumaAvx2(y0 + 16 * h, lo, hi);
        pixelsAvx2(lo, hi, red[h], green[h], blue[h], redFirst, o0 + 64 * h);
        lumaAvx2(y1 + 16 * h, lo, hi);
        pixelsAvx2(lo, hi, red[h], green[h], blue[h], redFirst, o1 + 64 * h);
    }
}

/// Rows y0 and y1 (sharing the chroma rows cb, cr) from column 0 to width16, a multiple of 16.
void rowPairSse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr, int width16,
                 bool redFirst, uint8_t* o0, uint8_t* o1)
{
    for (int x = 0; x < width16; x += 16) {
        const ChromaTerms ct(cb + x / 2, cr + x / 2);
        rowSse2(y0 + x, ct, redFirst, o0 + 4 * x);
        rowSse2(y1 + x, ct, redFirst, o1 + 4 * x);
    }
}

__attribute__((target("avx2"))) void rowPairAvx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                                                 const uint8_t* cr, int width16, bool redFirst, uint8_t* o0,
                                                 uint8_t* o1)
{
    int x = 0;
    for (; x + 32 <= width16; x += 32) blockAvx2(y0 + x, y1 + x, cb + x / 2, cr + x / 2, redFirst, o0 + 4 * x, o1 + 4 * x);
    if (x < width16) {
        const ChromaTerms ct(cb + x / 2, cr + x / 2);
        rowSse2(y0 + x, ct, redFirst, o0 + 4 * x);
        rowSse2(y1 + x, ct, redFirst, o1 + 4 * x);
    }
}

// One set of instruction sets for every AVX-512 function, so that they inline into each other.
#define TARNVALE_YCBCR_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
// Some compilers' AVX-512 headers start a few unmasked operations from an undefined vector and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

/// Entries for 32 samples k (16-bit lanes) as two vectors of sixteen 32-bit entries: lo holds samples 8j .. 8j + 3
/// of each 128-bit lane j, hi samples 8j + 4 .. 8j + 7.
TARNVALE_YCBCR_AVX512 inline void tableEntries512(__m512i k, TableTerm t, __m512i& lo, __m512i& hi)
{
    const __m512i h = _mm512_mulhi_epi16(k, _mm512_set1_epi16(int16_t(t.m)));
    const __m512i sc = _mm512_mask_add_epi16(h, _mm512_cmpgt_epi16_mask(k, _mm512_setzero_si512()), h,
                                             _mm512_set1_epi16(1));
    const __m512i factor = _mm512_set1_epi32(int32_t(uint32_t(t.a) | 0xFFFF0000u));
    lo = _mm512_madd_epi16(_mm512_unpacklo_epi16(k, sc), factor);
    hi = _mm512_madd_epi16(_mm512_unpackhi_epi16(k, sc), factor);
}

/// Byte picks that interleave the packed channels (first: lane j holds the first channel's bytes of pixels
/// 8j .. 8j + 7, then the third's; second: green in bytes 0-7 of each lane) into 16 pixels from pixel 16 * half on.
/// The fourth byte's pick does not matter: it is never stored.
struct PixelPicks512 {
    alignas(64) uint8_t index[2][64];
    constexpr PixelPicks512() : index{}
    {
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < 16; ++i) {
                const int p = 16 * half + i, at = 16 * (p / 8) + p % 8;
                index[half][4 * i] = uint8_t(at);
                index[half][4 * i + 1] = uint8_t(64 + at);
                index[half][4 * i + 2] = uint8_t(at + 8);
                index[half][4 * i + 3] = uint8_t(at);
            }
    }
};
constexpr PixelPicks512 kPixelPicks512;

/// Every byte but each pixel's fourth: the masked store leaves that byte as out held it, with no load.
constexpr uint64_t kColourBytes512 = 0x7777777777777777ull;

/// 32 pixels of one row from their luma samples and the chroma parts in the lanes of the luma entries.
TARNVALE_YCBCR_AVX512 inline void pixelsAvx512(const uint8_t* yp, const __m512i red[2], const __m512i green[2],
                                               const __m512i blue[2], bool redFirst, uint8_t* out)
{
    const __m512i k = _mm512_sub_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(yp))),
                                       _mm512_set1_epi16(16));
    __m512i lo, hi;
    tableEntries512(k, kLumaTerm, lo, hi);
    // Packing within the lanes puts pixels 8j .. 8j + 7 in lane j, in order.
    const __m512i r16 = _mm512_packs_epi32(_mm512_srai_epi32(_mm512_add_epi32(lo, red[0]), 13),
                                           _mm512_srai_epi32(_mm512_add_epi32(hi, red[1]), 13));
    const __m512i g16 = _mm512_packs_epi32(_mm512_srai_epi32(_mm512_sub_epi32(lo, green[0]), 13),
                                           _mm512_srai_epi32(_mm512_sub_epi32(hi, green[1]), 13));
    const __m512i b16 = _mm512_packs_epi32(_mm512_srai_epi32(_mm512_add_epi32(lo, blue[0]), 13),
                                           _mm512_srai_epi32(_mm512_add_epi32(hi, blue[1]), 13));
    // The saturation is the clamp to 0..255.
    const __m512i first = redFirst ? _mm512_packus_epi16(r16, b16) : _mm512_packus_epi16(b16, r16);
    const __m512i second = _mm512_packus_epi16(g16, g16);
    for (int half = 0; half < 2; ++half) {
        const __m512i picks = _mm512_load_si512(kPixelPicks512.index[half]);
        _mm512_mask_storeu_epi8(out + 64 * half, kColourBytes512, _mm512_permutex2var_epi8(first, picks, second));
    }
}

/// 32 chroma samples less 128, samples 4j .. 4j + 3 and 16 + 4j .. 16 + 4j + 3 side by side in lane j: doubling
/// their entries then gives the chroma in the lanes of the luma entries, lo for pixels 0-31, hi for 32-63.
TARNVALE_YCBCR_AVX512 inline __m512i chromaSamples512(const uint8_t* c)
{
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)),
                                                      _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return _mm512_sub_epi16(_mm512_cvtepu8_epi16(bytes), _mm512_set1_epi16(128));
}

/// 128 pixels of two rows sharing 32 chroma samples.
TARNVALE_YCBCR_AVX512 inline void blockAvx512(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                                              const uint8_t* cr, bool redFirst, uint8_t* o0, uint8_t* o1)
{
    const __m512i kb = chromaSamples512(cb), kr = chromaSamples512(cr);
    __m512i r[2], gb[2], gr[2], b[2];
    tableEntries512(kr, kRedCrTerm, r[0], r[1]);
    tableEntries512(kb, kGreenCbTerm, gb[0], gb[1]);
    tableEntries512(kr, kGreenCrTerm, gr[0], gr[1]);
    tableEntries512(kb, kBlueCbTerm, b[0], b[1]);
    for (int h = 0; h < 2; ++h) {
        const __m512i g = _mm512_add_epi32(gb[h], gr[h]);
        const __m512i red[2] = {_mm512_unpacklo_epi32(r[h], r[h]), _mm512_unpackhi_epi32(r[h], r[h])};
        const __m512i green[2] = {_mm512_unpacklo_epi32(g, g), _mm512_unpackhi_epi32(g, g)};
        const __m512i blue[2] = {_mm512_unpacklo_epi32(b[h], b[h]), _mm512_unpackhi_epi32(b[h], b[h])};
        pixelsAvx512(y0 + 32 * h, red, green, blue, redFirst, o0 + 128 * h);
        pixelsAvx512(y1 + 32 * h, red, green, blue, redFirst, o1 + 128 * h);
    }
}

TARNVALE_YCBCR_AVX512 void rowPairAvx512(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                                         int width16, bool redFirst, uint8_t* o0, uint8_t* o1)
{
    int x = 0;
    for (; x + 64 <= width16; x += 64)
        blockAvx512(y0 + x, y1 + x, cb + x / 2, cr + x / 2, redFirst, o0 + 4 * x, o1 + 4 * x);
    if (x < width16)
        rowPairAvx2(y0 + x, y1 + x, cb + x / 2, cr + x / 2, width16 - x, redFirst, o0 + 4 * x, o1 + 4 * x);
}

#endif

/// The common case, a 4:2:0 picture on even coordinates: two rows at a time, 16 pixels at a time where the vector
/// code can (4-byte pixels with green second), the rest one 2 × 2 block at a time.
template <int Bytes>
void convertBlocks420(const Plane p[3], const PictureRegion& reg, const PixelLayout& l, bool flip, SimdLevel level,
                      uint8_t* out)
{
    const ColourTables& t = tables();
    const size_t rowBytes = size_t(reg.width) * Bytes;
    const bool vectorLayout = Bytes == 4 && l.green == 1 && ((l.red == 0 && l.blue == 2) || (l.red == 2 && l.blue == 0));
    const int width16 = level != SimdLevel::Scalar && vectorLayout && t.termsAgree ? reg.width & ~15 : 0;
    for (int r = 0; r < reg.height; r += 2) {
        const int y = reg.y + r;
        const uint8_t* y0 = p[0].data + ptrdiff_t(y) * p[0].stride + reg.x;
        const uint8_t* y1 = y0 + p[0].stride;
        const ptrdiff_t crow = ptrdiff_t(y >> 1);
        const uint8_t* cb = p[1].data + crow * p[1].stride + (reg.x >> 1);
        const uint8_t* cr = p[2].data + crow * p[2].stride + (reg.x >> 1);
        uint8_t* o0 = out + rowBytes * size_t(flip ? reg.height - 1 - r : r);
        uint8_t* o1 = flip ? o0 - rowBytes : o0 + rowBytes;
#ifdef TARNVALE_YCBCR_X86
        if (width16 > 0) {
            if (level == SimdLevel::Avx512)
                rowPairAvx512(y0, y1, cb, cr, width16, l.red == 0, o0, o1);
            else if (level == SimdLevel::Avx2)
                rowPairAvx2(y0, y1, cb, cr, width16, l.red == 0, o0, o1);
            else
                rowPairSse2(y0, y1, cb, cr, width16, l.red == 0, o0, o1);
        }
#endif
        convertBlockColumns<Bytes>(t, y0, y1, cb, cr, width16, reg.width, l, o0, o1);
    }
}

template <int Bytes>
void convertRows(const Plane p[3], Chroma chroma, const PictureRegion& reg, const PixelLayout& l, bool flip,
                 SimdLevel level, uint8_t* out)
{
    if (chroma == Chroma::C420 && ((reg.x | reg.y | reg.width | reg.height) & 1) == 0)
        return convertBlocks420<Bytes>(p, reg, l, flip, level, out);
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

SimdLevel bestSimdLevel()
{
#ifdef TARNVALE_YCBCR_X86
    static const SimdLevel best = plat::vectorsAvx512Bytes() ? SimdLevel::Avx512
                                  : plat::vectorsAvx2()        ? SimdLevel::Avx2
                                                               : SimdLevel::Sse2;
    return best;
#else
    return SimdLevel::Scalar;
#endif
}

bool convertYCbCr(const Plane planes[3], Chroma chroma, const PictureRegion& reg, const PixelLayout& layout,
                  bool flip, uint8_t* out, SimdLevel level)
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
    const SimdLevel best = bestSimdLevel();
    // The levels are ordered by width, Auto last.
    if (level == SimdLevel::Auto || int(level) > int(best)) level = best;
    if (layout.bytes == 3)
        convertRows<3>(planes, chroma, reg, layout, flip, level, out);
    else if (layout.bytes == 4)
        convertRows<4>(planes, chroma, reg, layout, flip, level, out);
    else
        return false;
    return true;
}

}  // namespace Theora
