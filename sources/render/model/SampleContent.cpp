/** @file SampleContent.cpp Building the soldier, his animations, the patrol curve and the scout car. */

#include "render/model/SampleContent.h"

#include "render/model/Animation.h"
#include "render/model/BoxFaces.h"

#include <cmath>

namespace SampleContent {

namespace {

// Builds sample figures in memory from boxes and formulas. The soldier's mesh and his motions
// share one bone table: the mesh takes rest joints and boxes from it, while each motion fills one
// local turn per bone and passes the set to pose, which chains the turns from parent to child into
// a frame of keys. The motions pick bones by their row number, so the table's order binds all of
// them. The vehicle and the bulk model are assembled as groups of vertices and triangles, then
// fitted with a bounding box at the end.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegrees = kPi / 180.0f;

// The parent is a row number in kBones, with -1 for the root. The rest joint and box centre are
// both measured from the model's origin, not from the parent; pose derives the offset between
// joints by subtraction.
struct BoneDef {
    const char* name;
    int parent;
    Vector3 rest;      ///< joint position at rest, file frame
    Vector3 centre;    ///< the box drawn around it
    Vector3 half;
    uint32_t material;
};

// Root first so that every parent comes before its children.
const BoneDef kBones[] = {
    {"Geom_Root", -1, {0, 1.0f, 0}, {0, 0.95f, 0}, {0.15f, 0.08f, 0.1f}, 0},
    {"Geom_Spine", 0, {0, 1.05f, 0}, {0, 1.27f, 0}, {0.18f, 0.2f, 0.1f}, 0},
    {"Geom_Head", 1, {0, 1.5f, 0}, {0, 1.62f, 0}, {0.1f, 0.11f, 0.1f}, 0},
    {"Geom_LeftShoulder", 1, {-0.24f, 1.44f, 0}, {-0.26f, 1.16f, 0}, {0.05f, 0.28f, 0.05f}, 0},
    {"Geom_RightShoulder", 1, {0.24f, 1.44f, 0}, {0.26f, 1.16f, 0}, {0.05f, 0.28f, 0.05f}, 0},
    {"Geom_LeftHip", 0, {-0.1f, 0.92f, 0}, {-0.1f, 0.47f, 0}, {0.07f, 0.45f, 0.07f}, 0},
    {"Geom_RightHip", 0, {0.1f, 0.92f, 0}, {0.1f, 0.47f, 0}, {0.07f, 0.45f, 0.07f}, 0},
    {"Geom_Gun", 4, {0.26f, 0.9f, 0.05f}, {0.26f, 0.9f, 0.3f}, {0.03f, 0.04f, 0.35f}, 1},
};
constexpr int kBoneCount = int(sizeof kBones / sizeof kBones[0]);

// Takes degrees and converts them, because fromAngleAxis is given radians here.
Quaternion turn(float degrees, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(degrees * kDegrees, axis);
    return q;
}

/// One frame from each bone's local turn (about its joint) and a lift of the whole body; lengths × scale.
AnimationFile::Frame pose(const Quaternion (&local)[kBoneCount], const Vector3& lift, float scale = 1.0f)
{
    AnimationFile::Frame frame;
    Quaternion global[kBoneCount];
    Vector3 position[kBoneCount];
    for (int b = 0; b < kBoneCount; ++b) {
        const BoneDef& d = kBones[b];
        if (d.parent < 0) {
            global[b] = local[b];
            position[b] = d.rest + lift;
        } else {
            global[b] = global[d.parent] * local[b];
            // The rest offset from the parent is turned by the parent's global rotation only; a
            // bone's own turn leaves its joint in place and moves its children. With no turns the
            // offsets add up to the rest position plus the lift.
            position[b] = position[d.parent] + global[d.parent].rotate(d.rest - kBones[d.parent].rest);
        }
    }
    // Scaling comes last, so it covers the lift as well as the bone lengths, and the rotations
    // stay as they are.
    for (int b = 0; b < kBoneCount; ++b) frame.keys.push_back({kBones[b].name, position[b] * scale, global[b]});
    return frame;
}

Vector3 mirrored(const Vector3& v) { return {v.x, v.y, -v.z}; }

void addBox(ModelFile::Group& g, const Vector3& c, const Vector3& h)
{
    forEachBoxFace(c, h, [&](const Vector3* corner, const Vector3& n) {
        // Taken before the face's four corners are added, so both triangles index this face. The
        // corners are not shared between faces, since each face needs its own normal.
        const uint16_t first = uint16_t(g.vertexCount());
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) g.addVertex({corner[i].x, corner[i].y, corner[i].z, n.x, n.y, n.z, uv[i][0], uv[i][1]});
        g.addTriangle(first, uint16_t(first + 1), uint16_t(first + 2));
        g.addTriangle(first, uint16_t(first + 2), uint16_t(first + 3));
    });
}

}  // namespace

const std::vector<std::string>& soldierBones()
{
    // Built once on first use and kept for the rest of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const BoneDef& d : kBones) n.push_back(d.name);
        return n;
    }();
    return names;
}

SkinnedMeshFile::Data makeSoldier(float scale)
{
    SkinnedMeshFile::Data d;
    d.materials.resize(2);
    d.materials[0].name = "uniform";
    d.materials[0].texture = "soldier_uniform.tga";
    d.materials[1].name = "gun";
    d.materials[1].texture = "soldier_gun.tga";
    for (int b = 0; b < kBoneCount; ++b) {
        // The scale goes into the joint position, just as it does into the box below and into the
        // keys from pose. A mesh and a motion must be made with the same scale to fit each other.
        d.bones.push_back({kBones[b].name, animationKeyMatrix(kBones[b].rest * scale, Quaternion::IDENTITY, 1.0f)});
        d.addBox(kBones[b].centre * scale, kBones[b].half * scale, b, kBones[b].material);
    }
    // Into the scene's frame: z mirrored, so each triangle's corners swap to keep their facing.
    for (SkinnedMeshFile::Vertex& v : d.vertices) {
        v.position = mirrored(v.position);
        v.normal = mirrored(v.normal);
    }
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3) std::swap(d.indices[t + 1], d.indices[t + 2]);
    return d;
}

AnimationFile::Data makeSoldierMotion(int frames, const SoldierPose& shape, float scale)
{
    AnimationFile::Data a;
    for (int f = 0; f < frames; ++f) {
        // Fresh for each frame, so a turn the callback leaves unset does not carry over from the
        // frame before.
        Quaternion local[kBoneCount];
        Vector3 lift(0, 0, 0);
        // Dividing by frames - 1 puts t = 1 on the last frame: five frames give 0, 0.25, 0.5, 0.75
        // and 1. A single frame gets 0 instead of a division by zero.
        shape(frames > 1 ? float(f) / float(frames - 1) : 0.0f, local, lift);
        a.frames.push_back(pose(local, lift, scale));
    }
    return a;
}

AnimationFile::Data makeSoldierWalk(int frames)
{
    AnimationFile::Data a;
    for (int f = 0; f < frames; ++f) {
        // Divides by frames, not frames - 1, so the last frame stops one step short of the first
        // and a loop has no doubled pose: 30 frames run from 0 to 348 degrees in steps of 12.
        const float phase = 2.0f * kPi * float(f) / float(frames);
        const float swing = 25.0f * std::sin(phase);
        Quaternion local[kBoneCount];
        local[3] = turn(-0.8f * swing, {1, 0, 0});  // arms against the legs
        local[4] = turn(0.8f * swing, {1, 0, 0});
        local[5] = turn(swing, {1, 0, 0});
        local[6] = turn(-swing, {1, 0, 0});
        // The body is highest, 0.03 up, when the legs pass each other, and at rest height at full
        // swing, so it bobs twice a cycle. At a phase of 90 degrees the legs are at 25 and -25,
        // the arms at -20 and 20, and the lift is 0.
        a.frames.push_back(pose(local, {0, 0.03f * std::fabs(std::cos(phase)), 0}));
    }
    return a;
}

AnimationFile::Data makeSoldierIdle(int frames)
{
    AnimationFile::Data a;
    for (int f = 0; f < frames; ++f) {
        const float phase = 2.0f * kPi * float(f) / float(frames);
        Quaternion local[kBoneCount];
        // Head, arms and gun descend from the spine and sway with it; the hips hang from the root
        // and stay still.
        local[1] = turn(2.0f * std::sin(phase), {1, 0, 0});
        local[2] = turn(10.0f * std::sin(phase), {0, 1, 0});
        a.frames.push_back(pose(local, {0, 0, 0}));
    }
    return a;
}

AnimationFile::Data makeSoldierPose(float armDegrees)
{
    AnimationFile::Data a;
    Quaternion local[kBoneCount];
    local[4] = turn(armDegrees, {0, 0, 1});
    a.frames.push_back(pose(local, {0, 0, 0}));
    return a;
}

std::vector<CurveFile::Key> makePatrolCurve(float radius, int keys)
{
    std::vector<CurveFile::Key> out;
    for (int k = 0; k < keys; ++k) {
        const float a = 2.0f * kPi * float(k) / float(keys);
        // Heading along the tangent: a turn about y that follows the angle round.
        out.push_back({{radius * std::cos(a), 0, radius * std::sin(a)}, {0, -a / kDegrees, 0}, 1.0f});
    }
    return out;
}

ModelFile::Data makeScoutCar()
{
    ModelFile::Data d;
    ModelFile::Group hull{"hull", 0, ModelFile::staticFormat(), {}, {}, {}};
    addBox(hull, {0, 0.6f, 0}, {1.0f, 0.35f, 2.0f});
    for (float x : {-1.05f, 1.05f})
        for (float z : {-1.3f, 1.3f}) addBox(hull, {x, 0.35f, z}, {0.1f, 0.35f, 0.35f});  // wheels
    ModelFile::Group turret{"turret", 0, ModelFile::staticFormat(), {{"turret", {0, 1.15f, -0.2f}, Quaternion::IDENTITY}}, {}, {}};
    addBox(turret, {0, 1.15f, -0.2f}, {0.55f, 0.2f, 0.6f});
    // The bone sits at the rear end of the barrel, not its middle: the box below spans z from 0.4
    // to 1.8. That end also meets the turret's front face at -0.2 + 0.6 = 0.4.
    ModelFile::Group barrel{"barrel", 1, ModelFile::staticFormat(), {{"barrel", {0, 1.2f, 0.4f}, Quaternion::IDENTITY}}, {}, {}};
    addBox(barrel, {0, 1.2f, 1.1f}, {0.05f, 0.05f, 0.7f});
    d.groups = {hull, turret, barrel};
    d.materials = {{"body", "model", 0, {{13, "scout_car.tga", {}}, {26, "", {1, 1, 1, 1}}}, {}},
                   {"gunmetal", "model", 0, {{13, "gunmetal.tga", {}}}, {}}};
    d.fitBox();
    return d;
}

ModelFile::Data makeLargeModel(size_t bytes)
{
    ModelFile::Data d;
    d.materials = {{"bulk", "", 0, {}, {}}};
    // Four vertices of eight floats and six 16-bit indices make 140 bytes a quad. Rounding down
    // means a request under 140 bytes yields no groups, and the group limit below caps very large
    // ones.
    const size_t perQuad = 4 * 32 + 6 * 2;
    size_t quads = bytes / perQuad;
    while (quads > 0 && d.groups.size() < size_t(ModelFile::kMaxGroups)) {
        ModelFile::Group g{"part" + std::to_string(d.groups.size()), 0, ModelFile::staticFormat(), {}, {}, {}};
        // A full group has 43688 vertices, so its highest index, 43687, fits in 16 bits. A request
        // for 2800000 bytes is 20000 quads, split into 10922 and 9078.
        const size_t here = std::min<size_t>(quads, 10922);  // six indices a quad: 65532 indices a group
        for (size_t q = 0; q < here; ++q) {
            // Quads fill rows of 128, so quad 130 lands at x = 2, z = 1. The count restarts in
            // each group, which lays the groups over one another.
            const float x = float(q % 128), z = float(q / 128);
            const uint16_t v = uint16_t(q * 4);
            g.addVertex({x, 0, z, 0, 1, 0, 0, 0});
            g.addVertex({x + 1, 0, z, 0, 1, 0, 1, 0});
            g.addVertex({x + 1, 0, z + 1, 0, 1, 0, 1, 1});
            g.addVertex({x, 0, z + 1, 0, 1, 0, 0, 1});
            g.addTriangle(v, uint16_t(v + 1), uint16_t(v + 2));
            g.addTriangle(v, uint16_t(v + 2), uint16_t(v + 3));
        }
        quads -= here;
        d.groups.push_back(std::move(g));
    }
    d.fitBox();
    return d;
}

}  // namespace SampleContent
