/** @file TextDrawing.cpp Screen text batched per glyph page, 3-D text fans, text widths. */
#include "app/ui/TextDrawing.h"

#include <map>

#include "app/ui/GuiDevice.h"
#include "core/diag/Profiler.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/GuiRenderOp.h"
#include "platform/Text.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/device/Texture.h"

using gui_elements::Font;
using gui_elements::Glyph;

namespace {

// Draws text as textured quads cut from a font's glyph pages, either on the screen or in the 3-D
// scene. Both ways convert the text to UTF-16, ask the font to ensure its glyphs, and then walk
// the units with a pen that moves on by each cell's width. draw_text gathers the quads in the
// shared batches() table and issues one draw per page, while draw_text_3d draws each character at
// once. The measuring functions use the same cell sizes. The table is static and refilled by each
// draw_text, so only one thread may draw screen text at a time.
struct WorldVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// Three floats, a colour and two floats give 12 + 4 + 8 bytes. The size is also the stride passed
// to the draw call, and the layout has to agree with the vertex format below.
static_assert(sizeof(WorldVertex) == 24, "the world text vertex is 24 bytes");
constexpr uint32_t kWorldVertexFVF = 0x142;

/// One list of vertices per glyph page, kept between calls so its storage is reused.
std::map<CTexture*, std::pair<TexturePtr, std::vector<gui_elements::GuiVertex>>>& batches()
{
    // The key is a raw pointer, so the entry also holds a counted reference. Without it a page
    // could be freed and a new texture at the same address would inherit the old entry.
    static std::map<CTexture*, std::pair<TexturePtr, std::vector<gui_elements::GuiVertex>>> table;
    return table;
}

// Counted in draw_text only; text in the 3-D scene does not add to it.
uint64_t s_textDraws = 0;

void setTextStates(appui::GuiStateCache& c, uint32_t alphaRef, bool screen)
{
    using namespace gfx;
    // With depth testing off, text covers whatever was drawn before it, in the scene as well as on
    // the screen.
    c.renderState(D3DRS_ZENABLE, 0);
    c.renderState(D3DRS_FOGENABLE, 0);
    // No culling, so text in the world can be seen from behind too, mirrored.
    c.renderState(D3DRS_CULLMODE, D3DCULL_NONE);
    c.renderState(D3DRS_ALPHABLENDENABLE, 1);
    c.renderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    c.renderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    c.renderState(D3DRS_ALPHATESTENABLE, 1);
    // Pixels pass when their alpha is at least alphaRef. Screen text passes 8 and so drops the
    // faintest edge pixels; world text passes 0, which lets every pixel through.
    c.renderState(D3DRS_ALPHAREF, alphaRef);
    c.renderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // Colour and alpha are both texture times vertex colour, so a vertex alpha of 128 makes the
    // glyph about half transparent.
    c.stageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    c.stageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    c.stageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    c.stageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    c.stageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    c.stageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    if (screen) {
        c.stageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        c.stageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

// Turns a span of texture coordinates into pixels: from 0.25 to 0.3125 on a 256 page is 0.0625 ×
// 256 = 16. One page size serves both axes, so pages are taken as square.
float cellSize(const Font& font, float a, float b) { return (b - a) * float(font.m_pageSize); }

}  // namespace

namespace appui {
uint64_t textDrawCalls() { return s_textDraws; }
void releaseTextBatches() { batches().clear(); }

void installSceneLabelDrawer()
{
    CSpriteBillBoardRenderObject::setLabelDrawer([](const std::string& fontName, const std::wstring& text,
                                                    const Vector3& position, const Vector3& right, const Vector3& down,
                                                    uint32_t colour) {
        Font* font = GetFont(fontName);
        // DrawText3D answers true whatever happens, so false here means that the font was not
        // found.
        return font && DrawText3D(font, position, right, down, colour, text, 1.0f, 1.0f);
    });
}
}  // namespace appui

gui_elements::Font* GetFont(const std::string& fontName)
{
    gui_elements::FontManager* fonts = gui_elements::FontManager::instance();
    return fonts ? fonts->getFont(fontName) : nullptr;
}

void show_text(const std::string& fontName, int, int x, int y, const std::wstring& text, uint32_t colour,
               appui::GuiStateCache* cache)
{
    PROFILE_SCOPE("show_text");
    if (Font* font = GetFont(fontName)) draw_text(font, float(x), float(y), colour, text, cache);
}

void show_number(const std::string& fontName, int unused, int x, int y, int number, uint32_t colour)
{
    show_text(fontName, unused, x, y, std::to_wstring(number), colour);
}

bool draw_text(Font* font, float x, float y, uint32_t colour, const std::wstring& text, appui::GuiStateCache* cache)
{
    appui::GuiDevice* device = appui::GuiDevice::current();
    if (!font || !device) return true;
    const std::u16string units = plat::wideToUtf16(text);
    // Must come before the glyph and page lookups below, which read what the font has ready.
    font->ensureGlyphs(units);
    auto& table = batches();
    // Empties the vertex lists but keeps their capacity. Entries of pages that this text does not
    // use stay in the table and are passed over when drawing.
    for (auto& entry : table) entry.second.second.clear();

    float penX = x - 0.5f;
    const float penY = y - 0.5f;
    // The flag changes only the advance here; the quads are not slanted.
    const bool half = font->m_italic;
    for (char16_t c : units) {
        const Glyph* g = font->getGlyph(c);
        // A unit without a glyph or page is skipped and the pen stays put, so it leaves no gap.
        if (!g || g->page < 0) continue;
        TexturePtr page = font->getPage(g->page);
        auto& batch = table[page.get()];
        if (!batch.first) batch.first = page;
        const float w = cellSize(*font, g->u0, g->u1), h = cellSize(*font, g->v0, g->v1);
        const gui_elements::GuiVertex tl{penX, penY, 1, 1, colour, g->u0, g->v0};
        const gui_elements::GuiVertex tr{penX + w, penY, 1, 1, colour, g->u1, g->v0};
        const gui_elements::GuiVertex bl{penX, penY + h, 1, 1, colour, g->u0, g->v1};
        const gui_elements::GuiVertex br{penX + w, penY + h, 1, 1, colour, g->u1, g->v1};
        // Two triangles that share the edge from bottom left to top right. Ten characters on one
        // page make 60 vertices, 20 triangles and one draw.
        batch.second.insert(batch.second.end(), {tl, tr, bl, bl, tr, br});
        // A half-advance font moves 8 pixels for a 16-pixel cell while the quad stays 16 wide, so
        // neighbouring cells overlap.
        penX += half ? w * 0.5f : w;
    }

    appui::GuiStateCache own(*device);
    appui::GuiStateCache& c = cache ? *cache : own;
    setTextStates(c, 8, true);
    c.fvf(gui_elements::kGuiVertexFVF);
    rend::ImmediateDrawTally tally;
    // The map runs in order of texture address, not text order, so where glyphs of different pages
    // overlap, the text does not decide which lies on top.
    for (auto& [key, batch] : table) {
        if (batch.second.empty()) continue;
        c.texture(0, batch.first);
        const auto triangles = static_cast<uint32_t>(batch.second.size() / 3);
        device->drawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, triangles, batch.second.data(), sizeof(gui_elements::GuiVertex));
        ++tally.draws;
        tally.primitives += static_cast<int>(triangles);
        ++s_textDraws;
    }
    rend::addToFrameStatistics(nullptr, tally);
    return true;
}

bool draw_text_3d(Font* font, const Vector3& origin, const Vector3& right, const Vector3& down, uint32_t colour,
                  const std::wstring& text, int, const std::vector<uint32_t>* colours, float scaleX, float scaleY)
{
    appui::GuiDevice* device = appui::GuiDevice::current();
    if (!font || !device) return true;
    const std::u16string units = plat::wideToUtf16(text);
    font->ensureGlyphs(units);
    appui::GuiStateCache c(*device);
    c.renderState(gfx::D3DRS_ZENABLE, 0);
    c.renderState(gfx::D3DRS_FOGENABLE, 0);
    gfx::D3DMATRIX identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1;
    // The corner positions computed below are already in world space, so the world transform must
    // not move them again.
    device->setWorldTransform(identity);
    if (font->m_filtered) {
        c.samplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_ANISOTROPIC);
        c.samplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_ANISOTROPIC);
    }
    setTextStates(c, 0, false);
    c.fvf(kWorldVertexFVF);
    // Only the directions count. The size in the world comes from the cell's pixels and the
    // scales: a 16-pixel cell at scaleX 0.5 is 8 units wide, however long right was.
    Vector3 r = right, d = down;
    r.normalize();
    d.normalize();
    Vector3 at = origin;
    // Glyphs with a negative page are skipped, so -1 matches no drawn glyph and the first one
    // binds its texture.
    int previousPage = -1;
    rend::ImmediateDrawTally tally;
    for (size_t i = 0; i < units.size(); ++i) {
        const Glyph* g = font->getGlyph(units[i]);
        if (!g || g->page < 0) continue;
        // The index counts UTF-16 units, including those skipped for want of a glyph. A character
        // stored as a surrogate pair therefore takes up two places in the colour list.
        const uint32_t col = colours && i < colours->size() ? (*colours)[i] : colour;
        if (g->page != previousPage) {
            c.texture(0, font->getPage(g->page));
            previousPage = g->page;
        }
        const float w = cellSize(*font, g->u0, g->u1) * scaleX, h = cellSize(*font, g->v0, g->v1) * scaleY;
        const Vector3 p1 = at + r * w, p2 = at + r * w + d * h, p3 = at + d * h;
        const WorldVertex fan[4] = {{at.x, at.y, at.z, col, g->u0, g->v0},
                                    {p1.x, p1.y, p1.z, col, g->u1, g->v0},
                                    {p2.x, p2.y, p2.z, col, g->u1, g->v1},
                                    {p3.x, p3.y, p3.z, col, g->u0, g->v1}};
        device->drawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, fan, sizeof(WorldVertex));
        ++tally.draws;
        tally.primitives += 2;
        at += r * (font->m_italic ? w * 0.5f : w);
    }
    rend::addToFrameStatistics(nullptr, tally);
    return true;
}

bool DrawText3D(Font* font, const Vector3& position, const Vector3& right, const Vector3& down, uint32_t colour,
                const std::wstring& text, float scaleX, float scaleY)
{
    return draw_text_3d(font, position, right, down, colour, text, 0, nullptr, scaleX, scaleY);
}

int get_text_width(Font* font, const std::wstring& text)
{
    if (!font) return 0;
    const std::u16string units = plat::wideToUtf16(text);
    font->ensureGlyphs(units);
    int total = 0;
    for (char16_t c : units) {
        const Glyph* g = font->getGlyph(c);
        if (!g || g->page < 0) continue;
        // The fraction is lost at each step: two cells of 7.5 give 7, then 14.5 cut to 14, not 15.
        total = static_cast<int>(cellSize(*font, g->u0, g->u1) + float(total));
    }
    // The halving comes after the sum and truncates once more, so a total of 15 gives 7.
    return font->m_italic ? static_cast<int>(float(total) * 0.5f) : total;
}

int get_font_line_height(Font* font)
{
    if (!font) return 0;
    font->ensureGlyphs(u"A");
    const Glyph* g = font->getGlyph(u'A');
    // Answers 0 when the font has no drawable "A", so callers that divide by the height or step by
    // it must allow for that.
    return g && g->page >= 0 ? static_cast<int>(cellSize(*font, g->v0, g->v1)) : 0;
}
