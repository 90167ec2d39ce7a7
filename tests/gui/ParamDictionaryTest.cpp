/** @file ParamDictionaryTest.cpp Parameter tables, commands and the base element's parameter texts. */
#include "GuiTestSupport.h"

using namespace guitest;

namespace {

class ParamDictionary : public GuiFixture {};

}  // namespace

TEST(ParamTexts, RealsAndBooleansReadAndWriteLikeTheCLibrary)
{
    // The texts have at most six significant digits, as printf's %g gives. 1234567 needs seven, so
    // it comes out rounded as 1.23457e+06, and 1e-7 lies below 0.0001, where %g changes to an
    // exponent.
    const struct {
        double value;
        const char* text;
    } written[] = {{0.5, "0.5"}, {800, "800"}, {-0.25, "-0.25"}, {1234567, "1.23457e+06"}, {1e-7, "1e-07"}, {0, "0"}};
    for (const auto& c : written) EXPECT_EQ(paramRealText(c.value), c.text);

    // Reading takes the longest number at the start of the text: leading blanks are skipped, what
    // follows the number is dropped ("12abc" gives 12), and a text without a number gives 0. No
    // error is reported, so "abc" and "0" can't be told apart by their result.
    const struct {
        const char* text;
        float value;
    } read[] = {{"12abc", 12}, {"abc", 0}, {"  -3.5", -3.5f}, {"1e3", 1000}, {"", 0}, {".5", 0.5f}};
    for (const auto& c : read) EXPECT_FLOAT_EQ(paramTextReal(c.text), c.value) << c.text;

    EXPECT_TRUE(paramTextIsTrue("true"));
    EXPECT_TRUE(paramTextIsTrue("1"));
    // The comparison is exact, so an upper-case TRUE counts as false just like an unrelated word.
    EXPECT_FALSE(paramTextIsTrue("TRUE"));
    EXPECT_FALSE(paramTextIsTrue("yes"));
}

TEST_F(ParamDictionary, ClassTablesAreBuiltOnceWithTheBaseParametersFirst)
{
    TestButton* a = static_cast<TestButton*>(registry->createElement("TestButton", "a", false));
    // A second element of the same class is created before the table is looked at. Had its
    // constructor added the rows again, the table would hold more than the 19 expected below.
    registry->createElement("TestButton", "b", false);
    const ParamTable* table = a->getParamTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(a->getParamTableName(), "TestButton");
    // The order is part of what is tested: 17 base parameters come first, then the panel's tag and
    // last the button's, following the class hierarchy from the base down.
    const char* expected[] = {"left", "top", "width", "height", "material", "caption", "metrics_mode",
                              "horz_align", "vert_align", "tooltip", "visible", "event_transparent", "enable",
                              "tooltip_type", "contain_radius", "offset_by_press", "sound", "panel_tag", "button_tag"};
    // A failed size check must end the test here, since the loop below indexes the table by the
    // expected count and would read past the end of a shorter one.
    ASSERT_EQ(table->infos.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(table->infos[i].name, expected[i]);
    EXPECT_EQ(table->infos[0].description, "The position of the left border of the gui element.");
    EXPECT_EQ(table->infos[0].type, PT_REAL);
    // Index 15 is offset_by_press. A base parameter inserted before it moves this index as well as
    // the list above.
    EXPECT_EQ(table->infos[15].type, PT_BOOL);
}

TEST_F(ParamDictionary, UnknownNamesAreIgnoredSilently)
{
    TestElement* e = element("e");
    EXPECT_FALSE(e->setParameter("no_such_parameter", "1"));
    // An unknown name reads as an empty text, which is also what a known parameter with an empty
    // value gives. The result of setParameter is what tells the two apart.
    EXPECT_EQ(e->getParameter("no_such_parameter"), "");
    EXPECT_FALSE(e->setParameter("", ""));
    // The rejected names before this line must leave the element usable, so a known one is written
    // and read back afterwards.
    EXPECT_TRUE(e->setParameter("left", "0.25"));
    EXPECT_EQ(e->getParameter("left"), "0.25");
}

TEST_F(ParamDictionary, CopyingIntoAnotherClassDropsWhatItDoesNotKnow)
{
    auto* button = static_cast<TestButton*>(registry->createElement("TestButton", "button", false));
    button->setParameter("left", "0.1");
    button->setParameter("panel_tag", "p");
    button->setParameter("button_tag", "b");
    // The literal is split after \xbc because a hex escape takes in all hex digits that follow,
    // and the "e" of "er" is one.
    button->setParameter("caption", "Fe\xc3\xbc" "er");  // UTF-8 in, one wide character per code point
    TestPanel* plain = panel("plain");
    // Values are matched by parameter name. The panel knows left, panel_tag and caption but not
    // button_tag, and that one miss must not stop the others from arriving.
    button->copyParametersTo(plain);
    EXPECT_EQ(plain->getParameter("left"), "0.1");
    EXPECT_EQ(plain->getTag(), "p");
    EXPECT_EQ(plain->getCaption(), L"Fe\u00fcer");
    EXPECT_EQ(plain->getParameter("button_tag"), "");
}

TEST_F(ParamDictionary, BaseParameterTextsBothWays)
{
    // Unrecognised words fall back to a fixed value: "Pixels" gives relative because case matters,
    // "middle" gives center, "Right" gives free. The switches differ: "yes" turns
    // event_transparent and offset_by_press off, while enable reads true even after "0". A sound
    // text is cut at the bars into pairs, after empty pieces are dropped, so
    // "enter|hum||press|click" leaves four pieces and two pairs. It is read back with a closing
    // bar.
    const struct {
        const char* name;
        const char* set;
        const char* get;
    } cases[] = {
        {"left", "0.5", "0.5"},
        {"left", "nothing", "0"},
        {"width", "800", "800"},
        {"material", "", ""},  // an empty name is ignored
        {"caption", "Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"metrics_mode", "relative", "relative"},
        {"metrics_mode", "Pixels", "relative"},
        {"horz_align", "right", "right"},
        {"horz_align", "middle", "center"},
        {"vert_align", "bottom", "bottom"},
        {"vert_align", "", "center"},
        {"tooltip", "hint", "hint"},
        {"event_transparent", "true", "true"},
        {"event_transparent", "yes", "false"},
        {"enable", "false", "false"},
        {"enable", "0", "true"},
        {"tooltip_type", "right", "right"},
        {"tooltip_type", "Right", "free"},
        {"contain_radius", "2.5", "2.5"},
        {"offset_by_press", "1", "true"},
        {"offset_by_press", "yes", "false"},
        {"sound", "press|click", "press|click|"},
        {"sound", "press|click|enter", ""},             // odd number of pieces: nothing stored
        {"sound", "enter|hum||press|click", "enter|hum|press|click|"},  // the empty piece is dropped
        {"sound", "|", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.set);
        // The name is built from both the parameter and its text, so every row has an element of
        // its own and starts from default values instead of those left by the row before.
        TestElement* e = element(std::string("e_") + c.name + c.set);
        ASSERT_NE(e, nullptr);
        // True means that the name is known, not that the text was accepted: the sound rows that
        // store nothing return true as well.
        EXPECT_TRUE(e->setParameter(c.name, c.set));
        EXPECT_EQ(e->getParameter(c.name), c.get);
    }
}

TEST_F(ParamDictionary, VisibilityTextsFollowTheWholeChain)
{
    TestPanel* parent = panel("parent");
    TestElement* child = element("child");
    parent->addChild(child);
    EXPECT_EQ(child->getParameter("visible"), "true");
    // The child is visible already, so this shows that an unrecognised word does not hide it.
    child->setParameter("visible", "maybe");
    EXPECT_EQ(child->getParameter("visible"), "true");
    parent->setParameter("visible", "false");
    // The text reports what is in effect through the parents, while GEF_VISIBLE holds the
    // element's own setting. With a hidden parent the two disagree: the text says false and the
    // flag stays set.
    EXPECT_EQ(child->getParameter("visible"), "false");
    EXPECT_TRUE(child->hasFlag(GEF_VISIBLE));
    // The parent is shown again first, so that the child's own setting is the sole reason for the
    // "false" that follows.
    parent->setParameter("visible", "true");
    child->setParameter("visible", "false");
    EXPECT_EQ(child->getParameter("visible"), "false");
}

TEST_F(ParamDictionary, PixelMetricsAreReadBackInPixels)
{
    TestElement* e = element("e");
    // The mode is set before the numbers so that they are taken as pixels. In relative mode, 0.5
    // comes back as 0.5; here fractions are rounded to whole pixels, with halves going away from
    // zero: 100.5 to 101 and -2.5 to -3.
    e->setParameter("metrics_mode", "pixels");
    e->setParameter("left", "100.5");
    e->setParameter("width", "-2.5");
    EXPECT_EQ(e->getParameter("metrics_mode"), "pixels");
    EXPECT_EQ(e->getParameter("left"), "101");
    EXPECT_EQ(e->getParameter("width"), "-3");
}

namespace {

/// Any object can carry parameters; this one has a real and a switch.
class Settings : public StringInterface {
public:
    Settings()
    {
        // The table belongs to the class name, not to the object. The call returns false once the
        // table exists, so later objects leave here and the rows are not added twice.
        if (!createParamTable("ParamDictionaryTest.Settings")) return;
        // The commands are static because they are handed over by address and serve objects built
        // long after this constructor has returned. They hold member function pointers rather than
        // an object, so one command works for every Settings.
        static const CCmdFloat<Settings> delay(&Settings::getDelay, &Settings::setDelay);
        static const CCmdBool<Settings> shadow(&Settings::getShadow, &Settings::setShadow);
        addParameter(getParamTable(), {"delay", "", PT_REAL}, &delay);
        addParameter(getParamTable(), {"shadow", "", PT_BOOL}, &shadow);
    }
    float getDelay() const { return m_delay; }
    void setDelay(float d) { m_delay = d; }
    bool getShadow() const { return m_shadow; }
    void setShadow(bool s) { m_shadow = s; }

private:
    float m_delay = 0;
    bool m_shadow = false;
};

}  // namespace

TEST(ParamCommands, GenericRealAndSwitchCommandsConvertTheirTexts)
{
    const struct {
        const char* name;
        const char* set;
        const char* get;
    } cases[] = {
        {"delay", "3", "3"},      {"delay", "0.125s", "0.125"}, {"delay", "x", "0"},
        {"shadow", "1", "true"},  {"shadow", "true", "true"},   {"shadow", "on", "false"},
    };
    for (const auto& c : cases) {
        // A fresh object per row keeps a value set by one row out of the next.
        Settings s;
        EXPECT_TRUE(s.setParameter(c.name, c.set));
        EXPECT_EQ(s.getParameter(c.name), c.get) << c.name << "=" << c.set;
    }
    Settings a, b;
    a.setParameter("delay", "2.5");
    a.setParameter("shadow", "true");
    a.copyParametersTo(&b);
    EXPECT_EQ(b.getDelay(), 2.5f);
    EXPECT_TRUE(b.getShadow());
    // Eight objects have been built in this test by now, six in the loop plus a and b, and all of
    // them share a table that still has two rows.
    EXPECT_EQ(a.getParamTable()->infos.size(), 2u);
}
