/** @file SceneDebug.cpp Memory statistics lines, the allocation dump switch, and screen rectangles and lines. */
#include "render/scene/SceneDebug.h"

#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "core/memory/Memory.h"
#include "core/diag/Profiler.h"
#include "render/draw/ImmediateDevice.h"

#include <cmath>

using namespace gfx;

namespace rend {

namespace {

// Windows' wide printf took %S for a narrow label; the C library's wide printf takes %s.
constexpr const wchar_t* kStatLine = L"%-20s\t%-d";

struct DebugInfoState {
    bool callbacksInstalled = false;
    bool dumpToggle = true;
    int memoryGroup = -1, allocsGroup = -1, frameGroup = -1;
};

DebugInfoState& debugState()
{
    static DebugInfoState s;
    return s;
}

/// A screen vertex with z and reciprocal w as the overlays use them.
ScreenVertex screenVertex(float x, float y, float z, D3DCOLOR colour, float u, float v)
{
    ScreenVertex s;
    s.x = x;
    s.y = y;
    s.z = z;
    s.rhw = 1.0f;
    s.colour = colour;
    s.u = u;
    s.v = v;
    return s;
}

/// One quad as a strip, counted; the screen-vertex format around it and fog off while it draws.
void drawQuad(ImmediateDevice& d, const ScreenVertex (&quad)[4], const TexturePtr& texture, bool fogOn,
              ImmediateDrawTally& tally)
{
    const uint32_t savedFVF = d.getFVF();
    d.setFVF(kScreenVertexFVF);
    d.setRenderState(D3DRS_FOGENABLE, 0);
    d.setTexture(0, texture);
    d.drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    ++tally.draws;
    tally.primitives += 2;
    d.setFVF(savedFVF);
    if (fogOn) d.setRenderState(D3DRS_FOGENABLE, 1);
}

} // namespace

void writeMemoryStatistics()
{
    DebugInfoState& s = debugState();
    if (s.memoryGroup < 0) {
        s.memoryGroup = DebugStats_GetGroup("memory");
        s.allocsGroup = DebugStats_GetGroup("allocs");
        s.frameGroup = DebugStats_GetGroup("memory/f");
    }
    MemoryStats current, allocated;
    Mem_GetStats(current, allocated);
    // The frame records are read and cleared on every call, shown or not, so they always cover one frame.
    MemoryStats frameAllocs, frameFrees;
    Mem_GetFrameStats(frameAllocs, frameFrees);
    Mem_ClearFrameStats();
    const struct { int group; const char* label; int32_t value; } lines[] = {
        {s.memoryGroup, "num allocs", current.count},
        {s.memoryGroup, "allocated", current.total},
        {s.allocsGroup, "num allocs", allocated.count},
        {s.allocsGroup, "allocated", allocated.total},
        {s.allocsGroup, "max allocation", allocated.largest},
        {s.allocsGroup, "min allocation", allocated.smallest},
        {s.frameGroup, "num allocs", frameAllocs.count},
        {s.frameGroup, "allocated", frameAllocs.total},
        {s.frameGroup, "num frees", frameFrees.count},
        {s.frameGroup, "freed", frameFrees.total},
        {s.frameGroup, "max allocation", frameAllocs.largest},
        {s.frameGroup, "min allocation", frameAllocs.smallest},
    };
    for (const auto& l : lines) DebugStats_AddLine(l.group, kStatLine, l.label, int(l.value));
}

void stepAllocFrameDump()
{
    CVar* dump = cvars::i_allocFrameDump;
    if (!dump || !dump->getBool()) return;
    DebugInfoState& s = debugState();
    if (s.dumpToggle) {
        s.dumpToggle = false;
        return;
    }
    dump->setInt(0);  // tells the change callback, when there is one
    s.dumpToggle = true;
}

void renderSceneDebugInfo()
{
    writeMemoryStatistics();
    stepAllocFrameDump();
    DebugInfoState& s = debugState();
    if (!s.callbacksInstalled) {
        s.callbacksInstalled = true;
        Profiler_InstallCallbacks();
    }
    Profiler_Draw();
    DebugStats_Draw();
}

void drawScreenRect(ImmediateDevice& d, const ScreenRect& r, bool fogOn, ImmediateDrawTally& tally)
{
    struct Saved { bool stage; uint32_t type, value; };
    Saved saved[10];
    int savedCount = 0;
    if (!r.texture) {
        const struct { bool stage; uint32_t type, value; } flat[] = {
            {false, D3DRS_ALPHABLENDENABLE, 1},
            {false, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
            {false, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
            {true, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
            {true, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
            {true, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
            {true, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
            {false, D3DRS_ZENABLE, 0},
            {false, D3DRS_ZWRITEENABLE, 0},
        };
        // The previous values go back after the draw, so whatever is drawn next is not blended or undepth-tested by accident.
        for (const auto& f : flat) {
            saved[savedCount++] = {f.stage, f.type, f.stage ? d.getTextureStageState(0, f.type) : d.getRenderState(f.type)};
            if (f.stage)
                d.setTextureStageState(0, f.type, f.value);
            else
                d.setRenderState(f.type, f.value);
        }
    }
    // Exactly 1 would sample the texture's far edge, which wraps to the first texels.
    const float uR = r.uR == 1.0f ? kPolyLineEdgeCoordinate : r.uR;
    const float vB = r.vB == 1.0f ? kPolyLineEdgeCoordinate : r.vB;
    const ScreenVertex quad[4] = {
        screenVertex(r.x, r.y, 1.0f, r.colour, r.uL, r.vT),
        screenVertex(r.x + r.width, r.y, 1.0f, r.colour, uR, r.vT),
        screenVertex(r.x, r.y + r.height, 1.0f, r.colour, r.uL, vB),
        screenVertex(r.x + r.width, r.y + r.height, 1.0f, r.colour, uR, vB),
    };
    drawQuad(d, quad, r.texture, fogOn, tally);
    for (int i = savedCount - 1; i >= 0; --i) {
        if (saved[i].stage)
            d.setTextureStageState(0, saved[i].type, saved[i].value);
        else
            d.setRenderState(saved[i].type, saved[i].value);
    }
}

void screenLineOffset(float x0, float y0, float x1, float y1, float width, float& dx, float& dy)
{
    constexpr float kPi = 3.14159265358979f;
    float angle;
    if (std::fabs(x1 - x0) < 0.0001f)
        angle = y0 < y1 ? 0.0f : kPi;
    else
        // Perpendicular to the line: at slope 0 this is a quarter turn (+y), and the quad keeps
        // its full width at every slope instead of folding flat on the diagonals.
        angle = kPi / 2.0f + std::atan((y1 - y0) / (x1 - x0));
    dx = std::cos(angle) * width;
    dy = std::sin(angle) * width;
}

void drawScreenLine(ImmediateDevice& d, const TexturePtr& lineTexture, float x0, float y0, float x1, float y1,
                    float width, D3DCOLOR colour, bool fogOn, ImmediateDrawTally& tally)
{
    if (!lineTexture) return;
    float dx = 0.0f, dy = 0.0f;
    screenLineOffset(x0, y0, x1, y1, width, dx, dy);
    const ScreenVertex quad[4] = {
        screenVertex(x0, y0, 0.0f, colour, 0.0f, 0.0f),
        screenVertex(x0 + dx, y0 + dy, 0.0f, colour, 1.0f, 0.0f),
        screenVertex(x1, y1, 0.0f, colour, 0.0f, 1.0f),
        screenVertex(x1 + dx, y1 + dy, 0.0f, colour, 1.0f, 1.0f),
    };
    d.setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    drawQuad(d, quad, lineTexture, fogOn, tally);
}

} // namespace rend
