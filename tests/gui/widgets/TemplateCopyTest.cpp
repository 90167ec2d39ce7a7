/** @file TemplateCopyTest.cpp An element made from a template of each standard widget against one given the template's parameter texts by hand. */
#include "WidgetSupport.h"

#include <cstring>

using namespace guitest;

namespace {

class TemplateCopyTest : public WidgetFixture {
protected:
    std::vector<std::string> widgetTypes() const
    {
        std::vector<std::string> types;
        for (const auto& f : widgetFactories) types.push_back(f->getTypeName());
        return types;
    }

    /// What the template gives, texts as a script writes them: every real of the class is set too.
    struct Variant {
        const char* what;
        std::vector<std::pair<const char*, const char*>> texts;
        const char* otherReals;  ///< every further real parameter of the class
    };

    static void give(GuiElement* e, const Variant& v)
    {
        for (const auto& [name, text] : v.texts) e->setParameter(name, text);
        static const char* const base[] = {"left", "top", "width", "height", "contain_radius"};
        for (const ParamInfo& info : e->getParamTable()->infos)
            if (info.type == PT_REAL && std::find_if(std::begin(base), std::end(base), [&](const char* b) {
                                            return info.name == b;
                                        }) == std::end(base))
                e->setParameter(info.name, v.otherReals);
    }

    /// Parameter for parameter, and the values that a text may not show in full, bit for bit.
    static void expectSame(const GuiElement* made, const GuiElement* byHand)
    {
        ASSERT_EQ(made->getParamTable(), byHand->getParamTable());
        for (const ParamInfo& info : made->getParamTable()->infos)
            EXPECT_EQ(made->getParameter(info.name), byHand->getParameter(info.name)) << info.name;
        const float raw[][2] = {{made->getLeft(), byHand->getLeft()},
                                {made->getTop(), byHand->getTop()},
                                {made->getWidth(), byHand->getWidth()},
                                {made->getHeight(), byHand->getHeight()},
                                {made->getContainRadius(), byHand->getContainRadius()}};
        for (const auto& r : raw) EXPECT_EQ(std::memcmp(&r[0], &r[1], sizeof(float)), 0) << r[0] << " against " << r[1];
        EXPECT_EQ(made->getCaption(), byHand->getCaption());
        EXPECT_EQ(made->getToolTip(), byHand->getToolTip());
        EXPECT_EQ(made->getMaterialName(), byHand->getMaterialName());
        for (unsigned flag : {GEF_EVENT_TRANSPARENT, GEF_VISIBLE, GEF_OFFSET_BY_PRESS, GEF_ENABLED})
            EXPECT_EQ(made->hasFlag(flag), byHand->hasFlag(flag)) << "flag " << flag;
        const auto* madeBox = dynamic_cast<const GuiContainer*>(made);
        const auto* handBox = dynamic_cast<const GuiContainer*>(byHand);
        ASSERT_EQ(madeBox == nullptr, handBox == nullptr);
        if (madeBox) {
            EXPECT_EQ(madeBox->getChildren().size(), handBox->getChildren().size());
        }
    }

    /// The template's every parameter, by name, get then set: what making from a template promises.
    static void byHandFrom(GuiElement* to, const GuiElement* templ)
    {
        for (const ParamInfo& info : templ->getParamTable()->infos) to->setParameter(info.name, templ->getParameter(info.name));
    }
};

}  // namespace

// A copy walks each table's entries with the command kept beside them; each must be the one its
// name finds, also where a class replaces a base parameter (the combo box's height).
TEST_F(TemplateCopyTest, EveryEntryOfEveryWidgetsTableCarriesTheCommandItsNameFinds)
{
    for (const std::string& type : widgetTypes()) {
        SCOPED_TRACE(type);
        GuiElement* e = make<GuiElement>(type, "e_" + type);
        ASSERT_NE(e, nullptr);
        const ParamTable* table = e->getParamTable();
        ASSERT_NE(table, nullptr);
        size_t heights = 0;
        for (const ParamInfo& info : table->infos) {
            EXPECT_NE(info.command, nullptr) << info.name;
            EXPECT_EQ(info.command, StringInterface::getParamCommand(table, info.name)) << info.name;
            heights += info.name == "height";
        }
        EXPECT_EQ(heights, 1u);
    }
}

TEST_F(TemplateCopyTest, AnElementMadeFromATemplateEqualsOneGivenItsTextsByHand)
{
    const Variant variants[] = {
        {"reals that six digits do not hold, wide texts, switches off",
         {{"left", "0.1234567"}, {"top", "1234567"}, {"width", "3.14159265"}, {"height", "-0.000012345678"},
          {"caption", "Fe\xc3\xbc" "er"}, {"tooltip", "a hint"}, {"visible", "false"}, {"enable", "false"},
          {"event_transparent", "true"}, {"tooltip_type", "right"}, {"contain_radius", "2.7182818"},
          {"offset_by_press", "1"}, {"horz_align", "right"}, {"vert_align", "bottom"}, {"sound", "press|click"},
          {"material", "red"}},
         "0.333333333"},
        {"pixel metrics",
         {{"metrics_mode", "pixels"}, {"left", "100.5"}, {"top", "7"}, {"width", "-2.5"}, {"height", "33.25"},
          {"horz_align", "left"}, {"vert_align", "top"}, {"tooltip_type", "free"}, {"material", "blue"}},
         "12.5"},
        {"as made", {}, ""},
    };
    int n = 0;
    for (const Variant& v : variants) {
        for (const std::string& type : widgetTypes()) {
            SCOPED_TRACE(std::string(v.what) + ", " + type);
            const std::string id = std::to_string(n++);
            GuiElement* templ = make<GuiElement>(type, "T" + id, true);
            ASSERT_NE(templ, nullptr);
            give(templ, v);
            GuiElement* made = registry->createElementFromTemplate("T" + id, "", "made" + id, false);
            // Of the template's type name, which a moving panel shares with the plain one.
            GuiElement* byHand = make<GuiElement>(templ->getTypeName(), "hand" + id);
            ASSERT_NE(made, nullptr);
            ASSERT_NE(byHand, nullptr);
            byHandFrom(byHand, templ);
            expectSame(made, byHand);

            // Made as another class, the template's texts go by name and what the class lacks is dropped.
            GuiElement* asPanel = registry->createElementFromTemplate("T" + id, "Panel", "panel" + id, false);
            GuiElement* panelByHand = make<GuiElement>("Panel", "panelHand" + id);
            ASSERT_NE(asPanel, nullptr);
            byHandFrom(panelByHand, templ);
            expectSame(asPanel, panelByHand);
        }
    }
}
