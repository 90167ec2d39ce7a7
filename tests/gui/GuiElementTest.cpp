/** @file GuiElementTest.cpp Geometry, visibility, event routing, sounds, blinking and translation of elements. */
#include "GuiTestSupport.h"

#include "core/config/CoreCVars.h"
#include "core/text/StringUtils.h"

using namespace guitest;

namespace {

// Checks single elements one behaviour at a time: how stored numbers become screen positions,
// which points hit, which events reach listeners, and what time and translation change. Setters
// mark an element dirty and update() rebuilds it and clears the marks, so several cases call
// update() before they look. Viewport, clock, played sounds and translator belong to the fixture's
// host, which the tests change directly.
class GuiElementTest : public GuiFixture {};

MouseEvent mouse(int32_t id, int32_t clicks = 1)
{
    MouseEvent e(id, 0);
    e.parameter = clicks;
    return e;
}

/// Answers "<key>!" for every key.
class ShoutingTable : public gui_types::StringInterface {
public:
    std::wstring getLocalizedText(const std::wstring& key) override { return key.empty() ? key : key + L"!"; }
    std::wstring getLocalizedText(const std::string& key) override { return getLocalizedText(StringToWString(key)); }
    // Both tooltip lookups answer nothing, so the "IDS_TIP!" expected further down can only come
    // from getLocalizedText.
    std::wstring getLocalizedTooltip(const std::wstring&) override { return {}; }
    std::wstring getLocalizedTooltip(const std::string&) override { return {}; }
};

}  // namespace

TEST_F(GuiElementTest, PixelSettersRoundHalvesAwayFromZeroAndSkipEqualValues)
{
    TestElement* e = element("e");
    e->setMetricsMode(GMM_PIXELS);
    // Stored values are whole and held to the signed 16-bit range: 100.5 gives 101, -2.5 gives -3,
    // and 40000 stops at 32767.
    const struct {
        float in, stored;
    } cases[] = {{100.5f, 101}, {-2.5f, -3}, {7.49f, 7}, {40000, 32767}, {-40000, -32768}};
    for (const auto& c : cases) {
        e->setWidth(c.in);
        EXPECT_EQ(e->getWidth(), c.stored) << c.in;
    }
    e->setWidth(100.5f);
    // Clears the flags that the last width change raised, so a flag seen after the next setter
    // could only come from that setter.
    e->update();
    ASSERT_FALSE(e->hasFlag(GEF_POSITION_DIRTY));
    ASSERT_FALSE(e->hasFlag(GEF_GEOMETRY_DIRTY));
    e->setWidth(100.7f);  // rounds to the stored 101
    EXPECT_FALSE(e->hasFlag(GEF_POSITION_DIRTY));
    EXPECT_FALSE(e->hasFlag(GEF_GEOMETRY_DIRTY));
}

TEST_F(GuiElementTest, SwitchingToPixelsRoundsTheRelativeNumbers)
{
    TestElement* e = element("e");
    place(e, 0.2f, 0.7f, 0.5f, 2.5f);
    // The numbers are rounded as they stand and not scaled by the viewport: a width of 0.5 becomes
    // 1 pixel, not half the screen.
    e->setMetricsMode(GMM_PIXELS);
    EXPECT_EQ(e->getLeft(), 0);
    EXPECT_EQ(e->getTop(), 1);
    EXPECT_EQ(e->getWidth(), 1);
    EXPECT_EQ(e->getHeight(), 3);
}

TEST_F(GuiElementTest, AlignmentPlacesTheElementInItsParentsFrame)
{
    // The parent covers 0.2 to 0.6, so left gives 0.2 + 0.1 = 0.3, centre starts from the parent's
    // middle at 0.4, and right counts back from its far edge, 0.6 - 0.1 = 0.5.
    const struct {
        GuiHorizontalAlignment align;
        float left, derived;
    } cases[] = {{GHA_LEFT, 0.1f, 0.3f}, {GHA_CENTER, 0, 0.4f}, {GHA_RIGHT, -0.1f, 0.5f}};
    int n = 0;
    for (const auto& c : cases) {
        TestPanel* parent = panel("parent" + std::to_string(n));
        TestElement* child = element("child" + std::to_string(n++));
        place(parent, 0.2f, 0, 0.4f, 1);
        parent->addChild(child);
        child->setHorizontalAlignment(c.align);
        child->setLeft(c.left);
        EXPECT_NEAR(child->getDerivedLeft(), c.derived, 1e-6) << c.align;
    }
}

TEST_F(GuiElementTest, PixelElementsFollowTheViewport)
{
    TestElement* e = element("e");
    e->setMetricsMode(GMM_PIXELS);
    e->setLeft(512);
    EXPECT_FLOAT_EQ(e->getDerivedLeft(), 0.5f);
    EXPECT_FLOAT_EQ(e->getDerivedLeft(true), 512.0f);
    host.setViewportSize(800, 600);
    // The stored 512 pixels stay; only the derived share changes, from 512 / 1024 = 0.5 to 512 /
    // 800 = 0.64, checked once update() has run.
    e->update();
    EXPECT_FLOAT_EQ(e->getDerivedLeft(), 0.64f);

    TestElement* relative = element("relative");
    relative->setLeft(0.25f);
    EXPECT_FLOAT_EQ(relative->getDerivedLeft(true), 0.25f);
}

TEST_F(GuiElementTest, HitTestIsARectangleOrTheInscribedCircle)
{
    // A square viewport makes the element 20 by 20 pixels. Its circle then has radius 10 around
    // the centre, and the point at 0.11 lies 9 pixels off on both axes, about 12.7 away, so it is
    // inside the rectangle but outside the circle.
    host.setViewportSize(100, 100);
    TestElement* e = element("e");
    place(e, 0.1f, 0.1f, 0.2f, 0.2f);
    EXPECT_TRUE(e->contains(0.1f, 0.1f));
    EXPECT_FALSE(e->contains(0.3f, 0.2f));  // the right edge is outside
    EXPECT_TRUE(e->contains(0.11f, 0.11f));
    e->setContainRadius(1);
    EXPECT_FALSE(e->contains(0.11f, 0.11f));
    EXPECT_TRUE(e->contains(0.2f, 0.2f));

    e->setFlag(GEF_EVENT_TRANSPARENT, true);
    EXPECT_EQ(e->findElementAt(0.2f, 0.2f, true), nullptr);
    EXPECT_EQ(e->findElementAt(0.2f, 0.2f, false), e);
}

TEST_F(GuiElementTest, EventsReachListenersByStateAndKind)
{
    std::vector<std::string> log;
    Recorder r("r", log);
    const struct {
        const char* what;
        bool enabled, visible;
        const char* expected;
    } cases[] = {
        {"enabled", true, true, "r:clicked r:pressed r:moved r:action(e,0) "},
        {"disabled", false, true, "r:moved "},
        {"hidden", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestElement* e = element(std::string("e_") + c.what);
        e->addListener(static_cast<MouseListener*>(&r));
        e->addMotionListener(&r);
        e->addListener(static_cast<ActionListener*>(&r));
        e->setEnabled(c.enabled);
        e->setVisible(c.visible);
        log.clear();
        MouseEvent clicked = mouse(GE_MOUSE_CLICKED), pressed = mouse(GE_MOUSE_PRESSED),
                   moved = mouse(GE_MOUSE_MOVED, -1);
        ActionEvent action;
        action.command = "e";
        e->processEvent(clicked);
        e->processEvent(pressed);
        e->processEvent(moved);
        e->processEvent(action);
        std::string all;
        for (const auto& l : log) all += l + " ";
        EXPECT_EQ(all, c.expected);
        // A disabled element still takes the move; only a hidden one lets it pass unconsumed.
        EXPECT_EQ(moved.consumed, c.visible);
    }
}

TEST_F(GuiElementTest, PressAndEnterPlayTheirSounds)
{
    std::vector<std::string> log;
    Recorder r("r", log);
    TestElement* e = element("e");
    MouseEvent pressed = mouse(GE_MOUSE_PRESSED), entered = mouse(GE_MOUSE_ENTERED);
    e->processEvent(pressed);
    EXPECT_TRUE(host.sounds.empty());  // no listener, no sound
    e->addListener(static_cast<MouseListener*>(&r));
    e->processEvent(entered);
    EXPECT_TRUE(host.sounds.empty());  // enter only plays with a sound map
    EXPECT_TRUE(e->isHovered());
    // The map is read in pairs of event and sound: press plays click, enter plays hum.
    e->setParameter("sound", "press|click|enter|hum");
    e->processEvent(pressed);
    e->processEvent(entered);
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"click", "hum"}));
    e->hide();
    EXPECT_FALSE(e->isHovered());
}

TEST_F(GuiElementTest, LightingBlinksUntilTurnedOffOrItsTimeIsUp)
{
    TestPanel* p = panel("p");
    p->setLighting(100, 0, "", true);
    GuiElement* light = p->getLightingChild();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getName(), "p_lighting");
    EXPECT_TRUE(light->isEventTransparent());
    const bool expected[] = {true, false, true, false};
    // Visibility is read before the clock moves, so the light starts shown and flips with each 100
    // that pass; the limit of 0 lets it go on until it is turned off.
    for (bool shown : expected) {
        EXPECT_EQ(light->isVisible(), shown);
        host.now += 100;
        p->update();
    }
    p->enableLighting(false);
    EXPECT_FALSE(light->isVisible());
    EXPECT_FALSE(p->hasFlag(GEF_LIGHTING));

    // With a limit of 250, the third step reaches 300 and ends the blinking, which must also leave
    // the light hidden.
    p->setLighting(100, 250, "", true);
    for (int i = 0; i < 3; ++i) {
        host.now += 100;
        p->update();
    }
    EXPECT_FALSE(p->hasFlag(GEF_LIGHTING));
    EXPECT_FALSE(light->isVisible());

    TestElement* plain = element("plain");  // no lighting child: blinking never starts
    plain->setLighting(100, 0, "", true);
    EXPECT_FALSE(plain->hasFlag(GEF_LIGHTING));
}

TEST_F(GuiElementTest, NamesWithTheDeveloperMarkAreRepositionedEveryFrame)
{
    ASSERT_EQ(cvars::d_moveGuiEl->getString(), "zzz");
    TestElement* marked = element("menu_zzz_button");
    TestElement* plain = element("menu_button");
    marked->update();
    plain->update();
    // Counted after a first update, so the initial build is left out and only the mark can cause
    // another.
    const int markedBuilds = marked->geometryBuilds, plainBuilds = plain->geometryBuilds;
    marked->update();
    plain->update();
    EXPECT_EQ(marked->geometryBuilds, markedBuilds + 1);
    EXPECT_EQ(plain->geometryBuilds, plainBuilds);
}

TEST_F(GuiElementTest, TextsAreTranslatedOnlyWithATranslatorAndTheFlag)
{
    ShoutingTable table;
    TestElement* e = element("e");
    e->setCaption(L"IDS_OK");
    e->setToolTip(L"IDS_TIP");
    EXPECT_FALSE(e->localizeTexts());
    host.setTranslator(&table);
    // A translator alone is not enough: the host's localise flag must be on as well.
    EXPECT_FALSE(e->localizeTexts());
    host.setLocalise(true);
    EXPECT_TRUE(e->localizeTexts());
    EXPECT_EQ(e->getCaption(), L"IDS_OK!");
    EXPECT_EQ(e->getToolTip(), L"IDS_TIP!");
}

TEST_F(GuiElementTest, DestroyingAnElementFirstAndItsListenerAfterwardsIsSafe)
{
    std::vector<std::string> log;
    auto listener = std::make_unique<Recorder>("r", log);
    TestElement* e = element("e");
    e->addListener(static_cast<MouseListener*>(listener.get()));
    e->addListener(static_cast<ActionListener*>(listener.get()));
    // One listener added in two roles counts as two targets, and deleting the element has to
    // remove both.
    EXPECT_EQ(listener->getTargets().size(), 2u);
    registry->destroyElement(e);
    registry->flushPendingDeletes();
    EXPECT_TRUE(listener->getTargets().empty());
    listener.reset();  // must not reach the deleted element
}
