/** @file Tokens.cpp The strategic map's token models of `writemesh tokens`: the cities, the fortress and the persons. */
#include "Tokens.h"

#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kTau = 6.2831853f;

/**
 * Builds a model from flat-shaded parts in the game's frame (map units, y up; the map's camera, looking down from
 * the south, shows +z at the top of the screen and −z at its foot). Every part is placed by the current turn about
 * the vertical axis and offset; the file stores z mirrored, as the loader mirrors it back.
 */
class Kit {
public:
    explicit Kit(std::vector<std::pair<std::string, std::string>> materials)
    {
        for (auto& [name, texture] : materials) {
            MeshFile::Material m;
            m.name = name;
            m.texture = texture;
            m.specular = false;
            m.firstFlag = true;  // thin parts (banners, sails) are seen from both sides
            d.materials.push_back(m);
        }
    }

    /// Parts added from now on are turned by `yaw` radians about the vertical axis, then moved by `offset`.
    void place(float yaw, const Vector3& offset)
    {
        m_yaw = yaw;
        m_offset = offset;
    }

    /// A triangle whose face looks away from `inside` (a point within the part).
    void tri(Vector3 a, Vector3 b, Vector3 c, const Vector3& inside, uint32_t material)
    {
        a = at(a), b = at(b), c = at(c);
        const Vector3 in = at(inside);
        Vector3 n = (b - a).crossProduct(c - a);
        const float length = n.length();
        if (length <= 0.0f) return;
        n = n * (1.0f / length);
        if (n.dotProduct((a + b + c) * (1.0f / 3.0f) - in) < 0.0f) n = n * -1.0f;
        const uint16_t i = d.addVertex(mirror(a), mirror(n), 0, 0);
        const uint16_t j = d.addVertex(mirror(b), mirror(n), 1, 0);
        const uint16_t k = d.addVertex(mirror(c), mirror(n), 1, 1);
        d.addTriangle(i, j, k, material);
    }

    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& e, const Vector3& inside, uint32_t material)
    {
        tri(a, b, c, inside, material);
        tri(a, c, e, inside, material);
    }

    /// A box of half sizes `h` about `centre`.
    void box(const Vector3& centre, const Vector3& h, uint32_t material)
    {
        prism(centre + Vector3(0, -h.y, 0), {{-h.x, -h.z}, {h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}}, 2 * h.y, material);
    }

    /// An upright prism over a convex outline (x, z about `base`), `height` tall, closed above and below.
    void prism(const Vector3& base, const std::vector<std::pair<float, float>>& outline, float height, uint32_t material)
    {
        frustum(base, outline, height, 1.0f, material);
    }

    /// A prism whose top is its outline shrunk by `top` (0 a point, as a spire or a cloak's peak).
    void frustum(const Vector3& base, const std::vector<std::pair<float, float>>& outline, float height, float top,
                 uint32_t material)
    {
        const Vector3 inside = base + Vector3(0, height * 0.5f, 0);
        const size_t n = outline.size();
        for (size_t i = 0; i < n; ++i) {
            const auto& [x0, z0] = outline[i];
            const auto& [x1, z1] = outline[(i + 1) % n];
            const Vector3 a = base + Vector3(x0, 0, z0), b = base + Vector3(x1, 0, z1);
            const Vector3 c = base + Vector3(x1 * top, height, z1 * top), e = base + Vector3(x0 * top, height, z0 * top);
            if (top > 0.0f)
                quad(a, b, c, e, inside, material);
            else
                tri(a, b, c, inside, material);
            tri(base, a, b, inside, material);
            if (top > 0.0f) tri(base + Vector3(0, height, 0), e, c, inside, material);
        }
    }

    /// An upright round tower of `sides` faces, radius `r`, with a cone roof of `roof` height in another material.
    void tower(const Vector3& base, float r, float height, float roof, uint32_t walls, uint32_t roofMaterial, int sides = 8)
    {
        const std::vector<std::pair<float, float>> ring = circle(r, sides);
        prism(base, ring, height, walls);
        if (roof > 0.0f) frustum(base + Vector3(0, height, 0), circle(r * 1.2f, sides), roof, 0.0f, roofMaterial);
    }

    /// A house: a box of `w` × `dp`, walls `wall` high, a gabled roof `roof` high along x.
    void house(const Vector3& base, float w, float dp, float wall, float roof, uint32_t walls, uint32_t roofMaterial)
    {
        box(base + Vector3(0, wall * 0.5f, 0), {w * 0.5f, wall * 0.5f, dp * 0.5f}, walls);
        const float x = w * 0.55f, z = dp * 0.6f, y = base.y + wall;
        const Vector3 inside(base.x, y + roof * 0.3f, base.z);
        const Vector3 a(base.x - x, y, base.z - z), b(base.x + x, y, base.z - z), c(base.x + x, y, base.z + z),
            e(base.x - x, y, base.z + z);
        const Vector3 r0(base.x - x, y + roof, base.z), r1(base.x + x, y + roof, base.z);
        quad(a, b, r1, r0, inside, roofMaterial);
        quad(e, c, r1, r0, inside, roofMaterial);
        tri(a, e, r0, inside, walls);
        tri(b, c, r1, inside, walls);
    }

    /// A straight wall from `a` to `b` (on the ground), `thick` through and `height` tall, its top crenellated.
    void wall(const Vector3& a, const Vector3& b, float thick, float height, uint32_t material, bool crenels)
    {
        Vector3 along = b - a;
        const float length = along.length();
        if (length <= 0.0f) return;
        along = along * (1.0f / length);
        const Vector3 across(-along.z * thick * 0.5f, 0, along.x * thick * 0.5f);
        const Vector3 up(0, height, 0);
        const Vector3 inside = (a + b) * 0.5f + up * 0.5f;
        quad(a - across, b - across, b - across + up, a - across + up, inside, material);
        quad(a + across, b + across, b + across + up, a + across + up, inside, material);
        quad(a - across + up, b - across + up, b + across + up, a + across + up, inside, material);
        quad(a - across, a + across, a + across + up, a - across + up, inside, material);
        quad(b - across, b + across, b + across + up, b - across + up, inside, material);
        if (!crenels) return;
        const int teeth = std::max(1, int(length / (thick * 2.0f)));
        for (int t = 0; t < teeth; ++t) {
            const Vector3 middle = a + along * (length * (float(t) + 0.5f) / float(teeth)) + up;
            const float s = thick * 0.45f;
            rotatedBox(middle + Vector3(0, s, 0), along, {s, s, thick * 0.5f}, material);
        }
    }

    /// A box whose x axis runs along `along` (a horizontal unit vector).
    void rotatedBox(const Vector3& centre, const Vector3& along, const Vector3& h, uint32_t material)
    {
        const float saved = m_yaw;
        const Vector3 savedOffset = m_offset;
        const Vector3 c = at(centre);
        m_yaw = saved + std::atan2(-along.z, along.x);
        m_offset = c;
        box({0, 0, 0}, h, material);
        m_yaw = saved;
        m_offset = savedOffset;
    }

    /// A wheel: a disc of radius `r` upright across the z axis, `thick` through.
    void wheel(const Vector3& centre, float r, float thick, uint32_t material, int sides = 10)
    {
        const Vector3 side(0, 0, thick * 0.5f);
        for (int i = 0; i < sides; ++i) {
            const float a0 = kTau * float(i) / float(sides), a1 = kTau * float(i + 1) / float(sides);
            const Vector3 p0 = centre + Vector3(r * std::cos(a0), r * std::sin(a0), 0);
            const Vector3 p1 = centre + Vector3(r * std::cos(a1), r * std::sin(a1), 0);
            quad(p0 - side, p1 - side, p1 + side, p0 + side, centre, material);
            tri(centre + side, p0 + side, p1 + side, centre, material);
            tri(centre - side, p0 - side, p1 - side, centre, material);
        }
    }

    /// Scales the whole model about its origin.
    void scale(float f)
    {
        for (MeshFile::Vertex& v : d.vertices) v.position = v.position * f;
    }

    /// Moves the whole model up or down so that its lowest point lies at `y`.
    void standAt(float y)
    {
        if (d.vertices.empty()) return;
        float low = d.vertices.front().position.y;
        for (const MeshFile::Vertex& v : d.vertices) low = std::min(low, v.position.y);
        for (MeshFile::Vertex& v : d.vertices) v.position.y += y - low;
    }

    /// The model's height: its highest point above its lowest.
    float height() const
    {
        float low = 0.0f, high = 0.0f;
        for (size_t i = 0; i < d.vertices.size(); ++i) {
            const float y = d.vertices[i].position.y;
            low = i ? std::min(low, y) : y;
            high = i ? std::max(high, y) : y;
        }
        return high - low;
    }

    static std::vector<std::pair<float, float>> circle(float r, int sides)
    {
        std::vector<std::pair<float, float>> ring;
        for (int i = 0; i < sides; ++i) {
            const float a = kTau * (float(i) + 0.5f) / float(sides);
            ring.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return ring;
    }

    MeshFile::Data d;

private:
    Vector3 at(const Vector3& p) const
    {
        const float c = std::cos(m_yaw), s = std::sin(m_yaw);
        return {p.x * c + p.z * s + m_offset.x, p.y + m_offset.y, -p.x * s + p.z * c + m_offset.z};
    }
    static Vector3 mirror(const Vector3& p) { return {p.x, p.y, -p.z}; }

    float m_yaw = 0.0f;
    Vector3 m_offset{0, 0, 0};
};

/**
 * The map's light adds up to as much again as the texture's own colour on the faces turned to it (its ambient and
 * its diffuse are both full): the pictures are stored darker by this much, so a lit face shows the colour meant.
 */
constexpr float kLitHeadroom = 0.62f;

/// An 8 × 8 texture of a colour, its rows shaded by `stripes` (0 plain), as a TGA file.
std::vector<uint8_t> swatch(uint32_t rgb, float stripes)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float k = ((y % 2) ? 1.0f - stripes : 1.0f) * kLitHeadroom;
            const auto channel = [&](int shift) { return uint8_t(float((rgb >> shift) & 0xFF) * k); };
            px.insert(px.end(), {channel(0), channel(8), channel(16), 0xFF});
        }
    return gfx::encodeTga(px.data(), 8, 8, false, false, true);
}

// The shared pictures of every token model, by material.
struct Paint {
    const char* name;
    const char* texture;
    uint32_t rgb;
    float stripes;
};
const Paint kPaints[] = {
    {"walls", "TokenWalls.tga", 0xE8DDC4, 0.06f}, {"roof", "TokenRoof.tga", 0xB0402C, 0.18f},
    {"stone", "TokenStone.tga", 0x9A968C, 0.12f}, {"wood", "TokenWood.tga", 0x7A5530, 0.15f},
    {"banner", "TokenBanner.tga", 0xF2F0E8, 0.0f}, {"gold", "TokenGold.tga", 0xE0B040, 0.0f},
    {"coat", "TokenCoat.tga", 0x3A4A6A, 0.0f},    {"skin", "TokenSkin.tga", 0xE0B090, 0.0f},
    {"horse", "TokenHorse.tga", 0x5A3A24, 0.0f},  {"cloak", "TokenCloak.tga", 0x26262C, 0.08f},
    {"cloth", "TokenCloth.tga", 0x8A7A50, 0.1f},  {"sail", "TokenSail.tga", 0xF4F0DC, 0.1f},
};
enum PaintIndex : uint32_t { Walls, Roof, Stone, Wood, Banner, Gold, Coat, Skin, Horse, Cloak, Cloth, Sail };

// The woods' own pictures, after the tokens' (which the houses and trunks share), so the tokens' files keep theirs.
const Paint kFoliage[] = {{"needles", "TokenNeedles.tga", 0x2C6A34, 0.16f}, {"leaves", "TokenLeaves.tga", 0x4E8A36, 0.14f}};
enum FoliageIndex : uint32_t { Needles = Sail + 1, Leaves };

Kit kit(bool foliage = false)
{
    std::vector<std::pair<std::string, std::string>> materials;
    for (const Paint& p : kPaints) materials.emplace_back(p.name, p.texture);
    if (foliage)
        for (const Paint& p : kFoliage) materials.emplace_back(p.name, p.texture);
    return Kit(materials);
}

/*
 * The cities are made for the largest picking disc (radius 60) and scaled with the town's disc. Their middle stays
 * open, a square in the owner's colour, and so does the side at the screen's foot, so the disc still shows whose
 * town it is; the houses stand around it, on the disc, which lies a little above the ground.
 */
constexpr float kDisc = 60.0f;
constexpr float kDiscLift = 6.0f;
/// The fortress's square lies a little higher than the towns' discs.
constexpr float kWorksLift = 8.0f;

/// Houses around the square, from `from` to `to` radians about the middle (0: +x).
void ringOfHouses(Kit& k, int count, float reach, float from, float to, float scale)
{
    for (int i = 0; i < count; ++i) {
        const float a = from + (to - from) * (float(i) + 0.5f) / float(count);
        const float r = reach * (i % 2 ? 0.92f : 1.0f);
        k.place(-a + kTau / 4, Vector3(r * std::cos(a), 0, r * std::sin(a)));
        k.house({0, 0, 0}, 13 * scale, 10 * scale, 9 * scale, 7 * scale, Walls, Roof);
    }
    k.place(0, {0, 0, 0});
}

// Angles about the middle: +z (sin > 0) is the far side, at the top of the screen.
constexpr float kFar = kTau / 4;

MeshFile::Data town()
{
    Kit k = kit();
    // Seven houses on the far side and the flanks, a church with its spire behind the square.
    ringOfHouses(k, 7, kDisc * 0.66f, kFar - kTau * 0.33f, kFar + kTau * 0.33f, 1.0f);
    k.place(0, Vector3(0, 0, kDisc * 0.42f));
    k.house({0, 0, 0}, 12, 18, 12, 8, Walls, Roof);
    k.tower(Vector3(0, 0, -11), 4.5f, 22, 12, Walls, Roof, 4);
    k.place(0, {0, 0, 0});
    k.standAt(kDiscLift);
    return k.d;
}

MeshFile::Data capital()
{
    Kit k = kit();
    // Crenellated walls round the town with a round tower at every turn, a gatehouse on the near side and a
    // keep behind the square: the great city.
    const int turns = 8;
    const float reach = kDisc * 0.9f;
    for (int i = 0; i < turns; ++i) {
        const float a0 = kTau * float(i) / float(turns), a1 = kTau * float(i + 1) / float(turns);
        const Vector3 p0(reach * std::cos(a0), 0, reach * std::sin(a0)), p1(reach * std::cos(a1), 0, reach * std::sin(a1));
        if (i == 5) {  // the wall from 225° to 270°, on the near side: its gate
            const Vector3 mid = (p0 + p1) * 0.5f;
            k.wall(p0, p0 + (mid - p0) * 0.7f, 4, 10, Stone, true);
            k.wall(p1 + (mid - p1) * 0.7f, p1, 4, 10, Stone, true);
            k.tower(p0 + (mid - p0) * 0.75f, 4.5f, 15, 0, Stone, Roof, 6);
            k.tower(p1 + (mid - p1) * 0.75f, 4.5f, 15, 0, Stone, Roof, 6);
        } else {
            k.wall(p0, p1, 4, 10, Stone, true);
        }
        k.tower(p0, 6, 18, 9, Stone, Roof);
    }
    ringOfHouses(k, 8, kDisc * 0.62f, kFar - kTau * 0.3f, kFar + kTau * 0.3f, 0.9f);
    k.place(0, Vector3(0, 0, kDisc * 0.3f));
    k.box({0, 13, 0}, {9, 13, 9}, Stone);
    k.tower(Vector3(0, 26, 0), 5, 10, 10, Stone, Roof, 4);
    k.box({0, 51, 0}, {0.4f, 5, 0.4f}, Wood);
    k.box({3.5f, 54, 0}, {3, 2, 0.25f}, Banner);
    k.place(0, {0, 0, 0});
    k.standAt(kDiscLift);
    return k.d;
}

MeshFile::Data port()
{
    Kit k = kit();
    // A smaller town on the land side, a pier out over the water on the right and a ship moored at its end.
    ringOfHouses(k, 5, kDisc * 0.6f, kFar - kTau * 0.34f, kFar + kTau * 0.08f, 1.0f);
    for (int i = 0; i < 5; ++i) k.box(Vector3(kDisc * 0.5f + 9.0f * float(i), 5.0f, 2), {4.6f, 0.8f, 5}, Wood);
    for (int i = 0; i < 6; ++i)
        for (float z : {-2.5f, 6.5f}) k.box(Vector3(kDisc * 0.5f - 2.0f + 8.0f * float(i), 2.5f, z), {0.9f, 2.5f, 0.9f}, Wood);
    k.place(0, Vector3(kDisc * 0.9f, 0, -12));
    // The hull: a long box with a pointed bow, a mast and a square sail.
    k.box({0, 3, 0}, {13, 3, 4.5f}, Wood);
    k.frustum(Vector3(13, 0, 0), {{0, -4.5f}, {8, 0}, {0, 4.5f}}, 6, 1.0f, Wood);
    k.box({0, 16, 0}, {0.8f, 12, 0.8f}, Wood);
    k.box({0, 18, 0}, {0.4f, 7, 8}, Sail);
    k.place(0, {0, 0, 0});
    k.standAt(kDiscLift);
    return k.d;
}

MeshFile::Data fortress()
{
    Kit k = kit();
    // A star fort of five bastions about a flag on its parade, within the works' square.
    const int points = 5;
    const float outer = 27.0f, inner = 16.0f;
    std::vector<Vector3> ring;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kTau * float(i) / float(points * 2) + kFar;
        const float r = i % 2 ? inner : outer;
        ring.emplace_back(r * std::cos(a), 0, r * std::sin(a));
    }
    for (size_t i = 0; i < ring.size(); ++i) k.wall(ring[i], ring[(i + 1) % ring.size()], 3.5f, 7, Stone, false);
    k.box({0, 12, 0}, {0.6f, 12, 0.6f}, Wood);
    k.box({4.5f, 21, 0}, {4, 2.5f, 0.3f}, Banner);
    k.standAt(kWorksLift);
    return k.d;
}

/*
 * The persons stand on their token's chip. The token lowers a person's model by a third of its height (so that it
 * stands on the ground where the highest ground about the token lifted the token), so a figure's feet lie a third
 * of its height plus the chip's lift above its origin.
 */
constexpr float kChipLift = 15.0f;

/// The persons are drawn half as large again as they are made, to fill their chips seen from high above.
constexpr float kPersonScale = 1.5f;

void standOnChip(Kit& k)
{
    k.scale(kPersonScale);
    k.standAt(k.height() / 3.0f + kChipLift);
}

/// A standing man of `size` about `at` (his feet), in `clothes`; a soldier shoulders his rifle.
void man(Kit& k, const Vector3& at, float size, uint32_t clothes, bool rifle)
{
    const float s = size;
    for (float x : {-1.6f, 1.6f}) k.box(at + Vector3(0, 4.5f, x) * s, Vector3(1.3f, 4.5f, 1.2f) * s, clothes);
    k.box(at + Vector3(0, 12.5f, 0) * s, Vector3(2.0f, 3.8f, 3.4f) * s, clothes);
    for (float x : {-4.3f, 4.3f}) k.box(at + Vector3(0, 12.0f, x) * s, Vector3(1.1f, 3.6f, 1.0f) * s, clothes);
    k.box(at + Vector3(0, 18.3f, 0) * s, Vector3(1.9f, 2.0f, 1.9f) * s, Skin);
    if (rifle) k.box(at + Vector3(0.8f, 15.5f, 4.6f) * s, Vector3(0.45f, 7.5f, 0.45f) * s, Wood);
}

MeshFile::Data general()
{
    Kit k = kit();
    // The general rides at the head of his army under its banner: two ranks of riflemen behind him.
    for (float x : {-0.5f, 12.5f})
        for (float z : {-2.0f, 2.0f}) k.box(Vector3(x, 4, z), {1.1f, 4, 1.1f}, Horse);
    k.box(Vector3(6, 10, 0), {9, 3, 3.2f}, Horse);
    k.box(Vector3(16, 14, 0), {2, 4.5f, 1.8f}, Horse);
    k.box(Vector3(19, 17, 0), {3, 1.6f, 1.5f}, Horse);
    k.box(Vector3(5, 17, 0), {2.6f, 4, 2.4f}, Coat);
    k.box(Vector3(5, 22.6f, 0), {1.7f, 1.7f, 1.7f}, Skin);
    k.box(Vector3(5, 24.8f, 0), {2.2f, 0.6f, 2.2f}, Gold);
    k.box(Vector3(-1, 19, 4), {0.5f, 19, 0.5f}, Wood);
    // The banner streams back from the pole's top, its cloth lifted by the wind so it shows from high above too.
    const Vector3 top(-1, 37, 4), low(-1, 33.5f, 10), tail(-13, 36, 4), tailLow(-13, 32.5f, 10);
    k.quad(top, tail, tailLow, low, Vector3(-7, 30, 7), Gold);
    for (float x : {-8.0f, -14.0f})
        for (float z : {-5.5f, 0.0f, 5.5f}) man(k, Vector3(x, 0, z), 0.8f, Coat, true);
    standOnChip(k);
    return k.d;
}

MeshFile::Data spy()
{
    Kit k = kit();
    // A figure in a long dark cloak and a pointed hood.
    k.frustum(Vector3(0, 0, 0), Kit::circle(5, 8), 17, 0.45f, Cloak);
    k.frustum(Vector3(0, 17, 0), Kit::circle(3, 6), 7, 0.0f, Cloak);
    k.box(Vector3(0, 18.5f, 2.2f), {1.4f, 1.4f, 0.6f}, Skin);
    standOnChip(k);
    return k.d;
}

MeshFile::Data civilian()
{
    Kit k = kit();
    // A man in plain clothes pulling a handcart with his bundles.
    man(k, Vector3(0, 0, 0), 1.0f, Cloth, false);
    k.box(Vector3(-14, 6, 0), {6, 1.5f, 4.5f}, Wood);
    k.box(Vector3(-14, 9.5f, 0), {4.5f, 2, 3.5f}, Cloth);
    for (float z : {-5.2f, 5.2f}) k.wheel(Vector3(-14, 3, z), 3, 0.8f, Wood);
    for (float z : {-3.2f, 3.2f}) k.box(Vector3(-5, 7, z), {4, 0.5f, 0.5f}, Wood);
    standOnChip(k);
    return k.d;
}

/*
 * The map's decorations stand straight on the ground, one shared model per kind, each of a few dozen faces: the
 * map draws hundreds of them. A tree is made as wide as the flat mark it replaces (a reach of 26), a house as its
 * square (11 from the middle to a corner).
 */
MeshFile::Data conifer()
{
    Kit k = kit(true);
    // A short trunk under two stacked cones of needles, the lower one the wider.
    k.prism(Vector3(0, 0, 0), Kit::circle(3, 4), 10, Wood);
    k.frustum(Vector3(0, 8, 0), Kit::circle(24, 6), 22, 0.0f, Needles);
    k.frustum(Vector3(0, 22, 0), Kit::circle(16, 6), 20, 0.0f, Needles);
    k.standAt(0.0f);
    return k.d;
}

MeshFile::Data broadleaf()
{
    Kit k = kit(true);
    // A trunk under a round crown: widening from below, then rounding off to its top.
    k.prism(Vector3(0, 0, 0), Kit::circle(3.5f, 4), 12, Wood);
    k.frustum(Vector3(0, 10, 0), Kit::circle(16, 7), 10, 1.6f, Leaves);
    k.frustum(Vector3(0, 20, 0), Kit::circle(25.6f, 7), 14, 0.0f, Leaves);
    k.standAt(0.0f);
    return k.d;
}

MeshFile::Data cottage()
{
    Kit k = kit(true);
    // Whitewashed walls under a red pitched roof whose ridge runs along the house.
    k.house(Vector3(0, 0, 0), 17, 12, 8, 7, Walls, Roof);
    k.standAt(0.0f);
    return k.d;
}

}  // namespace

std::vector<std::pair<std::string, MeshFile::Data>> decorationModels()
{
    std::vector<std::pair<std::string, MeshFile::Data>> out = {
        {"decor_conifer.bin", conifer()}, {"decor_broadleaf.bin", broadleaf()}, {"decor_house.bin", cottage()}};
    for (auto& [file, model] : out) model.fitMirroredBox();
    return out;
}

std::vector<std::pair<std::string, MeshFile::Data>> tokenModels()
{
    const struct {
        const char* file;
        MeshFile::Data (*make)();
    } models[] = {{"token_town.bin", town},         {"token_capital.bin", capital}, {"token_port.bin", port},
                  {"token_fortress.bin", fortress}, {"token_general.bin", general}, {"token_spy.bin", spy},
                  {"token_civilian.bin", civilian}};
    std::vector<std::pair<std::string, MeshFile::Data>> out;
    for (const auto& m : models) {
        out.emplace_back(m.file, m.make());
        out.back().second.fitMirroredBox();
    }
    return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> tokenTextures()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (const Paint& p : kPaints) out.emplace_back(p.texture, swatch(p.rgb, p.stripes));
    for (const Paint& p : kFoliage) out.emplace_back(p.texture, swatch(p.rgb, p.stripes));
    return out;
}

int writeTokenModels(const fs::path& data)
{
    const fs::path folder = data / "Objects" / "Tokens";
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = true;
    for (const auto& [file, model] : tokenModels()) ok &= MeshFile::writeFile(model, (folder / file).string());
    for (const auto& [file, model] : decorationModels()) ok &= MeshFile::writeFile(model, (folder / file).string());
    for (const auto& [file, bytes] : tokenTextures()) {
        std::ofstream out(folder / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ok &= bool(out);
    }
    if (!ok) std::fprintf(stderr, "writemesh: cannot write the token models under %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
