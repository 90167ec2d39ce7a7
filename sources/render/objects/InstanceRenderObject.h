/** @file InstanceRenderObject.h Draws every copy of a mesh handed in during the visibility pass in a few instanced calls. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/draw/InstanceBuffer.h"
#include "render/objects/Renderable.h"

struct Matrix4;

namespace Scene {

/** The instances of one mesh (and key) collected this frame: three float4 rows per matrix. */
struct InstanceGroup {
    std::vector<float> rows;   ///< 4 floats a row; its size is the row capacity times 4
    int32_t rowCount = 0;      ///< rows in use this frame
    int32_t rowsPerInstance = 3;
    rend::InstanceBufferPtr buffer;  ///< null when the buffer could not be made
    const Mesh* mesh = nullptr;
    uint32_t key = 0;
    bool refused = false;      ///< the buffer's layout does not match the group: reported once, not drawn

    int32_t rowCapacity() const { return int32_t(rows.size() / 4); }
};

/**
 * Gathers, every frame, the transforms of the visible copies of meshes and draws them with
 * the effect array INSTANCEMATRIXARRAY: single-matrix instances (a static mesh and its world
 * matrix; 40 per draw) and multi-matrix instances (a skinned mesh, its world matrix and up
 * to 36 bone matrices; 51 / (bones + 1) per draw). Objects that are drawn this way hand
 * their instances in from their addToInstancing; the colour pass draws the colour groups,
 * the shadow pass (with this object's shadow effect) the shadow groups.
 *
 * A matrix of the row-vector convention is stored as its first three columns, so that the
 * shader forms a position with three dot products; a multi-matrix instance stores its world
 * matrix first and bone b as matrix b + 1. A draw never uploads more instances than the
 * buffer's batch holds nor than the effect's array takes, so a group with more instances
 * is split into more draws. An effect without the array reads the rows of single-matrix
 * instances from the instance stream (TEXCOORD 5 to 7 of stream 1): one draw of the batch's
 * first copy then takes every instance of the group. An effect with the array and the switch
 * INSTANCEROWSTREAM (the game's, which also draws the parts of one object from the array) does
 * the same, the switch set to 1; its multi-matrix groups draw from the array, the switch at 0. With the draw queue's instancing switched off, or a device that does
 * not offer it, every instance is drawn by itself.
 *
 * Owns: its groups (their rows and buffer references). The meshes are held by their buffers.
 */
class InstanceRenderObject : public Renderable {
public:
    static constexpr int32_t kSingleBatch = 40;     ///< 120 float4 rows a draw
    static constexpr int32_t kMatrixBudget = 51;    ///< 153 float4 rows a draw
    static constexpr int32_t kMaxBones = 36;
    static constexpr int32_t kMaxRowsPerGroup = 3 * 65536;  ///< beyond this a frame's instances are dropped

    /// Empty names take "OFSIRenderObject" and "OFSI_ShadowMap".
    InstanceRenderObject(CSceneManager* scene, bool shadowCaster, const std::string& effect = std::string(),
                         const std::string& shadowEffect = std::string());
    ~InstanceRenderObject() override;

    bool addInstance1(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world);
    bool addShadowInstance1(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world);
    bool addInstance2(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world, const Matrix4* bones,
                      int32_t boneCount, uint32_t key);
    bool addShadowInstance2(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world, const Matrix4* bones,
                            int32_t boneCount, uint32_t key);

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    void update() override {}
    bool isInFrustum(CBaseCamera*) override { return true; }
    bool addToInstancing() override { return false; }
    /// Empties both lists' rows; groups and their allocations stay.
    void prepareVisibility(CBaseCamera* camera) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    const std::vector<std::unique_ptr<InstanceGroup>>& getGroups() const { return m_groups; }
    const std::vector<std::unique_ptr<InstanceGroup>>& getShadowGroups() const { return m_shadowGroups; }
    /// Instances collected this frame over both lists.
    int32_t countInstances(bool shadow) const;

    /**
     * The scene manager's instance object of an effect (made as a shadow caster in list 6 on first
     * request); installs this class as the scene manager's maker when none is installed.
     */
    static InstanceRenderObject* forScene(CSceneManager* scene, const std::string& effect, const std::string& shadowEffect);

private:
    using Groups = std::vector<std::unique_ptr<InstanceGroup>>;
    static bool add1(Groups& groups, const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world);
    static bool add2(Groups& groups, const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world,
                     const Matrix4* bones, int32_t boneCount, uint32_t key);
    static float* appendRows(InstanceGroup& group, int32_t rows);
    void render_(Groups& groups, rend::SemanticEffect* effect);
    /// The instance stream (its buffer of at least `bytes` and its layout) on the device; false when it cannot be made.
    bool ensureRowStream(rend::DrawDevice& device, uint32_t bytes);
    /// A single-matrix group through the instance stream, its rows at rowOffset: one draw with instancing, else one
    /// per instance.
    void drawRowStream(rend::DrawDevice& device, rend::SemanticEffect& effect, const InstanceGroup& group,
                       const rend::InstanceBatch& b, uint32_t rowOffset, bool instancing);

    static constexpr uint32_t kRowStride = 48;  ///< three float4 rows an instance

    Groups m_groups;
    Groups m_shadowGroups;
    rend::DrawDevice* m_rowDevice = nullptr;
    void* m_rowBuffer = nullptr;
    void* m_rowDeclaration = nullptr;
    uint32_t m_rowBytes = 0;
};

/// Writes the first three columns of a row-vector matrix as three float4 rows.
void packInstanceMatrix(const Matrix4& m, float* rows);

}  // namespace Scene
