/** @file MiscRenderObject.cpp Collecting the visible misc objects into instances. */
#include "render/objects/MiscRenderObject.h"

#include "core/diag/Profiler.h"
#include "render/camera/Camera.h"
#include "render/effects/SemanticEffect.h"
#include "render/model/Mesh.h"
#include "render/scene/SceneManager.h"

namespace Scene {

MiscRenderObject::MiscRenderObject(CSceneManager* scene, MiscsManager* owner)
    : CRenderObject(0, scene), m_owner(owner), m_instances(std::make_unique<InstanceRenderObject>(scene, true))
{
    // The effects of the private instanced object become this object's own, so both name the same
    // colour effect and the same shadow effect.
    setEffectPtr(m_instances->getEffect());
    setShadowEffectPtr(m_instances->getShadowEffect());
    setUseEffect(true);
}

MiscRenderObject::~MiscRenderObject() = default;

void MiscRenderObject::prepareVisibility(CBaseCamera* camera) { m_instances->prepareVisibility(camera); }

void MiscRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("MiscRenderObject::Render");
    m_instances->Render(effect);
}

void MiscRenderObject::addFoundObjects(const VisibleList& found, bool shadows)
{
    for (uint32_t i = 0; i < found.count; ++i) {
        // Entries that are not misc objects give null from the cast and are skipped, as are hidden
        // ones and those whose type has no mesh.
        const auto* misc = dynamic_cast<const MiscVisible*>(found.objects[i]);
        if (!misc || !misc->isMiscShown()) continue;
        const MeshPtr mesh = misc->getMiscMesh();
        if (!mesh) continue;
        // The first material's texture stands for the whole mesh; a mesh without materials is
        // added with a null texture.
        const TexturePtr texture = mesh->getMaterialCount() ? mesh->getMaterial(0).texture : TexturePtr();
        m_instances->addInstance1(mesh, texture, misc->getMiscWorldMatrix());
    }
    // Shadow instances are an addition to the colour instances, never a replacement: of three
    // shown objects with meshes, one without the shadow flag, three colour and two shadow
    // instances result.
    if (!shadows) return;
    for (uint32_t i = 0; i < found.count; ++i) {
        const auto* misc = dynamic_cast<const MiscVisible*>(found.objects[i]);
        if (!misc || !misc->isMiscShown() || !misc->getMiscShadow()) continue;
        const MeshPtr mesh = misc->getMiscMesh();
        if (!mesh) continue;
        const TexturePtr texture = mesh->getMaterialCount() ? mesh->getMaterial(0).texture : TexturePtr();
        m_instances->addShadowInstance1(mesh, texture, misc->getMiscWorldMatrix());
    }
}

bool MiscRenderObject::addToInstancing()
{
    CSceneManager* scene = getSceneManager();
    // Tested before the query, so a hidden object, or a scene without camera or visibility
    // manager, adds no instances.
    if (m_hidden || !scene || !scene->getVisibilityManager() || !scene->getCamera()) return false;
    PROFILE_SCOPE("misc addToInstancing");
    const CBaseCamera snapshot(*scene->getCamera());
    // More objects than one list are taken list by list.
    struct Turn {
        MiscRenderObject* self;
        bool shadows;
    } turn{this, scene->getShadowsEnabled()};
    // The lambda captures nothing so that it can be passed as a plain function; what it needs
    // travels through the context pointer. That points at a local, valid only during this call.
    auto add = [](const VisibleList& found, void* context) {
        const auto* t = static_cast<const Turn*>(context);
        t->self->addFoundObjects(found, t->shadows);
    };
    const VisibleList* found = nullptr;
    {
        PROFILE_SCOPE("find visible miscs");
        // The mask has one bit per kind; kind 1 gives 2. Lists that fill up during the query go to
        // the callback, and the last one is returned and added below, so both routes are needed to
        // get every object.
        found = &scene->findInstancesInFrustum(snapshot.getFrustum(), 1u << MiscVisible::kVisibleKind, add, &turn);
    }
    addFoundObjects(*found, turn.shadows);
    return false;
}

}  // namespace Scene
