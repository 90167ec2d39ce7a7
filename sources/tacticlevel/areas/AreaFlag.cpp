/** @file AreaFlag.cpp Making, placing, waving and removing a key area's flag. */
#include "tacticlevel/areas/AreaFlag.h"

#include <vector>

#include "engine/factory/EnumTables.h"
#include "render/device/MovableNode.h"
#include "render/device/Texture.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/areas/AreaOutline.h"

// Stands an owner's flag on the ground at a key area's centre and plays its wave. The cloth name
// is looked for among the loaded textures first and then as a file, whose bytes are read only to
// learn that it exists. The constructor places a node and hangs a figure group with one flag on
// it, and update steps that group. The destructor removes the group before the node it stands on.
std::string TLAreaFlag::clothFor(const std::string& nation)
{
    if (nation.empty()) return kNoTexture;
    const std::string name = nation + "_flag.dds";
    if (const CTextureContainer* textures = CTextureContainer::getInstance())
        if (textures->FindTexture(name)) return name;
    std::vector<uint8_t> bytes;
    return CTextureContainer::readFile(name, bytes) ? name : std::string(kNoTexture);
}

TLAreaFlag::TLAreaFlag(CSceneManager* owner, const std::string& clothName, const Vector3& centre)
    : scene(owner), cloth(clothName)
{
    if (scene)
        if (MovableTree* tree = scene->getMovableTree()) node = tree->createNode(nullptr);
    // Covers a missing scene, a missing tree and a failed createNode. A set ownNode later tells
    // the destructor that the tree has nothing to destroy.
    if (!node) {
        ownNode = std::make_unique<MovableNode>();
        node = ownNode.get();
    }
    float ground = 0.0f;
    // The look down starts 500 above the centre: for a centre at height 20 it starts at 520. When
    // it finds no ground, the centre's own height is used.
    node->setPosition(centre.x,
                      TLAreaObjectCircle::physicsGround(Vector3(centre.x, centre.y + 500.0f, centre.z), ground) ? ground : centre.y,
                      centre.z);
    if (!scene) return;
    figures = new Scene::SkinnedContainerRO(scene);
    // A group the scene refused is still ours to delete. The flag then keeps its node and
    // position, and update does nothing.
    if (!scene->addRenderObject(kRenderList, figures)) {
        delete figures;
        figures = nullptr;
        return;
    }
    figures->setNode(node);
    auto* flag = new Scene::SkinnedRenderObject(scene, {kMeshName}, -1.0f, true);
    flag->setEffect(Scene::SkinnedRenderObject::kEffect);
    flag->setShadowEffect(Scene::SkinnedRenderObject::kShadowEffect);
    flag->setNode(node);
    flag->setTexture(cloth);
    flag->setAnimation({UnitState::STAND, AnimationType::stay, 0}, kAnimationName);
    figures->addChild(flag, "flag", 0);
    figures->setVisible(true);
    // The figure plays its one wave itself: the group's play would draw a variant from the
    // battle's random table, and a flag must not change what the battle draws next.
    flag->play(UnitState::STAND, AnimationType::stay, 0, 1);
}

TLAreaFlag::~TLAreaFlag()
{
    if (figures) {
        if (CSceneManager* owner = figures->getSceneManager()) owner->removeRenderObject(figures, true);
        else delete figures;
    }
    figures = nullptr;
    if (!ownNode && scene)
        if (MovableTree* tree = scene->getMovableTree()) tree->destroyNode(node);
    node = nullptr;
}

void TLAreaFlag::update()
{
    if (figures) figures->update();
}

Vector3 TLAreaFlag::getPosition() const { return node ? node->getPosition() : Vector3::ZERO; }
