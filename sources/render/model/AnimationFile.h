/** @file AnimationFile.h The skeletal animation file and the movement curve file: records and writers. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * Animation layout (little-endian):
 *   i32 format word (2: a bone count follows; any other value: the mesh's count is taken);
 *   [i32 bone count]; i32 frame count f; f frames, each: float visibility (0 = hidden),
 *   8 bytes not used, then one key per bone: i32 name length n (at most 511), n bytes of
 *   name (no terminator), position xyz, rotation quaternion xyzw (floats).
 * Keys are matched to the mesh's bones by name. Positions and rotations are in the file's
 * frame: the loader scales them by the mesh's scale and mirrors z.
 */
namespace AnimationFile {

constexpr int32_t kFormatWithBoneCount = 2;
constexpr size_t kMaxBoneName = 511;

struct Key {
    std::string bone;
    Vector3 position;
    Quaternion rotation;
};

struct Frame {
    float visibility = 1.0f;
    std::vector<Key> keys;
};

struct Data {
    int32_t formatWord = kFormatWithBoneCount;
    int32_t boneCount = -1;  ///< written with format 2; -1 = the key count of the first frame
    std::vector<Frame> frames;
};

std::vector<uint8_t> write(const Data& data);

}  // namespace AnimationFile

/**
 * Curve layout (little-endian): i32 key count, then per key 36 bytes: position xyz, angles
 * a1 a2 a3 in degrees (the rotation is Rz(a3)·Ry(a2)·Rx(a1)), flag (float; exactly 1.0 is
 * true), two floats not used.
 */
namespace CurveFile {

constexpr size_t kKeyBytes = 36;

struct Key {
    Vector3 position;
    Vector3 angles;  ///< a1, a2, a3 in degrees
    float flag = 0.0f;
};

std::vector<uint8_t> write(const std::vector<Key>& keys);

}  // namespace CurveFile
