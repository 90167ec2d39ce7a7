/** @file GuiContainerTest.cpp Children by order and name, drawing numbers, picking and the lighting child. */
#include "GuiTestSupport.h"

using namespace guitest;

namespace {

// Drives a container through the fixture's registry and checks what a child list must keep true as
// it grows, shrinks, is reordered or goes away. Adding a child sets its parent, drawing numbers
// follow from child order, and picking then finds the child drawn on top. The later cases cover a
// helper child that a container makes for itself, and which children go when a template's instance
// is destroyed.
class GuiContainerTest : public GuiFixture {};

}  // namespace

TEST_F(GuiContainerTest, ChildrenAreFoundByFullOrShortNameAndAddedOnce)
{
    TestPanel* p = panel("p");
    TestElement* a = element("p/a");
    // Built on the stack because the registry would refuse a second "p/a". Its parent must stay
    // null, or p would keep a pointer to a local that dies with the test.
    TestElement other("p/a");
    p->addChild(a);
    p->addChild(&other);  // a child of that name is here already
    EXPECT_EQ(p->getChildCount(), 1u);
    EXPECT_EQ(p->getChild("a"), a);
    EXPECT_EQ(p->getChild("p/a"), a);
    EXPECT_EQ(p->getChild("b"), nullptr);
    EXPECT_EQ(p->getChildAt(0), a);
    EXPECT_EQ(p->getChildAt(1), nullptr);
    EXPECT_EQ(other.getParent(), nullptr);

    p->addChild(p);  // never its own child
    TestPanel* inner = panel("inner");
    p->addChild(inner);
    // Accepting this would close the loop p, inner, p, and a walk up the parents would not end.
    inner->addChild(p);  // nor its ancestor's
    EXPECT_EQ(inner->getChildCount(), 0u);
    EXPECT_EQ(p->getChildContainers(), (std::vector<GuiContainer*>{inner}));

    p->removeChild("inner");
    EXPECT_TRUE(p->getChildContainers().empty());
    EXPECT_EQ(inner->getParent(), nullptr);
}

TEST_F(GuiContainerTest, TheFirstChildIsNumberedHighestSoItDrawsOnTop)
{
    TestOverlay overlay(100);
    TestPanel* root = panel("root");
    TestElement* a = element("a");
    TestElement* b = element("b");
    TestElement* c = element("c");
    for (GuiElement* e : {a, b, c}) root->addChild(e);
    overlay.addRoot(root);
    // Overlay order 100 fills the upper 16 bits, 6553600 in all, and the low 16 bits count
    // elements: the root first, then the children from last to first, which leaves a with the
    // highest number.
    const uint32_t base = 100u << 16;
    EXPECT_EQ(root->getZValue(), base + 0);
    EXPECT_EQ(c->getZValue(), base + 1);
    EXPECT_EQ(b->getZValue(), base + 2);
    EXPECT_EQ(a->getZValue(), base + 3);
    EXPECT_EQ(a->getOverlay(), &overlay);

    place(root, 0, 0, 1, 1);
    // The same rectangle for all three leaves only child order to decide the pick.
    for (GuiElement* e : {a, b, c}) place(e, 0.1f, 0.1f, 0.2f, 0.2f);
    EXPECT_EQ(root->findElementAt(0.15f, 0.15f, true), a);

    EXPECT_TRUE(root->raiseChild(c));  // the root's overlay moves nothing: the subtree is renumbered
    EXPECT_EQ(root->getChildAt(0), c);
    EXPECT_EQ(root->findElementAt(0.15f, 0.15f, true), c);
    EXPECT_FALSE(root->raiseChild(c));
}

TEST_F(GuiContainerTest, PicksRespectVisibilityTransparencyAndChildEvents)
{
    TestPanel* root = panel("root");
    TestElement* child = element("child");
    root->addChild(child);
    place(root, 0, 0, 1, 1);
    place(child, 0.4f, 0.4f, 0.2f, 0.2f);
    uint16_t counter = 0;
    root->assignZOrder(counter);

    // flat is the result of findElementAt, which passes over a hidden child and stops at the root
    // when children take no events; deep is that of findElementAtDeep, which ignores both but
    // still honours transparency.
    const struct {
        const char* what;
        bool childVisible, childTransparent, childrenTakeEvents;
        GuiElement* flat;
        GuiElement* deep;
    } cases[] = {
        {"plain", true, false, true, child, child},
        {"hidden child", false, false, true, root, child},
        {"transparent child", true, true, true, root, root},
        {"children take no events", true, false, false, root, child},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        child->setVisible(c.childVisible);
        child->setFlag(GEF_EVENT_TRANSPARENT, c.childTransparent);
        root->setChildrenProcessEvents(c.childrenTakeEvents);
        EXPECT_EQ(root->findElementAt(0.5f, 0.5f, true), c.flat);
        EXPECT_EQ(root->findElementAtDeep(0.5f, 0.5f, true), c.deep);
    }
    root->hide();
    EXPECT_EQ(root->findElementAtDeep(0.5f, 0.5f, true), nullptr);
    root->show();
    EXPECT_EQ(root->findElementAt(1.5f, 0.5f, true), nullptr);
}

TEST_F(GuiContainerTest, LightingMaterialDefaultsButKeepsOneSetInBetween)
{
    TestPanel* p = panel("p");
    p->setLightingMaterial("");
    ASSERT_NE(p->getLightingChild(), nullptr);
    EXPECT_EQ(p->getLightingChild()->getMaterialName(), "default_lighting_mat");
    EXPECT_FALSE(p->getLightingChild()->isVisible());
    EXPECT_EQ(registry->getElement("p_lighting"), nullptr);  // made raw: in no map
    p->setLightingMaterial("glow");
    // "glow" stays, since the default only fills in where no material was set before.
    p->setLightingMaterial("");
    EXPECT_EQ(p->getLightingChild()->getMaterialName(), "glow");
    EXPECT_EQ(p->getChildCount(), 1u);
}

TEST_F(GuiContainerTest, DestroyingAnInstanceKeepsTheChildrenItDoesNotOwn)
{
    TestPanel* templ = panelTemplate("T");
    TestElement* part = static_cast<TestElement*>(registry->createElementRaw("TestElement", "part"));
    part->setFlag(GEF_TEMPLATE, true);
    templ->addChild(part);
    auto* instance = static_cast<TestPanel*>(registry->createElementFromTemplate("T", "", "inst", false));
    ASSERT_NE(instance, nullptr);
    // The name starts like a clone's, yet the instance does not own this element: ownership does
    // not follow from the name.
    TestElement* scripted = element("inst/scripted");
    instance->addChild(scripted);
    registry->destroyElement(instance);
    EXPECT_EQ(registry->getElement("inst/part"), nullptr);
    EXPECT_EQ(registry->getElement("inst/scripted"), scripted);
    registry->flushPendingDeletes();
    EXPECT_EQ(scripted->getParent(), nullptr);
    EXPECT_TRUE(scripted->isVisible());
}
