/** @file main.cpp Draws the mouse cursors, one 32 × 32 picture per cursor kind: cursorartwriter <data folder>. */

#include "platform/gfx/Image.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws every cursor of one table and writes each as its own TGA below the data folder given on
// the command line. For each entry, main has draw fill a 32 × 32 BGRA buffer, encodes it and saves
// it, stopping at the first file that can't be written. A pixel is decided by geometry at its
// centre: first the badge disc, then the pointer outline, else it stays transparent. Shapes are
// measured in pixels with y growing downwards.
constexpr int kSize = 32;

struct Point {
    float x, y;
};

// The pointer, tip at the top-left corner: the cursor element is placed by that corner.
const std::vector<Point> kArrow = {{1, 1}, {1, 22}, {6, 17}, {10, 26}, {13, 25}, {9, 16}, {16, 16}};

// Even-odd test: counts the outline's edges to the right of the point, and an odd count means
// inside. For kArrow and (3.5, 10.5), only the slanted edge from (16, 16) to (1, 1) lies to the
// right, crossing at x = 10.5, so the point is inside.
bool inPolygon(const std::vector<Point>& poly, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // The first half is true only for an edge with ends on different sides of y, so a
        // horizontal edge is skipped and the division never meets zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

/// Which kind of order a cursor gives is shown by a badge at the lower right: a disc with a sign.
struct Cursor {
    // Also becomes part of the file name: "move" is saved as cursor_move.tga.
    const char* kind;
    uint32_t badge;                             ///< 0: no badge; else ARGB of the disc
    // May be empty only where badge is 0, because draw calls it for the inner pixels of every disc
    // and calling an empty std::function throws.
    std::function<bool(float dx, float dy)> sign;  ///< inside the white sign, relative to the disc centre
};

// The centre is that of pixel 23, and the radius takes the disc from column 15 to column 31, the
// last one in the picture. A larger radius would be cut off at the edge.
constexpr float kBadgeX = 23.5f, kBadgeY = 23.5f, kBadgeRadius = 8.0f;

// Both limits count as inside, so r0 = 0 gives a filled disc.
bool ring(float dx, float dy, float r0, float r1)
{
    const float d = std::sqrt(dx * dx + dy * dy);
    return d >= r0 && d <= r1;
}

// Offsets from the disc centre come out as whole numbers, so a test such as |dx| < 0.8 picks
// exactly one column. In "patrol" the ends widen outwards: at |dx| = 4 the limit for |dy| is 2.5,
// at 5 it is 3.5.
const Cursor kCursors[] = {
    {"default", 0, nullptr},
    {"move", 0xFF30A030, [](float dx, float dy) { return std::fabs(dy) <= 4.5f - std::fabs(dx + 1.0f) * 0.9f && dx > -4.5f; }},
    {"attack", 0xFFD02020,
     [](float dx, float dy) { return ring(dx, dy, 3.0f, 4.5f) || (std::fabs(dx) < 0.8f) || (std::fabs(dy) < 0.8f); }},
    {"attack_game", 0xFFD02020, [](float dx, float dy) { return ring(dx, dy, 0.0f, 2.5f) || ring(dx, dy, 4.0f, 5.2f); }},
    {"rotate", 0xFFD0A020, [](float dx, float dy) { return ring(dx, dy, 3.0f, 4.8f) && !(dx > 0 && dy < 0); }},
    {"patrol", 0xFF3060D0, [](float dx, float dy) { return std::fabs(dy) < 1.0f || (std::fabs(dx) > 3.0f && std::fabs(dy) < 3.5f - (5.0f - std::fabs(dx))); }},
    {"go_to_house", 0xFF906030,
     [](float dx, float dy) { return (dy >= -0.5f && dy <= 4.0f && std::fabs(dx) <= 3.5f) || (dy < -0.5f && dy > -5.0f + std::fabs(dx)); }},
    {"go_to_trench", 0xFF707030, [](float dx, float dy) { return dy >= 0.0f && dy <= 2.5f && std::fabs(dx) <= 5.0f; }},
    {"artilerry_support", 0xFFE07020, [](float dx, float dy) { return ring(dx, dy, 0.0f, 1.8f) || ring(dx, dy, 3.5f, 5.0f); }},
    {"air_b_support", 0xFF20A0C0,
     [](float dx, float dy) { return (std::fabs(dy + 0.5f) < 1.2f && std::fabs(dx) < 5.5f) || (std::fabs(dx) < 1.2f && std::fabs(dy) < 5.0f); }},
    {"air_s_support", 0xFF60B0F0,
     [](float dx, float dy) { return (std::fabs(dy - 1.5f) < 1.2f && std::fabs(dx) < 5.5f) || (std::fabs(dx) < 1.2f && std::fabs(dy) < 5.0f); }},
};

// Stores the colour lowest byte first, so 0xFFD02020 becomes 20 20 D0 FF. There is no range check:
// x and y must be within 0 to 31.
void put(std::vector<uint8_t>& bgra, int x, int y, uint32_t argb)
{
    uint8_t* p = &bgra[(size_t(y) * kSize + size_t(x)) * 4];
    p[0] = argb & 0xFF;
    p[1] = (argb >> 8) & 0xFF;
    p[2] = (argb >> 16) & 0xFF;
    p[3] = argb >> 24;
}

std::vector<uint8_t> draw(const Cursor& c)
{
    // Zero alpha leaves each pixel that is not drawn fully transparent.
    std::vector<uint8_t> bgra(size_t(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float dx = px - kBadgeX, dy = py - kBadgeY;
            if (c.badge && ring(dx, dy, 0.0f, kBadgeRadius)) {
                // The outermost pixel of the disc is black: along the x axis an offset of 8 is
                // rim, while 7 still shows the sign or the badge colour.
                const bool rim = !ring(dx, dy, 0.0f, kBadgeRadius - 1.0f);
                put(bgra, x, y, rim ? 0xFF000000 : c.sign(dx, dy) ? 0xFFFFFFFF : c.badge);
                continue;
            }
            if (!inPolygon(kArrow, px, py)) continue;
            // A black rim one pixel wide keeps the white pointer readable on any ground.
            const bool rim = !inPolygon(kArrow, px - 1.2f, py) || !inPolygon(kArrow, px + 1.2f, py) ||
                             !inPolygon(kArrow, px, py - 1.2f) || !inPolygon(kArrow, px, py + 1.2f);
            // At the left edge, x = 1, a centre at 1.5 looks back to 0.3 and turns black, while
            // 2.5 looks back to 1.3 and can stay white.
            put(bgra, x, y, rim ? 0xFF000000 : 0xFFFFFFFF);
        }
    return bgra;
}

bool writeAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.string().c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (f && std::fclose(f) != 0) return false;
    if (!ok) std::fprintf(stderr, "cursorartwriter: cannot write %s\n", path.string().c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cursorartwriter <data folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Textures" / "Cursors";
    // Creates missing parent folders too, and a folder that already exists is no error.
    std::filesystem::create_directories(folder);
    for (const Cursor& c : kCursors) {
        const std::vector<uint8_t> bgra = draw(c);
        const std::vector<uint8_t> tga = gfx::encodeTga(bgra.data(), kSize, kSize, true, true, true);
        const std::filesystem::path out = folder / (std::string("cursor_") + c.kind + ".tga");
        if (!writeAll(out, tga)) return 1;
        std::printf("%s: %zu bytes\n", out.string().c_str(), tga.size());
    }
    return 0;
}
