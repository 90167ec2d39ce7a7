/** @file SkinnedMesh.h The mesh resource deformed by a skeleton: skinned vertices, bones, inverse bind matrices. */
#pragma once

#include "core/maths/Matrix.h"
#include "render/model/Mesh.h"
#include "render/model/SkinnedMeshFile.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** One bone of a skinned mesh. */
struct SkinnedBone {
    std::string name;      ///< at most 255 characters
    Matrix4 offsetMatrix;  ///< inverse of the bind matrix, row vectors as the device takes them
};

/** A skinned vertex as it is drawn (52 bytes): blend indices packed into bytes. */
struct SkinnedVertex {
    Vector3 position;
    Vector3 normal;
    float u = 0.0f, v = 0.0f;
    float weights[4] = {};
    uint8_t indices[4] = {};
};

/**
 * A mesh whose vertices follow up to four bones each: the soldiers, horses and crews.
 *
 * Besides the materials of Mesh it keeps the skeleton (each bone's name and inverse bind
 * matrix, a map from exact name to index) and the indices of the special bones other code
 * looks for. The skeleton stays while the object lives; unload drops only the geometry.
 * Its scale is not applied to vertices: animations apply it (SkinnedMeshAnimation.h).
 *
 * A file that stops early, claims more than its bytes hold, holds numbers that are not
 * finite, indices past its vertices, triangle materials past its materials, blend indices
 * outside its bones, a bone name over 255 characters or a bind matrix that cannot be
 * inverted is refused: one ERROR names the mesh and the reason, and the mesh stays
 * unloaded with its previous state untouched. A file with no materials loads without
 * geometry and without bones.
 *
 * Owns: its bones, bone map, special-bone list and skinned geometry (and the Mesh part).
 */
class SkinnedMesh : public Mesh {
public:
    /// Bone names other code looks for, in the order of the special-bone list.
    static constexpr std::array<const char*, 6> kSpecialBoneNames = {
        "Geom_Head", "Geom_Root", "Geom_LeftShoulder", "Geom_RightShoulder", "Geom_LeftHip", "Geom_RightHip"};

    SkinnedMesh(const std::string& name, float scale);
    ~SkinnedMesh() override;

    bool load() override;
    void unload() override;
    /// Parses a skinned mesh file from the reader's position; false (with an ERROR) for a refused file.
    bool createFromBin(TextBlobReader& reader);

    /// The bone's index, -1 when no bone has exactly that name.
    int32_t getBoneIndex(const std::string& name) const;
    int32_t getBoneCount() const { return int32_t(m_bones.size()); }
    const std::vector<SkinnedBone>& getBones() const { return m_bones; }
    const std::vector<int32_t>& getSpecialBones() const { return m_specialBones; }

    /// The drawn vertices, triangles and their materials; empty without geometry.
    const std::vector<SkinnedVertex>& getVertices() const { return m_vertices; }
    const std::vector<uint16_t>& getIndices() const { return m_indices; }
    const std::vector<uint32_t>& getAttributes() const { return m_attributes; }
    bool hasGeometry() const { return !m_indices.empty(); }

    /**
     * The vertices moved by a palette of getBoneCount() skinning matrices (row vectors; only
     * their first three columns are used), as static-mesh vertices of colour white.
     */
    void skinVertices(const Matrix4* palette, std::vector<MeshFile::Vertex>& out) const;

    /// The container's maker for the resource type "skinmesh".
    static ResourcePtr createResource(const std::string& name, float scale);

private:
    bool refuse(const std::string& reason);

    std::vector<SkinnedBone> m_bones;
    std::map<std::string, int32_t> m_boneMap;
    std::vector<int32_t> m_specialBones;
    std::vector<SkinnedVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<uint32_t> m_attributes;
};

using SkinnedMeshPtr = OCC::SmartPtr<SkinnedMesh>;

/// Registers SkinnedMesh as the mesh container's maker of "skinmesh" resources.
void registerSkinnedMeshResources();
