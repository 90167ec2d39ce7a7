/** @file MiscRenderObject.h Draws every visible small map object (crates, fences, wrecks) through one private instanced object. */
#pragma once

#include <memory>

#include "render/objects/InstanceRenderObject.h"
#include "render/objects/RenderObject.h"

class MiscsManager;

namespace Scene {

/**
 * A miscellaneous map object as the misc render object reads it: its visible part sits in the
 * octree as kind 1; it says whether it is shown; its type gives a mesh (may be none) and a
 * shadow flag; its world matrix is a row-vector matrix (translation in the fourth row).
 */
class MiscVisible : public Visible {
public:
    static constexpr int32_t kVisibleKind = 1;
    MiscVisible() { kind = kVisibleKind; }
    virtual bool isMiscShown() const = 0;
    virtual MeshPtr getMiscMesh() const = 0;
    virtual bool getMiscShadow() const = 0;
    virtual const Matrix4& getMiscWorldMatrix() const = 0;
};

/**
 * All visible misc objects of the map, one instance each, with shadow instances for the types
 * that cast shadows while the scene's shadows are on. Its visibility step collects them from
 * the octree (all of them, 4,096 at a time) and answers false, so it is then listed and its Render
 * draws the private instanced object in the colour and the shadow pass.
 *
 * Owns: the private instanced object. The misc-type registry that made it is not owned.
 */
class MiscRenderObject : public CRenderObject {
public:
    MiscRenderObject(CSceneManager* scene, MiscsManager* owner);
    ~MiscRenderObject() override;

    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    MiscsManager* getOwner() const { return m_owner; }
    InstanceRenderObject& getInstances() { return *m_instances; }

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }
    bool isInFrustum(CBaseCamera*) override { return true; }
    bool addToInstancing() override;
    void prepareVisibility(CBaseCamera* camera) override;

private:
    /// Instances (and shadow instances) of the objects of one query result.
    void addFoundObjects(const VisibleList& found, bool shadows);

    MiscsManager* m_owner;
    bool m_hidden = false;
    std::unique_ptr<InstanceRenderObject> m_instances;
};

}  // namespace Scene
