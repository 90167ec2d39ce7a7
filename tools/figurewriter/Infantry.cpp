/** @file Infantry.cpp The infantryman's motions, built as turns of the soldier's joints over time. */
#include "Infantry.h"

#include "core/maths/Quaternion.h"
#include "render/model/SampleContent.h"

#include <cmath>

namespace Infantry {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The soldier's bones, in the sample figure's order.
enum Bone { Root = 0, Spine, Head, LeftArm, RightArm, LeftLeg, RightLeg, Gun };

Quaternion turn(float degrees, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(degrees * kPi / 180.0f, axis);
    return q;
}

const Vector3 kSide{1, 0, 0};  ///< swings forward and back
const Vector3 kFront{0, 0, 1}; ///< rolls sideways
const Vector3 kUp{0, 1, 0};

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float cycle(float t) { return std::sin(2.0f * kPi * t); }

/// Arms forward holding the gun, by `amount` (0 down, 1 aimed).
void aim(Quaternion* local, float amount)
{
    local[RightArm] = turn(-80.0f * amount, kSide);
    local[LeftArm] = turn(-65.0f * amount, kSide) * turn(-15.0f * amount, kUp);
}

/// Lying face down: the body turned forward about the hips' height, the arms ahead.
void prone(Quaternion* local, Vector3& lift, float amount)
{
    local[Root] = turn(-90.0f * amount, kSide);
    lift = Vector3(0, -0.85f * amount, 0.3f * amount);
    local[Head] = turn(60.0f * amount, kSide);
    aim(local, amount);
}

using SampleContent::SoldierPose;

struct MotionPlan {
    const char* state;
    const char* kind;
    int frames;
    SoldierPose pose;
};

std::vector<MotionPlan> motionPlans()
{
    return {
        {"STAND", "stay", 30, [](float t, Quaternion* l, Vector3&) {
             l[Spine] = turn(2.0f * cycle(t), kSide);
             l[Head] = turn(10.0f * cycle(t), kUp);
         }},
        {"STAND", "walk", 30, [](float t, Quaternion* l, Vector3& lift) {
             const float s = 25.0f * cycle(t);
             l[LeftArm] = turn(-0.8f * s, kSide);
             l[RightArm] = turn(0.8f * s, kSide);
             l[LeftLeg] = turn(s, kSide);
             l[RightLeg] = turn(-s, kSide);
             lift.y = 0.03f * std::fabs(std::cos(2.0f * kPi * t));
         }},
        {"STAND", "run", 20, [](float t, Quaternion* l, Vector3& lift) {
             const float s = 45.0f * cycle(t);
             l[Spine] = turn(-12.0f, kSide);
             aim(l, 0.4f);
             l[LeftLeg] = turn(s, kSide);
             l[RightLeg] = turn(-s, kSide);
             lift.y = 0.07f * std::fabs(std::cos(2.0f * kPi * t));
         }},
        {"STAND", "shoot_start", 8, [](float t, Quaternion* l, Vector3&) { aim(l, smooth(t)); }},
        {"STAND", "shoot", 10, [](float t, Quaternion* l, Vector3&) {
             aim(l, 1.0f);
             // The kick of the shot on the third frame, then back.
             l[Spine] = turn(6.0f * std::exp(-40.0f * (t - 0.2f) * (t - 0.2f)), kSide);
         }},
        {"STAND", "shoot_end", 8, [](float t, Quaternion* l, Vector3&) { aim(l, 1.0f - smooth(t)); }},
        {"STAND", "reload", 24, [](float t, Quaternion* l, Vector3&) {
             aim(l, 0.6f);
             l[LeftArm] = turn(-40.0f - 30.0f * std::sin(kPi * t), kSide);
         }},
        {"STAND", "throw_grenade", 20, [](float t, Quaternion* l, Vector3&) {
             // Back over the shoulder, then over the head and forward.
             const float a = t < 0.4f ? 70.0f * smooth(t / 0.4f) : 70.0f - 230.0f * smooth((t - 0.4f) / 0.6f);
             l[RightArm] = turn(a, kSide);
             l[Spine] = turn(t < 0.4f ? 10.0f * t / 0.4f : 10.0f - 25.0f * (t - 0.4f) / 0.6f, kSide);
         }},
        {"STAND", "death_by_bullet_stand", 30, [](float t, Quaternion* l, Vector3& lift) {
             const float f = smooth(t);
             l[Root] = turn(90.0f * f, kSide);  // onto the back
             l[LeftArm] = turn(-60.0f * f, kFront);
             l[RightArm] = turn(60.0f * f, kFront);
             lift = Vector3(0, -0.88f * f, -0.3f * f);
         }},
        {"STAND", "death_by_bullet_run", 24, [](float t, Quaternion* l, Vector3& lift) {
             const float f = smooth(t);
             l[Root] = turn(-90.0f * f, kSide);  // onto the face, carried on by the run
             aim(l, f);
             lift = Vector3(0, -0.88f * f, 0.9f * f);
         }},
        {"STAND", "death_by_explo", 30, [](float t, Quaternion* l, Vector3& lift) {
             const float f = smooth(t);
             l[Root] = turn(90.0f * f, kFront);  // thrown onto the side
             l[LeftLeg] = turn(30.0f * std::sin(kPi * t), kSide);
             lift = Vector3(0.4f * f, 0.5f * std::sin(kPi * t) - 0.85f * f, 0);
         }},
        {"STAND", "death_by_gas", 40, [](float t, Quaternion* l, Vector3& lift) {
             const float f = smooth(t);
             l[Spine] = turn(-40.0f * f, kSide);
             l[Head] = turn(-30.0f * f, kSide);
             l[Root] = turn(-90.0f * smooth(std::fmax(0.0f, (t - 0.5f) * 2.0f)), kSide);
             lift = Vector3(0, -0.88f * smooth(std::fmax(0.0f, (t - 0.5f) * 2.0f)), 0);
         }},
        {"STAND", "stand_to_lie", 16, [](float t, Quaternion* l, Vector3& lift) { prone(l, lift, smooth(t)); }},
        {"STAND", "rotate_plus", 12, [](float t, Quaternion* l, Vector3&) {
             l[LeftLeg] = turn(15.0f * std::sin(kPi * t), kFront);
         }},
        {"STAND", "rotate_minus", 12, [](float t, Quaternion* l, Vector3&) {
             l[RightLeg] = turn(-15.0f * std::sin(kPi * t), kFront);
         }},
        {"STAND", "stay_to_run", 6, [](float t, Quaternion* l, Vector3&) { l[Spine] = turn(-12.0f * smooth(t), kSide); }},
        {"STAND", "run_to_stay", 6, [](float t, Quaternion* l, Vector3&) { l[Spine] = turn(-12.0f * (1.0f - smooth(t)), kSide); }},
        {"LYING", "stay", 30, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Spine] = turn(1.5f * cycle(t), kSide);
         }},
        {"LYING", "walk", 30, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             const float s = 15.0f * cycle(t);
             l[LeftLeg] = turn(s, kFront);
             l[RightLeg] = turn(-s, kFront);
             l[LeftArm] = l[LeftArm] * turn(s, kUp);
         }},
        {"LYING", "shoot", 10, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Head] = turn(60.0f + 5.0f * std::exp(-40.0f * (t - 0.2f) * (t - 0.2f)), kSide);
         }},
        {"LYING", "lie_to_stand", 16, [](float t, Quaternion* l, Vector3& lift) { prone(l, lift, 1.0f - smooth(t)); }},
        {"LYING", "death_by_bullet_stand", 20, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Head] = turn(60.0f - 60.0f * smooth(t), kSide);
             l[RightArm] = turn(-80.0f + 70.0f * smooth(t), kSide);
         }},
    };
}

}  // namespace

SkinnedMeshFile::Data figure() { return SampleContent::makeSoldier(kScale); }

std::vector<Motion> motions()
{
    std::vector<Motion> out;
    for (const MotionPlan& s : motionPlans()) {
        const std::string lower = std::string(s.state) == "STAND" ? "" : "lying_";
        out.push_back({s.state, s.kind, "infantryman_" + lower + s.kind + ".anim",
                       SampleContent::makeSoldierMotion(s.frames, s.pose, kScale)});
    }
    return out;
}

MeshFile::Data deadBody()
{
    // Lying on the back along z: body, head and legs; 1.8 m long.
    MeshFile::Data d = MeshFile::makeBox(Vector3(0.2f, 0.1f, 0.45f) * kScale, "uniform", "soldier_uniform.tga");
    auto addBox = [&d](const Vector3& centre, const Vector3& half) {
        MeshFile::Data box = MeshFile::makeBox(half, "uniform", "soldier_uniform.tga");
        const uint16_t first = uint16_t(d.vertices.size());
        for (const MeshFile::Vertex& v : box.vertices) {
            MeshFile::Vertex moved = v;
            moved.position = v.position + centre;
            d.vertices.push_back(moved);
        }
        for (size_t i = 0; i + 2 < box.indices.size(); i += 3)
            d.addTriangle(uint16_t(first + box.indices[i]), uint16_t(first + box.indices[i + 1]),
                          uint16_t(first + box.indices[i + 2]), 0);
    };
    addBox(Vector3(0, 0.1f, 0.6f) * kScale, Vector3(0.11f, 0.1f, 0.11f) * kScale);
    addBox(Vector3(-0.1f, 0.07f, -0.75f) * kScale, Vector3(0.07f, 0.07f, 0.4f) * kScale);
    addBox(Vector3(0.1f, 0.07f, -0.75f) * kScale, Vector3(0.07f, 0.07f, 0.4f) * kScale);
    for (MeshFile::Vertex& v : d.vertices) v.position.y += 0.1f * kScale;
    d.fitMirroredBox();
    return d;
}

std::string physicsTwin()
{
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
           "<!-- The infantryman's body: written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n"
           "<root>\n    <object name=\"Physics\">\n        <object name=\"Bodies\">\n            <object name=\"Soldier\">\n"
           "                <string name=\"Material\" value=\"Flesh\" />\n"
           "                <integer name=\"CollisionGroupID\" value=\"12\" />\n"
           "                <object name=\"Shapes\">\n                    <object name=\"0\">\n"
           "                        <string name=\"Type\" value=\"Box\" />\n"
           "                        <fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />\n"
           "                        <fvector name=\"Translate\" value=\"0, 0.9, 0\" />\n"
           "                        <float name=\"Mass\" value=\"80\" />\n"
           "                    </object>\n                </object>\n            </object>\n        </object>\n    </object>\n</root>\n";
}

std::string description(const std::string& row, const std::string& skin, const std::string& dead,
                        const std::vector<Motion>& list)
{
    std::string states;
    for (const char* state : {"STAND", "LYING"}) {
        std::string animations;
        for (const Motion& m : list)
            if (m.state == state)
                animations += "                                <object name=\"" + m.kind + "\"><string name=\"FileName1\" value=\"" +
                              m.file + "\" /></object>\n";
        states += "                        <object name=\"" + std::string(state) + "\">\n                            <object name=\"Animations\">\n" +
                  animations + "                            </object>\n                        </object>\n";
    }
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
           "<!-- The unit description of \"" + row + "\": written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n"
           "<root>\n    <object name=\"" + row + "\">\n"
           "        <string name=\"Mesh_dead\" value=\"" + dead + "\" />\n"
           "        <string name=\"PhysicBody\" value=\"" + row + "\\Soldier\" />\n"
           "        <object name=\"Graphics\">\n            <object name=\"body\">\n"
           "                <string name=\"Mesh\" value=\"" + skin + "\" />\n"
           "                <string name=\"MeshType\" value=\"main\" />\n"
           "                <object name=\"AnimationsStates\">\n" + states +
           "                </object>\n            </object>\n        </object>\n"
           "        <object name=\"Markers\">\n"
           "            <object name=\"0\"><string name=\"State\" value=\"STAND\" /><string name=\"Animation\" value=\"shoot\" />"
           "<string name=\"MarkerType\" value=\"shoot\" /><integer name=\"FrameNum\" value=\"2\" /></object>\n"
           "            <object name=\"1\"><string name=\"State\" value=\"LYING\" /><string name=\"Animation\" value=\"shoot\" />"
           "<string name=\"MarkerType\" value=\"shoot\" /><integer name=\"FrameNum\" value=\"2\" /></object>\n"
           "            <object name=\"2\"><string name=\"State\" value=\"STAND\" /><string name=\"Animation\" value=\"throw_grenade\" />"
           "<string name=\"MarkerType\" value=\"shoot\" /><integer name=\"FrameNum\" value=\"14\" /></object>\n"
           "        </object>\n    </object>\n</root>\n";
}

}  // namespace Infantry
