/** @file PettyManager.h Ambient sprites: small quads (the falling leaves) that tumble down, settle on the ground and fade. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/device/Texture.h"
#include "render/objects/RenderObject.h"
#include "world/decals/DecalManager.h"

class CLandscape;

/** One sprite: its motion, attitude and atlas cell, its chain of motion phases and its landing. */
struct PettySprite {
    struct Phase {
        Vector3 acceleration;
        Vector3 angularAcceleration;
        float duration;
    };
    Vector3 position;
    Vector3 velocity;
    Vector3 angularVelocity;
    Quaternion orientation;
    uint32_t colour = 0xFFFFFFFFu;
    float width = 0, height = 0;  ///< half extents along local x and z
    float uL = 0, vT = 0, uR = 0, vB = 0;
    std::vector<Phase> phases;
    int phase = 0;
    float phaseTime = 0;
    bool landed = false;
    float settleTime = 0;
    Quaternion settleRotation;
};

/**
 * Animates and draws the ambient sprites: each is cut from one atlas, flies through random motion
 * phases under gravity and drag and, on touching the terrain, turns the short way until it lies on
 * it, then fades by one alpha step per update. All are drawn through one dynamic buffer.
 *
 * Owns: the sprites (at most 1001), the vertex buffer. Reads the landscape when given one.
 */
class CPettyManager : public CRenderObject {
public:
    static constexpr int32_t kKind = 0;
    static constexpr int kList = 10;
    static constexpr size_t kMaxSprites = 1000;
    static constexpr int kBufferVertices = 2400, kBatchVertices = 600;

    CPettyManager(const CLandscape* map, CSceneManager* scene, const std::string& texture, int cellWidth, int cellHeight);
    ~CPettyManager() override;

    void setSizeRange(float minW, float minH, float maxW, float maxH);
    void setSpawnBox(float x, float y, float z) { m_box = {x, y, z}; }
    void setSpeedRange(float a, float b) { m_speed[0] = a, m_speed[1] = b; }
    void setPhaseCount(int n) { m_phaseCount = n; }
    void setPhaseDurationRange(float a, float b) { m_duration[0] = a, m_duration[1] = b; }
    void setAccelerationRange(float a, float b) { m_accel[0] = a, m_accel[1] = b; }
    void setAngularAccelerationRange(float a, float b) { m_angular[0] = a, m_angular[1] = b; }
    void setGravity(float g) { m_gravity = g; }
    void setDrag(float linear, float angular) { m_drag = linear, m_angularDrag = angular; }

    void spawnAt(const Vector3& point, const std::vector<int>& frames);
    void spawn(const Vector3& point, int frame);
    void Update(float dt);
    void clear() { m_sprites.clear(); }

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    bool isInFrustum(CBaseCamera*) override { return true; }

    const std::vector<std::unique_ptr<PettySprite>>& sprites() const { return m_sprites; }
    int lastDrawCalls() const { return m_drawCalls; }

private:
    const CLandscape* m_map;
    std::vector<std::unique_ptr<PettySprite>> m_sprites;
    TexturePtr m_atlas;
    int m_textureWidth = 0, m_textureHeight = 0, m_cellWidth, m_cellHeight, m_columns = 0, m_rows = 0;
    float m_speed[2] = {0, 10};
    float m_minSize[2] = {0.1f, 0.1f}, m_maxSize[2] = {0.5f, 0.5f};
    int m_phaseCount = 5;
    float m_duration[2] = {0.3f, 1.0f};
    float m_accel[2] = {20, 60};
    float m_angular[2] = {1, 2};
    Vector3 m_box{60, 60, 60};
    float m_gravity = -30, m_drag = 0.01f, m_angularDrag = 0.01f;
    void* m_vertexBuffer = nullptr;
    void* m_declaration = nullptr;
    int m_writePosition = 0;
    int m_drawCalls = 0;
};
