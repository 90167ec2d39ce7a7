/** @file Beasts.cpp The horseman, the cow and the crow: rigs of boxes, their motions as turns of the joints over time, descriptions, twins. */
#include "Beasts.h"
#include "Textures.h"

#include "core/maths/Quaternion.h"
#include "render/model/Animation.h"
#include "render/model/AnimationFile.h"
#include "render/model/SkinnedMeshFile.h"

#include <cmath>
#include <functional>

namespace Beasts {

namespace {

constexpr float kPi = 3.14159265358979323846f;
/// File units per metre, as the infantryman: read at the units' mesh scale 0.125.
constexpr float kScale = 100.0f;

const Vector3 kSide{1, 0, 0};   ///< swings forward and back
const Vector3 kFront{0, 0, 1};  ///< rolls sideways
const Vector3 kUp{0, 1, 0};

Quaternion turn(float degrees, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(degrees * kPi / 180.0f, axis);
    return q;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float cycle(float t) { return std::sin(2.0f * kPi * t); }

/// A bone of a rig: its joint at rest (metres, +z ahead, y up) and the boxes drawn around it.
struct Bone {
    const char* name;
    int parent;
    Vector3 rest;
    struct Box {
        Vector3 centre, half;
        uint32_t material;
    };
    std::vector<Box> boxes;
};

struct Rig {
    std::vector<MeshFile::Material> materials;
    std::vector<Bone> bones;
};

/// Each bone's turn about its joint and the lift of the whole figure (metres) at the point t (0 to 1).
using Pose = std::function<void(float t, Quaternion* local, Vector3& lift)>;

struct Motion {
    const char* kind;  ///< the AnimationType it plays
    int frames;
    Pose pose;
};

MeshFile::Material material(const char* name, const char* texture)
{
    MeshFile::Material m;
    m.name = name;
    m.texture = texture;
    m.specular = false;
    return m;
}

using figuretextures::plain;

std::vector<uint8_t> figure(const Rig& rig)
{
    SkinnedMeshFile::Data d;
    d.materials = rig.materials;
    for (size_t b = 0; b < rig.bones.size(); ++b) {
        const Bone& bone = rig.bones[b];
        d.bones.push_back({bone.name, animationKeyMatrix(bone.rest * kScale, Quaternion::IDENTITY, 1.0f)});
        for (const Bone::Box& box : bone.boxes) d.addBox(box.centre * kScale, box.half * kScale, int(b), box.material);
    }
    // Into the scene's frame: z mirrored, so each triangle's corners swap to keep their facing.
    for (SkinnedMeshFile::Vertex& v : d.vertices) {
        v.position.z = -v.position.z;
        v.normal.z = -v.normal.z;
    }
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3) std::swap(d.indices[t + 1], d.indices[t + 2]);
    return SkinnedMeshFile::write(d);
}

std::vector<uint8_t> motion(const Rig& rig, const Motion& m)
{
    const size_t n = rig.bones.size();
    AnimationFile::Data a;
    for (int f = 0; f < m.frames; ++f) {
        std::vector<Quaternion> local(n, Quaternion::IDENTITY), global(n);
        std::vector<Vector3> position(n);
        Vector3 lift(0, 0, 0);
        m.pose(m.frames > 1 ? float(f) / float(m.frames - 1) : 0.0f, local.data(), lift);
        AnimationFile::Frame frame;
        for (size_t b = 0; b < n; ++b) {
            const Bone& bone = rig.bones[b];
            if (bone.parent < 0) {
                global[b] = local[b];
                position[b] = bone.rest + lift;
            } else {
                const size_t p = size_t(bone.parent);
                global[b] = global[p] * local[b];
                position[b] = position[p] + global[p].rotate(bone.rest - rig.bones[p].rest);
            }
            frame.keys.push_back({bone.name, position[b] * kScale, global[b]});
        }
        a.frames.push_back(frame);
    }
    return AnimationFile::write(a);
}

// ---- the horseman ----

enum HorseBone { HRoot = 0, Neck, Head, FrontLeft, FrontRight, BackLeft, BackRight, Tail, Rider, RiderHead, RiderLeftLeg,
                 RiderRightLeg, Reins, SabreArm, Sabre };

Rig horseman()
{
    Rig r;
    r.materials = {material("horse", "horse_coat.tga"), material("uniform", "rider_uniform.tga"), material("steel", "sabre_steel.tga")};
    r.bones = {
        {"Geom_Root", -1, {0, 1.25f, 0}, {{{0, 1.25f, 0}, {0.3f, 0.3f, 0.8f}, 0}}},
        {"Geom_Neck", 0, {0, 1.45f, 0.7f}, {{{0, 1.72f, 0.9f}, {0.12f, 0.32f, 0.14f}, 0}}},
        {"Geom_Head", 1, {0, 1.98f, 1.05f}, {{{0, 1.9f, 1.28f}, {0.1f, 0.12f, 0.26f}, 0}}},
        {"Geom_FrontLeftLeg", 0, {-0.2f, 1.0f, 0.62f}, {{{-0.2f, 0.5f, 0.62f}, {0.07f, 0.5f, 0.07f}, 0}}},
        {"Geom_FrontRightLeg", 0, {0.2f, 1.0f, 0.62f}, {{{0.2f, 0.5f, 0.62f}, {0.07f, 0.5f, 0.07f}, 0}}},
        {"Geom_BackLeftLeg", 0, {-0.2f, 1.0f, -0.62f}, {{{-0.2f, 0.5f, -0.62f}, {0.08f, 0.5f, 0.08f}, 0}}},
        {"Geom_BackRightLeg", 0, {0.2f, 1.0f, -0.62f}, {{{0.2f, 0.5f, -0.62f}, {0.08f, 0.5f, 0.08f}, 0}}},
        {"Geom_Tail", 0, {0, 1.4f, -0.8f}, {{{0, 1.12f, -0.86f}, {0.05f, 0.28f, 0.05f}, 0}}},
        {"Geom_Rider", 0, {0, 1.58f, -0.05f}, {{{0, 1.88f, -0.05f}, {0.18f, 0.3f, 0.1f}, 1}}},
        {"Geom_RiderHead", 8, {0, 2.2f, -0.05f}, {{{0, 2.32f, -0.05f}, {0.1f, 0.11f, 0.1f}, 1}}},
        {"Geom_RiderLeftLeg", 8, {-0.14f, 1.6f, -0.05f}, {{{-0.34f, 1.3f, 0.0f}, {0.07f, 0.32f, 0.07f}, 1}}},
        {"Geom_RiderRightLeg", 8, {0.14f, 1.6f, -0.05f}, {{{0.34f, 1.3f, 0.0f}, {0.07f, 0.32f, 0.07f}, 1}}},
        {"Geom_Reins", 8, {-0.24f, 2.1f, -0.05f}, {{{-0.2f, 1.85f, 0.15f}, {0.05f, 0.27f, 0.05f}, 1}}},
        {"Geom_SabreArm", 8, {0.24f, 2.1f, -0.05f}, {{{0.26f, 1.82f, -0.05f}, {0.05f, 0.28f, 0.05f}, 1}}},
        {"Geom_Sabre", 13, {0.26f, 1.55f, 0.0f}, {{{0.26f, 1.55f, 0.45f}, {0.015f, 0.035f, 0.45f}, 2}}},
    };
    return r;
}

/// Four legs in a gait (bones `first` to `first` + 3: front left, front right, back left, back right): each pair
/// swings by `amplitude` in opposition, the back pair `lag` of a cycle behind the front.
void gait(Quaternion* l, int first, float t, float amplitude, float lag)
{
    l[first] = turn(amplitude * cycle(t), kSide);
    l[first + 1] = turn(amplitude * cycle(t + 0.5f), kSide);
    l[first + 2] = turn(amplitude * cycle(t + lag), kSide);
    l[first + 3] = turn(amplitude * cycle(t + lag + 0.5f), kSide);
}

void legs(Quaternion* l, float t, float amplitude, float lag) { gait(l, FrontLeft, t, amplitude, lag); }

/// The sabre held up and forward, ready (amount 1), or hanging at the side (0).
void sabreReady(Quaternion* l, float amount)
{
    l[SabreArm] = turn(-70.0f * amount, kSide);
    l[Sabre] = turn(50.0f * amount, kSide);
}

/// The horse lying on its side with the rider thrown off it, by `amount`.
void fallen(Quaternion* l, Vector3& lift, float amount)
{
    l[HRoot] = turn(88.0f * amount, kFront);
    lift = Vector3(0.3f * amount, -0.92f * amount, 0);
    l[Rider] = turn(-40.0f * amount, kFront);
    l[Neck] = turn(30.0f * amount, kSide);
}

std::vector<Motion> horsemanMotions()
{
    return {
        {"stay", 40, [](float t, Quaternion* l, Vector3&) {
             l[Neck] = turn(6.0f * cycle(t), kSide);
             l[Head] = turn(8.0f * cycle(2.0f * t), kUp);
             l[Tail] = turn(12.0f * cycle(t), kFront);
             l[RiderHead] = turn(15.0f * cycle(t), kUp);
         }},
        // The walk: four beats, the back legs a quarter behind the front ones.
        {"walk", 32, [](float t, Quaternion* l, Vector3& lift) {
             legs(l, t, 18.0f, 0.25f);
             l[Neck] = turn(4.0f * cycle(2.0f * t), kSide);
             lift.y = 0.03f * std::fabs(cycle(t));
         }},
        // The gallop: front and back pairs against each other, the body rocking and the rider's sabre ready.
        {"run", 18, [](float t, Quaternion* l, Vector3& lift) {
             legs(l, t, 38.0f, 0.5f);
             l[HRoot] = turn(5.0f * cycle(t), kSide);
             l[Neck] = turn(-10.0f * cycle(t), kSide);
             l[Rider] = turn(-15.0f, kSide);
             sabreReady(l, 1.0f);
             lift.y = 0.12f * std::fabs(cycle(t));
         }},
        {"stay_to_walk", 10, [](float t, Quaternion* l, Vector3&) { legs(l, 0.25f * smooth(t), 18.0f, 0.25f); }},
        {"walk_to_run", 10, [](float t, Quaternion* l, Vector3&) {
             legs(l, 0.25f * smooth(t), 18.0f + 20.0f * smooth(t), 0.5f);
             l[Rider] = turn(-15.0f * smooth(t), kSide);
             sabreReady(l, smooth(t));
         }},
        {"run_to_walk", 14, [](float t, Quaternion* l, Vector3& lift) {
             legs(l, t, 38.0f - 20.0f * smooth(t), 0.5f - 0.25f * smooth(t));
             l[Rider] = turn(-15.0f * (1.0f - smooth(t)), kSide);
             sabreReady(l, 1.0f - smooth(t));
             lift.y = 0.12f * (1.0f - t) * std::fabs(cycle(t));
         }},
        {"walk_to_stay", 12, [](float t, Quaternion* l, Vector3&) { legs(l, 0.25f * (1.0f - smooth(t)), 18.0f, 0.25f); }},
        {"run_to_stay", 16, [](float t, Quaternion* l, Vector3&) {
             // Reined in hard: up on the hind legs for a moment.
             l[HRoot] = turn(-20.0f * std::sin(kPi * t), kSide);
             l[FrontLeft] = l[FrontRight] = turn(-40.0f * std::sin(kPi * t), kSide);
             sabreReady(l, 1.0f - smooth(t));
         }},
        // The sabre's cut: raised behind the head, then down across the horse's shoulder; the blow falls at the
        // middle of the clip, at the gallop.
        {"shoot", 30, [](float t, Quaternion* l, Vector3& lift) {
             legs(l, t, 38.0f, 0.5f);
             lift.y = 0.12f * std::fabs(cycle(t));
             const float swing = t < 0.4f ? smooth(t / 0.4f) : 1.0f - smooth((t - 0.4f) / 0.6f);
             l[SabreArm] = turn(-70.0f - 130.0f * swing, kSide) * turn(20.0f * swing, kFront);
             l[Sabre] = turn(50.0f - 30.0f * swing, kSide);
             l[Rider] = turn(-15.0f + 25.0f * (1.0f - swing) * (t > 0.4f ? 1.0f : 0.0f), kSide) * turn(-15.0f * swing, kUp);
         }},
        {"death_by_bullet_stand", 30, [](float t, Quaternion* l, Vector3& lift) { fallen(l, lift, smooth(t)); }},
        {"death_by_bullet_run", 30, [](float t, Quaternion* l, Vector3& lift) {
             // Down onto the knees first, carried on by the gallop, then over.
             const float knees = smooth(std::fmin(1.0f, 2.5f * t));
             l[FrontLeft] = l[FrontRight] = turn(-60.0f * knees, kSide);
             fallen(l, lift, smooth(std::fmax(0.0f, (t - 0.3f) / 0.7f)));
             lift.z += 1.2f * smooth(t);
         }},
        {"death_by_gas", 45, [](float t, Quaternion* l, Vector3& lift) {
             l[Neck] = turn(40.0f * smooth(std::fmin(1.0f, 2.0f * t)), kSide);
             l[Rider] = turn(30.0f * smooth(std::fmin(1.0f, 2.0f * t)), kSide);
             fallen(l, lift, smooth(std::fmax(0.0f, (t - 0.5f) * 2.0f)));
         }},
        // The turns on the spot: the horse steps round on its hind legs, its head leading.
        {"rotate_start_plus", 8, [](float t, Quaternion* l, Vector3&) { l[Neck] = turn(-15.0f * smooth(t), kUp); }},
        {"rotate_plus", 16, [](float t, Quaternion* l, Vector3&) {
             l[Neck] = turn(-15.0f, kUp);
             l[FrontLeft] = turn(15.0f * cycle(t), kFront);
             l[FrontRight] = turn(15.0f * cycle(t + 0.5f), kFront);
         }},
        {"rotate_end_plus", 8, [](float t, Quaternion* l, Vector3&) { l[Neck] = turn(-15.0f * (1.0f - smooth(t)), kUp); }},
        {"rotate_start_minus", 8, [](float t, Quaternion* l, Vector3&) { l[Neck] = turn(15.0f * smooth(t), kUp); }},
        {"rotate_minus", 16, [](float t, Quaternion* l, Vector3&) {
             l[Neck] = turn(15.0f, kUp);
             l[FrontLeft] = turn(-15.0f * cycle(t), kFront);
             l[FrontRight] = turn(-15.0f * cycle(t + 0.5f), kFront);
         }},
        {"rotate_end_minus", 8, [](float t, Quaternion* l, Vector3&) { l[Neck] = turn(15.0f * (1.0f - smooth(t)), kUp); }},
        // The same turns while walking on.
        {"rotate_start_plus_walk", 8, [](float t, Quaternion* l, Vector3&) {
             legs(l, 0.25f * t, 18.0f, 0.25f);
             l[Neck] = turn(-15.0f * smooth(t), kUp);
         }},
        {"rotate_plus_walk", 32, [](float t, Quaternion* l, Vector3&) {
             legs(l, t, 18.0f, 0.25f);
             l[Neck] = turn(-15.0f, kUp);
         }},
        {"rotate_end_plus_walk", 8, [](float t, Quaternion* l, Vector3&) {
             legs(l, 0.25f * t, 18.0f, 0.25f);
             l[Neck] = turn(-15.0f * (1.0f - smooth(t)), kUp);
         }},
        {"rotate_start_minus_walk", 8, [](float t, Quaternion* l, Vector3&) {
             legs(l, 0.25f * t, 18.0f, 0.25f);
             l[Neck] = turn(15.0f * smooth(t), kUp);
         }},
        {"rotate_minus_walk", 32, [](float t, Quaternion* l, Vector3&) {
             legs(l, t, 18.0f, 0.25f);
             l[Neck] = turn(15.0f, kUp);
         }},
        {"rotate_end_minus_walk", 8, [](float t, Quaternion* l, Vector3&) {
             legs(l, 0.25f * t, 18.0f, 0.25f);
             l[Neck] = turn(15.0f * (1.0f - smooth(t)), kUp);
         }},
    };
}

// ---- the cow ----

enum CowBone { CRoot = 0, CHead, CFrontLeft, CFrontRight, CBackLeft, CBackRight, CTail };

Rig cow()
{
    Rig r;
    r.materials = {material("hide", "cow_hide.tga")};
    r.bones = {
        {"Geom_Root", -1, {0, 1.0f, 0}, {{{0, 1.0f, 0}, {0.32f, 0.3f, 0.75f}, 0}}},
        {"Geom_Head", 0, {0, 1.15f, 0.72f}, {{{0, 1.1f, 0.98f}, {0.14f, 0.16f, 0.24f}, 0}}},
        {"Geom_FrontLeftLeg", 0, {-0.2f, 0.75f, 0.55f}, {{{-0.2f, 0.38f, 0.55f}, {0.07f, 0.38f, 0.07f}, 0}}},
        {"Geom_FrontRightLeg", 0, {0.2f, 0.75f, 0.55f}, {{{0.2f, 0.38f, 0.55f}, {0.07f, 0.38f, 0.07f}, 0}}},
        {"Geom_BackLeftLeg", 0, {-0.2f, 0.75f, -0.55f}, {{{-0.2f, 0.38f, -0.55f}, {0.08f, 0.38f, 0.08f}, 0}}},
        {"Geom_BackRightLeg", 0, {0.2f, 0.75f, -0.55f}, {{{0.2f, 0.38f, -0.55f}, {0.08f, 0.38f, 0.08f}, 0}}},
        {"Geom_Tail", 0, {0, 1.2f, -0.75f}, {{{0, 0.9f, -0.8f}, {0.04f, 0.3f, 0.04f}, 0}}},
    };
    return r;
}

void cowLegs(Quaternion* l, float t, float amplitude, float lag) { gait(l, CFrontLeft, t, amplitude, lag); }

std::vector<Motion> cowMotions()
{
    return {
        // Grazing: the head down in the grass, chewing, the tail swishing.
        {"stay", 40, [](float t, Quaternion* l, Vector3&) {
             l[CHead] = turn(45.0f + 5.0f * cycle(3.0f * t), kSide);
             l[CTail] = turn(20.0f * cycle(t), kFront);
         }},
        {"walk", 36, [](float t, Quaternion* l, Vector3& lift) {
             cowLegs(l, t, 16.0f, 0.25f);
             l[CHead] = turn(10.0f + 4.0f * cycle(2.0f * t), kSide);
             lift.y = 0.02f * std::fabs(cycle(t));
         }},
        {"run", 20, [](float t, Quaternion* l, Vector3& lift) {
             cowLegs(l, t, 32.0f, 0.5f);
             l[CRoot] = turn(4.0f * cycle(t), kSide);
             l[CTail] = turn(-50.0f, kSide);
             lift.y = 0.08f * std::fabs(cycle(t));
         }},
        {"death_by_bullet_stand", 30, [](float t, Quaternion* l, Vector3& lift) {
             const float f = smooth(t);
             l[CFrontLeft] = l[CFrontRight] = turn(-70.0f * smooth(std::fmin(1.0f, 2.0f * t)), kSide);
             l[CRoot] = turn(85.0f * f, kFront);
             l[CHead] = turn(30.0f * f, kSide);
             lift = Vector3(0.3f * f, -0.68f * f, 0);
         }},
    };
}

// ---- the crow ----

enum BirdBone { BRoot = 0, BHead, BLeftWing, BRightWing, BTail };

Rig crow()
{
    Rig r;
    r.materials = {material("feathers", "crow_feathers.tga")};
    r.bones = {
        {"Geom_Root", -1, {0, 0.16f, 0}, {{{0, 0.16f, 0}, {0.06f, 0.06f, 0.15f}, 0}, {{-0.02f, 0.05f, 0}, {0.01f, 0.05f, 0.01f}, 0},
                                           {{0.02f, 0.05f, 0}, {0.01f, 0.05f, 0.01f}, 0}}},
        {"Geom_Head", 0, {0, 0.2f, 0.13f}, {{{0, 0.22f, 0.18f}, {0.045f, 0.045f, 0.06f}, 0}}},
        {"Geom_LeftWing", 0, {-0.05f, 0.19f, 0.02f}, {{{-0.27f, 0.19f, 0.0f}, {0.22f, 0.01f, 0.08f}, 0}}},
        {"Geom_RightWing", 0, {0.05f, 0.19f, 0.02f}, {{{0.27f, 0.19f, 0.0f}, {0.22f, 0.01f, 0.08f}, 0}}},
        {"Geom_Tail", 0, {0, 0.17f, -0.14f}, {{{0, 0.17f, -0.22f}, {0.05f, 0.008f, 0.08f}, 0}}},
    };
    return r;
}

/// The wings beating by `amplitude` degrees about the body's axis; folded (against the body) by `fold`.
void wings(Quaternion* l, float t, float amplitude, float fold)
{
    l[BLeftWing] = turn(-amplitude * cycle(t), kFront) * turn(80.0f * fold, kUp);
    l[BRightWing] = turn(amplitude * cycle(t), kFront) * turn(-80.0f * fold, kUp);
}

std::vector<Motion> crowMotions()
{
    return {
        // Perched: the wings folded, the head turning and pecking.
        {"stay", 30, [](float t, Quaternion* l, Vector3&) {
             wings(l, 0.0f, 0.0f, 1.0f);
             l[BHead] = turn(40.0f * cycle(t), kUp) * turn(20.0f * std::fmax(0.0f, cycle(2.0f * t)), kSide);
             l[BTail] = turn(10.0f * cycle(2.0f * t), kSide);
         }},
        // Gliding with slow beats, and the hard beats of a hurried flight.
        {"walk", 24, [](float t, Quaternion* l, Vector3& lift) {
             wings(l, t, 30.0f, 0.0f);
             lift.y = 0.02f * cycle(t);
         }},
        {"run", 12, [](float t, Quaternion* l, Vector3& lift) {
             wings(l, t, 55.0f, 0.0f);
             lift.y = 0.04f * cycle(t);
         }},
        {"death_by_bullet_stand", 20, [](float t, Quaternion* l, Vector3& lift) {
             const float f = smooth(t);
             wings(l, 0.25f, 60.0f * (1.0f - f), 0.0f);
             l[BRoot] = turn(90.0f * f, kFront);
             lift = Vector3(0, -0.1f * f, 0);
         }},
    };
}

// ---- descriptions and twins ----

std::string description(const std::string& row, const std::string& what, const std::string& body, const std::string& skin,
                        const std::string& prefix, const std::vector<Motion>& motions)
{
    std::string animations;
    for (const Motion& m : motions)
        animations += "                            <object name=\"" + std::string(m.kind) + "\"><string name=\"FileName1\" value=\"" +
                      prefix + m.kind + ".anim\" /></object>\n";
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
           "<!-- The unit description of \"" + row + "\": " + what +
           ". Written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n"
           "<root>\n    <object name=\"" + row + "\">\n"
           "        <string name=\"PhysicBody\" value=\"" + row + "\\" + body + "\" />\n"
           "        <object name=\"Graphics\">\n            <object name=\"body\">\n"
           "                <string name=\"Mesh\" value=\"" + skin + "\" />\n"
           "                <string name=\"MeshType\" value=\"main\" />\n"
           "                <object name=\"AnimationsStates\">\n                    <object name=\"STAND\">\n"
           "                        <object name=\"Animations\">\n" + animations +
           "                        </object>\n                    </object>\n                </object>\n"
           "            </object>\n        </object>\n    </object>\n</root>\n";
}

std::string twin(const std::string& what, const std::string& body, const std::string& material, const char* size,
                 const char* translate, int mass)
{
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
           "<!-- " + what + ". Written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n"
           "<root>\n    <object name=\"Physics\">\n        <object name=\"Bodies\">\n            <object name=\"" + body + "\">\n"
           "                <string name=\"Material\" value=\"" + material + "\" />\n"
           "                <integer name=\"CollisionGroupID\" value=\"12\" />\n"
           "                <object name=\"Shapes\">\n                    <object name=\"0\">\n"
           "                        <string name=\"Type\" value=\"Box\" />\n"
           "                        <fvector name=\"Size\" value=\"" + size + "\" />\n"
           "                        <fvector name=\"Translate\" value=\"" + translate + "\" />\n"
           "                        <float name=\"Mass\" value=\"" + std::to_string(mass) + "\" />\n"
           "                    </object>\n                </object>\n            </object>\n        </object>\n    </object>\n</root>\n";
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

struct Beast {
    const char* models;  ///< folder of the figure, under data/
    const char* units;   ///< folder of the descriptions
    const char* name;    ///< the figure's and the clips' file names
    Rig rig;
    std::vector<Motion> motions;
};

}  // namespace

std::vector<File> files()
{
    std::vector<File> out;
    const Beast beasts[] = {
        {"Objects/Units/Cavalry/", "Units/Cavalry/", "horseman", horseman(), horsemanMotions()},
        {"Objects/Units/Animals/", "Units/Animals/", "cow", cow(), cowMotions()},
        {"Objects/Units/Animals/", "Units/Animals/", "crow", crow(), crowMotions()},
    };
    for (const Beast& b : beasts) {
        out.push_back({std::string(b.models) + b.name + ".skin", figure(b.rig)});
        for (const Motion& m : b.motions) out.push_back({std::string(b.models) + b.name + "_" + m.kind + ".anim", motion(b.rig, m)});
    }
    const std::string cav = "Objects/Units/Cavalry/", animals = "Objects/Units/Animals/";
    out.push_back({cav + "horse_coat.tga", plain(0x5A3A22)});
    out.push_back({cav + "rider_uniform.tga", plain(0x4E5A32)});
    out.push_back({cav + "sabre_steel.tga", plain(0x9A9CA0)});
    out.push_back({animals + "cow_hide.tga", plain(0x7A5034)});
    out.push_back({animals + "crow_feathers.tga", plain(0x18181C)});

    const std::vector<Motion> riders = horsemanMotions();
    for (const char* row : {"cavalry_ussr", "cavalry_allies"}) {
        out.push_back({std::string("Units/Cavalry/") + row + ".xml",
                       bytesOf(description(row, "a horse and its rider with his sabre", "Cavalry", "horseman.skin", "horseman_", riders))});
        out.push_back({std::string("Units/Cavalry/") + row + ".phy",
                       bytesOf(twin("The horse's body with its rider", "Cavalry", "Flesh", "0.6, 2.4, 2.2", "0, 1.2, 0", 550))});
    }
    out.push_back({"Units/Animals/cow.xml", bytesOf(description("cow", "a grazing cow", "Cow", "cow.skin", "cow_", cowMotions()))});
    out.push_back({"Units/Animals/cow.phy", bytesOf(twin("The cow's body", "Cow", "Flesh", "0.64, 1.3, 1.9", "0, 0.7, 0", 500))});
    out.push_back({"Units/Animals/crow.xml", bytesOf(description("crow", "a crow", "Bird", "crow.skin", "crow_", crowMotions()))});
    out.push_back({"Units/Animals/crow.phy", bytesOf(twin("The crow's body", "Bird", "Flesh", "0.2, 0.25, 0.4", "0, 0.16, 0", 1))});
    return out;
}

}  // namespace Beasts
