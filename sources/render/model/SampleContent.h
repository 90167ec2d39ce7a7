/** @file SampleContent.h Our own animated content: a skinned soldier, his walk and idle, a patrol curve, a small vehicle. */
#pragma once

#include "render/model/AnimationFile.h"
#include "render/model/ModelFile.h"
#include "render/model/SkinnedMeshFile.h"

#include <functional>
#include <string>
#include <vector>

/**
 * The figures are built from boxes around a small skeleton in the files' frame (y up, metres,
 * the mesh scale 1); the skinned vertices are written mirrored in z as the loader expects them,
 * and every bind matrix is the bone's rest key, so the rest pose skins to itself.
 */
namespace SampleContent {

/// The soldier's bones, in file order: the special bones units look for, and the gun.
const std::vector<std::string>& soldierBones();
/// Eight bones, two materials ("uniform", "gun"), one box per bone; lengths times `scale` (metres at 1).
SkinnedMeshFile::Data makeSoldier(float scale = 1.0f);
/// Sets each bone's turn about its joint (bones in soldierBones() order) and the lift of the whole
/// body (metres) for the point t (0 to 1) of a motion; both start as no turn and no lift.
using SoldierPose = std::function<void(float t, Quaternion* local, Vector3& lift)>;
/// A motion of `frames` frames, t running from 0 at the first to 1 at the last; lengths times `scale`.
AnimationFile::Data makeSoldierMotion(int frames, const SoldierPose& pose, float scale = 1.0f);
/// A walk of `frames` frames: legs and arms swing, the body bobs.
AnimationFile::Data makeSoldierWalk(int frames = 30);
/// An idle of `frames` frames: the body breathes and the head looks about.
AnimationFile::Data makeSoldierIdle(int frames = 30);
/// One frame of the rest pose with the right arm (and the gun) raised sideways by `degrees` (about z).
AnimationFile::Data makeSoldierPose(float armDegrees);
/// A closed patrol round a circle of `radius`, one key per `keys`, heading along the path.
std::vector<CurveFile::Key> makePatrolCurve(float radius = 10.0f, int keys = 60);
/// A small armoured car: hull, turret and barrel groups (the last two with a bone each), two materials.
ModelFile::Data makeScoutCar();
/// A model of about `bytes` bytes: one group per 65536 vertices, for the loading benchmark.
ModelFile::Data makeLargeModel(size_t bytes);

}  // namespace SampleContent
