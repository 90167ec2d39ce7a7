/** @file EffectManagerTest.cpp The effect cache, its fallback, semantic handles, commits and scene lights. */
#include <gtest/gtest.h>

#include <cmath>

#include "render/RenderTestSupport.h"
#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "render/effects/EffectManager.h"
#include "render/effects/SceneLight.h"

using namespace rend;
using rendtest::LogWatch;
using rendtest::MemoryFiles;

namespace {

std::string semanticEffect(const std::string& params, const std::string& used, const std::string& techniques = "")
{
    return params + "\nvertex { layout(location = ATTR_POSITION) in vec3 p; void vs() { gl_Position = vec4(p, 1.0)" + used +
           "; } }\nfragment { void ps() { tv_FragColor = vec4(1.0); } }\n" +
           (techniques.empty() ? "technique T0 { pass P0 { VertexShader = vs; PixelShader = ps; } }\n" : techniques);
}

// Tests declare this before their EffectManager, so the manager is destroyed first, while the
// device it was given still exists.
struct ManagerFixture {
    gfx::EffectNullDevice device;
    MemoryFiles files;
    ManagerFixture()
    {
        files.install();
        // The flag is shared by the whole process. False means the single retry is still to come,
        // so a test starting here sees its first failure as the first of the process.
        compileRetryFlag() = false;
        // The effect getEffect answers with when another one cannot be loaded. A test that wants
        // no fallback has to remove it after construction.
        files.files["Data\\Shader\\Default.fx"] = semanticEffect("float4x4 mW : WORLD;", " * mW");
    }
    ~ManagerFixture()
    {
        // A destructor body runs before the members are destroyed, so the reader is taken out
        // while files still exists.
        rend::Effect::setFileReader(nullptr);
        compileRetryFlag() = false;
        // The variable is global and one test sets it to "Live", so it is put back for the tests
        // that follow.
        cvars::debugShaders->setString("");
    }
};

void translation(float m[16], float x, float y, float z)
{
    // In a flat 4x4 array the diagonal is at 0, 5, 10 and 15, the multiples of 5. The translation
    // sits in elements 12 to 14, the last row, which fits vectors multiplied from the left.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.f : 0.f;
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

} // namespace

TEST(EffectManager, CachesByNameAndFallsBackToDefault)
{
    ManagerFixture f;
    LogWatch log;
    f.files.files["Data\\Shader\\Unit.fx"] = semanticEffect("float4x4 mW : world;", " * mW",
        "technique A { pass P0 { VertexShader = vs; PixelShader = ps; } }\ntechnique B { pass P0 { VertexShader = vs; PixelShader = ps; } }\n");
    // Passing true makes the manager define the depth texture macro checked below. With false the
    // macro is absent, which the #error case of the next test depends on.
    EffectManager m(&f.device, true);
    // The second argument is a technique index, so 1 picks B, the second technique in the text.
    SemanticEffect* a = m.getEffect("Unit", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getEffect()->getTechniqueDesc(a->technique())->name, "B");
    EXPECT_EQ(m.getEffect("Unit", 0), a);            // the first request's technique index stays
    EXPECT_NE(a->handle(SemanticEffect::WORLD), 0);  // semantics compare without case
    // A handle of 0 means that the effect declares no parameter with that semantic.
    EXPECT_EQ(a->handle(SemanticEffect::VIEW), 0);
    ASSERT_EQ(m.macros().size(), 1u);
    EXPECT_EQ(m.macros()[0].name, "__SUPPORT_DEPTH_TEXTURES__");

    // The first failure of the process is retried once, later ones are not; each request logs again.
    SemanticEffect* d = m.getEffect("Missing");
    // A failed load returns the default object itself, not null and not a copy, so callers can
    // detect the fallback by comparing pointers.
    EXPECT_EQ(d, m.getDefaultEffect());
    EXPECT_EQ(d->name(), "Default");
    EXPECT_TRUE(compileRetryFlag());
    EXPECT_EQ(m.getEffect("Missing"), d);
    // Two failing requests give exactly two entries, so the retry inside the first request adds
    // none of its own.
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("Failed to load effect file: Missing"), std::string::npos);

    f.files.files["Data\\Shader\\Broken.fx"] = "technique { ";
    EXPECT_EQ(m.getEffect("Broken"), d);
    EXPECT_NE(log.errors.back().find("Failed to load effect file: BrokenBroken.fx line 1"), std::string::npos) << log.errors.back();
}

TEST(EffectManager, RefusesBadEffectsWithFileAndLine)
{
    const struct { const char* what; std::map<std::string, std::string> files; const char* error; } cases[] = {
        {"unknown declaration", {{"Data\\Shader\\Bad.fx", "float4 a;\nunknown b;"}}, "Bad.fx line 2: unknown declaration \"unknown\""},
        {"missing include", {{"Data\\Shader\\Bad.fx", "\n#include \"Nowhere.fxh\""}}, "Bad.fx line 2: cannot open include \"Nowhere.fxh\""},
        {"include cycle", {{"Data\\Shader\\Bad.fx", "#include \"A.fxh\""}, {"Data\\Shader\\A.fxh", "\n\n#include \"Bad.fx\""}},
         "A.fxh line 3: include \"Bad.fx\" includes itself"},
        {"include leaving the folder", {{"Data\\Shader\\Bad.fx", "#include \"../x.fxh\""}}, "leaves the shader folder"},
        {"unbalanced if", {{"Data\\Shader\\Bad.fx", "#ifdef X\nfloat4 a;"}}, "Bad.fx line 1: #if without #endif"},
        {"four passes", {{"Data\\Shader\\Bad.fx", semanticEffect("", "", "technique T { pass a { VertexShader = vs; PixelShader = ps; } "
            "pass b { VertexShader = vs; PixelShader = ps; } pass c { VertexShader = vs; PixelShader = ps; } "
            "pass d { VertexShader = vs; PixelShader = ps; } }")}}, "more than 3 passes"},
        {"unknown render state", {{"Data\\Shader\\Bad.fx", semanticEffect("", "", "technique T { pass a { VertexShader = vs; PixelShader = ps; Zenabled = 1; } }")}},
         "unknown render state \"Zenabled\""},
        {"bad state value", {{"Data\\Shader\\Bad.fx", semanticEffect("", "", "technique T { pass a { VertexShader = vs; PixelShader = ps; CullMode = SIDEWAYS; } }")}},
         "\"SIDEWAYS\" is no value of \"CullMode\""},
        {"oversize array", {{"Data\\Shader\\Bad.fx", "float4 a[100000];"}}, "array size of \"a\" must be 1 to 4096"},
        {"missing entry function", {{"Data\\Shader\\Bad.fx", semanticEffect("", "", "technique T { pass a { VertexShader = nothing; PixelShader = ps; } }")}},
         "vertex entry \"nothing\" is not defined"},
        {"unknown semantic", {{"Data\\Shader\\Bad.fx", semanticEffect("float4 a : WORLD;\nfloat4 b : WROLD;", " * a.x * b.x")}},
         "Failed to load effect file: Bad Bad.fx line 2: unknown semantic \"WROLD\""},
        {"#error in the active branch", {{"Data\\Shader\\Bad.fx", "#ifndef __SUPPORT_DEPTH_TEXTURES__\n#error needs depth textures\n#endif"}},
         "Bad.fx line 2: #error needs depth textures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps files such as A.fxh from reaching the next one.
        ManagerFixture f;
        // Set after the fixture has cleared it, so the failure is not retried.
        compileRetryFlag() = true;
        for (const auto& [n, t] : c.files) f.files.files[n] = t;
        LogWatch log;
        EffectManager m(&f.device, false);
        EXPECT_EQ(m.getEffect("Bad"), m.getDefaultEffect());
        // An assertion rather than an expectation, because the next line indexes the first entry.
        // The exact count also shows that the fallback itself loaded without an error.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.error), std::string::npos) << log.errors[0];
    }
}

TEST(EffectManager, DebugShadersRebuildsOneNameAndKeepsTheOldObject)
{
    ManagerFixture f;
    f.files.files["Data\\Shader\\Live.fx"] = semanticEffect("float4x4 mW : WORLD;", " * mW");
    f.files.files["Data\\Shader\\Other.fx"] = semanticEffect("", "");
    EffectManager m(&f.device, false);
    SemanticEffect* first = m.getEffect("Live");
    SemanticEffect* other = m.getEffect("Other");
    // From here a request for "Live" builds a new object instead of answering from the cache.
    // Other names are still cached, as the check on Other shows.
    cvars::debugShaders->setString("Live");
    SemanticEffect* second = m.getEffect("Live");
    EXPECT_NE(second, first);
    EXPECT_NE(first->getEffect(), nullptr);   // still alive for its holders
    EXPECT_EQ(m.getEffect("Other"), other);
    // Both device calls are made while the replaced object and its successor exist together.
    EXPECT_EQ(m.onLostDevice(), kOk);
    EXPECT_EQ(m.onResetDevice(), kOk);
}

// Callers can rely on a non-null effect only while Default.fx loads. Without it the fallback fails
// too and the answer is null.
TEST(EffectManager, WithoutDefaultTheAnswerIsNull)
{
    ManagerFixture f;
    f.files.files.clear();
    LogWatch log;
    EffectManager m(&f.device, false);
    EXPECT_EQ(m.getEffect("Anything"), nullptr);
    EXPECT_TRUE(log.errorContains("EffectManager::getEffect: Cant get default effect!!!"));
}

TEST(SemanticEffect, CommitBuildsDerivedMatricesFromPoolValues)
{
    ManagerFixture f;
    // The shared parameters have the same names here and in the object's effect, which is how a
    // value set on one becomes visible in the other.
    f.files.files["Data\\Shader\\Common.fx"] = semanticEffect("shared float4x4 mVP : VIEWPROJ; shared float4x4 mL : LIGHTVIEWPROJTEX;", " * mVP * mL");
    f.files.files["Data\\Shader\\Obj.fx"] = semanticEffect(
        "float4x4 mW : WORLD; shared float4x4 mVP : VIEWPROJ; float4x4 mWVP : WORLDVIEWPROJ; shared float4x4 mL : LIGHTVIEWPROJTEX;"
        "float4x4 mS : SHADOWMAPMATRIX; float sW : SMAPINVWIDTH;", " * mW * mVP * mWVP * mL * mS * sW");
    f.files.files["Data\\Shader\\NoWvp.fx"] = semanticEffect(
        "float4x4 mW : WORLD; shared float4x4 mVP : VIEWPROJ; shared float4x4 mL : LIGHTVIEWPROJTEX; float4x4 mS : SHADOWMAPMATRIX;",
        " * mW * mVP * mL * mS");
    EffectManager m(&f.device, false);
    SemanticEffect* common = m.getEffect("Common");
    SemanticEffect* obj = m.getEffect("Obj");
    float vp[16], l[16], w[16], out[16];
    translation(vp, 1, 2, 3);
    translation(l, 10, 0, 0);
    translation(w, 100, 0, 0);
    // Per-frame values go to the scene effect only; the object's effect sees them through the pool.
    EXPECT_EQ(common->setMatrix(SemanticEffect::VIEWPROJ, vp), kOk);
    EXPECT_EQ(common->setMatrix(SemanticEffect::LIGHTVIEWPROJTEX, l), kOk);
    EXPECT_EQ(obj->setWorldMatrix(w, true), kOk);
    EXPECT_EQ(obj->setWorldMatrix(w, false), kOk);   // the last flag counts
    // The result is ignored because a commit outside a pass reports failure, as shown further
    // down. The derived matrices are built regardless.
    obj->commitChanges();
    obj->getEffect()->getMatrix(obj->handle(SemanticEffect::WORLDVIEWPROJ), out);
    // With the flag last set to false the commit leaves the derived matrix alone, so x is still 0
    // instead of 101.
    EXPECT_EQ(out[12], 0.f);
    EXPECT_EQ(obj->setWorldMatrix(w, true), kOk);
    obj->commitChanges();
    obj->getEffect()->getMatrix(obj->handle(SemanticEffect::WORLDVIEWPROJ), out);
    // Multiplying pure translations adds their offsets: x is 100 from the world plus 1 from the
    // view projection, and y is 0 plus 2.
    EXPECT_EQ(out[12], 101.f);
    EXPECT_EQ(out[13], 2.f);
    obj->getEffect()->getMatrix(obj->handle(SemanticEffect::SHADOWMAPMATRIX), out);
    // World times light matrix: 100 plus 10.
    EXPECT_EQ(out[12], 110.f);
    // The effect stores the reciprocal of the width, so zero is refused. For 512 the result is
    // 1/512, a power of two that a float holds exactly, which allows the exact comparison below.
    EXPECT_EQ(obj->setShadowMapWidth(0), kFail);
    EXPECT_EQ(obj->setShadowMapWidth(512), kOk);
    EXPECT_EQ(obj->setShadowMapHeight(512), kFail);   // no SMAPINVHEIGHT in this effect
    EXPECT_EQ((*obj->getEffect()->values(obj->handle(SemanticEffect::SMAPINVWIDTH)))[0], 1.f / 512);
    // Without WORLDVIEWPROJ only the shadow matrix is built; without WORLD nothing, but the commit still happens.
    SemanticEffect* nowvp = m.getEffect("NoWvp");
    nowvp->setWorldMatrix(w, true);
    EXPECT_EQ(nowvp->commitChanges(), kFail);   // not inside a pass: the commit itself reports failure
    nowvp->getEffect()->getMatrix(nowvp->handle(SemanticEffect::SHADOWMAPMATRIX), out);
    EXPECT_EQ(out[12], 110.f);
    // Common declares no WORLD parameter, so there is nothing to set.
    EXPECT_EQ(common->setWorldMatrix(w, true), kFail);
}

TEST(SceneLight, MatricesFollowTheirInputs)
{
    SceneLight s;
    EXPECT_EQ(s.light.Range, 200.f);
    EXPECT_EQ(s.light.Type, 0u);
    D3DLIGHT9 l;
    l.Type = 3;
    l.Position[1] = 100;
    l.Direction[2] = 1;
    s.setLight(l);
    // Width and height differ so that swapped axes would show: the x offset is 0.5 + 0.5/2048,
    // about 0.500244, and the y offset 0.5 + 0.5/1024, about 0.500488.
    s.setShadowMapSize(2048, 1024);
    const gfx::D3DMATRIX& adj = s.getTextureAdjust();
    EXPECT_FLOAT_EQ(adj.m[3][0], 0.5f + 0.5f / 2048);
    EXPECT_FLOAT_EQ(adj.m[3][1], 0.5f + 0.5f / 1024);
    // The y scale is negative because clip space y points up while texture rows run down.
    EXPECT_FLOAT_EQ(adj.m[1][1], -0.5f);
    // The order matters with row vectors: a point goes into the light's clip space first and from
    // there into texture coordinates.
    gfx::D3DMATRIX expect = multiply(s.getViewProjection(), s.getTextureAdjust());
    const gfx::D3DMATRIX& sh = s.getShadowMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(sh.m[i][j], expect.m[i][j]);
    // The eye maps to the view origin; a point 10 along the direction lies at view z 10.
    const gfx::D3DMATRIX& v = s.getView();
    // This is the y component of the eye (0, 100, 0) after the view transform. With m[1][1] at 1,
    // m[3][1] has to be -100.
    EXPECT_NEAR(v.m[3][1] + 100 * v.m[1][1], 0.f, 1e-4);
    // An orthographic volume: the x scale is 2/100 = 0.02 and the depth scale 1/(101 - 1) = 0.01.
    s.setShadowVolume(100, 100, 1, 101);
    EXPECT_FLOAT_EQ(s.getProjection().m[0][0], 0.02f);
    EXPECT_FLOAT_EQ(s.getProjection().m[2][2], 0.01f);
    // A size of zero drops the half-texel term instead of dividing by zero, leaving exactly 0.5.
    s.setShadowMapSize(0, 0);
    EXPECT_FLOAT_EQ(s.getTextureAdjust().m[3][0], 0.5f);
    float in[4], out[4];
    s.getShadowColours(in, out);
    EXPECT_EQ(out[0], 0.5f);
}
