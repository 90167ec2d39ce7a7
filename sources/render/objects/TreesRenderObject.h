/** @file TreesRenderObject.h Draws every visible tree of the map through one private instanced object. */
#pragma once

#include <cstdint>
#include <memory>

#include "render/objects/InstanceRenderObject.h"
#include "render/objects/RenderObject.h"

namespace Scene {

/**
 * A tree as the trees render object reads it: its visible part sits in the scene's octree as
 * kind 3; its type gives a kind (2: a type that casts no shadow) and a mesh (may be none); its
 * transform is a column-vector matrix (translation in the fourth column). The map's trees
 * derive from it.
 */
class TreeVisible : public Visible {
public:
    static constexpr int32_t kVisibleKind = 3;
    static constexpr int32_t kKindWithoutShadow = 2;
    TreeVisible() { kind = kVisibleKind; }
    virtual MeshPtr getTreeMesh() const = 0;
    virtual int32_t getTreeKind() const = 0;
    virtual const Matrix4& getTreeTransform() const = 0;
};

/** The map's tree container as the trees render object asks it. */
class TreeSource {
public:
    virtual ~TreeSource() = default;
    /// Trees in list 0, 1 or 2; with 3, in all lists.
    virtual int32_t getTreeCount(int list) const = 0;
    /// While false the trees render object draws nothing.
    virtual bool areTreesShown() const = 0;
    /// Resets the container's per-frame counters for the scene camera.
    virtual void beginFrame(CBaseCamera* camera) = 0;
};

/**
 * All visible trees in a few draw calls per tree mesh: each frame its visibility step asks the
 * octree for the trees (kind 3) in the camera's frustum, adds one instance per tree with a mesh
 * to its private instanced object, and for trees whose kind casts shadows one shadow instance
 * while the scene's shadows are on; its Render (colour and shadow pass) draws them. It carries
 * the trees' material colours to the effect. With the variable w_treesAA on and a device that
 * reports the "ATOC" format, the foliage is drawn with alpha to coverage.
 *
 * Every tree in view is drawn: the octree query hands its result over 4,096 at a time (a frame that
 * needed more than one turn counts in the scene's full-list frames). Without a tree source, or
 * while it has no tree or hides the trees, the object is left out of the frame.
 *
 * Owns: the private instanced object. The tree source is not owned.
 */
class TreesRenderObject : public CRenderObject {
public:
    static constexpr uint32_t kAtocCode = 0x434F5441u;  ///< the four characters "ATOC"
    static constexpr uint32_t kAdaptiveTessY = 181;     ///< D3DRS_ADAPTIVETESS_Y

    explicit TreesRenderObject(CSceneManager* scene, TreeSource* trees = nullptr);
    ~TreesRenderObject() override;

    void setTreeSource(TreeSource* trees) { m_trees = trees; }
    InstanceRenderObject& getInstances() { return *m_instances; }

    void Render_cam(CBaseCamera*) override {}
    void Render(rend::SemanticEffect* effect) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }
    bool isInFrustum(CBaseCamera*) override { return true; }
    bool addToInstancing() override;
    void prepareVisibility(CBaseCamera* camera) override;

    /// Whether the device offers alpha to coverage (asked once per process, on the first Render).
    static bool alphaToCoverageSupported();

private:
    /// Instances (and shadow instances) of the trees of one query result.
    void addFoundTrees(const VisibleList& found, bool shadows);

    std::unique_ptr<InstanceRenderObject> m_instances;
    TreeSource* m_trees = nullptr;
};

}  // namespace Scene
