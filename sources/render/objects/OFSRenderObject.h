/** @file OFSRenderObject.h Static meshes of game objects: one mesh at a node, or the parts of one object from one instance buffer. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/draw/InstanceBuffer.h"
#include "render/objects/MovableEncodedRO.h"

namespace Scene {

/**
 * One mesh with one texture at its node, drawn with the effect "OFSRenderObject"; a baked
 * track can move its node. The texture is that of the first material with a texture name; an
 * object without one is not drawn. Subsets 0 and 1 are drawn (the parts units are made of).
 * A mesh that cannot be loaded logs "OFSRenderObject::initMesh() - dont't find mesh " + name
 * once per object; later draws try again quietly.
 *
 * Owns: a reference on its mesh.
 */
class OFSRenderObject : public MovableEncodedRO {
public:
    OFSRenderObject(CSceneManager* scene, const std::string& meshName, bool shadowCaster, float scale);
    ~OFSRenderObject() override;

    const MeshPtr& getMesh();
    void initMesh();
    virtual void updateBounds();

    void Render(rend::SemanticEffect* effect) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    const CBoundingSphere& getMeshBounds() const { return m_meshBounds; }
    const std::string& getMeshName() const { return m_meshName; }

private:
    MeshPtr m_mesh;
    float m_scale;
    std::string m_meshName;
    Vector3 m_meshCentre{0.0f, 0.0f, 0.0f};
    CBoundingSphere m_meshBounds;
    bool m_missingReported = false;
};

/**
 * Several meshes that move independently but belong to one object (the links of a track),
 * drawn from one concatenated instance buffer with one matrix per part in INSTANCEMATRIXARRAY.
 * The owner writes each part's three rows (setPart), may draw fewer parts per batch
 * (setVisibleCount) and marks the bounds dirty after moving parts; the culling sphere is fitted
 * around the parts not at the origin (their meshes' boxes moved by their translations).
 *
 * Owns: its rows and a reference on the buffer.
 */
class OFSIRenderObject : public Renderable {
public:
    OFSIRenderObject(CSceneManager* scene, const rend::InstanceBufferPtr& buffer, int32_t partCount, bool shadowCaster);
    ~OFSIRenderObject() override;

    /// Part p's matrix (row-vector convention); ignored outside the parts.
    void setPart(int32_t part, const Matrix4& matrix);
    const std::vector<float>& getRows() const { return m_rows; }
    void setVisibleCount(int32_t count) { m_visibleCount = count; }
    int32_t getVisibleCount() const { return m_visibleCount; }
    void setBoundsDirty() { m_boundsDirty = true; }
    void setNoTexture(bool on) { m_noTexture = on; }
    TexturePtr getTexture() const { return m_buffer ? m_buffer->getTexture() : TexturePtr(); }
    const CBoundingSphere& getBounds();

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    bool isInFrustum(CBaseCamera* camera) override;

private:
    void computeBounds();

    int32_t m_rowsPerInstance = 3;
    int32_t m_instanceCount;
    int32_t m_visibleCount;
    std::vector<float> m_rows;
    rend::InstanceBufferPtr m_buffer;
    bool m_boundsDirty = true;
    bool m_noTexture = false;
    CBoundingSphere m_bounds{Vector3(0.0f, 0.0f, 0.0f), 1.0f, 100.0f};
};

}  // namespace Scene
