/** @file GuiManagerTest.cpp Global names, templates and their clones, widget parts and deferred deletion. */
#include "GuiTestSupport.h"

using namespace guitest;

namespace {

// Checks the registry that makes, names, clones and deletes elements. Ordinary elements and
// templates sit in separate maps but share one set of names, while raw parts of templates are in
// neither. Making an element from a template copies its parameters and its cloneable children,
// which are renamed under their new parent. destroyElement takes an element out of its map and its
// parent at once but only queues the object, and the memory goes at the next flush.
class GuiManagerTest : public GuiFixture {};

}  // namespace

TEST_F(GuiManagerTest, ANameIsTakenOnceAcrossElementsAndTemplates)
{
    const struct {
        const char* what;
        bool firstTemplate, secondTemplate;
    } cases[] = {{"element after template", true, false}, {"template after element", false, true}, {"twice", false, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "name" + std::to_string(n++);
        ASSERT_NE(registry->createElement("TestElement", name, c.firstTemplate), nullptr);
        EXPECT_EQ(registry->createElement("TestElement", name, c.secondTemplate), nullptr);
        EXPECT_TRUE(registry->isNameTaken(name));
    }
    // A failed creation must not use up the name, or a later correct call with it would be
    // refused.
    EXPECT_EQ(registry->createElement("NoSuchType", "x", false), nullptr);
    EXPECT_FALSE(registry->isNameTaken("x"));
    // The "twice" row used name2; the refused second call must not have initialised the first
    // element again.
    EXPECT_EQ(static_cast<TestElement*>(registry->getElement("name2"))->initialised, 1);
}

TEST_F(GuiManagerTest, TemplatesGiveTheirTypeOrTheTypeAsked)
{
    auto* templ = static_cast<TestButton*>(registry->createElement("TestButton", "ButtonT", true));
    templ->setFlag(GEF_TEMPLATE, true);
    templ->setParameter("button_tag", "b");
    templ->setParameter("panel_tag", "p");
    templ->setParameter("width", "0.3");

    GuiElement* same = registry->createElementFromTemplate("ButtonT", "", "same", false);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getTypeName(), "TestButton");
    EXPECT_EQ(same->getParameter("button_tag"), "b");
    EXPECT_FALSE(same->isTemplate());

    // The asked type wins over the template's own, and the values still come across: panel_tag and
    // width are copied to the panel.
    GuiElement* other = registry->createElementFromTemplate("ButtonT", "TestPanel", "other", false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getTypeName(), "TestPanel");
    EXPECT_EQ(other->getParameter("panel_tag"), "p");
    EXPECT_FLOAT_EQ(other->getWidth(), 0.3f);

    GuiElement* derived = registry->createElementFromTemplate("ButtonT", "", "DerivedT", true);
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(derived->isTemplate());
    // The last argument of the creating call decides the map: DerivedT is found among the
    // templates and not among ordinary elements.
    EXPECT_EQ(registry->getElement("DerivedT", true), derived);
    EXPECT_EQ(registry->getElement("DerivedT", false), nullptr);
}

TEST_F(GuiManagerTest, MissingOrSelfNamedTemplatesAreRefusedWithNothingLeft)
{
    panelTemplate("T");
    // Compared again after the refusals, so an element made and then thrown away would show up in
    // the queue.
    const size_t before = registry->getPendingCount();
    EXPECT_EQ(registry->createElementFromTemplate("Missing", "", "x", false), nullptr);
    EXPECT_EQ(registry->createElementFromTemplate("T", "", "T", true), nullptr);
    EXPECT_EQ(registry->createElementFromTemplate("Self", "", "Self", true), nullptr);
    EXPECT_FALSE(registry->isNameTaken("x"));
    EXPECT_FALSE(registry->isNameTaken("Self"));
    EXPECT_EQ(registry->getPendingCount(), before);
    std::vector<GuiElement*> all;
    // T is a template, so the search over ordinary elements reports none unless a refused call
    // left one.
    EXPECT_FALSE(registry->findElements("", all));
}

TEST_F(GuiManagerTest, InstancesCloneCloneableChildrenUnderTheirOwnNames)
{
    TestPanel* templ = panelTemplate("DialogT");
    // Raw creation enters no map, so parts can carry short names such as "ok". A clone's name is
    // built from its parent's, giving "dlg/ok" and, one level down, "dlg/body/text".
    auto makePart = [&](GuiContainer* parent, const char* type, const char* name) {
        GuiElement* e = registry->createElementRaw(type, name);
        e->setFlag(GEF_TEMPLATE, true);
        parent->addChild(e);
        return e;
    };
    auto* body = static_cast<TestPanel*>(makePart(templ, "TestPanel", "body"));
    body->setTag("body-tag");
    makePart(body, "TestElement", "text")->setCaption(L"hello");
    makePart(templ, "TestElement", "ok");
    makePart(templ, "TestElement", "hidden")->setCloneable(false);

    auto* dialog = static_cast<TestPanel*>(registry->createElementFromTemplate("DialogT", "", "dlg", false));
    ASSERT_NE(dialog, nullptr);
    // body and ok are cloned; hidden is left out as not cloneable.
    EXPECT_EQ(dialog->getChildCount(), 2u);
    auto* bodyClone = static_cast<TestPanel*>(registry->getElement("dlg/body"));
    ASSERT_NE(bodyClone, nullptr);
    EXPECT_EQ(bodyClone->getTag(), "body-tag");
    EXPECT_EQ(bodyClone->getParent(), dialog);
    GuiElement* text = registry->getElement("dlg/body/text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getCaption(), L"hello");
    EXPECT_EQ(dialog->getChild("ok"), registry->getElement("dlg/ok"));
    EXPECT_EQ(registry->getElement("dlg/hidden"), nullptr);

    std::vector<GuiElement*> found;
    EXPECT_TRUE(registry->findElements("dlg/", found));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->getName(), "dlg/body");  // name order
    EXPECT_EQ(found[2]->getName(), "dlg/ok");

    // A clone whose name is taken is skipped; the rest are made.
    element("dlg2/ok");
    auto* second = static_cast<TestPanel*>(registry->createElementFromTemplate("DialogT", "", "dlg2", false));
    ASSERT_NE(second, nullptr);
    // Only body is new: the "dlg2/ok" made beforehand is neither replaced nor taken in as a child.
    EXPECT_EQ(second->getChildCount(), 1u);

    registry->destroyElement(dialog);
    // Destroying the dialog takes its clones out of the map too, nested ones included.
    EXPECT_EQ(registry->getElement("dlg/body"), nullptr);
    EXPECT_EQ(registry->getElement("dlg/body/text"), nullptr);
}

TEST_F(GuiManagerTest, DestroyedElementsLiveUntilTheFlush)
{
    TestPanel* parent = panel("parent");
    TestElement* e = element("e");
    parent->addChild(e);
    registry->destroyElement(e);
    EXPECT_EQ(registry->getElement("e"), nullptr);
    EXPECT_TRUE(registry->isPendingDelete(e));
    EXPECT_EQ(parent->getChildCount(), 0u);
    EXPECT_EQ(e->getName(), "e");  // still a live object
    registry->destroyElementByName("e");  // not in the map any more: nothing
    registry->destroyElementByName("never");
    // Still one: neither call by name found anything to queue, so e is not queued twice.
    EXPECT_EQ(registry->getPendingCount(), 1u);
    registry->flushPendingDeletes();
    EXPECT_EQ(registry->getPendingCount(), 0u);
}

TEST_F(GuiManagerTest, APlainRootLeavesItsOverlayWhenDestroyed)
{
    TestOverlay overlay(100);
    TestElement* e = element("root");
    overlay.addRoot(e);
    // There is no parent container to detach it from, so the overlay itself has to drop its
    // pointer before the flush deletes the object.
    registry->destroyElement(e);
    EXPECT_TRUE(overlay.roots.empty());
    registry->flushPendingDeletes();
    overlay.renumber();  // must not reach the deleted element
}

TEST_F(GuiManagerTest, WidgetPartsFollowTemplateMode)
{
    TestPanel* partT = panelTemplate("PartT");
    partT->setTag("from-template");

    TestPanel* widgetT = panelTemplate("WidgetT");
    // Under a template the part is made raw: flagged as a template, not cloneable and in no map.
    // Under an ordinary widget the same call registers the part, so it can be looked up by name
    // and that name must be free.
    GuiElement* tPart = registry->createChildElement(widgetT, "PartT", "", "caption", widgetT);
    ASSERT_NE(tPart, nullptr);
    EXPECT_EQ(tPart->getName(), "WidgetT/caption");
    EXPECT_TRUE(tPart->isTemplate());
    EXPECT_FALSE(tPart->isCloneable());
    EXPECT_FALSE(registry->isNameTaken("WidgetT/caption"));
    EXPECT_EQ(static_cast<TestPanel*>(tPart)->getTag(), "from-template");

    TestPanel* widget = panel("widget");
    GuiElement* part = registry->createChildElement(widget, "PartT", "", "caption", widget);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(registry->getElement("widget/caption"), part);
    EXPECT_FALSE(part->isTemplate());
    EXPECT_EQ(widget->getChild("caption"), part);

    // Parts that cannot be made leave nothing behind.
    EXPECT_EQ(registry->createChildElement(widget, "PartT", "", "caption", widget), nullptr);
    EXPECT_EQ(registry->createChildElement(widgetT, "Missing", "", "x", widgetT), nullptr);
    EXPECT_EQ(registry->createChildElement(widget, "", "NoSuchType", "y", widget), nullptr);
    // Still only the caption: neither the taken name nor the unknown type has left a part
    // attached.
    EXPECT_EQ(widget->getChildCount(), 1u);

    registry->detachAndDestroyChild(part, widget);
    EXPECT_EQ(registry->getElement("widget/caption"), nullptr);
    EXPECT_EQ(widget->getChildCount(), 0u);
    registry->detachAndDestroyChild(tPart, widgetT);  // deleted at once
    // tPart is a dead pointer from here on; only the container may be asked.
    EXPECT_EQ(widgetT->getChildCount(), 0u);

    // An instance of the widget template makes registered parts of its own.
    GuiElement* again = registry->createChildElement(widgetT, "PartT", "", "caption", widgetT);
    ASSERT_NE(again, nullptr);
    auto* instance = static_cast<TestPanel*>(registry->createElementFromTemplate("WidgetT", "", "w2", false));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getChildCount(), 0u);  // the non-cloneable part is not copied
}

TEST_F(GuiManagerTest, DestroyAllEmptiesAMapAndFlushes)
{
    for (const char* n : {"a", "b", "c"}) element(n);
    panelTemplate("T");
    registry->destroyAll(false);
    // The test calls no flush: destroyAll does it itself, and false limits it to ordinary
    // elements, so T survives.
    EXPECT_EQ(registry->getPendingCount(), 0u);
    std::vector<GuiElement*> all;
    EXPECT_FALSE(registry->findElements("", all));
    EXPECT_NE(registry->getElement("T", true), nullptr);
}
