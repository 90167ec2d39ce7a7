/** @file DebugDraw.cpp Immediate debug drawing. */
#include "render/draw/DebugDraw.h"
#include "core/diag/Profiler.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "render/draw/BufferPool.h"
#include "render/draw/DrawQueue.h"
#include "render/effects/EffectFile.h"
#include "render/device/RenderLog.h"

namespace {

// Collects coloured world-space lines and screen texts and draws them together on request. Boxes
// and circles are broken down into plain lines, so one vector holds everything that goes to the
// vertex buffer. The flush copies that vector in chunks into a dynamic vertex region, has the draw
// queue's immediate item draw each chunk, and then passes the texts to the installed drawer. All
// state sits in one function-local static, and nothing is drawn until init has succeeded.
struct State {
    std::vector<DebugDraw::Line> lines;
    std::vector<DebugDraw::Text> texts;
    bool initialised = false;
    rend::PoolRegion* region = nullptr;
    std::unique_ptr<rend::EffectMaterial> material;
    DebugDraw::TextDrawer drawer;
    int format = -1;
};

State& st()
{
    static State s;
    return s;
}

// One twentieth of a full turn in radians (2 * pi / 20), matching the 20 segments of each circle.
constexpr float kStep = 0.31415927f;

} // namespace


void DebugDraw::init()
{
    State& s = st();
    if (s.initialised) return;
    rend::VertexFormat f;
    // The elements must mirror DebugDraw::Vertex, three floats and then a packed colour, because
    // flush copies lines into the buffer byte for byte.
    f.elements[f.elementCount++] = {rend::kUsagePosition, rend::kFloat3, 0};
    f.elements[f.elementCount++] = {rend::kUsageColour, rend::kD3DColor, 0};
    s.format = rend::VertexPool::registerFormat(f);
    s.region = rend::VertexPool::allocateDynamic(s.format);
    // Leaving before `initialised` is set keeps flush idle and lets a later init try again.
    if (!s.region) {
        rend::logEntry("ERROR", "DebugDraw::init: no dynamic vertex region for debug lines");
        return;
    }
    rend::DrawQueue& q = rend::DrawQueue::instance();
    // Primitive type and stream are set once here; flush changes only the counts for each chunk.
    q.immediateGeometry().clear();
    q.immediateGeometry().setPrimitiveType(rend::Geometry::kLineList);
    q.immediateGeometry().addStream(s.region);
    rend::Effect* e = rend::Effect::get("debug");
    if (!e) rend::logEntry("WARNING", "DebugDraw::init: effect \"debug\" not loaded; debug lines are not drawn");
    s.material = std::make_unique<rend::EffectMaterial>();
    s.material->init("Debug material", e);
    rend::Effect::buildTechniqueRef(q.immediateRef(), s.material.get());
    s.lines.reserve(4096);
    s.texts.reserve(64);
    s.initialised = true;
}

void DebugDraw::shutdown()
{
    State& s = st();
    if (s.region) {
        // The geometry holds its own reference on the region, so it lets go before the reference
        // kept here is released.
        rend::DrawQueue::instance().immediateGeometry().clear();
        rend::VertexPool::release(s.region);
        s.region = nullptr;
    }
    // The technique reference can point at the material, so it is emptied before the material is
    // destroyed.
    rend::DrawQueue::instance().immediateRef() = rend::TechniqueRef();
    s.material.reset();
    s.lines.clear();
    s.texts.clear();
    s.initialised = false;
}

bool DebugDraw::initialised() { return st().initialised; }
const std::vector<DebugDraw::Line>& DebugDraw::lines() { return st().lines; }
const std::vector<DebugDraw::Text>& DebugDraw::texts() { return st().texts; }
void DebugDraw::setTextDrawer(TextDrawer d) { st().drawer = std::move(d); }

void DebugDraw::addLine(const Vector3& a, const Vector3& b, const Colour& colour)
{
    uint32_t c = colour.getAsARGB();
    st().lines.push_back({{a.x, a.y, a.z, c}, {b.x, b.y, b.z, c}});
}

void DebugDraw::addBox(const Vector3& lo, const Vector3& hi, const Colour& colour)
{
    // Corners 0 to 3 go round the low z face and 4 to 7 round the high one, so corner i + 4 lies
    // opposite corner i.
    const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) addLine(p[e[0]], p[e[1]], colour);
}

Vector3 DebugDraw::circlePoint(int i, float r, const Quaternion& q, const Vector3& centre)
{
    // The circle lies in the local XZ plane until rotated: i = 0 gives (0, 0, r) and i = 5, a
    // quarter turn, gives about (r, 0, 0).
    Vector3 v(r * std::sin(static_cast<float>(i) * kStep), 0.f, r * std::cos(static_cast<float>(i) * kStep));
    Vector3 w = q.rotate(v);
    return Vector3(w.x + centre.x, w.y + centre.y, w.z + centre.z);
}

void DebugDraw::addCircles(const Vector3& centre, float r, const Colour& colour, const Quaternion& q)
{
    // The last segment runs from point 19 to point 20, a full turn, which meets point 0 again
    // apart from rounding.
    for (int i = 0; i < 20; ++i) addLine(circlePoint(i, r, q, centre), circlePoint(i + 1, r, q, centre), colour);
    // Same steps in the local YZ plane, giving a second circle at right angles to the first.
    auto second = [&](int i) {
        Vector3 w = q.rotate(Vector3(0.f, r * std::cos(static_cast<float>(i) * kStep), r * std::sin(static_cast<float>(i) * kStep)));
        return Vector3(w.x + centre.x, w.y + centre.y, w.z + centre.z);
    };
    for (int i = 0; i < 20; ++i) addLine(second(i), second(i + 1), colour);
}

void DebugDraw::addText(int32_t x, int32_t y, const std::wstring& text) { st().texts.push_back({x, y, text, 0}); }

void DebugDraw::flush()
{
    State& s = st();
    if (!s.initialised) return;
    PROFILE_SCOPE("debuginst collect");
    rend::DrawQueue& q = rend::DrawQueue::instance();
    rend::DrawDevice* dev = rend::DrawDevice::current();
    size_t done = 0;
    while (done < s.lines.size()) {
        PROFILE_SCOPE("debuginst collectCycle");
        // With 2500 lines the chunks are 1024, 1024 and 452 lines, or 2048, 2048 and 904 vertices.
        size_t n = std::min<size_t>(kChunkLines, s.lines.size() - done);
        void* p = rend::VertexPool::lock(static_cast<uint32_t>(2 * n), s.region);
        // A failed lock ends the drawing of lines for this call; those left over are still cleared
        // below unless the variable keeps them.
        if (!p) break;
        std::memcpy(p, &s.lines[done], n * sizeof(Line));
        if (!dev || !dev->unlockBuffer(s.region->buffer->buffer)) rend::VertexPool::reportUnlockFailure();
        rend::Geometry& g = q.immediateGeometry();
        g.vertexCount = static_cast<uint32_t>(2 * n);
        g.baseVertexIndex = 0;  // the stream itself starts at the locked part of the ring
        g.setPrimitiveCount(static_cast<uint32_t>(n));
        q.drawImmediate();
        done += n;
    }
    // With the variable set, the lines stay queued and are drawn again by later flushes, along
    // with newly added ones. Texts are cleared either way.
    if (!(cvars::d_debugInstNoClear && cvars::d_debugInstNoClear->getBool())) s.lines.clear();
    drawTexts();
}

void DebugDraw::drawTexts()
{
    State& s = st();
    if (rend::DrawDevice* dev = rend::DrawDevice::current()) dev->clearShaders();
    for (const auto& t : s.texts)
        if (s.drawer) s.drawer("ArialUnicodeMS10", 0, t.x, t.y, t.text, 0xFFFFFFFFu);
    s.texts.clear();
}
