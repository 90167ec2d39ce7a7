/** @file Polyline.cpp Building and drawing the outline and fill vertices. */
#include "render/objects/Polyline.h"

#include "render/draw/ImmediateDevice.h"
#include "render/device/RenderLog.h"
#include "render/device/Texture.h"

#include <algorithm>
#include <cmath>

using namespace gfx;

namespace rend {

namespace {

constexpr uint32_t kChunkVertices = 2 * kPolyLineChunkLines;

/// False (and a WARNING naming the caller) when a list holds a coordinate that would spread NaN.
bool allFinite(const std::vector<Vector3>* list, const char* caller, const char* what)
{
    if (!list) return true;
    for (size_t i = 0; i < list->size(); ++i) {
        const Vector3& p = (*list)[i];
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) continue;
        logEntry("WARNING", std::string(caller) + ": " + what + " " + std::to_string(i) +
                                " is not a finite position; the polyline is left empty");
        return false;
    }
    return true;
}

/// The middle of the smallest and largest value, over the points' coordinate `axis`.
float middle(const std::vector<Vector3>& points, float Vector3::*axis)
{
    float lo = points.front().*axis, hi = lo;
    for (const Vector3& p : points) {
        lo = std::min(lo, p.*axis);
        hi = std::max(hi, p.*axis);
    }
    return (lo + hi) * 0.5f;
}

/**
 * Vertices 1..n at the points' x and y with the colour, alternating the far texture
 * coordinate between v (odd) and u (even); vertex n + 1 repeats vertex 1. z is left to the caller.
 */
template <class V>
void placePoints(std::vector<V>& out, const std::vector<Vector3>& points, D3DCOLOR colour, float edge)
{
    const size_t n = points.size();
    out.assign(n + 2, V{});
    for (size_t i = 1; i <= n; ++i) {
        V& v = out[i];
        v.x = points[i - 1].x;
        v.y = points[i - 1].y;
        v.z = 0.0f;
        v.colour = colour;
        (i % 2 ? v.v : v.u) = edge;
    }
    out[n + 1] = out[1];
}

/// Blending that lets the colours' alpha show what lies behind.
void setAlphaBlending(ImmediateDevice& d)
{
    d.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d.setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d.setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

/// Stage 0 gives colour and alpha straight from one argument.
void selectStageArgument(ImmediateDevice& d, uint32_t argument)
{
    d.setTextureStageState(0, D3DTSS_COLORARG1, argument);
    d.setTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d.setTextureStageState(0, D3DTSS_ALPHAARG1, argument);
    d.setTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

TexturePtr fillTextureOf(const PolyLineShape& shape)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (shape.fillTexture.empty() || !textures) return TexturePtr();
    return textures->GetTexture(shape.fillTexture);
}

/// The fill colour comes from the texture factor, whatever the vertices or the texture hold.
void beginFill(ImmediateDevice& d, const PolyLineShape& shape, const TexturePtr& texture)
{
    setAlphaBlending(d);
    d.setTexture(0, texture);
    d.setRenderState(D3DRS_TEXTUREFACTOR, shape.fillColour);
    selectStageArgument(d, D3DTA_TFACTOR);
}

/// One immediate draw, counted as a call (and its primitives when asked); nothing for 0 primitives.
void drawCounted(ImmediateDevice& d, uint32_t type, uint32_t primitives, const void* vertices, uint32_t stride,
                 ImmediateDrawTally& tally, bool countPrimitives)
{
    if (primitives == 0) return;
    d.drawPrimitiveUP(type, primitives, vertices, stride);
    ++tally.draws;
    if (countPrimitives) tally.primitives += int(primitives);
}

} // namespace

std::vector<LineChunk> outlineChunks(uint32_t count)
{
    std::vector<LineChunk> chunks;
    const uint32_t full = count / kChunkVertices;
    for (uint32_t i = 0; i < full; ++i) chunks.push_back({1 + i * kChunkVertices, kPolyLineChunkLines});
    const uint32_t rest = count % kChunkVertices;
    if (rest / 2) chunks.push_back({count + 1 - rest, rest / 2});
    return chunks;
}

void PolyLineShape::setPoints(const std::vector<Vector3>* points, const std::vector<Vector3>* triangles)
{
    outlineVertices.clear();
    triangleVertices.clear();
    // Counts go with the vectors: a stale triangle count would make the fill read past an empty list.
    triangleCount = 0;
    outlineCount = 0;
    if (!allFinite(points, "CPolyLineRenderObject::setPoints", "point") ||
        !allFinite(triangles, "CPolyLineRenderObject::setPoints", "triangle vertex"))
        return;
    const uint32_t n = points ? uint32_t(points->size()) : 0;
    outlineCount = n;
    if (n == 0) return;

    placePoints(outlineVertices, *points, outlineColour, kPolyLineEdgeCoordinate);
    for (size_t i = 1; i <= n; ++i) outlineVertices[i].z = (*points)[i - 1].z;
    outlineVertices[n + 1].z = outlineVertices[1].z;
    outlineCount = n + 1;

    PolyVertex& centre = outlineVertices[0];
    centre.x = middle(*points, &Vector3::x);
    centre.y = points->front().y;
    centre.z = middle(*points, &Vector3::z);
    centre.colour = outlineColour;

    if (!triangles) return;
    triangleVertices.resize(triangles->size());
    for (size_t i = 0; i < triangles->size(); ++i) {
        const Vector3& p = (*triangles)[i];
        triangleVertices[i] = PolyVertex{p.x, p.y, p.z, outlineColour, 0.0f, 0.0f};
    }
    triangleCount = uint32_t(triangles->size());
}

void PolyLineShape::dropRepeatedEndPoint()
{
    if (outlineCount < 3 || outlineCount >= outlineVertices.size()) return;
    const PolyVertex& last = outlineVertices[outlineCount];
    const PolyVertex& first = outlineVertices[1];
    if (last.x == first.x && last.y == first.y && last.z == first.z) --outlineCount;
}

void PolyLineShape::draw(ImmediateDevice& d, const D3DMATRIX& world, ImmediateDrawTally& tally)
{
    if (outlineCount == 0 || outlineVertices.empty()) return;
    d.setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const uint32_t savedFVF = d.getFVF();

    // Never past the vectors, whatever the counts say.
    const uint32_t count = std::min<uint32_t>(outlineCount, uint32_t(outlineVertices.size()) - 1);
    const uint32_t triangles = std::min<uint32_t>(triangleCount, uint32_t(triangleVertices.size()));
    if (colourChanged) {
        for (uint32_t i = 0; i <= count; ++i) outlineVertices[i].colour = outlineColour;
        for (PolyVertex& v : triangleVertices) v.colour = outlineColour;
        colourChanged = false;
    }

    const auto drawOutline = [&] {
        d.setFVF(kPolyVertexFVF);
        setAlphaBlending(d);
        d.setRenderState(D3DRS_ZENABLE, depthTest);
        d.setWorldTransform(world);
        d.setTexture(0, TexturePtr());
        if (outlineLoop) {
            // The fill may have gone first and left the texture factor selected: the rim takes its own colour.
            selectStageArgument(d, D3DTA_DIFFUSE);
            // Vertices 1..count, the last repeating the first: a strip that closes. Long ones go out in
            // chunks that share their end vertex, so no side is left out between two calls.
            for (uint32_t first = 1; first < count; first += kPolyLineChunkLines) {
                const uint32_t lines = std::min<uint32_t>(kPolyLineChunkLines, count - first);
                drawCounted(d, D3DPT_LINESTRIP, lines, &outlineVertices[first], sizeof(PolyVertex), tally, false);
            }
        } else {
            for (const LineChunk& c : outlineChunks(count))
                drawCounted(d, D3DPT_LINELIST, c.lines, &outlineVertices[c.firstVertex], sizeof(PolyVertex), tally,
                            false);
        }
    };
    const auto drawFill = [&] {
        d.setFVF(kPolyVertexFVF);
        // Going before its rim, the fill sets the depth test the rim would have set.
        if (outlineLoop) d.setRenderState(D3DRS_ZENABLE, depthTest);
        // The fill sits where the outline sits even when the outline is switched off.
        d.setWorldTransform(world);
        TexturePtr texture = fillTextureOf(*this);
        beginFill(d, *this, texture);
        if (triangles)
            drawCounted(d, D3DPT_TRIANGLELIST, triangles / 3, triangleVertices.data(), sizeof(PolyVertex), tally, true);
        else
            drawCounted(d, D3DPT_TRIANGLEFAN, count - 1, outlineVertices.data(), sizeof(PolyVertex), tally, true);
    };

    const bool filled = fill && (plainFill || !fillTexture.empty());
    // A closed loop is a rim around its fill: the fill goes first so that the rim stays whole on top of it.
    if (outlineLoop && filled) drawFill();
    if (outline) drawOutline();
    if (filled && !outlineLoop) drawFill();

    d.setFVF(savedFVF);
}

void ScreenPolyLine::setPoints(PolyLineShape& shape, const std::vector<Vector3>* points,
                               const std::vector<Vector3>* triangles)
{
    vertices.clear();
    triangleVertices.clear();
    shape.outlineCount = 0;
    shape.triangleCount = 0;
    if (!allFinite(points, "CPolyLineScreenRenderObject::setPoints", "point") ||
        !allFinite(triangles, "CPolyLineScreenRenderObject::setPoints", "triangle vertex"))
        return;
    const uint32_t n = points ? uint32_t(points->size()) : 0;
    if (n == 0) return;

    placePoints(vertices, *points, shape.outlineColour, 1.0f);
    ScreenVertex& centre = vertices[0];
    centre.x = middle(*points, &Vector3::x);
    centre.y = middle(*points, &Vector3::y);
    centre.z = 0.0f;
    centre.colour = shape.outlineColour;
    shape.outlineCount = n;

    if (!triangles) return;
    triangleVertices.resize(triangles->size());
    for (size_t i = 0; i < triangles->size(); ++i) {
        ScreenVertex& v = triangleVertices[i];
        v.x = (*triangles)[i].x;
        v.y = (*triangles)[i].y;
        v.z = 0.0f;
        v.colour = shape.outlineColour;
    }
    shape.triangleCount = uint32_t(triangles->size());
}

bool ScreenPolyLine::inViewport(const PolyLineShape& shape, float width, float height) const
{
    const size_t n = std::min<size_t>(shape.outlineCount, vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const ScreenVertex& v = vertices[i];
        if (v.x >= 0.0f && v.x <= width && v.y >= 0.0f && v.y <= height) return true;
    }
    return false;
}

void ScreenPolyLine::draw(PolyLineShape& shape, ImmediateDevice& d, ImmediateDrawTally& tally)
{
    if (vertices.size() < 3) return;
    // n segments from vertex 1 end on the repeated first point, so the strip closes.
    const uint32_t n = std::min<uint32_t>(shape.outlineCount, uint32_t(vertices.size()) - 2);
    if (n == 0) return;
    const uint32_t savedFVF = d.getFVF();
    if (shape.colourChanged) {
        for (ScreenVertex& v : vertices) v.colour = shape.outlineColour;
        shape.colourChanged = false;
    }

    if (shape.outline) {
        d.setRenderState(D3DRS_DEPTHBIAS, 1);
        selectStageArgument(d, D3DTA_DIFFUSE);
        // Position and colour only; the vertices keep their full stride.
        d.setFVF(kScreenLineFVF);
        drawCounted(d, D3DPT_LINESTRIP, n, &vertices[1], sizeof(ScreenVertex), tally, true);
        d.setRenderState(D3DRS_DEPTHBIAS, 0);
    }

    if (shape.fill) {
        d.setFVF(kScreenVertexFVF);
        d.setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        TexturePtr texture = fillTextureOf(shape);
        beginFill(d, shape, texture);
        const uint32_t triangles = std::min<uint32_t>(shape.triangleCount, uint32_t(triangleVertices.size()));
        if (triangles)
            drawCounted(d, D3DPT_TRIANGLELIST, triangles / 3, triangleVertices.data(), sizeof(ScreenVertex), tally, true);
        else
            drawCounted(d, D3DPT_TRIANGLEFAN, n - 1, vertices.data(), sizeof(ScreenVertex), tally, true);
    }

    d.setFVF(savedFVF);
}

} // namespace rend
