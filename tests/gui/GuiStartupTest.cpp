/** @file GuiStartupTest.cpp Start-up and shut-down of the toolkit, widget parts and the two helpers. */
#include "GuiTestSupport.h"

#include "gui/GuiStartup.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/Files.h"

using namespace guitest;

// Runs the toolkit's start-up and shut-down, then checks the widget factories, the building of
// widget parts from templates and the two small helpers. The first test works on process-wide
// managers, so it has to find none on entry and leave none behind. The factory tests need no
// managers and call the factories directly. The part tests use the GuiFixture registry instead,
// where a part follows its owner: under a template it stays out of the name table, under a live
// widget it is registered by its full name.
TEST(GuiStartup, BringsTheManagersUpAndDownInOrder)
{
    ASSERT_EQ(GuiManager::instance(), nullptr);
    ASSERT_TRUE(initGuiManagers());
    ASSERT_NE(GuiManager::instance(), nullptr);
    ASSERT_NE(HotkeysManager::instance(), nullptr);
    GuiManager* registry = GuiManager::instance();
    EXPECT_TRUE(initGuiManagers());  // a second call changes nothing
    EXPECT_EQ(GuiManager::instance(), registry);
    for (const auto& [name, factory] : registry->getFactories()) {
        // Two calls must hand back a reference to the same string object, not merely equal text.
        EXPECT_EQ(&factory->getTypeName(), &factory->getTypeName());
        EXPECT_EQ(factory->getTypeName(), name);
    }
    // An unknown type name yields null, which callers have to check for.
    EXPECT_EQ(registry->createElement("NoSuchWidget", "x", false), nullptr);
    for (const char* type : {"Panel", "BorderPanel", "TextArea", "Button", "PictText", "CheckBox", "TextBox",
                             "ProgressBar"}) {
        GuiElement* made = registry->createElement(type, std::string("made") + type, false);
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->getTypeName(), type);
    }
    // The elements made above are not destroyed by the test, so the shut-down runs while they
    // still exist.
    gui_elements::uninitialize();
    EXPECT_EQ(GuiManager::instance(), nullptr);
    EXPECT_EQ(HotkeysManager::instance(), nullptr);
    gui_elements::uninitialize();  // nothing left: nothing happens
}

TEST(GuiStartup, SixteenFactoriesInRegistrationOrderEachMakingItsType)
{
    const std::vector<std::string> order = {"Panel", "Button", "BorderPanel", "TextArea", "TextBox", "ScrollBar",
                                            "MultiString", "PictText", "ListBox", "CheckBox", "ComboBox",
                                            "FlyBorderPanel", "FlyPanel", "ProgressBar", "ToolTip", "HyperTextPanel"};
    std::vector<std::unique_ptr<GuiElementFactory>> factories = gui_elements::makeWidgetFactories();
    std::vector<std::string> names;
    for (const auto& f : factories) names.push_back(f->getTypeName());
    // Comparing whole vectors catches a missing, an additional and a misplaced factory alike.
    EXPECT_EQ(names, order);
    // A plain array, because the factories sit in unique_ptrs and a vector's initializer list
    // would have to copy them.
    const struct {
        std::unique_ptr<GuiElementFactory> factory;
        const char* type;
    } named[] = {
        {std::make_unique<gui_elements::PanelGuiElementFactory>(), "Panel"},
        {std::make_unique<gui_elements::ButtonGuiElementFactory>(), "Button"},
        {std::make_unique<gui_elements::BorderPanelGuiElementFactory>(), "BorderPanel"},
        {std::make_unique<gui_elements::TextAreaGuiElementFactory>(), "TextArea"},
        {std::make_unique<gui_elements::TextBoxGuiElementFactory>(), "TextBox"},
        {std::make_unique<gui_elements::ScrollBarGuiElementFactory>(), "ScrollBar"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.type);
        EXPECT_EQ(n.factory->getTypeName(), n.type);
        GuiElement* made = n.factory->createElement("made");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTypeName(), n.type);
        EXPECT_EQ(made->getName(), "made");
        // The element was made by the factory directly, without a registry, so the same factory
        // has to destroy it.
        n.factory->destroyElement(made);
    }
}

namespace {

class SubElements : public GuiFixture {};

}  // namespace

TEST_F(SubElements, PartsOfTemplatesStayUnregistered)
{
    // The tag is a marker: finding "t" on a part later proves that the template's parameters were
    // carried over.
    TestPanel* partT = panelTemplate("PartT");
    partT->setTag("t");
    TestPanel* widgetT = panelTemplate("WidgetT");
    // The owner is a template, so the part becomes one too. Its name stays free in the registry,
    // and it is reached through its owner under the last piece of its name, "part".
    GuiElement* tPart = createSubElement("WidgetT/part", "PartT", widgetT, widgetT);
    ASSERT_NE(tPart, nullptr);
    EXPECT_TRUE(tPart->isTemplate());
    EXPECT_FALSE(registry->isNameTaken("WidgetT/part"));
    EXPECT_EQ(widgetT->getChild("part"), tPart);

    TestPanel* widget = panel("widget");
    // With a live owner the same call registers the part under its full name.
    GuiElement* part = createSubElement("widget/part", "PartT", widget, widget);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(registry->getElement("widget/part"), part);
    EXPECT_EQ(static_cast<TestPanel*>(part)->getTag(), "t");
    // A taken name and a missing template both give null, and the child count of 1 below shows
    // that neither attempt left anything attached.
    EXPECT_EQ(createSubElement("widget/part", "PartT", widget, widget), nullptr);
    EXPECT_EQ(createSubElement("widget/other", "Missing", widget, widget), nullptr);
    EXPECT_EQ(widget->getChildCount(), 1u);

    destroySubElement(widget, part, widget);
    EXPECT_EQ(registry->getElement("widget/part"), nullptr);
    // This part was not in the registry, so the owner's child count is what shows that it has
    // gone.
    destroySubElement(widgetT, tPart, widgetT);
    EXPECT_EQ(widgetT->getChildCount(), 0u);
}

TEST(GuiHelpers, ListDirectoryFiltersByPatternAndKind)
{
    ASSERT_TRUE(plat::createDirectory("listdir"));
    ASSERT_TRUE(plat::createDirectory("listdir/Profile1"));
    ASSERT_TRUE(plat::createDirectory("listdir/profile2"));
    ASSERT_TRUE(plat::writeFile("listdir/notes.txt", "x", 1));
    // A backslash works as the separator too, and the directory flag leaves out notes.txt.
    EXPECT_EQ(gui_elements::ListDirectory("listdir\\*", gui_elements::LD_DIRECTORY),
              (std::vector<std::string>{"Profile1", "profile2"}));
    // A flag of 0 lists both kinds. The order is by character code, so capital P comes before n,
    // and n before small p.
    EXPECT_EQ(gui_elements::ListDirectory("listdir/*", 0),
              (std::vector<std::string>{"Profile1", "notes.txt", "profile2"}));
    // The pattern ignores case, so PROFILE* finds both spellings while the names come back as they
    // are on disk.
    EXPECT_EQ(gui_elements::ListDirectory("listdir/PROFILE*", 0), (std::vector<std::string>{"Profile1", "profile2"}));
    EXPECT_EQ(gui_elements::ListDirectory("listdir/*.TXT", gui_elements::LD_FILE), (std::vector<std::string>{"notes.txt"}));
    EXPECT_TRUE(gui_elements::ListDirectory("no_such_folder/*", 0).empty());
    EXPECT_EQ(gui_elements::IntToDecimalText(-25), "-25");
    EXPECT_EQ(gui_elements::IntToDecimalText(0), "0");
}
