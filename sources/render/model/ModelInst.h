/** @file ModelInst.h Models placed in the world, and the render buckets their visible groups are sorted into. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "core/memory/SmartPtr.h"
#include "render/effects/EffectFile.h"
#include "render/objects/Renderable.h"
#include "render/scene/SceneManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseCamera;
namespace rend { class Geometry; }

namespace Scene {

class Model;
using ModelPtr = OCC::SmartPtr<Model>;

/** One bone of an instance's pose; whoever changes it sets dirty so the next transform update rebuilds its matrix. */
struct BoneRecord {
    Quaternion orientation = Quaternion::IDENTITY;
    Vector3 position{0.0f, 0.0f, 0.0f};
    bool dirty = true;
};

/** One entry of a render bucket: one visible group of one instance. */
struct ModelInstItem {
    Vector3 position{0.0f, 0.0f, 0.0f};
    rend::Geometry* geometry = nullptr;  ///< the model group's draw data
    rend::TechniqueRef* state = nullptr; ///< the instance's render state of that group
    float distanceSq = 0.0f;             ///< to the eye; written by the sorting collect modes
};

/**
 * One Model placed in the world: a position and orientation, a bone pose when the model has
 * bones, and one render state per model group that picks the group's technique and points the
 * group's matrix palette at the instance's world matrix (rigid groups) or at its slice of the
 * bone matrices (animated groups).
 *
 * Instances are not drawn one by one. They sit in the scene's visibility index as kind 0; once
 * per pass `findVisible` sorts every group of every instance the camera sees into one of twenty
 * render buckets (the group material's draw kind, or the instance's bucket override), and
 * `collect` appends one bucket's items to the draw queue, optionally sorted by distance. The
 * buckets are shared by every scene manager: a pass's find and collects run back to back.
 * Buckets past their capacity drop the rest of the pass's groups (one WARNING per bucket and run).
 *
 * Matrices use the renderable's column-vector layout (translation in the fourth column), so the
 * first three rows are what the shaders read.
 *
 * Owns: a reference to its model, its bone records and matrices and the extra block.
 * Lifetime: the owner places it, calls setModel once, inserts it into the scene manager's
 * visibility index and removes it from there before deleting it. Until setModel, and after a
 * name that gave no model at all, it has no groups and draws nothing.
 */
class ModelInst : public Renderable {
public:
    static constexpr int kMaxGroups = 16;
    static constexpr int kBucketCount = 20;
    static constexpr int kNoBucketOverride = 20;  ///< each group goes to its material's bucket
    static constexpr int32_t kVisibleKind = 0;

    /// What an owner may hang on an instance; deleted by the release.
    struct Extra {
        virtual ~Extra() = default;
    };

    ModelInst();
    ~ModelInst() override;

    /// Binds the model of that name (see getModel) and builds bones and group states; always true.
    bool setModel(const std::string& name);
    /**
     * The model lookup of setModel: a name of more than three characters not ending in ".om"
     * is looked for with "bin" for its last three; a registered model is shared, else one is
     * loaded and registered. When loading fails, the mesh container's first resource in name
     * order stands in if it is a model (registered under the name too, with a WARNING); null otherwise.
     */
    static ModelPtr getModel(const std::string& name);
    /// Drops the model, the bones, the group states and the extra block; forgets the scene manager.
    void release();

    /// World matrix, dirty bone matrices (local × inverse bind) and the bounding sphere of the model's box.
    void updateWorldTransform() override;
    bool isInFrustum(CBaseCamera* camera) override;

    /// The per-pass find step: the kind-0 objects of the frustum into the buckets.
    static void findVisible(const CBaseCamera& camera, const VisibiltyMgr& visibility);
    /// The find step over a query already made; `eye` is kept for the sorting collect modes.
    static void fillBuckets(const Vector3& eye, const VisibleList& found);
    /// Adds more found instances to the buckets fillBuckets began.
    static void addToBuckets(const VisibleList& more);
    /**
     * Appends one bucket's items to the draw queue: mode 0 in bucket order, 1 far to near,
     * 2 near to far (equal distances in any order). Stops when the queue is full.
     */
    static void collect(int bucket, int mode);
    /// Empties every bucket and forgets the capacity warnings (tests, renderer shutdown).
    static void resetBuckets();
    /// The items of one bucket from the last find (empty for numbers outside 0 to 19).
    static const ModelInstItem* bucketItems(int bucket, int& count);
    /// How many items a bucket takes; 0 for buckets that take none.
    static int bucketCapacity(int bucket);

    const ModelPtr& getModelPtr() const { return m_model; }
    int32_t getBoneCount() const { return m_boneCount; }
    BoneRecord* getBoneRecords() { return m_boneRecords.empty() ? nullptr : m_boneRecords.data(); }
    const Matrix4* getBoneMatrices() const { return m_boneMatrices.empty() ? nullptr : m_boneMatrices.data(); }
    rend::TechniqueRef& getGroupState(int i) { return m_groupStates[size_t(i)]; }
    int getGroupStateCount() const { return m_stateCount; }

    int32_t bucketOverride = kNoBucketOverride;
    std::unique_ptr<Extra> extra;

private:
    void clearModelState();

    ModelPtr m_model;
    std::array<rend::TechniqueRef, kMaxGroups> m_groupStates{};
    int m_stateCount = 0;  ///< groups the states were built for
    std::vector<BoneRecord> m_boneRecords;
    std::vector<Matrix4> m_boneMatrices;
    int32_t m_boneCount = 0;
};

/** The scene manager's model-instance passes answered by the buckets above (the scene manager's default). */
class ModelInstBucketPasses : public ModelInstancePasses {
public:
    void findVisible(CSceneManager& scene, const CBaseCamera& camera, const VisibleList& found) override;
    void findMoreVisible(CSceneManager& scene, const CBaseCamera& camera, const VisibleList& more) override;
    void collectBucket(CSceneManager& scene, int bucket, int sortMode) override;
};

}  // namespace Scene
