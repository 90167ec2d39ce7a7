/** @file ParticleManager.h The scene's particle manager: effects by name, their update, the atlas and the batched draw. */
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/scene/ParticleManager.h"
#include "world/particles/ParticleSystem.h"

class CTexture;

namespace Scene {

/**
 * Every particle effect of a scene exists through this manager. A request by effect name runs the
 * effect's script once and keeps the container as a prototype; every request after that gets a
 * clone. Each game step updates the live containers (emission stops for the rest of the step once
 * 100000 particles are alive) and deletes the finished ones. The draw puts every visible particle
 * into camera-facing (or, for tracers, velocity-aligned) quads through one dynamic vertex buffer,
 * in chunks of F vertices, batched by draw group; all textures are cells of one atlas.
 *
 * Installed as the scene manager's particle manager by installWorldParticles().
 *
 * Owns: the prototypes, the live containers, the batches, the atlas pixels and the device buffers.
 */
class WorldParticleManager : public ParticleManager {
public:
    static constexpr const char* kEffectName = "ParticleRenderObject";
    static constexpr const char* kBumpEffectName = "ParticleBump";
    static constexpr const char* kAtlasName = "VolumeParticleTexture";
    static constexpr int kEmissionLimit = 100000;
    static constexpr int kCellPixels = 128;

    struct Batch {
        int drawGroup = 0;
        std::vector<AdvParticle*> particles;
        int count = 0;
    };

    explicit WorldParticleManager(CSceneManager* scene);
    ~WorldParticleManager() override;

    ParticleSystem* createSystem(const std::string& type, const std::string& baseName, const std::string& extension) override;
    bool removeAllSystems(bool flag) override;

    /// A container for the effect, or null (type other than "AdvancedSystem", or a failing script).
    AdvParticleSystemContainer* createSystem(const std::string& type, const std::string& name);
    /// Steps every live system; the live particle total.
    int updateSystems(float dt);
    /// Deletes the prototypes and every live system.
    void destroyAllSystems();
    /// Deletes the live systems, keeping the prototypes.
    void destroyLiveSystems();
    /// The atlas cell code of a texture, loading it into a free cell the first time.
    uint32_t getTextureCell(const std::string& name);

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    bool usesEffect() override { return true; }
    bool isInFrustum(CBaseCamera*) override { return true; }
    bool addToInstancing() override { return false; }

    int passMask() const { return m_mode; }
    int total() const { return m_total; }
    const std::vector<std::unique_ptr<AdvParticleSystemContainer>>& liveSystems() const { return m_live; }
    const std::list<Batch>& batches() const { return m_batches; }
    bool isCached(const std::string& name) const { return m_cache.count(name) != 0; }
    int cellsPerSide() const { return m_cells; }
    /// The atlas pixels (B, G, R, A), side 128 x N; empty until the first texture.
    const std::vector<uint8_t>& atlasPixels() const { return m_atlas; }
    /// Draw calls and quads of the last Render.
    int lastDrawCalls() const { return m_drawCalls; }
    int lastQuads() const { return m_quads; }
    /// The cell code of an atlas slot.
    uint32_t slotCode(int slot) const;

private:
    std::unique_ptr<AdvParticleSystemContainer> createContainer(const std::string& name);
    bool loadOneTexture(const std::string& name, int slot);
    bool uploadAtlas();
    void draw(CBaseCamera* camera);
    void* lockChunk();

    std::map<std::string, std::unique_ptr<AdvParticleSystemContainer>> m_cache;
    std::vector<std::unique_ptr<AdvParticleSystemContainer>> m_live;
    std::list<Batch> m_batches;
    std::map<std::string, int> m_slots;
    int m_usedSlots = 0;
    int m_cells = 8;
    std::vector<uint8_t> m_atlas;
    bool m_atlasDirty = false;
    OCC::SmartPtr<CTexture> m_atlasTexture;
    void* m_vertexBuffer = nullptr;
    void* m_texcoordBuffer = nullptr;
    void* m_indexBuffer = nullptr;
    void* m_declaration = nullptr;
    int m_writePosition = 0;
    int m_flush = 2000;
    int m_size = 20000;
    int m_total = 0;
    int m_drawCalls = 0;
    int m_quads = 0;
};

}  // namespace Scene

/// Makes every scene manager created from now on use the world's particle manager.
void installWorldParticles();
