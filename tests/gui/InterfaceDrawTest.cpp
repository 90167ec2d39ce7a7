/** @file InterfaceDrawTest.cpp Text drawing and the interface repaint through a recording device. */
#include <gtest/gtest.h>

#include "GuiRecordingDevice.h"
#include "OverlaySupport.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/TextDrawing.h"
#include "gui/drawing/MaterialSerializer.h"
#include "render/camera/Camera.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"

using namespace guitest;

namespace {

// Repaints overlays and draws text through a recording device, then inspects the recorded draws,
// states and frame calls. Each test defines materials from script text, puts drawing panels into
// shown overlays and calls RepaintWindows, or calls the text functions directly. SetUp gives the
// recorder a set of scene states, so that a test can tell whether the GUI pass restored them. The
// recorder must be the current GUI device while the painter and the text batches exist, which
// fixes the order in SetUp and TearDown.
class RepaintFixture : public OverlayFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it provides the overlays, fonts, materials and registry used
        // below.
        OverlayFixture::SetUp();
        install = std::make_unique<InstallGuiDevice>(&device);
        painter = std::make_unique<CInterfaceAll>();
        // With this size a panel 0.2 wide and high covers 64 by 48 pixels.
        overlays->setViewportSize(320, 240);
        // The scene's states, which the GUI pass must give back.
        device.render = {{gfx::D3DRS_ZENABLE, 1}, {gfx::D3DRS_ZWRITEENABLE, 1}, {gfx::D3DRS_CULLMODE, 3},
                         {gfx::D3DRS_ALPHABLENDENABLE, 0}, {gfx::D3DRS_SRCBLEND, 2}, {gfx::D3DRS_DESTBLEND, 1}};
        device.stage = {{{0, gfx::D3DTSS_COLOROP}, 4}, {{1, gfx::D3DTSS_COLOROP}, 4}};
        // A nonzero starting value, so a vertex format that was not restored would show.
        device.fvfValue = 0x112;
        Font* f = fonts->create("Verdana10").get();
        f->m_faceName = "Verdana";
        f->m_pointSize = 10;
    }
    void TearDown() override
    {
        // Painter and text batches are released while the recorder is still installed; the base's
        // managers go last.
        painter.reset();
        appui::releaseTextBatches();
        install.reset();
        OverlayFixture::TearDown();
    }
    /// A shown overlay of z-order z with one drawing panel per material name.
    Overlay* overlayOf(const std::string& name, uint16_t z, const std::vector<std::string>& materialNames,
                       const std::wstring& caption = L"")
    {
        OCC::SmartPtr<Overlay> ov = overlays->createOverlay(name);
        ov->setZOrder(z);
        for (size_t i = 0; i < materialNames.size(); ++i) {
            auto* p = static_cast<DrawPanel*>(registry->createElement("DrawPanel", name + std::to_string(i), false));
            // Panels step by 0.1 but are 0.2 wide, so neighbours overlap by half.
            place(p, 0.1f * float(i), 0.1f, 0.2f, 0.2f);
            p->setMaterialName(materialNames[i]);
            p->setCaption(caption);
            p->fontName = "Verdana10";
            ov->addElement(p);
        }
        // Called after the panels are added, so that they get their numbers from the overlay's
        // z-order.
        overlays->updateOverlayZOrder(ov.get());
        ov->show();
        // The local SmartPtr ends here, so the raw pointer is good only as long as the overlay
        // manager keeps the overlay.
        return ov.get();
    }
    void material(const std::string& name, const std::string& unitLines, const std::string& passLines = "")
    {
        // Pass lines stand before the texture unit. Empty unit lines give a unit without a
        // texture, so such a material shows its diffuse colour.
        const std::string text = "material " + name + "\n{\ntechnique\n{\npass\n{\n" + passLines + "\ntexture_unit\n{\n" +
                                 unitLines + "\n}\n}\n}\n}\n";
        DataChunk chunk(text.data(), int(text.size()));
        materials->serializer().parseScript(chunk, "t.mat");
    }

    CTextureContainer textures;  ///< font pages are textures of their own (no device: nothing uploads)
    GuiRecordingDevice device;
    std::unique_ptr<InstallGuiDevice> install;
    std::unique_ptr<CInterfaceAll> painter;
};

}  // namespace

TEST_F(RepaintFixture, RecordsDrawInZOrderAndEqualValuesKeepQueueOrder)
{
    material("red", "", "diffuse 1 0 0");
    material("blue", "", "diffuse 0 0 1");
    overlayOf("Top", 200, {"red"});
    overlayOf("Bottom", 100, {"blue", "red"});
    overlayOf("Twin", 100, {"blue"});  // same z-order: its root shares the first number with Bottom's
    painter->RepaintWindows(nullptr, false, nullptr);
    const auto& list = painter->lastRenderList();
    ASSERT_EQ(list.size(), 4u);
    std::vector<std::string> order;
    for (const auto* op : list) order.push_back(op->materialName + "@" + std::to_string(op->zOrder));
    // A record's z-order is the overlay's value in the upper 16 bits plus the element's number:
    // 100 gives 6553600 for the first root and 6553601 for the second.
    const std::string b0 = "@" + std::to_string(100u << 16), b1 = "@" + std::to_string((100u << 16) + 1);
    // Both overlays at 100 come before the one at 200, although that one was created first. Within
    // 100, the two blue roots share a number and precede Bottom's second panel.
    EXPECT_EQ(order, (std::vector<std::string>{"blue" + b0, "blue" + b0, "red" + b1, "red@" + std::to_string(200u << 16)}));
    EXPECT_EQ(list[0], &static_cast<DrawPanel*>(find("Bottom0"))->op);  // queued first, drawn first
    EXPECT_EQ(list[1], &static_cast<DrawPanel*>(find("Twin0"))->op);
    EXPECT_EQ(device.count(gfx::D3DPT_TRIANGLESTRIP), 4u);
    EXPECT_EQ(painter->lastMaterialLookups(), 2);  // blue, blue, red, red: one look-up per change of name
    // Without a frame opened by the scene the pass makes its own: clear, begin, end, present, once
    // each.
    EXPECT_EQ(device.frame, (std::vector<std::string>{"clear " + std::to_string(0xFF0000FFu), "begin", "end", "present"}));
}

TEST_F(RepaintFixture, ThePassGivesTheScenesStatesBack)
{
    // Clamping, alpha and blending make the pass change sampler, stage and render states, so there
    // is something to restore.
    material("tex", "texture gui_panel.tga\ntex_address_mode clamp\nalpha_enable on", "scene_blend alpha_blend");
    overlayOf("O", 100, {"tex", "tex"}, L"Hi");
    // Copies taken before the repaint, since the recorder's maps change during it.
    const auto renderBefore = device.render;
    const auto stageBefore = device.stage;
    const auto samplerBefore = device.sampler;
    painter->RepaintWindows(nullptr, false, nullptr);
    // States the scene never set read 0 on the recorder, so they must read 0 again.
    for (const auto& [key, value] : device.render) {
        auto it = renderBefore.find(key);
        EXPECT_EQ(value, it == renderBefore.end() ? 0u : it->second) << "render state " << key;
    }
    for (const auto& [key, value] : device.sampler) {
        auto it = samplerBefore.find(key);
        EXPECT_EQ(value, it == samplerBefore.end() ? 0u : it->second) << "sampler " << key.second;
    }
    for (const auto& [key, value] : device.stage) {
        auto it = stageBefore.find(key);
        EXPECT_EQ(value, it == stageBefore.end() ? 0u : it->second) << key.first << "/" << key.second;
    }
    EXPECT_EQ(device.fvfValue, 0x112u);
    // The last glyph page or picture must not stay bound for the scene.
    EXPECT_EQ(device.bound, nullptr);
    // Two quads and two text lines; the second quad needs its blending back after the first text.
    EXPECT_EQ(device.count(gfx::D3DPT_TRIANGLESTRIP), 2u);
    EXPECT_EQ(device.count(gfx::D3DPT_TRIANGLELIST), 2u);
    // The text between the two quads does not cost a second look-up, as both quads name the same
    // material.
    EXPECT_EQ(painter->lastMaterialLookups(), 1);
}

TEST_F(RepaintFixture, MaterialStatesReachTheDevice)
{
    material("video", "texture a.tga\nvideo_file intro.ogv\ntex_address_mode mirror", "scene_blend one src_alpha");
    material("nodiffuse", "", "diffuse 0 0 0 0");
    overlayOf("V", 100, {"video", "nodiffuse", "unknown"}, L"x");
    // Watch the states at the first quad's draw.
    std::map<uint32_t, uint32_t> atDraw;
    // Keyed by sampler index and sampler state.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> samplerAtDraw;
    // The pass gives its states back at the end, so what a material set can be seen only from
    // inside a draw call.
    class Watch : public GuiRecordingDevice {
    public:
        std::map<uint32_t, uint32_t>* renderOut;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t>* samplerOut;
        bool drawPrimitiveUP(uint32_t type, uint32_t count, const void* v, uint32_t stride) override
        {
            // The empty check keeps the first quad's states; later quads do not overwrite them.
            if (type == gfx::D3DPT_TRIANGLESTRIP && renderOut->empty()) {
                *renderOut = render;
                *samplerOut = sampler;
            }
            // Passed on, so that the counts below still include every draw.
            return GuiRecordingDevice::drawPrimitiveUP(type, count, v, stride);
        }
    } watch;
    watch.renderOut = &atDraw;
    watch.samplerOut = &samplerAtDraw;
    appui::GuiDevice::setCurrent(&watch);
    painter->RepaintWindows(nullptr, false, nullptr);
    EXPECT_EQ(atDraw[gfx::D3DRS_ALPHABLENDENABLE], 0u);  // a video unit draws without blending
    EXPECT_EQ(atDraw[gfx::D3DRS_ALPHATESTENABLE], 0u);
    // The script's factors are set even with blending off: "one" is 2 and "src_alpha" is 5 in
    // Direct3D.
    EXPECT_EQ(atDraw[gfx::D3DRS_SRCBLEND], 2u);
    EXPECT_EQ(atDraw[gfx::D3DRS_DESTBLEND], 5u);
    EXPECT_EQ(atDraw[gfx::D3DRS_ZENABLE], 0u);
    EXPECT_EQ(atDraw[gfx::D3DRS_CULLMODE], 2u);
    // Mirror addressing is 2, and a minifying filter of 1 is point sampling.
    EXPECT_EQ((samplerAtDraw[{0, gfx::D3DSAMP_ADDRESSU}]), 2u);
    EXPECT_EQ((samplerAtDraw[{0, gfx::D3DSAMP_MINFILTER}]), 1u);
    // Untextured with a zero diffuse, and unknown: no quads; every text is still drawn.
    EXPECT_EQ(watch.count(gfx::D3DPT_TRIANGLESTRIP), 1u);
    // One text for each of the three panels, whatever became of its quad.
    EXPECT_EQ(watch.count(gfx::D3DPT_TRIANGLELIST), 3u);
}

TEST_F(RepaintFixture, TextColoursCursorAndEmptyFrames)
{
    Overlay* o = overlayOf("T", 100, {"BaseWhite"}, L"Half");
    static_cast<DrawPanel*>(find("T0"))->setColour(Colour(1, 1, 1, 0.5f));
    painter->RepaintWindows(nullptr, false, o);
    ASSERT_EQ(device.count(gfx::D3DPT_TRIANGLELIST), 1u);
    for (const auto& d : device.draws) {
        if (d.type == gfx::D3DPT_TRIANGLELIST) {
            // The panel's colour reaches the text as packed ARGB: an alpha of 0.5 is 127.5 of 255
            // and rounds up to 0x80.
            EXPECT_EQ(d.firstColour, 0x80FFFFFFu);
        }
    }

    // Only the cursor overlay, and no screen messages, with the cursor flag.
    int aged = 0;
    // Counts only calls with a step of exactly 0.02, so a different step would fail the test as a
    // missing call would.
    painter->setScreenMessageHook([&](float dt) { aged += dt == 0.02f; });
    device.draws.clear();
    // The overlay is still shown, but it is not the cursor's, so this pass skips it.
    painter->RepaintWindows(nullptr, true, nullptr);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(aged, 0);
    painter->RepaintWindows(nullptr, false, nullptr);
    EXPECT_EQ(aged, 1);

    // An own frame with nothing to draw presents nothing.
    o->hide();
    // Cleared so that the check sees this repaint alone: not even a clear may be recorded.
    device.frame.clear();
    painter->RepaintWindows(nullptr, false, nullptr);
    EXPECT_TRUE(device.frame.empty());
}

TEST_F(RepaintFixture, FrameFailuresAreLogged)
{
    overlayOf("F", 100, {"BaseWhite"});
    LogCapture log;
    device.presentResult = gfx::D3DERR_DEVICELOST;
    // The lost flag is static and outlives the test, so it is set to a known value first.
    CSceneManager::setDeviceLost(false);
    painter->RepaintWindows(nullptr, false, nullptr);
    EXPECT_TRUE(log.contains("failed Present in CInterfaceAll::RepaintWindows: devicelost", "ERROR"));
    EXPECT_TRUE(CSceneManager::isDeviceLost());
    // Lowered again, so that the second failure starts from a device not marked as lost.
    CSceneManager::setDeviceLost(false);
    device.beginResult = gfx::D3DERR_INVALIDCALL;
    device.frame.clear();
    painter->RepaintWindows(nullptr, false, nullptr);
    EXPECT_TRUE(log.contains("failed BeginScene in CInterfaceAll::RepaintWindows", "ERROR"));
    // After the failed begin the pass ends the scene and begins once more. The frame stops there,
    // with no further end and no present.
    EXPECT_EQ(device.frame, (std::vector<std::string>{"clear " + std::to_string(0xFF0000FFu), "begin", "end", "begin"}));
}

TEST_F(RepaintFixture, ScreenTextBatchesPerPage)
{
    // The font was created as "Verdana10"; the look-up ignores case.
    Font* f = GetFont("verdana10");
    ASSERT_NE(f, nullptr);
    // Empty text counts as success but draws nothing.
    EXPECT_TRUE(draw_text(f, 10, 20, 0xFFFFFFFFu, L""));
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(device.render[gfx::D3DRS_ALPHAREF], 0u);  // states were set and given back
    draw_text(f, 10, 20, 0xFF00FF00u, L"A long line of text drawn in one call");
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& d = device.draws[0];
    // The text has 37 characters, spaces included, at two triangles each: 74 in a single draw.
    EXPECT_EQ(d.primitives, 2u * 37u);
    // Direct3D 9 puts pixel centres on whole coordinates, so the shift lines texels up with
    // pixels.
    EXPECT_FLOAT_EQ(d.vertices[0].x, 9.5f);  // half a pixel up and left
    EXPECT_FLOAT_EQ(d.vertices[0].y, 19.5f);
    EXPECT_EQ(d.firstColour, 0xFF00FF00u);
    // An unknown font is skipped quietly: the count stays at 1.
    show_text("NoSuchFont", 0, 0, 0, L"nothing", 0xFFFFFFFFu);
    EXPECT_EQ(device.draws.size(), 1u);

    // A font whose glyphs spread over two pages draws twice.
    Font* small = fonts->create("Paged").get();
    small->m_faceName = "Verdana";
    small->m_pointSize = 10;
    // Pages of 64 by 64 are too small for all 26 capitals, so the glyphs spill onto further pages.
    small->m_pageSize = 64;
    device.draws.clear();
    draw_text(small, 0, 0, 0xFFFFFFFFu, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A draw uses one texture, hence one batch per page.
    EXPECT_EQ(device.draws.size(), small->getPageCount());
    EXPECT_GT(device.draws.size(), 1u);
}

TEST_F(RepaintFixture, WidthsLineHeightAndHalfAdvance)
{
    Font* f = GetFont("Verdana10");
    int exact = 0, h = 0;
    // measureText takes UTF-16 text, while the drawing helpers take wide strings.
    ASSERT_TRUE(f->measureText(u"Width", exact, h));
    const int w = get_text_width(f, L"Width");
    EXPECT_LE(w, exact);
    // The slack of 5 allows one pixel for each letter of "Width"; the result may fall short of the
    // exact width but not exceed it.
    EXPECT_GE(w, exact - 5);
    EXPECT_EQ(get_font_line_height(f), h);
    // A null font measures as 0.
    EXPECT_EQ(get_text_width(nullptr, L"x"), 0);

    Font* italic = fonts->create("Slanted").get();
    italic->m_faceName = "Verdana";
    italic->m_pointSize = 10;
    italic->m_italic = true;
    const int full = get_text_width(italic, L"ab");
    device.draws.clear();
    draw_text(italic, 0, 0, 0xFFFFFFFFu, L"ab");
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& v = device.draws[0].vertices;
    const Glyph* a = italic->getGlyph(u'a');
    // Texture coordinates are fractions of the page, so their difference times the page size is
    // the glyph cell's width in pixels.
    const float cellA = (a->u1 - a->u0) * float(italic->m_pageSize);
    // Each character has six vertices: v[0] and v[1] span the first cell, and v[6] starts the
    // second. With a cell 12 wide, v[1] lies 12 to the right of v[0] and v[6] only 6, so slanted
    // cells overlap.
    EXPECT_NEAR(v[1].x - v[0].x, cellA, 1e-3);          // the cell is drawn whole
    EXPECT_NEAR(v[6].x - v[0].x, cellA * 0.5f, 1e-3);   // the pen moves half of it
    // The measured width uses the half advance too, so two letters together take no more than one
    // whole cell.
    EXPECT_LE(full, int(cellA));

    // 3-D text: a fan per character, per-character colours where the list reaches.
    device.draws.clear();
    // One colour for three characters: the first takes it, the rest fall back to the base colour
    // of the call.
    const std::vector<uint32_t> colours = {0xFF0000FFu};
    draw_text_3d(f, Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, -1, 0), 0xFFFFFFFFu, L"abc", 0, &colours, 1, 1);
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[0].type, uint32_t(gfx::D3DPT_TRIANGLEFAN));
    EXPECT_EQ(device.draws[0].firstColour, 0xFF0000FFu);
    EXPECT_EQ(device.draws[1].firstColour, 0xFFFFFFFFu);
}

TEST_F(RepaintFixture, SpriteLabelsAreDrawnAsTextInTheSceneAlongTheCamerasAxes)
{
    // The label drawer is a static hook of the sprite class and stays set until it is cleared at
    // the end.
    appui::installSceneLabelDrawer();
    // The scene's immediate draws go to the same recorder.
    rend::ImmediateDevice::setCurrent(&device);
    CBaseCamera camera;
    camera.setFov(1.5f);
    camera.setAspect(1.0f);
    camera.setNearFar(1.0f, 1000.0f);
    camera.updateProjection();
    // The camera stands at the origin and looks along +Z.
    camera.lookAt(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Font* f = GetFont("Verdana10");
    ASSERT_NE(f, nullptr);
    const struct { const char* what; const char* font; size_t draws; } cases[] = {
        {"a font of the interface", "Verdana10", 2},
        {"no such font", "NoSuchFont", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The texture is missing: the label is drawn all the same.
        CSpriteBillBoardRenderObject sprite(nullptr, "missing.tga", 64, 64);
        // In front of the camera: at depth 100, between near and far, a field of view of 1.5
        // reaches about 93 to each side, so 10 and 5 are well inside.
        sprite.setPosition(Vector3(10, 5, 100));
        sprite.labelText = L"33";
        sprite.labelFont = c.font;
        sprite.labelColour = 0xFF00FFFFu;
        // Cleared for each case, so that the count covers this sprite only.
        device.draws.clear();
        sprite.Render_cam(&camera);
        // "33" has two characters and each is a draw of its own. Without the font there is no draw
        // at all, so the missing picture adds none either.
        ASSERT_EQ(device.draws.size(), c.draws);
        for (const auto& d : device.draws) {
            EXPECT_EQ(d.type, uint32_t(gfx::D3DPT_TRIANGLEFAN));
            // Two triangles in a fan make one character's quad.
            EXPECT_EQ(d.primitives, 2u);
            EXPECT_EQ(d.firstColour, 0xFF00FFFFu);
            EXPECT_NE(d.texture, nullptr);  // a glyph page
        }
    }
    EXPECT_EQ(device.render[gfx::D3DRS_ZENABLE], 1u);  // the scene's depth test is given back
    // Both settings are process-wide, and the recorder dies with the fixture, so neither may stay
    // for later tests.
    CSpriteBillBoardRenderObject::setLabelDrawer(nullptr);
    rend::ImmediateDevice::setCurrent(nullptr);
}
