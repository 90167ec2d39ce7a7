/** @file Model.h The pooled model resource: up to 16 groups in shared vertex and index pools, 16 effect materials, bones. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/memory/ResourceMgr.h"
#include "render/draw/BufferPool.h"
#include "render/effects/EffectParams.h"
#include "render/model/ModelFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ChunkFile;
class TextBlobReader;

namespace Scene {

/** One material of a model: the draw queue's material entry with its mode and draw kind. */
struct ModelMaterial {
    rend::EffectMaterial entry;  ///< name, effect, value slots, permutation choices
    int32_t mode = 0;
    int32_t drawKind = 7;        ///< 12 when the mode is 1
};

/** One group of a model: its draw record (geometry in the pools) and what the model instances read. */
struct ModelGroup {
    std::string name;            ///< at most 31 characters
    int32_t materialIndex = -1;
    int16_t animationType = -1;  ///< 1 with blend indices, 0 with a four-float position, else -1
    int32_t boneCount = 0;
    int32_t vertexFormat = -1;   ///< the registered vertex format of the vertex block
    rend::Geometry geometry;     ///< holds the group's index block and vertex block
};

/**
 * A model drawn through the draw queue's buckets: at most 16 groups, each a run of vertices in
 * a shared vertex pool and a run of 16-bit indices in a shared index pool, and at most 16
 * materials. Names ending in ".om" (or of three characters or fewer) are chunked model files
 * (ModelFile.h); every other name is a stream model in the static mesh file's layout
 * (MeshFile.h), read with the effect "model" and sorted into one group per material.
 *
 * Files are checked whole before anything goes into the pools, so a refused file leaves the
 * model cleared and unloaded with one ERROR naming it: counts past the fixed tables, counts or
 * names past the bytes, indices past the vertices, unknown vertex formats, missing chunks and
 * bind matrices that cannot be inverted. A wrong tag or version keeps its old text
 * "to many bones:" + name, with the real reason after it.
 *
 * Owns: the pool blocks of its groups (through their geometry), its material entries (which
 * point at textures the texture container keeps alive), its bone names and matrices.
 * Lifetime: made unloaded; load once; unload clears it so that a later load reads the file again.
 */
class Model : public Resource {
public:
    static constexpr int kMaxGroups = 16;
    static constexpr int kMaxMaterials = 16;
    static constexpr int32_t kMaxStreamFaces = 10000;
    static constexpr int32_t kMaxStreamIndicesPerMaterial = 20000;

    struct Box {
        float minX = 100000.0f, maxX = -100000.0f, minY = 100000.0f, maxY = -100000.0f, minZ = 100000.0f,
              maxZ = -100000.0f;
    };

    explicit Model(const std::string& name);
    ~Model() override;

    bool load() override;
    void unload() override;
    /// Reads an open chunked file; false for a wrong tag or version (the caller logs) or a refused file (logged here).
    virtual bool readChunked(const ChunkFile& file);
    /// Reads a stream model; false for a material count of 0 (silent) or a refused file (logged).
    virtual bool readStream(TextBlobReader& reader);
    /// Empties groups, materials, box and bones.
    void clear();
    /// Applies one material property (texture ids 13 to 18, vector ids 22 and 26); false for any other id.
    static bool applyMaterialProperty(ModelMaterial& material, const ModelFile::Property& property);

    float scale = 1.0f;  ///< the stream reader multiplies positions and the box by it
    Box box;
    int32_t getMaterialCount() const { return m_materialCount; }
    int32_t getGroupCount() const { return m_groupCount; }
    ModelMaterial& getMaterial(int i) { return m_materials[size_t(i)]; }
    const ModelGroup& getGroup(int i) const { return m_groups[size_t(i)]; }
    ModelGroup& getGroup(int i) { return m_groups[size_t(i)]; }
    int32_t getBoneCount() const { return int32_t(m_boneNames.size()); }
    const std::vector<std::string>& getBoneNames() const { return m_boneNames; }
    /// Inverse bind matrices, column vectors (translation in the fourth column), in file order.
    const std::vector<Matrix4>& getInverseBindMatrices() const { return m_inverseBind; }

private:
    bool refuse(const char* method, const std::string& reason);

    int32_t m_materialCount = 0;
    std::array<ModelMaterial, kMaxMaterials> m_materials;
    int32_t m_groupCount = 0;
    std::array<ModelGroup, kMaxGroups> m_groups;
    std::vector<std::string> m_boneNames;
    std::vector<Matrix4> m_inverseBind;
};

/**
 * A bone orientation turned between the file's and the scene's handedness (z negated): the
 * rotation matrix with m13, m23, m31 and m32 negated, back as a quaternion.
 */
Quaternion mirrorRotationZ(const Quaternion& q);

}  // namespace Scene
