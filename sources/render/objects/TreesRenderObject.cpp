/** @file TreesRenderObject.cpp Collecting the visible trees into instances and drawing them with optional alpha to coverage. */
#include "render/objects/TreesRenderObject.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/model/Mesh.h"
#include "render/scene/SceneManager.h"

namespace Scene {

namespace {

// Gathers the trees inside the camera's frustum, turns them into mesh instances and draws those
// through a private instanced object. In a frame, addToInstancing runs the octree query and passes
// its results to addFoundTrees, in several batches if the list fills up; Render later draws what
// was gathered. The result list is shared by all objects of this class, so each query starts by
// clearing it and its contents count only until that call ends.
CVar* treesAA()
{
    static CVar* v = CVar_Register("w_treesAA", CVAR_BOOL, "false", 1, "trees aa enabled");
    return v;
}
// Registered with the renderer's other variables, before the configuration files are read.
[[maybe_unused]] const CVar* const kTreesAA = treesAA();

/// Found trees, one table for every trees render object (filled and read within one call).
VisibleList& foundTrees()
{
    static VisibleList list;
    return list;
}

TexturePtr firstMaterialTexture(const Mesh& mesh)
{
    // A mesh without materials yields an empty texture. Otherwise material 0 stands for the whole
    // mesh.
    return mesh.getMaterialCount() ? mesh.getMaterial(0).texture : TexturePtr();
}

}  // namespace

TreesRenderObject::TreesRenderObject(CSceneManager* scene, TreeSource* trees) : CRenderObject(0, scene), m_trees(trees)
{
    // The same two effect names go to this object and to the instanced one, since Render hands the
    // effect it receives straight on to it.
    setEffect("TreesRenderObject");
    setShadowEffect("Trees_ShadowMap");
    m_instances = std::make_unique<InstanceRenderObject>(scene, true, "TreesRenderObject", "Trees_ShadowMap");
    setCastsShadow(true);
    setUseEffect(true);
}

TreesRenderObject::~TreesRenderObject()
{
    m_instances.reset();
    foundTrees().count = 0;
}

void TreesRenderObject::prepareVisibility(CBaseCamera* camera) { m_instances->prepareVisibility(camera); }

// Returns true when there is nothing to draw and false once the query has found something.
bool TreesRenderObject::addToInstancing()
{
    if (!m_trees || m_trees->getTreeCount(3) == 0 || !m_trees->areTreesShown()) return true;
    PROFILE_SCOPE("trees addToInstancing");
    for (int i = 0; i < 4; ++i) {
        m_instances->materialDiffuse[i] = materialDiffuse[i];
        m_instances->materialAmbient[i] = materialAmbient[i];
    }
    CSceneManager* scene = getSceneManager();
    VisibiltyMgr* index = scene ? scene->getVisibilityManager() : nullptr;
    if (!index || !scene->getCamera()) return true;
    // The query works on a copy of the scene camera, taken once, so all batches are tested against
    // the same frustum.
    const CBaseCamera snapshot(*scene->getCamera());
    VisibleList& found = foundTrees();
    // A forest larger than the list is taken in turns: each full list becomes instances and the query goes on.
    struct Turn {
        TreesRenderObject* self;
        bool shadows;
    } turn{this, scene->getShadowsEnabled()};
    {
        PROFILE_SCOPE("find visible trees");
        found.count = 0;
        found.flushes = 0;
        // The callback captures nothing and gets the object and the shadow flag through the
        // context pointer.
        found.onFull = [](const VisibleList& full, void* context) {
            const auto* t = static_cast<const Turn*>(context);
            t->self->addFoundTrees(full, t->shadows);
        };
        found.onFullContext = &turn;
        index->findInFrustum(snapshot.getFrustum(), 1u << TreeVisible::kVisibleKind, found);
        // The context points at a local variable while the list outlives this call, so both
        // pointers must be cleared before returning.
        found.onFull = nullptr;
        found.onFullContext = nullptr;
    }
    if (found.flushes > 0) scene->noteFullList();
    // A count of zero after a flush still means trees were added. With 10,000 in view, two full
    // lists of 4,096 go through the callback and the remaining 1,808 are added below.
    if (found.count == 0 && found.flushes == 0) return true;
    addFoundTrees(found, turn.shadows);
    return false;
}

void TreesRenderObject::addFoundTrees(const VisibleList& found, bool shadows)
{
    for (uint32_t i = 0; i < found.count; ++i) {
        PROFILE_SCOPE("addInstance");
        const auto* tree = dynamic_cast<const TreeVisible*>(found.objects[i]);
        if (!tree) continue;
        const MeshPtr mesh = tree->getTreeMesh();
        if (!mesh) continue;
        // Transposing moves the translation from the fourth column to the fourth row, the layout
        // passed to the instanced object.
        m_instances->addInstance1(mesh, firstMaterialTexture(*mesh), tree->getTreeTransform().transposed());
    }
    if (!shadows) return;
    // Shadow instances come from the same list, so a tree outside the camera's frustum gets none
    // here.
    for (uint32_t i = 0; i < found.count; ++i) {
        PROFILE_SCOPE("addShadowInstance");
        const auto* tree = dynamic_cast<const TreeVisible*>(found.objects[i]);
        if (!tree || tree->getTreeKind() == TreeVisible::kKindWithoutShadow) continue;
        const MeshPtr mesh = tree->getTreeMesh();
        if (!mesh) continue;
        m_instances->addShadowInstance1(mesh, firstMaterialTexture(*mesh), tree->getTreeTransform().transposed());
    }
}

bool TreesRenderObject::alphaToCoverageSupported()
{
    // The answer is kept for the whole process, including a false caused by g_d3d still being
    // null, so the first call must come after Direct3D is created.
    static const bool supported =
        rend::g_d3d && gfx::SUCCEEDED(rend::g_d3d->CheckDeviceFormat(0, gfx::D3DDEVTYPE_HAL, gfx::D3DFMT_X8R8G8B8, 0,
                                                                     gfx::D3DRTYPE_SURFACE, gfx::D3DFORMAT(kAtocCode)));
    return supported;
}

void TreesRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("TreesRenderObject::Render");
    // The variable is read on every call, so switching it takes effect at the next Render, while
    // device support stays as first found.
    const bool atoc = alphaToCoverageSupported() && treesAA()->getBool();
    CSceneManager* scene = getSceneManager();
    if (m_trees && scene) m_trees->beginFrame(scene->getCamera());
    gfx::Device* device = scene && scene->getDevice() ? scene->getDevice() : rend::g_device;
    if (atoc && device) device->SetRenderState(gfx::D3DRENDERSTATETYPE(kAdaptiveTessY), kAtocCode);
    m_instances->Render(effect);
    // The render state acts as a device-wide switch here; left on, it would also affect objects
    // drawn later.
    if (atoc && device) device->SetRenderState(gfx::D3DRENDERSTATETYPE(kAdaptiveTessY), 0);
}

}  // namespace Scene
