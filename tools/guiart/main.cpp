/** @file main.cpp Draws the interface's textures (panels, frames, button states, scroll, check-box, text-box and progress parts) the title picture, the front end's pictures and the map editor's: guiartwriter <data folder>. */

#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba mix(const Rgba& x, const Rgba& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

/** A picture being painted, as colours in 0..1. */
struct Canvas {
    int w, h;
    std::vector<Rgba> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, Rgba{0, 0, 0, 0}) {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    void fill(int x0, int y0, int x1, int y1, const std::function<Rgba(int x, int y)>& f)
    {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) at(x, y) = f(x, y);
    }
    std::vector<uint8_t> bgra() const
    {
        std::vector<uint8_t> out;
        out.reserve(px.size() * 4);
        auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        for (const Rgba& c : px) out.insert(out.end(), {q(c.b), q(c.g), q(c.r), q(c.a)});
        return out;
    }
};

/// A bevelled box in [x0, x1) × [y0, y1): light top-left edge, dark bottom-right edge, vertical gradient face.
void bevel(Canvas& c, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom, bool raised, int edge = 2)
{
    const Rgba light{1, 1, 1, 1}, dark{0.05f, 0.05f, 0.1f, 1};
    c.fill(x0, y0, x1, y1, [&](int x, int y) {
        const float t = float(y - y0) / float(std::max(1, y1 - y0 - 1));
        Rgba face = mix(top, bottom, t);
        const bool topLeft = x - x0 < edge || y - y0 < edge;
        const bool bottomRight = x1 - 1 - x < edge || y1 - 1 - y < edge;
        if (bottomRight) return mix(face, raised ? dark : light, 0.55f);
        if (topLeft) return mix(face, raised ? light : dark, 0.45f);
        return face;
    });
    // Rounded corners: the corner pixels are cleared.
    for (int y : {y0, y1 - 1})
        for (int x : {x0, x1 - 1}) c.at(x, y) = Rgba{0, 0, 0, 0};
}

/// The ground of the panels and dialogs: opaque, so that nothing under a panel (the map's name plates, another
/// window) shows through its words and buttons.
Canvas panel()
{
    Canvas c(64, 64);
    c.fill(0, 0, 64, 64, [](int x, int y) {
        const float t = float(y) / 63.f;
        const float grain = ((x * 7 + y * 13) % 5) * 0.004f;
        return mix(Rgba{0.20f + grain, 0.26f + grain, 0.36f + grain, 1}, Rgba{0.11f, 0.14f, 0.21f, 1}, t);
    });
    return c;
}

Canvas border()
{
    // Large, so that stretched over a dialog the frame stays a few pixels wide.
    Canvas c(256, 256);
    const Rgba gold{0.86f, 0.70f, 0.32f, 1}, deep{0.45f, 0.32f, 0.10f, 1};
    c.fill(0, 0, 256, 256, [&](int x, int y) {
        const int d = std::min(std::min(x, y), std::min(255 - x, 255 - y));
        if (d >= 3) return Rgba{0, 0, 0, 0};
        return d == 1 ? gold : deep;
    });
    return c;
}

Canvas buttons()
{
    Canvas c(256, 32);
    const Rgba blueTop{0.36f, 0.47f, 0.66f, 1}, blueBottom{0.18f, 0.25f, 0.40f, 1};
    bevel(c, 0, 0, 64, 32, blueTop, blueBottom, true);                                      // up
    bevel(c, 64, 0, 128, 32, mix(blueBottom, Rgba{0, 0, 0, 1}, 0.2f), blueTop, false);       // down
    bevel(c, 128, 0, 192, 32, mix(blueTop, Rgba{1, 1, 1, 1}, 0.25f), mix(blueBottom, Rgba{1, 1, 1, 1}, 0.2f), true);
    bevel(c, 192, 0, 256, 32, Rgba{0.45f, 0.45f, 0.47f, 1}, Rgba{0.30f, 0.30f, 0.32f, 1}, true);  // disabled
    return c;
}

enum class Arrow { Up, Down, Left, Right };

/// A raised 16 × 16 scroll key at x0 with a white triangle pointing its way.
void arrowKey(Canvas& c, int x0, Arrow way)
{
    const Rgba top{0.40f, 0.50f, 0.66f, 1}, bottom{0.20f, 0.27f, 0.40f, 1};
    bevel(c, x0, 0, x0 + 16, 16, top, bottom, true, 1);
    const bool upright = way == Arrow::Up || way == Arrow::Down;
    const bool fromStart = way == Arrow::Up || way == Arrow::Left;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int along = upright ? y : x;
            const float off = std::fabs((upright ? x : y) - 7.5f);
            const int step = fromStart ? along - 4 : 11 - along;
            if (step >= 0 && step < 7 && off <= step * 0.75f + 0.5f) c.at(x0 + x, y) = Rgba{1, 1, 1, 1};
        }
}

Canvas scroll()
{
    Canvas c(64, 16);
    const Rgba top{0.40f, 0.50f, 0.66f, 1};
    arrowKey(c, 0, Arrow::Up);
    arrowKey(c, 16, Arrow::Down);
    bevel(c, 32, 0, 48, 16, mix(top, Rgba{1, 1, 1, 1}, 0.15f), top, true, 1);
    c.fill(48, 0, 64, 16, [](int, int) { return Rgba{0.08f, 0.10f, 0.16f, 0.85f}; });
    return c;
}

Canvas row()
{
    Canvas c(16, 16);
    c.fill(0, 0, 16, 16, [](int, int y) { return Rgba{0.95f, 0.80f, 0.35f, y == 0 || y == 15 ? 0.8f : 0.45f}; });
    return c;
}

Canvas tooltip()
{
    Canvas c(32, 32);
    c.fill(0, 0, 32, 32, [](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == 31 || y == 31;
        return edge ? Rgba{0.30f, 0.25f, 0.10f, 1} : Rgba{1.0f, 0.96f, 0.78f, 0.96f};
    });
    return c;
}

Canvas check()
{
    // Four 16 × 16 cells: unchecked, checked, then both again lit for the mouse over the box.
    Canvas c(64, 16);
    for (int cell = 0; cell < 4; ++cell) {
        const bool lit = cell >= 2, ticked = cell % 2 == 1;
        const Rgba top = lit ? Rgba{0.18f, 0.22f, 0.32f, 1} : Rgba{0.1f, 0.12f, 0.18f, 1};
        const Rgba bottom = lit ? Rgba{0.34f, 0.41f, 0.56f, 1} : Rgba{0.22f, 0.27f, 0.38f, 1};
        bevel(c, cell * 16 + 1, 1, cell * 16 + 15, 15, top, bottom, false, 1);
        if (ticked)
            for (int i = 0; i < 8; ++i) {
                // A tick: down-right for three pixels, then up-right.
                const int x = cell * 16 + 4 + i, y = i < 3 ? 7 + i : 9 - (i - 3);
                c.fill(x, y, x + 1, y + 2, [](int, int) { return Rgba{1, 1, 1, 1}; });
            }
    }
    return c;
}

Canvas field()
{
    // Text boxes: a sunken dark field (cell 0) and the light frame drawn around it (cell 1); the caret is the
    // text font's bar, drawn in the text's colour.
    // Both are stretched over the whole box, so neither has edges of its own.
    Canvas c(32, 16);
    c.fill(0, 0, 16, 16, [](int, int y) {
        return mix(Rgba{0.03f, 0.04f, 0.07f, 1}, Rgba{0.09f, 0.11f, 0.16f, 1}, float(y) / 15.f);
    });
    c.fill(16, 0, 32, 16, [](int, int) { return Rgba{0.62f, 0.70f, 0.84f, 1}; });
    return c;
}

Canvas progress()
{
    // Progress bars: the sunken track (cell 0) and the green fill (cell 1).
    Canvas c(32, 16);
    c.fill(0, 0, 16, 16, [](int, int y) {
        return mix(Rgba{0.03f, 0.04f, 0.06f, 1}, Rgba{0.10f, 0.12f, 0.16f, 1}, float(y) / 15.f);
    });
    c.fill(16, 0, 32, 16, [](int, int y) {
        return mix(Rgba{0.45f, 0.85f, 0.40f, 1}, Rgba{0.16f, 0.48f, 0.14f, 1}, float(y) / 15.f);
    });
    return c;
}

Canvas videoBlack()
{
    // The video panel's picture until a clip's first frame replaces the texture: plain black.
    Canvas c(4, 4);
    c.fill(0, 0, 4, 4, [](int, int) { return Rgba{0, 0, 0, 1}; });
    return c;
}

Canvas titlePicture()
{
    // The start-up picture, stretched to 1024 × 768: a dusk sky over dark hills and a still tarn,
    // a gilt plate where a title would sit, all inside a gilt frame.
    const int w = 256, h = 192, horizon = 124;
    Canvas c(w, h);
    const Rgba night{0.04f, 0.05f, 0.13f, 1}, dusk{0.62f, 0.38f, 0.2f, 1}, hill{0.05f, 0.06f, 0.07f, 1};
    const Rgba gilt{0.85f, 0.68f, 0.3f, 1};
    auto ridge = [](int x) { return 98.0f + 11.0f * std::sin(x * 0.045f) + 6.0f * std::sin(x * 0.13f + 1.0f); };
    auto sky = [&](int y) { return mix(night, dusk, std::pow(std::clamp(float(y) / horizon, 0.f, 1.f), 1.6f)); };
    c.fill(0, 0, w, h, [&](int x, int y) {
        if (y < horizon) return float(y) >= ridge(x) ? hill : sky(y);
        // The water mirrors the sky and hills, darker, with faint ripple lines.
        const int mirrored = 2 * horizon - y;
        Rgba above = float(mirrored) >= ridge(x) ? hill : sky(mirrored);
        const float ripple = (y % 6 == 0) ? 0.12f : 0.0f;
        return mix(mix(above, night, 0.45f), dusk, ripple);
    });
    c.fill(64, 146, 192, 158, [&](int, int y) { return mix(gilt, Rgba{0.45f, 0.32f, 0.1f, 1}, float(y - 146) / 11.0f); });
    for (int edge = 0; edge < 3; ++edge) {
        const Rgba f = mix(gilt, Rgba{0.3f, 0.2f, 0.05f, 1}, edge * 0.3f);
        c.fill(edge, edge, w - edge, edge + 1, [&](int, int) { return f; });
        c.fill(edge, h - edge - 1, w - edge, h - edge, [&](int, int) { return f; });
        c.fill(edge, edge, edge + 1, h - edge, [&](int, int) { return f; });
        c.fill(w - edge - 1, edge, w - edge, h - edge, [&](int, int) { return f; });
    }
    return c;
}

/// A landscape scene of the front end: a sky from `top` to `glow` over layered ridges and a water line.
Canvas vista(int w, int h, Rgba top, Rgba glow, Rgba land, float seed, bool water)
{
    Canvas c(w, h);
    const int horizon = h * 62 / 100;
    auto ridge = [&](int x, float layer) {
        const float u = float(x) / float(w);
        return float(h) * (0.42f + 0.08f * layer) + float(h) * 0.05f * std::sin(u * (7.0f + layer * 3) + seed * (layer + 1)) +
               float(h) * 0.025f * std::sin(u * (19.0f + layer) + seed * 2.0f);
    };
    c.fill(0, 0, w, h, [&](int x, int y) {
        const float t = std::clamp(float(y) / float(horizon), 0.f, 1.f);
        Rgba sky = mix(top, glow, std::pow(t, 1.8f));
        for (int layer = 2; layer >= 0; --layer)
            if (float(y) >= ridge(x, float(layer))) sky = mix(land, top, 0.18f * float(layer));
        if (water && y >= horizon) {
            const int mirrored = 2 * horizon - y;
            Rgba above = mix(top, glow, std::pow(std::clamp(float(mirrored) / float(horizon), 0.f, 1.f), 1.8f));
            for (int layer = 2; layer >= 0; --layer)
                if (float(mirrored) >= ridge(x, float(layer))) above = mix(land, top, 0.18f * float(layer));
            sky = mix(mix(above, top, 0.5f), glow, (y % 5 == 0) ? 0.15f : 0.0f);
        }
        return sky;
    });
    return c;
}

/// A gilt frame `edge` pixels wide inside the picture.
void gildFrame(Canvas& c, int edge)
{
    const Rgba gilt{0.85f, 0.68f, 0.3f, 1};
    for (int e = 0; e < edge; ++e) {
        const Rgba f = mix(gilt, Rgba{0.3f, 0.2f, 0.05f, 1}, float(e) / float(edge));
        c.fill(e, e, c.w - e, e + 1, [&](int, int) { return f; });
        c.fill(e, c.h - e - 1, c.w - e, c.h - e, [&](int, int) { return f; });
        c.fill(e, e, e + 1, c.h - e, [&](int, int) { return f; });
        c.fill(c.w - e - 1, e, c.w - e, c.h - e, [&](int, int) { return f; });
    }
}

Canvas mainMenuBack()
{
    Canvas c = vista(512, 384, {0.05f, 0.07f, 0.16f, 1}, {0.75f, 0.45f, 0.22f, 1}, {0.04f, 0.05f, 0.06f, 1}, 0.7f, true);
    // A darker band where the menu's panel sits, so its buttons read well.
    c.fill(176, 105, 336, 321, [&](int x, int y) { return mix(c.at(x, y), Rgba{0, 0, 0, 1}, 0.35f); });
    gildFrame(c, 4);
    return c;
}

Canvas loadingBack(int n)
{
    const Rgba tops[] = {{0.10f, 0.16f, 0.30f, 1}, {0.18f, 0.12f, 0.22f, 1}, {0.08f, 0.18f, 0.16f, 1}};
    const Rgba glows[] = {{0.85f, 0.72f, 0.45f, 1}, {0.80f, 0.40f, 0.30f, 1}, {0.65f, 0.75f, 0.55f, 1}};
    Canvas c = vista(256, 192, tops[n], glows[n], {0.06f, 0.07f, 0.05f, 1}, 1.3f + float(n) * 1.7f, n != 1);
    gildFrame(c, 2);
    return c;
}

Canvas finalPicture(int n)
{
    const Rgba tops[] = {{0.35f, 0.45f, 0.70f, 1}, {0.40f, 0.55f, 0.75f, 1}, {0.15f, 0.14f, 0.16f, 1}};
    const Rgba glows[] = {{0.95f, 0.85f, 0.60f, 1}, {0.90f, 0.90f, 0.80f, 1}, {0.45f, 0.25f, 0.18f, 1}};
    Canvas c = vista(256, 144, tops[n], glows[n], {0.10f, 0.16f, 0.08f, 1}, 2.1f + float(n), n != 2);
    gildFrame(c, 2);
    return c;
}


/// One 64 x 64 cell of the battle HUD's strip: a light silhouette on a dark bevelled plate.
void hudCell(Canvas& c, int cell, const std::function<bool(float x, float y)>& inside, Rgba ink)
{
    const int x0 = cell * 64;
    bevel(c, x0, 0, x0 + 64, 64, Rgba{0.20f, 0.24f, 0.22f, 1}, Rgba{0.10f, 0.12f, 0.11f, 1}, true);
    c.fill(x0 + 4, 4, x0 + 60, 60, [&](int x, int y) {
        const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y) + 0.5f) / 64.0f;
        return inside(u, v) ? ink : c.at(x, y);
    });
}

bool inBox(float u, float v, float u0, float v0, float u1, float v1) { return u >= u0 && u < u1 && v >= v0 && v < v1; }
bool inDisc(float u, float v, float cu, float cv, float r) { return (u - cu) * (u - cu) + (v - cv) * (v - cv) < r * r; }

/// The battle HUD's strip (512 x 64): soldier, tank, gun, then the attack, go, hold and stop orders and a plain squad plate.
Canvas hudUnits()
{
    Canvas c(512, 64);
    const Rgba ink{0.86f, 0.80f, 0.58f, 1};
    hudCell(c, 0, [](float u, float v) {  // a soldier with a rifle
        return inDisc(u, v, 0.5f, 0.22f, 0.08f) || inBox(u, v, 0.42f, 0.30f, 0.58f, 0.62f) ||
               inBox(u, v, 0.42f, 0.62f, 0.48f, 0.88f) || inBox(u, v, 0.52f, 0.62f, 0.58f, 0.88f) ||
               (inBox(u, v, 0.60f, 0.14f, 0.64f, 0.60f));
    }, ink);
    hudCell(c, 1, [](float u, float v) {  // a tank: hull, turret, gun, tracks
        return inBox(u, v, 0.14f, 0.50f, 0.86f, 0.70f) || inBox(u, v, 0.34f, 0.36f, 0.62f, 0.50f) ||
               inBox(u, v, 0.62f, 0.40f, 0.92f, 0.45f) || (inBox(u, v, 0.12f, 0.70f, 0.88f, 0.80f) && !inDisc(u, v, 0.5f, 0.82f, 0.02f));
    }, ink);
    hudCell(c, 2, [](float u, float v) {  // a field gun: barrel, shield, wheel
        const bool barrel = std::fabs((v - 0.62f) + (u - 0.30f) * 0.45f) < 0.035f && u > 0.30f && u < 0.88f;
        return barrel || inBox(u, v, 0.30f, 0.44f, 0.40f, 0.70f) ||
               (inDisc(u, v, 0.36f, 0.74f, 0.14f) && !inDisc(u, v, 0.36f, 0.74f, 0.09f)) || inBox(u, v, 0.10f, 0.70f, 0.34f, 0.75f);
    }, ink);
    const Rgba red{0.86f, 0.32f, 0.24f, 1}, green{0.50f, 0.82f, 0.40f, 1};
    hudCell(c, 3, [](float u, float v) {  // attack: a sight
        const bool ring = inDisc(u, v, 0.5f, 0.5f, 0.30f) && !inDisc(u, v, 0.5f, 0.5f, 0.24f);
        return ring || inBox(u, v, 0.47f, 0.12f, 0.53f, 0.88f) || inBox(u, v, 0.12f, 0.47f, 0.88f, 0.53f);
    }, red);
    hudCell(c, 4, [](float u, float v) {  // go: an arrow
        return inBox(u, v, 0.16f, 0.42f, 0.56f, 0.58f) || (u >= 0.56f && u < 0.86f && std::fabs(v - 0.5f) < (0.86f - u) * 0.9f);
    }, green);
    hudCell(c, 5, [](float u, float v) {  // hold: a flag on a pole
        return inBox(u, v, 0.28f, 0.16f, 0.34f, 0.86f) || inBox(u, v, 0.34f, 0.18f, 0.74f, 0.46f);
    }, ink);
    hudCell(c, 6, [](float u, float v) { return inBox(u, v, 0.26f, 0.26f, 0.74f, 0.74f); }, red);  // stop
    hudCell(c, 7, [](float, float) { return false; }, ink);  // the plain plate of a squad without a picture
    return c;
}

/// The unit orders of the right panel's states (1024 x 64, one cell each): suppressive fire, run, march,
/// ambush, patrol, rotate, grenades, binoculars, fire into the air, fragmentation, smoke, gas and
/// armour-piercing shells, hold fire, and the balloon's up and down.
Canvas hudOrders()
{
    Canvas c(1024, 64);
    const Rgba ink{0.86f, 0.80f, 0.58f, 1}, red{0.86f, 0.32f, 0.24f, 1}, green{0.50f, 0.82f, 0.40f, 1},
        grey{0.70f, 0.72f, 0.70f, 1}, yellow{0.90f, 0.82f, 0.30f, 1};
    auto arrow = [](float u, float v, float x0, float x1, float cv) {  // a right-pointing arrow
        const float head = x1 - 0.18f;
        return inBox(u, v, x0, cv - 0.05f, head, cv + 0.05f) || (u >= head && u < x1 && std::fabs(v - cv) < (x1 - u) * 0.9f);
    };
    auto shell = [](float u, float v) {  // a shell standing upright
        return inBox(u, v, 0.40f, 0.40f, 0.60f, 0.82f) || (inDisc(u, v, 0.5f, 0.40f, 0.10f) && v < 0.40f) ||
               (v >= 0.22f && v < 0.40f && std::fabs(u - 0.5f) < (v - 0.22f) * 0.6f);
    };
    hudCell(c, 0, [](float u, float v) {  // suppressive fire: a lying rifleman and his shots
        return inBox(u, v, 0.14f, 0.62f, 0.62f, 0.72f) || inDisc(u, v, 0.16f, 0.58f, 0.07f) || inBox(u, v, 0.40f, 0.56f, 0.80f, 0.60f) ||
               inDisc(u, v, 0.86f, 0.42f, 0.03f) || inDisc(u, v, 0.78f, 0.32f, 0.03f) || inDisc(u, v, 0.88f, 0.24f, 0.03f);
    }, red);
    hudCell(c, 1, [&](float u, float v) { return arrow(u, v, 0.12f, 0.56f, 0.5f) || arrow(u, v, 0.44f, 0.88f, 0.5f); }, green);  // run
    hudCell(c, 2, [&](float u, float v) { return arrow(u, v, 0.22f, 0.80f, 0.5f); }, ink);  // march
    hudCell(c, 3, [](float u, float v) {  // ambush: an eye in the grass
        const bool eye = (u - 0.5f) * (u - 0.5f) / 0.09f + (v - 0.42f) * (v - 0.42f) / 0.02f < 1.0f && !inDisc(u, v, 0.5f, 0.42f, 0.06f);
        const bool grass = v > 0.62f && v < 0.86f && std::fmod(u * 10.0f, 1.0f) < 0.4f && v > 0.86f - std::fmod(u * 10.0f, 1.0f) * 0.6f;
        return eye || grass || inBox(u, v, 0.12f, 0.82f, 0.88f, 0.86f);
    }, green);
    hudCell(c, 4, [&](float u, float v) {  // patrol: arrows there and back
        const bool back = inBox(u, v, 0.30f, 0.62f, 0.80f, 0.70f) || (u >= 0.12f && u < 0.30f && std::fabs(v - 0.66f) < (u - 0.12f) * 0.9f);
        return arrow(u, v, 0.20f, 0.88f, 0.34f) || back;
    }, ink);
    hudCell(c, 5, [](float u, float v) {  // rotate: a ring with a gap and a head
        const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
        return (d > 0.22f && d < 0.30f && !(u > 0.5f && v < 0.5f)) || (inBox(u, v, 0.50f, 0.14f, 0.66f, 0.30f) && u - 0.5f < (0.30f - v) * 1.2f);
    }, ink);
    hudCell(c, 6, [](float u, float v) {  // grenades: a stick grenade
        return inDisc(u, v, 0.40f, 0.36f, 0.14f) || (std::fabs((v - 0.36f) - (u - 0.40f) * 1.6f) < 0.05f && u > 0.40f && u < 0.66f);
    }, ink);
    hudCell(c, 7, [](float u, float v) {  // binoculars
        return inDisc(u, v, 0.32f, 0.58f, 0.14f) || inDisc(u, v, 0.68f, 0.58f, 0.14f) || inBox(u, v, 0.26f, 0.30f, 0.38f, 0.50f) ||
               inBox(u, v, 0.62f, 0.30f, 0.74f, 0.50f) || inBox(u, v, 0.38f, 0.36f, 0.62f, 0.44f);
    }, ink);
    hudCell(c, 8, [](float u, float v) {  // fire into the air: a barrel pointing up at bursts
        return (std::fabs((u - 0.30f) + (v - 0.86f) * 0.5f) < 0.04f && v > 0.40f && v < 0.86f) || inDisc(u, v, 0.62f, 0.24f, 0.07f) ||
               inDisc(u, v, 0.80f, 0.36f, 0.05f) || inDisc(u, v, 0.46f, 0.16f, 0.05f);
    }, yellow);
    hudCell(c, 9, shell, ink);                                             // fragmentation shells
    hudCell(c, 10, [&](float u, float v) { return shell(u, v) || inDisc(u, v, 0.26f, 0.30f, 0.12f) || inDisc(u, v, 0.74f, 0.26f, 0.10f); },
            grey);                                                         // smoke
    hudCell(c, 11, shell, green);                                          // gas
    hudCell(c, 12, [&](float u, float v) { return shell(u, v) && !(v > 0.56f && v < 0.62f); }, red);  // armour-piercing
    hudCell(c, 13, [](float u, float v) {  // hold fire: a crossed sight
        const bool ring = inDisc(u, v, 0.5f, 0.5f, 0.30f) && !inDisc(u, v, 0.5f, 0.5f, 0.24f);
        return ring || std::fabs(u - v) < 0.05f;
    }, red);
    hudCell(c, 14, [](float u, float v) {  // the balloon, up or down
        return inDisc(u, v, 0.5f, 0.34f, 0.20f) || inBox(u, v, 0.44f, 0.70f, 0.56f, 0.80f) ||
               (std::fabs(u - 0.5f) < 0.015f + (0.70f - v) * 0.3f && v > 0.52f && v < 0.70f && std::fabs(u - 0.5f) > (0.70f - v) * 0.3f - 0.015f);
    }, ink);
    hudCell(c, 15, [](float, float) { return false; }, ink);
    return c;
}

/// A five-pointed star filling the cell's middle (u, v in 0..1).
bool inStar(float u, float v)
{
    const float x = u - 0.5f, y = v - 0.52f;
    const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x) + 1.5707963f;
    const float k = std::fmod(a + 6.2831853f * 2, 1.2566371f) / 1.2566371f;  // 0..1 across one point
    const float edge = 0.20f + 0.26f * std::fabs(1.0f - 2.0f * k);
    return r < (0.46f - edge * 0.55f);
}

/// The mini-map's marks (512 x 32, cells of 32): stars green, red, gold and half taken, the squad
/// marks dark blue, red and gray, firing artillery, an engagement, the target ring, then the campaign
/// map's city and its persons' flags, green and red.
Canvas miniMapMarks()
{
    Canvas c(512, 32);
    auto cell = [&](int n, const std::function<Rgba(float u, float v)>& f) {
        c.fill(n * 32, 0, n * 32 + 32, 32, [&](int x, int y) { return f((float(x - n * 32) + 0.5f) / 32.0f, (float(y) + 0.5f) / 32.0f); });
    };
    const Rgba clear{0, 0, 0, 0}, dark{0.08f, 0.08f, 0.06f, 1};
    const Rgba green{0.36f, 0.86f, 0.30f, 1}, red{0.92f, 0.24f, 0.18f, 1}, gold{0.98f, 0.80f, 0.24f, 1};
    auto star = [&](Rgba left, Rgba right) {
        return [=](float u, float v) {
            if (inStar(u, v)) return u < 0.5f ? left : right;
            // A dark rim one ring outside, so the stars read on any ground.
            for (float du : {-0.06f, 0.06f})
                for (float dv : {-0.06f, 0.06f})
                    if (inStar(u + du, v + dv)) return dark;
            return clear;
        };
    };
    cell(0, star(green, green));
    cell(1, star(red, red));
    cell(2, star(gold, gold));
    cell(3, star(gold, red));
    auto mark = [&](Rgba ink) {
        return [=](float u, float v) { return inBox(u, v, 0.08f, 0.08f, 0.92f, 0.92f) ? (inBox(u, v, 0.2f, 0.2f, 0.8f, 0.8f) ? ink : dark) : clear; };
    };
    cell(4, mark(Rgba{0.22f, 0.36f, 0.95f, 1}));
    cell(5, mark(red));
    cell(6, mark(Rgba{0.62f, 0.62f, 0.60f, 1}));
    cell(7, [&](float u, float v) {  // a gun firing: barrel and a flash
        const bool barrel = std::fabs((v - 0.66f) + (u - 0.2f) * 0.5f) < 0.06f && u > 0.15f && u < 0.7f;
        const bool wheel = inDisc(u, v, 0.32f, 0.74f, 0.14f);
        const bool flash = inDisc(u, v, 0.78f, 0.36f, 0.16f);
        return barrel || wheel ? dark : flash ? gold : clear;
    });
    cell(8, [&](float u, float v) {  // an engagement: two crossed strokes in a burst
        const bool cross = std::fabs(u - v) < 0.09f || std::fabs(u + v - 1.0f) < 0.09f;
        const bool burst = inDisc(u, v, 0.5f, 0.5f, 0.42f);
        return cross && burst ? dark : burst ? Rgba{0.98f, 0.56f, 0.16f, 0.85f} : clear;
    });
    cell(9, [&](float u, float v) {  // the target ring
        const bool ring = inDisc(u, v, 0.5f, 0.5f, 0.46f) && !inDisc(u, v, 0.5f, 0.5f, 0.32f);
        return ring || inDisc(u, v, 0.5f, 0.5f, 0.1f) ? red : clear;
    });
    // The campaign map's marks, drawn small (a city 9 x 8, a flag 6 x 9): plain shapes with a dark rim
    // that read on every nation's colour.
    cell(10, [&](float u, float v) {  // a city: a crenellated tower of light stone
        auto tower = [](float x, float y) {
            const bool body = inBox(x, y, 0.12f, 0.40f, 0.88f, 0.94f);
            const bool merlons = inBox(x, y, 0.12f, 0.12f, 0.30f, 0.40f) || inBox(x, y, 0.41f, 0.12f, 0.59f, 0.40f) ||
                                 inBox(x, y, 0.70f, 0.12f, 0.88f, 0.40f);
            return body || merlons;
        };
        if (tower(u, v)) return inBox(u, v, 0.40f, 0.62f, 0.60f, 0.94f) ? dark : Rgba{0.96f, 0.93f, 0.82f, 1};
        for (float du : {-0.06f, 0.06f})
            for (float dv : {-0.06f, 0.06f})
                if (tower(u + du, v + dv)) return dark;
        return clear;
    });
    auto flag = [&](Rgba cloth) {
        return [=](float u, float v) {
            const bool pole = inBox(u, v, 0.18f, 0.04f, 0.28f, 0.97f);
            const bool sheet = inBox(u, v, 0.28f, 0.04f, 0.84f, 0.62f);
            if (pole) return dark;
            if (sheet) return inBox(u, v, 0.28f, 0.08f, 0.80f, 0.58f) ? cloth : dark;
            return clear;
        };
    };
    cell(11, flag(green));
    cell(12, flag(red));
    return c;
}

/// The mini-map's picture for a map without its own: a plain field in the 171-pixel corner of 256.
Canvas miniMapDefault()
{
    Canvas c(256, 256);
    c.fill(0, 0, 256, 256, [](int x, int y) {
        const bool grid = x < 171 && y < 171 && (x % 32 == 0 || y % 32 == 0);
        return grid ? Rgba{0.30f, 0.36f, 0.24f, 1} : Rgba{0.24f, 0.30f, 0.19f, 1};
    });
    return c;
}

struct Picture {
    const char* name;
    Canvas (*draw)();
};

/// One 32 × 32 cell of the editor's tool strip: a bevelled key, raised (row 0) or pressed in (row 1), with its sign.
void toolCell(Canvas& c, int cell, const std::function<bool(float u, float v)>& sign)
{
    for (int row = 0; row < 2; ++row) {
        const int x0 = cell * 32, y0 = row * 32;
        const bool down = row == 1;
        bevel(c, x0, y0, x0 + 32, y0 + 32, down ? Rgba{0.36f, 0.30f, 0.14f, 1} : Rgba{0.22f, 0.27f, 0.36f, 1},
              down ? Rgba{0.52f, 0.42f, 0.18f, 1} : Rgba{0.12f, 0.15f, 0.21f, 1}, !down);
        const Rgba ink = down ? Rgba{1.0f, 0.92f, 0.62f, 1} : Rgba{0.86f, 0.86f, 0.80f, 1};
        c.fill(x0 + 3, y0 + 3, x0 + 29, y0 + 29, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 32.0f, v = (float(y - y0) + 0.5f) / 32.0f;
            return sign(u, v) ? ink : c.at(x, y);
        });
    }
}

bool inLetter(char letter, float u, float v)
{
    // Letters of three strokes on a 0.3 .. 0.7 square.
    const bool left = inBox(u, v, 0.30f, 0.25f, 0.37f, 0.75f), right = inBox(u, v, 0.63f, 0.25f, 0.70f, 0.75f);
    const float d1 = std::fabs((u - 0.3f) - (v - 0.25f)), d2 = std::fabs((u - 0.3f) + (v - 0.75f));
    const bool inSquare = inBox(u, v, 0.28f, 0.25f, 0.72f, 0.75f);
    switch (letter) {
    case 'X': return inSquare && (d1 < 0.05f || d2 < 0.05f);
    case 'Y': return (inBox(u, v, 0.28f, 0.25f, 0.72f, 0.5f) && (d1 < 0.05f || d2 < 0.05f)) || inBox(u, v, 0.47f, 0.48f, 0.53f, 0.75f);
    case 'Z': return inBox(u, v, 0.30f, 0.25f, 0.70f, 0.31f) || inBox(u, v, 0.30f, 0.69f, 0.70f, 0.75f) || (inSquare && d2 < 0.05f);
    case '1': return inBox(u, v, 0.47f, 0.25f, 0.54f, 0.75f);
    case '2': return inBox(u, v, 0.30f, 0.25f, 0.70f, 0.31f) || inBox(u, v, 0.63f, 0.25f, 0.70f, 0.5f) ||
                     inBox(u, v, 0.30f, 0.47f, 0.70f, 0.53f) || inBox(u, v, 0.30f, 0.5f, 0.37f, 0.75f) || inBox(u, v, 0.30f, 0.69f, 0.70f, 0.75f);
    case '3': return inBox(u, v, 0.30f, 0.25f, 0.70f, 0.31f) || right || inBox(u, v, 0.36f, 0.47f, 0.70f, 0.53f) || inBox(u, v, 0.30f, 0.69f, 0.70f, 0.75f);
    default: return left;
    }
}

/// The editor's object-control strip (512 × 64): 14 keys, raised above and pressed below: move, X, Y, Z,
/// misc objects, houses, trees, rotate, path layer 1, roads, magnet, path layers 2 and 3, and the fold key.
Canvas editorTools()
{
    Canvas c(512, 64);
    toolCell(c, 0, [](float u, float v) {  // move: a cross of arrows
        const bool bars = inBox(u, v, 0.2f, 0.46f, 0.8f, 0.54f) || inBox(u, v, 0.46f, 0.2f, 0.54f, 0.8f);
        const bool heads = std::fabs(u - 0.5f) < 0.2f - std::fabs(v - 0.18f) * 1.3f || std::fabs(u - 0.5f) < 0.2f - std::fabs(v - 0.82f) * 1.3f ||
                           std::fabs(v - 0.5f) < 0.2f - std::fabs(u - 0.18f) * 1.3f || std::fabs(v - 0.5f) < 0.2f - std::fabs(u - 0.82f) * 1.3f;
        return bars || heads;
    });
    toolCell(c, 1, [](float u, float v) { return inLetter('X', u, v); });
    toolCell(c, 2, [](float u, float v) { return inLetter('Y', u, v); });
    toolCell(c, 3, [](float u, float v) { return inLetter('Z', u, v); });
    toolCell(c, 4, [](float u, float v) {  // misc objects: a crate
        return (inBox(u, v, 0.25f, 0.3f, 0.75f, 0.75f) && !inBox(u, v, 0.31f, 0.36f, 0.69f, 0.69f)) ||
               std::fabs((u - 0.25f) - (v - 0.3f)) < 0.04f * (inBox(u, v, 0.25f, 0.3f, 0.75f, 0.75f) ? 1.0f : 0.0f);
    });
    toolCell(c, 5, [](float u, float v) {  // houses: a gable
        return inBox(u, v, 0.28f, 0.5f, 0.72f, 0.78f) || (v >= 0.22f && v < 0.5f && std::fabs(u - 0.5f) < (v - 0.22f) * 1.0f);
    });
    toolCell(c, 6, [](float u, float v) {  // trees: a fir
        return inBox(u, v, 0.46f, 0.66f, 0.54f, 0.8f) || (v >= 0.2f && v < 0.66f && std::fabs(u - 0.5f) < (v - 0.2f) * 0.55f);
    });
    toolCell(c, 7, [](float u, float v) {  // rotate: a ring with a gap
        return inDisc(u, v, 0.5f, 0.5f, 0.28f) && !inDisc(u, v, 0.5f, 0.5f, 0.19f) && !inBox(u, v, 0.5f, 0.2f, 0.8f, 0.5f);
    });
    toolCell(c, 8, [](float u, float v) { return inLetter('1', u, v) || inBox(u, v, 0.2f, 0.78f, 0.8f, 0.82f); });
    toolCell(c, 9, [](float u, float v) {  // roads: a winding band
        const float centre = 0.5f + 0.18f * std::sin((v - 0.2f) * 9.0f);
        return v > 0.2f && v < 0.8f && std::fabs(u - centre) < 0.08f;
    });
    toolCell(c, 10, [](float u, float v) {  // magnet: a horseshoe
        return (inDisc(u, v, 0.5f, 0.45f, 0.24f) && !inDisc(u, v, 0.5f, 0.45f, 0.12f) && v < 0.45f) ||
               inBox(u, v, 0.26f, 0.45f, 0.38f, 0.75f) || inBox(u, v, 0.62f, 0.45f, 0.74f, 0.75f);
    });
    toolCell(c, 11, [](float u, float v) { return inLetter('2', u, v) || inBox(u, v, 0.2f, 0.78f, 0.8f, 0.82f); });
    toolCell(c, 12, [](float u, float v) { return inLetter('3', u, v) || inBox(u, v, 0.2f, 0.78f, 0.8f, 0.82f); });
    toolCell(c, 13, [](float u, float v) {  // fold: a chevron
        return v > 0.25f && v < 0.75f && std::fabs((u - 0.45f) - std::fabs(v - 0.5f)) < 0.07f;
    });
    return c;
}

/// The arrow keys of the editor's sliders (32 × 16): left and right, drawn as the scroll bars' up and down keys, since
/// the sliders lie across their panels and an up or down arrow at their ends reads as the wrong way to move.
Canvas editorScroll()
{
    Canvas c(32, 16);
    arrowKey(c, 0, Arrow::Left);
    arrowKey(c, 16, Arrow::Right);
    return c;
}

/// The colour picker's swatches (256 × 64): 16 hues and shades in 32 cells of 16 × 32.
Canvas editorPalette()
{
    Canvas c(256, 64);
    for (int cell = 0; cell < 32; ++cell) {
        const int column = cell % 16, row = cell / 16;
        const float hue = float(column) / 16.0f * 6.0f;
        const float f = hue - std::floor(hue);
        const int sector = int(hue) % 6;
        Rgba colour{0, 0, 0, 1};
        const float q = 1 - f;
        switch (sector) {
        case 0: colour = {1, f, 0, 1}; break;
        case 1: colour = {q, 1, 0, 1}; break;
        case 2: colour = {0, 1, f, 1}; break;
        case 3: colour = {0, q, 1, 1}; break;
        case 4: colour = {f, 0, 1, 1}; break;
        default: colour = {1, 0, q, 1}; break;
        }
        // The lower row: greys from black to white.
        if (row == 1) colour = Rgba{float(column) / 15.0f, float(column) / 15.0f, float(column) / 15.0f, 1};
        c.fill(column * 16, row * 32, column * 16 + 16, row * 32 + 32, [&](int, int) { return colour; });
    }
    return c;
}

/// The side of the brush's square picture, in texels.
constexpr int kBrushSquareSide = 128;

/// The brush's square (picture mode): a bright frame around the tiles it paints, clear inside. The square is drawn
/// with the alpha test and no blending, so any fill would cover the ground as flat yellow and hide the paint laid
/// under it; a clear middle is cut away and the stroke shows as it is made.
Canvas brushSquare()
{
    // A thin line: two texels of 128 are a pixel or two on the ground, where two of 32 were a thick band.
    Canvas c(kBrushSquareSide, kBrushSquareSide);
    c.fill(0, 0, kBrushSquareSide, kBrushSquareSide, [](int x, int y) {
        const bool edge = x < 2 || y < 2 || x >= kBrushSquareSide - 2 || y >= kBrushSquareSide - 2;
        return edge ? Rgba{1.0f, 0.85f, 0.2f, 1.0f} : Rgba{0, 0, 0, 0};
    });
    return c;
}

/// A dot of the brush's ring: a round yellow spot.
Canvas brushDot()
{
    Canvas c(8, 8);
    c.fill(0, 0, 8, 8, [](int x, int y) {
        const float d = std::hypot(float(x) - 3.5f, float(y) - 3.5f);
        return d < 3.6f ? Rgba{1.0f, 0.9f, 0.2f, 1.0f} : Rgba{0, 0, 0, 0};
    });
    return c;
}

/// One 64 x 64 cell of the science sheet at column `col`, row `row`: a raised parchment plate and its sign.
void scienceCell(Canvas& c, int col, int row, const std::function<bool(float u, float v)>& sign, Rgba ink)
{
    const int x0 = col * 64, y0 = row * 64;
    bevel(c, x0, y0, x0 + 64, y0 + 64, Rgba{0.86f, 0.80f, 0.62f, 1}, Rgba{0.66f, 0.58f, 0.40f, 1}, true);
    c.fill(x0 + 4, y0 + 4, x0 + 60, y0 + 60, [&](int x, int y) {
        const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y - y0) + 0.5f) / 64.0f;
        return sign(u, v) ? ink : c.at(x, y);
    });
}

bool inRing(float u, float v, float cu, float cv, float r, float w) { return inDisc(u, v, cu, cv, r) && !inDisc(u, v, cu, cv, r - w); }
bool nearLine(float u, float v, float u0, float v0, float u1, float v1, float w)
{
    const float du = u1 - u0, dv = v1 - v0, len2 = du * du + dv * dv;
    const float t = std::clamp(((u - u0) * du + (v - v0) * dv) / len2, 0.0f, 1.0f);
    const float pu = u0 + t * du - u, pv = v0 + t * dv - v;
    return pu * pu + pv * pv < w * w;
}

/**
 * The technology window's sheet (512 x 192): two rows of technology signs (gears, flask, book, ship,
 * cannon, engine, rails, mast, cross, bomb, bolt, plane, tank, gas mask, atom, rocket), then the row
 * of states and details: not enough Science, the sandglass of a technology waiting for it, the info,
 * plus, minus and time signs of the details list, the green fill of a box's progress bar and the
 * parchment behind the details.
 */
Canvas scienceSheet()
{
    // Three rows of 64-pixel cells; the sheet is 256 high so that its sides stay powers of two.
    Canvas c(512, 256);
    const Rgba ink{0.22f, 0.16f, 0.10f, 1}, red{0.72f, 0.16f, 0.12f, 1}, green{0.20f, 0.52f, 0.18f, 1}, blue{0.16f, 0.28f, 0.62f, 1};
    const std::function<bool(float, float)> signs[16] = {
        [](float u, float v) {  // gears
            const float a = std::atan2(v - 0.5f, u - 0.5f);
            const float r = 0.26f + (std::fmod(a + 7.0f, 0.785f) < 0.39f ? 0.06f : 0.0f);
            return inDisc(u, v, 0.5f, 0.5f, r) && !inDisc(u, v, 0.5f, 0.5f, 0.10f);
        },
        [](float u, float v) {  // flask
            return inBox(u, v, 0.42f, 0.16f, 0.58f, 0.44f) || (v >= 0.44f && v < 0.84f && std::fabs(u - 0.5f) < 0.08f + (v - 0.44f) * 0.7f);
        },
        [](float u, float v) {  // book
            return (inBox(u, v, 0.16f, 0.26f, 0.84f, 0.76f) && !inBox(u, v, 0.48f, 0.26f, 0.52f, 0.76f)) ||
                   inBox(u, v, 0.16f, 0.76f, 0.84f, 0.80f);
        },
        [](float u, float v) {  // ship: hull and a sail
            return (v >= 0.62f && v < 0.78f && u > 0.14f + (v - 0.62f) && u < 0.86f - (v - 0.62f)) ||
                   (u >= 0.48f && u < 0.52f && v > 0.16f && v < 0.62f) || (v > 0.22f && v < 0.56f && u > 0.54f && u < 0.54f + (v - 0.22f));
        },
        [](float u, float v) { return nearLine(u, v, 0.22f, 0.66f, 0.82f, 0.34f, 0.06f) || inRing(u, v, 0.34f, 0.70f, 0.14f, 0.05f); },  // cannon
        [](float u, float v) {  // engine: boiler and chimney
            return inBox(u, v, 0.18f, 0.44f, 0.82f, 0.74f) || inBox(u, v, 0.26f, 0.20f, 0.38f, 0.44f) || inRing(u, v, 0.70f, 0.78f, 0.08f, 0.04f);
        },
        [](float u, float v) {  // rails
            return inBox(u, v, 0.30f, 0.14f, 0.36f, 0.86f) || inBox(u, v, 0.64f, 0.14f, 0.70f, 0.86f) ||
                   (std::fmod(v, 0.16f) < 0.05f && inBox(u, v, 0.22f, 0.14f, 0.78f, 0.86f));
        },
        [](float u, float v) {  // a mast with its waves
            return inBox(u, v, 0.47f, 0.30f, 0.53f, 0.86f) || inRing(u, v, 0.5f, 0.30f, 0.16f, 0.04f) || inRing(u, v, 0.5f, 0.30f, 0.28f, 0.04f);
        },
        [](float u, float v) { return inBox(u, v, 0.40f, 0.16f, 0.60f, 0.84f) || inBox(u, v, 0.16f, 0.40f, 0.84f, 0.60f); },  // cross
        [](float u, float v) { return inDisc(u, v, 0.46f, 0.56f, 0.24f) || nearLine(u, v, 0.60f, 0.36f, 0.74f, 0.18f, 0.04f); },  // bomb
        [](float u, float v) {  // bolt
            return nearLine(u, v, 0.60f, 0.14f, 0.38f, 0.52f, 0.06f) || nearLine(u, v, 0.38f, 0.52f, 0.62f, 0.48f, 0.06f) ||
                   nearLine(u, v, 0.62f, 0.48f, 0.40f, 0.86f, 0.06f);
        },
        [](float u, float v) {  // plane
            return nearLine(u, v, 0.16f, 0.50f, 0.84f, 0.50f, 0.06f) || nearLine(u, v, 0.56f, 0.18f, 0.56f, 0.82f, 0.06f) ||
                   nearLine(u, v, 0.22f, 0.36f, 0.22f, 0.64f, 0.04f);
        },
        [](float u, float v) {  // tank
            return inBox(u, v, 0.14f, 0.52f, 0.86f, 0.74f) || inBox(u, v, 0.32f, 0.36f, 0.62f, 0.52f) || inBox(u, v, 0.62f, 0.41f, 0.90f, 0.46f);
        },
        [](float u, float v) {  // gas mask: face, eyes, filter
            return (inDisc(u, v, 0.5f, 0.44f, 0.28f) && !inDisc(u, v, 0.38f, 0.40f, 0.07f) && !inDisc(u, v, 0.62f, 0.40f, 0.07f)) ||
                   inDisc(u, v, 0.5f, 0.76f, 0.12f);
        },
        [](float u, float v) {  // atom
            const float du = u - 0.5f, dv = v - 0.5f;
            auto orbit = [&](float a) {
                const float x = du * std::cos(a) + dv * std::sin(a), y = -du * std::sin(a) + dv * std::cos(a);
                const float e = (x * x) / (0.36f * 0.36f) + (y * y) / (0.12f * 0.12f);
                return e > 0.75f && e < 1.0f;
            };
            return inDisc(u, v, 0.5f, 0.5f, 0.07f) || orbit(0.0f) || orbit(1.047f) || orbit(2.094f);
        },
        [](float u, float v) {  // rocket
            return (v > 0.16f && v < 0.70f && std::fabs(u - 0.5f) < std::min(0.10f, (v - 0.16f) * 0.6f)) ||
                   (v >= 0.58f && v < 0.84f && std::fabs(u - 0.5f) < 0.10f + (v - 0.58f) * 0.6f && std::fabs(u - 0.5f) > 0.08f);
        },
    };
    const Rgba inks[16] = {ink, green, ink, blue, ink, ink, ink, blue, red, ink, blue, blue, ink, green, red, red};
    for (int i = 0; i < 16; ++i) scienceCell(c, i % 8, i / 8, signs[i], inks[i]);
    // The states and the details' icons are drawn bare and bold: they are shown small, over a technology's picture
    // or beside a line of text. Not enough Science (a coin struck through), the sandglass of one waiting for it,
    // then info, plus, minus and time.
    const auto bare = [&](int col, const std::function<bool(float u, float v)>& sign, Rgba fill) {
        const int x0 = col * 64, y0 = 128;
        const Rgba rim{0.08f, 0.06f, 0.04f, 1};
        c.fill(x0, y0, x0 + 64, y0 + 64, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y - y0) + 0.5f) / 64.0f;
            if (sign(u, v)) return fill;
            // A dark rim around the sign keeps it readable over any picture.
            for (const float d : {0.05f, -0.05f})
                if (sign(u + d, v) || sign(u, v + d)) return rim;
            return Rgba{0, 0, 0, 0};
        });
    };
    bare(0, [](float u, float v) {
        return inRing(u, v, 0.5f, 0.5f, 0.34f, 0.12f) || nearLine(u, v, 0.24f, 0.76f, 0.76f, 0.24f, 0.08f);
    }, Rgba{0.95f, 0.25f, 0.18f, 1});
    bare(1, [](float u, float v) {
        const float d = std::fabs(v - 0.5f);
        return inBox(u, v, 0.20f, 0.10f, 0.80f, 0.22f) || inBox(u, v, 0.20f, 0.78f, 0.80f, 0.90f) ||
               (v >= 0.22f && v < 0.78f && std::fabs(u - 0.5f) < 0.06f + d * 0.8f);
    }, Rgba{0.98f, 0.82f, 0.30f, 1});
    bare(2, [](float u, float v) { return inDisc(u, v, 0.5f, 0.22f, 0.10f) || inBox(u, v, 0.40f, 0.38f, 0.60f, 0.88f); },
         Rgba{0.30f, 0.50f, 0.95f, 1});
    bare(3, [](float u, float v) { return inBox(u, v, 0.38f, 0.12f, 0.62f, 0.88f) || inBox(u, v, 0.12f, 0.38f, 0.88f, 0.62f); },
         Rgba{0.30f, 0.80f, 0.30f, 1});
    bare(4, [](float u, float v) { return inBox(u, v, 0.12f, 0.38f, 0.88f, 0.62f); }, Rgba{0.95f, 0.25f, 0.18f, 1});
    bare(5, [](float u, float v) {
        return inRing(u, v, 0.5f, 0.5f, 0.40f, 0.12f) || inBox(u, v, 0.44f, 0.20f, 0.56f, 0.54f) || inBox(u, v, 0.44f, 0.44f, 0.76f, 0.56f);
    }, Rgba{0.25f, 0.20f, 0.12f, 1});
    // The progress fill and the parchment.
    c.fill(384, 128, 448, 192, [](int, int y) { return mix(Rgba{0.45f, 0.85f, 0.40f, 1}, Rgba{0.16f, 0.48f, 0.14f, 1}, float(y - 128) / 63.f); });
    c.fill(448, 128, 512, 192, [](int x, int y) {
        const float grain = ((x * 7 + y * 13) % 5) * 0.01f;
        return Rgba{0.93f - grain, 0.88f - grain, 0.74f - grain, 1};
    });
    return c;
}

/**
 * The strategic HUD's sheet (512 x 128, 64-pixel cells). Row 0 and the first two cells of row 1: the
 * ten pictures of a fortification (a keep on its hill, dusk to daylight skies, more towers for the
 * later ones). Then the shell of one artillery strike, the guard-mode shield, the army-size sign
 * (three helmets), the red and blue plates of the build bar and the men bar, and the slate of the pages.
 */
Canvas slHudSheet()
{
    Canvas c(512, 128);
    const Rgba stone{0.42f, 0.40f, 0.36f, 1}, dark{0.16f, 0.15f, 0.14f, 1};
    for (int n = 0; n < 10; ++n) {
        const int x0 = (n % 8) * 64, y0 = (n / 8) * 64;
        const float t = float(n) / 9.0f;
        const Rgba skyTop = mix(Rgba{0.20f, 0.18f, 0.36f, 1}, Rgba{0.36f, 0.58f, 0.86f, 1}, t);
        const Rgba skyLow = mix(Rgba{0.86f, 0.52f, 0.30f, 1}, Rgba{0.76f, 0.86f, 0.94f, 1}, t);
        const int towers = 1 + n / 4;
        c.fill(x0, y0, x0 + 64, y0 + 64, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y - y0) + 0.5f) / 64.0f;
            Rgba p = mix(skyTop, skyLow, v);
            if (v > 0.78f - 0.08f * std::cos((u - 0.5f) * 3.0f)) p = Rgba{0.26f, 0.36f, 0.18f, 1};  // the hill
            bool wall = inBox(u, v, 0.22f, 0.50f, 0.78f, 0.80f) && !(inBox(u, v, 0.44f, 0.62f, 0.56f, 0.80f));
            for (int k = 0; k < towers; ++k) {
                const float cu = towers == 1 ? 0.5f : 0.22f + 0.56f * float(k) / float(towers - 1);
                wall = wall || inBox(u, v, cu - 0.08f, 0.30f, cu + 0.08f, 0.80f);
                wall = wall || (inBox(u, v, cu - 0.10f, 0.26f, cu + 0.10f, 0.32f) && std::fmod(u * 40.0f, 2.0f) < 1.0f);
            }
            if (wall) p = (std::fmod(v * 32.0f, 2.0f) < 0.25f) ? dark : stone;
            if (x - x0 < 2 || y - y0 < 2 || x - x0 > 61 || y - y0 > 61) p = Rgba{0.80f, 0.66f, 0.32f, 1};  // gilt edge
            return p;
        });
    }
    const std::function<bool(float, float)> signs[3] = {
        [](float u, float v) {  // a shell, point up
            return inBox(u, v, 0.38f, 0.40f, 0.62f, 0.84f) || (v >= 0.14f && v < 0.40f && std::fabs(u - 0.5f) < (v - 0.14f) * 0.46f);
        },
        [](float u, float v) {  // a shield
            return v >= 0.16f && v < 0.86f && std::fabs(u - 0.5f) < (v < 0.5f ? 0.30f : 0.30f * (0.86f - v) / 0.36f);
        },
        [](float u, float v) {  // three helmets
            return inDisc(u, v, 0.26f, 0.56f, 0.13f) || inDisc(u, v, 0.50f, 0.40f, 0.13f) || inDisc(u, v, 0.74f, 0.56f, 0.13f);
        },
    };
    const Rgba inks[3] = {Rgba{0.92f, 0.76f, 0.30f, 1}, Rgba{0.30f, 0.50f, 0.86f, 1}, Rgba{0.88f, 0.88f, 0.82f, 1}};
    for (int k = 0; k < 3; ++k) {
        const int x0 = (2 + k) * 64;
        c.fill(x0, 64, x0 + 64, 128, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y - 64) + 0.5f) / 64.0f;
            return signs[k](u, v) ? inks[k] : Rgba{0, 0, 0, 0};
        });
    }
    bevel(c, 320, 64, 384, 128, Rgba{0.78f, 0.22f, 0.18f, 1}, Rgba{0.46f, 0.10f, 0.08f, 1}, true);
    bevel(c, 384, 64, 448, 128, Rgba{0.24f, 0.36f, 0.78f, 1}, Rgba{0.10f, 0.16f, 0.44f, 1}, true);
    c.fill(448, 64, 512, 128, [&](int x, int y) {
        const float grain = 0.02f * float((x * 7 + y * 13) % 5);
        return Rgba{0.14f + grain, 0.17f + grain, 0.19f + grain, 0.92f};
    });
    return c;
}

/**
 * The person window's sheet sl_person.tga (512 × 256, 64 × 64 cells, the last row blank). Top row: the professions' signs on
 * slate — crossed swords (General), a crown (Leader), an eye (Spy) — the same three greyed (switched off),
 * an empty slot and the portrait of a person without a photograph (a bust). Bottom row: the skills' signs on
 * parchment — an arrow (ForcedMarch), a spade (Entrench), a flag (Rally), a scroll (Envoy), an eye (Watch),
 * a bomb (Sabotage), a shield (diplomatic immunity) — and the profession level bar's gilt fill. Third row: the
 * person plate's status icons on blue — a crown (the head of the country), waves (at sea), a tower (building a
 * fortification) and an eye (watched).
 */
Canvas slPersonSheet()
{
    Canvas c(512, 256);
    const Rgba slate{0.16f, 0.19f, 0.22f, 1}, gilt{0.86f, 0.70f, 0.32f, 1}, parchment{0.86f, 0.80f, 0.64f, 1}, ink{0.24f, 0.16f, 0.10f, 1};
    using Sign = std::function<bool(float, float)>;
    const Sign swords = [](float u, float v) {
        const float a = std::fabs((u - 0.5f) - (v - 0.5f)), b = std::fabs((u - 0.5f) + (v - 0.5f));
        return (inBox(u, v, 0.16f, 0.16f, 0.84f, 0.84f) && (a < 0.05f || b < 0.05f)) || inDisc(u, v, 0.22f, 0.78f, 0.07f) ||
               inDisc(u, v, 0.78f, 0.78f, 0.07f);
    };
    const Sign crown = [](float u, float v) {
        const bool band = inBox(u, v, 0.20f, 0.62f, 0.80f, 0.76f);
        const bool points = v >= 0.28f && v < 0.62f && inBox(u, v, 0.20f, 0.28f, 0.80f, 0.62f) &&
                            std::fabs(std::fmod((u - 0.20f) * 10.0f / 3.0f, 2.0f) - 1.0f) > (0.62f - v) * 2.6f;
        return band || points;
    };
    const Sign eye = [](float u, float v) {
        const float du = (u - 0.5f) / 0.36f, dv = (v - 0.5f) / 0.20f;
        return (du * du + dv * dv < 1.0f && !inDisc(u, v, 0.5f, 0.5f, 0.12f)) || inDisc(u, v, 0.5f, 0.5f, 0.06f);
    };
    const Sign bust = [](float u, float v) {
        return inDisc(u, v, 0.5f, 0.36f, 0.16f) || (v >= 0.56f && v < 0.92f && std::fabs(u - 0.5f) < 0.18f + (v - 0.56f) * 0.7f);
    };
    const Sign profs[3] = {swords, crown, eye};
    for (int k = 0; k < 8; ++k) {
        const int x0 = k * 64;
        c.fill(x0, 0, x0 + 64, 64, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y) + 0.5f) / 64.0f;
            const bool edge = x - x0 < 2 || y < 2 || x - x0 > 61 || y > 61;
            if (k == 6) return edge || (std::fmod(u * 16.0f, 2.0f) < 1.0f && (u < 0.1f || u > 0.9f || v < 0.1f || v > 0.9f)) ? gilt : Rgba{0, 0, 0, 0.35f};
            if (edge) return k >= 3 && k < 6 ? Rgba{0.45f, 0.45f, 0.45f, 1} : gilt;
            if (k == 7) return bust(u, v) ? Rgba{0.30f, 0.26f, 0.22f, 1} : mix(Rgba{0.70f, 0.62f, 0.48f, 1}, Rgba{0.50f, 0.42f, 0.30f, 1}, v);
            const bool on = profs[k % 3](u, v);
            if (k < 3) return on ? gilt : slate;
            return on ? Rgba{0.55f, 0.55f, 0.55f, 1} : Rgba{0.22f, 0.22f, 0.22f, 1};
        });
    }
    const Sign skills[7] = {
        [](float u, float v) { return inBox(u, v, 0.18f, 0.44f, 0.60f, 0.56f) || (u >= 0.56f && u < 0.84f && std::fabs(v - 0.5f) < (0.84f - u) * 0.9f); },
        [](float u, float v) { return inBox(u, v, 0.46f, 0.14f, 0.54f, 0.58f) || inBox(u, v, 0.34f, 0.14f, 0.66f, 0.22f) ||
                                      (v >= 0.56f && v < 0.86f && std::fabs(u - 0.5f) < 0.16f - (v - 0.56f) * 0.4f); },
        [](float u, float v) { return inBox(u, v, 0.26f, 0.14f, 0.32f, 0.88f) || (inBox(u, v, 0.32f, 0.16f, 0.80f, 0.46f) && std::fabs(v - 0.31f) < 0.15f - (u - 0.32f) * 0.1f); },
        [](float u, float v) { return inBox(u, v, 0.24f, 0.26f, 0.76f, 0.74f) && !(inBox(u, v, 0.32f, 0.36f, 0.68f, 0.38f) || inBox(u, v, 0.32f, 0.48f, 0.68f, 0.50f) ||
                                                                               inBox(u, v, 0.32f, 0.60f, 0.60f, 0.62f)); },
        [](float u, float v) {
            const float du = (u - 0.5f) / 0.36f, dv = (v - 0.5f) / 0.20f;
            return (du * du + dv * dv < 1.0f && !inDisc(u, v, 0.5f, 0.5f, 0.12f)) || inDisc(u, v, 0.5f, 0.5f, 0.06f);
        },
        [](float u, float v) { return inDisc(u, v, 0.46f, 0.58f, 0.24f) || inBox(u, v, 0.58f, 0.20f, 0.64f, 0.38f); },
        [](float u, float v) { return v >= 0.16f && v < 0.86f && std::fabs(u - 0.5f) < (v < 0.5f ? 0.30f : 0.30f * (0.86f - v) / 0.36f); },
    };
    for (int k = 0; k < 8; ++k) {
        const int x0 = k * 64;
        c.fill(x0, 64, x0 + 64, 128, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y - 64) + 0.5f) / 64.0f;
            if (k == 7) return mix(Rgba{0.96f, 0.84f, 0.44f, 1}, Rgba{0.70f, 0.52f, 0.18f, 1}, v);
            if (x - x0 < 2 || y - 64 < 2 || x - x0 > 61 || y - 64 > 61) return gilt;
            const float grain = 0.03f * float((x * 5 + y * 11) % 4);
            return skills[k](u, v) ? ink : Rgba{parchment.r - grain, parchment.g - grain, parchment.b - grain, 1};
        });
    }
    const Sign status[4] = {
        crown,
        [](float u, float v) { return std::fabs(std::fmod(v * 4.0f + 0.15f * std::sin(u * 12.0f), 1.0f) - 0.5f) < 0.14f && v > 0.2f && v < 0.85f; },
        [](float u, float v) { return inBox(u, v, 0.32f, 0.30f, 0.68f, 0.86f) || (inBox(u, v, 0.26f, 0.16f, 0.74f, 0.30f) && std::fmod(u * 12.0f, 2.0f) < 1.0f); },
        eye,
    };
    for (int k = 0; k < 4; ++k) {
        const int x0 = k * 64;
        c.fill(x0, 128, x0 + 64, 192, [&](int x, int y) {
            const float u = (float(x - x0) + 0.5f) / 64.0f, v = (float(y - 128) + 0.5f) / 64.0f;
            if (x - x0 < 3 || y - 128 < 3 || x - x0 > 60 || y - 128 > 60) return gilt;
            return status[k](u, v) ? Rgba{0.96f, 0.90f, 0.70f, 1} : Rgba{0.14f, 0.24f, 0.46f, 1};
        });
    }
    return c;
}

const Picture kPictures[] = {
    {"gui_panel.tga", panel}, {"gui_border.tga", border}, {"gui_button.tga", buttons}, {"gui_scroll.tga", scroll},
    {"gui_row.tga", row},     {"gui_tooltip.tga", tooltip}, {"gui_check.tga", check},   {"gui_field.tga", field},
    {"gui_progress.tga", progress}, {"gui_video.tga", videoBlack}, {"hud_units.tga", hudUnits}, {"hud_orders.tga", hudOrders},
    {"minimap_marks.tga", miniMapMarks}, {"minimap_def.tga", miniMapDefault}, {"editor_tools.tga", editorTools},
    {"editor_palette.tga", editorPalette}, {"editor_scroll.tga", editorScroll}, {"sl_science.tga", scienceSheet},
    {"sl_hud.tga", slHudSheet}, {"sl_person.tga", slPersonSheet},
};

bool writeGuiArtFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) return true;
    std::fprintf(stderr, "guiartwriter: cannot write \"%s\"\n", path.string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: guiartwriter <data folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Textures" / "Interface";
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const Picture& p : kPictures) {
        const Canvas c = p.draw();
        const std::vector<uint8_t> pixels = c.bgra();
        const std::vector<uint8_t> tga = gfx::encodeTga(pixels.data(), uint32_t(c.w), uint32_t(c.h), true, true, true);
        ok = writeGuiArtFile(folder / p.name, tga) && ok;
    }
    // The title picture is the one the start-up asks for by its DDS name.
    const Canvas title = titlePicture();
    gfx::Image image;
    image.info.Width = uint32_t(title.w);
    image.info.Height = uint32_t(title.h);
    image.info.Format = gfx::D3DFMT_A8R8G8B8;
    image.info.ImageFileFormat = gfx::IFF_DDS;
    image.levels.push_back(title.bgra());
    ok = writeGuiArtFile(folder / "title.dds", gfx::encodeDds(image)) && ok;
    // The front end's pictures: the main menu's background, the loading screens (DDS, the names the
    // loading screen counts) and the final screens of the two campaigns and of a defeat.
    auto writeTga = [&](const std::string& name, const Canvas& c) {
        const std::vector<uint8_t> pixels = c.bgra();
        return writeGuiArtFile(folder / name, gfx::encodeTga(pixels.data(), uint32_t(c.w), uint32_t(c.h), true, true, true));
    };
    ok = writeTga("MainMenuBack.tga", mainMenuBack()) && ok;
    for (int n = 0; n < 3; ++n) {
        const Canvas back = loadingBack(n);
        gfx::Image picture;
        picture.info.Width = uint32_t(back.w);
        picture.info.Height = uint32_t(back.h);
        picture.info.Format = gfx::D3DFMT_A8R8G8B8;
        picture.info.ImageFileFormat = gfx::IFF_DDS;
        picture.levels.push_back(back.bgra());
        ok = writeGuiArtFile(folder / ("LoadingBack" + std::to_string(n + 1) + ".dds"), gfx::encodeDds(picture)) && ok;
    }
    const char* finals[] = {"Winscreen_USSR.tga", "Winscreen_Allies.tga", "Winscreen_Defeat.tga"};
    for (int n = 0; n < 3; ++n) ok = writeTga(finals[n], finalPicture(n)) && ok;
    // The map editor's brush: the square of the land-texture tool and the dot of the ring (the names it draws by).
    const std::filesystem::path editor = std::filesystem::path(argv[1]) / "Textures" / "Editor";
    std::filesystem::create_directories(editor);
    const Canvas square = brushSquare(), dot = brushDot();
    const std::vector<uint8_t> squarePixels = square.bgra(), dotPixels = dot.bgra();
    ok = writeGuiArtFile(editor / "Brush.tga", gfx::encodeTga(squarePixels.data(), kBrushSquareSide, kBrushSquareSide, true, true, true)) && ok;
    ok = writeGuiArtFile(editor / "Brush.bmp", gfx::encodeBmp(dotPixels.data(), 8, 8, true)) && ok;
    return ok ? 0 : 1;
}
