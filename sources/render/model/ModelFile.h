/** @file ModelFile.h The chunked model file (".om"): groups with their own vertex formats and bones, effect materials; the writer. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/**
 * A chunked file (ChunkFile.h) with tag "OM" and version 0 or 1, holding:
 *   chunk 3, header: i32 group count (at most 16), i32 material count (at most 16), box
 *            minimum xyz and maximum xyz (floats, in the scene's frame);
 *   chunk 1, the groups back to back, each: 32-byte zero-terminated name, i16 material index,
 *            i32 triangle count t, i32 vertex count v, the 200-byte vertex format (i32 stream,
 *            i32 element count up to 16, 16 × {i32 usage, i32 type, i32 usage index}, unused
 *            entries zero), i32 bone count b, b bones {i32 name length n, n bytes, position
 *            xyz, rotation xyzw}, v vertices in the group's format, t × 3 u16 indices;
 *   chunk 2, the materials, 844 bytes each: 32-byte name, 32-byte effect name, i32 mode
 *            (1 draws as kind 12), i32 property count (at most 16), 16 × 44-byte properties
 *            {i32 parameter id, 40 bytes: zero-terminated texture name or four floats},
 *            i32 choice count (at most 8), 8 × {i32 switch, u32 value (low 16 bits)}.
 * Usages and types are the declaration numbers (position 0 ... blend weights 7; FLOAT1 0 ...
 * FLOAT16_4 16). Bone positions and rotations are in the file's frame (the loader mirrors z);
 * vertices are copied as they are.
 */
namespace ModelFile {

constexpr int32_t kMaxGroups = 16;
constexpr int32_t kMaxMaterials = 16;
constexpr int32_t kMaxProperties = 16;
constexpr int32_t kMaxChoices = 8;
constexpr int32_t kMaxBones = 1024;      ///< over all groups of a model
constexpr size_t kMaxBoneName = 511;
constexpr size_t kNameBytes = 32;
constexpr size_t kFormatBytes = 200;
constexpr size_t kPropertyBytes = 44;
constexpr size_t kMaterialBytes = 844;
constexpr size_t kHeaderBytes = 32;
constexpr uint32_t kGroupChunk = 1, kMaterialChunk = 2, kHeaderChunk = 3;

/// Declaration usages and types as the file stores them.
enum Usage : uint32_t { kPosition, kNormal, kColour, kTexcoord, kTangent, kBinormal, kBlendIndices, kBlendWeights };
enum Type : uint32_t { kFloat1, kFloat2, kFloat3, kFloat4, kColor, kUByte4 };

struct Element {
    uint32_t usage = 0, type = 0, usageIndex = 0;
};

struct Format {
    int32_t stream = 0;
    std::vector<Element> elements;
    /// Sum of the element sizes; 0 when a type is unknown.
    uint32_t vertexSize() const;
};

struct Bone {
    std::string name;
    Vector3 position;
    Quaternion rotation;
};

struct Group {
    std::string name;
    int16_t material = 0;
    Format format;
    std::vector<Bone> bones;
    std::vector<uint8_t> vertices;  ///< vertex count × the format's size, as drawn
    std::vector<uint16_t> indices;  ///< three per triangle

    /// Appends one vertex's bytes (floats and 32-bit words in the format's element order).
    void addVertex(std::initializer_list<float> values);
    void addTriangle(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }
    uint32_t vertexCount() const;
};

struct Property {
    int32_t id = 0;
    std::string texture;              ///< for texture parameters
    std::array<float, 4> vector{};    ///< for vector parameters (used when texture is empty)
};

struct Choice {
    int32_t key = 0;
    uint32_t value = 0;
};

struct Material {
    std::string name;
    std::string effect;
    int32_t mode = 0;
    std::vector<Property> properties;
    std::vector<Choice> choices;
};

struct Data {
    std::string tag = "OM";
    int32_t version = 1;
    std::vector<Group> groups;
    std::vector<Material> materials;
    Vector3 boxMin, boxMax;
    /// Chunks left out, for damaged files in tests.
    std::vector<uint32_t> omit;

    /// Sets the box to the positions (element 0, three floats) of every group.
    void fitBox();
};

/// The file's bytes; empty when the data cannot be written (a name too long for its field is cut).
std::vector<uint8_t> write(const Data& data);

/// Position, normal, one texture coordinate: 32 bytes a vertex.
Format staticFormat();
/// As staticFormat, then four blend weights and four blend indices (UBYTE4): 52 bytes.
Format skinnedFormat();

}  // namespace ModelFile
