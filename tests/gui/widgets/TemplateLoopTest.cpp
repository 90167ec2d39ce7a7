/** @file TemplateLoopTest.cpp Templates that contain themselves, and templates too large to make, in overlay scripts of the standard widgets. */
#include "WidgetSupport.h"

#include "support/LogCapture.h"

using namespace guitest;

namespace {

class TemplateLoopTest : public WidgetFixture {
protected:
    size_t registered() const
    {
        std::vector<GuiElement*> all;
        registry->findElements("", all);
        return all.size();
    }
};

}  // namespace

// Two check boxes of a template, each holding a text element made from the template itself, made
// 2^64 copies begin (the nesting guard bounds depth only): the script never finished loading.
TEST_F(TemplateLoopTest, ATemplateContainingItselfIsRefusedWithOneWarningNamingIt)
{
    const struct {
        const char* what;
        const char* script;
        const char* named;
    } cases[] = {
        {"two parts naming the template",
         "template container Panel(Loop)\n{\n  element CheckBox(Loop/A)\n  {\n    text_element Loop\n  }\n"
         "  element CheckBox(Loop/B)\n  {\n    text_element Loop\n  }\n}\n"
         "UseLoop\n{\n  container Panel(UsedLoop) : Loop\n  {\n  }\n}\n",
         "\"Loop\" contains itself"},
        {"a loop through a second template",
         "template element CheckBox(Ping)\n{\n  text_element Pong\n}\n"
         "template container Panel(Pong)\n{\n  element CheckBox(Pong/Box) : Ping\n  {\n  }\n"
         "  element CheckBox(Pong/Box2) : Ping\n  {\n  }\n}\n"
         "template element CheckBox(Ping2)\n{\n  text_element Pong\n}\n"
         "UsePing\n{\n  element CheckBox(UsedPing) : Ping2\n  {\n  }\n}\n",
         "contains itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        overlays->parseScript(c.script, "loop.overlay");
        EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
        EXPECT_TRUE(log.contains(c.named, "WARNING")) << log.text();
        EXPECT_LT(registered(), 200u);
    }
    EXPECT_NE(overlays->getOverlay("UseLoop"), nullptr);
    EXPECT_NE(registry->getElement("UsedLoop"), nullptr);
}

// A template of templates far beyond any screen (here 8 x 9 elements, the bound lowered to 50 for
// the test; the game's is 20,000) is no loop, but what one making may make is bounded, with one WARNING.
TEST_F(TemplateLoopTest, WhatOneTemplateMakesIsBounded)
{
    struct Limit {
        size_t saved = GuiManager::templateElementLimit();
        Limit() { GuiManager::setTemplateElementLimit(50); }
        ~Limit() { GuiManager::setTemplateElementLimit(saved); }
    } limit;
    std::string script = "template element Panel(Leaf)\n{\n}\ntemplate container Panel(Row)\n{\n";
    for (int i = 0; i < 8; ++i) script += "  element Panel(Row/c" + std::to_string(i) + ") : Leaf\n  {\n  }\n";
    script += "}\ntemplate container Panel(Table)\n{\n";
    for (int i = 0; i < 8; ++i) script += "  container Panel(Table/r" + std::to_string(i) + ") : Row\n  {\n  }\n";
    script += "}\nScreen\n{\n  container Panel(Big) : Table\n  {\n  }\n}\n";
    const size_t before = registered();
    LogCapture log;
    overlays->parseScript(script, "wide.overlay");
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_TRUE(log.contains("making \"Table\" takes more than 50 elements", "WARNING")) << log.text();
    EXPECT_NE(registry->getElement("Big"), nullptr);
    // What fits is made (the Big element and its first parts), the rest is not.
    EXPECT_GT(registered(), before + 10);
    EXPECT_LE(registered(), before + 51);
}
