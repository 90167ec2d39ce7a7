/** @file MaterialTest.cpp Materials, the material manager and the material script reader. */
#include <gtest/gtest.h>

#include <functional>

#include "GuiScriptSupport.h"
#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"
#include "support/LogCapture.h"

using namespace gui_elements;

namespace {

// Material scripts go in as text, and the tests check the passes, texture units and registered
// materials that come out. The fixture gives each test a fresh, initialised manager; its helpers
// nest from script text to parsed material, to first pass, to first texture unit, so a keyword
// test supplies just the line it is about. Keyword tests are tables pairing a script line with a
// predicate on the object it produced. Malformed values are expected to leave defaults or fall
// back, whereas a broken block structure throws with a line number. The last test builds its own
// manager, because script files are picked up during init.
class MaterialFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // init must run before any look-up: it registers BaseWhite and BaseWhiteNoLighting, which
        // the tests find without parsing a script.
        manager = std::make_unique<MaterialManager>();
        manager->init();
    }
    /// Parses a script text; false when the reader threw.
    bool parse(const std::string& text, int* errorLine = nullptr)
    {
        // Pointer and length are handed over together, so the text has to stay alive until
        // parseScript returns.
        DataChunk chunk(text.data(), static_cast<int>(text.size()));
        try {
            manager->serializer().parseScript(chunk, "test.mat");
        } catch (const MaterialScriptError& e) {
            // Written only when the reader throws; after a successful parse the caller's variable
            // keeps its earlier value.
            if (errorLine) *errorLine = e.line;
            return false;
        }
        return true;
    }
    /// The first pass of a one-pass material made from these pass lines.
    Pass* passOf(const std::string& passLines)
    {
        // The material is named "m" on every call, so a second call refills the same material and
        // replaces its techniques. A pass obtained from an earlier call should not be used
        // afterwards.
        EXPECT_TRUE(parse("material m\n{\ntechnique\n{\npass\n{\n" + passLines + "\n}\n}\n}\n"));
        Material* m = manager->getMaterial("m");
        // The parse check above does not stop the test, so null is handed on when no material came
        // out and table tests can name the failing line.
        return m ? m->getFirstPass() : nullptr;
    }
    TextureUnit* unitOf(const std::string& unitLines, const std::string& passLines = "")
    {
        // The pass lines stand ahead of the texture unit, so a diffuse colour given there has been
        // read by the time the unit's block is.
        Pass* p = passOf(passLines + "\ntexture_unit\n{\n" + unitLines + "\n}");
        // Null covers both a missing pass and a pass without units; getTextureUnit(0) is asked for
        // only when a unit exists.
        return p && p->getTextureUnitCount() ? p->getTextureUnit(0) : nullptr;
    }
    std::unique_ptr<MaterialManager> manager;
};

}  // namespace

// Built-in materials come with exactly one technique and one pass and no texture. Names are
// compared without regard to case, and creating under a taken name hands back the material already
// there.
TEST_F(MaterialFixture, BuiltInMaterialsAndCaseInsensitiveNames)
{
    for (const char* name : {"BaseWhite", "BaseWhiteNoLighting"}) {
        Material* m = manager->getMaterial(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_EQ(m->getTechniqueCount(), 1);
        ASSERT_EQ(m->getTechnique(0)->getPassCount(), 1);
        EXPECT_EQ(m->getFirstPass()->getTextureUnitCount(), 0);
    }
    EXPECT_EQ(manager->getMaterial("DefaultSettings"), nullptr);  // held, not registered
    Material* white = manager->getMaterial("BaseWhite");
    EXPECT_EQ(white->getTechnique(1), nullptr);  // look-ups past the count answer none
    EXPECT_EQ(white->getTechnique(0)->getPass(1), nullptr);
    EXPECT_EQ(white->getFirstPass()->getTextureUnit(0), nullptr);
    EXPECT_EQ(white->getFirstTextureUnit(), nullptr);
    EXPECT_EQ(manager->create("basewhite").get(), manager->getMaterial("BaseWhite"));
    EXPECT_EQ(manager->getMaterial("nothing"), nullptr);

    // An empty name is replaced by a generated one that starts with "Undefined". The second
    // unnamed material must get a different name, otherwise it would be the same entry as the
    // first. A created material has no techniques until a script or a clone fills it.
    Material* unnamed = manager->create("").get();
    EXPECT_EQ(unnamed->name().rfind("Undefined", 0), 0u);
    EXPECT_EQ(unnamed->getTechniqueCount(), 0);
    Material* second = manager->create("").get();
    EXPECT_NE(unnamed->name(), second->name());
}

TEST_F(MaterialFixture, PassKeywords)
{
    struct Case {
        const char* line;
        // Judges the whole pass, so one case can check several fields that a single line sets
        // together.
        std::function<bool(const Pass&)> holds;
    };
    // Values may be in any case, as ALPHA_BLEND and OFF show, but keywords may not. A line with
    // too few numbers or an unknown word is dropped whole: "src_alpha bogus" leaves the blend at 2
    // and 1, although src_alpha alone is known and would give 5. Fractions of depth_bias are cut
    // towards zero, so -3.9 becomes -3. Number parsing stops at a comma, so "0,5" gives red 0.
    const Case cases[] = {
        {"ambient 1 0 0", [](const Pass& p) { return p.m_ambient == Colour(1, 0, 0, 1); }},
        {"ambient 1 0", [](const Pass& p) { return p.m_ambient == Colour(1, 1, 1, 1); }},
        {"diffuse 0.5 0.25 0 0.5", [](const Pass& p) { return p.m_diffuse == Colour(0.5f, 0.25f, 0, 0.5f); }},
        {"specular 1 1 1 0.5 20", [](const Pass& p) { return p.m_specular == Colour(1, 1, 1, 1) && p.m_shininess == 20; }},
        {"emissive 0 1 0", [](const Pass& p) { return p.m_emissive == Colour(0, 1, 0, 1); }},
        {"scene_blend ALPHA_BLEND", [](const Pass& p) { return p.m_srcBlend == 5 && p.m_destBlend == 6; }},
        {"scene_blend add", [](const Pass& p) { return p.m_srcBlend == 2 && p.m_destBlend == 2; }},
        {"scene_blend modulate", [](const Pass& p) { return p.m_srcBlend == 3 && p.m_destBlend == 4; }},
        {"scene_blend src_alpha one_minus_dest_colour", [](const Pass& p) { return p.m_srcBlend == 5 && p.m_destBlend == 10; }},
        {"scene_blend src_alpha bogus", [](const Pass& p) { return p.m_srcBlend == 2 && p.m_destBlend == 1; }},
        {"depth_check OFF", [](const Pass& p) { return !p.m_depthCheck; }},
        {"depth_write maybe", [](const Pass& p) { return p.m_depthWrite; }},
        {"depth_func greater_equal", [](const Pass& p) { return p.m_depthFunc == 7; }},
        {"colour_write off", [](const Pass& p) { return !p.m_colourWrite; }},
        {"cull_hardware anticlockwise", [](const Pass& p) { return p.m_cullMode == 3; }},
        {"cull_hardware none", [](const Pass& p) { return p.m_cullMode == 1; }},
        {"depth_bias -3.9", [](const Pass& p) { return p.m_depthBias == -3; }},
        {"Ambient 0 0 0", [](const Pass& p) { return p.m_ambient == Colour(1, 1, 1, 1); }},  // keywords keep their case
        {"diffuse 0,5 1 1", [](const Pass& p) { return p.m_diffuse.r == 0; }},  // no decimal commas, whatever the locale
    };
    for (const Case& c : cases) {
        // Each case starts from a new pass with default values, since refilling "m" drops the
        // technique of the case before.
        Pass* p = passOf(c.line);
        ASSERT_NE(p, nullptr) << c.line;
        EXPECT_TRUE(c.holds(*p)) << c.line;
    }
}

TEST_F(MaterialFixture, TextureUnitKeywords)
{
    struct Case {
        const char* line;
        std::function<bool(const TextureUnit&)> holds;
    };
    // anim_texture has two forms: "boom.dds 4 100" numbers the frames boom_0.dds to boom_3.dds,
    // and a list of names uses them as they are; in both the last number is the duration.
    // alpha_rejection keeps its value in eight bits, so 300 becomes 300 - 256 = 44. tex_val_size
    // takes all four numbers or none. An unknown source name leaves source1 at 2, while the
    // operation on the same line still takes effect. Lines inside a texture_source block do not
    // reach the unit.
    const Case cases[] = {
        {"texture Button.TGA extra", [](const TextureUnit& u) { return u.getFrameName(0) == "Button.TGA" && u.getFrameCount() == 1; }},
        {"anim_texture boom.dds 4 100",
         [](const TextureUnit& u) { return u.getFrameCount() == 4 && u.getFrameName(3) == "boom_3.dds" && u.m_frameDuration == 100; }},
        {"anim_texture a.dds b.dds 100", [](const TextureUnit& u) { return u.getFrameCount() == 2 && u.getFrameName(1) == "b.dds"; }},
        {"anim_texture a.dds 100", [](const TextureUnit& u) { return u.getFrameCount() == 0 && u.getFrameName(0).empty(); }},
        {"tex_address_mode CLAMP", [](const TextureUnit& u) { return u.m_addressMode == 3; }},
        {"tex_address_mode sideways", [](const TextureUnit& u) { return u.m_addressMode == 1; }},
        {"colour_op replace", [](const TextureUnit& u) { return u.m_colourBlock.operation == 2 && u.m_fallbackSource == 2; }},
        {"colour_op alpha_blend", [](const TextureUnit& u) { return u.m_colourBlock.operation == 13 && u.m_fallbackDest == 6; }},
        {"colour_op_ex blend_manual src_texture src_current 0.25",
         [](const TextureUnit& u) { return u.m_colourBlock.operation == 14 && u.m_colourBlock.manualFactor == 0.25f; }},
        {"colour_op_ex modulate src_manual src_current 1 0 0",
         [](const TextureUnit& u) { return u.m_colourBlock.manualColour1 == Colour(1, 0, 0, 1) && u.m_colourBlock.source1 == 3; }},
        {"colour_op_ex modulate src_manual src_current 1 0", [](const TextureUnit& u) { return u.m_colourBlock.source1 == 2; }},
        {"colour_op_ex modulate src_nothing src_current", [](const TextureUnit& u) { return u.m_colourBlock.source1 == 2; }},
        {"colour_op_multipass_fallback one one", [](const TextureUnit& u) { return u.m_fallbackSource == 2 && u.m_fallbackDest == 2; }},
        {"alpha_op_ex source1 src_diffuse src_current", [](const TextureUnit& u) { return u.m_alphaBlock.operation == 2 && u.m_alphaBlock.source1 == 0; }},
        {"alpha_op_ex none x y", [](const TextureUnit& u) { return u.m_alphaBlock.operation == 1 && u.m_alphaBlock.source1 == 2; }},
        {"alpha_op_ex modulate x y", [](const TextureUnit& u) { return u.m_alphaBlock.operation == 4; }},
        {"alpha_op_ex modulate src_manual src_current 0.5", [](const TextureUnit& u) { return u.m_alphaBlock.manualAlpha1 == 0.5f; }},
        {"alpha_rejection greater 300", [](const TextureUnit& u) { return u.m_alphaRejectFunc == 5 && u.m_alphaRejectValue == 44; }},
        {"tex_val_size 0 0.5 0.25 1", [](const TextureUnit& u) { return u.m_v0 == 0.5f && u.m_u1 == 0.25f; }},
        {"tex_val_size 0 0.5 0.25", [](const TextureUnit& u) { return u.m_v0 == 0 && u.m_u1 == 1; }},
        {"video_file Intro.ogv TRUE 3", [](const TextureUnit& u) { return u.m_videoFile == "Intro.ogv" && !u.m_videoFlag && u.m_videoNumber == 3; }},
        {"alpha_enable true", [](const TextureUnit& u) { return !u.m_alphaEnabled; }},
        {"alpha_enable 1", [](const TextureUnit& u) { return u.m_alphaEnabled; }},
        {"alpha_enable ON", [](const TextureUnit& u) { return u.m_alphaEnabled; }},
        {"texture_source\n{\ntexture gone.tga\n}", [](const TextureUnit& u) { return u.getFrameName(0).empty(); }},
    };
    for (const Case& c : cases) {
        // Only a unit line is given, so the pass keeps its default diffuse; this matters because
        // the diffuse can change the colour operation.
        TextureUnit* u = unitOf(c.line);
        ASSERT_NE(u, nullptr) << c.line;
        EXPECT_TRUE(c.holds(*u)) << c.line;
    }
}

// Operation 4 is modulate and 7 is add. The unit's final operation depends on the pass's diffuse
// as well as on the script, so neither can be tested alone.
TEST_F(MaterialFixture, ColourOperationFollowsTheDiffuse)
{
    EXPECT_EQ(unitOf("", "diffuse 0 0 0")->m_colourBlock.operation, 7u);  // modulate over black becomes add
    EXPECT_EQ(unitOf("")->m_colourBlock.operation, 4u);
    EXPECT_EQ(unitOf("colour_op add")->m_colourBlock.operation, 4u);  // add over white becomes modulate
    // Grey is neither black nor white, so the operation stays as the script wrote it.
    EXPECT_EQ(unitOf("colour_op add", "diffuse 0.5 0.5 0.5")->m_colourBlock.operation, 7u);
}

TEST_F(MaterialFixture, BlockStructure)
{
    // A material name with a brace keeps it and still needs its "{" line; a misspelt block's "}" closes the pass.
    ASSERT_TRUE(parse("material X {\n{\ntechnique\n{\npass\n{\ntextur_unit\n{\ndiffuse 0 1 0\n}\ndiffuse 1 0 0\n}\n}\n}\n"));
    // The brace belongs to the name, so the look-up has to include it.
    Material* m = manager->getMaterial("X {");
    ASSERT_NE(m, nullptr);
    // The unknown word and its "{" are passed over, the green diffuse lands in the pass, and the
    // first "}" ends the pass. The red diffuse is then read in the technique, where it means
    // nothing, and the final "}" is left over at top level.
    EXPECT_EQ(m->getFirstPass()->m_diffuse, Colour(0, 1, 0, 1));  // the later diffuse was read one level up
    // Refilling an existing material replaces its techniques.
    ASSERT_TRUE(parse("material x {\n{\ntechnique\n{\n}\ntechnique\n{\n}\n}\n"));
    // The script says "x {" and the material was made as "X {"; both name the same object, so the
    // pointer taken earlier sees the new techniques.
    EXPECT_EQ(m->getTechniqueCount(), 2);
    // "//" starts a comment only at the start of a line; stray "}" at top level are ignored.
    ASSERT_TRUE(parse("}\n// material hidden\nmaterial shown // not a comment\n{\n}\n"));
    EXPECT_EQ(manager->getMaterial("hidden"), nullptr);
    EXPECT_NE(manager->getMaterial("shown // not a comment"), nullptr);

    int line = 0;
    // After "technique" the reader needs a "{" but meets "pass", the fourth line of the text, and
    // reports that line.
    EXPECT_FALSE(parse("material a\n{\ntechnique\npass\n", &line));
    EXPECT_EQ(line, 4);
    // Here the text ends inside an open block, which is an error as well.
    EXPECT_FALSE(parse("material b\n{\ntechnique\n{\n", &line));
    EXPECT_NE(manager->getMaterial("b"), nullptr);  // what was read stays
}

// A clone is registered under its new name and gets passes and units of its own. Not every field
// goes along: the alpha switch and the video file start at their defaults in the copy.
TEST_F(MaterialFixture, CopyAndClone)
{
    ASSERT_TRUE(parse("material src\n{\ntechnique\n{\npass\n{\ndiffuse 0 0 1\ntexture_unit\n{\ntexture a.tga\n"
                      "alpha_enable off\nvideo_file v.ogv\n}\n}\n}\n}\n"));
    Material* src = manager->getMaterial("src");
    Material* copy = src->clone("copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, manager->getMaterial("COPY"));
    EXPECT_EQ(copy->name(), "copy");
    EXPECT_EQ(copy->getFirstPass()->m_diffuse, Colour(0, 0, 1, 1));
    EXPECT_EQ(copy->getFirstTextureUnit()->getFrameName(0), "a.tga");
    EXPECT_TRUE(copy->getFirstTextureUnit()->m_alphaEnabled);
    EXPECT_TRUE(copy->getFirstTextureUnit()->m_videoFile.empty());
    Material* anonymous = src->clone("");
    EXPECT_EQ(anonymous->name().rfind("Undefined", 0), 0u);
    EXPECT_EQ(anonymous->getTechniqueCount(), 1);
    // Changing the source after cloning shows that the two materials do not share passes.
    src->disableDepthCheck();
    EXPECT_FALSE(src->getFirstPass()->m_depthCheck);
    EXPECT_TRUE(copy->getFirstPass()->m_depthCheck);

    TextureUnit* u = src->getFirstTextureUnit();
    // Without an extension the frame number simply goes at the end of the name; with one it goes
    // before the dot.
    u->setAnimatedTextureName("smoke", 2, 50);
    EXPECT_EQ(u->getFrameNames(), (std::vector<std::string>{"smoke_0", "smoke_1"}));
    // A count of 80 yields 50 frames, and so does the count of -1 below.
    u->setAnimatedTextureName("fire.dds", 80, 50);
    EXPECT_EQ(u->getFrameCount(), 50u);
    u->setAnimatedTextureName("fire.dds", -1, 50);
    EXPECT_EQ(u->getFrameCount(), 50u);
}

// No fixture is used, because its SetUp would already have run init before the folder was mounted.
TEST(MaterialScripts, ABrokenFileIsLoggedAndTheOthersLoad)
{
    guitest::ScriptFolder folder("materials");
    // "early" is complete before the fault, so it must survive. "late" opens a technique without
    // its "{", and the fault is found at "pass", the seventh line.
    folder.write("a_broken.mat", "material early\n{\n}\nmaterial late\n{\ntechnique\npass\n");
    folder.write("b_good.mat", "material good\n{\ntechnique\n{\n}\n}\n");
    folder.mount();
    MaterialManager manager;
    // The capture has to exist before init, since the scripts are read and the error is logged in
    // there.
    LogCapture log;
    manager.init();
    EXPECT_NE(manager.getMaterial("early"), nullptr);
    EXPECT_NE(manager.getMaterial("good"), nullptr);
    // One error for the whole file: reading it stops at the first fault.
    ASSERT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("a_broken.mat:7"));
}
