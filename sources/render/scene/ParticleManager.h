/** @file ParticleManager.h The particle manager as the scene manager sees it: systems made by type, drawn through list 14. */
#pragma once

#include <cstdint>
#include <string>

#include "render/objects/Renderable.h"

namespace rend { class SemanticEffect; }

namespace Scene {

/** One particle system; the particle code defines what it holds. */
class ParticleSystem {
public:
    virtual ~ParticleSystem() = default;
};

/**
 * The scene's particle systems as one render object: the scene manager makes it, hands it the
 * requests for new systems and appends it to visible list 14 every frame. This base draws nothing
 * and makes no systems; the particle code derives from it and installs its maker with setMaker.
 *
 * Owns: its systems (in the derived class).
 */
class ParticleManager : public Renderable {
public:
    /// Builds the particle manager of a scene; installed by the particle code, else this base is used.
    using Maker = ParticleManager* (*)(CSceneManager* manager);

    explicit ParticleManager(CSceneManager* manager);
    ~ParticleManager() override;

    /// A new system of a type ("AdvancedSystem") from a base file name and extension; null here.
    virtual ParticleSystem* createSystem(const std::string& type, const std::string& baseName, const std::string& extension);
    /// Removes every system; answers the flag here.
    virtual bool removeAllSystems(bool flag);

    /**
     * The mode the scene lists draw in (1). Any other mode drew with the effects exchanged, so they
     * are exchanged back before the mode is set.
     */
    void setNormalMode();
    void setMode(int32_t mode) { m_mode = mode; }
    int32_t getMode() const { return m_mode; }
    void setAlternateEffect(rend::SemanticEffect* effect) { m_alternateEffect = effect; }
    rend::SemanticEffect* getAlternateEffect() const { return m_alternateEffect; }

    bool usesEffect() override { return false; }

    static void setMaker(Maker maker);
    /// The installed maker's manager, or this base.
    static ParticleManager* make(CSceneManager* manager);

protected:
    int32_t m_mode = 1;
    rend::SemanticEffect* m_alternateEffect = nullptr;
};

}  // namespace Scene
