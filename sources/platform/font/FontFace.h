/** @file FontFace.h A font face at a pixel size: cell metrics, text extents and coverage drawing on FreeType. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat::font {

/** What a font definition asks of a face. */
struct FaceRequest {
    std::string faceName;  ///< as the definition names it ("Arial", "DejaVuSans" ...)
    int pixelHeight = 16;  ///< the cell's em height in pixels
    int weight = 400;      ///< 600 and above picks the bold face
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

/// The face file for a face name and style; `known` is false when the name fell back to DejaVu Sans.
std::string faceFileFor(const std::string& faceName, bool bold, bool italic, bool* known = nullptr);

/**
 * One opened face. Extents follow the GUI's text measuring: the width is the sum of the
 * advances, the height the whole cell (ascent + descent), whatever the ink. Drawing puts
 * the cell's top-left corner at the given point, so the baseline is ascent() below it.
 * Owns its FreeType face; main thread only.
 */
class Face {
public:
    /// Null when the face file is missing or FreeType cannot open it.
    static std::unique_ptr<Face> open(const FaceRequest& request);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    int ascent() const { return m_ascent; }
    int cellHeight() const { return m_ascent + m_descent; }
    const std::string& file() const { return m_file; }

    /// Width (sum of advances) and height (the cell) of UTF-16 code units; a tab measures as four blanks.
    void extent(const char16_t* text, size_t count, int& cx, int& cy);
    /// Draws the code units with the cell's top-left at (x, y) into an 8-bit coverage bitmap of
    /// width × height (pitch = width), keeping the larger coverage; pixels outside are not touched.
    void draw(const char16_t* text, size_t count, int x, int y, uint8_t* coverage, int width, int height);

    /// One code unit (not a tab) loaded and rendered once: its advance, the width extent gives it.
    int load(char16_t c);
    /// Draws the code unit load took last as draw would draw it alone; no other call may come between.
    void drawLoaded(int x, int y, uint8_t* coverage, int width, int height);

private:
    Face() = default;
    int advanceOf(char16_t c);
    /// The glyph in FreeType's slot into the bitmap at the pen, which it then advances.
    void blitLoaded(int& penX, int baseline, uint8_t* coverage, int width, int height);
    void drawLines(int x, int penX, int baseline, uint8_t* coverage, int width, int height) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_file;
    int m_ascent = 0;
    int m_descent = 0;
    bool m_underline = false;
    bool m_strikeOut = false;
    bool m_loaded = false;  ///< load rendered its glyph into FreeType's slot
};

}  // namespace plat::font
