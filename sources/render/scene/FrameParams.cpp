/** @file FrameParams.cpp Global parameter records, scene-effect values, local lights and fog for a frame. */
#include "render/scene/FrameParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/maths/Frustum.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/EffectDevice.h"
#include "render/camera/Camera.h"
#include "render/effects/EffectParams.h"
#include "render/device/RenderLog.h"
#include "render/effects/SceneLight.h"
#include "render/effects/SemanticEffect.h"

namespace rend {

namespace {

// Borrowed, not copied: the landscape must stay alive until another pointer or null is set. Null
// means the frame has no landscape.
const LandscapeFrameInfo* g_landscape = nullptr;

/// Handles that keep the textures of the global texture records alive, indexed by parameter id.
TexturePtr g_recordTextures[kParamCount];
/// The fresnel lookup texture, shared by every scene manager.
TexturePtr g_fresnel;

// Each slot takes three consecutive vectors: position, diffuse, ambient. The vLights record points
// straight into this array, so it needs static lifetime.
float g_lightVectors[3 * LocalLightBlock::kSlots][4];

ParamValue* record(int id) { return GlobalParams::get(id); }

/// Call sites keep the id in a static, so each name is looked up once.
int paramId(const char* name) { return EffectParamTable::find(name); }

// An id without a record is skipped silently. The array flag is cleared because the record now
// holds its values itself; n must not exceed what the record has room for.
void writeFloats(int id, const float* v, int n)
{
    ParamValue* r = record(id);
    if (!r) return;
    std::memcpy(r->value.floats, v, sizeof(float) * static_cast<size_t>(n));
    r->isArray = false;
}

void writeMatrix(int id, const Matrix4& m) { writeFloats(id, &m.m[0][0], 16); }

void writeTexture(int id, const TexturePtr& texture)
{
    ParamValue* r = record(id);
    if (!r) return;
    // The record gets the new pointer before the old handle is dropped, so it never refers to a
    // texture that has just been freed. An empty handle is valid input and clears the record.
    r->value.texture = texture.get();
    r->isArray = false;
    // The record holds a bare pointer; the handle here is what keeps that pointer valid.
    g_recordTextures[id] = texture;
}

Matrix4 toMatrix(const gfx::D3DMATRIX& d)
{
    Matrix4 m;
    std::memcpy(m.m, d.m, sizeof m.m);
    return m;
}

TexturePtr findTexture(const std::string& name)
{
    CTextureContainer* c = CTextureContainer::getInstance();
    return c ? c->FindTexture(name) : TexturePtr();
}

TexturePtr getTexture(const std::string& name)
{
    CTextureContainer* c = CTextureContainer::getInstance();
    return c ? c->GetTexture(name) : TexturePtr();
}

void product3(const gfx::D3DCOLORVALUE& c, const float f[3], float out[3])
{
    out[0] = c.r * f[0];
    out[1] = c.g * f[1];
    out[2] = c.b * f[2];
}

// With hardware shadow maps the depth texture itself is sampled; otherwise the target registered
// as ShadowMapRT is. Both parameter writers choose through this function, so global records and
// effects agree on the texture.
TexturePtr shadowMapTexture(bool hardware, const TexturePtr& depth)
{
    return hardware ? depth : findTexture("ShadowMapRT");
}

/// Cell count × cell size without the overflow an int32 product could have; 0 or less means "no size".
int64_t cellProduct(int32_t cells, int32_t size) { return static_cast<int64_t>(cells) * static_cast<int64_t>(size); }

// Render states are 32-bit integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000. A plain cast would convert the value to 1 instead, and memcpy avoids the undefined
// behaviour of reading through a cast pointer.
uint32_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Alpha is left out. The sum serves both as the rank of a light and as the base of its range in
// selectLocalLights.
float colourSum(const SceneLight& l)
{
    const auto& a = l.light.Ambient;
    const auto& d = l.light.Diffuse;
    return a.r + a.g + a.b + d.r + d.g + d.b;
}

// The light pointer is meant for the one selection that filled the list, which is cleared at the
// next. The index breaks ties between equal sums.
struct Candidate {
    SceneLight* light;
    float sum;
    size_t index;
};

/// Reused from frame to frame so the selection does not allocate in the steady state.
std::vector<Candidate>& candidates()
{
    static std::vector<Candidate> list;
    return list;
}

} // namespace

const LandscapeFrameInfo* currentLandscape() { return g_landscape; }
void setCurrentLandscape(const LandscapeFrameInfo* landscape) { g_landscape = landscape; }

LandscapeCellSizes& landscapeCellSizes()
{
    static LandscapeCellSizes sizes;
    return sizes;
}

// Gives the reciprocal landscape size, with z negated. For 100 × 50 cells and a cell size of 10
// both ways, the products are 1000 and 500 and the result is (0.001, -0.002, 0, 0).
void occlusionCoefficients(const LandscapeFrameInfo* land, const LandscapeCellSizes& cells, float out[4])
{
    out[0] = 1.0f;
    out[1] = -1.0f;
    out[2] = out[3] = 0.0f;
    if (!land) return;
    const int64_t x = cellProduct(land->cellsX, cells.occludeX);
    const int64_t z = cellProduct(land->cellsZ, cells.occludeZ);
    if (x <= 0 || z <= 0) {
        // An empty landscape would put infinities into every shader reading these; it keeps the
        // no-landscape values. Reported once per run of such frames, not every frame.
        static bool reported = false;
        if (!reported) {
            logEntry("WARNING", "rend::occlusionCoefficients: the landscape has no size (" + std::to_string(x) + " x " +
                                    std::to_string(z) + "); occlusion coefficients stay (1, -1, 0, 0)");
            reported = true;
        }
        return;
    }
    out[0] = 1.0f / static_cast<float>(x);
    out[1] = -1.0f / static_cast<float>(z);
}

// The first three rows are planes (normal, w), and dot(normal, point) + w is a point's signed
// distance. Row 0 is the far plane facing the camera; rows 1 and 2 are the two landscape borders
// nearest to the middle of the view.
Matrix4 buildGlobalFadeMatrix(const CBaseCamera& camera, const LandscapeFrameInfo* land, const LandscapeCellSizes& cells)
{
    // All three planes then read x + 100000, which is a large positive distance at any ordinary
    // position, so none of them comes near.
    if (!land)
        return Matrix4(1, 0, 0, 100000, 1, 0, 0, 100000, 1, 0, 0, 100000, 0.1f, 0.1f, 0.1f, 0);

    const Vector3 d = camera.getDirection();
    const Vector3 e = camera.getPosition();
    const float far = camera.getFar();
    Matrix4 r;
    // With the eye at the origin, direction (0, 0, 1) and far 400, the normal is (0, 0, -1) and w
    // is 400. A point at z = 100 gets 300, the distance left to the far plane.
    const Vector3 farPoint = e + d * far;
    const Vector3 n0 = (-d).normalizedCopy();
    r.m[0][0] = n0.x;
    r.m[0][1] = n0.y;
    r.m[0][2] = n0.z;
    r.m[0][3] = -n0.dotProduct(farPoint);

    struct Border {
        Vector3 n;
        float w, key;
    };
    const float X = static_cast<float>(cellProduct(land->cellsX - land->firstCellX, cells.fadeX));
    const float Z = static_cast<float>(cellProduct(land->cellsZ - land->firstCellZ, cells.fadeZ));
    constexpr float kMargin = 80.0f;
    // The borders are ranked by their distance from this point halfway to the far plane, not from
    // the eye, so the choice follows where the camera looks.
    const Vector3 middle = e + d * (far * 0.5f);
    // Takes a normal and the offset s of its plane along that normal, and stores w = -s. The key
    // is the signed distance of the view's middle, negative once that lies beyond the border, so a
    // crossed border sorts first.
    auto border = [&](Vector3 m, float s) {
        if (m.length() > 1e-6f) m.normalize();
        const float w = -s;
        return Border{m, w, m.dotProduct(middle) + w};
    };
    // The normals point inwards and the margin widens the area on each side. With X = 200 and
    // extentX = 1000 the x borders lie at 120 and 1280; a point at x = 130 gets distances 10 and
    // 1150.
    Border b[4] = {
        border({1, 0, 0}, X - kMargin),
        border({-1, 0, 0}, -(X + land->extentX + kMargin)),
        border({0, 0, 1}, -(Z + land->extentZ + kMargin)),
        border({0, 0, -1}, Z - kMargin),
    };
    // Non-finite keys (a camera far away in NaN) would break the ordering; they sort last.
    std::sort(std::begin(b), std::end(b), [](const Border& p, const Border& q) {
        const bool pf = std::isfinite(p.key), qf = std::isfinite(q.key);
        if (pf != qf) return pf;
        // Two non-finite keys compare as equal, which keeps the strict weak ordering that
        // std::sort requires.
        return pf && p.key < q.key;
    });
    for (int i = 0; i < 2; ++i) {
        r.m[1 + i][0] = b[i].n.x;
        r.m[1 + i][1] = b[i].n.y;
        r.m[1 + i][2] = b[i].n.z;
        r.m[1 + i][3] = b[i].w;
    }
    // The last row is no plane: it carries far - 300 and the margin twice. The matrix for a
    // missing landscape has the same layout.
    r.m[3][0] = far - 300.0f;
    r.m[3][1] = kMargin;
    r.m[3][2] = kMargin;
    r.m[3][3] = 0.0f;
    return r;
}

void writeGlobalParams(const GlobalParamInputs& in)
{
    // Without a camera nothing at all is written, and the records keep the values of the previous
    // frame.
    if (!in.camera) return;
    // The ids are looked up on the first call that has a camera and then kept, so the parameter
    // table must know these names by then.
    static const int mView = paramId("mView"), mProjection = paramId("mProjection"), mViewProj = paramId("mViewProj"),
                     vViewPos = paramId("vViewPos"), mGlobalFade = paramId("mGlobalFade"),
                     vLightDir = paramId("vLightDir"), vAmbient = paramId("vAmbient"), vDiffuse = paramId("vDiffuse"),
                     vSpecular = paramId("vSpecular"), vPlantAmbient = paramId("vPlantAmbient"),
                     vPlantDiffuse = paramId("vPlantDiffuse"), vLandDiffuse = paramId("vLandDiffuse"),
                     vLandAmbient = paramId("vLandAmbient"), vParticleAmbient = paramId("vParticleAmbient"),
                     vParticleDiffuse = paramId("vParticleDiffuse"), mShadowMap = paramId("mShadowMap"),
                     fShadowCoeff = paramId("fShadowCoeff"), vInLightColor = paramId("vInLightColor"),
                     vInShadowColor = paramId("vInShadowColor"), fTime = paramId("fTime"),
                     vOcludeCoeffs = paramId("vOcludeCoeffs"), tShadowMap = paramId("tShadowMap"),
                     tWReflection = paramId("tWReflection"), tWLightmap = paramId("tWLightmap"),
                     tWFilter = paramId("tWFilter"), tScreen = paramId("tScreen");
    const CBaseCamera& cam = *in.camera;

    const Matrix4& view = cam.getViewMatrix();
    const Matrix4& projection = cam.getProjectionMatrix();
    // The engine multiplies row vectors, hence view before projection. The global records take the
    // transposed matrix, while writeCommonEffectParams passes the same matrices untransposed.
    writeMatrix(mViewProj, (view * projection).transposed());
    writeMatrix(mView, view.transposed());
    writeMatrix(mProjection, projection.transposed());
    const Vector3& eye = cam.getPosition();
    const float eyeV[3] = {eye.x, eye.y, eye.z};
    writeFloats(vViewPos, eyeV, 3);
    // Not transposed, unlike the camera matrices: its rows already are the plane vectors.
    writeMatrix(mGlobalFade, buildGlobalFadeMatrix(cam, in.landscape, in.cells));

    // Without a sun the light, shadow matrix and shadow texel records are left as they were; time,
    // occlusion and the textures below are still written.
    if (SceneLight* sun = in.sun) {
        const D3DLIGHT9& l = sun->light;
        // Negated to point towards the light. The effect parameter set through setLightDirection
        // keeps the light's own direction.
        const float dir[3] = {-l.Direction[0], -l.Direction[1], -l.Direction[2]};
        writeFloats(vLightDir, dir, 3);
        float v[3];
        // The factor rows scale the one sun differently by receiver: row 0 for the general
        // colours, row 1 for plants and row 2 for particles.
        product3(l.Ambient, sun->ambientFactor[0], v);
        writeFloats(vAmbient, v, 3);
        product3(l.Diffuse, sun->diffuseFactor[0], v);
        writeFloats(vDiffuse, v, 3);
        const float one[3] = {1, 1, 1};
        writeFloats(vSpecular, one, 3);
        product3(l.Ambient, sun->ambientFactor[1], v);
        writeFloats(vPlantAmbient, v, 3);
        product3(l.Diffuse, sun->diffuseFactor[1], v);
        writeFloats(vPlantDiffuse, v, 3);
        // Without a landscape the factor is 1 for each channel, so the sun's diffuse colour passes
        // unchanged.
        product3(l.Diffuse, in.landscape ? in.landscape->colour : one, v);
        writeFloats(vLandDiffuse, v, 3);
        const float ambient[3] = {l.Ambient.r, l.Ambient.g, l.Ambient.b};
        writeFloats(vLandAmbient, ambient, 3);
        product3(l.Ambient, sun->ambientFactor[2], v);
        writeFloats(vParticleAmbient, v, 3);
        product3(l.Diffuse, sun->diffuseFactor[2], v);
        writeFloats(vParticleDiffuse, v, 3);
        if (in.shadowCamera) {
            // Read left to right: world to the shadow camera's view, then its projection, then the
            // sun's texture adjustment. Changing the order would give wrong shadow coordinates.
            const Matrix4 s = in.shadowCamera->getViewMatrix() * in.shadowCamera->getProjectionMatrix() *
                              toMatrix(sun->getTextureAdjust());
            writeMatrix(mShadowMap, s.transposed());
        }
        // A width of 0 would give an infinite texel step; the record keeps its value instead.
        if (in.shadowMapWidth > 0) {
            // The step of one texel: a map 1024 wide gives about 0.00098.
            const float coeff = 1.0f / static_cast<float>(in.shadowMapWidth);
            writeFloats(fShadowCoeff, &coeff, 1);
        }
        writeFloats(vInLightColor, sun->inLight, 4);
        writeFloats(vInShadowColor, sun->inShadow, 4);
    }

    writeFloats(fTime, &in.time, 1);
    float occlude[4];
    occlusionCoefficients(in.landscape, in.cells, occlude);
    writeFloats(vOcludeCoeffs, occlude, 4);

    // Written even when the handle is empty, so a shadow map that has gone is not left in the
    // record. The light map below works the same way, whereas reflection, filter and screen keep
    // their last texture when none is found.
    writeTexture(tShadowMap, shadowMapTexture(in.hardwareShadowMaps, in.depthTexture));
    if (in.landscape && in.landscape->waterReflection) writeTexture(tWReflection, in.landscape->waterReflection);
    writeTexture(tWLightmap, findTexture("FowTexture__"));
    if (cvars::w_lsFilter) {
        if (TexturePtr filter = getTexture(cvars::w_lsFilter->getString())) writeTexture(tWFilter, filter);
    }
    if (TexturePtr screen = findTexture("fsRT0")) writeTexture(tScreen, screen);
}

// Fills the effect's semantic parameters, the counterpart of the global records. A missing camera,
// sun or material skips only its own group, and the effect keeps what it had there.
void writeCommonEffectParams(SemanticEffect& fx, const CommonParamInputs& in)
{
    using S = SemanticEffect;
    fx.setTexture(S::SHADOWMAP, shadowMapTexture(in.hardwareShadowMaps, in.depthTexture).get());
    fx.setShadowMapWidth(static_cast<float>(in.shadowMapWidth));
    fx.setShadowMapHeight(static_cast<float>(in.shadowMapHeight));

    if (in.camera) {
        const Matrix4& view = in.camera->getViewMatrix();
        const Matrix4& projection = in.camera->getProjectionMatrix();
        const Matrix4 viewProj = view * projection;
        fx.setMatrix(S::VIEW, &view.m[0][0]);
        fx.setMatrix(S::PROJ, &projection.m[0][0]);
        fx.setMatrix(S::VIEWPROJ, &viewProj.m[0][0]);
        const Vector3 d = in.camera->getDirection();
        const Vector3& e = in.camera->getPosition();
        const float dir[4] = {d.x, d.y, d.z, 0.0f};
        const float pos[4] = {e.x, e.y, e.z, 1.0f};
        fx.setCameraDirection(dir);
        fx.setCameraPosition(pos);
    }

    // The colour is packed as ARGB. 0xFF8FA3B8 has the bytes 143, 163 and 184 after alpha, giving
    // about (0.56, 0.64, 0.72, 1).
    const uint32_t c = in.fog.colour;
    const float fogColour[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                ((c >> 24) & 0xFF) / 255.0f};
    fx.setVector(S::FOGCOLOR, fogColour);
    // Disabled fog is sent as density 0, because shaders read this vector whether or not fog is
    // on.
    const float fogParams[4] = {in.fog.enabled ? in.fog.density : 0.0f, 0.0f, 0.0f, 0.0f};
    fx.setVector(S::FOGPARAMS, fogParams);

    // The post-processing factors have no semantic; they are found by name every frame.
    if (gfx::Effect* e = fx.getEffect()) {
        const struct {
            const char* name;
            const float* value;
        } byName[] = {{"gLuminanceFactor", in.luminanceFactor},
                      {"gBloomSaturation", in.bloomSaturation},
                      {"gBrightnessFactor", in.brightnessFactor}};
        // An effect without one of these names returns no handle, and that factor is skipped.
        for (const auto& p : byName)
            if (gfx::EffectHandle h = e->getParameterByName(p.name)) e->setVector(h, p.value);
    }

    // An empty handle may mean not loaded yet, failed or released, so each call tries again until
    // one succeeds.
    if (!g_fresnel)
        g_fresnel = getTexture(kFresnelTextureName);  // bound from the next frame on
    else
        fx.setFresnelTexture(g_fresnel.get());

    if (SceneLight* sun = in.sun) {
        const D3DLIGHT9& l = sun->light;
        const float dir[4] = {l.Direction[0], l.Direction[1], l.Direction[2], 0.0f};
        fx.setLightDirection(dir);
        fx.setMatrix(S::LIGHTVIEWPROJ, &sun->getViewProjection().m[0][0]);
        fx.setMatrix(S::LIGHTVIEWPROJTEX, &sun->getShadowMatrix().m[0][0]);
        // Passing the address of r hands over four floats, which relies on r, g, b and a lying
        // next to each other in the colour.
        fx.setVector(S::LIGHTAMBIENT, &l.Ambient.r);
        fx.setVector(S::LIGHTDIFFUSE, &l.Diffuse.r);
        fx.setVector(S::INLIGHTCOLOR, sun->inLight);
        fx.setVector(S::INSHADOWCOLOR, sun->inShadow);
        if (in.material) {
            const gfx::D3DMATERIAL9& m = *in.material;
            // Alpha is fixed at 1, so the material's own alpha does not reach the effect here.
            const float ambient[4] = {m.Ambient.r, m.Ambient.g, m.Ambient.b, 1.0f};
            const float diffuse[4] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, 1.0f};
            fx.setVector(S::MATAMBIENT, ambient);
            fx.setVector(S::MATDIFFUSE, diffuse);
        }
    }
}

// Every slot becomes a black light at the origin with w = 1. Since uploadLocalLights sends all
// slots, lights of an earlier frame would stay lit without this.
void LocalLightBlock::reset()
{
    for (int i = 0; i < kSlots; ++i)
        for (float(*a)[4] : {positions, diffuse, ambient}) {
            a[i][0] = a[i][1] = a[i][2] = 0.0f;
            a[i][3] = 1.0f;
        }
    used = 0;
}

// One vector shared by its callers. It is not emptied here, so a caller starts by clearing it and
// must not hold it across another use.
std::vector<SceneLight*>& localLightScratch()
{
    static std::vector<SceneLight*> records;
    return records;
}

// Picks the brightest visible lights for the shader slots. Record 0 is never a candidate, and the
// block is reset first, so each early return leaves valid black slots.
void selectLocalLights(SceneLight* const* lights, size_t count, const Frustum& frustum, LocalLightBlock& out)
{
    out.reset();
    size_t inUse = 0;
    for (size_t i = 0; i < count; ++i)
        if (lights[i] && !lights[i]->free) ++inUse;
    if (inUse < 2) return;

    std::vector<Candidate>& list = candidates();
    list.clear();
    for (size_t i = 1; i < count; ++i) {
        if (!lights[i] || lights[i]->free) continue;
        SceneLight& l = *lights[i];
        const float sum = colourSum(l);
        const Vector3 p(l.light.Position[0], l.light.Position[1], l.light.Position[2]);
        // Besides spoiling the range and the visibility test, a NaN sum would break the ordering
        // of the sort below.
        if (!std::isfinite(sum) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            static bool reported = false;  // per frame this would flood the log
            if (!reported) {
                logEntry("WARNING", "rend::selectLocalLights: light " + std::to_string(i) +
                                        " has a non-finite colour or position and is left out (reported once)");
                reported = true;
            }
            continue;
        }
        // A negative colour sum (a darkening light) has no real square root: it counts as a point.
        l.light.Range = std::sqrt(std::max(0.0f, sum * 33333.332f));
        if (frustum.isSphereVisible(p, l.light.Range)) list.push_back({&l, sum, i});
    }
    // Brightest first; equal sums keep the record order so a frame's choice is reproducible.
    std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
        return a.sum != b.sum ? a.sum > b.sum : a.index < b.index;
    });
    // Lights beyond the slot count are dropped; as the list is sorted, those are the dimmest.
    const size_t n = std::min(list.size(), static_cast<size_t>(LocalLightBlock::kSlots));
    for (size_t k = 0; k < n; ++k) {
        SceneLight& l = *list[k].light;
        const D3DLIGHT9& d = l.light;
        const float pos[4] = {d.Position[0], d.Position[1], d.Position[2], 1.0f};
        std::memcpy(out.positions[k], pos, sizeof pos);
        const float* diffuse = &d.Diffuse.r;
        const float* ambient = &d.Ambient.r;
        for (int c = 0; c < 4; ++c) {
            out.diffuse[k][c] = diffuse[c] * 10000.0f;
            out.ambient[k][c] = ambient[c] * 10000.0f;
        }
        // Raises the flags of the cached matrices, since the light's range has just been rewritten
        // above.
        l.viewStale = l.viewProjectionStale = l.shadowStale = 1;
    }
    out.used = static_cast<int>(n);
}

void uploadLocalLights(const LocalLightBlock& b, SemanticEffect* fx)
{
    if (fx) {
        fx->setVectorArray(SemanticEffect::LOCALLIGHTAMBIENT, &b.ambient[0][0], LocalLightBlock::kSlots);
        fx->setVectorArray(SemanticEffect::LOCALLIGHTDIFFUSE, &b.diffuse[0][0], LocalLightBlock::kSlots);
        fx->setVectorArray(SemanticEffect::LOCALLIGHTPOS, &b.positions[0][0], LocalLightBlock::kSlots);
    }
    // All slots are copied, used or not. Slot 2 fills vectors 6, 7 and 8.
    for (int k = 0; k < LocalLightBlock::kSlots; ++k) {
        std::memcpy(g_lightVectors[3 * k], b.positions[k], sizeof(float) * 4);
        std::memcpy(g_lightVectors[3 * k + 1], b.diffuse[k], sizeof(float) * 4);
        std::memcpy(g_lightVectors[3 * k + 2], b.ambient[k], sizeof(float) * 4);
    }
    static const int vLights = paramId("vLights");
    if (ParamValue* r = record(vLights)) {
        // The record refers to the array and does not copy it, so the next upload changes what it
        // reads. The count is in vectors of four floats, not in floats.
        r->value.array.data = &g_lightVectors[0][0];
        r->value.array.count = 3 * LocalLightBlock::kSlots;
        r->isArray = true;
    }
}

const float (&localLightVectors())[3 * LocalLightBlock::kSlots][4] { return g_lightVectors; }

namespace {
// Shared by both overloads below, whose devices name their setter differently. Disabled fog sets
// nothing, not even the enable flag, so an earlier state stays. With exp2 fog at density 0.012, a
// point 37 units away keeps exp(-(0.444)²), about 82 % of its colour; start and end matter only to
// linear fog.
template <class SetState>
void fogStates(const FogSettings& fog, const SetState& set)
{
    if (!fog.enabled) return;
    set(gfx::D3DRS_FOGENABLE, 1);
    set(gfx::D3DRS_FOGTABLEMODE, gfx::D3DFOG_EXP2);
    set(gfx::D3DRS_FOGCOLOR, fog.colour);
    set(gfx::D3DRS_FOGDENSITY, floatBits(fog.density));
    set(gfx::D3DRS_FOGVERTEXMODE, gfx::D3DFOG_NONE);
    set(gfx::D3DRS_FOGSTART, floatBits(0.0f));
    set(gfx::D3DRS_FOGEND, floatBits(2000.0f));
}
} // namespace

void applyFogStates(gfx::EffectDevice& device, const FogSettings& fog)
{
    fogStates(fog, [&](gfx::D3DRENDERSTATETYPE s, uint32_t v) { device.setRenderState(s, v); });
}

void applyFogStates(gfx::Device& device, const FogSettings& fog)
{
    fogStates(fog, [&](gfx::D3DRENDERSTATETYPE s, uint32_t v) { device.SetRenderState(s, v); });
}

void releaseFrameTextures()
{
    for (int id = 0; id < kParamCount; ++id) {
        // Only ids that hold a handle are touched, so records with numbers or arrays keep them.
        if (!g_recordTextures[id]) continue;
        // The bare pointer is cleared before the handle that keeps its texture alive.
        if (ParamValue* r = record(id)) r->value.texture = nullptr;
        g_recordTextures[id].reset();
    }
    // The next writeCommonEffectParams call finds the handle empty and loads the texture again.
    g_fresnel.reset();
}

} // namespace rend
