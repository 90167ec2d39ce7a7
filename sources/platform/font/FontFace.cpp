/** @file FontFace.cpp FreeType faces, the face-name table and coverage drawing. */
#include "platform/font/FontFace.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::font {

namespace {

// Finds a DejaVu font file for a requested face name, opens it with FreeType and turns UTF-16 text
// into pixel advances or 8-bit coverage. Opening fixes the pixel height, ascent and descent that
// later calls place glyphs by. Text is then drawn whole in one call, or one character at a time by
// a load step followed by a draw step. Both ways share the face's single glyph slot, which every
// FT_Load_Char overwrites.
const char* const kFaceFolder = "/usr/share/fonts/truetype/dejavu/";

/// The face families our font definitions name, folded to lower case, and the DejaVu family that stands in.
struct Alias { const char* name; const char* family; };
const Alias kAliases[] = {
    {"dejavusans", "DejaVuSans"},         {"dejavu", "DejaVuSans"},          {"arial", "DejaVuSans"},
    {"tahoma", "DejaVuSans"},             {"verdana", "DejaVuSans"},         {"microsoftsansserif", "DejaVuSans"},
    {"dejavusanscondensed", "DejaVuSansCondensed"}, {"arialnarrow", "DejaVuSansCondensed"},
    {"dejavuserif", "DejaVuSerif"},       {"timesnewroman", "DejaVuSerif"},  {"times", "DejaVuSerif"},
    {"georgia", "DejaVuSerif"},           {"dejavusansmono", "DejaVuSansMono"}, {"couriernew", "DejaVuSansMono"},
    {"courier", "DejaVuSansMono"},        {"lucidaconsole", "DejaVuSansMono"},
};

// Drops spaces, underscores and hyphens and lowers the rest, so "Times New Roman" and
// "times-new_roman" both become "timesnewroman", the spelling kAliases uses. The cast to unsigned
// char keeps tolower defined for bytes above 127.
std::string folded(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Initialised at the first call and kept from then on; a failed start is kept as null too and is
// not retried.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

// Rounds 26.6 fixed point (64 units to a pixel) to the nearest pixel: 95 gives 127 >> 6 = 1, 96
// gives 128 >> 6 = 2.
int pixels(FT_Pos value26_6) { return static_cast<int>((value26_6 + 32) >> 6); }

}  // namespace

// Only composes a path and does not check that the file exists. An unlisted name gets DejaVuSans
// with `known` set to false. The serif family calls its slanted cut Italic, the others Oblique.
std::string faceFileFor(const std::string& faceName, bool bold, bool italic, bool* known)
{
    const std::string key = folded(faceName);
    std::string family = "DejaVuSans";
    bool found = false;
    for (const Alias& a : kAliases)
        if (key == a.name) {
            family = a.family;
            found = true;
            break;
        }
    if (known) *known = found;
    const bool serif = family == "DejaVuSerif";
    std::string style;
    if (bold && italic) style = serif ? "-BoldItalic" : "-BoldOblique";
    else if (bold) style = "-Bold";
    else if (italic) style = serif ? "-Italic" : "-Oblique";
    return std::string(kFaceFolder) + family + style + ".ttf";
}

// Owns the FreeType face; it is still null when open() gives up before a file was loaded.
struct Face::Impl {
    FT_Face face = nullptr;
    ~Impl()
    {
        if (face) FT_Done_Face(face);
    }
};

std::unique_ptr<Face> Face::open(const FaceRequest& request)
{
    FT_Library lib = library();
    if (!lib) return nullptr;
    std::unique_ptr<Face> f(new Face());
    f->m_impl = std::make_unique<Impl>();
    const bool bold = request.weight >= 600;
    f->m_file = faceFileFor(request.faceName, bold, request.italic);
    if (FT_New_Face(lib, f->m_file.c_str(), 0, &f->m_impl->face) != 0) {
        // The slanted and bold variants come in a separate package that a machine may lack: fall back to
        // the upright file of the family (bold kept where it exists) and slant its outlines ourselves.
        f->m_file = faceFileFor(request.faceName, bold, false);
        if (FT_New_Face(lib, f->m_file.c_str(), 0, &f->m_impl->face) != 0) {
            f->m_file = faceFileFor(request.faceName, false, false);
            if (FT_New_Face(lib, f->m_file.c_str(), 0, &f->m_impl->face) != 0) return nullptr;
        }
        if (request.italic) {
            // 16.16 factors: 0x366A / 0x10000 is about 0.21, so a point 20 pixels above the
            // baseline moves about 4 to the right. FreeType applies it at each later glyph load,
            // and a horizontal advance keeps its length.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, like an oblique cut
            FT_Set_Transform(f->m_impl->face, &shear, nullptr);
        }
    }
    const int height = std::clamp(request.pixelHeight, 1, 1024);
    if (FT_Set_Pixel_Sizes(f->m_impl->face, 0, static_cast<FT_UInt>(height)) != 0) return nullptr;
    const FT_Size_Metrics& m = f->m_impl->face->size->metrics;
    f->m_ascent = pixels(m.ascender);
    // FreeType gives the descender as negative below the baseline; it is stored as a positive
    // distance.
    f->m_descent = std::max(0, -pixels(m.descender));
    f->m_underline = request.underline;
    f->m_strikeOut = request.strikeOut;
    return f;
}

Face::~Face() = default;

// Replaces the glyph in the slot; a character that fails to load counts as 0 wide.
int Face::advanceOf(char16_t c)
{
    if (FT_Load_Char(m_impl->face, c, FT_LOAD_DEFAULT) != 0) return 0;
    return pixels(m_impl->face->glyph->advance.x);
}

void Face::extent(const char16_t* text, size_t count, int& cx, int& cy)
{
    cx = 0;
    for (size_t i = 0; i < count; ++i) cx += text[i] == u'\t' ? 4 * advanceOf(u' ') : advanceOf(text[i]);
    cy = cellHeight();
}

// Clips to the coverage area but advances the pen even when nothing was visible. Overlapping
// glyphs keep the stronger value: 120 over 200 stays 200.
void Face::blitLoaded(int& penX, int baseline, uint8_t* coverage, int width, int height)
{
    const FT_GlyphSlot g = m_impl->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const int left = penX + g->bitmap_left;
    const int top = baseline - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
        const int py = top + static_cast<int>(row);
        if (py < 0 || py >= height) continue;
        // The pitch is signed and may differ from the width; without the cast, the unsigned row
        // would make a negative pitch wrap.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            const int px = left + static_cast<int>(col);
            if (px < 0 || px >= width) continue;
            uint8_t& dst = coverage[static_cast<size_t>(py) * width + px];
            dst = std::max(dst, static_cast<uint8_t>(src[col]));
        }
    }
    penX += pixels(g->advance.x);
}

void Face::drawLines(int x, int penX, int baseline, uint8_t* coverage, int width, int height) const
{
    // Underline and strike-out as one-pixel lines across the advance, from the face's metrics.
    auto line = [&](int py) {
        if (py < 0 || py >= height) return;
        for (int px = std::max(x, 0); px < std::min(penX, width); ++px) coverage[static_cast<size_t>(py) * width + px] = 255;
    };
    // At least one pixel below the baseline: a descent of 9 gives 3, a descent of 2 gives 1
    // instead of 0.
    if (m_underline) line(baseline + std::max(1, m_descent / 3));
    if (m_strikeOut) line(baseline - m_ascent / 3);
}

// `y` is the top of the text cell, not the baseline: y 10 with ascent 15 puts the baseline at 25.
// The coverage is added to, not cleared first.
void Face::draw(const char16_t* text, size_t count, int x, int y, uint8_t* coverage, int width, int height)
{
    FT_Face face = m_impl->face;
    int penX = x;
    const int baseline = y + m_ascent;
    for (size_t i = 0; i < count; ++i) {
        const char16_t c = text[i] == u'\t' ? u' ' : text[i];
        const int repeat = text[i] == u'\t' ? 4 : 1;
        for (int r = 0; r < repeat; ++r) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            blitLoaded(penX, baseline, coverage, width, height);
        }
    }
    drawLines(x, penX, baseline, coverage, width, height);
}

int Face::load(char16_t c)
{
    m_loaded = FT_Load_Char(m_impl->face, c, FT_LOAD_RENDER) == 0;
    // Rendering adds nothing to the advance; a glyph that loads but does not render keeps its advance.
    return m_loaded ? pixels(m_impl->face->glyph->advance.x) : advanceOf(c);
}

// Draws what load() left in the slot, so no other measuring or drawing on this face may come
// between. After a failed load the pen stays at x and the lines have no length.
void Face::drawLoaded(int x, int y, uint8_t* coverage, int width, int height)
{
    int penX = x;
    const int baseline = y + m_ascent;
    if (m_loaded) blitLoaded(penX, baseline, coverage, width, height);
    drawLines(x, penX, baseline, coverage, width, height);
}

}  // namespace plat::font
