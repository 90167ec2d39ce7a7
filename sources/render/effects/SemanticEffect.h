/** @file SemanticEffect.h A compiled effect with its parameters found once by semantic. */
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/gfx/Effect.h"

class CTexture;

namespace rend {

/** The error of the effect code; constructing one writes its text to the log as an ERROR entry. */
class EffectException {
public:
    explicit EffectException(const std::string& message);
    const std::string& what() const { return message_; }

private:
    std::string message_;
};

constexpr long kOk = 0;
constexpr long kFail = static_cast<long>(0x80004005u);

/**
 * One compiled effect as render objects use it: the technique chosen for the
 * device, and the handles of the 34 semantics the renderer fills. Per-frame
 * values set on the scene effect reach every effect of the pool; objects set
 * only their world matrix and textures. A missing semantic makes its setters
 * answer kFail and change nothing.
 *
 * Owns: the compiled effect.
 */
class SemanticEffect {
public:
    enum Semantic {
        WORLD, VIEW, PROJ, VIEWPROJ, WORLDVIEWPROJ, VIEWINV, SHADOWMAPMATRIX, LIGHTDIR, LIGHTDIFFUSE, LIGHTAMBIENT,
        INLIGHTCOLOR, INSHADOWCOLOR, LIGHTVIEWPROJ, LIGHTVIEWPROJTEX, MATDIFFUSE, MATAMBIENT, SHADOWMAP, MODELTEXTURE,
        ENVIRONMENTTEXTURE, SPECULARTEXTURE, FRESNELTEXTURE, DEPTHTEXTURE, FOWTEXTURE, FOWSCALEOFFSET, SMAPINVWIDTH,
        SMAPINVHEIGHT, CAMERADIR, CAMERAPOS, LOCALLIGHTDIFFUSE, LOCALLIGHTAMBIENT, LOCALLIGHTPOS, TIME, FOGCOLOR,
        FOGPARAMS, kSemanticCount
    };
    static const char* semanticName(int s);

    /** Takes the effect; throws EffectException when no technique can be set. */
    SemanticEffect(std::unique_ptr<gfx::Effect> effect, const std::string& name, int techniqueIndex);
    ~SemanticEffect();
    SemanticEffect(const SemanticEffect&) = delete;
    SemanticEffect& operator=(const SemanticEffect&) = delete;

    /** The compiled effect; throws EffectException when there is none. */
    gfx::Effect* getEffect();
    const std::string& name() const { return name_; }
    gfx::EffectHandle handle(Semantic s) const { return handles_[s]; }
    gfx::EffectHandle technique() const { return technique_; }

    long setWorldMatrix(const float m[16], bool rebuild);
    long commitChanges();

    long setMatrix(Semantic s, const float m[16]);
    long setVector(Semantic s, const float v[4]);
    long setFloat(Semantic s, float f);
    long setVectorArray(Semantic s, const float* v, int count);
    long setTexture(Semantic s, CTexture* texture);
    long setTexture(gfx::EffectHandle handle, CTexture* texture);

    long setModelTexture(CTexture* t) { return setTexture(MODELTEXTURE, t); }
    long setSpecularTexture(CTexture* t) { return setTexture(SPECULARTEXTURE, t); }
    long setEnvironmentTexture(CTexture* t) { return setTexture(ENVIRONMENTTEXTURE, t); }
    long setFresnelTexture(CTexture* t) { return setTexture(FRESNELTEXTURE, t); }
    long setFowTexture(CTexture* t) { return setTexture(FOWTEXTURE, t); }
    long setCameraDirection(const float v[4]) { return setVector(CAMERADIR, v); }
    long setCameraPosition(const float v[4]) { return setVector(CAMERAPOS, v); }
    long setLightDirection(const float v[4]) { return setVector(LIGHTDIR, v); }
    long setFowScaleOffset(const float v[4]) { return setVector(FOWSCALEOFFSET, v); }
    long setShadowMapWidth(float width);
    long setShadowMapHeight(float height);
    long end();

private:
    std::unique_ptr<gfx::Effect> effect_;
    gfx::EffectHandle technique_ = 0;
    std::string name_;
    std::array<gfx::EffectHandle, kSemanticCount> handles_{};
    bool rebuild_ = false;
    float world_[16]{}, other_[16]{}, product_[16]{};
};

} // namespace rend
