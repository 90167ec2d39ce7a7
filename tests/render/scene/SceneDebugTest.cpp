/** @file SceneDebugTest.cpp The memory statistics page, the allocation dump switch, and screen rectangles and lines. */
#include "render/scene/SceneDebug.h"

#include "render/ImmediateRecorder.h"
#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"

#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "core/diag/DebugText.h"
#include "core/memory/Memory.h"
#include "platform/gfx/Device.h"
#include "render/draw/ImmediateDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace gfx;
using rend::ScreenVertex;
using rendtest::ImmediateRecorder;

namespace {

// Checks the debug page and the screen overlays by what they leave behind: text lines per panel,
// recorded draw calls and states, or pixels of a test device. The memory tests depend on
// process-wide state, namely the heap instance, the panel variables, the collected lines and the
// text sink, and have to put it back for the tests that follow. The overlay tests draw mostly into
// a recorder that keeps states, calls and vertices, and one repeats the drawing on a device to see
// the result.
std::vector<std::wstring> g_texts;
void keepText(int, int, const std::wstring& text, uint32_t) { g_texts.push_back(text); }

// Builds the line a panel should show: the label padded with spaces to 20 characters, a tab, then
// the number. Widening char by char is enough because the labels are plain ASCII.
std::wstring statLine(const char* label, int value)
{
    std::wstring l(label, label + std::strlen(label));
    l.resize(20, L' ');
    return l + L"\t" + std::to_wstring(value);
}

std::vector<std::wstring> slotLines(int slot)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < DebugStats_SlotLineCount(slot); ++i) out.push_back(DebugStats_SlotLine(slot, i));
    return out;
}

/// A texture handle that was never loaded: enough for the draw code, which only binds it.
TexturePtr namedTexture(const char* name)
{
    return TexturePtr(new CTexture(name, 4, 4, 1, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED, true));
}

/// An untextured rectangle (right and bottom texture coordinates 1).
rend::ScreenRect rect(float x, float y, float w, float h, D3DCOLOR colour, float uL = 0.0f, float vT = 0.0f)
{
    rend::ScreenRect r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.uL = uL;
    r.vT = vT;
    r.colour = colour;
    return r;
}

} // namespace

TEST(SceneDebugInfo, MemoryLinesCoverExactlyOneFrame)
{
    // The allocations below come out of this heap, so it is created first and destroyed after the
    // last block is freed.
    MemHeap::createInstance(65536);
    cvars::d_stats0->setString("memory");
    cvars::d_stats1->setString("allocs");
    cvars::d_stats2->setString("memory/f");
    DebugText_SetSink(keepText);
    rend::renderSceneDebugInfo();  // names the groups and attaches the panels' selection
    ASSERT_EQ(DebugStats_SlotGroup(2), DebugStats_FindGroup("memory/f"));

    // Throws away the lines of the set-up call, so the panels below hold one call's output.
    DebugStats_ClearLines();
    void* a = Mem_Alloc(1);    // 6 usable bytes
    void* b = Mem_Alloc(300);  // 304
    Mem_Free(a);
    g_texts.clear();
    rend::renderSceneDebugInfo();
    // Live memory after the free: block b alone, so one block of 304 bytes.
    EXPECT_EQ(slotLines(0), (std::vector<std::wstring>{statLine("num allocs", 1), statLine("allocated", 304)}));
    // Counts both allocations although one has been freed: 6 + 304 = 310. The largest and smallest
    // are the usable sizes, not the 300 and 1 asked for.
    EXPECT_EQ(slotLines(1), (std::vector<std::wstring>{statLine("num allocs", 2), statLine("allocated", 310),
                                                        statLine("max allocation", 304), statLine("min allocation", 6)}));
    EXPECT_EQ(slotLines(2), (std::vector<std::wstring>{statLine("num allocs", 2), statLine("allocated", 310),
                                                        statLine("num frees", 1), statLine("freed", 6),
                                                        statLine("max allocation", 304), statLine("min allocation", 6)}));
    EXPECT_NE(std::find(g_texts.begin(), g_texts.end(), L"STATS for memory/f"), g_texts.end());

    // Nothing happened since: the frame panel shows the cleared records.
    DebugStats_ClearLines();
    rend::renderSceneDebugInfo();
    // The previous call cleared the frame records after showing them. The start values -1 and
    // 0x0FFFFFFF lie below and above ordinary sizes, so the first allocation replaces both.
    EXPECT_EQ(slotLines(2), (std::vector<std::wstring>{statLine("num allocs", 0), statLine("allocated", 0),
                                                        statLine("num frees", 0), statLine("freed", 0),
                                                        statLine("max allocation", -1),
                                                        statLine("min allocation", 0x0FFFFFFF)}));
    // Block b must go back before the heap that owns it is destroyed.
    Mem_Free(b);
    DebugText_SetSink(nullptr);
    for (CVar* panel : {cvars::d_stats0, cvars::d_stats1, cvars::d_stats2}) panel->setString("");
    DebugStats_ClearLines();
    MemHeap::destroyInstance();
}

TEST(SceneDebugInfo, FrameRecordsAreClearedWhenNoPanelShowsThem)
{
    for (CVar* panel : {cvars::d_stats0, cvars::d_stats1, cvars::d_stats2}) panel->setString("");
    DebugStats_ClearLines();
    MemHeap::createInstance(65536);
    // Gives the frame record something to lose; otherwise a count of 0 would prove nothing.
    void* a = Mem_Alloc(40);
    rend::renderSceneDebugInfo();
    MemoryStats allocs, frees;
    Mem_GetFrameStats(allocs, frees);
    // Clearing must not depend on a panel being shown, or the first frame after one is opened
    // would include everything since the last clearing.
    EXPECT_EQ(allocs.count, 0);
    EXPECT_EQ(DebugStats_SlotLineCount(0), 0);
    Mem_Free(a);
    MemHeap::destroyInstance();
}

TEST(SceneDebugInfo, AllocationDumpIsOnForTwoCallsThenSwitchesOff)
{
    // Static because the callback is a lambda without captures and could not reach a local
    // variable.
    static int changes = 0;
    cvars::i_allocFrameDump->setCallback([](CVar*) { ++changes; }, false);
    cvars::i_allocFrameDump->setFromText("true");
    // Switching the variable on also calls the callback, so the count restarts here and below.
    changes = 0;
    // Values after each step: the first call leaves the dump on, the second switches it off, and
    // the third must leave it off without another callback.
    const bool seen[] = {true, false, false};
    // The second round proves that the step counter starts over once the dump has switched itself
    // off.
    for (int round = 0; round < 2; ++round) {
        for (bool expected : seen) {
            rend::stepAllocFrameDump();
            EXPECT_EQ(cvars::i_allocFrameDump->getBool(), expected);
        }
        EXPECT_EQ(changes, 1);  // switched off once, the callback told
        cvars::i_allocFrameDump->setFromText("true");
        changes = 0;
    }
    cvars::i_allocFrameDump->setCallback(nullptr, false);
}

TEST(ScreenRect, UntexturedDrawsBlendedWithoutDepthThenPutsTheStatesBack)
{
    ImmediateRecorder rec;
    // Depth, blending and fog start opposite to what the rectangle needs, so both the change
    // during the draw and the return afterwards are visible.
    const std::pair<uint32_t, uint32_t> before[] = {
        {D3DRS_ZENABLE, 1}, {D3DRS_ZWRITEENABLE, 1}, {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_FOGENABLE, 1}};
    for (auto [s, v] : before) rec.renderStates[s] = v;
    rec.stageStates[{0, D3DTSS_COLOROP}] = D3DTOP_MODULATE;
    rec.stageStates[{0, D3DTSS_COLORARG1}] = D3DTA_TEXTURE;
    rec.fvf = 0x152;

    const rend::ScreenRect r = rect(10, 20, 30, 40, 0x80FF0000, 0.25f, 0.5f);
    rend::ImmediateDrawTally tally;
    // The flag asks for fog to be turned on again after the draw; the textured test passes false
    // and sees no such call.
    rend::drawScreenRect(rec, r, true, tally);

    ASSERT_EQ(rec.draws.size(), 1u);
    const auto& d = rec.draws[0];
    EXPECT_EQ(d.type, uint32_t(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(d.primitives, 2u);
    EXPECT_EQ(d.fvf, rend::kScreenVertexFVF);
    EXPECT_EQ(d.texture, "none");
    EXPECT_EQ(d.rs(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.rs(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
    EXPECT_EQ(d.rs(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(d.rs(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(d.rs(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(d.rs(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(d.tss(0, D3DTSS_COLORARG1), uint32_t(D3DTA_DIFFUSE));
    EXPECT_EQ(d.tss(0, D3DTSS_COLOROP), uint32_t(D3DTOP_SELECTARG1));
    EXPECT_EQ(d.tss(0, D3DTSS_ALPHAARG1), uint32_t(D3DTA_DIFFUSE));
    EXPECT_EQ(d.tss(0, D3DTSS_ALPHAOP), uint32_t(D3DTOP_SELECTARG1));
    // Strip order: top left, top right, bottom left, bottom right. The right edge is 10 + 30 = 40
    // and the bottom is 20 + 40 = 60.
    const float expected[4][4] = {{10, 20, 0.25f, 0.5f}, {40, 20, 0.99999f, 0.5f}, {10, 60, 0.25f, 0.99999f}, {40, 60, 0.99999f, 0.99999f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ScreenVertex& v = d.vertex<ScreenVertex>(i);
        EXPECT_EQ(v.x, expected[i][0]);
        EXPECT_EQ(v.y, expected[i][1]);
        EXPECT_EQ(v.u, expected[i][2]);  // 1.0 stops just short of the edge
        EXPECT_EQ(v.v, expected[i][3]);
        EXPECT_EQ(v.z, 1.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.colour, 0x80FF0000u);
    }

    // Whatever is drawn next finds the states it had: depth tested, not blended, fog on again.
    for (auto [s, v] : before) EXPECT_EQ(rec.getRenderState(s), v) << "render state " << s;
    EXPECT_EQ(rec.getTextureStageState(0, D3DTSS_COLOROP), uint32_t(D3DTOP_MODULATE));
    EXPECT_EQ(rec.getTextureStageState(0, D3DTSS_COLORARG1), uint32_t(D3DTA_TEXTURE));
    EXPECT_EQ(rec.fvf, 0x152u);
    EXPECT_EQ(tally.draws, 1);
    EXPECT_EQ(tally.primitives, 2);
}

TEST(ScreenRect, TexturedUsesTheStatesItFinds)
{
    ImmediateRecorder rec;
    rec.renderStates[D3DRS_FOGENABLE] = 1;
    rend::ScreenRect r;
    r.texture = namedTexture("panel.tga");
    r.width = r.height = 8;
    rend::ImmediateDrawTally tally;
    rend::drawScreenRect(rec, r, false, tally);
    // The full call list proves that blending and depth are left alone. 324 is the vertex format
    // of a transformed position, a colour and one texture coordinate pair, state 28 is the fog
    // switch, 5 is a triangle strip, and the format found, 0, is put back last.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"fvf 324", "rs 28 0", "tex 0 panel.tga", "draw 5 x 2", "fvf 0"}));
    EXPECT_EQ(rec.draws[0].vertex<ScreenVertex>(3).u, 0.99999f);
}

TEST(ScreenLine, OffsetIsPerpendicularWithTheFullWidth)
{
    // The vertical offset changes sign with the direction but the horizontal one does not. In the
    // shallow row the length is sqrt(4/5 + 16/5) = 2, the full width and not half of it.
    const struct {
        const char* what;
        float x0, y0, x1, y1;
        float dx, dy;  ///< expected offset for width 2
    } cases[] = {
        {"vertical, going down", 5, 0, 5, 10, 2, 0},
        {"vertical, going up", 5, 10, 5, 0, -2, 0},
        {"horizontal, to the right", 0, 5, 10, 5, 0, 2},
        {"horizontal, to the left", 10, 5, 0, 5, 0, 2},
        {"diagonal", 0, 0, 10, 10, -std::sqrt(2.0f), std::sqrt(2.0f)},
        {"shallow", 0, 0, 10, 5, -2 / std::sqrt(5.0f), 4 / std::sqrt(5.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float dx = 0, dy = 0;
        rend::screenLineOffset(c.x0, c.y0, c.x1, c.y1, 2.0f, dx, dy);
        EXPECT_NEAR(dx, c.dx, 1e-5f);
        EXPECT_NEAR(dy, c.dy, 1e-5f);
        // The dot product with the line is zero when the offset is perpendicular; for the shallow
        // line -20/√5 + 20/√5 = 0.
        EXPECT_NEAR(dx * (c.x1 - c.x0) + dy * (c.y1 - c.y0), 0.0f, 1e-4f);
    }
}

TEST(ScreenLine, DrawsATexturedQuadOrNothingWithoutItsTexture)
{
    ImmediateRecorder rec;
    rend::ImmediateDrawTally tally;
    rend::drawScreenLine(rec, TexturePtr(), 0, 0, 10, 0, 3, 0xFFFFFFFF, true, tally);
    // Not even a state change may be recorded, as the missing texture has to be noticed before
    // anything is touched.
    EXPECT_TRUE(rec.calls.empty());

    rend::drawScreenLine(rec, namedTexture(rend::kScreenLineTexture), 5, 0, 5, 10, 3, 0xFF00FF00, true, tally);
    ASSERT_EQ(rec.draws.size(), 1u);
    const auto& d = rec.draws[0];
    EXPECT_EQ(d.type, uint32_t(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(d.texture, rend::kScreenLineTexture);
    // The strip's winding depends on the direction: lines to the right and to the left get the
    // same downward offset, so with culling on one of them would vanish.
    EXPECT_EQ(d.rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
    EXPECT_EQ(d.rs(D3DRS_FOGENABLE), 0u);
    // The offset for width 3 is (3, 0), so the band lies wholly on one side, from x = 5 to 8. u
    // runs across the band and v along it.
    const float expected[4][4] = {{5, 0, 0, 0}, {8, 0, 1, 0}, {5, 10, 0, 1}, {8, 10, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ScreenVertex& v = d.vertex<ScreenVertex>(i);
        EXPECT_EQ(v.x, expected[i][0]);
        EXPECT_EQ(v.y, expected[i][1]);
        EXPECT_EQ(v.u, expected[i][2]);
        EXPECT_EQ(v.v, expected[i][3]);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.colour, 0xFF00FF00u);
    }
    EXPECT_EQ(rec.getRenderState(D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(tally.draws, 1);
}

TEST(ScreenOverlayPixels, BlendedRectAndDiagonalLineWithTheGameTexture)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    Device* dev = r.t->device.get();
    CTextureContainer textures;
    // Reads the game's own texture from the source tree and reports a missing file as false, which
    // makes the ASSERT on the line texture fail.
    CTextureContainer::setFileReader([](const std::string& name, std::vector<uint8_t>& bytes) {
        std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/" + name, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    });
    rend::ImmediateDevice* immediate = rend::ImmediateDevice::current();
    ASSERT_NE(immediate, nullptr);
    rend::ImmediateDrawTally tally;

    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    rend::drawScreenRect(*immediate, rect(0, 0, 4, 4, 0x80FF0000), false, tally);
    // Fetches the rendered frame; at() below looks at the pixels from this call, so it is repeated
    // after the next draw.
    r.t->read();
    // Alpha 0x80 over black leaves 255 × 128/255 = 128 in red; the tolerance of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(int((r.t->at(1, 1) >> 16) & 0xFF), 0x80, 2);  // half red over black
    // 9 is neither on nor off, so a query that wrote nothing would fail the checks.
    uint32_t blend = 9, depth = 9;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    dev->GetRenderState(D3DRS_ZENABLE, &depth);
    EXPECT_EQ(blend, 0u);
    EXPECT_EQ(depth, 1u);

    TexturePtr line = textures.GetTexture(rend::kScreenLineTexture);
    ASSERT_TRUE(line);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The offset is about (-2.1, 2.1), so the band lies below and to the left of the line. Halfway
    // along, its centre is (7 - 1.06, 7 + 1.06), which falls near pixel (6, 8), while (8, 6) lies
    // on the empty side.
    rend::drawScreenLine(*immediate, line, 2, 2, 12, 12, 3, 0xFFFFFFFF, false, tally);
    r.t->read();
    EXPECT_EQ(r.t->at(6, 8), 0xFFFFFFFFu);  // the middle of the band, a quarter turn from the line
    EXPECT_EQ(r.t->at(8, 6), 0xFF000000u);  // the other side stays clear
    CTextureContainer::setFileReader(nullptr);
}

TEST(SceneOverlays, CountIntoTheFrameStatisticsAndBringTheScenesFogBack)
{
    scenetest::SceneFixture f;
    scenetest::TestScene scene;
    scene.setFog(true, 0xFF808080, 0.01f);
    // The static overlay functions take no device, yet their draws land in this recorder, so it
    // has to exist before they are called.
    ImmediateRecorder rec;
    // This counter is shared by all scenes and may hold earlier draws. The primitive count belongs
    // to the scene and is compared with its value beforehand instead.
    CSceneManager::immediateDrawCalls() = 0;
    const int32_t primitivesBefore = scene.getPrimitiveCount();

    rend::ScreenRect withScene = rect(0, 0, 8, 8, 0xFFFFFFFF);
    // Through this pointer the draw reaches the scene's fog setting and primitive count.
    withScene.sceneManager = &scene;
    CSceneManager::drawScreenRect(withScene);
    EXPECT_EQ(rec.getRenderState(D3DRS_FOGENABLE), 1u);
    rend::ScreenRect alone = rect(0, 0, 8, 8, 0xFFFFFFFF);
    CSceneManager::drawScreenRect(alone);
    EXPECT_EQ(rec.getRenderState(D3DRS_FOGENABLE), 0u);  // no scene, no fog to bring back
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), 2);
    // Two triangles come from the first rectangle; the one without a scene adds to the shared draw
    // count alone.
    EXPECT_EQ(scene.getPrimitiveCount(), primitivesBefore + 2);

    // Without the texture container there is no line texture, so nothing is drawn.
    CSceneManager::drawScreenLine(&scene, 0, 0, 10, 10, 2, 0xFFFFFFFF);
    EXPECT_EQ(rec.draws.size(), 2u);
    // A line that is not drawn must not be counted either.
    EXPECT_EQ(CSceneManager::immediateDrawCalls(), 2);
}
