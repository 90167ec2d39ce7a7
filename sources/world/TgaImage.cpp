/** @file TgaImage.cpp Uncompressed true-colour TGA decoding. */
#include "world/TgaImage.h"

#include "core/diag/LogStream.h"
#include "engine/vfs/VFSManager.h"

namespace {

// Turns the bytes of a picture file into one 32-bit word per pixel. Load() fetches the bytes and
// hands them to LoadFromMemory(), which lets Refusal() judge them before any member changes and
// only then copies the header and decodes. DecodePixels() relies on that verdict: it reads as many
// pixels as the header states without testing the size again.
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kTopDownBit = 0x20;

} // namespace

TgaImage::TgaImage()
{
    // Type and depth are preset, so an image not yet loaded reports 0 x 0 at 32 bits.
    m_header[2] = kTrueColour;
    m_header[16] = 32;
}

bool TgaImage::Load(const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(fileName, bytes)) return false;
    return LoadFromMemory(bytes.data(), bytes.size(), fileName);
}

std::string TgaImage::Refusal(const uint8_t* data, size_t size)
{
    if (!data || size < kHeaderSize) return "is shorter than a TGA header";
    const unsigned type = data[2], bits = data[16];
    // The kinds the reader does not take, named as a painter's program offers them.
    if (type == 9 || type == 10 || type == 11) return "is run-length encoded";
    if (type == 1 || data[1] != 0) return "is colour-mapped";
    if (type == 3) return "is greyscale";
    if (type != kTrueColour) return "is of image type " + std::to_string(type) + ", not a TGA picture";
    if (bits != 24 && bits != 32) return "has " + std::to_string(bits) + "-bit pixels";
    // A colour map or packed rows would be read as pixels; a top-down file would come out upside down.
    if (data[17] & kTopDownBit) return "is stored top-down";
    const size_t w = data[12] | (data[13] << 8);
    const size_t h = data[14] | (data[15] << 8);
    // data[0] counts the bytes between header and pixels. A 2 x 2 picture at 24 bits with none
    // needs 18 + 0 + 4 * 3 = 30; surplus bytes at the end are accepted.
    const size_t need = kHeaderSize + data[0] + w * h * (bits / 8);
    if (size < need) return "holds " + std::to_string(size) + " bytes, fewer than its " + std::to_string(w) + " x " +
                            std::to_string(h) + " pixels need (" + std::to_string(need) + ")";
    return std::string();
}

bool TgaImage::LoadFromMemory(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string refusal = Refusal(data, size);
    if (!refusal.empty()) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "TgaImage::Load: \"" << (name.empty() ? std::string("(in memory)") : name) << "\" " << refusal
            << "; only uncompressed, bottom-up 24- and 32-bit TGA files are read";
        OCC::LogStream::endl(log);
        return false;
    }
    std::array<uint8_t, kHeaderSize> header{};
    for (size_t i = 0; i < kHeaderSize; ++i) header[i] = data[i];
    m_header = header;
    m_bytes.assign(data, data + size);
    DecodePixels();
    m_bytes.clear();
    // clear() alone would keep the memory of the file bytes reserved.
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
    // The file's last row comes out first: in that 2 x 2 picture, n = 1 starts at 18 + 1 * 2 * 3 =
    // 24.
    for (size_t n = h; n-- > 0;) {
        size_t p = start + n * w * b;
        for (size_t x = 0; x < w; ++x, p += b) {
            // The file stores blue first: bytes 0x10 0x20 0x30 become the word 0x00102030.
            const uint32_t blue = m_bytes[p], green = m_bytes[p + 1], red = m_bytes[p + 2];
            const uint32_t alpha = b == 4 ? m_bytes[p + 3] : 0;
            m_pixels.push_back(red | green << 8 | blue << 16 | alpha << 24);
        }
    }
}
