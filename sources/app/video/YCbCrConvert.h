/** @file YCbCrConvert.h Decoded Y'CbCr pictures to packed RGB pixels through the studio-range integer tables. */
#pragma once

#include <cstdint>

namespace Theora {

/// One plane of a decoded picture: the first row at data, each next row stride bytes on (stride may be negative).
struct Plane {
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint8_t* data = nullptr;
};

/// How chroma is subsampled against luma.
enum class Chroma { C420, C422, C444 };

/// The visible part of the coded frame, from its top-left corner.
struct PictureRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

/// Bytes per pixel and where red, green and blue go in a pixel (the fourth byte of 4-byte pixels is not written).
struct PixelLayout {
    int bytes = 4;
    int red = 2, green = 1, blue = 0;
};

/// The instruction sets the conversion can use, narrowest first. Every level gives the same bytes; `Auto` takes the
/// widest the processor has (AVX-512 with its byte picks, else AVX2, else SSE2 on x86-64, else the scalar code).
enum class SimdLevel { Scalar, Sse2, Avx2, Avx512, Auto };

/// The level `Auto` stands for on this processor (SSE2 on x86-64 while the environment keeps fast paths portable).
SimdLevel bestSimdLevel();

/**
 * Converts the picture region of a frame (planes Y, Cb, Cr) into out, rows of region.width
 * pixels without gaps, top row first (or bottom row first with flip). Each chroma sample is
 * looked up once per run of luma samples that share it. A region that does not fit the
 * planes converts nothing and answers false. 4:2:0 pictures on even coordinates into 4-byte pixels go
 * 16, 32 or 64 pixels at a time at `level` (a level the processor lacks falls back to the widest it has).
 */
bool convertYCbCr(const Plane planes[3], Chroma chroma, const PictureRegion& region, const PixelLayout& layout,
                  bool flip, uint8_t* out, SimdLevel level = SimdLevel::Auto);

}  // namespace Theora
