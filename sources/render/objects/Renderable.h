/** @file Renderable.h What the scene manager draws: the renderable interface and its per-object device-state block. */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "platform/gfx/GfxTypes.h"
#include "render/device/DefaultStates.h"
#include "render/device/Texture.h"
#include "render/scene/VisibilityMgr.h"

class CBaseCamera;
class CSceneManager;
class MovableNode;
namespace gfx { class Device; }
namespace rend { class SemanticEffect; }

namespace Scene {

/**
 * Everything a scene manager lists and draws. Each frame the manager calls, in order,
 * prepareVisibility, isVisible, addToInstancing and isInFrustum; a visible object is then
 * drawn either through Render inside its effect's passes (usesEffect true) or through
 * applyStates, Render_cam and restoreStates in the plain pass; shadow casters are drawn
 * once more with their shadow effect.
 *
 * The base keeps a local position and orientation with a world matrix built from them
 * (column-vector convention: translation in the fourth column), or follows an attached
 * MovableNode instead. Material colours go to the effect parameters of the same names.
 *
 * Owns: a counted handle on its texture. The scene manager, the node and the effects are
 * not owned; effects belong to the scene manager's effect manager.
 */
class Renderable : public Visible {
public:
    /// Asks the scene manager's effect manager for the shadow effect "ShadowMap" when there is one.
    explicit Renderable(CSceneManager* sceneManager = nullptr);
    ~Renderable() override;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    /// World matrix = rotation of the orientation with the position in the fourth column.
    virtual void updateWorldTransform();
    /// The scene manager's effect of that name, stored as this object's effect; null (nothing stored) without one.
    virtual rend::SemanticEffect* setEffect(const std::string& name);
    /// Plain drawing with the object's own render states; no effect is active.
    virtual void Render_cam(CBaseCamera* camera);
    /// Drawing inside a pass of the given effect.
    virtual void Render(rend::SemanticEffect* effect);
    /// Once per frame.
    virtual void update();
    virtual void setNode(MovableNode* node);
    virtual void setVisible(bool visible);
    virtual void setUseEffect(bool useEffect);
    /// Re-creates default-pool resources after a device reset.
    virtual gfx::HRESULT RestoreDeviceObjects(gfx::Device* device);
    /// Releases default-pool resources before a device reset.
    virtual gfx::HRESULT InvalidateDeviceObjects();
    virtual bool isInFrustum(CBaseCamera* camera);
    /// True when the object joined an instancing batch this frame and must not be drawn on its own.
    virtual bool addToInstancing();
    virtual bool isVisible();
    /// Runs before the visibility tests of each frame.
    virtual void prepareVisibility(CBaseCamera* camera);
    /// True: drawn through Render in its effect's passes; false: through Render_cam.
    virtual bool usesEffect();
    /// Sets the object's device states before Render_cam; false skips the object this frame.
    virtual bool applyStates();
    virtual void restoreStates();
    virtual void setRenderState(uint32_t state, uint32_t value);

    /// Like setEffect, for the effect of the shadow pass.
    rend::SemanticEffect* setShadowEffect(const std::string& name);
    rend::SemanticEffect* getEffect() const { return m_effect; }
    void setEffectPtr(rend::SemanticEffect* effect) { m_effect = effect; }
    rend::SemanticEffect* getShadowEffect() const { return m_shadowEffect; }
    void setShadowEffectPtr(rend::SemanticEffect* effect) { m_shadowEffect = effect; }

    /// Takes the texture container's handle for the name (empty when the file cannot be used).
    void setTexture(const std::string& name);
    TexturePtr getTexture() const { return m_texture; }

    /// The attached node's world position (brought up to date), else the local position.
    Vector3 getWorldPosition() const;
    /// Sixteen floats, row-major, column-vector convention: the node's world matrix when attached, else the object's.
    void getWorldTransform_(float out[16]) const;

    const Vector3& getLocalPosition() const { return m_localPosition; }
    void setLocalPosition(const Vector3& p)
    {
        m_localPosition = p;
        m_worldDirty = true;
    }
    const Quaternion& getLocalOrientation() const { return m_localOrientation; }
    void setLocalOrientation(const Quaternion& q)
    {
        m_localOrientation = q;
        m_worldDirty = true;
    }
    const float* getLocalWorldMatrix() const { return m_world; }
    bool isWorldDirty() const { return m_worldDirty; }
    MovableNode* getNode() const { return m_node; }

    CSceneManager* getSceneManager() const { return m_sceneManager; }
    void setSceneManager(CSceneManager* sceneManager) { m_sceneManager = sceneManager; }
    bool isBeingDestroyed() const { return m_beingDestroyed; }
    void setBeingDestroyed(bool destroyed) { m_beingDestroyed = destroyed; }
    bool castsShadow() const { return m_castsShadow; }
    void setCastsShadow(bool casts) { m_castsShadow = casts; }

    /// The material colours, r, g, b, a each.
    void setMaterialDiffuse(const std::array<float, 4>& colour) { std::copy(colour.begin(), colour.end(), materialDiffuse); }
    void setMaterialAmbient(const std::array<float, 4>& colour) { std::copy(colour.begin(), colour.end(), materialAmbient); }

    float materialDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};  ///< goes to the effect parameter MATDIFFUSE
    float materialAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};  ///< goes to MATAMBIENT

protected:
    rend::SemanticEffect* lookUpEffect(const std::string& name) const;

    bool m_beingDestroyed = false;  ///< set by the scene manager just before it deletes the object
    CSceneManager* m_sceneManager = nullptr;
    Vector3 m_localPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_localOrientation = Quaternion::IDENTITY;
    float m_world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool m_worldDirty = false;
    MovableNode* m_node = nullptr;
    bool m_castsShadow = false;
    rend::SemanticEffect* m_effect = nullptr;
    rend::SemanticEffect* m_shadowEffect = nullptr;
    TexturePtr m_texture;
    bool m_visible = true;
};

}  // namespace Scene

/**
 * A renderable that carries its own render, texture-stage and sampler states and a material,
 * and puts them on the device before it draws in the plain pass.
 *
 * The tables start as copies of the device defaults on first use. An entry of kStateKeep
 * leaves the device's current value alone. While nothing differs from the defaults, applying
 * costs no device calls beyond restoring the defaults when something else changed them.
 */
class CRenderObjectSettings : public Scene::Renderable {
public:
    static constexpr uint32_t kStateKeep = kStateUndefined;  ///< 0x7FFFFFFF
    static constexpr int kStages = 3;
    static constexpr uint32_t kRenderStates = 256;
    static constexpr uint32_t kStageStates = 64;
    static constexpr uint32_t kSamplerStates = 32;

    explicit CRenderObjectSettings(CSceneManager* sceneManager = nullptr);
    ~CRenderObjectSettings() override;

    bool applyStates() override;
    /// Stores the value for the render state; an index outside the table is refused (ERROR).
    void setRenderState(uint32_t state, uint32_t value) override;
    void setTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
    void setSamplerState(uint32_t sampler, uint32_t state, uint32_t value);

    /// Stored values (kStateKeep where unset or out of range); the tables fill on first use.
    uint32_t getRenderState(uint32_t state);
    uint32_t getTextureStageState(uint32_t stage, uint32_t state);
    uint32_t getSamplerState(uint32_t sampler, uint32_t state);
    const gfx::D3DMATERIAL9& getMaterial();
    void setMaterial(const gfx::D3DMATERIAL9& material);
    bool isAtDefaults() const { return m_atDefaults; }
    bool isStateBlockInitialised() const { return m_initialised; }
    /// Copies the device defaults now if that has not happened yet.
    void initStateBlock();

private:
    bool m_atDefaults = true;
    std::vector<uint32_t> m_renderStates;
    std::vector<uint32_t> m_stageStates[kStages];
    std::vector<uint32_t> m_samplerStates[kStages];
    gfx::D3DMATERIAL9 m_material{};
    bool m_initialised = false;
};
