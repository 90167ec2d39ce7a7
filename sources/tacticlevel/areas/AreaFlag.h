/** @file AreaFlag.h The owner's flag standing at the centre of a key area. */
#pragma once

#include <memory>
#include <string>

#include "core/maths/Vector.h"

class CSceneManager;
class MovableNode;
namespace Scene {
class SkinnedContainerRO;
}

/**
 * The flag model of a key area's owner: one waving figure ("selflag_russia.mesh", the same for
 * every nation) in a figure group of the scene's list 7, on a node of its own standing on the
 * ground at the area's centre, in the cloth texture of the owner's nation. It is made when the
 * area gets an owner and goes with the owner or the area.
 *
 * Owns: its node (through the scene's node tree) and its figure group (through the scene, which
 * deletes it when it is taken out). Lifetime: inside its key area, which the level removes
 * before its scene.
 */
class TLAreaFlag {
public:
    static constexpr const char* kMeshName = "selflag_russia.mesh";
    static constexpr const char* kAnimationName = "selflag_russia.anim";
    /// The cloth of a nation that has none of its own.
    static constexpr const char* kNoTexture = "NoTexture.dds";
    static constexpr int kRenderList = 7;

    /// The cloth of the nation ("<nation>_flag.dds"), or kNoTexture when there is no such file.
    static std::string clothFor(const std::string& nation);

    /// The flag in the cloth on the ground below `centre`, shown and waving.
    TLAreaFlag(CSceneManager* scene, const std::string& cloth, const Vector3& centre);
    ~TLAreaFlag();
    TLAreaFlag(const TLAreaFlag&) = delete;
    TLAreaFlag& operator=(const TLAreaFlag&) = delete;

    /// One step of the wave.
    void update();

    const std::string& getCloth() const { return cloth; }
    Scene::SkinnedContainerRO* getRenderObject() const { return figures; }
    CSceneManager* getSceneManager() const { return scene; }
    /// Where the pole stands.
    Vector3 getPosition() const;

private:
    CSceneManager* scene;
    std::string cloth;
    MovableNode* node = nullptr;
    std::unique_ptr<MovableNode> ownNode;  ///< when the scene has no node tree
    Scene::SkinnedContainerRO* figures = nullptr;
};
