/** @file EffectParamsTest.cpp The parameter and switch tables, materials and global defines. */
#include <gtest/gtest.h>

#include "render/RenderTestSupport.h"
#include "render/effects/EffectParams.h"

using namespace rend;

TEST(EffectParams, TablesAnswerByExactName)
{
    int groups[3] = {};
    for (int id = 0; id < kParamCount; ++id) {
        // An id equals its row index, so ids can index the table directly.
        EXPECT_EQ(EffectParamTable::row(id).id, id);
        EXPECT_EQ(EffectParamTable::find(EffectParamTable::row(id).name), id);
        ++groups[static_cast<int>(EffectParamTable::row(id).group)];
    }
    // The loop counts each id once and the groups add up to 31 + 19 + 6 = 56, which is therefore
    // kParamCount.
    EXPECT_EQ(groups[0], 31);
    EXPECT_EQ(groups[1], 19);
    EXPECT_EQ(groups[2], 6);
    // Lookup is case-sensitive, and kParamCount doubles as the "not found" answer. The technique
    // table answers a missing name with nullptr instead.
    EXPECT_EQ(EffectParamTable::find("mworld"), kParamCount);
    for (int i = 0; i < kTechniqueParamCount; ++i) EXPECT_EQ(TechniqueParamTable::find(TechniqueParamTable::row(i).name)->index, i);
    EXPECT_EQ(TechniqueParamTable::find("shader_version"), nullptr);
    EXPECT_TRUE(TechniqueParamTable::find("USE_VC")->isBoolean());
    EXPECT_FALSE(TechniqueParamTable::find("MATERIAL_FEATURE")->isBoolean());
    EXPECT_EQ(TechniqueParamTable::valueCode(*TechniqueParamTable::find("QUALITY"), "high"), 2);
    EXPECT_EQ(TechniqueParamTable::valueCode(*TechniqueParamTable::find("QUALITY"), "High"), -1);
}

TEST(EffectParams, MacroOfASelection)
{
    // A selection pairs a switch index with a value code. Code 25 of switch 0 defines nothing
    // although it lies between the accepted 20 and 30, and so does a code of -1.
    const struct { Selection s; bool defines; const char* name; const char* value; } cases[] = {
        {{0, 20}, true, "SHADER_VERSION", "20"},
        {{0, 25}, false, "", ""},
        {{0, 30}, true, "SHADER_VERSION", "30"},     // a code far above the value count maps by search, not by index
        {{7, 1}, true, "USE_SPECULAR", "FROM_NORMALMAPA"},
        {{3, -1}, false, "", ""},
        {{22, 1}, true, "VERTEX_PACKED", "LAND_PACKED"},
        {{23, 1}, false, "", ""},
    };
    for (const auto& c : cases) {
        std::string n, v;
        EXPECT_EQ(macroOfSelection(c.s, n, v), c.defines) << c.s.param << "/" << c.s.code;
        // The strings are compared only when a macro is defined; their content is not checked
        // otherwise.
        if (c.defines) {
            EXPECT_EQ(n, c.name);
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(EffectParams, MaterialSlotsCarryTheirIds)
{
    rendtest::RenderFixture f;
    // Four parameters are listed, but mWorld is no material parameter. The other three fill slots
    // 0 to 2 in listing order, giving ids 26, 15 and 13.
    f.files.files["Mat.ofx"] = "FxHeader { Params { vMatProp, tNormalmap, mWorld, tAlbedo } Techs { compile Mat (); } }";
    rend::Effect* e = rend::Effect::get("Mat");
    ASSERT_NE(e, nullptr);
    EffectMaterial m;
    // Before init a slot holds kParamCount, the same mark that an unused slot keeps afterwards.
    EXPECT_EQ(m.slots[0].paramId, kParamCount);
    m.init("Landscape material", e);
    EXPECT_EQ(m.slots[0].paramId, 26);
    EXPECT_EQ(m.slots[1].paramId, 15);
    EXPECT_EQ(m.slots[2].paramId, 13);
    EXPECT_EQ(m.slots[3].paramId, kParamCount);   // only the effect's three material slots are set
    // Only a distinct non-null address is needed, to be compared when it is read back.
    auto* tex = reinterpret_cast<CTexture*>(&m);
    m.setAlbedo(tex);
    CTexture* out = nullptr;
    EXPECT_TRUE(m.getAlbedo(out));
    EXPECT_EQ(out, tex);
    EXPECT_FALSE(m.getCubemap(out));              // not listed by the effect
    // Id 14 has no slot in this material, so the call changes nothing and does not claim the free
    // slot 3.
    m.setTexture(14, tex);
    EXPECT_EQ(m.slots[3].value.texture, nullptr);
    const float v[4] = {1, 2, 3, 4};
    m.setMatProp(v);
    EXPECT_EQ(m.slots[0].value.floats[2], 3.f);
    // The result is the index of the selection entry: switch 2 takes entry 0 and switch 5 entry 1.
    // Setting switch 2 again reuses entry 0 and overwrites its code with 3.
    EXPECT_EQ(m.setSelection(2, 1), 0);
    EXPECT_EQ(m.setSelection(5, 1), 1);
    EXPECT_EQ(m.setSelection(2, 3), 0);
    EXPECT_EQ(m.selections[0].code, 3);
    // Without init there are no matching slots, so the setter has no effect and the getter reports
    // false.
    EffectMaterial none;
    none.setAlbedo(tex);
    EXPECT_FALSE(none.getAlbedo(out));
}

TEST(EffectParams, GlobalRecordsExistOnlyForGlobals)
{
    GlobalParams::reset();
    ASSERT_NE(GlobalParams::get(1), nullptr);
    EXPECT_EQ(GlobalParams::get(1)->paramId, 1);
    EXPECT_EQ(GlobalParams::get(0), nullptr);
    // Id 13 is a valid parameter, but a material one. Ids 56 and -1 lie just outside the table on
    // either side.
    EXPECT_EQ(GlobalParams::get(13), nullptr);
    EXPECT_EQ(GlobalParams::get(56), nullptr);
    EXPECT_EQ(GlobalParams::get(-1), nullptr);
}
