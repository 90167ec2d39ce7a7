/** @file TgaImage.h Uncompressed true-colour TGA images read into CPU pixels (height maps, brushes). */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/**
 * Reads a 24- or 32-bit uncompressed TGA through the game's file system and keeps its pixels as
 * one word per pixel: bits 0-7 red, 8-15 green, 16-23 blue, 24-31 alpha (0 for 24-bit files).
 * Rows are turned so that pixel row 0 is the top of a bottom-up file.
 *
 * Only plain true-colour images are taken: colour-mapped, run-length-encoded, greyscale, 16-bit
 * and top-down files would be misread as pixels, so they are refused, as are files shorter than
 * their pixel data, each with one WARNING naming the file and why. A missing file is not logged;
 * callers decide what a missing image means.
 */
class TgaImage {
public:
    static constexpr size_t kHeaderSize = 18;

    TgaImage();

    /// Reads and decodes a file; false (pixels untouched) when it is missing or not a plain 24/32-bit image.
    bool Load(const std::string& fileName);
    /// The same from bytes in memory (the file reader's second half; also the fuzz entry point);
    /// `name` names them in the WARNING of a refusal.
    bool LoadFromMemory(const uint8_t* data, size_t size, const std::string& name = {});
    /// Why the reader refuses these bytes ("is run-length encoded"), or "" when it reads them.
    static std::string Refusal(const uint8_t* data, size_t size);
    void Free();

    int width() const { return m_header[12] | (m_header[13] << 8); }
    int height() const { return m_header[14] | (m_header[15] << 8); }
    int bitsPerPixel() const { return m_header[16]; }
    const std::vector<uint32_t>& pixels() const { return m_pixels; }
    uint32_t pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * width() + x]; }

private:
    void DecodePixels();

    std::array<uint8_t, kHeaderSize> m_header{};
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_pixels;
};
