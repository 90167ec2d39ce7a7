/** @file FlyPanelTest.cpp Fly panels: dragging with the mouse, kept on screen. */
#include "WidgetSupport.h"

#include "gui/widgets/FlyPanelGuiElement.h"

using namespace guitest;

namespace {

class FlyPanelTest : public WidgetFixture {
protected:
    /// Press at (x0, y0), drag to (x1, y1) and release, all in pixels of the 800 × 600 screen.
    static void drag(MouseListener& panel, MouseMotionListener& motion, float x0, float y0, float x1, float y1)
    {
        MouseEvent press(GE_MOUSE_PRESSED, 1);
        press.position[0] = x0 / 800;
        press.position[1] = y0 / 600;
        panel.mousePressed(press);
        MouseEvent step(GE_MOUSE_DRAGGED, 1);
        step.position[0] = x1 / 800;
        step.position[1] = y1 / 600;
        motion.mouseDragged(step);
        MouseEvent release(GE_MOUSE_RELEASED, 1);
        panel.mouseReleased(release);
    }
};

}  // namespace

TEST_F(FlyPanelTest, DraggingMovesThePanelAndKeepsItOnScreenWhenAsked)
{
    const struct {
        const char* what;
        const char* type;
        bool pixels;
        const char* stay;
        float left, top, width, height;
        float fromX, toX, fromY, toY;  // pointer, pixels
        float wantLeft, wantTop;       // in the panel's units
    } cases[] = {
        {"pixel panel dragged freely", "FlyPanel", true, "true", 100, 100, 200, 100, 150, 200, 150, 170, 150, 120},
        {"stops at the right edge", "FlyPanel", true, "true", 580, 100, 200, 100, 600, 650, 150, 150, 600, 100},
        {"stops at the top-left corner", "FlyBorderPanel", true, "1", 50, 40, 200, 100, 100, 0, 100, 0, 0, 0},
        {"may leave the screen when not kept", "FlyPanel", true, "false", 580, 100, 200, 100, 600, 900, 150, 50, 880,
         0},
        {"off the top-left too", "FlyBorderPanel", true, "false", 50, 40, 200, 100, 100, 0, 100, 0, -50, -60},
        {"larger than the screen: right edge on screen", "FlyPanel", true, "true", 0, 0, 1000, 100, 400, 500, 50, 50,
         -200, 0},
        {"relative panel stops at the right edge", "FlyPanel", false, "true", 0.5f, 0.1f, 0.3f, 0.2f, 400, 720, 60, 60,
         0.7f, 0.1f},
        {"relative panel stops there even when not kept", "FlyBorderPanel", false, "false", 0.5f, 0.1f, 0.3f, 0.2f, 400,
         720, 60, 0, 0.7f, 0.0f},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* panel = make<PanelGuiElement>(c.type, "Fly" + std::to_string(n++));
        ASSERT_NE(panel, nullptr);
        if (c.pixels) panel->setMetricsMode(GMM_PIXELS);
        panel->setPosition(c.left, c.top);
        panel->setDimensions(c.width, c.height);
        overlay->addElement(panel);
        panel->setParameter("stay_on_screen", c.stay);
        auto& listener = dynamic_cast<MouseListener&>(*panel);
        auto& motion = dynamic_cast<MouseMotionListener&>(*panel);
        drag(listener, motion, c.fromX, c.fromY, c.toX, c.toY);
        // A relative panel's top moves by pointer fractions; only its clamps are asserted there.
        EXPECT_NEAR(panel->getLeft(), c.wantLeft, 1e-4f);
        if (c.pixels) {
            EXPECT_NEAR(panel->getTop(), c.wantTop, 1e-4f);
        }
    }
}

TEST_F(FlyPanelTest, OnlyDragsBetweenPressAndReleaseMoveThePanel)
{
    auto* panel = root<CFlyPanelGuiElement>("FlyPanel", "Fly", 100, 100, 200, 100);
    MouseEvent step(GE_MOUSE_DRAGGED, 0);
    step.position[0] = 0.5f;
    panel->mouseDragged(step);
    panel->mouseMoved(step);
    EXPECT_FLOAT_EQ(panel->getLeft(), 100);
    EXPECT_FALSE(panel->isDragging());
    drag(*panel, *panel, 150, 150, 160, 150);
    EXPECT_FLOAT_EQ(panel->getLeft(), 110);
    EXPECT_FALSE(panel->isDragging());
    // The panel is its own listener, found by the dispatcher like any other.
    EXPECT_TRUE(panel->mouseListeners().contains(static_cast<MouseListener*>(panel)));
    EXPECT_TRUE(panel->motionListeners().contains(static_cast<MouseMotionListener*>(panel)));
}

TEST_F(FlyPanelTest, ParametersAreThePanelsPlusStayOnScreen)
{
    auto* fly = make<CFlyBorderPanelGuiElement>("FlyBorderPanel", "FlyB");
    auto* plain = make<BorderPanelGuiElement>("BorderPanel", "PlainB");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getParamTableName(), "CClassFlyBorderPanel");
    EXPECT_EQ(fly->getTypeName(), "BorderPanel");
    const ParamTable* flyTable = fly->getParamTable();
    const ParamTable* plainTable = plain->getParamTable();
    ASSERT_EQ(flyTable->infos.size(), plainTable->infos.size() + 1);
    for (size_t i = 0; i < plainTable->infos.size(); ++i) EXPECT_EQ(flyTable->infos[i].name, plainTable->infos[i].name);
    EXPECT_EQ(flyTable->infos.back().name, "stay_on_screen");
    EXPECT_EQ(flyTable->infos.back().description, "Stay on screen while moving");
    EXPECT_EQ(fly->getParameter("stay_on_screen"), "true");
    fly->setParameter("stay_on_screen", "yes");
    EXPECT_EQ(fly->getParameter("stay_on_screen"), "false");
    auto* flyPanel = make<CFlyPanelGuiElement>("FlyPanel", "FlyP");
    EXPECT_EQ(flyPanel->getParamTableName(), "CClassFlyPanel");
    EXPECT_EQ(flyPanel->getParameter("stay_on_screen"), "true");
}
