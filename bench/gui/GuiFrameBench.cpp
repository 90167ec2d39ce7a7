/** @file GuiFrameBench.cpp One interface frame of 300 overlays and 2,000 text characters, and glyph-cache hits and misses. */
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "SideBySide.h"
#include "platform/font/FontFace.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DrawReplay.h"
#include "GuiDrawElements.h"
#include "GuiRecordingDevice.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/TextDrawing.h"
#include "gui/drawing/Font.h"
#include "gui/HotkeysManager.h"
#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"
#include "gui/overlays/OverlayManager.h"

using namespace guitest;

namespace {

/// The managers, 300 shown overlays of one drawing panel each over 30 materials, captions of 2,000 characters in all.
struct Menu {
    TestHost host;
    // Members are initialised in declaration order, so the host is installed before the managers
    // below are built. The pointer handed back is kept so the destructor can put the earlier host
    // in place again.
    GuiHost* previous = GuiHost::install(&host);
    std::unique_ptr<HotkeysManager> hotkeys = std::make_unique<HotkeysManager>();
    std::unique_ptr<GuiManager> registry = std::make_unique<GuiManager>();
    ElementFactory<DrawPanel> panels;
    CTextureContainer textures;
    std::unique_ptr<OverlayManager> overlays = std::make_unique<OverlayManager>();
    std::unique_ptr<MaterialManager> materials = std::make_unique<MaterialManager>();
    std::unique_ptr<FontManager> fonts = std::make_unique<FontManager>();
    GuiRecordingDevice device;
    CInterfaceAll painter;

    // Builds the whole scene once, outside the timed calls. The factory, the font and the
    // materials come first, because the panels made in the last loop are created by type name and
    // refer to the font and materials by name.
    Menu()
    {
        // The registry is given the address of a member declared after it, which would be
        // destroyed before it. The destructor body therefore resets the registry while the factory
        // still exists.
        registry->registerFactory(&panels);
        materials->init();
        Font* font = fonts->create("Verdana10").get();
        font->m_faceName = "Verdana";
        font->m_pointSize = 10;
        for (int m = 0; m < 30; ++m) {
            // The scripts differ in their name and in the third diffuse number, m / 30: m = 15
            // gives mat15 with 0.500000, and m = 29 gives mat29 with 0.966667.
            const std::string text = "material mat" + std::to_string(m) + "\n{\ntechnique\n{\npass\n{\nscene_blend alpha_blend\n"
                                     "diffuse 0.5 0.5 " + std::to_string(m / 30.0) + "\ntexture_unit\n{\n}\n}\n}\n}\n";
            DataChunk chunk(text.data(), int(text.size()));
            materials->serializer().parseScript(chunk, "bench.mat");
        }
        // The replay submits its own vertex buffer, sized from the primitive counts, so it needs
        // no recorded vertices.
        device.keepVertices = false;
        appui::GuiDevice::setCurrent(&device);
        overlays->setViewportSize(1024, 768);
        int characters = 0;
        for (int i = 0; i < 300; ++i) {
            OCC::SmartPtr<Overlay> ov = overlays->createOverlay("menu" + std::to_string(i));
            // Z orders cycle through 100 to 106, so creation order and stacking order differ:
            // overlay 6 gets 106 and overlay 7 gets 100 again.
            ov->setZOrder(uint32_t(100 + i % 7));
            auto* p = static_cast<DrawPanel*>(registry->createElement("DrawPanel", "panel" + std::to_string(i), false));
            // A grid of 20 columns and 15 rows. Panel 299 is in column 19, row 14, at (0.95,
            // 0.84), and ends at (0.995, 0.89). The steps of 0.05 and 0.06 exceed the panel size,
            // so neighbours do not overlap.
            p->setPosition(float(i % 20) * 0.05f, float(i / 20) * 0.06f);
            p->setDimensions(0.045f, 0.05f);
            // Each material serves ten panels, and panels made one after the other have different
            // ones.
            p->setMaterialName("mat" + std::to_string(i % 30));
            p->fontName = "Verdana10";
            // 200 captions of 7 and 100 of 6 make 1,400 + 600 = 2,000 characters.
            const int length = i < 200 ? 7 : 6;
            std::wstring caption;
            // The codes run from 'A' (65) to 'z' (122) and wrap: caption 57 starts with 'z' and
            // goes on with 'A'.
            for (int c = 0; c < length; ++c) caption += wchar_t(L'A' + (i + c) % 58);
            characters += length;
            p->setCaption(caption);
            ov->addElement(p);
            overlays->updateOverlayZOrder(ov.get());
            ov->show();
        }
        (void)characters;  // 2,000
    }
    // The current device is a pointer to a member, so it is cleared before that member dies. The
    // overlays go before the registry that made their elements, and the earlier host returns once
    // these four managers are gone.
    ~Menu()
    {
        appui::GuiDevice::setCurrent(nullptr);
        appui::releaseTextBatches();
        overlays.reset();
        registry.reset();
        fonts.reset();
        materials.reset();
        GuiHost::install(previous);
    }
};

// Times a full repaint of the menu against issuing the same draws with no interface work, so the
// gap between the two is the cost of producing the frame.
void BM_GuiMenuFrame(benchmark::State& state)
{
    Menu menu;
    menu.painter.RepaintWindows(nullptr, false, nullptr);  // glyphs and textures in place first
    // Copies the draws of the frame just painted, so it has to follow that first repaint; before
    // it the list would hold no menu frame to replay.
    const guibench::DrawReplay replay(menu.device);
    size_t draws = replay.frame.size();
    bench::sideBySide(
        state,
        [&] {
            // Emptied before each repaint so the count taken afterwards covers one frame; the
            // replay empties the list itself.
            menu.device.draws.clear();
            menu.painter.RepaintWindows(nullptr, false, nullptr);
            draws = menu.device.draws.size();
        },
        [&] { replay(menu.device); });
    state.counters["draw_calls"] = double(draws);
    state.SetLabel("the main menu's windows, against replaying the frame's " + std::to_string(replay.frame.size()) +
                   " draws straight on the device");
    state.counters["records"] = double(menu.painter.lastRenderList().size());
    state.counters["material_lookups"] = double(menu.painter.lastMaterialLookups());
}
BENCHMARK(BM_GuiMenuFrame)->Unit(benchmark::kMicrosecond);

/// Measuring 2,000 characters whose glyphs are all drawn already.
void BM_GlyphCacheHits(benchmark::State& state)
{
    FontManager fonts;
    Font* font = fonts.create("F").get();
    font->m_faceName = "Verdana";
    font->m_pointSize = 10;
    std::u16string text;
    // Cycles through the 94 codes from '!' to '~', so each occurs at least 21 times in the 2,000.
    for (int i = 0; i < 2000; ++i) text += char16_t(u'!' + i % 94);
    int w = 0, h = 0;
    // This untimed call brings in all 94 glyphs, so the timed ones find them present.
    font->measureText(text, w, h);
    // The reference: each character's advance looked up in a std::unordered_map and summed.
    std::unordered_map<char16_t, int> advances;
    // Repeated characters overwrite their entry with the same advance, leaving 94 entries. Every
    // character of the text has one, which is why the timed sum can use the result of find without
    // checking it.
    for (char16_t c : text) {
        int cw = 0, ch = 0;
        font->measureText(std::u16string(1, c), cw, ch);
        advances[c] = cw;
    }
    bench::sideBySide(
        state,
        [&] {
            font->measureText(text, w, h);
            benchmark::DoNotOptimize(w);
        },
        [&] {
            int sum = 0;
            for (char16_t c : text) sum += advances.find(c)->second;
            benchmark::DoNotOptimize(sum);
        },
        double(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel("2,000 characters of Verdana 10 measured, against their advances summed from a std::unordered_map");
}
BENCHMARK(BM_GlyphCacheHits)->Unit(benchmark::kMicrosecond);

/// Drawing 94 new glyphs into a fresh font's page (rasterising, packing, the page copy).
void BM_GlyphCacheMisses(benchmark::State& state)
{
    FontManager fonts;
    std::u16string text;
    for (int i = 0; i < 94; ++i) text += char16_t(u'!' + i);
    int n = 0;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        state.SkipWithError("FreeType does not start");
        return;
    }
    const std::string file = plat::font::faceFileFor("Verdana", false, false);
    // Written by the font side and read by the FreeType side so both render at the same height;
    // while it is still 0, the reference uses 13.
    int pixels = 0;
    bench::sideBySide(
        state,
        [&] {
            // The counter gives each call a new name, F0, F1 and so on, and the fonts are released
            // between calls, so no glyph is left over from an earlier one.
            Font* font = fonts.create("F" + std::to_string(n++)).get();
            font->m_faceName = "Verdana";
            font->m_pointSize = 10;
            font->ensureGlyphs(text);
            pixels = font->pixelHeight();
        },
        [&] {
            // The reference: FreeType opening the same file at the same size and rendering the glyphs.
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return;
            // A width of 0 tells FreeType to use the height for both.
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels > 0 ? pixels : 13));
            for (char16_t c : text) {
                // FreeType renders into the face's single glyph slot, so each bitmap replaces the
                // one before.
                FT_Load_Char(face, c, FT_LOAD_RENDER);
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
            }
            FT_Done_Face(face);
        },
        double(text.size()), [&] { fonts.releaseAll(); });
    FT_Done_FreeType(library);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel("94 glyphs of Verdana 10 into a fresh font, against FreeType opening the face and rendering them");
}
BENCHMARK(BM_GlyphCacheMisses)->Unit(benchmark::kMicrosecond);

/// New glyphs into a font whose face is open and whose page is made, side by side with FreeType loading and
/// rendering the same 94 glyphs on an open face of the same file and size (ns a glyph, and the ratio).
void BM_NewGlyphAgainstFreeType(benchmark::State& state)
{
    FontManager fonts;
    std::u16string text;
    for (int i = 0; i < 94; ++i) text += char16_t(u'!' + i);
    Font* font = nullptr;
    int n = 0;
    // Replaces the font with one that has an open face but none of the measured glyphs: the space
    // lies outside '!' to '~'. It runs once here and again between the timed calls; otherwise a
    // second call would find its glyphs already drawn. It captures the pointer by reference, so
    // the timed code sees the new font.
    auto fresh = [&] {
        fonts.releaseAll();
        font = fonts.create("G" + std::to_string(n++)).get();
        font->m_faceName = "Verdana";
        font->m_pointSize = 10;
        font->ensureGlyphs(u" ");  // opens the face and makes the page
    };
    // Needed before the FreeType setup, which reads the pixel height through the font pointer,
    // null until now.
    fresh();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The order matters: the face needs the library, and the size needs the face. The first
    // failure stops the chain.
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, plat::font::faceFileFor("Verdana", false, false).c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(font->pixelHeight())) != 0) {
        state.SkipWithError("FreeType cannot open the face");
        return;
    }
    bench::sideBySide(
        state, [&] { benchmark::DoNotOptimize(font->ensureGlyphs(text)); },
        [&] {
            for (char16_t c : text) {
                FT_Load_Char(face, c, FT_LOAD_RENDER);
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
            }
        },
        double(text.size()), fresh);
    state.SetLabel("94 new glyphs of Verdana 10 against FreeType rendering them on an open face");
    // The face goes first, since closing the library also discards the faces opened from it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_NewGlyphAgainstFreeType)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
