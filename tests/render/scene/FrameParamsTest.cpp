/** @file FrameParamsTest.cpp The frame's shader inputs: global records, fade planes, scene-effect values, local lights, fog. */
#include "render/scene/FrameParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "render/SceneTestSupport.h"
#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "render/camera/Camera.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectParams.h"
#include "render/effects/SceneLight.h"

using namespace rend;
using rendtest::LogWatch;

namespace {

// Feeds cameras, lights, landscapes and fog settings to the functions that prepare a frame's
// shader inputs, then reads the results back from where they land: the global parameter records, a
// local-light block, a null device's states or the values of a compiled effect. The global records
// and the frame textures are shared by the whole process, so tests that write the records hold a
// GlobalsReset. In the light arrays record 0 is the sun and local lights follow from index 1. The
// last test runs the same path through a whole scene.
const ParamValue& rec(const char* name) { return *GlobalParams::get(EffectParamTable::find(name)); }

/// A camera at `eye` looking along +x, far plane at 1000.
CBaseCamera cameraAlongX(Vector3 eye)
{
    CBaseCamera c;
    c.setFov(1.0f);
    c.setAspect(4.0f / 3.0f);
    c.setNearFar(1.0f, 1000.0f);
    c.lookAt(eye, eye + Vector3(1, 0, 0), Vector3(0, 1, 0));
    return c;
}

// Makes a light in use with all stale flags cleared, so a flag found set later was set by the
// selection. Ambient is half the diffuse colour, which gives a colour sum of 4.5 times `colour`
// when diffuse counts in full and ambient in full as well.
SceneLight pointLight(Vector3 p, float colour)
{
    SceneLight l;
    l.free = 0;
    l.light.Position[0] = p.x;
    l.light.Position[1] = p.y;
    l.light.Position[2] = p.z;
    l.light.Diffuse = {colour, colour, colour, 1.0f};
    l.light.Ambient = {colour / 2, colour / 2, colour / 2, 1.0f};
    l.viewStale = l.viewProjectionStale = l.shadowStale = 0;
    return l;
}

std::vector<SceneLight> sunOnly()
{
    std::vector<SceneLight> lights(1);
    lights[0].free = 0;
    return lights;
}

// Reads in binary so the bytes arrive unchanged. A file that cannot be opened yields an empty
// string, not a failure, so callers have to notice that themselves.
std::string readSource(const std::string& relative)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a test from reset records and leaves them reset, even when an ASSERT returns early.
struct GlobalsReset {
    GlobalsReset() { GlobalParams::reset(); }
    ~GlobalsReset()
    {
        // Gives up the texture handles that back the records before the records themselves are
        // reset.
        releaseFrameTextures();
        GlobalParams::reset();
    }
};

} // namespace

TEST(LocalLights, FewerThanTwoLightsInUseLeaveEverySlotAtItsStartValue)
{
    CBaseCamera cam = cameraAlongX({0, 0, 0});
    std::vector<SceneLight> alone = sunOnly();
    std::vector<SceneLight> secondFree = sunOnly();
    // The array has two entries but one light in use, so a check on the array's size alone would
    // give the wrong answer.
    secondFree.push_back(pointLight({50, 0, 0}, 1.0f));
    secondFree.back().free = 1;  // a removed light stays in the array as a free record
    for (auto* lights : {&alone, &secondFree}) {
        LocalLightBlock b;
        // Dirties a slot so that the test passes only if the selection rewrites the block even
        // when it chooses nothing.
        b.positions[3][0] = 7.0f;  // left over from an earlier frame
        selectLocalLights(*lights, cam.getFrustum(), b);
        EXPECT_EQ(b.used, 0);
        for (int k = 0; k < LocalLightBlock::kSlots; ++k)
            for (const float* v : {b.positions[k], b.diffuse[k], b.ambient[k]}) {
                EXPECT_EQ(v[0], 0.0f);
                EXPECT_EQ(v[3], 1.0f);
            }
    }
}

TEST(LocalLights, TheTenBrightestVisibleLightsFillTheSlotsBrightestFirst)
{
    CBaseCamera cam = cameraAlongX({0, 0, 0});
    std::vector<SceneLight> lights = sunOnly();
    // Sixteen lights in view with colours 0.01 .. 0.16 in a scrambled order, and a very bright one behind the camera.
    for (int i = 0; i < 16; ++i) {
        // 7 and 16 share no factor, so i * 7 mod 16 hits each rank from 0 to 15 once: i = 1 gives
        // rank 7 and colour 0.08. Array order therefore says nothing about brightness.
        const int rank = (i * 7) % 16;
        lights.push_back(pointLight({100.0f + 10.0f * i, 0, 0}, 0.01f * (rank + 1)));
    }
    // Its range is sqrt(4.5 × 0.5 × 33333.332), about 274, far too short to reach the view from x
    // = -5000. Being brighter than the other local lights, it would take slot 0 if culling failed.
    lights.push_back(pointLight({-5000, 0, 0}, 0.5f));
    lights[0].light.Diffuse = {100, 100, 100, 1};  // the sun never takes part, however bright

    LocalLightBlock b;
    selectLocalLights(lights, cam.getFrustum(), b);
    ASSERT_EQ(b.used, 10);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        // Slot k holds the light of rank 15 - k: diffuse 0.01 × (16 - k), times 10000.
        EXPECT_NEAR(b.diffuse[k][0], 100.0f * (16 - k), 1e-2f);
        EXPECT_NEAR(b.ambient[k][0], 50.0f * (16 - k), 1e-2f);
        // The factor of 10000 applies to alpha as well, while the position's w stays 1.
        EXPECT_FLOAT_EQ(b.diffuse[k][3], 10000.0f);
        EXPECT_EQ(b.positions[k][3], 1.0f);
        EXPECT_GE(b.positions[k][0], 100.0f);
    }
    int flagged = 0;
    // Counting starts at 1 to leave out the sun. The helper cleared the flags, so the sum is the
    // number of lights the selection marked.
    for (size_t i = 1; i < lights.size(); ++i) flagged += lights[i].viewStale;
    EXPECT_EQ(flagged, 10);  // only the chosen lights get their matrices rebuilt
    EXPECT_EQ(lights.back().viewStale, 0);
    // Ranges come from the colour sum: 3 × 0.5 c + 3 × c = 4.5 c.
    const float c = lights[1].light.Diffuse.r;
    // lights[1] has rank 0 and colour 0.01, so its range is sqrt(1500), about 38.7. It is not
    // among the ten chosen, which shows that ranges are worked out before the choice is made.
    EXPECT_NEAR(lights[1].light.Range, std::sqrt(4.5f * c * 33333.332f), 1e-3f);
}

TEST(LocalLights, DarkAndBrokenLightsGetNoRangeAndNoNaN)
{
    CBaseCamera cam = cameraAlongX({0, 0, 0});
    std::vector<SceneLight> lights = sunOnly();
    lights.push_back(pointLight({200, 0, 0}, 0.0f));    // black, inside the view: a point that is seen
    lights.push_back(pointLight({-1, 0, 0}, 0.0f));     // black, just behind the eye: not seen
    lights.push_back(pointLight({300, 0, 0}, -0.2f));   // a darkening light: range 0, not NaN
    lights.push_back(pointLight({400, 0, 0}, NAN));
    SceneLight far = pointLight({0, 0, 0}, 1.0f);
    // An infinite coordinate would turn into NaN or infinity in the distance tests and in the
    // uploaded block, so this light must be left out.
    far.light.Position[1] = INFINITY;
    lights.push_back(far);

    LogWatch log;
    LocalLightBlock b;
    selectLocalLights(lights, cam.getFrustum(), b);
    // The two are the black light at x = 200 and the darkening one at x = 300; the NaN colour, the
    // infinite position and the black light behind the eye drop out.
    EXPECT_EQ(b.used, 2);
    EXPECT_EQ(lights[1].light.Range, 0.0f);
    // The colour sum is 4.5 × -0.2 = -0.9, and the square root of a negative number would be NaN.
    EXPECT_EQ(lights[3].light.Range, 0.0f);
    EXPECT_EQ(b.positions[0][0], 200.0f);  // the black light's sum 0 beats the negative one
    EXPECT_EQ(b.positions[1][0], 300.0f);
    for (int k = 0; k < LocalLightBlock::kSlots; ++k)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(b.diffuse[k][c]) && std::isfinite(b.positions[k][c]));
    // Reported once per run, however many frames repeat it.
    selectLocalLights(lights, cam.getFrustum(), b);
    // Zero warnings pass too, since a report made earlier in the same process leaves nothing more
    // to log here.
    EXPECT_LE(log.warnings.size(), 1u);
}

TEST(LocalLights, UploadPointsTheGlobalArrayAtPositionDiffuseAmbientPerSlot)
{
    GlobalsReset reset;
    LocalLightBlock b;
    // One mark per vector, each in a different channel, so that swapped vectors or shifted
    // channels would both show.
    b.positions[2][0] = 1.0f;
    b.diffuse[2][1] = 2.0f;
    b.ambient[2][2] = 3.0f;
    uploadLocalLights(b, nullptr);
    const ParamValue& v = rec("vLights");
    EXPECT_TRUE(v.isArray);
    // Ten slots of three four-float vectors each.
    ASSERT_EQ(v.value.array.count, 30);
    const float* d = v.value.array.data;
    // Slot 2 starts at vector 6: its position is at float 24, the diffuse mark at 29 and the
    // ambient mark at 34.
    EXPECT_EQ(d[(3 * 2 + 0) * 4 + 0], 1.0f);
    EXPECT_EQ(d[(3 * 2 + 1) * 4 + 1], 2.0f);
    EXPECT_EQ(d[(3 * 2 + 2) * 4 + 2], 3.0f);
    // The last of the 120 floats is the ambient w of slot 9, still at its start value, so the
    // array covers unused slots too.
    EXPECT_EQ(d[(3 * 9 + 2) * 4 + 3], 1.0f);
}

TEST(GlobalFade, FixedRowsWithoutALandscape)
{
    // A null landscape has no borders to fade at. The three planes then give x + 100000, a large
    // positive distance for ordinary positions: 100005 at this eye.
    const Matrix4 m = buildGlobalFadeMatrix(cameraAlongX({5, 5, 5}), nullptr, LandscapeCellSizes{});
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m.m[r][0], 1.0f);
        EXPECT_EQ(m.m[r][1], 0.0f);
        EXPECT_EQ(m.m[r][3], 100000.0f);
    }
    EXPECT_FLOAT_EQ(m.m[3][0], 0.1f);
    EXPECT_EQ(m.m[3][3], 0.0f);
}

TEST(GlobalFade, FarPlaneAndTheTwoNearestBordersOfAKnownView)
{
    LandscapeFrameInfo land;
    land.cellsX = land.cellsZ = 64;
    land.extentX = land.extentZ = 512.0f;
    LandscapeCellSizes cells;
    cells.fadeX = cells.fadeZ = 8;  // X = Z = 512
    // Eye (100, 50, 100) looking along +x, far 1000: the far point is (1100, 50, 100), the middle (600, 50, 100).
    const Matrix4 m = buildGlobalFadeMatrix(cameraAlongX({100, 50, 100}), &land, cells);
    // The keys are the plane values at the middle point (600, 50, 100): row 1 gives -100 - 432 =
    // -532 and row 2 gives 600 - 432 = 168, so the smaller comes first. Row 0 is 0 at the far
    // point and 1000 at the eye.
    const float want[4][4] = {
        {-1, 0, 0, 1100},  // the far plane, facing the eye
        {0, 0, -1, -432},  // key -532: the z border at 512 - 80
        {1, 0, 0, -432},   // key 168: the x border at 512 - 80
        {700, 80, 80, 0},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], want[r][c], 1e-3f) << r << "," << c;
}

TEST(GlobalParams, CameraLightAndLandscapeRecords)
{
    GlobalsReset reset;
    CBaseCamera cam = cameraAlongX({10, 20, 30});
    CBaseCamera shadowCam = cameraAlongX({0, 500, 0});
    SceneLight sun;
    sun.free = 0;
    sun.light.Direction[1] = -1.0f;
    sun.light.Ambient = {0.2f, 0.4f, 0.6f, 1};
    sun.light.Diffuse = {1.0f, 0.5f, 0.25f, 1};
    sun.ambientFactor[1][0] = 2.0f;   // plants
    sun.diffuseFactor[2][2] = 4.0f;   // particles
    LandscapeFrameInfo land;
    land.cellsX = 32;
    land.cellsZ = 16;
    land.colour[1] = 0.5f;
    GlobalParamInputs in;
    in.camera = &cam;
    in.sun = &sun;
    in.shadowCamera = &shadowCam;
    in.shadowMapWidth = 2048;
    in.time = 12.5f;
    in.landscape = &land;
    in.cells.occludeX = in.cells.occludeZ = 4;
    writeGlobalParams(in);

    // The global records hold matrices transposed, so the translation sits in the last column;
    // that is why element 3 of mViewProj below is m[3][0] of the product.
    const Matrix4 view = cam.getViewMatrix().transposed();
    EXPECT_EQ(std::memcmp(rec("mView").value.floats, view.m, sizeof view.m), 0);
    EXPECT_EQ(rec("mViewProj").value.floats[3], (cam.getViewMatrix() * cam.getProjectionMatrix()).m[3][0]);
    EXPECT_EQ(rec("vViewPos").value.floats[2], 30.0f);
    // The record holds the negated light direction: a sun shining down at -1 gives +1, pointing
    // towards the light.
    EXPECT_EQ(rec("vLightDir").value.floats[1], 1.0f);
    // Light colour times the group's factor: 0.2 × 2 = 0.4 for plants, and 0.25 × 4 = 1 for the
    // particles' blue below.
    EXPECT_FLOAT_EQ(rec("vPlantAmbient").value.floats[0], 0.4f);
    EXPECT_FLOAT_EQ(rec("vParticleDiffuse").value.floats[2], 1.0f);
    // The landscape's own colour scales the sun here: 0.5 × 0.5 = 0.25 in green.
    EXPECT_FLOAT_EQ(rec("vLandDiffuse").value.floats[1], 0.25f);
    EXPECT_FLOAT_EQ(rec("vLandAmbient").value.floats[2], 0.6f);
    EXPECT_EQ(rec("vSpecular").value.floats[0], 1.0f);
    EXPECT_EQ(rec("fShadowCoeff").value.floats[0], 1.0f / 2048);
    EXPECT_EQ(rec("fTime").value.floats[0], 12.5f);
    EXPECT_EQ(rec("vInShadowColor").value.floats[0], 0.5f);
    // Reciprocals of the landscape's size, with the second one negated: 4 × 32 = 128 in x and 4 ×
    // 16 = 64 in z.
    EXPECT_FLOAT_EQ(rec("vOcludeCoeffs").value.floats[0], 1.0f / 128);
    EXPECT_FLOAT_EQ(rec("vOcludeCoeffs").value.floats[1], -1.0f / 64);

    // Without light 0 the light records keep the values of the last frame that had one.
    in.sun = nullptr;
    // Changed although the inputs no longer point at it: a writer that had kept the old pointer
    // would now give 18 instead of 0.4.
    sun.light.Ambient = {9, 9, 9, 1};
    writeGlobalParams(in);
    EXPECT_FLOAT_EQ(rec("vPlantAmbient").value.floats[0], 0.4f);
}

TEST(GlobalParams, NoLandscapeEmptyLandscapeAndNoShadowWidthStayFinite)
{
    // The rows aim at the divisions: sizes that are zero, and a product of 2^40 that has to be
    // formed in more than 32 bits to stay positive.
    const struct {
        const char* what;
        bool landscape;
        int32_t cells, cellSize, shadowWidth;
    } cases[] = {
        {"no landscape", false, 64, 4, 1024},
        {"landscape of no cells", true, 0, 4, 1024},
        {"cell size zero", true, 64, 0, 1024},
        {"products past 32 bits", true, 1 << 20, 1 << 20, 1024},
        {"shadow map width zero", true, 64, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case, so that a good value from the previous row cannot hide a record that was
        // not written.
        GlobalsReset reset;
        LogWatch log;
        CBaseCamera cam = cameraAlongX({10, 20, 30});
        CBaseCamera shadowCam = cameraAlongX({0, 500, 0});
        SceneLight sun;
        sun.free = 0;
        LandscapeFrameInfo land;
        land.cellsX = land.cellsZ = c.cells;
        GlobalParamInputs in;
        in.camera = &cam;
        in.sun = &sun;
        in.shadowCamera = &shadowCam;
        in.shadowMapWidth = c.shadowWidth;
        in.landscape = c.landscape ? &land : nullptr;
        in.cells = {c.cellSize, c.cellSize, c.cellSize, c.cellSize};
        writeGlobalParams(in);
        // Walks the parameter table instead of a list of names, so a global number added later is
        // checked without touching this test.
        for (int id = 0; id < kParamCount; ++id) {
            const EffectParamInfo& p = EffectParamTable::row(id);
            // Texture records and the light array hold pointers in the value, which make no sense
            // when read as floats.
            if (p.group != ParamGroup::Global || p.type == ParamType::Texture || id == EffectParamTable::find("vLights"))
                continue;
            for (float f : GlobalParams::get(id)->value.floats) EXPECT_TRUE(std::isfinite(f)) << p.name;
        }
        const float* o = rec("vOcludeCoeffs").value.floats;
        // A shadow map of width 0 also comes this way, as its landscape is usable. The other
        // failing rows must fall back to 1 and -1.
        if (c.landscape && c.cells > 0 && c.cellSize > 0) {
            EXPECT_GT(o[0], 0.0f);
        } else {
            EXPECT_EQ(o[0], 1.0f);
            EXPECT_EQ(o[1], -1.0f);
        }
    }
}

TEST(GlobalParams, TextureRecordsKeepTheirTexturesAliveUntilReleased)
{
    GlobalsReset reset;
    CTextureContainer container;
    const char* names[] = {"fsRT0", "FowTexture__", "ShadowMapRT", "water_reflection"};
    for (const char* n : names)
        container.addResource(TexturePtr(new CTexture(n, 8, 8, 1, gfx::D3DFMT_A8R8G8B8, 1, gfx::D3DPOOL_DEFAULT, true)), n);
    // On the heap so that it can be deleted in mid-test, taking its own handle to the reflection
    // texture with it.
    auto* land = new LandscapeFrameInfo;
    land->cellsX = land->cellsZ = 4;
    land->waterReflection = container.FindTexture("water_reflection");
    CBaseCamera cam = cameraAlongX({0, 0, 0});
    GlobalParamInputs in;
    in.camera = &cam;
    in.landscape = land;
    writeGlobalParams(in);

    // The level ends: the landscape goes and the container drops what nobody holds.
    in.landscape = nullptr;
    delete land;
    // A frame without a landscape leaves the reflection record as it was, so that record still
    // needs its texture after the delete.
    writeGlobalParams(in);
    // Drops textures that nobody but the container holds; the ones behind the records have to
    // survive this.
    container.releaseUnused();
    // The records still name live textures (a freed one would trip the address checker here).
    EXPECT_EQ(rec("tWReflection").value.texture->getName(), "water_reflection");
    EXPECT_EQ(rec("tScreen").value.texture->getName(), "fsRT0");
    EXPECT_EQ(rec("tShadowMap").value.texture->getName(), "ShadowMapRT");

    releaseFrameTextures();
    for (const char* n : {"tWReflection", "tScreen", "tShadowMap", "tWLightmap"}) EXPECT_EQ(rec(n).value.texture, nullptr) << n;
    container.releaseUnused();
    // A count of 0 proves that the release gave up every handle, as one left over would keep its
    // texture in the container.
    EXPECT_EQ(container.getCount(), 0u);
}

TEST(Fog, StatesOnlyWhenEnabled)
{
    gfx::EffectNullDevice device;
    FogSettings fog;
    fog.colour = 0x80FF4000u;
    fog.density = 0.002f;
    applyFogStates(device, fog);
    // Disabled fog writes nothing at all, not even a 0 to the enable state, so whatever the device
    // had stays in force.
    EXPECT_TRUE(device.renderStates.empty());
    fog.enabled = true;
    applyFogStates(device, fog);
    // Direct3D takes float states as the bits of a 32-bit integer; copying the bytes back recovers
    // the number. at() throws if the state was never set.
    auto asFloat = [&](uint32_t state) {
        float f;
        std::memcpy(&f, &device.renderStates.at(state), sizeof f);
        return f;
    };
    EXPECT_EQ(device.renderStates.at(gfx::D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(device.renderStates.at(gfx::D3DRS_FOGTABLEMODE), gfx::D3DFOG_EXP2);
    EXPECT_EQ(device.renderStates.at(gfx::D3DRS_FOGVERTEXMODE), gfx::D3DFOG_NONE);
    EXPECT_EQ(device.renderStates.at(gfx::D3DRS_FOGCOLOR), 0x80FF4000u);
    EXPECT_EQ(asFloat(gfx::D3DRS_FOGDENSITY), 0.002f);
    EXPECT_EQ(asFloat(gfx::D3DRS_FOGSTART), 0.0f);
    // Start and end matter to linear fog and not to the squared exponential mode, yet they are
    // written along with the density.
    EXPECT_EQ(asFloat(gfx::D3DRS_FOGEND), 2000.0f);
}

/** The game's own scene effect compiled over a null device. */
struct CommonEffectFixture {
    gfx::EffectNullDevice device;
    rendtest::MemoryFiles files;
    std::unique_ptr<EffectManager> manager;
    // Points into the manager, so it is valid only until the manager is reset.
    SemanticEffect* fx = nullptr;
    // The sources and the file reader must be in place before getEffect, which compiles from them.
    // Frame textures from earlier tests are let go first, so nothing is bound from before.
    CommonEffectFixture()
    {
        files.files["Data\\Shader\\Common.fx"] = readSource("data/Shader/Common.fx");
        files.files["Data\\Shader\\Shared.fxh"] = readSource("data/Shader/Shared.fxh");
        files.install();
        releaseFrameTextures();
        manager = std::make_unique<EffectManager>(&device, false);
        fx = manager->getEffect("Common");
    }
    ~CommonEffectFixture()
    {
        // The manager goes first, while the device it was given still exists. The reader is
        // removed last, because it serves from `files`, which dies with the fixture.
        manager.reset();
        releaseFrameTextures();
        rend::Effect::setFileReader(nullptr);
    }
    // Returns a copy, so a result stays as read when the effect is written again.
    std::vector<float> value(SemanticEffect::Semantic s) const { return *fx->getEffect()->values(fx->handle(s)); }
    float byName(const char* name) const
    {
        gfx::Effect* e = fx->getEffect();
        return (*e->values(e->getParameterByName(name)))[0];
    }
};

TEST(CommonEffect, TheSceneEffectGetsTheFramesValuesBySemanticAndByName)
{
    CommonEffectFixture f;
    ASSERT_NE(f.fx, nullptr);
    ASSERT_EQ(f.fx->name(), "Common");
    CBaseCamera cam = cameraAlongX({10, 20, 30});
    SceneLight sun;
    sun.free = 0;
    sun.light.Direction[1] = -1.0f;
    gfx::D3DMATERIAL9 material{};
    // Alpha is 0 on purpose: the effect must still receive 1, as checked below.
    material.Ambient = {0.1f, 0.2f, 0.3f, 0.0f};
    CommonParamInputs in;
    in.camera = &cam;
    in.sun = &sun;
    in.material = &material;
    in.shadowMapWidth = 512;
    in.shadowMapHeight = 256;
    in.fog = {false, 0x80FF4000u, 0.003f};
    in.luminanceFactor[0] = 0.7f;
    writeCommonEffectParams(*f.fx, in);

    using S = SemanticEffect;
    EXPECT_EQ(f.value(S::SMAPINVWIDTH)[0], 1.0f / 512);  // the width, as fShadowCoeff
    EXPECT_EQ(f.value(S::SMAPINVHEIGHT)[0], 1.0f / 256);
    // Element 12 is row 3, column 0, where the translation lies in an untransposed matrix; the
    // global records store the transpose instead.
    EXPECT_EQ(f.value(S::VIEW)[12], cam.getViewMatrix().m[3][0]);  // untransposed
    EXPECT_EQ(f.value(S::CAMERAPOS)[1], 20.0f);
    // The packed colour is alpha, red, green, blue and comes out as red, green, blue, alpha: FF is
    // 1, 40 is 64/255, 00 is 0 and 80 is 128/255.
    EXPECT_EQ(f.value(S::FOGCOLOR), (std::vector<float>{1.0f, 64 / 255.0f, 0.0f, 128 / 255.0f}));
    EXPECT_EQ(f.value(S::FOGPARAMS)[0], 0.0f);  // fog off
    // Passed on with its sign, unlike the global vLightDir, which is negated.
    EXPECT_EQ(f.value(S::LIGHTDIR)[1], -1.0f);
    EXPECT_EQ(f.value(S::MATAMBIENT), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(f.byName("gLuminanceFactor"), 0.7f);
    EXPECT_FLOAT_EQ(f.byName("gBloomSaturation"), 0.5f);
    EXPECT_FLOAT_EQ(f.byName("gBrightnessFactor"), 1.0f);

    // A zero shadow-map size leaves the reciprocal alone; fog on passes the density.
    in.shadowMapWidth = 0;
    in.fog.enabled = true;
    writeCommonEffectParams(*f.fx, in);
    // Dividing by the new width of 0 would give infinity, so the value from the first write stays.
    EXPECT_EQ(f.value(S::SMAPINVWIDTH)[0], 1.0f / 512);
    EXPECT_EQ(f.value(S::FOGPARAMS)[0], 0.003f);
}

TEST(CommonEffect, TheFresnelTextureIsRequestedOnceAndBoundFromTheNextFrame)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    CTextureContainer container;
    int reads = 0;
    // Captures the local counter by reference, so it must be uninstalled before the test returns.
    CTextureContainer::setFileReader([&](const std::string& name, std::vector<uint8_t>& bytes) {
        ++reads;
        std::string text = readSource("data/Textures/" + name);
        bytes.assign(text.begin(), text.end());
        return !text.empty();
    });
    CommonEffectFixture f;
    ASSERT_NE(f.fx, nullptr);
    const gfx::EffectHandle h = f.fx->handle(SemanticEffect::FRESNELTEXTURE);
    ASSERT_NE(h, 0u);
    CommonParamInputs in;
    // The first write asks for the texture but binds nothing yet, hence the null below; later
    // writes bind it.
    writeCommonEffectParams(*f.fx, in);
    EXPECT_EQ(f.fx->getEffect()->getTexture(h), nullptr);
    TexturePtr t = container.FindTexture(kFresnelTextureName);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getWidth(), 128);  // the file in data/ decodes
    for (int frame = 0; frame < 2; ++frame) {
        writeCommonEffectParams(*f.fx, in);
        EXPECT_EQ(f.fx->getEffect()->getTexture(h), t->getD3DTexture());
    }
    // Three writes and one read: the later frames reuse the texture they already have.
    EXPECT_EQ(reads, 1);
    CTextureContainer::setFileReader(nullptr);
}

TEST(SceneFrameParams, AFrameWritesTheSunsRecordsAndTheBrightestLocalLightsOfTheScene)
{
    scenetest::SceneFixture f;
    GlobalsReset reset;
    scenetest::TestScene scene;
    scene.setCamera(scenetest::downCamera());
    D3DLIGHT9 sun;
    sun.Direction[1] = -1.0f;
    sun.Diffuse = {0.8f, 0.8f, 0.8f, 1};
    // Added first, so it becomes record 0 and is treated as the sun.
    scene.addLight(sun);
    for (int i = 0; i < 12; ++i) {
        D3DLIGHT9 l;
        // The x coordinate doubles as the light's number, which lets the slots below be identified
        // by position.
        l.Position[0] = static_cast<float>(i);
        l.Diffuse = {0.001f * (i + 1), 0, 0, 1};
        scene.addLight(l);
    }
    CSceneManager::accumulatedTime() = 3.0f;
    scene.beginRender(true);
    scene.renderScene();
    scene.setupGlobalParams(scene.getCamera());  // as each model-instance pass does

    EXPECT_EQ(rec("vLightDir").value.floats[1], 1.0f);
    EXPECT_FLOAT_EQ(rec("vDiffuse").value.floats[0], 0.8f);
    EXPECT_EQ(rec("fTime").value.floats[0], 3.0f);
    EXPECT_EQ(rec("vOcludeCoeffs").value.floats[1], -1.0f);  // no landscape
    const ParamValue& lights = rec("vLights");
    ASSERT_TRUE(lights.isArray);
    EXPECT_EQ(lights.value.array.data[0], 11.0f);                 // slot 0: the brightest, the last added
    EXPECT_FLOAT_EQ(lights.value.array.data[4], 0.012f * 10000);  // its diffuse red
    // Red rises with i, so slots 0 to 9 hold lights 11 down to 2, and lights 0 and 1 find no room.
    EXPECT_EQ(lights.value.array.data[(3 * 9) * 4], 2.0f);         // slot 9: the tenth brightest
    EXPECT_GT(scene.getLightRecords()[12].light.Range, 0.0f);     // ranges are kept in the records
    // The clock is static and shared with other tests, so it goes back to zero.
    CSceneManager::accumulatedTime() = 0.0f;
}
