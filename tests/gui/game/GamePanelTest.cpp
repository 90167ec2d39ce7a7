/** @file GamePanelTest.cpp The game panel base: showing, hiding and the sound that plays while shown. */
#include "GameSupport.h"

#include "gui/game/GamePanel.h"
#include "support/LogCapture.h"

using namespace guitest;

namespace {

class GamePanelTest : public GameFixture {};

}  // namespace

TEST_F(GamePanelTest, TheSoundPlaysOnceWhileShownAndStopsOnHide)
{
    PanelGuiElement* e = root<PanelGuiElement>("Panel", "Window", 0, 0, 100, 100);
    // The element is hidden first because show() acts on a hidden element only; on a visible one
    // it would start no sound.
    e->hide();
    CSLBasePanel panel("Window");
    panel.setSoundName("WindowLoop");
    panel.show();
    panel.show();
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(panelSounds.started, std::vector<std::string>{"WindowLoop"});
    // The handle received at the start is the one hide() must pass on to stop the sound.
    // Afterwards it goes back to -1, which stands for no sound playing, so the second hide() has
    // nothing to stop.
    EXPECT_EQ(panel.getSoundHandle(), 7);
    panel.hide();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(panelSounds.stopped, std::vector<int>{7});
    EXPECT_EQ(panel.getSoundHandle(), -1);
    panel.hide();
    EXPECT_EQ(panelSounds.stopped.size(), 1u) << "hiding a hidden panel does nothing";
}

TEST_F(GamePanelTest, APanelShownThroughItsElementIsNotShownAgain)
{
    PanelGuiElement* e = root<PanelGuiElement>("Panel", "Window", 0, 0, 100, 100);
    struct Counting : CSLBasePanel {
        using CSLBasePanel::CSLBasePanel;
        void onShow() override { ++shows; }
        int shows = 0;
    } panel(e);
    panel.setSoundName("WindowLoop");
    // The element is already visible, so show() returns before onShow() and before the sound.
    // After a hide() through the panel the same call does both.
    panel.show();
    EXPECT_EQ(panel.shows, 0);
    EXPECT_TRUE(panelSounds.started.empty());
    panel.hide();
    panel.show();
    EXPECT_EQ(panel.shows, 1);
    EXPECT_EQ(panelSounds.started.size(), 1u);
}

TEST_F(GamePanelTest, APanelWithoutItsElementIsLoggedAndDoesNothing)
{
    LogCapture log;
    CSLBasePanel missing("NoSuchWindow");
    EXPECT_TRUE(log.contains("\"NoSuchWindow\"", "ERROR"));
    // Without an element both calls must return early instead of using a null pointer.
    missing.show();
    missing.hide();

    // The registry deletes the element under a live panel: the panel forgets it.
    root<PanelGuiElement>("Panel", "Window", 0, 0, 100, 100)->hide();
    CSLBasePanel panel("Window");
    registry->destroyElementByName("Window");
    // The deletion has to be carried out before the panel's pointer is checked.
    flush();
    EXPECT_EQ(panel.getElement(), nullptr);
    panel.show();
    panel.hide();
    EXPECT_TRUE(panelSounds.started.empty());
}
