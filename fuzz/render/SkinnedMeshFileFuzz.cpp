/** @file SkinnedMeshFileFuzz.cpp Skinned mesh files from arbitrary bytes: refused or loaded with every index in range. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/model/SkinnedMesh.h"

// Loads the input as a skinned mesh, checks its bone, vertex and material indices against their
// counts, then skins it once. A mesh that loads without geometry skips the checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Mesh::setFileReader([data, size](const std::string&, std::vector<uint8_t>& out) {
        out.assign(data, data + size);
        return true;
    });
    {
        SkinnedMesh mesh("fuzz.skin", 1.0f);
        if (mesh.load() && mesh.hasGeometry()) {
            for (const SkinnedVertex& v : mesh.getVertices())
                for (uint8_t b : v.indices)
                    if (b >= mesh.getBoneCount()) __builtin_trap();
            for (uint16_t i : mesh.getIndices())
                if (i >= mesh.getVertices().size()) __builtin_trap();
            // Attributes are material numbers, so each must be below the material count.
            for (uint32_t a : mesh.getAttributes())
                if (a >= mesh.getMaterialCount()) __builtin_trap();
            // One identity matrix per bone; the bone indices checked above therefore all fall
            // inside this palette.
            std::vector<Matrix4> palette(size_t(mesh.getBoneCount()), Matrix4::identity());
            std::vector<MeshFile::Vertex> skinned;
            mesh.skinVertices(palette.data(), skinned);
        }
    }
    // The reader holds a pointer into this input, so it must not stay installed after the call.
    Mesh::setFileReader(nullptr);
    return 0;
}
