/** @file AnimationFileFuzz.cpp Skeletal animation files from arbitrary bytes, baked against our soldier. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/files/GeometryFiles.h"
#include "render/model/Animation.h"
#include "render/model/SampleContent.h"

// Loads the input as an animation for a soldier mesh that is known to be good, then asks for the
// matrices of each frame. Two readers keep the sources apart: the mesh reader serves the soldier,
// the geometry reader serves the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> soldier = SkinnedMeshFile::write(SampleContent::makeSoldier());
    Mesh::setFileReader([](const std::string&, std::vector<uint8_t>& out) {
        out = soldier;
        return true;
    });
    rend::setGeometryFileReader([data, size](const std::string&, std::vector<uint8_t>& out) {
        out.assign(data, data + size);
        return true;
    });
    {
        SkinnedMeshPtr mesh(new SkinnedMesh("soldier.skin", 0.5f));
        // The soldier does not depend on the input, so failing to load it is always an error.
        if (!mesh->load()) __builtin_trap();
        CSkinnedMeshAnimation animation("fuzz.anim", mesh);
        if (animation.load()) {
            Matrix4 pose;
            for (int32_t f = 0; f < animation.getFrameCount(); ++f) {
                if (!animation.getFrameMatrices(f)) __builtin_trap();
                // Takes the highest bone index, 19 of 20 bones, where an undersized frame would
                // show.
                animation.getBonePose(pose, f, animation.getBoneCount() - 1);
            }
        }
    }
    // The geometry reader captured a pointer to this input, so both readers are removed before
    // returning.
    Mesh::setFileReader(nullptr);
    rend::setGeometryFileReader(nullptr);
    return 0;
}
