/** @file Artillery.cpp The four guns built from boxes, their movement tracks, the gunners' clips and the descriptions. */
#include "Artillery.h"

#include "Infantry.h"
#include "core/maths/Quaternion.h"
#include "platform/gfx/Image.h"
#include "render/model/AnimationFile.h"
#include "render/model/MeshFile.h"
#include "render/model/SampleContent.h"
#include "render/model/SkinnedMeshFile.h"

#include <cmath>
#include <functional>

namespace Artillery {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kScale = 100.0f;  ///< file units per metre of the meshes (read at the mesh scale 0.125)
const char* const kModels = "Objects/Units/Artillery/";
const char* const kDescriptions = "Units/Artillery/";

std::vector<uint8_t> textOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

Quaternion rotation(float degrees, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(degrees * kPi / 180.0f, axis);
    return q;
}

// ---- meshes: boxes in metres, the gun facing +z of the file (forward in the game) ----

struct Box {
    Vector3 centre;
    Vector3 half;
    Quaternion turn = Quaternion::IDENTITY;  ///< about the box's own centre
};

MeshFile::Data boxes(const std::vector<Box>& list, const std::string& material, const std::string& texture)
{
    MeshFile::Data d;
    d.materials.push_back(MeshFile::makeBox(Vector3(1, 1, 1), material, texture).materials.front());
    for (const Box& b : list) {
        const MeshFile::Data box = MeshFile::makeBox(b.half * kScale, material, texture);
        const uint16_t first = uint16_t(d.vertices.size());
        for (const MeshFile::Vertex& v : box.vertices) {
            MeshFile::Vertex moved = v;
            moved.position = b.turn.rotate(v.position) + b.centre * kScale;
            moved.normal = b.turn.rotate(v.normal);
            d.vertices.push_back(moved);
        }
        for (size_t i = 0; i + 2 < box.indices.size(); i += 3)
            d.addTriangle(uint16_t(first + box.indices[i]), uint16_t(first + box.indices[i + 1]),
                          uint16_t(first + box.indices[i + 2]), 0);
    }
    d.fitMirroredBox();
    return d;
}

/// A 4 × 4 texture of one colour with a lighter corner (BGRA bytes), as a TGA file.
std::vector<uint8_t> texture(uint32_t colour)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = i == 0 ? (colour | 0x303030u) : colour;
        px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF});
    }
    return gfx::encodeTga(px.data(), 4, 4, false, false, true);
}

const char* const kOlive = "artillery_olive.tga";
const char* const kSteel = "artillery_steel.tga";
const char* const kWood = "artillery_wood.tga";
const char* const kBrass = "artillery_brass.tga";

/// The dead look of a carriage: its boxes dropped to the ground and thrown askew.
MeshFile::Data wreck(std::vector<Box> list, const std::string& texture)
{
    for (Box& b : list) {
        b.centre.y *= 0.45f;
        b.turn = rotation(14.0f, Vector3(0, 0, 1)) * rotation(-9.0f, Vector3(1, 0, 0)) * b.turn;
    }
    return boxes(list, "wreck", texture);
}

// ---- movement tracks (curves): keys in metres and degrees, every key shown ----

CurveFile::Key key(const Vector3& position, const Vector3& angles)
{
    CurveFile::Key k;
    k.position = position;
    k.angles = angles;
    k.flag = 1.0f;
    return k;
}

/// A pose held for `keys` keys (the model stays as it is).
std::vector<CurveFile::Key> hold(int keys)
{
    return std::vector<CurveFile::Key>(size_t(keys), key(Vector3(0, 0, 0), Vector3(0, 0, 0)));
}

/// A turn on the spot by `degrees` (positive: to the right) over `keys` keys, eased in and out.
std::vector<CurveFile::Key> turnOnSpot(int keys, float degrees)
{
    std::vector<CurveFile::Key> out;
    for (int i = 0; i < keys; ++i) {
        const float t = float(i) / float(keys - 1);
        out.push_back(key(Vector3(0, 0, 0), Vector3(0, degrees * t * t * (3.0f - 2.0f * t), 0)));
    }
    return out;
}

/**
 * A recoil: back by `metres` at the third key, home again by key `home` (the last when 0), then held
 * to the end: a gun's shot lasts as long as its crew takes to load the next round.
 */
std::vector<CurveFile::Key> recoil(int keys, float metres, int home = 0)
{
    if (home <= 3 || home >= keys) home = keys - 1;
    std::vector<CurveFile::Key> out;
    for (int i = 0; i < keys; ++i) {
        const float back = i <= 3 ? float(i) / 3.0f : std::fmax(0.0f, 1.0f - float(i - 3) / float(home - 3));
        out.push_back(key(Vector3(0, 0, -metres * back), Vector3(0, 0, 0)));
    }
    return out;
}

/// The round carried forward into the breech over the first keys of the shot.
std::vector<CurveFile::Key> loading(int keys, float metres)
{
    std::vector<CurveFile::Key> out;
    for (int i = 0; i < keys; ++i) out.push_back(key(Vector3(0, 0, metres * std::fmin(1.0f, float(i) / 3.0f)), Vector3(0, 0, 0)));
    return out;
}

struct Track {
    const char* file;
    std::vector<CurveFile::Key> keys;
};

std::vector<Track> tracks()
{
    return {
        {"gun_hold.crv", hold(12)},
        {"gun_hold_long.crv", hold(30)},
        {"gun_turn_right.crv", turnOnSpot(10, 15.0f)},
        {"gun_turn_left.crv", turnOnSpot(10, -15.0f)},
        // The carriages' shots, each a little longer than the gun's reload (60 / "ROF" seconds at 30 keys a
        // second), so that the next round is ready when the next shot comes.
        {"fieldgun_shot.crv", recoil(132, 0.08f, 12)},
        {"howitzer_shot.crv", recoil(198, 0.1f, 14)},
        {"mortar_shot.crv", recoil(99, 0.03f, 8)},
        {"hmg_shot.crv", recoil(6, 0.01f)},
        {"barrel_recoil.crv", recoil(12, 0.45f)},
        {"tube_recoil.crv", recoil(10, 0.1f)},
        {"mg_recoil.crv", recoil(6, 0.03f)},
        {"shell_loading.crv", loading(12, 0.5f)},
    };
}

// ---- the gunners: the soldier figure, and the motions of a crew at its gun ----

enum Bone { Root = 0, Spine, Head, LeftArm, RightArm, LeftLeg, RightLeg, Gun };
const Vector3 kSide{1, 0, 0};
const Vector3 kFront{0, 0, 1};
const Vector3 kUp{0, 1, 0};

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float cycle(float t) { return std::sin(2.0f * kPi * t); }

/// Down on one knee beside the gun, by `amount` (0 standing, 1 kneeling).
void kneel(Quaternion* l, Vector3& lift, float amount)
{
    l[LeftLeg] = rotation(-85.0f * amount, kSide);
    l[RightLeg] = rotation(25.0f * amount, kSide);
    l[Spine] = rotation(-15.0f * amount, kSide);
    l[LeftArm] = rotation(-35.0f * amount, kSide);
    l[RightArm] = rotation(-35.0f * amount, kSide);
    lift = Vector3(0, -0.42f * amount, 0);
}

/// Leaning into the gun's trail, arms forward, pushing.
void push(Quaternion* l, float amount)
{
    l[Spine] = rotation(-30.0f * amount, kSide);
    l[LeftArm] = rotation(-75.0f * amount, kSide);
    l[RightArm] = rotation(-75.0f * amount, kSide);
}

/// Lying behind a machine gun, hands on it, by `amount`.
void prone(Quaternion* l, Vector3& lift, float amount)
{
    l[Root] = rotation(-90.0f * amount, kSide);
    lift = Vector3(0, -0.85f * amount, 0.3f * amount);
    l[Head] = rotation(60.0f * amount, kSide);
    l[RightArm] = rotation(-80.0f * amount, kSide);
    l[LeftArm] = rotation(-65.0f * amount, kSide) * rotation(-15.0f * amount, kUp);
}

struct Clip {
    const char* state;
    const char* kind;
    int frames;
    SampleContent::SoldierPose pose;
};

std::vector<Clip> clips()
{
    using Q = Quaternion;
    return {
        {"STAND", "stay", 30, [](float t, Q* l, Vector3& lift) {
             kneel(l, lift, 1.0f);
             l[Head] = rotation(12.0f * cycle(t), kUp);
         }},
        {"STAND", "stay_start", 8, [](float t, Q* l, Vector3& lift) { kneel(l, lift, 1.0f); l[Head] = rotation(-10.0f * t, kSide); }},
        {"STAND", "stay_end", 8, [](float t, Q* l, Vector3& lift) { kneel(l, lift, 1.0f); l[Head] = rotation(-10.0f * (1 - t), kSide); }},
        {"STAND", "stand_to_lie", 12, [](float t, Q* l, Vector3& lift) { kneel(l, lift, smooth(t)); }},
        {"STAND", "lie_to_stand", 12, [](float t, Q* l, Vector3& lift) { kneel(l, lift, 1.0f - smooth(t)); }},
        {"STAND", "stay_to_walk", 8, [](float t, Q* l, Vector3&) { push(l, smooth(t)); }},
        {"STAND", "walk_to_stay", 8, [](float t, Q* l, Vector3&) { push(l, 1.0f - smooth(t)); }},
        {"STAND", "walk", 30, [](float t, Q* l, Vector3& lift) {
             push(l, 1.0f);
             const float s = 20.0f * cycle(t);
             l[LeftLeg] = rotation(s, kSide);
             l[RightLeg] = rotation(-s, kSide);
             lift.y = 0.02f * std::fabs(std::cos(2.0f * kPi * t));
         }},
        {"STAND", "shoot", 12, [](float t, Q* l, Vector3& lift) {
             // The loader's swing: the round handed forward into the breech, then the flinch of the shot.
             kneel(l, lift, 1.0f);
             l[RightArm] = rotation(-35.0f - 50.0f * std::sin(kPi * std::fmin(1.0f, t / 0.3f)), kSide);
             l[Spine] = rotation(-15.0f + 8.0f * std::exp(-60.0f * (t - 0.3f) * (t - 0.3f)), kSide);
         }},
        {"STAND", "rotate_plus", 10, [](float t, Q* l, Vector3&) {
             push(l, 0.7f);
             l[LeftLeg] = rotation(18.0f * std::sin(kPi * t), kFront);
         }},
        {"STAND", "rotate_minus", 10, [](float t, Q* l, Vector3&) {
             push(l, 0.7f);
             l[RightLeg] = rotation(-18.0f * std::sin(kPi * t), kFront);
         }},
        {"STAND", "rotate_start", 8, [](float t, Q* l, Vector3&) { push(l, 0.7f * smooth(t)); }},
        {"STAND", "rotate_end", 8, [](float t, Q* l, Vector3&) { push(l, 0.7f * (1.0f - smooth(t))); }},
        {"STAND", "put_up", 10, [](float t, Q* l, Vector3&) {
             l[Spine] = rotation(-40.0f * (1.0f - smooth(t)), kSide);
             l[LeftArm] = l[RightArm] = rotation(-60.0f - 20.0f * smooth(t), kSide);
         }},
        {"STAND", "put_down", 10, [](float t, Q* l, Vector3&) {
             l[Spine] = rotation(-40.0f * smooth(t), kSide);
             l[LeftArm] = l[RightArm] = rotation(-80.0f + 20.0f * smooth(t), kSide);
         }},
        {"STAND", "transportation_in", 6, [](float, Q* l, Vector3&) { push(l, 0.5f); }},
        // The machine gun's crew works it lying.
        {"LYING", "stay", 30, [](float t, Q* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Spine] = rotation(1.5f * cycle(t), kSide);
         }},
        {"LYING", "stay_start", 8, [](float, Q* l, Vector3& lift) { prone(l, lift, 1.0f); }},
        {"LYING", "stay_end", 8, [](float, Q* l, Vector3& lift) { prone(l, lift, 1.0f); }},
        {"LYING", "shoot", 12, [](float t, Q* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[RightArm] = rotation(-80.0f + 3.0f * std::sin(12.0f * kPi * t), kSide);
         }},
        {"LYING", "stand_to_lie", 14, [](float t, Q* l, Vector3& lift) { prone(l, lift, smooth(t)); }},
        {"LYING", "lie_to_stand", 14, [](float t, Q* l, Vector3& lift) { prone(l, lift, 1.0f - smooth(t)); }},
        {"LYING", "rotate_plus", 10, [](float t, Q* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[LeftLeg] = rotation(15.0f * std::sin(kPi * t), kFront);
         }},
        {"LYING", "rotate_minus", 10, [](float t, Q* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[RightLeg] = rotation(-15.0f * std::sin(kPi * t), kFront);
         }},
        {"LYING", "rotate_start", 6, [](float, Q* l, Vector3& lift) { prone(l, lift, 1.0f); }},
        {"LYING", "rotate_end", 6, [](float, Q* l, Vector3& lift) { prone(l, lift, 1.0f); }},
    };
}

std::string clipFile(const Clip& c)
{
    return std::string("gunner_") + (std::string(c.state) == "STAND" ? "" : "lying_") + c.kind + ".anim";
}

// ---- the guns ----

/// Where a gunner stands: the wheeled guns' gunners stand clear of the gun's body ("test\Artillery", 1.8 m wide), so that
/// the shots at a crewman meet him and not the steel beside him.
struct CrewPlace {
    Vector3 at;      ///< metres, forward +z
    float heading;   ///< degrees about the vertical
};

struct GunModel {
    const char* row;
    std::vector<Box> carriage;
    std::vector<Box> barrel;     ///< the mount's mesh, about the mount's origin
    Vector3 mountAt;
    float yawLimit;              ///< degrees either way
    float muzzle;                ///< metres ahead of the mount
    const char* mountShoot;      ///< the mount's track for "shoot"
    const char* weapon;          ///< its "Recoils" row
    bool wheels;
    bool shell;                  ///< a round is carried into the breech
    std::vector<CrewPlace> crew;
    bool machineGun;
};

std::vector<GunModel> guns()
{
    const Quaternion up60 = rotation(-60.0f, kSide);
    return {
        {"fieldgun",
         {{{0, 0.55f, 0}, {0.8f, 0.12f, 0.25f}},
          {{0, 0.95f, 0.35f}, {0.75f, 0.45f, 0.03f}},
          {{-0.25f, 0.35f, -1.1f}, {0.07f, 0.07f, 1.0f}},
          {{0.25f, 0.35f, -1.1f}, {0.07f, 0.07f, 1.0f}}},
         {{{0, 0, 0.9f}, {0.06f, 0.06f, 1.1f}}, {{0, 0, -0.3f}, {0.14f, 0.12f, 0.25f}}, {{0, -0.08f, 0.2f}, {0.12f, 0.06f, 0.5f}}},
         {0, 0.85f, 0.1f}, 25.0f, 2.0f, "barrel_recoil.crv", "fieldgun_cannon", true, true,
         {{{-1.25f, 0, -0.9f}, 20.0f}, {{1.25f, 0, -0.9f}, -20.0f}, {{0.0f, 0, -2.4f}, 0.0f}}, false},
        {"howitzer",
         {{{0, 0.6f, 0}, {0.95f, 0.15f, 0.3f}},
          {{0, 0.9f, -0.1f}, {0.25f, 0.2f, 0.6f}},
          {{-0.3f, 0.35f, -1.5f}, {0.09f, 0.09f, 1.4f}},
          {{0.3f, 0.35f, -1.5f}, {0.09f, 0.09f, 1.4f}}},
         {{{0, 0, 0.7f}, {0.11f, 0.11f, 0.9f}}, {{0, 0, -0.35f}, {0.21f, 0.19f, 0.3f}}, {{0, 0.14f, 0.1f}, {0.08f, 0.06f, 0.6f}}},
         {0, 1.05f, 0.2f}, 20.0f, 1.6f, "barrel_recoil.crv", "howitzer_cannon", true, true,
         {{{-1.25f, 0, -1.0f}, 25.0f}, {{1.25f, 0, -1.0f}, -25.0f}, {{0.0f, 0, -3.0f}, 0.0f}}, false},
        {"mortar",
         {{{0, 0.05f, 0}, {0.35f, 0.05f, 0.35f}},
          {{-0.2f, 0.3f, 0.45f}, {0.02f, 0.3f, 0.02f}, rotation(12.0f, kFront)},
          {{0.2f, 0.3f, 0.45f}, {0.02f, 0.3f, 0.02f}, rotation(-12.0f, kFront)}},
         {{{0, 0.4f, 0.23f}, {0.05f, 0.05f, 0.55f}, up60}},
         {0, 0.1f, 0}, 45.0f, 1.0f, "tube_recoil.crv", "mortar_tube", false, false,
         {{{-0.6f, 0, -0.2f}, 40.0f}, {{0.6f, 0, -0.4f}, -40.0f}}, false},
        {"hmg",
         {{{0, 0.3f, 0}, {0.08f, 0.08f, 0.08f}},
          {{-0.3f, 0.15f, -0.2f}, {0.02f, 0.18f, 0.02f}, rotation(40.0f, kFront)},
          {{0.3f, 0.15f, -0.2f}, {0.02f, 0.18f, 0.02f}, rotation(-40.0f, kFront)},
          {{0, 0.15f, 0.35f}, {0.02f, 0.18f, 0.02f}, rotation(-40.0f, kSide)}},
         {{{0, 0, 0.45f}, {0.025f, 0.025f, 0.5f}}, {{0, 0, -0.1f}, {0.07f, 0.08f, 0.2f}}, {{0, 0.05f, 0.15f}, {0.25f, 0.18f, 0.01f}}},
         {0, 0.42f, 0}, 60.0f, 0.95f, "mg_recoil.crv", "hmg_gun", false, false,
         {{{0.0f, 0, -0.9f}, 0.0f}, {{0.6f, 0, -0.6f}, -15.0f}}, true},
    };
}

/// Every animation a gun's model, its mount and its props know, each with its track.
std::vector<std::pair<std::string, std::string>> gunAnimations(const std::string& shoot)
{
    return {{"stay", "gun_hold_long.crv"},    {"stay_start", "gun_hold.crv"},   {"stay_end", "gun_hold.crv"},
            {"walk", "gun_hold_long.crv"},    {"stay_to_walk", "gun_hold.crv"}, {"walk_to_stay", "gun_hold.crv"},
            {"lie_to_stand", "gun_hold.crv"}, {"stand_to_lie", "gun_hold.crv"}, {"shoot", shoot},
            {"rotate_start", "gun_hold.crv"}, {"rotate_end", "gun_hold.crv"},   {"rotate_plus", "gun_hold.crv"},
            {"rotate_minus", "gun_hold.crv"}, {"put_up", "gun_hold.crv"},       {"put_down", "gun_hold.crv"},
            {"transportation_in", "gun_hold.crv"}};
}

std::string indent(int n) { return std::string(size_t(n) * 4, ' '); }
std::string str(int d, const std::string& name, const std::string& value)
{
    return indent(d) + "<string name=\"" + name + "\" value=\"" + value + "\" />\n";
}
std::string vec(int d, const std::string& name, const Vector3& v)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g, %g, %g", double(v.x), double(v.y), double(v.z));
    return indent(d) + "<fvector name=\"" + name + "\" value=\"" + buf + "\" />\n";
}
std::string num(int d, const std::string& name, float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return indent(d) + "<float name=\"" + name + "\" value=\"" + buf + "\" />\n";
}
std::string open(int d, const std::string& name) { return indent(d) + "<object name=\"" + name + "\">\n"; }
std::string close(int d) { return indent(d) + "</object>\n"; }

/// "KeyframeAnimSettings": every kind, standing and lying, with its track.
std::string keyframes(int d, const std::vector<std::pair<std::string, std::string>>& list)
{
    std::string s = open(d, "KeyframeAnimSettings") + open(d + 1, "AnimationsStates");
    for (const char* state : {"STAND", "LYING"}) {
        s += open(d + 2, state) + open(d + 3, "Animations");
        for (const auto& a : list) s += open(d + 4, a.first) + str(d + 5, "FileName1", a.second) + close(d + 4);
        s += close(d + 3) + close(d + 2);
    }
    return s + close(d + 1) + close(d);
}

/// A crew member's "Graphics": the gunner and his clips by posture.
std::string gunnerGraphics(int d)
{
    std::string s = open(d, "Graphics") + open(d + 1, "body") + str(d + 2, "Mesh", "gunner.skin") +
                    str(d + 2, "MeshType", "main") + open(d + 2, "AnimationsStates");
    const std::vector<Clip> list = clips();
    for (const char* state : {"STAND", "LYING"}) {
        s += open(d + 3, state) + open(d + 4, "Animations");
        for (const Clip& c : list)
            if (std::string(c.state) == state) s += open(d + 5, c.kind) + str(d + 6, "FileName1", clipFile(c)) + close(d + 5);
        s += close(d + 4) + close(d + 3);
    }
    return s + close(d + 2) + close(d + 1) + close(d);
}

std::string description(const GunModel& g)
{
    const std::string row = g.row;
    std::string s = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
                    "<!-- The unit description of \"" + row +
                    "\": written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n<root>\n" +
                    open(1, row) + str(2, "Mesh", row + ".bin") + str(2, "Mesh_dead", row + "_dead.bin") +
                    keyframes(2, {{"stay", "gun_hold_long.crv"},    {"stay_start", "gun_hold.crv"},
                                  {"stay_end", "gun_hold.crv"},      {"walk", "gun_hold_long.crv"},
                                  {"stay_to_walk", "gun_hold.crv"},  {"walk_to_stay", "gun_hold.crv"},
                                  {"lie_to_stand", "gun_hold.crv"},  {"stand_to_lie", "gun_hold.crv"},
                                  {"shoot", row + "_shot.crv"},      {"rotate_start", "gun_hold.crv"},
                                  {"rotate_end", "gun_hold.crv"},    {"rotate_plus", "gun_turn_right.crv"},
                                  {"rotate_minus", "gun_turn_left.crv"}, {"put_up", "gun_hold.crv"},
                                  {"put_down", "gun_hold.crv"},      {"transportation_in", "gun_hold.crv"}});
    // The shot leaves at the kick's third frame, with the loader's swing.
    s += open(2, "Markers") + open(3, "0") + str(4, "State", "STAND") + str(4, "Animation", "shoot") +
         str(4, "MarkerType", "shoot") + indent(4) + "<integer name=\"FrameNum\" value=\"3\" />\n" + close(3) + close(2);
    s += open(2, "Crew");
    for (size_t i = 0; i < g.crew.size(); ++i)
        s += open(3, "Place" + std::to_string(i + 1)) + str(4, "UnitName", "SubUnits.Gunner" + std::to_string(i + 1)) +
             str(4, "HidedUnits", "") + close(3);
    s += close(2) + open(2, "SubUnits");
    for (size_t i = 0; i < g.crew.size(); ++i)
        s += open(3, "Gunner" + std::to_string(i + 1)) + str(4, "UnitType", "soldier") + str(4, "NameID", "gun_crew") +
             vec(4, "Translate", g.crew[i].at) + vec(4, "Rotate", Vector3(0, g.crew[i].heading, 0)) + gunnerGraphics(4) +
             close(3);
    s += open(3, "Mount") + str(4, "UnitType", "Cannon") + str(4, "NameID", row + "_mount") +
         str(4, "Mesh", row + "_barrel.bin") + vec(4, "Translate", g.mountAt) + num(4, "RotYMin", -g.yawLimit) +
         num(4, "RotYMax", g.yawLimit) + keyframes(4, gunAnimations(g.mountShoot)) + open(4, "SubUnits") +
         open(5, "Weapon") + str(6, "UnitType", "CannonRecoil") + str(6, "NameID", g.weapon) + open(6, "SubUnits") +
         open(7, "Muzzle") + str(8, "UnitType", "EffectUnit") + vec(8, "Translate", Vector3(0, g.machineGun ? 0.0f : 0.0f, g.muzzle)) +
         close(7) + close(6) + close(5) + close(4) + close(3);
    if (g.wheels)
        for (const char* side : {"WheelLeft", "WheelRight"})
            s += open(3, side) + str(4, "UnitType", "RotateUnit") + str(4, "RotateUnitType", "BackWheel") +
                 str(4, "Mesh", "gun_wheel.bin") +
                 vec(4, "Translate", Vector3(std::string(side) == "WheelLeft" ? -0.9f : 0.9f, 0.5f, 0.0f)) + close(3);
    if (g.shell)
        s += open(3, "ZPort_DPort_Shell") + str(4, "UnitType", "Dummy") + str(4, "Mesh", "gun_shell.bin") +
             vec(4, "Translate", g.mountAt + Vector3(0.25f, 0.0f, -0.9f)) +
             keyframes(4, gunAnimations("shell_loading.crv")) + close(3);
    s += open(3, "ZPort_DPort_Ammo1") + str(4, "UnitType", "Dummy") + str(4, "Mesh", "gun_ammobox.bin") +
         vec(4, "Translate", Vector3(g.machineGun ? 0.4f : 0.9f, 0.0f, g.machineGun ? -0.5f : -1.6f)) + close(3);
    if (!g.machineGun)
        s += open(3, "Dust") + str(4, "UnitType", "EffectUnit") + str(4, "EffectID", "GunDust") +
             vec(4, "Translate", Vector3(0, 0, -0.5f)) + close(3);
    s += close(2) + close(1) + "</root>\n";
    return s;
}

/// The twin of a gun's description: the carriage as one frozen box (the body the gun uses is "test\Artillery").
std::string twin(const std::string& row)
{
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
           "<!-- The body of \"" + row + "\": written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n"
           "<root>\n    <object name=\"Physics\">\n        <object name=\"Bodies\">\n            <object name=\"Artillery\">\n"
           "                <string name=\"Material\" value=\"Metal\" />\n"
           "                <object name=\"Shapes\">\n                    <object name=\"0\">\n"
           "                        <string name=\"Type\" value=\"Box\" />\n"
           "                        <fvector name=\"Size\" value=\"1.8, 1.4, 3\" />\n"
           "                        <fvector name=\"Translate\" value=\"0, 0.7, 0\" />\n"
           "                        <float name=\"Mass\" value=\"900\" />\n"
           "                    </object>\n                </object>\n            </object>\n        </object>\n    </object>\n</root>\n";
}

}  // namespace

std::vector<File> files()
{
    std::vector<File> out;
    auto model = [&](const std::string& name, std::vector<uint8_t> bytes) { out.push_back({kModels + name, std::move(bytes)}); };
    model(kOlive, texture(0x4B5530));
    model(kSteel, texture(0x34383A));
    model(kWood, texture(0x5E4424));
    model(kBrass, texture(0x9C7A2C));
    for (const GunModel& g : guns()) {
        const std::string row = g.row;
        model(row + ".bin", MeshFile::write(boxes(g.carriage, "carriage", kOlive)));
        model(row + "_barrel.bin", MeshFile::write(boxes(g.barrel, "barrel", kSteel)));
        model(row + "_dead.bin", MeshFile::write(wreck(g.carriage, kSteel)));
        out.push_back({kDescriptions + row + ".xml", textOf(description(g))});
        out.push_back({kDescriptions + row + ".phy", textOf(twin(row))});
    }
    // An eight-spoked wheel as two crossed boxes, a round and a box of rounds.
    model("gun_wheel.bin", MeshFile::write(boxes({{{0, 0, 0}, {0.06f, 0.5f, 0.12f}},
                                                  {{0, 0, 0}, {0.06f, 0.12f, 0.5f}},
                                                  {{0, 0, 0}, {0.05f, 0.42f, 0.42f}, rotation(45.0f, kSide)}},
                                                 "wheel", kWood)));
    model("gun_shell.bin", MeshFile::write(boxes({{{0, 0, 0}, {0.05f, 0.05f, 0.2f}}}, "round", kBrass)));
    model("gun_ammobox.bin", MeshFile::write(boxes({{{0, 0.15f, 0}, {0.3f, 0.15f, 0.18f}}}, "ammunition", kWood)));
    for (const Track& t : tracks()) model(t.file, CurveFile::write(t.keys));
    // The gunner is the infantryman's figure, right hand and all: the crew's soldiers play these clips too.
    model("gunner.skin", SkinnedMeshFile::write(Infantry::figure()));
    for (const Clip& c : clips()) {
        AnimationFile::Data motion = SampleContent::makeSoldierMotion(c.frames, c.pose, kScale);
        Infantry::addRightHand(motion);
        model(clipFile(c), AnimationFile::write(motion));
    }
    // The crew on their own (a detached crew fights as infantry): the infantryman with his motions.
    out.push_back({std::string(kDescriptions) + "gun_crew.xml",
                   textOf(Infantry::description("gun_crew", "infantryman.skin", "infantryman_dead.bin", Infantry::motions()))});
    out.push_back({std::string(kDescriptions) + "gun_crew.phy", textOf(Infantry::physicsTwin())});
    return out;
}

}  // namespace Artillery
