/** @file FrameParams.h The shader inputs written before a frame is drawn: global records, the scene effect's values, local lights, fog. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/maths/Matrix.h"
#include "platform/gfx/GfxTypes.h"
#include "render/device/Texture.h"

class CBaseCamera;
class Frustum;
namespace gfx { class Device; class EffectDevice; }

namespace rend {

class SemanticEffect;
struct SceneLight;

/**
 * What the frame parameters read from the landscape of the running level. The landscape
 * publishes one with setCurrentLandscape while it exists and withdraws it (null) before it
 * goes; without one every landscape-dependent value takes its fixed "no landscape" form.
 */
struct LandscapeFrameInfo {
    int32_t cellsX = 0, cellsZ = 0;           ///< size in cells along x and z
    int32_t firstCellX = 0, firstCellZ = 0;   ///< first cell along x and z
    float extentX = 0.0f, extentZ = 0.0f;     ///< world extent along x and z
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    TexturePtr waterReflection;               ///< the water's reflection target; may be empty
};

/** The landscape's cell sizes: one pair scales the occlusion coefficients, the other the fade planes. */
struct LandscapeCellSizes {
    int32_t occludeX = 0, occludeZ = 0;
    int32_t fadeX = 0, fadeZ = 0;
};

/** The landscape the frame parameters read (null: none). Not owned. */
const LandscapeFrameInfo* currentLandscape();
void setCurrentLandscape(const LandscapeFrameInfo* landscape);
/** Process-wide cell sizes, set by the landscape code. */
LandscapeCellSizes& landscapeCellSizes();

/** Everything the global records of one model-instance pass are written from. */
struct GlobalParamInputs {
    const CBaseCamera* camera = nullptr;        ///< the pass's camera; nothing is written without one
    SceneLight* sun = nullptr;                  ///< light 0, null when there is none
    const CBaseCamera* shadowCamera = nullptr;  ///< gives mShadowMap with the sun's texture adjustment
    int32_t shadowMapWidth = 1024;
    bool hardwareShadowMaps = false;
    TexturePtr depthTexture;                    ///< "ShadowmapZ" when hardware shadow maps are used
    float time = 0.0f;                          ///< accumulated time
    const LandscapeFrameInfo* landscape = nullptr;
    LandscapeCellSizes cells;
};

/**
 * Writes the global parameter records the draw queue reads for every queued model instance.
 * mView, mProjection, mViewProj and mShadowMap are stored transposed; mGlobalFade as built.
 * Records written only under a condition keep their previous value otherwise.
 *
 * Texture records hold bare pointers, so the textures they name are kept alive here by a
 * counted handle per record until the record is written again or releaseFrameTextures runs.
 */
void writeGlobalParams(const GlobalParamInputs& in);

/**
 * The fade planes of the landscape borders: row 0 the far plane, rows 1 and 2 the two border
 * planes nearest the middle of the view, row 3 (far − 300, 80, 80, 0). Without a landscape,
 * or with one of no size, fixed rows that fade nothing.
 */
Matrix4 buildGlobalFadeMatrix(const CBaseCamera& camera, const LandscapeFrameInfo* landscape, const LandscapeCellSizes& cells);

/** (1 / (cells x × size x), −1 / (cells z × size z), 0, 0); (1, −1, 0, 0) without a usable landscape. */
void occlusionCoefficients(const LandscapeFrameInfo* landscape, const LandscapeCellSizes& cells, float out[4]);

/** The fog the scene manager keeps. */
struct FogSettings {
    bool enabled = false;
    uint32_t colour = 0;     ///< ARGB
    float density = 0.0f;
};

/** Everything the scene effect's per-frame values are set from. */
struct CommonParamInputs {
    const CBaseCamera* camera = nullptr;
    SceneLight* sun = nullptr;
    const gfx::D3DMATERIAL9* material = nullptr;  ///< the scene material (MATAMBIENT, MATDIFFUSE)
    int32_t shadowMapWidth = 1024, shadowMapHeight = 1024;
    bool hardwareShadowMaps = false;
    TexturePtr depthTexture;
    FogSettings fog;
    float luminanceFactor[4] = {0.6f, 0.6f, 0.6f, 0.0f};
    float bloomSaturation[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    float brightnessFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

/**
 * Sets the frame's values on the scene effect by semantic (a semantic the effect lacks is
 * skipped) and the three post-processing factors by name. The fresnel texture is one handle
 * shared by every scene manager: while it is empty a frame requests it and binds nothing.
 */
void writeCommonEffectParams(SemanticEffect& effect, const CommonParamInputs& in);

/** The file of the fresnel lookup texture of the water. */
constexpr const char* kFresnelTextureName = "fresnel_water_linear.bmp";

/** The local lights of a frame as the shaders take them: ten slots of position, diffuse, ambient. */
struct LocalLightBlock {
    static constexpr int kSlots = 10;
    float positions[kSlots][4];
    float diffuse[kSlots][4];
    float ambient[kSlots][4];
    int used = 0;  ///< slots filled from lights; the rest hold (0, 0, 0, 1)

    LocalLightBlock() { reset(); }
    void reset();
};

/**
 * Picks the local lights of a frame from the scene's light records (index 0, the sun, never
 * takes part; free records are skipped). Each light's range is set from its colour sum; those
 * whose sphere the frustum sees are ordered brightest first and at most ten fill the slots,
 * colours × 10000. The chosen lights get their matrices flagged stale. With fewer than two
 * records in use nothing is picked. Lights with non-finite colours or position are left out.
 */
void selectLocalLights(SceneLight* const* lights, size_t count, const Frustum& frustum, LocalLightBlock& out);

/// Scratch space for the container form below, reused from frame to frame.
std::vector<SceneLight*>& localLightScratch();

/** The same over any container of light records held by value (vector, deque). */
template <class Records>
void selectLocalLights(Records& lights, const Frustum& frustum, LocalLightBlock& out)
{
    std::vector<SceneLight*>& records = localLightScratch();
    records.clear();
    for (auto& l : lights) records.push_back(&l);
    selectLocalLights(records.data(), records.size(), frustum, out);
}

/** Uploads the block: the three arrays on the scene effect (when given) and the global vLights array of 30 vectors. */
void uploadLocalLights(const LocalLightBlock& block, SemanticEffect* effect);

/** The vLights block the global record points to: per slot position, diffuse, ambient. */
const float (&localLightVectors())[3 * LocalLightBlock::kSlots][4];

/** Fixed-function fog straight on the device: nothing when fog is off, else EXP2 from 0 to 2000. */
void applyFogStates(gfx::EffectDevice& device, const FogSettings& fog);
void applyFogStates(gfx::Device& device, const FogSettings& fog);

/**
 * Clears every texture record written here and drops the handles kept for them and the
 * shared fresnel handle, so the texture container may free those textures (level teardown,
 * scene manager shutdown).
 */
void releaseFrameTextures();

} // namespace rend
