/** @file MeshFileFuzz.cpp Static mesh files from arbitrary bytes: refused or loaded, never a crash or an overread. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/model/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same entry as the game's: the mesh asks its file reader for the bytes and loads them.
    Mesh::setFileReader([data, size](const std::string&, std::vector<uint8_t>& out) {
        out.assign(data, data + size);
        return true;
    });
    {
        Mesh mesh("fuzz.bin", 1.0f);
        if (mesh.load() && mesh.getD3DMesh()) {
            const MeshGeometry& g = *mesh.getD3DMesh();
            // Every subset must stay inside the arrays the mesh kept.
            uint32_t faces = 0;
            for (const MeshAttributeRange& r : g.GetAttributeTable()) {
                faces += r.faceCount;
                if (r.attribId >= mesh.getMaterialCount() || r.vertexStart + r.vertexCount > g.GetNumVertices()) __builtin_trap();
            }
            for (uint16_t i : g.indices())
                if (i >= g.GetNumVertices()) __builtin_trap();
            if (faces != g.GetNumFaces() || mesh.getSubsetBoxes().size() != g.GetAttributeTable().size()) __builtin_trap();
        }
    }
    Mesh::setFileReader(nullptr);
    return 0;
}
