/** @file TgaImage.cpp Uncompressed true-colour TGA decoding. */
#include "world/TgaImage.h"

#include "engine/vfs/VFSManager.h"

namespace {

constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kTopDownBit = 0x20;

} // namespace

TgaImage::TgaImage()
{
    m_header[2] = kTrueColour;
    m_header[16] = 32;
}

bool TgaImage::Load(const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(fileName, bytes)) return false;
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool TgaImage::LoadFromMemory(const uint8_t* data, size_t size)
{
    if (!data || size < kHeaderSize) return false;
    std::array<uint8_t, kHeaderSize> header{};
    for (size_t i = 0; i < kHeaderSize; ++i) header[i] = data[i];
    const unsigned bits = header[16];
    if (bits != 24 && bits != 32) return false;
    // A colour map or packed rows would be read as pixels; a top-down file would come out upside down.
    if (header[1] != 0 || header[2] != kTrueColour || (header[17] & kTopDownBit)) return false;
    const size_t w = header[12] | (header[13] << 8);
    const size_t h = header[14] | (header[15] << 8);
    const size_t need = kHeaderSize + header[0] + w * h * (bits / 8);
    if (size < need) return false;
    m_header = header;
    m_bytes.assign(data, data + size);
    DecodePixels();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    return true;
}

void TgaImage::Free()
{
    m_pixels.clear();
    m_bytes.clear();
}

void TgaImage::DecodePixels()
{
    m_pixels.clear();
    const size_t w = width(), h = height();
    const size_t b = bitsPerPixel() / 8;
    const size_t start = kHeaderSize + m_header[0];
    m_pixels.reserve(w * h);
    for (size_t n = h; n-- > 0;) {
        size_t p = start + n * w * b;
        for (size_t x = 0; x < w; ++x, p += b) {
            const uint32_t blue = m_bytes[p], green = m_bytes[p + 1], red = m_bytes[p + 2];
            const uint32_t alpha = b == 4 ? m_bytes[p + 3] : 0;
            m_pixels.push_back(red | green << 8 | blue << 16 | alpha << 24);
        }
    }
}
