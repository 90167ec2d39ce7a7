/** @file SkinnedMesh.cpp Reading skinned mesh files into skeletons and skinned vertices. */

#include "render/model/SkinnedMesh.h"

#include "core/io/CompressedBlob.h"
#include "core/diag/LogStream.h"
#include "render/device/D3DXMath.h"
#include "render/model/MeshContainer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Loads a skinned mesh file into a skeleton, vertices and triangles, and can skin those vertices
// on the CPU. The loader reads the file, inflates it if it looks compressed and passes it to
// createFromBin, which parses and checks everything into locals before replacing the mesh's own
// data. Refusals go through one logging helper that returns false. Bones are stored with the
// inverse of their bind matrix, and vertices refer to them by index, which is why skinVertices
// needs a palette in the same bone order. This helper screens floats for NaN and infinity before
// they are stored.
bool isFinite(const float* f, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(f[i])) return false;
    return true;
}

// The comma expression runs the registration during static initialization, so registerCreator has
// to work before main, whatever order other files' statics are built in.
const bool skinnedMeshResourcesRegistered = (registerSkinnedMeshResources(), true);

}  // namespace

void registerSkinnedMeshResources() { MeshContainer::registerCreator("skinmesh", &SkinnedMesh::createResource); }

SkinnedMesh::SkinnedMesh(const std::string& name, float scale) : Mesh(name, scale) {}

SkinnedMesh::~SkinnedMesh() = default;

// The object returned has read nothing yet; its data arrives with load().
ResourcePtr SkinnedMesh::createResource(const std::string& name, float scale)
{
    return ResourcePtr(new SkinnedMesh(name, scale));
}

bool SkinnedMesh::load()
{
    // A repeated call costs nothing. The flag is set only after a successful parse, so a failed
    // load can be tried again.
    if (m_loaded) return true;
    std::vector<uint8_t> bytes;
    if (!readFile(getName(), bytes)) return false;
    TextBlobReader reader(bytes.data(), uint32_t(bytes.size()), getName().c_str());
    if (MeshFile::looksCompressed(bytes.data(), bytes.size())) reader.inflate();
    if (!createFromBin(reader)) return false;
    m_loaded = true;
    // Counts the bytes read from the file, so for a compressed mesh this is the packed size.
    m_size = int32_t(bytes.size());
    return true;
}

// Drops the skinned geometry, then lets the base class drop its part. The bone list and name map
// are not touched here; the next parse replaces them.
void SkinnedMesh::unload()
{
    m_vertices.clear();
    m_indices.clear();
    m_attributes.clear();
    Mesh::unload();
}

int32_t SkinnedMesh::getBoneIndex(const std::string& name) const
{
    const auto it = m_boneMap.find(name);
    return it == m_boneMap.end() ? -1 : it->second;
}

// The reason continues a sentence that begins with the mesh name, as in: mesh "x" has no
// triangles; not loaded. Returning false lets callers refuse and leave in one statement.
bool SkinnedMesh::refuse(const std::string& reason)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "SkinnedMesh::createFromBin: mesh \"" << getName() << "\" " << reason << "; not loaded";
    OCC::LogStream::endl(log);
    return false;
}

bool SkinnedMesh::createFromBin(TextBlobReader& blob)
{
    // Clamps the blob's position into its data: a negative one becomes 0, and position 12 in a
    // blob of 10 becomes 10. The reader then gets no bytes and the first read runs short, rather
    // than the subtraction below wrapping round.
    const size_t start = std::min<size_t>(size_t(std::max(blob.position(), 0)), blob.size());
    MeshFile::Reader r(blob.data() ? blob.data() + start : nullptr, blob.data() ? blob.size() - start : 0);

    const uint8_t tag = r.readU8();
    if (r.ranShort() || tag != SkinnedMeshFile::kFormatTag) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Failed to create mesh, unknown mesh file format in SkinnedMesh::createFromBin() (mesh \"" << getName()
            << "\", format " << int(tag) << ")";
        OCC::LogStream::endl(log);
        return false;
    }
    const unsigned materialCount = r.readU8();
    if (r.ranShort()) return refuse("ends before its material count");
    if (materialCount == 0) {
        // A mesh without geometry: no bones either, so nothing looks up a stale skeleton.
        m_bones.clear();
        m_boneMap.clear();
        m_specialBones.clear();
        m_vertices.clear();
        m_indices.clear();
        m_attributes.clear();
        return true;
    }

    // Everything is read into locals first, so a refused file leaves the mesh as it was.
    std::vector<MeshMaterial> materials(materialCount);
    for (unsigned i = 0; i < materialCount; ++i) {
        MeshMaterial::read(materials[i], &r);
        if (r.ranShort()) return refuse("ends inside material " + std::to_string(i) + " of " + std::to_string(materialCount));
    }

    std::string reason;
    int32_t boneCount = 0;
    // The smallest possible bone is 69 bytes: one to end an empty name, four for the skipped word
    // and 64 for the matrix. The count is checked before it sizes the vector.
    if (!MeshFile::readCount(r, "bone", "bones", 1 + 4 + 64, boneCount, reason)) return refuse(reason);
    std::vector<SkinnedBone> bones(static_cast<size_t>(boneCount));
    for (SkinnedBone& bone : bones) {
        const size_t i = size_t(&bone - bones.data());
        std::string name;
        r.readLine(name);
        if (name.size() > SkinnedMeshFile::kMaxBoneName) {
            return refuse("bone " + std::to_string(i) + " has a name of " + std::to_string(name.size()) +
                          " characters (at most " + std::to_string(SkinnedMeshFile::kMaxBoneName) + ")");
        }
        bone.name = name;
        // The read has to stay, because it moves the reader past four bytes that lie before the
        // matrix.
        r.readU32();  // not used
        Matrix4 bind;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) bind.m[row][col] = r.readFloat();
        if (r.ranShort()) return refuse("ends inside bone " + std::to_string(i) + " of " + std::to_string(boneCount));
        // The finite test runs first, so the inversion never sees NaN or infinity. The stored
        // inverse takes a vertex from mesh space into the bone's own space, where the bone's
        // current matrix can then move it.
        if (!isFinite(&bind.m[0][0], 16) || !D3DXMatrixInverse(&bone.offsetMatrix, nullptr, &bind))
            return refuse("bone \"" + name + "\" has a bind matrix that cannot be inverted");
    }

    int32_t vertexCount = 0;
    if (!MeshFile::readCount(r, "vertex", "vertices", SkinnedMeshFile::kVertexBytes, vertexCount, reason))
        return refuse(reason);
    std::vector<SkinnedVertex> vertices(static_cast<size_t>(vertexCount));
    for (SkinnedVertex& v : vertices) {
        const size_t i = size_t(&v - vertices.data());
        v.position = r.readVector3();
        v.normal = r.readVector3();
        v.u = r.readFloat();
        v.v = r.readFloat();
        float indices[4];
        // The file holds all four weights before the four indices, so these two loops cannot be
        // merged.
        for (float& w : v.weights) w = r.readFloat();
        for (float& f : indices) f = r.readFloat();
        if (!isFinite(v.position) || !isFinite(v.normal) || !std::isfinite(v.u) || !std::isfinite(v.v) || !isFinite(v.weights, 4))
            return refuse("vertex " + std::to_string(i) + " holds a number that is not finite");
        for (int k = 0; k < 4; ++k) {
            // Truncated toward zero, as the blend indices are packed into bytes; one past the
            // skeleton would read past the bone palette in the shader.
            if (!(indices[k] > -1.0f && indices[k] < float(boneCount))) {
                std::ostringstream s;
                s << "vertex " << i << " blends bone " << indices[k] << " but there are " << boneCount << " bones";
                return refuse(s.str());
            }
            v.indices[k] = uint8_t(int(indices[k]));
        }
        D3DXVec3Normalize(&v.normal, &v.normal);
    }

    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    if (!MeshFile::readTriangles(r, vertices.size(), materialCount, indices, attributes, reason)) return refuse(reason);
    if (attributes.empty()) return refuse("has no triangles");

    // No refusal is possible from here on, so the old data can go. The qualified call runs only
    // the base version, not this class's own unload.
    Mesh::unload();  // the static geometry of the Mesh part is never used by a skinned mesh
    m_bones = std::move(bones);
    m_boneMap.clear();
    for (size_t i = 0; i < m_bones.size(); ++i) m_boneMap[m_bones[i].name] = int32_t(i);  // a later duplicate wins
    m_specialBones.clear();
    // Needs the finished name map, since getBoneIndex searches it. Missing names are skipped, so a
    // position in this list does not tell which special name it belongs to.
    for (const char* special : kSpecialBoneNames)
        if (const int32_t index = getBoneIndex(special); index != -1) m_specialBones.push_back(index);
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_attributes = std::move(attributes);
    adoptMaterials(std::move(materials));
    return true;
}

// The palette must hold a matrix for each bone, in bone order. Results line up one to one with the
// stored vertices, so the mesh's triangle indices also fit the output.
void SkinnedMesh::skinVertices(const Matrix4* palette, std::vector<MeshFile::Vertex>& out) const
{
    out.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const SkinnedVertex& s = m_vertices[i];
        Vector3 p, n;
        for (int k = 0; k < 4; ++k) {
            const float w = s.weights[k];
            if (w == 0.0f || s.indices[k] >= m_bones.size()) continue;
            const Matrix4& m = palette[s.indices[k]];
            // Treats the position as a row vector, with the translation in the matrix's fourth
            // row. With two weights of 0.5, one bone shifting x by 2 and the other not moving, x
            // grows by 1. Weights are used as stored, so a sum below 1 pulls the vertex toward the
            // origin.
            p = p + Vector3(s.position.x * m.m[0][0] + s.position.y * m.m[1][0] + s.position.z * m.m[2][0] + m.m[3][0],
                            s.position.x * m.m[0][1] + s.position.y * m.m[1][1] + s.position.z * m.m[2][1] + m.m[3][1],
                            s.position.x * m.m[0][2] + s.position.y * m.m[1][2] + s.position.z * m.m[2][2] + m.m[3][2]) *
                        w;
            Vector3 tn;
            // Uses only the rotation and scale part of the matrix, as a direction must not be
            // shifted by the translation.
            D3DXVec3TransformNormal(&tn, &s.normal, &m);
            n = n + tn * w;
        }
        // Blending normals turned by different bones shortens the sum, so its length is restored
        // here.
        D3DXVec3Normalize(&n, &n);
        out[i].position = p;
        out[i].normal = n;
        out[i].colour = 0xFFFFFFFFu;
        out[i].u = s.u;
        out[i].v = s.v;
    }
}
