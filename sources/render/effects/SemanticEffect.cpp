/** @file SemanticEffect.cpp Effects and their semantic parameters. */
#include "render/effects/SemanticEffect.h"

#include "render/effects/EffectParams.h"
#include "render/device/RenderLog.h"

namespace rend {

namespace {
// The index of a name is its value in the Semantic enum, so both lists must keep the same order
// and length. A name inserted in only one of them would bind later handles to the wrong
// parameters.
const char* const kSemantics[SemanticEffect::kSemanticCount] = {
    "WORLD", "VIEW", "PROJ", "VIEWPROJ", "WORLDVIEWPROJ", "VIEWINV", "SHADOWMAPMATRIX", "LIGHTDIR", "LIGHTDIFFUSE",
    "LIGHTAMBIENT", "INLIGHTCOLOR", "INSHADOWCOLOR", "LIGHTVIEWPROJ", "LIGHTVIEWPROJTEX", "MATDIFFUSE", "MATAMBIENT",
    "SHADOWMAP", "MODELTEXTURE", "ENVIRONMENTTEXTURE", "SPECULARTEXTURE", "FRESNELTEXTURE", "DEPTHTEXTURE", "FOWTEXTURE",
    "FOWSCALEOFFSET", "SMAPINVWIDTH", "SMAPINVHEIGHT", "CAMERADIR", "CAMERAPOS", "LOCALLIGHTDIFFUSE", "LOCALLIGHTAMBIENT",
    "LOCALLIGHTPOS", "TIME", "FOGCOLOR", "FOGPARAMS"};

// Row-major product for row vectors, a applied before b. The output must be a different array from
// both inputs, as it is written while they are still being read.
void multiply4(const float a[16], const float b[16], float out[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = s;
        }
}
} // namespace

EffectException::EffectException(const std::string& message) : message_(message) { logEntry("ERROR", message); }

const char* SemanticEffect::semanticName(int s) { return s >= 0 && s < kSemanticCount ? kSemantics[s] : ""; }

SemanticEffect::SemanticEffect(std::unique_ptr<gfx::Effect> effect, const std::string& name, int techniqueIndex)
    : effect_(std::move(effect)), name_(name)
{
    // The check reads the member because the argument has already been moved from. It must come
    // before the handle lookups, which call through the pointer.
    if (!effect_) throw EffectException("Effect " + name_ + " has mEffect = 0");
    for (int s = 0; s < kSemanticCount; ++s) handles_[static_cast<size_t>(s)] = effect_->getParameterBySemantic(kSemantics[s]);
    gfx::EffectHandle t = effect_->getTechnique(techniqueIndex);
    if (!t || !effect_->validateTechnique(t)) {
        // An index without a technique, or one the device rejects, falls back to a search for
        // another valid technique; only when that finds none does construction fail.
        t = effect_->findNextValidTechnique(t);
        if (!t) throw EffectException("ID3DXEffect::FindNextValidTechnique failed in " + name_);
    }
    // The chosen technique is always selected, also when the requested one validated.
    if (!effect_->setTechnique(t)) throw EffectException("ID3DXEffect::SetTechnique failed in " + name_);
    technique_ = t;
}

SemanticEffect::~SemanticEffect() = default;

gfx::Effect* SemanticEffect::getEffect()
{
    if (!effect_) throw EffectException("Effect " + name_ + " has mEffect = 0");
    return effect_.get();
}

// Only notes whether the combined matrices need rebuilding; the work waits for commitChanges. The
// flag of the last call wins, so a later call with false cancels an earlier request.
long SemanticEffect::setWorldMatrix(const float m[16], bool rebuild)
{
    if (!handles_[WORLD]) return kFail;
    rebuild_ = rebuild;
    effect_->setMatrix(handles_[WORLD], m);
    return kOk;
}

// Derived matrices are written before the effect commits, so that they go out with the same
// commit. WORLDVIEWPROJ is WORLD × VIEWPROJ and SHADOWMAPMATRIX is WORLD × LIGHTVIEWPROJTEX, both
// read back from the effect, so the view and light matrices must be set before this call.
long SemanticEffect::commitChanges()
{
    if (rebuild_ && handles_[WORLD]) {
        if (handles_[VIEWPROJ] && handles_[WORLDVIEWPROJ]) {
            effect_->getMatrix(handles_[WORLD], world_);
            effect_->getMatrix(handles_[VIEWPROJ], other_);
            multiply4(world_, other_, product_);
            effect_->setMatrix(handles_[WORLDVIEWPROJ], product_);
        }
        if (handles_[LIGHTVIEWPROJTEX] && handles_[SHADOWMAPMATRIX]) {
            // World is read again because the block above may have been skipped.
            effect_->getMatrix(handles_[WORLD], world_);
            effect_->getMatrix(handles_[LIGHTVIEWPROJTEX], other_);
            multiply4(world_, other_, product_);
            effect_->setMatrix(handles_[SHADOWMAPMATRIX], product_);
        }
    }
    // The request is dropped even when the commit fails or no world handle exists.
    rebuild_ = false;
    return effect_->commitChanges() ? kOk : kFail;
}

long SemanticEffect::setMatrix(Semantic s, const float m[16])
{
    return handles_[s] && effect_->setMatrix(handles_[s], m) ? kOk : kFail;
}

long SemanticEffect::setVector(Semantic s, const float v[4])
{
    return handles_[s] && effect_->setVector(handles_[s], v) ? kOk : kFail;
}

long SemanticEffect::setFloat(Semantic s, float f) { return handles_[s] && effect_->setFloat(handles_[s], f) ? kOk : kFail; }

long SemanticEffect::setVectorArray(Semantic s, const float* v, int count)
{
    // The count is in vectors of four floats, so 3 vectors pass 12 floats. A negative count is
    // refused before the cast could turn it into a huge unsigned number.
    return handles_[s] && count >= 0 && effect_->setFloatArray(handles_[s], v, static_cast<unsigned>(count * 4)) ? kOk : kFail;
}

long SemanticEffect::setTexture(Semantic s, CTexture* texture) { return setTexture(handles_[s], texture); }

long SemanticEffect::setTexture(gfx::EffectHandle h, CTexture* texture)
{
    if (!h) return kFail;
    // A null texture is a valid request and is handed on as a null device texture; only a missing
    // handle fails early.
    return effect_->setTexture(h, texture ? deviceTextureOf(texture) : nullptr) ? kOk : kFail;
}

// Stores the reciprocal, so a width of 1024 becomes 0.0009765625. A width of 0 is refused before
// the division, and the 4 is the byte size of the float.
long SemanticEffect::setShadowMapWidth(float width)
{
    if (!handles_[SMAPINVWIDTH] || width == 0) return kFail;
    float v = 1.0f / width;
    return effect_->setValue(handles_[SMAPINVWIDTH], &v, 4) ? kOk : kFail;
}

long SemanticEffect::setShadowMapHeight(float height)
{
    if (!handles_[SMAPINVHEIGHT] || height == 0) return kFail;
    float v = 1.0f / height;
    return effect_->setValue(handles_[SMAPINVHEIGHT], &v, 4) ? kOk : kFail;
}

long SemanticEffect::end() { return effect_->end() ? kOk : kFail; }

} // namespace rend
