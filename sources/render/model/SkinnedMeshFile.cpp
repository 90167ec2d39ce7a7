/** @file SkinnedMeshFile.cpp Writing skinned mesh files and the shapes our figures are built from. */

#include "render/model/SkinnedMeshFile.h"

#include "render/files/ByteWriter.h"
#include "render/model/BoxFaces.h"

namespace SkinnedMeshFile {

// Builds skinned mesh data in memory and turns it into the bytes of a file. addBox rests on
// addVertex and addTriangle, which append to the shared vertex, index and attribute lists, and
// write then puts those lists out in the fixed order of the layout. Triangles refer to vertices by
// their place in the list, so a caller adds the vertices first and uses the indices it gets back.
uint16_t Data::addVertex(const Vector3& position, const Vector3& normal, float u, float v, int bone)
{
    Vertex vx;
    vx.position = position;
    vx.normal = normal;
    vx.u = u;
    vx.v = v;
    // The file stores blend indices as floats; the first default weight of 1 binds the vertex
    // wholly to this bone.
    vx.indices[0] = float(bone);
    vertices.push_back(vx);
    return uint16_t(vertices.size() - 1);
}

void Data::addTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t material)
{
    indices.insert(indices.end(), {a, b, c});
    // One material per triangle keeps this list a third as long as the index list.
    attributes.push_back(material);
}

void Data::addBox(const Vector3& c, const Vector3& h, int bone, uint32_t material)
{
    forEachBoxFace(c, h, [&](const Vector3* corner, const Vector3& n) {
        // Neighbouring faces share no vertices, because each face needs its own normal.
        const uint16_t v0 = addVertex(corner[0], n, 0, 1, bone);
        const uint16_t v1 = addVertex(corner[1], n, 1, 1, bone);
        const uint16_t v2 = addVertex(corner[2], n, 1, 0, bone);
        const uint16_t v3 = addVertex(corner[3], n, 0, 0, bone);
        addTriangle(v0, v1, v2, material);
        addTriangle(v0, v2, v3, material);
    });
}

std::vector<uint8_t> write(const Data& data, bool compressed)
{
    rend::ByteWriter out;
    out.u8(data.formatTag);
    out.u8(uint8_t(data.materials.size()));
    // Without materials the file ends after two bytes, even if bones or vertices are set.
    if (!data.materials.empty()) {
        for (const MeshFile::Material& m : data.materials) MeshFile::writeMaterial(out, m);
        out.u32(uint32_t(data.bones.size()));
        for (const Bone& b : data.bones) {
            // The line feed ends the name, so a name must not contain one.
            out.line(b.name);
            out.u32(0);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) out.f32(b.bind.m[r][c]);
        }
        out.u32(uint32_t(data.vertices.size()));
        for (const Vertex& v : data.vertices) {
            // Each record is 3 + 3 + 2 + 4 + 4 = 16 floats, which makes the 64 bytes of
            // kVertexBytes.
            out.vec3(v.position);
            out.vec3(v.normal);
            out.f32(v.u);
            out.f32(v.v);
            for (float w : v.weights) out.f32(w);
            for (float i : v.indices) out.f32(i);
        }
        out.u32(uint32_t(data.indices.size()));
        for (uint16_t i : data.indices) out.u16(i);
        out.u32(uint32_t(data.attributes.size()));
        for (uint32_t a : data.attributes) out.u32(a);
    }
    return compressed ? rend::wrapCompressed(out.bytes) : out.bytes;
}

}  // namespace SkinnedMeshFile
