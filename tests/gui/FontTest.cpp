/** @file FontTest.cpp Font definitions, glyph packing into pages and text measuring with the bundled DejaVu faces. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/drawing/Font.h"
#include "platform/font/FontFace.h"
#include "platform/gfx/Device.h"
#include "render/RenderTestDevice.h"
#include "support/LogCapture.h"

using namespace gui_elements;

namespace {

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override { fonts = std::make_unique<FontManager>(); }
    void parse(const std::string& text)
    {
        DataChunk chunk(text.data(), static_cast<int>(text.size()));
        fonts->parseFontScript(chunk, "test.font");
    }
    Font* make(const std::string& name, int size, int pageSize = 256, bool italic = false)
    {
        Font* f = fonts->create(name).get();
        f->m_faceName = "Verdana";
        f->m_pointSize = size;
        f->m_pageSize = pageSize;
        f->m_italic = italic;
        return f;
    }
    static int width(Font* f, const std::u16string& text)
    {
        int w = 0, h = 0;
        EXPECT_TRUE(f->measureText(text, w, h));
        return w;
    }
    std::unique_ptr<FontManager> fonts;
};

}  // namespace

TEST_F(FontFixture, DefinitionFiles)
{
    parse("// fonts\nVerdana10\n{\n  name Verdana\n  size 10\n  weight 700\n  italic 1\n  underline TRUE\n"
          "  stikeout true\n  filtered true extra\n  texturesize 512\n  colour red\n  size\n}\n"
          "Brace{Name\n{\nsize 8\n}\n");
    Font* f = fonts->getFont("verdana10");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_faceName, "Verdana");
    EXPECT_EQ(f->m_pointSize, 10);
    EXPECT_EQ(f->m_weight, 700);
    EXPECT_TRUE(f->m_italic);
    EXPECT_FALSE(f->m_underline);  // values keep their case: TRUE is not true
    EXPECT_TRUE(f->m_strikeOut);
    EXPECT_TRUE(f->m_filtered);
    EXPECT_EQ(f->m_pageSize, 512);
    // A name line holding "{" keeps it in the name, and the body starts after the following "{".
    Font* brace = fonts->getFont("Brace{Name");
    ASSERT_NE(brace, nullptr);
    EXPECT_EQ(brace->m_pointSize, 8);
}

TEST_F(FontFixture, ADuplicateDefinitionIsSkippedWhole)
{
    LogCapture log;
    parse("Main\n{\nsize 10\n}\nmain\n{\nsize 20\nname Other\n}\nNext\n{\nsize 14\n}\n");
    EXPECT_EQ(fonts->getFont("Main")->m_pointSize, 10);
    ASSERT_NE(fonts->getFont("Next"), nullptr);  // not swallowed by the duplicate's body
    EXPECT_EQ(fonts->getFont("Next")->m_pointSize, 14);
    EXPECT_EQ(fonts->getFont("size 20"), nullptr);
    EXPECT_EQ(fonts->getCount(), 2u);
    EXPECT_TRUE(log.contains("test.font:5", "WARNING"));
}

TEST_F(FontFixture, UnclosedDefinitionIsReported)
{
    LogCapture log;
    parse("Open\n{\nsize 9\n");
    EXPECT_EQ(fonts->getFont("Open")->m_pointSize, 9);
    EXPECT_TRUE(log.contains("test.font", "ERROR"));
}

TEST(FontFace, FaceTableAndCellMetrics)
{
    bool known = false;
    EXPECT_NE(plat::font::faceFileFor("Times New Roman", true, true, &known).find("DejaVuSerif-BoldItalic"), std::string::npos);
    EXPECT_TRUE(known);
    EXPECT_NE(plat::font::faceFileFor("Wingdings", false, false, &known).find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_FALSE(known);
    auto face = plat::font::Face::open({"Arial", 16});
    ASSERT_TRUE(face);
    int cx = 0, cy = 0;
    face->extent(u"\t", 1, cx, cy);
    int blanks = 0;
    face->extent(u"    ", 4, blanks, cy);
    EXPECT_EQ(cx, blanks);  // a tab is four blanks
    EXPECT_EQ(cy, face->cellHeight());
    EXPECT_GE(cy, 16);  // the cell holds ascent and descent, more than the em height
    EXPECT_LT(cy, 24);
}

// A code unit loaded once gives the advance extent measures and the picture draw makes, in every style, also for
// one the face lacks (its stand-in box) and into a cell narrower than the glyph.
TEST(FontFace, OneLoadedCodeUnitMeasuresAndDrawsAsTextOfIt)
{
    const plat::font::FaceRequest requests[] = {
        {"Verdana", 13}, {"Arial", 16, 700, true}, {"Verdana", 11, 400, false, true, true}, {"Times New Roman", 20}};
    for (const auto& request : requests) {
        SCOPED_TRACE(request.faceName + " " + std::to_string(request.pixelHeight));
        auto face = plat::font::Face::open(request);
        ASSERT_TRUE(face);
        for (char16_t c : std::u16string(u"!AgW~\u00e9\u0416\uE000 ")) {
            int cx = 0, cy = 0;
            face->extent(&c, 1, cx, cy);
            for (int width : {cx * 2 + 1, std::max(cx / 2, 1)}) {
                const int height = face->cellHeight();
                std::vector<uint8_t> drawn(size_t(width) * height, 0), loaded(drawn.size(), 0);
                face->draw(&c, 1, 0, 0, drawn.data(), width, height);
                ASSERT_EQ(face->load(c), cx) << int(c);
                face->drawLoaded(0, 0, loaded.data(), width, height);
                ASSERT_EQ(loaded, drawn) << int(c) << " in " << width;
            }
        }
    }
}

TEST_F(FontFixture, MeasuringRelations)
{
    Font* f = make("M", 12);
    EXPECT_EQ(f->pixelHeight(), 16);  // 12 points at 96 dpi
    int w = 0, h = 0;
    ASSERT_TRUE(f->measureText(u"Hello", w, h));
    EXPECT_GT(width(f, u"Hello, world"), w);
    EXPECT_GT(width(f, u"WWW"), width(f, u"iii"));
    EXPECT_EQ(width(f, u"ab") , width(f, u"a") + width(f, u"b"));
    auto face = plat::font::Face::open({"Verdana", 16});
    EXPECT_EQ(h, face->cellHeight());
    EXPECT_EQ(width(f, u"\t"), width(f, u"    "));

    Font* big = make("Big", 24);
    EXPECT_GT(width(big, u"Hello"), w);
    // Italic cells are twice the extent wide; measuring halves them again.
    Font* italic = make("Italic", 12, 256, true);
    int iw = 0, ih = 0;
    ASSERT_TRUE(italic->measureText(u"Hello", iw, ih));
    const Glyph* g = italic->getGlyph(u'H');
    EXPECT_NEAR(256 * (g->u1 - g->u0) / 2, iw / 5.0, 6);
}

TEST_F(FontFixture, PackingRowsAndPages)
{
    Font* f = make("P", 10, 64);
    std::u16string text;
    for (char16_t c = u'A'; c <= u'Z'; ++c) text += c;
    ASSERT_TRUE(f->ensureGlyphs(text));
    const Glyph* a = f->getGlyph(u'A');
    const Glyph* b = f->getGlyph(u'B');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->u0, 0.f);
    EXPECT_EQ(a->v0, 0.f);
    EXPECT_NEAR(b->u0 * 64, a->u1 * 64 + 2, 1e-3);  // 2 pixels between glyphs of a row
    // Rows and pages: every glyph lies inside its page, a new row starts 2 pixels below the previous one's lowest pixel.
    int rows = 0;
    for (char16_t c = u'B'; c <= u'Z'; ++c) {
        const Glyph* g = f->getGlyph(c);
        const Glyph* prev = f->getGlyph(c - 1);
        ASSERT_GE(g->page, 0);
        EXPECT_LE(g->u1, 1.0f);
        EXPECT_LE(g->v1, 1.0f);
        if (g->page == prev->page && g->v0 > prev->v0) {
            ++rows;
            EXPECT_EQ(g->u0, 0.f);
            EXPECT_NEAR(g->v0 * 64, prev->v1 * 64 + 1, 1e-3);
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(f->getPageCount(), 1u);  // 26 capitals do not fit one 64-pixel page
    EXPECT_EQ(f->getGlyph(u'Z')->page, int(f->getPageCount()) - 1);
    EXPECT_EQ(f->pageName(1), "MultyFontIdPNum1");

    // The page copy holds white glyphs with coverage in alpha on a transparent ground.
    const std::vector<uint32_t>& pixels = f->getPagePixels(0);
    size_t ink = 0;
    for (uint32_t p : pixels) {
        if (p) {
            ++ink;
            EXPECT_EQ(p & 0x00FFFFFFu, 0x00FFFFFFu);
        }
    }
    EXPECT_GT(ink, 20u);

    // Drawn glyphs are not drawn again.
    const size_t pages = f->getPageCount();
    ASSERT_TRUE(f->ensureGlyphs(text));
    EXPECT_EQ(f->getPageCount(), pages);
}

TEST_F(FontFixture, GlyphTableGrowthAndOversizedGlyphs)
{
    Font* f = make("G", 10);
    EXPECT_EQ(f->getGlyphTableSize(), Font::kInitialSlots);
    ASSERT_TRUE(f->ensureGlyphs(u"\u0416"));  // 1046
    EXPECT_EQ(f->getGlyphTableSize(), 1046u + 1000u);
    ASSERT_TRUE(f->ensureGlyphs(u"\uFB01"));
    EXPECT_EQ(f->getGlyphTableSize(), 0xFB01u + 1000u);
    ASSERT_TRUE(f->ensureGlyphs(u"\uFFFD"));  // near the end the table stops at 65536 slots
    EXPECT_EQ(f->getGlyphTableSize(), 65536u);

    // A glyph larger than a whole page is cut to the page instead of reaching past it.
    Font* huge = make("H", 200, 64);
    ASSERT_TRUE(huge->ensureGlyphs(u"W"));
    const Glyph* w = huge->getGlyph(u'W');
    EXPECT_LE(w->u1, 1.0f);
    EXPECT_LE(w->v1, 1.0f);
    // A page size of nothing is kept to a usable texture.
    Font* zero = make("Z", 10, 0);
    ASSERT_TRUE(zero->ensureGlyphs(u"x"));
    EXPECT_GE(zero->m_pageSize, 16);
}

TEST_F(FontFixture, UnknownFaceFallsBackOnce)
{
    LogCapture log;
    Font* a = make("A1", 10);
    a->m_faceName = "NoSuchFaceAnywhere";
    Font* b = make("B1", 10);
    b->m_faceName = "NoSuchFaceAnywhere";
    EXPECT_TRUE(a->ensureGlyphs(u"x"));
    EXPECT_TRUE(b->ensureGlyphs(u"x"));
    EXPECT_EQ(log.count("WARNING"), 1u);
}

TEST_F(FontFixture, APageOfAnEarlierFontOfTheNameIsNotReusedAtAnotherSize)
{
    CTextureContainer textures;
    Font* first = make("Same", 10, 64);
    ASSERT_TRUE(first->ensureGlyphs(u"a"));
    ASSERT_TRUE(first->getPage(0));
    fonts = std::make_unique<FontManager>();  // the first font goes; its page stays registered
    Font* second = make("Same", 10, 128);
    ASSERT_TRUE(second->ensureGlyphs(u"a"));
    ASSERT_TRUE(second->getPage(0));
    EXPECT_EQ(second->getPage(0)->getWidth(), 128);
}

// Texts measured one after another add glyphs to a page many times before it is drawn; whenever
// the page's texture is asked for, it holds each glyph drawn so far, as its copy does.
TEST_F(FontFixture, APagesTextureHoldsEveryGlyphDrawnWhenItIsAskedFor)
{
    rendertest::RendererOnDevice device(16, 16);
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 core device";
    CTextureContainer textures;
    Font* f = make("Uploaded", 10, 64);
    const auto textureOf = [&](int page) {
        std::vector<uint32_t> got;
        gfx::Texture* t = f->getPage(page) ? f->getPage(page)->getD3DTexture() : nullptr;
        gfx::D3DLOCKED_RECT locked{};
        if (!t || gfx::FAILED(t->LockRect(0, &locked, nullptr, gfx::D3DLOCK_READONLY))) return got;
        const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
        got.resize(size_t(64) * 64);
        for (int y = 0; y < 64; ++y) std::memcpy(&got[size_t(y) * 64], bytes + size_t(y) * locked.Pitch, 64 * 4);
        t->UnlockRect(0);
        return got;
    };
    int w = 0, h = 0;
    for (const char16_t* text : {u"ab", u"cd", u"XYZ", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        ASSERT_TRUE(f->measureText(text, w, h));
        ASSERT_TRUE(f->measureText(u"ab", w, h));  // nothing new: the page stays as drawn
        for (int page = 0; page < int(f->getPageCount()); ++page)
            EXPECT_EQ(textureOf(page), f->getPagePixels(page)) << "page " << page;
    }
    ASSERT_GT(f->getPageCount(), 1u);  // the last texts start a second page
}
