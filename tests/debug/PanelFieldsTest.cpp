// The panels' field switches: waiting switches, exact names, the lay-out they ask for, and the two Lua globals of a panel.
#include "debug/panels/DebugVisualizerPanel.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using debugvis::DebugPanelFields;

namespace {

/// Fields without bars: it counts the lay-outs asked for and lets the test declare fields.
struct FieldsProbe : DebugPanelFields {
    FieldsProbe() : DebugPanelFields("ProbePanel") {}
    void draw() override {}
    void applyFieldVisibility() override { ++layouts; }
    void applyFont(const std::string& font) override { fonts.push_back(font); }
    void declare(const std::string& field) { declareField(field); }
    int layouts = 0;
    std::vector<std::string> fonts;
};

}  // namespace

TEST(PanelFields, ASwitchBeforeItsFieldWaitsAndTheFirstOfANameDecides)
{
    FieldsProbe panel;
    panel.setPanelEnabled("Health", false);
    panel.setPanelEnabled("Health", true);
    panel.setPanelEnabled("Speed ", false);  // a trailing blank names another field
    EXPECT_EQ(panel.getPendingFieldSettings().size(), 3u);
    EXPECT_EQ(panel.layouts, 0);
    EXPECT_FALSE(panel.isFieldEnabled("Health")) << "undeclared";
    for (const char* field : {"ID", "Health", "Speed", "ID"}) panel.declare(field);
    ASSERT_EQ(panel.getFields().size(), 3u) << "a name is declared once";
    EXPECT_TRUE(panel.isFieldEnabled("ID"));
    EXPECT_FALSE(panel.isFieldEnabled("Health"));
    EXPECT_TRUE(panel.isFieldEnabled("Speed"));
    EXPECT_FALSE(panel.isFieldEnabled("health"));
    // A declared field's switch lays the bars out at once; an undeclared one waits again.
    panel.setPanelEnabled("Health", true);
    EXPECT_TRUE(panel.isFieldEnabled("Health"));
    EXPECT_EQ(panel.layouts, 1);
    panel.setPanelEnabled("HEALTH", false);
    EXPECT_EQ(panel.layouts, 1);
    EXPECT_EQ(panel.getPendingFieldSettings().size(), 4u);
    EXPECT_EQ(panel.getFontName(), "Verdana8Thin");
}

TEST(PanelFields, ThePanelsLuaGlobalsReachItWhileItLives)
{
    ScriptMgr::ScriptManager scripts;
    {
        FieldsProbe panel;
        panel.declare("Name");
        EXPECT_EQ(scripts.doString("ProbePanel_setPanelEnabled('Name', false) ProbePanel_setFont('Verdana12')"), 0);
        EXPECT_FALSE(panel.isFieldEnabled("Name"));
        EXPECT_EQ(panel.fonts, std::vector<std::string>{"Verdana12"});
        EXPECT_NE(scripts.doString("ProbePanel_setPanelEnabled('Name', 'yes')"), 0) << "the switch is a boolean";
        EXPECT_FALSE(panel.isFieldEnabled("Name"));
    }
    EXPECT_EQ(scripts.doString("assert(ProbePanel_setPanelEnabled == nil and ProbePanel_setFont == nil)"), 0);
}
