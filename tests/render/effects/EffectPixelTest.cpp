/** @file EffectPixelTest.cpp Effects on the real device: an instanced draw, and a shared semantic reaching a shader. */
#include <gtest/gtest.h>

#include <cstring>

#include "render/PostTestSupport.h"
#include "render/RenderTestSupport.h"
#include "platform/GfxTestDevice.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectSystem.h"
#include "render/draw/GfxDrawDevice.h"
#include "render/levels/LevelSceneManagers.h"

using namespace rend;

namespace {

// Colours are packed as alpha, red, green, blue from the highest byte down, so 0xFFFF0000 is
// opaque red.
constexpr uint32_t kBlack = 0xFF000000, kGreen = 0xFF00FF00, kRed = 0xFFFF0000;

// One source serves two builds. With INSTANCING defined, mWorld is an array of four matrices and
// the x of the instance input selects one, so a draw can hold at most four copies. Without it
// there is a single matrix.
const char* kInstanced = R"(FxHeader { Params { mWorld } Techs { compile Inst (); } }
#ifdef INSTANCING
float4x4 mWorld[4];
#else
float4x4 mWorld;
#endif
vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
#ifdef INSTANCING
layout(location = ATTR_BINORMAL) in vec2 inInstance;
void vsMain() { gl_Position = vec4(inPos, 1.0) * mWorld[int(inInstance.x)]; }
#else
void vsMain() { gl_Position = vec4(inPos, 1.0) * mWorld; }
#endif
}
fragment { void psMain() { tv_FragColor = vec4(0.0, 1.0, 0.0, 1.0); } }
technique Opaque < bool instanced = true; > { pass P0 { VertexShader = vsMain; PixelShader = psMain; CullMode = NONE; ZEnable = false; } }
)";

/** The real device behind the renderer's pools and effects for one test. */
struct GLRenderer {
    // Declared first and so destroyed last, because effects and draws both work on the device it
    // owns.
    std::unique_ptr<gfxtest::TestDevice> t;
    std::unique_ptr<gfx::EffectGLDevice> effects;
    std::unique_ptr<GfxDrawDevice> draws;
    rendtest::MemoryFiles files;
    explicit GLRenderer(std::unique_ptr<gfxtest::TestDevice> dev) : t(std::move(dev))
    {
        effects = std::make_unique<gfx::EffectGLDevice>(t->device.get());
        draws = std::make_unique<GfxDrawDevice>(t->device.get());
        // The global state receives plain pointers to objects this struct owns, so only one
        // instance should be alive at a time.
        DrawDevice::setCurrent(draws.get());
        Technique::setDevice(effects.get());
        Technique::createPool();
        VertexPool::init();
        files.install();
        compileRetryFlag() = true;
    }
    ~GLRenderer()
    {
        // Shut down before the effect device is deleted, so that anything released here through
        // that device still finds it.
        EffectSystem::shutdown();
        effects.reset();
    }
};

} // namespace

TEST(EffectPixels, InstancedBatchDrawsEveryCopyInOneCall)
{
    auto dev = gfxtest::TestDevice::make(8, 8);
    ASSERT_TRUE(dev) << "no OpenGL 3.3 core device";
    GLRenderer r(std::move(dev));
    r.files.files["Inst.ofx"] = kInstanced;
    rend::Effect* e = rend::Effect::get("Inst");
    ASSERT_NE(e, nullptr);
    // A quadrant-sized square at the top left (format 1: position, normal, texcoord).
    PoolRegion* v = VertexPool::allocate(4, 1);
    PoolRegion* i = IndexPool::allocate(6);
    float* p = static_cast<float*>(VertexPool::lock(0, v));
    const float quad[4][2] = {{-1, 1}, {0, 1}, {0, 0}, {-1, 0}};
    for (int k = 0; k < 4; ++k) {
        // Three position, three normal and two texture values make eight floats per vertex, hence
        // the step of k * 8 in the copy.
        float vert[8] = {quad[k][0], quad[k][1], 0.5f, 0, 0, 1, 0, 0};
        std::memcpy(p + k * 8, vert, sizeof vert);
    }
    DrawDevice::current()->unlockBuffer(v->buffer->buffer);
    uint16_t* ix = static_cast<uint16_t*>(IndexPool::lock(i));
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(ix, idx, sizeof idx);
    DrawDevice::current()->unlockBuffer(i->buffer->buffer);
    {
        // The inner scope destroys the geometry, material and technique references before the pool
        // regions are released at the end.
        Geometry g;
        g.addStream(v);
        g.setIndexRegion(i);
        EffectMaterial m;
        m.init("m", e);
        TechniqueRef refs[2];
        // Each reference keeps a pointer to its matrix here, and the queue is given the address of
        // the reference, so both arrays must outlive the flushes.
        float worlds[2][16] = {};
        for (int k = 0; k < 2; ++k) {
            // Elements 0, 5, 10 and 15 form the diagonal, giving an identity matrix before the
            // offset is written.
            for (int d = 0; d < 4; ++d) worlds[k][d * 5] = 1;
            worlds[k][12] = static_cast<float>(k);        // the second copy one quadrant right and down
            worlds[k][13] = -static_cast<float>(k);
            rend::Effect::buildTechniqueRef(refs[k], &m);
            refs[k].objectParams[0] = {worlds[k], 1};
            DrawQueue::instance().append(&g, &refs[k]);
        }
        gfx::Device* d = r.t->device.get();
        d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        // Read after the clear so that only the flush is counted. Two queued references must then
        // raise the count by one.
        uint64_t before = d->drawCount();
        DrawQueue::instance().flush(kOpaque, true);
        EXPECT_EQ(d->drawCount() - before, 1u);
        d->SetProgram(nullptr);
        r.t->read();
        // On the 8x8 target the first copy covers columns and rows 0 to 3 and the second 4 to 7.
        // So (1, 1) and (5, 5) are green while the other two quadrants keep the clear colour.
        EXPECT_EQ(r.t->at(1, 1), kGreen);
        EXPECT_EQ(r.t->at(5, 5), kGreen);
        EXPECT_EQ(r.t->at(5, 1), kBlack);
        EXPECT_EQ(r.t->at(1, 5), kBlack);

        // A simulated loss and reset: pools and compiled techniques keep working.
        d->simulateLostDevice();
        // Direct3D 9 requires resources in the default pool to be released before Reset, so the
        // loss is announced first and the restore follows only after Reset has succeeded.
        EffectSystem::onLostDevice();
        gfx::D3DPRESENT_PARAMETERS pp = d->presentParameters();
        ASSERT_EQ(d->Reset(&pp), gfx::D3D_OK);
        EffectSystem::onResetDevice();
        // The references are queued again without being rebuilt, so the technique choice stored in
        // them has to survive the reset.
        for (auto& ref : refs) DrawQueue::instance().append(&g, &ref);
        // Without this clear, green left over from the first draw could satisfy the checks below.
        d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        DrawQueue::instance().flush(kOpaque, true);
        d->SetProgram(nullptr);
        r.t->read();
        EXPECT_EQ(r.t->at(1, 1), kGreen);
        EXPECT_EQ(r.t->at(5, 5), kGreen);
    }
    VertexPool::release(v);
    IndexPool::release(i);
}

TEST(EffectPixels, SharedSemanticSetOnTheSceneEffectReachesAnotherEffect)
{
    auto dev = gfxtest::TestDevice::make(4, 4);
    ASSERT_TRUE(dev) << "no OpenGL 3.3 core device";
    GLRenderer r(std::move(dev));
    // The shared body uses gMat without declaring it; each file puts its own declaration in front.
    const char* body = R"(
vertex { layout(location = ATTR_POSITION) in vec3 inPos; void vs() { gl_Position = vec4(inPos, 1.0); } }
fragment { void ps() { tv_FragColor = gMat; } }
technique T0 { pass P0 { VertexShader = vs; PixelShader = ps; CullMode = NONE; ZEnable = false; } }
)";
    // The default effect has a blue gMat that is not shared, so a fallback to it could not pass
    // for the expected red.
    r.files.files["Data\\Shader\\Default.fx"] = std::string("float4 gMat = {0, 0, 1, 1};\n") + body;
    r.files.files["Data\\Shader\\Common.fx"] = std::string("shared float4 gMat : MATDIFFUSE;\n") + body;
    r.files.files["Data\\Shader\\Tint.fx"] = std::string("shared float4 gMat : MATDIFFUSE;\n") + body;
    // Declared after r and so destroyed before it, while the effect device still exists.
    EffectManager m(r.effects.get(), true);
    SemanticEffect* common = m.getEffect("Common");
    SemanticEffect* tint = m.getEffect("Tint");
    ASSERT_NE(tint, m.getDefaultEffect());
    const float red[4] = {1, 0, 0, 1};
    // Red is set on Common only. Tint never receives a value directly, so red pixels prove the
    // sharing.
    EXPECT_EQ(common->setVector(SemanticEffect::MATDIFFUSE, red), kOk);
    gfx::Device* d = r.t->device.get();
    d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    gfx::Effect* fx = tint->getEffect();
    unsigned passes = 0;
    ASSERT_TRUE(fx->begin(&passes, 0));
    ASSERT_EQ(passes, 1u);
    ASSERT_TRUE(fx->beginPass(0));
    // The commit belongs between beginPass and the draw: outside a pass it reports failure, and
    // after the draw the values would come too late.
    tint->commitChanges();
    // An oversized triangle: its long edge runs along x + y = 2 and touches the corner (1, 1), so
    // the whole target is covered.
    const float tri[3][3] = {{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}};
    d->SetFVF(gfx::D3DFVF_XYZ);
    d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 1, tri, sizeof tri[0]);
    fx->endPass();
    fx->end();
    d->SetProgram(nullptr);
    r.t->read();
    EXPECT_EQ(r.t->at(1, 1), kRed);
    EXPECT_EQ(r.t->at(3, 3), kRed);
}

TEST(EffectPixels, DrawsAfterAnEffectEndsUseTheFixedFunctionPath)
{
    auto dev = gfxtest::TestDevice::make(4, 4);
    ASSERT_TRUE(dev) << "no OpenGL 3.3 core device";
    GLRenderer r(std::move(dev));
    r.files.files["Data\\Shader\\Default.fx"] = R"(
vertex { layout(location = ATTR_POSITION) in vec3 inPos; void vs() { gl_Position = vec4(inPos, 1.0); } }
fragment { void ps() { tv_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } }
technique T0 { pass P0 { VertexShader = vs; PixelShader = ps; CullMode = NONE; ZEnable = false; } }
)";
    EffectManager m(r.effects.get(), true);
    gfx::Effect* fx = m.getDefaultEffect()->getEffect();
    gfx::Device* d = r.t->device.get();
    d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    unsigned passes = 0;
    ASSERT_TRUE(fx->begin(&passes, 0));
    ASSERT_TRUE(fx->beginPass(0));
    // The pass is opened and closed without a draw. If its program stayed bound, the next draw
    // would not show the green of its vertices.
    fx->endPass();
    fx->end();

    // A screen-space triangle in its own vertex colour, drawn with no effect.
    struct V { float x, y, z, rhw; uint32_t colour; };
    // These are pixel coordinates. The long edge runs along x + y = 11, while the far corner of
    // the 4x4 target has a sum of only 8, so every pixel is covered.
    const V tri[3] = {{-1, -1, 0.5f, 1, kGreen}, {12, -1, 0.5f, 1, kGreen}, {-1, 12, 0.5f, 1, kGreen}};
    // Culling and depth testing are off, so neither winding nor old depth values can decide the
    // result.
    d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
    d->SetFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE);
    d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 1, tri, sizeof tri[0]);
    r.t->read();
    EXPECT_EQ(r.t->at(1, 1), kGreen);
}

TEST(EffectPixels, ShippedShadersCompileAndLink)
{
    auto dev = gfxtest::TestDevice::make(4, 4);
    ASSERT_TRUE(dev) << "no OpenGL 3.3 core device";
    GLRenderer r(std::move(dev));
    // The game's own files, by bare name, as the file system answers them.
    rend::Effect::setFileReader(rendtest::readShippedShader);
    rendtest::LogWatch log;
    // The flag changes the macros, so each setting can compile different branches of the same
    // files.
    for (bool depth : {true, false}) {
        EffectManager m(r.effects.get(), depth);
        SemanticEffect* fallback = m.getDefaultEffect();
        ASSERT_NE(fallback, nullptr);
        for (const char* name : {"Common", "LandWater", "ShadowMap"}) {
            SCOPED_TRACE(name);
            // A failed load answers with the fallback, so a differing pointer is the sign of
            // success.
            EXPECT_NE(m.getEffect(name), fallback);
        }
        // Everything the level scene managers load up front links on a real device.
        for (const auto* list : {&levels::strategicPreloadEffects(), &levels::tacticPreloadEffects()})
            for (const std::string& name : *list) {
                SCOPED_TRACE(name);
                EXPECT_NE(m.getEffect(name), fallback);
            }
        SemanticEffect* common = m.getEffect("Common");
        for (const char* t : {"FadeOut", "AddGlow", "AddGlow2", "ToneMap", "HBlur", "VBlur", "Summa", "FogOfWarWithBump"}) {
            // An unknown technique name gives a zero handle, so the handle is tested before it is
            // validated.
            gfx::EffectHandle h = common->getEffect()->getTechniqueByName(t);
            EXPECT_TRUE(h && common->getEffect()->validateTechnique(h)) << t;
        }
        EXPECT_NE(common->handle(SemanticEffect::SHADOWMAP), 0);
        EXPECT_NE(common->handle(SemanticEffect::LOCALLIGHTPOS), 0);
    }
    for (const char* name : {"debug", "model", "model+INSTANCING"}) {
        SCOPED_TRACE(name);
        rend::Effect* e = rend::Effect::get(name);
        ASSERT_NE(e, nullptr);
        for (int perm = 0; perm < e->permutationCount(); ++perm) {
            // A permutation is requested by its complement: number 0 becomes -1 and number 1
            // becomes -2. The same variable is then used to look up the instance.
            int32_t field = ~perm;
            ASSERT_TRUE(rend::Effect::getTechnique(e, field, true));
            EXPECT_TRUE(e->instance(field)->hasCategory(kOpaque));
        }
    }
    rend::Effect* inst = rend::Effect::get("model+INSTANCING");
    std::vector<int> positions(inst->techs().size(), 0);
    // Positions are indexed by a switch's place in this effect's own list, not by its table id, so
    // id 20 is translated first.
    positions[size_t(inst->techsPosition(20))] = 1;  // SATURATION_FACTOR true: its array is bound too
    int32_t field = ~inst->encode(positions);
    rend::Effect::getTechnique(inst, field, true);
    bool annotated = false;
    Technique* t = inst->instance(field);
    // Both parts are needed: the annotation has to exist and its value has to be true.
    EXPECT_TRUE(t->effect(kOpaque)->getAnnotationBool(t->techniqueHandle(kOpaque), "instanced", annotated) && annotated);
    EXPECT_EQ(t->bindings(kOpaque, ParamGroup::Object).size(), 2u);   // mWorld and fSaturation arrays
    // Covers the whole test. The streamed text is evaluated only on failure, so an empty list is
    // never indexed.
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];
}
