/** @file Font.cpp Glyph packing into pages, measuring, and the font definition reader. */
#include "gui/drawing/Font.h"

#include <algorithm>
#include <cmath>

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "gui/overlays/ScriptFiles.h"
#include "platform/font/FontFace.h"
#include "platform/gfx/Device.h"

namespace gui_elements {

namespace {

// Draws glyphs on demand into square pages, measures text from the stored rectangles and builds
// fonts from definition text. measureText goes through ensureGlyphs, which passes the undrawn code
// units to renderGlyphs; that opens the face, packs each cell into the last page's CPU copy and
// marks the page dirty, and getPage uploads the copy later. The pen fields are shared by
// renderGlyphs, which advances them, and addPage, which resets them. A font's settings must be in
// place before its first glyph is drawn, because the face is opened once and the glyph rectangles
// are fractions of the page size.
constexpr int kGap = 2;
constexpr int32_t kMaxPageSize = 2048;  ///< 16 MB of page copy at most

/// Face names that fell back to the default face, each logged once.
std::set<std::string>& loggedFallbacks()
{
    // Shared by all fonts, so two fonts with the same unknown face produce one warning between
    // them.
    static std::set<std::string> names;
    return names;
}

}  // namespace

Font::Font(const std::string& name) : Resource(name) { m_glyphs.resize(kInitialSlots); }

// Defined here because the header only forward-declares Face, and destroying the unique_ptr needs
// the complete type.
Font::~Font() = default;

// For example, 12 points give 12 * 96 / 72 = 16 pixels, and 10 points give 13.33, rounded to 13.
int32_t Font::pixelHeight() const { return static_cast<int32_t>(std::lround(m_pointSize * 96.0 / 72.0)); }

std::string Font::pageName(size_t index) const { return "MultyFontId" + getName() + "Num" + std::to_string(index); }

plat::font::Face* Font::face()
{
    // The flag is set before the attempt, so a failed open is remembered: later calls return null
    // without trying or logging again.
    if (!m_faceTried) {
        m_faceTried = true;
        bool known = false;
        // Called only for the known flag; the returned file name is not used here.
        plat::font::faceFileFor(m_faceName, m_weight >= 600, m_italic, &known);
        if (!known && loggedFallbacks().insert(m_faceName).second) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "Font::renderGlyphs: face \"" << m_faceName << "\" of font \"" << getName()
                << "\" is not known, DejaVu Sans stands in";
            OCC::LogStream::endl(log);
        }
        plat::font::FaceRequest request;
        request.faceName = m_faceName;
        // A definition without a size leaves 0 points, so the request is raised to one pixel.
        request.pixelHeight = std::max(1, pixelHeight());
        request.weight = m_weight;
        request.italic = m_italic;
        request.underline = m_underline;
        request.strikeOut = m_strikeOut;
        m_face = plat::font::Face::open(request);
        if (!m_face) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "Font::renderGlyphs: no face file for font \"" << getName() << "\" ("
                << plat::font::faceFileFor(m_faceName, m_weight >= 600, m_italic) << ")";
            OCC::LogStream::endl(log);
        }
    }
    return m_face.get();
}

// Appends an empty page and moves the pen to its top left corner. Earlier pages receive no more
// glyphs, since renderGlyphs writes to the last page only. Without a texture container the page
// still gets its CPU copy, so drawing and measuring go on working.
bool Font::addPage()
{
    // A page size the file got wrong (0, negative, huge) would make every glyph overflow or
    // exhaust memory: keep it to what a texture can be.
    m_pageSize = std::clamp(m_pageSize, 16, kMaxPageSize);
    Page page;
    if (CTextureContainer* textures = CTextureContainer::getInstance()) {
        const std::string name = pageName(m_pages.size());
        page.texture = textures->CreateTexture(name, m_pageSize, m_pageSize, 1, gfx::D3DFMT_A8R8G8B8, 0,
                                               gfx::D3DPOOL_MANAGED);
        // A page left registered by an earlier font of this name may have another size: the whole-page
        // upload must never write past it, so that page makes way for one of the right size.
        if (page.texture && (page.texture->getWidth() != m_pageSize || page.texture->getHeight() != m_pageSize)) {
            textures->remove(ResourcePtr(page.texture));
            page.texture = textures->CreateTexture(name, m_pageSize, m_pageSize, 1, gfx::D3DFMT_A8R8G8B8, 0,
                                                   gfx::D3DPOOL_MANAGED);
        }
    }
    page.pixels.assign(static_cast<size_t>(m_pageSize) * m_pageSize, 0u);
    // Dirty from the start, so that the first getPage uploads the cleared pixels even if no glyph
    // was drawn.
    page.dirty = true;
    m_pages.push_back(std::move(page));
    m_penX = m_penY = m_lineBottom = 0;
    return true;
}

TexturePtr Font::getPage(int index) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= m_pages.size()) return TexturePtr();
    const Page& page = m_pages[index];
    if (page.dirty) {
        page.dirty = false;
        if (gfx::Texture* t = page.texture ? page.texture->getD3DTexture() : nullptr)
            t->uploadLevel(0, 0, page.pixels.data(), gfx::D3DFMT_A8R8G8B8);
    }
    return page.texture;
}

// Collects only units without a drawn glyph. A unit that occurs twice in the text is collected
// twice, and renderGlyphs skips the second one because its slot has a page by then.
bool Font::ensureGlyphs(const std::u16string& text)
{
    std::u16string pending;
    for (char16_t c : text) {
        // Grows with 1000 slots to spare so that neighbouring characters need no new resize: unit
        // 1040 gives 2040 slots. From 64537 on, c + 1000 would exceed the 65536 possible code
        // units, so the full size is used.
        if (c >= m_glyphs.size()) m_glyphs.resize(c >= 64537 ? 65536 : static_cast<size_t>(c) + 1000);
        if (!m_glyphs[c] || m_glyphs[c]->page < 0) pending += c;
    }
    return renderGlyphs(pending);
}

// Draws each unit that has no page yet and records its rectangle. It is public and can be called
// without ensureGlyphs, so it grows the table and checks for drawn glyphs itself.
bool Font::renderGlyphs(const std::u16string& text)
{
    if (text.empty()) return true;
    plat::font::Face* f = face();
    if (!f) return false;
    if (m_pages.empty()) addPage();
    // Read after addPage, which may have clamped the page size.
    const int size = m_pageSize;
    std::vector<uint8_t> cell;
    for (char16_t c : text) {
        if (c >= m_glyphs.size()) m_glyphs.resize(c >= 64537 ? 65536 : static_cast<size_t>(c) + 1000);
        std::unique_ptr<Glyph>& slot = m_glyphs[c];
        if (!slot) slot = std::make_unique<Glyph>();
        if (slot->page >= 0) continue;
        // A tab is drawn as one cell holding four spaces, so its width is that of four blanks.
        const char16_t blanks[4] = {u' ', u' ', u' ', u' '};
        const char16_t* drawn = c == u'\t' ? blanks : &c;
        const size_t count = c == u'\t' ? 4 : 1;
        // A single code unit is loaded and rendered once for both its extent and its picture.
        const bool single = c != u'\t';
        int cx = 0, cy = 0;
        if (single)
            cx = f->load(c), cy = f->cellHeight();
        else
            f->extent(drawn, count, cx, cy);
        // measureText halves this again: an extent of 9 pixels takes 18 in the page and measures
        // 9.
        if (m_italic) cx *= 2;
        // A glyph larger than a page is cut to the page: it shows its top-left part.
        cx = std::min(cx, size);
        cy = std::min(cy, size);
        // On a 256-pixel page with the pen at 250, a 10-pixel cell would end at 260, so a new row
        // starts. m_lineBottom is the last pixel row in use: after a first row of 16-pixel cells
        // it is 15, and the next row starts at 17.
        if (m_penX + cx > size) {
            m_penX = 0;
            m_penY = m_lineBottom + kGap;
        }
        // Tested after the row change, which may have moved the pen down. The cell fits the new
        // page, because both its sides were cut to the page size.
        if (m_penY + cy > size) addPage();
        // At least one byte, so a glyph of zero width still passes a valid buffer; the copy loops
        // below then do nothing.
        cell.assign(static_cast<size_t>(std::max(cx, 1)) * std::max(cy, 1), 0);
        if (single)
            f->drawLoaded(0, 0, cell.data(), std::max(cx, 1), std::max(cy, 1));
        else
            f->draw(drawn, count, 0, 0, cell.data(), std::max(cx, 1), std::max(cy, 1));
        // Taken only now, because addPage may reallocate m_pages and leave an earlier reference
        // dangling.
        Page& page = m_pages.back();
        for (int y = 0; y < cy; ++y) {
            const int py = m_penY + y;
            if (py >= size) break;
            for (int x = 0; x < cx; ++x) {
                const int px = m_penX + x;
                if (px >= size) break;
                const uint8_t a = cell[static_cast<size_t>(y) * cx + x];
                // Coverage 0x80 becomes 0x80FFFFFF, white at half alpha; zero coverage becomes 0
                // in all four channels.
                page.pixels[static_cast<size_t>(py) * size + px] = a ? (uint32_t(a) << 24) | 0x00FFFFFFu : 0u;
            }
        }
        page.dirty = true;
        // Setting the page number is what marks the glyph as drawn for later calls.
        slot->page = static_cast<int>(m_pages.size()) - 1;
        slot->u0 = float(m_penX) / size;
        slot->v0 = float(m_penY) / size;
        slot->u1 = float(m_penX + cx) / size;
        slot->v1 = float(m_penY + cy) / size;
        m_penX += cx + kGap;
        // The maximum keeps a low glyph from raising the bottom that a taller one in the same row
        // has set.
        m_lineBottom = std::max(m_lineBottom, m_penY + cy - 1);
    }
    return true;
}

// Adds up the cell widths and takes the greatest cell height, treating the text as a single line.
// Empty text succeeds with 0 by 0.
bool Font::measureText(const std::u16string& text, int& width, int& height)
{
    width = height = 0;
    if (!ensureGlyphs(text)) return false;
    double w = 0, h = 0;
    for (char16_t c : text) {
        const Glyph* g = getGlyph(c);
        if (!g || g->page < 0) return false;
        // Turns the fractions back into pixels: on a 256-pixel page, u0 = 18/256 and u1 = 28/256
        // give 10.
        double cw = double(m_pageSize) * (g->u1 - g->u0);
        if (m_italic) cw *= 0.5;
        w += cw;
        h = std::max(h, double(m_pageSize) * (g->v1 - g->v0));
    }
    // The small addition keeps a sum such as 9.99999, left by the float fractions, from being cut
    // to 9.
    width = static_cast<int>(w + 1e-4);
    height = static_cast<int>(h + 1e-4);
    return true;
}

// --- FontManager

FontManager::~FontManager() { releaseAll(); }

OCC::SmartPtr<Font> FontManager::create(const std::string& name)
{
    if (getByName(name)) return OCC::SmartPtr<Font>();
    OCC::SmartPtr<Font> font(new Font(name));
    addResource(font, name);
    font->load();
    return font;
}

// The cast relies on the manager holding only fonts, which is what create registers.
Font* FontManager::getFont(const std::string& name) const { return static_cast<Font*>(getByName(name).get()); }

void FontManager::loadFontScripts(const std::string& extension)
{
    for (const std::string& name : listScriptFiles(extension)) {
        std::string text;
        if (!readScriptFile(name, text)) continue;
        DataChunk chunk(text.data(), static_cast<int>(text.size()));
        parseFontScript(chunk, name);
    }
}

// Expects a line with the font name, a "{", one attribute a line, and a "}" alone on its line.
// Blank lines and lines starting with "//" are skipped. The text is read from the chunk's current
// position to its end.
void FontManager::parseFontScript(DataChunk& chunk, const std::string& fileName)
{
    std::string text(chunk.position(), chunk.begin() + chunk.length());
    size_t pos = byteOrderMarkLength(text);
    int lineNumber = 0;
    auto nextLine = [&]() {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        ++lineNumber;
        return TrimString(line);
    };
    // Null inside a definition means that its body belongs to a duplicate name and is read without
    // effect.
    Font* current = nullptr;
    bool inDefinition = false;  // also true while the body of a duplicate name is skipped
    while (pos < text.size()) {
        std::string line = nextLine();
        if (line.empty() || line.compare(0, 2, "//") == 0) continue;
        if (!inDefinition) {
            // The whole trimmed line is the name, including inner spaces.
            OCC::SmartPtr<Font> font = create(line);
            current = font.get();
            if (!current) {
                std::ostream& log = OCC::LogStream::beginEntry("WARNING");
                log << "FontManager::parseFontScript: " << fileName << ":" << lineNumber << ": font \"" << line
                    << "\" is defined already; this definition is skipped";
                OCC::LogStream::endl(log);
            }
            // The definition's body starts just after the next "{", wherever it stands.
            const size_t brace = text.find('{', pos);
            if (brace == std::string::npos) {
                if (current) {
                    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
                    log << "FontManager::parseFontScript: " << fileName << ":" << lineNumber << ": no \"{\" after font \""
                        << line << "\"";
                    OCC::LogStream::endl(log);
                }
                return;
            }
            for (size_t i = pos; i < brace; ++i) lineNumber += text[i] == '\n';
            pos = brace + 1;
            inDefinition = true;
            continue;
        }
        if (line == "}") {
            inDefinition = false;
            current = nullptr;
            continue;
        }
        if (current) parseFontAttribute(line, *current);
    }
    if (inDefinition && current) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "FontManager::parseFontScript: " << fileName << ":" << lineNumber << ": font \"" << current->getName()
            << "\" is not closed at the end of the file";
        OCC::LogStream::endl(log);
    }
}

// Uses the first two words of the line as key and value. The key is compared in lower case, the
// flag word "true" as written. Lines with one word and unknown keys change nothing.
void FontManager::parseFontAttribute(const std::string& line, Font& font)
{
    const std::vector<std::string> words = SplitString(line, " \t\n");
    if (words.size() < 2) return;
    std::string key;
    StringToLowerCopy(words[0], key);
    const std::string& value = words[1];
    const bool flag = value == "true" || value == "1";
    if (key == "name") font.m_faceName = value;
    else if (key == "size") font.m_pointSize = StringToInt(value);
    else if (key == "texturesize") font.m_pageSize = StringToInt(value);
    else if (key == "weight") font.m_weight = StringToInt(value);
    else if (key == "italic") font.m_italic = flag;
    else if (key == "underline") font.m_underline = flag;
    else if (key == "stikeout") font.m_strikeOut = flag;
    else if (key == "filtered") font.m_filtered = flag;
}

}  // namespace gui_elements
