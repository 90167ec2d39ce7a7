/** @file EffectFileTest.cpp Reading ".ofx" headers, permutations, macro lists and shared compiles. */
#include <gtest/gtest.h>

#include "render/RenderTestSupport.h"
#include "render/effects/EffectParams.h"

using namespace rend;
using rendtest::LogWatch;
using rendtest::RenderFixture;

namespace {

// Feeds effect text to rend::Effect and checks the parsed header, the error messages, the
// permutation numbers, the macro lists and the sharing of compiled results. header() puts a Params
// list and a Techs block in front of this body, and the text must be stored in the fixture before
// Effect::get asks for it. From there buildTechniqueRef turns a material's selections into the
// complement of a permutation index, and getTechnique replaces that number with an instance slot,
// compiling at once if told to.
const char* kBody = R"(
float4x4 mWorld;
shared float4x4 mViewProj;
sampler2D tAlbedo { MinFilter = LINEAR; };
vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
void vsMain() { gl_Position = vec4(inPos, 1.0) * mWorld * mViewProj; }
}
fragment {
void psMain() { tv_FragColor = texture(tAlbedo, vec2(0.0)); }
}
technique Opaque { pass P0 { VertexShader = vsMain; PixelShader = psMain; ZEnable = true; } }
)";

std::string header(const std::string& techs, const std::string& params = "mWorld, tAlbedo")
{
    return "FxHeader {\n Params { " + params + " }\n Techs {\n" + techs + "\n }\n}\n" + kBody;
}

} // namespace

TEST(EffectFile, ReadsValidHeaders)
{
    // The permutation count is the product of the value counts: two values times three give 6, and
    // no switches give 1. Conditions in parentheses add nothing to it, and a compile statement may
    // name switches that the block does not declare.
    const struct { const char* what; std::string text; int perms; int techs; int compiles; } cases[] = {
        {"no switches", header("compile Model ();"), 1, 0, 1},
        {"two switches", header("USE_NORMALMAP true, not_used { }\nNUM_LIGHTS 0, 1, 2 { }\ncompile Model (USE_NORMALMAP, NUM_LIGHTS);"), 6, 2, 1},
        {"conditions and closing braces", header("NUM_LIGHTS 0 (WITH_SHADOWMAP, USE_VC), 1 { }\n} compile Model (WITH_SHADOWMAP);"), 2, 1, 1},
        {"numeric value names", header("SHADER_VERSION 11, 20, 30 { }\ncompile Model (SHADER_VERSION);"), 3, 1, 1},
        {"two compile statements", header("compile Model (); compile Model (NUM_LIGHTS);"), 1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        LogWatch log;
        f.files.files["Model.ofx"] = c.text;
        rend::Effect* e = rend::Effect::get("Model");
        ASSERT_NE(e, nullptr) << (log.errors.empty() ? "" : log.errors[0]);
        EXPECT_EQ(e->permutationCount(), c.perms);
        EXPECT_EQ(static_cast<int>(e->techs().size()), c.techs);
        EXPECT_EQ(static_cast<int>(e->compiles().size()), c.compiles);
        EXPECT_TRUE(log.errors.empty());
        // Source 0 is the effect text after the brace that closes the header.
        EXPECT_EQ(e->sources()[0].text[e->sources()[0].start - 1], '}');
    }
}

TEST(EffectFile, RefusesBrokenHeadersWithFileAndLine)
{
    // The rows about limits go one past them: 17 material parameters where 16 fit, 5 object
    // parameters for 4, 9 values for 8, and 5 conditions or compile statements for 4.
    const struct { const char* what; std::string text; const char* error; } cases[] = {
        {"no FxHeader", "Header { }", "\"Bad.ofx\" line 1: expected \"FxHeader\""},
        {"no brace after FxHeader", "FxHeader Params", "Wrong Fx header format in file:Bad.ofx, line 1"},
        {"no Params", "FxHeader {\n Techs { compile Bad (); } }", "Wrong Fx header format in file:Bad.ofx, line 2"},
        {"Params without brace", "FxHeader { Params mWorld }", "Wrong params block in effect file:Bad.ofx"},
        {"Params never closed", "FxHeader { Params { mWorld", "Wrong params block in effect file:Bad.ofx"},
        {"no Techs", "FxHeader { Params { } Other { } }", "Wrong Fx header format in file:Bad.ofx"},
        {"header never closed", "FxHeader { Params { } Techs { compile Bad (); ", "Wrong Fx header format in file:Bad.ofx"},
        {"unknown switch", header("NO_SUCH 1 { }\ncompile Bad ();").c_str(), "line 4: unknown technique parameter \"NO_SUCH\""},
        {"undeclared value", header("NUM_LIGHTS 0, 7 { }\ncompile Bad ();").c_str(), "\"7\" is no value of \"NUM_LIGHTS\""},
        {"condition with two values", header("NUM_LIGHTS 0 (LOD_NUM) { }\ncompile Bad ();").c_str(), "condition \"LOD_NUM\" is no boolean switch"},
        {"value not followed by punctuation", header("NUM_LIGHTS 0 1 { }\ncompile Bad ();").c_str(), "expected punctuation after value \"0\""},
        {"missing source", header("compile Missing ();").c_str(), "source file \"Missing.ofx\" not found"},
        {"unknown switch in compile", header("compile Bad (NO_SUCH);").c_str(), "unknown technique parameter \"NO_SUCH\" in a compile"},
        {"compile without semicolon", header("compile Bad () compile").c_str(), "expected \";\""},
        {"no compile", header("NUM_LIGHTS 0 { }").c_str(), "no \"compile\" statement"},
        {"17 material parameters", header("compile Bad ();", "tAlbedo tCubemap tNormalmap tDetail tLightmap tHeightmap vShakeParams vMatProp "
              "tDiffLayer0 tDiffLayer1 tDiffLayer2 tDiffLayer3 tReflection tGradient vDeepColor vShallowColor vReflectionColor").c_str(),
         "more than 16 material parameters"},
        {"5 object parameters", header("compile Bad ();", "mWorld mTotal mWorldInv vTexTr vInstData").c_str(), "more than 4 object parameters"},
        {"9 values", header("QUALITY low, medium, high, not_used, not_used, not_used, not_used, not_used, not_used { }\ncompile Bad ();").c_str(),
         "more than 8 values"},
        {"declared twice", header("LOD_NUM 0 { }\nLOD_NUM 1 { }\ncompile Bad ();").c_str(), "declared twice"},
        {"5 conditions", header("LOD_NUM 0 (USE_VC, NO_ALPHA, AS_PLANT, USE_NORMALMAP, WITH_SHADOWMAP) { }\ncompile Bad ();").c_str(), "more than 4 conditions"},
        {"5 compile statements", header("compile Bad (); compile Bad (); compile Bad (); compile Bad (); compile Bad ();").c_str(),
         "more than 4 compile statements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        LogWatch log;
        f.files.files["Bad.ofx"] = c.text;
        EXPECT_EQ(rend::Effect::get("Bad"), nullptr);
        // A refused effect must not keep a position in the table.
        EXPECT_EQ(rend::Effect::count(), 0);
        // Reading stops at the first fault, so one broken header logs one error. The assertion
        // also guards the access to errors[0] below.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.error), std::string::npos) << log.errors[0];
    }
}

TEST(EffectFile, MissingFileFailsQuietlyAndNamesAreLimited)
{
    RenderFixture f;
    LogWatch log;
    // A missing file gives null and no log entry, in contrast to a file that exists and is broken.
    EXPECT_EQ(rend::Effect::get("Nothing"), nullptr);
    EXPECT_TRUE(log.errors.empty());
    f.files.files["Model.ofx"] = header("compile Model ();");
    // "Model+" and 60 letters make 66 characters, three more than allowed.
    EXPECT_EQ(rend::Effect::get("Model+" + std::string(60, 'X')), nullptr);
    EXPECT_TRUE(log.errorContains("longer than 63 characters"));
}

TEST(EffectFile, EffectTableHoldsThirtyTwoEffects)
{
    RenderFixture f;
    LogWatch log;
    f.files.files["Model.ofx"] = header("compile Model ();");
    // The suffixes make 32 different effects out of one file, since an effect is identified by its
    // full name.
    for (int i = 0; i < rend::Effect::kMaxEffects; ++i) ASSERT_NE(rend::Effect::get("Model+M" + std::to_string(i)), nullptr);
    EXPECT_EQ(rend::Effect::get("Model+Overflow"), nullptr);
    EXPECT_TRUE(log.errorContains("all 32 effect positions are taken"));
    // A full table still finds the effects it has; positions follow the order in which they were
    // first requested.
    EXPECT_EQ(rend::Effect::get("Model+M3")->index(), 3);
}

TEST(EffectFile, BaseNameAndInstancingVariantAreTwoEffects)
{
    RenderFixture f;
    f.files.files["Model.ofx"] = header("compile Model ();");
    rend::Effect* a = rend::Effect::get("Model");
    rend::Effect* b = rend::Effect::get("Model+INSTANCING");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->index(), 0);
    EXPECT_EQ(b->index(), 1);
    // Asking for a known name again returns the same object and takes no further position.
    EXPECT_EQ(rend::Effect::get("Model"), a);
    EXPECT_EQ(b->nameMacros(), std::vector<std::string>{"INSTANCING"});
}

// The first declared switch weighs most. With 2 and 3 values, {1, 2} encodes to 1 * 3 + 2 = 5, and
// 4 decodes to 4 / 3 = 1 and 4 % 3 = 1.
TEST(EffectFile, PermutationsEncodeAndDecodeMixedRadix)
{
    RenderFixture f;
    f.files.files["P.ofx"] = header("USE_GLOSS FROM_DIFFUSEA, FROM_HEIGHTMAPB { }\nPLANT_TYPE SPRITE, SOLID, GRASS { }\ncompile P ();");
    rend::Effect* e = rend::Effect::get("P");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->permutationCount(), 6);
    EXPECT_EQ(e->encode({1, 2}), 5);
    EXPECT_EQ(e->decode(4), (std::vector<int>{1, 1}));
    // Encoding must undo decoding for all six indices, or a material would be given another
    // permutation's technique.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e->encode(e->decode(i)), i);
}

TEST(EffectFile, FailedAndClearedEffectsAreSafeToAsk)
{
    RenderFixture f;
    LogWatch log;
    rend::Effect e;
    // The switch is read before the fault is found: it has no values.
    EXPECT_FALSE(e.parse("Bad", "Bad.ofx", header("NUM_LIGHTS { }\ncompile Bad ();")));
    ASSERT_FALSE(log.errors.empty());
    // A switch with no values would be a zero divisor in the decoding, so the answer here must be
    // a zero per switch, whatever the index.
    for (int32_t index : {0, 1, e.permutationCount() - 1})
        EXPECT_EQ(e.decode(index), std::vector<int>(e.techs().size(), 0));
    EXPECT_EQ(e.encode({}), 0);
    const rend::Effect fresh;
    // With no switches the product of value counts is 1, so an effect that was never parsed still
    // has one permutation.
    EXPECT_EQ(fresh.permutationCount(), 1);
    EXPECT_TRUE(fresh.decode(0).empty());
}

TEST(EffectFile, MaterialSelectionsPickThePermutation)
{
    RenderFixture f;
    f.files.files["P.ofx"] = header("SHADER_VERSION 11, 20, 30 { }\nNUM_LIGHTS 0, 1, 2, 3 { }\ncompile P (SHADER_VERSION, NUM_LIGHTS);");
    rend::Effect* e = rend::Effect::get("P");
    ASSERT_NE(e, nullptr);
    EffectMaterial m;
    m.init("m", e);
    m.setSelection(0, 30);   // SHADER_VERSION 30: a code above 7 still has its position
    m.setSelection(2, 2);
    m.setSelection(6, 1);    // USE_NORMALMAP is not declared: no effect on the permutation
    TechniqueRef ref;
    rend::Effect::buildTechniqueRef(ref, &m);
    // Version 30 is the third value and two lights are the third of four, so the index is 2 * 4 +
    // 2 = 10. It is stored as its complement, a negative number that cannot be confused with an
    // instance slot.
    EXPECT_EQ(ref.technique, ~(2 * 4 + 2));
    // The effect's index fills the top byte of the sort key, so comparing keys groups items by
    // effect first.
    EXPECT_EQ(ref.sortKey >> 24, static_cast<uint32_t>(e->index()));
    // The unknown code does not keep the earlier 30 either: the version falls back to position 0,
    // and the index becomes 0 * 4 + 2 = 2.
    m.setSelection(0, 25);   // no such code: ignored, the first value stays
    rend::Effect::buildTechniqueRef(ref, &m);
    EXPECT_EQ(ref.technique, ~2);
    // Changes the light count from 2 to 1 in the reference itself, with no need to rebuild it from
    // the material. The next call shows that an impossible change is reported by false.
    EXPECT_TRUE(rend::Effect::changeSwitch(ref, 1, e, 1));
    EXPECT_EQ(ref.technique, ~1);
    EXPECT_FALSE(rend::Effect::changeSwitch(ref, 9, e, 1));
}

TEST(EffectFile, MacroListsFollowSelectionsConditionsAndGlobalDefines)
{
    RenderFixture f;
    f.files.files["M.ofx"] = header("USE_SPECULAR FROM_HEIGHTMAPR (USE_VC), not_used { }\nLOD_NUM 0, 1 { }\n"
                                    "compile M (USE_SPECULAR, USE_VC);");
    GlobalDefines::set(17, 1);
    GlobalDefines::set(17, -1);   // switched off again: one pair, no macro
    GlobalDefines::set(12, 1);
    // Setting 17 twice replaces its value instead of adding a pair, so two pairs remain, one of
    // them switched off.
    ASSERT_EQ(GlobalDefines::pairs().size(), 2u);
    rend::Effect* e = rend::Effect::get("M+EXTRA");
    ASSERT_NE(e, nullptr);
    // The index counts USE_SPECULAR first: 0 and 1 differ in LOD_NUM, and 2 is the first with
    // not_used.
    int32_t field = ~0;  // USE_SPECULAR FROM_HEIGHTMAPR, LOD_NUM 0
    ASSERT_TRUE(rend::Effect::getTechnique(e, field, true));
    ASSERT_EQ(e->variants().size(), 1u);
    const auto& macros = e->variants()[0].macros;
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0], (Selection{7, 0}));
    EXPECT_EQ(macros[1], (Selection{9, 1}));   // USE_VC comes in as the chosen value's condition
    std::string err;
    auto list = buildCompileMacros(macros, e->nameMacros(), err);
    std::vector<std::string> names;
    for (const auto& m : list) names.push_back(m.name + "=" + m.value);
    // The list runs from the effect's switches through the global defines to the suffix of the
    // effect name. A switch with named values yields two macros, the value itself and a joined
    // name set to 1; a boolean one yields a single macro.
    EXPECT_EQ(names, (std::vector<std::string>{"USE_SPECULAR=FROM_HEIGHTMAPR", "USE_SPECULAR_FROM_HEIGHTMAPR=1", "USE_VC=1",
                                               "USE_DEPTH_TEXTURE=1", "EXTRA=1"}));
    // LOD_NUM is in no compile statement: both of its values share one compile.
    int32_t other = ~1;
    ASSERT_TRUE(rend::Effect::getTechnique(e, other, true));
    EXPECT_EQ(e->variants().size(), 1u);
    EXPECT_EQ(e->instanceCount(), 2);
    // There are two instances for the two permutations, and both refer to the same compiled
    // effect.
    EXPECT_EQ(Technique::tableAt(e->instance(1)->tableEntry())->effects[0], Technique::tableAt(e->instance(0)->tableEntry())->effects[0]);
    // not_used defines nothing and drops the condition with it.
    int32_t third = ~2;
    ASSERT_TRUE(rend::Effect::getTechnique(e, third, true));
    EXPECT_TRUE(e->variants()[1].macros.empty());
}

// Both sources contain an Opaque technique, and the one from the earlier compile statement is
// used. The later source still supplies Shadowcast, which the first lacks.
TEST(EffectFile, FirstCompileEntryWinsACategory)
{
    RenderFixture f;
    std::string shadow = std::string(kBody);
    size_t p = shadow.find("technique Opaque");
    shadow.insert(p, "technique Shadowcast { pass P0 { VertexShader = vsMain; PixelShader = psMain; } }\n");
    f.files.files["Two.ofx"] = header("compile Two (); compile Extra ();");
    // A source named by a compile statement may be plain effect text; this one has no FxHeader
    // block.
    f.files.files["Extra.ofx"] = shadow;
    rend::Effect* e = rend::Effect::get("Two");
    ASSERT_NE(e, nullptr);
    int32_t field = ~0;
    ASSERT_TRUE(rend::Effect::getTechnique(e, field, true));
    // After getTechnique, field holds an instance slot and no longer the complement of a
    // permutation.
    Technique* t = e->instance(field);
    ASSERT_TRUE(t->hasCategory(kOpaque));
    ASSERT_TRUE(t->hasCategory(kShadowcast));
    const auto* entry = Technique::tableAt(t->tableEntry());
    EXPECT_NE(entry->effects[kOpaque], entry->effects[kShadowcast]);
    EXPECT_EQ(entry->effects[kOpaque]->name(), "Two.ofx");
}

TEST(EffectFile, ReloadKeepsSlotsAndReportsFailures)
{
    RenderFixture f;
    LogWatch log;
    f.files.files["R.ofx"] = header("LOD_NUM 0, 1 { }\ncompile R (LOD_NUM);");
    rend::Effect* e = rend::Effect::get("R");
    int32_t a = ~1, b = ~0;
    ASSERT_TRUE(rend::Effect::getTechnique(e, a, true));
    // The last argument is false, so this permutation gets slot 1 without being compiled.
    ASSERT_TRUE(rend::Effect::getTechnique(e, b, false));
    EXPECT_EQ(rend::Effect::reloadAll(), 1);
    // Slots must survive a reload, because references built earlier hold slot numbers. Slot 0
    // still stands for permutation 1, and the slot that was not compiled before is not compiled
    // now.
    EXPECT_EQ(e->record(0).index, 1);
    EXPECT_EQ(e->record(1).index, 0);
    EXPECT_TRUE(e->instance(0)->compiled());
    EXPECT_FALSE(e->instance(1)->compiled());
    f.files.files["R.ofx"] = "FxHeader { Params { } Techs { LOD_NUM 0, 1 { } compile R (LOD_NUM); } }\nno effect text";
    EXPECT_EQ(rend::Effect::reloadAll(), 0);
    EXPECT_TRUE(log.errorContains("cant compile tech in effect R"));
    EXPECT_TRUE(log.errorContains("Effect: failed to load fx file R with: R.ofx line 2"));
    // Overwrites the eight letters of "FxHeader", so this time the reload fails while reading the
    // header, before any compile.
    f.files.files["R.ofx"] = header("LOD_NUM 0, 1 { }\ncompile R (LOD_NUM);").replace(0, 8, "Broken");
    EXPECT_EQ(rend::Effect::reloadAll(), 1);   // a failed load does not change the answer
    EXPECT_TRUE(log.errorContains("cant reload effect R"));
}
