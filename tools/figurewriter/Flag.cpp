/** @file Flag.cpp The key areas' flag: a pole and a jointed cloth, its wave in the wind, and the nations' cloths. */
#include "Flag.h"

#include "core/maths/Quaternion.h"
#include "platform/gfx/Image.h"
#include "render/model/Animation.h"
#include "render/model/AnimationFile.h"
#include "render/model/SkinnedMeshFile.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace KeyAreaFlag {

namespace {

constexpr float kPi = 3.14159265358979323846f;
/// File units per metre, read at the units' mesh scale (0.125): 12.5 world units a metre.
constexpr float kUnitsPerMetre = 100.0f;

// The figure in metres: the pole stands on the origin, the cloth blows along +x from its top.
constexpr float kPoleHeight = 6.0f, kPoleHalfWidth = 0.06f;
constexpr float kClothTop = 5.9f, kClothBottom = 4.3f, kClothLength = 2.6f;
constexpr int kClothJoints = 4;
constexpr int kClothColumns = 13;
constexpr int kWaveFrames = 32;

// The cloth textures: the cloth over the left 56 of 64 columns, the pole's wood in the rest.
constexpr uint32_t kTextureWidth = 64, kTextureHeight = 32, kClothTexels = 56;
constexpr float kClothU = (float(kClothTexels) - 1.0f) / float(kTextureWidth);
constexpr float kPoleU = (float(kClothTexels) + 4.0f) / float(kTextureWidth);

float jointX(int joint) { return kPoleHalfWidth + kClothLength * float(joint) / float(kClothJoints); }
float clothMiddle() { return 0.5f * (kClothTop + kClothBottom); }

/// The cloth's joint turns about the pole's axis at the point t (0 to 1) of the loop: a wave running
/// out from the pole, wider towards the free end.
Quaternion jointTurn(int joint, float t)
{
    const float amplitude = 7.0f + 6.0f * float(joint);
    const float degrees = amplitude * std::sin(2.0f * kPi * (t - 0.22f * float(joint)));
    Quaternion q;
    q.fromAngleAxis(degrees * kPi / 180.0f, Vector3(0, 1, 0));
    return q;
}

std::string jointName(int joint) { return "Geom_Cloth" + std::to_string(joint + 1); }

/// One side of the cloth: a strip of quads between the columns, each corner shared by the two
/// joints around it.
void addClothSide(SkinnedMeshFile::Data& d, float normalZ)
{
    uint16_t first = uint16_t(d.vertices.size());
    for (int c = 0; c < kClothColumns; ++c) {
        const float along = float(c) / float(kClothColumns - 1);
        const float x = kPoleHalfWidth + kClothLength * along;
        // Joint j covers [jointX(j), jointX(j + 1)]: a corner belongs to it and, by how far it is along, to the next.
        const float span = along * float(kClothJoints);
        const int j = std::min(int(span), kClothJoints - 1);
        const float f = std::min(1.0f, span - float(j));
        for (const float y : {kClothTop, kClothBottom}) {
            SkinnedMeshFile::Vertex v;
            v.position = Vector3(x, y, 0.0f) * kUnitsPerMetre;
            v.normal = Vector3(0, 0, normalZ);
            v.u = kClothU * along;
            v.v = y == kClothTop ? 0.0f : 1.0f;
            const int next = std::min(j + 1, kClothJoints - 1);
            v.weights[0] = next == j ? 1.0f : 1.0f - f;
            v.weights[1] = next == j ? 0.0f : f;
            v.indices[0] = float(1 + j);
            v.indices[1] = float(1 + next);
            d.vertices.push_back(v);
        }
    }
    for (int c = 0; c + 1 < kClothColumns; ++c, first = uint16_t(first + 2)) {
        const uint16_t top = first, bottom = uint16_t(first + 1), nextTop = uint16_t(first + 2), nextBottom = uint16_t(first + 3);
        if (normalZ > 0) {
            d.addTriangle(bottom, nextBottom, nextTop, 0);
            d.addTriangle(bottom, nextTop, top, 0);
        } else {
            d.addTriangle(bottom, nextTop, nextBottom, 0);
            d.addTriangle(bottom, top, nextTop, 0);
        }
    }
}

std::vector<uint8_t> figure()
{
    SkinnedMeshFile::Data d;
    MeshFile::Material cloth;
    cloth.name = "flag";
    cloth.texture = "NoTexture.dds";
    cloth.specular = false;
    cloth.firstFlag = true;  // two-sided
    d.materials = {cloth};
    d.bones.push_back({"Geom_Pole", animationKeyMatrix(Vector3::ZERO, Quaternion::IDENTITY, 1.0f)});
    for (int j = 0; j < kClothJoints; ++j)
        d.bones.push_back({jointName(j), animationKeyMatrix(Vector3(jointX(j), clothMiddle(), 0) * kUnitsPerMetre,
                                                            Quaternion::IDENTITY, 1.0f)});
    const size_t poleFirst = d.vertices.size();
    d.addBox(Vector3(0, kPoleHeight * 0.5f, 0) * kUnitsPerMetre, Vector3(kPoleHalfWidth, kPoleHeight * 0.5f, kPoleHalfWidth) * kUnitsPerMetre,
             0, 0);
    d.addBox(Vector3(0, kPoleHeight + 0.08f, 0) * kUnitsPerMetre, Vector3(0.1f, 0.08f, 0.1f) * kUnitsPerMetre, 0, 0);
    for (size_t i = poleFirst; i < d.vertices.size(); ++i) {
        d.vertices[i].u = kPoleU;
        d.vertices[i].v = 0.5f;
    }
    addClothSide(d, 1.0f);
    addClothSide(d, -1.0f);
    // Into the scene's frame: z mirrored, so each triangle's corners swap to keep their facing.
    for (SkinnedMeshFile::Vertex& v : d.vertices) {
        v.position.z = -v.position.z;
        v.normal.z = -v.normal.z;
    }
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3) std::swap(d.indices[t + 1], d.indices[t + 2]);
    return SkinnedMeshFile::write(d);
}

std::vector<uint8_t> wave()
{
    AnimationFile::Data a;
    for (int f = 0; f < kWaveFrames; ++f) {
        const float t = float(f) / float(kWaveFrames);  // the last frame leads back into the first
        AnimationFile::Frame frame;
        frame.keys.push_back({"Geom_Pole", Vector3::ZERO, Quaternion::IDENTITY});
        Quaternion turned = Quaternion::IDENTITY;
        Vector3 at(jointX(0), clothMiddle(), 0);
        for (int j = 0; j < kClothJoints; ++j) {
            if (j > 0) at = at + turned.rotate(Vector3(jointX(j) - jointX(j - 1), 0, 0));
            turned = turned * jointTurn(j, t);
            frame.keys.push_back({jointName(j), at * kUnitsPerMetre, turned});
        }
        a.frames.push_back(frame);
    }
    return AnimationFile::write(a);
}

/// A texel's colour (0xRRGGBB) at the cloth's u (0 at the pole) and v (0 at the top), both 0 to 1.
using Cloth = std::function<uint32_t(float u, float v)>;

/// Inside the five-pointed star of outer radius r around (cu, cv), one point up; u and v in the cloth's proportions.
bool inStar(float u, float v, float cu, float cv, float r)
{
    const float aspect = float(kClothTexels) / float(kTextureHeight);
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + float(i) * kPi / 5;
        const float radius = i % 2 ? r * 0.382f : r;
        px[i] = cu * aspect + radius * std::cos(a);
        py[i] = cv + radius * std::sin(a);
    }
    const float x = u * aspect, y = v;
    bool inside = false;
    for (int i = 0, k = 9; i < 10; k = i++)
        if ((py[i] > y) != (py[k] > y) && x < (px[k] - px[i]) * (y - py[i]) / (py[k] - py[i]) + px[i]) inside = !inside;
    return inside;
}

std::vector<uint8_t> clothTexture(const Cloth& cloth)
{
    std::vector<uint8_t> bgra(size_t(kTextureWidth) * kTextureHeight * 4);
    for (uint32_t y = 0; y < kTextureHeight; ++y)
        for (uint32_t x = 0; x < kTextureWidth; ++x) {
            const float v = (float(y) + 0.5f) / float(kTextureHeight);
            // The pole's wood: brown, darker at its edges.
            const uint32_t c = x < kClothTexels ? cloth((float(x) + 0.5f) / float(kClothTexels), v)
                                                : (x == kClothTexels || x + 1 == kTextureWidth ? 0x4A3420u : 0x7A5A3Au);
            uint8_t* p = &bgra[(size_t(y) * kTextureWidth + x) * 4];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = 0xFF;
        }
    gfx::Image image;
    image.info.Width = kTextureWidth;
    image.info.Height = kTextureHeight;
    image.info.Format = gfx::D3DFMT_A8R8G8B8;
    image.info.ImageFileFormat = gfx::IFF_DDS;
    image.levels.push_back(bgra);
    return gfx::encodeDds(image);
}

}  // namespace

std::vector<File> files()
{
    const std::string folder = "Objects/Flags/";
    // The eastern side's red cloth with a gold star near the pole's top corner.
    const Cloth eastern = [](float u, float v) { return inStar(u, v, 0.22f, 0.3f, 0.2f) ? 0xF2C12Eu : 0xB8171Fu; };
    // The western side's blue cloth with a white cross set towards the pole.
    const Cloth western = [](float u, float v) {
        const bool cross = std::fabs(v - 0.5f) < 0.1f || std::fabs(u - 0.33f) < 0.065f;
        return cross ? 0xF4F4F0u : 0x1F3C88u;
    };
    // A nation without a cloth of its own: plain pale linen.
    const Cloth plainCloth = [](float, float v) { return v < 0.08f || v > 0.92f ? 0xB8B4A8u : 0xE4E0D4u; };
    return {
        {folder + "selflag_russia.mesh", figure()},
        {folder + "selflag_russia.anim", wave()},
        {folder + "USSR_flag.dds", clothTexture(eastern)},
        {folder + "Allies_flag.dds", clothTexture(western)},
        {folder + "NoTexture.dds", clothTexture(plainCloth)},
    };
}

}  // namespace KeyAreaFlag
