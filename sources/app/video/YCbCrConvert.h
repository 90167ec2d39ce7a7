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

/**
 * Converts the picture region of a frame (planes Y, Cb, Cr) into out, rows of region.width
 * pixels without gaps, top row first (or bottom row first with flip). Each chroma sample is
 * looked up once per run of luma samples that share it. A region that does not fit the
 * planes converts nothing and answers false.
 */
bool convertYCbCr(const Plane planes[3], Chroma chroma, const PictureRegion& region, const PixelLayout& layout,
                  bool flip, uint8_t* out);

}  // namespace Theora
