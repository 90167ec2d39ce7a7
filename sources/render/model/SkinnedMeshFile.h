/** @file SkinnedMeshFile.h The skinned mesh file: its records and the writer that makes them. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "render/model/MeshFile.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * Layout (little-endian), read front to back:
 *   u8 format tag (10); u8 material count (0 = no geometry, nothing follows);
 *   the material records of the static mesh file (MeshFile.h);
 *   i32 bone count b, then per bone: its name up to a line feed, an i32 that is not used,
 *   the bind matrix as 16 floats in row order (row vectors: translation in the last row);
 *   i32 vertex count n, n × 64 bytes (position xyz, normal xyz, u v, four blend weights,
 *   four blend indices written as floats);
 *   i32 index count m, m × u16 (a triangle list); i32 attribute count m/3, m/3 × u32.
 * The whole file may be wrapped in the zlib container of the static mesh file.
 * Positions are in the scene's frame already: the loader neither scales nor mirrors them.
 */
namespace SkinnedMeshFile {

constexpr uint8_t kFormatTag = 10;
constexpr size_t kVertexBytes = 64;
constexpr size_t kMaxBoneName = 255;

struct Vertex {
    Vector3 position;
    Vector3 normal;
    float u = 0.0f, v = 0.0f;
    float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float indices[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct Bone {
    std::string name;
    Matrix4 bind = Matrix4::identity();  ///< row vectors, as the device takes them
};

struct Data {
    uint8_t formatTag = kFormatTag;
    std::vector<MeshFile::Material> materials;
    std::vector<Bone> bones;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;

    /// Appends a vertex bound wholly to one bone and answers its index.
    uint16_t addVertex(const Vector3& position, const Vector3& normal, float u, float v, int bone);
    void addTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t material);
    /// Appends a box (24 vertices, 12 triangles) around centre bound to one bone.
    void addBox(const Vector3& centre, const Vector3& halfSize, int bone, uint32_t material);
};

/// The file's bytes; `compressed` wraps them in the zlib container.
std::vector<uint8_t> write(const Data& data, bool compressed = false);

}  // namespace SkinnedMeshFile
