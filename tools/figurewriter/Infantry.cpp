/** @file Infantry.cpp The infantryman's motions, built as turns of the soldier's joints over time. */
#include "Infantry.h"

#include "core/maths/Quaternion.h"
#include "render/model/Animation.h"
#include "render/model/SampleContent.h"

#include <algorithm>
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

/// Arms forward holding the gun, by `amount` (0 down, 1 aimed); the gun turns back against the arm, so its
/// barrel stays level and points where the man faces.
void aim(Quaternion* local, float amount)
{
    local[RightArm] = turn(-80.0f * amount, kSide);
    local[LeftArm] = turn(-65.0f * amount, kSide) * turn(-15.0f * amount, kUp);
    local[Gun] = turn(80.0f * amount, kSide);
}

/// Lying face down: the body turned forward about the hips' height (head ahead), the arms reaching ahead along
/// the ground with the rifle level between them, the head raised to look forward.
void prone(Quaternion* local, Vector3& lift, float amount)
{
    local[Root] = turn(90.0f * amount, kSide);
    lift = Vector3(0, -0.85f * amount, -0.3f * amount);
    local[Head] = turn(-60.0f * amount, kSide);
    local[RightArm] = turn(-175.0f * amount, kSide);
    local[LeftArm] = turn(-165.0f * amount, kSide) * turn(-10.0f * amount, kUp);
    local[Gun] = turn(85.0f * amount, kSide);
}

/// Kneeling (in a trench): the body lowered, the left knee up, the right leg back along the ground.
void kneel(Quaternion* local, Vector3& lift, float amount)
{
    lift = Vector3(0, -0.42f * amount, 0);
    local[LeftLeg] = turn(-75.0f * amount, kSide);
    local[RightLeg] = turn(70.0f * amount, kSide);
}

/// Both hands at the face (the gas mask, the binoculars), by `amount`.
void handsToFace(Quaternion* local, float amount)
{
    local[RightArm] = turn(-125.0f * amount, kSide) * turn(25.0f * amount, kUp);
    local[LeftArm] = turn(-125.0f * amount, kSide) * turn(-25.0f * amount, kUp);
    local[Gun] = turn(125.0f * amount, kSide);  // the rifle kept level in the right hand
}

/// Arms thrown about (a man on fire).
void flail(Quaternion* local, float t)
{
    local[RightArm] = turn(-150.0f + 40.0f * cycle(2.0f * t), kSide);
    local[LeftArm] = turn(-130.0f - 40.0f * cycle(2.0f * t), kSide);
    local[Head] = turn(20.0f * cycle(3.0f * t), kUp);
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
             l[Head] = turn(-60.0f - 5.0f * std::exp(-40.0f * (t - 0.2f) * (t - 0.2f)), kSide);
         }},
        {"LYING", "lie_to_stand", 16, [](float t, Quaternion* l, Vector3& lift) { prone(l, lift, 1.0f - smooth(t)); }},
        {"LYING", "death_by_bullet_stand", 20, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Head] = turn(-60.0f + 60.0f * smooth(t), kSide);
             l[RightArm] = turn(-175.0f + 75.0f * smooth(t), kSide);
         }},
        // Hand to hand: the rifle thrust forward twice, the body behind it.
        {"STAND", "close_combat", 20, [](float t, Quaternion* l, Vector3& lift) {
             const float thrust = std::fabs(std::sin(2.0f * kPi * t));
             aim(l, 1.0f);
             l[RightArm] = turn(-80.0f - 15.0f * thrust, kSide);
             l[Gun] = turn(80.0f + 15.0f * thrust, kSide);
             l[Spine] = turn(-20.0f * thrust, kSide);
             l[LeftLeg] = turn(-25.0f * thrust, kSide);
             lift.z = -0.15f * thrust;
         }},
        // Fire: the arms thrown about, then down on the knees and forward onto the face.
        {"STAND", "death_by_fire_stand", 40, [](float t, Quaternion* l, Vector3& lift) {
             flail(l, t);
             const float f = smooth(std::fmax(0.0f, (t - 0.4f) / 0.6f));
             l[Root] = turn(-90.0f * f, kSide);
             lift = Vector3(0, -0.88f * f, 0.5f * f);
         }},
        {"STAND", "death_by_fire_run", 30, [](float t, Quaternion* l, Vector3& lift) {
             flail(l, t);
             const float s = 40.0f * cycle(2.0f * t) * (1.0f - t);
             l[LeftLeg] = turn(s, kSide);
             l[RightLeg] = turn(-s, kSide);
             const float f = smooth(std::fmax(0.0f, (t - 0.3f) / 0.7f));
             l[Root] = turn(-90.0f * f, kSide);
             lift = Vector3(0, -0.88f * f, 1.2f * t);
         }},
        {"STAND", "run_burning", 20, [](float t, Quaternion* l, Vector3& lift) {
             const float s = 45.0f * cycle(t);
             flail(l, t);
             l[LeftLeg] = turn(s, kSide);
             l[RightLeg] = turn(-s, kSide);
             lift.y = 0.07f * std::fabs(std::cos(2.0f * kPi * t));
         }},
        // The gas mask: hands to the face and down again (the mask itself is shown or hidden halfway).
        {"STAND", "gas_mask_on", 30, [](float t, Quaternion* l, Vector3&) { handsToFace(l, std::sin(kPi * t)); }},
        {"STAND", "gas_mask_off", 30, [](float t, Quaternion* l, Vector3&) {
             handsToFace(l, std::sin(kPi * t));
             l[Head] = turn(-10.0f * std::sin(kPi * t), kSide);
         }},
        // The officer's binoculars: raised, held while the head sweeps the field, lowered.
        {"STAND", "binocular_start", 10, [](float t, Quaternion* l, Vector3&) { handsToFace(l, smooth(t)); }},
        {"STAND", "binocular", 40, [](float t, Quaternion* l, Vector3&) {
             handsToFace(l, 1.0f);
             l[Spine] = turn(20.0f * cycle(t), kUp);
         }},
        {"STAND", "binocular_end", 10, [](float t, Quaternion* l, Vector3&) { handsToFace(l, 1.0f - smooth(t)); }},
        // Over a low obstacle: one leg high, then the other, the body lifted over it.
        {"STAND", "climb_over", 24, [](float t, Quaternion* l, Vector3& lift) {
             l[LeftLeg] = turn(-80.0f * std::sin(kPi * std::fmin(1.0f, 2.0f * t)), kSide);
             l[RightLeg] = turn(-80.0f * std::sin(kPi * std::fmax(0.0f, 2.0f * t - 1.0f)), kSide);
             aim(l, 0.5f);
             lift.y = 0.35f * std::sin(kPi * t);
         }},
        // Over a trench: a crouch, the leap with the legs tucked, the landing.
        {"STAND", "jump_trench", 20, [](float t, Quaternion* l, Vector3& lift) {
             const float air = std::sin(kPi * t);
             l[LeftLeg] = turn(-60.0f * air, kSide);
             l[RightLeg] = turn(40.0f * air, kSide);
             l[Spine] = turn(-15.0f * air, kSide);
             aim(l, 0.4f);
             lift.y = 0.6f * air - 0.1f * (1.0f - air);
         }},
        // In and out of a trench: down onto the knees below the edge, and up out of it.
        {"STAND", "stand_to_trench", 16, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, smooth(t));
             lift.y -= 0.3f * smooth(t);
         }},
        {"TRENCH", "trench_to_stand", 16, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f - smooth(t));
             l[LeftArm] = turn(-120.0f * std::sin(kPi * t), kSide);
         }},
        {"LYING", "lie_to_trench", 16, [](float t, Quaternion* l, Vector3& lift) {
             Vector3 down;
             prone(l, lift, 1.0f - smooth(t));
             kneel(l, down, smooth(t));
             lift = lift + down;
         }},
        // Wading: slow strides, the rifle held up out of the water.
        {"STAND", "walk_water", 40, [](float t, Quaternion* l, Vector3&) {
             const float s = 18.0f * cycle(t);
             l[LeftLeg] = turn(s, kSide);
             l[RightLeg] = turn(-s, kSide);
             handsToFace(l, 0.7f);
         }},
        // Lying: the turns on the spot, raising the rifle to fire and lowering it, the reload.
        {"LYING", "rotate_plus", 12, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[LeftLeg] = turn(25.0f * std::sin(kPi * t), kFront);
         }},
        {"LYING", "rotate_minus", 12, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[RightLeg] = turn(-25.0f * std::sin(kPi * t), kFront);
         }},
        {"LYING", "shoot_start", 8, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Head] = turn(-45.0f - 15.0f * smooth(t), kSide);
         }},
        {"LYING", "shoot_end", 8, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[Head] = turn(-60.0f + 15.0f * smooth(t), kSide);
         }},
        {"LYING", "reload", 24, [](float t, Quaternion* l, Vector3& lift) {
             prone(l, lift, 1.0f);
             l[LeftArm] = l[LeftArm] * turn(30.0f * std::sin(kPi * t), kFront);
         }},
        // Kneeling in a trench: at rest, raising, firing, lowering and reloading the rifle, the death.
        {"TRENCH", "stay", 30, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f);
             l[Head] = turn(15.0f * cycle(t), kUp);
         }},
        {"TRENCH", "shoot_start", 8, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f);
             aim(l, smooth(t));
         }},
        {"TRENCH", "shoot", 10, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f);
             aim(l, 1.0f);
             l[Spine] = turn(6.0f * std::exp(-40.0f * (t - 0.2f) * (t - 0.2f)), kSide);
         }},
        {"TRENCH", "shoot_end", 8, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f);
             aim(l, 1.0f - smooth(t));
         }},
        {"TRENCH", "reload", 24, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f);
             aim(l, 0.6f);
             l[LeftArm] = turn(-40.0f - 30.0f * std::sin(kPi * t), kSide);
         }},
        {"TRENCH", "death_by_bullet_stand", 24, [](float t, Quaternion* l, Vector3& lift) {
             kneel(l, lift, 1.0f - smooth(t));
             const float f = smooth(t);
             l[Root] = turn(90.0f * f, kSide);
             lift.y -= 0.5f * f;
         }},
        // A second idle: a long look to one side and the other.
        {"STAND", "stay", 40, [](float t, Quaternion* l, Vector3&) {
             l[Head] = turn(50.0f * cycle(t), kUp);
             l[Spine] = turn(12.0f * cycle(t), kUp);
         }},
    };
}

}  // namespace

namespace {

// The right hand: at the end of the right arm, in the arm's frame (metres, unmirrored like the bones).
const Vector3 kRightArmJoint{0.24f, 1.44f, 0};
const Vector3 kRightHand{0.26f, 0.88f, 0};
constexpr int kRightArmBone = RightArm;

}  // namespace

SkinnedMeshFile::Data figure()
{
    SkinnedMeshFile::Data d = SampleContent::makeSoldier(kScale);
    // The hand the grenade leaves: a bone of its own without geometry, after the sample figure's bones.
    d.bones.push_back({"Geom_RightHand", animationKeyMatrix(kRightHand * kScale, Quaternion::IDENTITY, 1.0f)});
    return d;
}

void addRightHand(AnimationFile::Data& motion)
{
    for (AnimationFile::Frame& frame : motion.frames) {
        const AnimationFile::Key& arm = frame.keys[size_t(kRightArmBone)];
        frame.keys.push_back({"Geom_RightHand", arm.position + arm.rotation.rotate((kRightHand - kRightArmJoint) * kScale), arm.rotation});
    }
}

MeshFile::Data gasMask()
{
    // Over the face: a mask plate and the filter below it, in the head bone's frame (the head's
    // joint is at 1.5 m, its face 0.1 m ahead).
    MeshFile::Data d = MeshFile::makeBox(Vector3(0.09f, 0.07f, 0.03f) * kScale, "gas_mask", "soldier_gun.tga");
    for (MeshFile::Vertex& v : d.vertices) v.position = v.position + Vector3(0, 0.1f, 0.1f) * kScale;
    MeshFile::Data filter = MeshFile::makeBox(Vector3(0.04f, 0.04f, 0.05f) * kScale, "gas_mask", "soldier_gun.tga");
    const uint16_t first = uint16_t(d.vertices.size());
    for (const MeshFile::Vertex& v : filter.vertices) {
        MeshFile::Vertex moved = v;
        moved.position = v.position + Vector3(0, 0.03f, 0.16f) * kScale;
        d.vertices.push_back(moved);
    }
    for (size_t i = 0; i + 2 < filter.indices.size(); i += 3)
        d.addTriangle(uint16_t(first + filter.indices[i]), uint16_t(first + filter.indices[i + 1]), uint16_t(first + filter.indices[i + 2]), 0);
    d.fitMirroredBox();
    return d;
}

std::vector<Motion> motions()
{
    std::vector<Motion> out;
    for (const MotionPlan& s : motionPlans()) {
        const std::string state = s.state;
        const std::string prefix = state == "STAND" ? "" : (state == "LYING" ? "lying_" : "kneel_");
        int variant = 1;
        for (const Motion& m : out) variant += m.state == state && m.kind == s.kind ? 1 : 0;
        const std::string number = variant > 1 ? std::to_string(variant) : std::string();
        AnimationFile::Data data = SampleContent::makeSoldierMotion(s.frames, s.pose, kScale);
        addRightHand(data);
        out.push_back({state, s.kind, "infantryman_" + prefix + s.kind + number + ".anim", std::move(data)});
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
    // The soldier places his body 0.8 m above his feet (TLManUnit::updatePhysicsBody): the 1.8 m box is
    // lifted by 0.1 m so that it covers him from his feet to the top of his head, where shots aimed at him go.
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
           "<!-- The infantryman's body: written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n"
           "<root>\n    <object name=\"Physics\">\n        <object name=\"Bodies\">\n            <object name=\"Soldier\">\n"
           "                <string name=\"Material\" value=\"Flesh\" />\n"
           "                <integer name=\"CollisionGroupID\" value=\"12\" />\n"
           "                <object name=\"Shapes\">\n                    <object name=\"0\">\n"
           "                        <string name=\"Type\" value=\"Box\" />\n"
           "                        <fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />\n"
           "                        <fvector name=\"Translate\" value=\"0, 0.1, 0\" />\n"
           "                        <float name=\"Mass\" value=\"80\" />\n"
           "                    </object>\n                </object>\n            </object>\n        </object>\n    </object>\n</root>\n";
}

std::string description(const std::string& row, const std::string& skin, const std::string& dead,
                        const std::vector<Motion>& list)
{
    std::string states;
    for (const char* state : {"STAND", "LYING", "TRENCH"}) {
        std::string animations;
        std::vector<std::string> done;
        for (const Motion& m : list) {
            if (m.state != state || std::find(done.begin(), done.end(), m.kind) != done.end()) continue;
            done.push_back(m.kind);
            // Every clip of a kind, numbered: the figures pick one of them each time the kind plays.
            std::string files;
            int n = 0;
            for (const Motion& v : list)
                if (v.state == state && v.kind == m.kind)
                    files += "<string name=\"FileName" + std::to_string(++n) + "\" value=\"" + v.file + "\" />";
            animations += "                                <object name=\"" + m.kind + "\">" + files + "</object>\n";
        }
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
           // The muzzle: at the end of the barrel, 0.65 m ahead of the gun bone; the port's x turned onto the barrel.
           "        <object name=\"SubUnits\">\n            <object name=\"EPort_Fire\">\n"
           "                <string name=\"UnitType\" value=\"EffectUnit\" />\n"
           "                <fvector name=\"Translate\" value=\"0, 0, 0.65\" />\n"
           "                <fvector name=\"Rotate\" value=\"0, -90, 0\" />\n"
           "            </object>\n        </object>\n"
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
