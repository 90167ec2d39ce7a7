/** @file Font.h GUI fonts: glyphs rasterised on demand into square texture pages, and the font manager. */
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/io/DataChunk.h"
#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"
#include "render/device/Texture.h"

namespace plat::font { class Face; }

namespace gui_elements {

/** Where one code unit was drawn: its page and texture rectangle as fractions of the page size. */
struct Glyph {
    int page = -1;  ///< -1 while not drawn
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/**
 * A font of a ".font" definition. Glyphs are drawn when text first needs them, packed row by
 * row into pages of pageSize × pageSize pixels (white, coverage in alpha) with 2-pixel gaps;
 * each page keeps a CPU copy that updates its texture in place when the page is next asked for
 * (so the many texts measured while the interface is read cost one upload a page, not one
 * each). Glyphs and pages only
 * accumulate until the font is destroyed. Italic cells are twice the text extent wide and
 * measuring halves them again (the text drawing advances by half a cell).
 *
 * Owns: its glyph records, its face and the page copies; one reference per page texture.
 */
class Font : public Resource {
public:
    static constexpr size_t kInitialSlots = 1000;

    explicit Font(const std::string& name);
    ~Font() override;

    bool load() override { m_loaded = true; return true; }

    /// Every code unit of the text has a drawn glyph afterwards; false when drawing failed.
    bool ensureGlyphs(const std::u16string& text);
    /// Width and height in whole pixels; false when a glyph could not be drawn.
    bool measureText(const std::u16string& text, int& width, int& height);
    bool renderGlyphs(const std::u16string& text);
    bool addPage();

    /// The glyph of a code unit, or null.
    const Glyph* getGlyph(char16_t c) const { return c < m_glyphs.size() ? m_glyphs[c].get() : nullptr; }
    size_t getGlyphTableSize() const { return m_glyphs.size(); }
    /// The texture of a page (empty without a texture container or device), holding every glyph drawn so far.
    TexturePtr getPage(int index) const;
    size_t getPageCount() const { return m_pages.size(); }
    /// The CPU copy of a page, A8R8G8B8, top row first.
    const std::vector<uint32_t>& getPagePixels(int index) const { return m_pages[index].pixels; }
    /// The page texture's name: "MultyFontId" + font name + "Num" + index.
    std::string pageName(size_t index) const;

    // The definition's settings.
    std::string m_faceName;
    int32_t m_pointSize = 0;
    int32_t m_weight = 0;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    bool m_filtered = false;
    int32_t m_pageSize = 256;

    int32_t penX() const { return m_penX; }
    int32_t penY() const { return m_penY; }
    /// Pixel height asked of the face: the point size at 96 dots per inch, rounded.
    int32_t pixelHeight() const;

private:
    struct Page {
        TexturePtr texture;
        std::vector<uint32_t> pixels;
        mutable bool dirty = false;  ///< glyphs drawn into the copy since the texture last had it
    };
    plat::font::Face* face();

    int32_t m_penX = 0, m_penY = 0, m_lineBottom = 0;
    std::vector<Page> m_pages;
    std::vector<std::unique_ptr<Glyph>> m_glyphs;
    std::unique_ptr<plat::font::Face> m_face;
    bool m_faceTried = false;
};

/** The registry of fonts by case-insensitive name; reads the ".font" definitions. */
class FontManager : public ResourceMgr, public OCC::Singleton<FontManager> {
public:
    FontManager() = default;
    ~FontManager() override;
    static FontManager* instance() { return getInstance(); }

    /// Reads every definition file of that extension in the file system's name order.
    void loadFontScripts(const std::string& extension);
    /// Reads one definition text; fileName names it in messages.
    void parseFontScript(DataChunk& chunk, const std::string& fileName);
    void parseFontAttribute(const std::string& line, Font& font);
    /// A new registered font, or an empty handle when the name is taken.
    OCC::SmartPtr<Font> create(const std::string& name);
    Font* getFont(const std::string& name) const;
};

}  // namespace gui_elements
