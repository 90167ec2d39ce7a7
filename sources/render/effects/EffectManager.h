/** @file EffectManager.h The cache that turns effect names into compiled semantic effects. */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Effect.h"
#include "render/effects/SemanticEffect.h"

namespace rend {

/**
 * Compiles "Data\Shader\<name>.fx" into one effect pool shared by all effects
 * of the scene, caches the result under the requested name, and falls back to
 * the effect "Default" whenever a file cannot be used.
 *
 * Owns: the pool, every cached effect, the default effect and the effects that
 * `debugShaders` rebuilds replaced (kept, because render objects still hold them).
 * Lifetime: one per scene manager, created and destroyed with it.
 */
class EffectManager {
public:
    /** `depthTextures`: the device offers depth textures, so effects compile with "__SUPPORT_DEPTH_TEXTURES__". */
    EffectManager(gfx::EffectDevice* device, bool depthTextures);
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    /** The effect of a name, or the default effect; null only when even "Default" cannot be built. */
    SemanticEffect* getEffect(const std::string& name, int techniqueIndex = 0);
    SemanticEffect* getDefaultEffect();
    long onLostDevice();
    long onResetDevice();

    gfx::EffectPool* pool() { return pool_.get(); }
    const std::vector<gfx::EffectMacro>& macros() const { return macros_; }
    static const char* shaderFolder() { return "Data\\Shader\\"; }

private:
    std::unique_ptr<gfx::Effect> compile(const std::string& file, const std::vector<gfx::EffectMacro>& macros,
                                         std::string& errors);

    gfx::EffectDevice* device_;
    std::unique_ptr<gfx::EffectPool> pool_;
    std::vector<gfx::EffectMacro> macros_;
    std::map<std::string, std::unique_ptr<SemanticEffect>> cache_;
    std::vector<std::unique_ptr<SemanticEffect>> retired_;
    std::unique_ptr<SemanticEffect> default_;
};

} // namespace rend
