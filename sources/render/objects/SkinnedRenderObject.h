/** @file SkinnedRenderObject.h Skinned figures (soldiers, horses, crews) and the container that plays one unit's figures together. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "render/model/Animation.h"
#include "render/objects/MovableEncodedRO.h"

namespace Scene {

/** (state, animation type, variant), ordered lexicographically; a negative part matches anything where wildcards apply. */
struct AnimationKey {
    int32_t state = 0, type = 0, variant = 0;
    bool operator<(const AnimationKey& o) const
    {
        return std::tie(state, type, variant) < std::tie(o.state, o.type, o.variant);
    }
    bool matches(const AnimationKey& o) const
    {
        auto part = [](int32_t a, int32_t b) { return a < 0 || b < 0 || a == b; };
        return part(state, o.state) && part(type, o.type) && part(variant, o.variant);
    }
};

/** An object that follows a bone of a figure (not owned). */
struct SkinAttachment {
    std::string name;
    int32_t bone = -1;
    Renderable* object = nullptr;
};

/**
 * One skinned figure: its mesh in up to a few levels of detail (the next one from each distance
 * of lodDistances on, 800 by default), a table of baked animations keyed by (state, type,
 * variant) with the state-0 entry as fallback, the animation being played and objects carried
 * by bones. It never draws itself: when it is visible it hands mesh, texture, world matrix and
 * the current frame's bone matrices to the scene's instanced object of its effect
 * ("SkinnedRenderObject2", shadows "SMSkinnedRenderObject2"), which draws all figures of a
 * mesh in a few calls.
 *
 * A mesh name that cannot be loaded logs "Cannot find: " + name and takes the previous
 * level's mesh; a figure without a current mesh ignores play and is not drawn. An animation
 * file that cannot be used logs "Null animation: " + name and is stored empty. The drawn
 * bone count is the smaller of the mesh's and the animation's, so meshes of different
 * skeletons never read past the animation's matrices.
 *
 * Owns: references on its meshes and animations. Attached objects are not owned.
 */
class SkinnedRenderObject : public MovableEncodedRO {
public:
    static constexpr const char* kEffect = "SkinnedRenderObject2";
    static constexpr const char* kShadowEffect = "SMSkinnedRenderObject2";

    SkinnedRenderObject(CSceneManager* scene, const std::vector<std::string>& meshNames, float scale, bool shadowCaster);
    ~SkinnedRenderObject() override;

    void loadMeshes();
    SkinnedMeshPtr getCurrentMesh() const;
    int32_t getLod() const { return m_lod; }
    std::vector<float>& lodDistances() { return m_lodDistances; }
    void SetLOD(float distance);
    void updateLOD(CBaseCamera* camera);

    void setAnimation(const AnimationKey& key, const std::string& fileName);
    /// Stores an animation under the key (empty allowed), replacing an earlier entry.
    void setAnimation(const AnimationKey& key, const AnimationPtr& animation) { m_animations[key] = animation; }
    void clearAnimations() { m_animations.clear(); }
    void removeAnimations(const AnimationKey& key);
    int32_t countAnimations(const AnimationKey& key) const;
    int32_t countVariants(int32_t state, int32_t type) const { return countAnimations({state, type, -1}); }
    AnimationPtr findAnimation(int32_t state, int32_t type, int32_t variant) const;
    const AnimationPtr& getAnimation() const { return m_animation; }

    bool isFrameVisible() const;
    /// The identity without an animation.
    Matrix4 getBonePose(int32_t bone) const;
    Matrix4 getBonePoseByName(const std::string& bone) const;
    /// The current frame's skinning matrices; null without an animation.
    const Matrix4* getBonesRenderTransforms() const;
    /// Bones drawn per instance: the current mesh's, at most the animation's.
    int32_t getDrawnBoneCount() const;

    bool attach(const std::string& bone, const std::string& name, Renderable* object);
    Renderable* findAttachment(const std::string& name) const;

    void setInstanceKey(uint8_t key) { m_instanceKey = key; }
    uint8_t getInstanceKey() const { return m_instanceKey; }

    void Render_cam(CBaseCamera*) override {}
    void Render(rend::SemanticEffect*) override {}
    void update() override;
    bool isInFrustum(CBaseCamera* camera) override;
    bool addToInstancing() override;
    int32_t play(int32_t state, int32_t type, int32_t variant, int32_t loop) override;
    bool hasTrack(int32_t state, int32_t type, int32_t variant) override;

private:
    float m_scale[3];
    std::vector<float> m_lodDistances{800.0f};
    int32_t m_lod = 0;
    std::vector<SkinAttachment> m_attachments;
    std::vector<std::string> m_meshNames;
    std::vector<SkinnedMeshPtr> m_meshes;
    AnimationPtr m_animation;
    std::map<AnimationKey, AnimationPtr> m_animations;
    uint8_t m_instanceKey = 0;
};

/**
 * The figures of one unit (the man, his horse, his weapon) under one node, playing the same
 * animation with one random variant for the group. The variant is drawn from the random table
 * on every play, (count − 0.5) × r, so the last variant comes half as often as each other; a
 * drawn variant whose animation is marked as a variant repeats the group's previous variant,
 * and the drawn one when there was none before.
 *
 * Owns: its figures.
 */
class SkinnedContainerRO : public MovableEncodedRO {
public:
    explicit SkinnedContainerRO(CSceneManager* scene);
    ~SkinnedContainerRO() override;

    void addChild(SkinnedRenderObject* child, const std::string& name, int32_t meshType);
    void removeChild(SkinnedRenderObject* child);
    const std::vector<SkinnedRenderObject*>& getChildren() const { return m_children; }
    SkinnedRenderObject* findByName(const std::string& name) const;
    SkinnedRenderObject* findByMeshType(int32_t meshType) const;
    bool allFinished() const;
    bool isVariantAnimation(const AnimationKey& key) const;
    bool setChildFlag(bool paused);
    int32_t getVariant() const { return m_variant; }
    int32_t getPreviousVariant() const { return m_previousVariant; }

    rend::SemanticEffect* setEffect(const std::string& name) override;
    void Render_cam(CBaseCamera*) override {}
    void Render(rend::SemanticEffect*) override {}
    void update() override;
    void setNode(MovableNode* node) override;
    void setVisible(bool visible) override;
    bool isInFrustum(CBaseCamera* camera) override;
    bool addToInstancing() override;
    int32_t play(int32_t state, int32_t type, int32_t variant, int32_t loop) override;
    void setSpeed(float speed) override;
    float getSpeed() override;
    void setLoop(int32_t loop) override;
    bool hasTrack(int32_t state, int32_t type, int32_t variant) override;

private:
    std::vector<SkinnedRenderObject*> m_children;
    std::map<int32_t, SkinnedRenderObject*> m_byMeshType;
    std::map<std::string, SkinnedRenderObject*> m_byName;
    int32_t m_variant = 0;
    int32_t m_previousVariant = -1;
};

}  // namespace Scene
