/** @file DebugDrawTest.cpp Debug lines drawn in chunks, circles and boxes, texts and the keep-lines switch. */
#include <gtest/gtest.h>

#include "render/RenderTestSupport.h"
#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "render/draw/DebugDraw.h"
#include "core/diag/Profiler.h"
#include "render/device/RenderDevice.h"
#include "render/scene/VisibilityMgr.h"

#include <functional>
#include <string>

using rendtest::RenderFixture;

namespace {

// Just enough of an effect for coloured lines: it takes a position and a colour for each vertex
// and passes the colour through. The fixture serves it under the name that DebugDraw::init needs
// to find.
const char* kDebugEffect = R"(FxHeader { Params { mViewProj } Techs { compile debug (); } }
shared float4x4 mViewProj;
glsl { VARYING vec4 vColour; }
vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_COLOR0) in vec4 inColour;
void vsMain() { gl_Position = vec4(inPos, 1.0) * mViewProj; vColour = inColour; }
}
fragment { void psMain() { tv_FragColor = vColour; } }
technique Opaque { pass P0 { VertexShader = vsMain; PixelShader = psMain; } }
)";

// Supplies the effect and a text drawer that records instead of drawing. It does not call init, so
// a test can also check what happens before it.
struct DebugFixture : RenderFixture {
    std::vector<std::wstring> shown;
    DebugFixture()
    {
        files.files["debug.ofx"] = kDebugEffect;
        // Captures this fixture, so the destructor has to remove it again. The font and colour are
        // checked on every text shown.
        DebugDraw::setTextDrawer([this](const char* font, int, int32_t, int32_t, const std::wstring& t, uint32_t colour) {
            EXPECT_STREQ(font, "ArialUnicodeMS10");
            EXPECT_EQ(colour, 0xFFFFFFFFu);
            shown.push_back(t);
        });
    }
    ~DebugFixture()
    {
        // Runs before the base fixture is torn down, while the device that the debug buffers
        // belong to still exists.
        DebugDraw::shutdown();
        DebugDraw::setTextDrawer(nullptr);
    }
    std::vector<std::string> draws()
    {
        std::vector<std::string> out;
        // Keeps the draw calls only and cuts them before the effect's name, so that "dp 2 start 0
        // prims 452 debug" and anything after it compares as "dp 2 start 0 prims 452".
        for (const auto& c : device.calls)
            if (c.rfind("dp", 0) == 0) out.push_back(c.substr(0, c.find(" debug")));
        return out;
    }
};

} // namespace

TEST(DebugDraw, DrawsLinesInChunksOf1024)
{
    // 2500 lines make 1024 + 1024 + 452. An exact 1024 is not followed by an empty draw, and no
    // lines mean no draw at all.
    const struct { int lines; std::vector<std::string> draws; } cases[] = {
        {2500, {"dp 2 start 0 prims 1024", "dp 2 start 0 prims 1024", "dp 2 start 0 prims 452"}},
        {1024, {"dp 2 start 0 prims 1024"}},
        {1, {"dp 2 start 0 prims 1"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        DebugFixture f;
        DebugDraw::init();
        ASSERT_TRUE(DebugDraw::initialised());
        for (int i = 0; i < c.lines; ++i) DebugDraw::addLine(Vector3(0, 0, 0), Vector3(1, 1, 1), Colour(1, 0, 0, 1));
        // Drops whatever init did on the device, leaving only the calls of the flush.
        f.device.calls.clear();
        DebugDraw::flush();
        EXPECT_EQ(f.draws(), c.draws);
        EXPECT_TRUE(DebugDraw::lines().empty());
    }
}

TEST(DebugDraw, ShapesAndColours)
{
    DebugFixture f;
    DebugDraw::addCircles(Vector3(1, 2, 3), 2.f, Colour(0, 1, 0, 1), Quaternion::IDENTITY);
    ASSERT_EQ(DebugDraw::lines().size(), 40u);
    const auto& first = DebugDraw::lines()[0];
    EXPECT_FLOAT_EQ(first.start.x, 1.f);
    EXPECT_FLOAT_EQ(first.start.z, 5.f);    // (r sin 0, 0, r cos 0) + centre
    // Packed as alpha, red, green, blue from the top byte down, so opaque green is FF 00 FF 00.
    EXPECT_EQ(first.start.colour, 0xFF00FF00u);
    // Point 5 is a quarter turn, sin 90 = 1, so the step is 18 degrees and 20 steps close a
    // circle.
    Vector3 p = DebugDraw::circlePoint(5, 2.f, Quaternion::IDENTITY, Vector3(0, 0, 0));
    EXPECT_NEAR(p.x, 2.f, 1e-5);
    EXPECT_NEAR(p.z, 0.f, 1e-5);
    DebugDraw::addBox(Vector3(0, 0, 0), Vector3(1, 1, 1), Colour(1, 1, 1, 1));
    // The box adds its 12 edges to the 40 circle lines.
    EXPECT_EQ(DebugDraw::lines().size(), 52u);
    // Before init nothing is drawn and the lists keep what was queued.
    DebugDraw::addText(1, 2, L"kept");
    DebugDraw::flush();
    EXPECT_EQ(DebugDraw::lines().size(), 52u);
    EXPECT_EQ(DebugDraw::texts().size(), 1u);
    EXPECT_TRUE(f.shown.empty());
}

TEST(DebugDraw, KeepLinesSwitchRedrawsLinesButNotTexts)
{
    DebugFixture f;
    DebugDraw::init();
    // A global switch, so it is put back below before the test ends.
    cvars::d_debugInstNoClear->value.b = true;
    DebugDraw::addLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Colour(1, 1, 1, 1));
    DebugDraw::addText(10, 20, L"once");
    DebugDraw::flush();
    // The second flush finds the line still queued and draws it again, but the text list was
    // emptied by the first.
    DebugDraw::flush();
    cvars::d_debugInstNoClear->value.b = false;
    EXPECT_EQ(f.draws().size(), 2u);
    EXPECT_EQ(f.shown, std::vector<std::wstring>{L"once"});
    // With the switch off again, this flush is the one that empties the lines.
    DebugDraw::flush();
    EXPECT_TRUE(DebugDraw::lines().empty());
}

namespace {

/// Calls of `scope` in one frame, timed with its parent scope `parent` selected.
uint32_t callsBelow(const char* parent, const char* scope, const std::function<void()>& work)
{
    work();  // the scopes' nodes exist once their code has run
    Profiler_InstallCallbacks();
    // Selected before the frame begins, so that the whole measured frame is timed below this
    // scope.
    cvars::d_profile->setString(parent);
    Profiler_BeginFrame();
    work();
    Profiler_EndFrame();
    // Stays 0 when the scope is not among the active nodes, so a renamed or missing scope fails
    // the caller's check.
    uint32_t calls = 0;
    for (int i = 0; i < Profiler_ActiveCount(); ++i)
        if (std::string(Profiler_ActiveNode(i)->name) == scope) calls = Profiler_ActiveNode(i)->lastCalls;
    // Clears the selection, which would otherwise carry over to whatever is profiled next.
    cvars::d_profile->setString("");
    return calls;
}

}  // namespace

TEST(DebugDraw, TheRenderersFramePiecesAreProfiledUnderTheirNames)
{
    {
        DebugFixture f;
        DebugDraw::init();
        // Queues its own lines each time, because the work runs twice and every flush empties the
        // list.
        const auto flush = [] {
            for (int i = 0; i < 2500; ++i) DebugDraw::addLine(Vector3(0, 0, 0), Vector3(1, 1, 1), Colour(1, 0, 0, 1));
            DebugDraw::flush();
        };
        EXPECT_EQ(callsBelow("debuginst collect", "debuginst collectCycle", flush), 3u);  // one per chunk of 1024
    }
    // The top-level scopes: timed when nothing is selected.
    EXPECT_EQ(callsBelow("", "render clearTargets", [] { rend::Render::clearTargets(0, 0); }), 1u);
    EXPECT_EQ(callsBelow("", "render presentScene", [] { rend::Render::presentScene(); }), 1u);
    // The tree keeps a pointer to the object, whose position lies within the given box.
    Scene::LOctree tree(Scene::OctBox{0.0f, 1024.0f, -256.0f, 256.0f, -1024.0f, 0.0f}, 6);
    Scene::Visible object;
    object.centre = Vector3(10, 10, -10);
    object.radius = 4;
    tree.insert(&object);
    // The update runs twice, once to create the node and once in the measured frame, and only the
    // second is counted.
    EXPECT_EQ(callsBelow("", "loctree update", [&] { tree.update(&object); }), 1u);
    // Locals are destroyed in reverse order, so the object goes before the tree and has to be
    // taken out first.
    tree.remove(&object);
}
