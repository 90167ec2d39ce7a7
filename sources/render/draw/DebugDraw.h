/** @file DebugDraw.h Immediate debug drawing: world-space lines, boxes and circles, and screen texts. */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/maths/Colour.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

namespace rend { class EffectMaterial; }

/**
 * Debug views anywhere in the game queue lines and texts during a frame; the
 * scene manager's render pass draws them with `flush` and clears them.
 * Lines go out in chunks of at most 1024 through one dynamic vertex region and
 * the renderer's immediate draw item with the effect "debug".
 */
class DebugDraw {
public:
    struct Vertex { float x, y, z; uint32_t colour; };
    struct Line { Vertex start, end; };
    struct Text { int32_t x, y; std::wstring text; uint32_t reserved; };

    static constexpr int kChunkLines = 1024;

    static void init();
    static void shutdown();
    static bool initialised();
    static void addLine(const Vector3& start, const Vector3& end, const Colour& colour);
    static void addBox(const Vector3& minimum, const Vector3& maximum, const Colour& colour);
    static void addCircles(const Vector3& centre, float radius, const Colour& colour, const Quaternion& orientation);
    static void addText(int32_t x, int32_t y, const std::wstring& text);
    static Vector3 circlePoint(int i, float radius, const Quaternion& orientation, const Vector3& centre);
    static void flush();
    static void drawTexts();

    static const std::vector<Line>& lines();
    static const std::vector<Text>& texts();

    /** Draws one screen text (font name, flags, x, y, text, colour); the application shell installs it. */
    using TextDrawer = std::function<void(const char*, int, int32_t, int32_t, const std::wstring&, uint32_t)>;
    static void setTextDrawer(TextDrawer drawer);
};
