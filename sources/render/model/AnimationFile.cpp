/** @file AnimationFile.cpp Writing skeletal animation and movement curve files. */

#include "render/model/AnimationFile.h"

#include "render/files/ByteWriter.h"

namespace AnimationFile {

// Turns animation frames and movement curve keys held in memory into the byte layouts the header
// describes, each writer appending fields in file order to its own ByteWriter.
std::vector<uint8_t> write(const Data& data)
{
    rend::ByteWriter out;
    out.i32(data.formatWord);
    if (data.formatWord == kFormatWithBoneCount) {
        // A count of 0 is written as given; only a negative one falls back to the first frame's
        // keys, or to 0 without frames.
        const int32_t bones = data.boneCount >= 0 ? data.boneCount
                                                  : (data.frames.empty() ? 0 : int32_t(data.frames.front().keys.size()));
        out.i32(bones);
    }
    out.i32(int32_t(data.frames.size()));
    for (const Frame& f : data.frames) {
        out.f32(f.visibility);
        out.zeros(8);
        for (const Key& k : f.keys) {
            out.sizedText(k.bone);
            out.vec3(k.position);
            out.quat(k.rotation);
        }
    }
    return out.bytes;
}

}  // namespace AnimationFile

namespace CurveFile {

std::vector<uint8_t> write(const std::vector<Key>& keys)
{
    rend::ByteWriter out;
    out.i32(int32_t(keys.size()));
    for (const Key& k : keys) {
        out.vec3(k.position);
        out.vec3(k.angles);
        out.f32(k.flag);
        // The padding completes the 36 bytes of a key: 12 + 12 + 4 + 8.
        out.zeros(8);
    }
    return out.bytes;
}

}  // namespace CurveFile
