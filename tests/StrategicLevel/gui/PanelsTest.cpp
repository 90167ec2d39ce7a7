// The main bar, the resource balance dialog and the left panel with its mini-map, driven by clicks on the HUD's overlay.
#include <gtest/gtest.h>

#include "PanelsSupport.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/gui/panels/SLLeftPanel.h"
#include "StrategicLevel/gui/panels/SLResourceBalanceGUI.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/minimap/SLMiniMap.h"
#include "StrategicLevel/players/windows/SLSciencePanel.h"
#include "gui/GuiHost.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/game/SLQuestManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "support/CVarOverride.h"

using namespace gui_elements;
using namespace slpanels;

namespace {

// Adds the main bar to the panels fixture. Clicks go through the bar's real elements, and their
// effects are read from the bar, from the overlay and from shell, the face that records calls and
// holds the paused flag.
class MainBar : public PanelsFixture {
protected:
    void SetUp() override
    {
        // The base loads the overlay and installs the panels' face, both of which the bar needs;
        // TearDown drops the bar before either goes away.
        PanelsFixture::SetUp();
        bar = std::make_unique<CSLMainBar>();
    }
    void TearDown() override
    {
        bar.reset();
        PanelsFixture::TearDown();
    }
    std::unique_ptr<CSLMainBar> bar;
};

/// A tutorial quest manager that keeps the names of the elements used.
struct TutorialQuests : SLQuestManager {
    // Tutorial mode is switched on in the constructor, so a test only has to create the object to
    // have the buttons' use reported to it.
    TutorialQuests() { setTutorialMode(true); }
    void onGuiElementUsed(const std::string& name) override { used.push_back(name); }
    std::vector<std::string> used;
};

}  // namespace

TEST_F(MainBar, ShowsItsOverlayWithPlayPressedAndTheBalanceButtonDown)
{
    EXPECT_TRUE(overlayShown(CSLMainBar::kOverlay));
    EXPECT_EQ(CSLMainBar::getInstance(), bar.get());
    EXPECT_EQ(bar->getSelectedSpeedButton(), "sl_mb/play");
    EXPECT_TRUE(slgui::isPressed("sl_mb/play"));
    EXPECT_EQ(bar->getSelectedBalanceButton(), "sl_mb/balance");
    // Destroying the bar has to undo what building it did: the overlay is hidden and the instance
    // pointer is cleared, so nobody can reach a bar that is gone.
    bar.reset();
    EXPECT_FALSE(overlayShown(CSLMainBar::kOverlay));
    EXPECT_EQ(CSLMainBar::getInstance(), nullptr);
}

TEST_F(MainBar, SpeedButtonsSetTheStepsAndTheStopButtonTogglesThePause)
{
    click(el("sl_mb/ffwd"));
    click(el("sl_mb/fffwd"));
    click(el("sl_mb/play"));
    // The record is copied whole and compared as a list. This checks the order of the steps, 2, 3
    // and 1, and also that the three clicks caused no other call.
    const std::vector<std::string> steps(shell.record.lines().begin(), shell.record.lines().end());
    EXPECT_EQ(steps, (std::vector<std::string>{"setSpeedStep 2", "setSpeedStep 3", "setSpeedStep 1"}));
    click(el("sl_mb/stop"));
    // Stop acts on the pause and not on the speed step. The selection moves with it, so the play
    // button comes up when the stop button goes down.
    EXPECT_TRUE(shell.paused);
    EXPECT_TRUE(bar->isStopSelected());
    EXPECT_TRUE(slgui::isPressed("sl_mb/stop"));
    EXPECT_FALSE(slgui::isPressed("sl_mb/play"));
    click(el("sl_mb/menu"));
    EXPECT_TRUE(shell.record.has("showGameMenu"));
}

TEST_F(MainBar, SelectingStopRemembersThePreviousSpeed)
{
    bar->selectSpeedButton("sl_mb/stop");
    // Only the last selection is remembered: after play, stop and fffwd the previous button is
    // stop, and play is forgotten.
    EXPECT_EQ(bar->getPreviousSpeedButton(), "sl_mb/play");
    EXPECT_TRUE(bar->isStopSelected());
    bar->selectSpeedButton("sl_mb/fffwd");
    EXPECT_EQ(bar->getPreviousSpeedButton(), "sl_mb/stop");
    EXPECT_FALSE(bar->isStopSelected());
}

TEST_F(MainBar, TextsShowTheDateAndTheNumbers)
{
    bar->setDateText(L"3 May 1939");
    bar->setResourceTexts(1200, 300, 45000);
    bar->setUnionsText(0);
    EXPECT_EQ(caption("sl_mb/datetime"), L"3 May 1939");
    // Numbers are written plainly, without separators for thousands, and a zero is written out
    // instead of leaving the text blank.
    EXPECT_EQ(caption("sl_mb/industry_text"), L"1200");
    EXPECT_EQ(caption("sl_mb/science_text"), L"300");
    EXPECT_EQ(caption("sl_mb/population_text"), L"45000");
    EXPECT_EQ(caption("sl_mb/unions_text"), L"0");
}

TEST_F(MainBar, TheBalanceButtonBlinksOnceWhenItNeedsAttention)
{
    GuiElement* balance = el("sl_mb/balance");
    // Off means disabled and pressed at once: the bar selects the button although it can't be
    // clicked.
    bar->setBalanceButton(false);
    EXPECT_FALSE(balance->isEnabled());
    EXPECT_EQ(bar->getSelectedBalanceButton(), "sl_mb/balance");
    EXPECT_TRUE(slgui::isPressed("sl_mb/balance"));
    EXPECT_FALSE(balance->hasFlag(GEF_LIGHTING));

    bar->setBalanceButton(true);
    EXPECT_TRUE(balance->isEnabled());
    // Switching on moves the selection to the name "sl_mb/empty", which releases the balance
    // button so that it can be pressed again.
    EXPECT_EQ(bar->getSelectedBalanceButton(), "sl_mb/empty");
    EXPECT_FALSE(slgui::isPressed("sl_mb/balance"));
    EXPECT_TRUE(balance->hasFlag(GEF_LIGHTING));

    // Again while enabled: no new blink; a stopped blink stays stopped.
    balance->enableLighting(false);
    // The blink belongs to the change from disabled to enabled. Repeating the call must not start
    // it again, or a button already noticed would go on blinking with each refresh.
    bar->setBalanceButton(true);
    EXPECT_FALSE(balance->hasFlag(GEF_LIGHTING));
    bar->setBalanceButton(false);
    EXPECT_FALSE(balance->isEnabled());
    EXPECT_TRUE(slgui::isPressed("sl_mb/balance"));
}

TEST_F(MainBar, WindowButtonsLeaveTheDiplomacyPageForThePageBeforeIt)
{
    SLMiddlePanel middle;
    // The city page is opened first so that the diplomacy page has something to return to. The
    // second window button then leads back to it through the remembered kind.
    middle.showPage(SLMiddlePanel::KindCity, false);
    click(el("sl_mb/diplomacy"));
    EXPECT_EQ(middle.getCurrentKind(), uint32_t(SLMiddlePanel::KindDiplomacy));
    click(el("sl_mb/statistics"));
    EXPECT_EQ(middle.getCurrentKind(), uint32_t(SLMiddlePanel::KindCity));
    // Away from the diplomacy page the buttons leave the middle panel alone.
    click(el("sl_mb/science"));
    click(el("sl_mb/state"));
    EXPECT_EQ(middle.getCurrentKind(), uint32_t(SLMiddlePanel::KindCity));
}

TEST_F(MainBar, TheScienceButtonClosesTheModalScienceWindowItOpened)
{
    // The science window needs its console variables and its own overlay, neither of which the
    // fixture sets up; both must be there before the window is built.
    StrategicCVars_Register();
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_windows.overlay"), "sl_windows.overlay");
    SLSciencePanel science;
    GuiElement* button = el("sl_mb/science");
    ASSERT_NE(button, nullptr);
    // The button's centre in the screen's relative units, and a click there as the dispatcher sends it.
    const float w = float(GuiHost::current().getViewportWidth()), h = float(GuiHost::current().getViewportHeight());
    // The derived position and the size are in pixels, while picking works with fractions of the
    // screen, hence the division by the viewport. Half the size is added to hit the centre and not
    // an edge.
    const float x = (button->getDerivedLeft(true) + button->getWidth() / 2) / w;
    const float y = (button->getDerivedTop(true) + button->getHeight() / 2) / h;
    // Sends press, release and click in the order a real mouse gives them, through the overlay
    // manager. This matters here, since only that way passes the modal overlay; sending the event
    // to the button directly would prove nothing.
    auto clickAtButton = [&] {
        for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
            MouseEvent m(id, 0);
            m.position[0] = x;
            m.position[1] = y;
            overlays->processEvent(m);
        }
    };
    // Picking returns the innermost element, which may be a child of the button, so the search
    // climbs the parents until it meets the button or runs out.
    auto isButton = [&](GuiElement* hit) {
        for (GuiElement* e = hit; e; e = e->getParent())
            if (e == button) return true;
        return false;
    };
    // Checked before any window opens. A later miss can then be blamed on the modal window and not
    // on wrongly computed coordinates.
    ASSERT_TRUE(isButton(overlays->pickElementAt(x, y, true))) << "the button is not under its own centre";

    clickAtButton();
    ASSERT_TRUE(shown("sl_science_mainpanel"));
    ASSERT_EQ(overlays->getModalOverlay(), overlays->getOverlay(SLSciencePanel::kOverlay));
    // A modal overlay normally takes all picks for itself. This button has to stay reachable, or
    // the player could not close the window with the button that opened it.
    EXPECT_TRUE(isButton(overlays->pickElementAt(x, y, true))) << "the modal window hides the button that opened it";
    clickAtButton();
    EXPECT_FALSE(shown("sl_science_mainpanel"));
    EXPECT_EQ(overlays->getModalOverlay(), nullptr);
    // The third click opens the window again, which shows that closing it by the button leaves no
    // stale state behind.
    clickAtButton();
    EXPECT_TRUE(shown("sl_science_mainpanel"));
    // Closed, the window lets nothing through: under another modal overlay the button is covered.
    science.hide();
    // Shows the overlay as modal without the window being open. The exception for the button
    // depends on the open window and not on the overlay, so nothing is found at the same place.
    overlays->getOverlay(SLSciencePanel::kOverlay)->showModal();
    EXPECT_EQ(overlays->pickElementAt(x, y, true), nullptr);
    // Hidden by hand, because here the overlay was not shown through the window.
    overlays->getOverlay(SLSciencePanel::kOverlay)->hide();
}

TEST_F(MainBar, TheTutorialHearsOfEveryButton)
{
    TutorialQuests quests;
    click(el("sl_mb/play"));
    click(el("sl_mb/science"));
    EXPECT_EQ(quests.used, (std::vector<std::string>{"sl_mb/play", "sl_mb/science"}));
}

// --- the resource balance dialog

namespace {

// Builds on the main bar's fixture because the dialog is opened by the bar's balance button. The
// local player gets both cities, so a test chooses the trade's rate just by listing cities in
// politics.shipyards.
class ResourceBalance : public MainBar {
protected:
    void SetUp() override
    {
        MainBar::SetUp();
        // The names must be the ones NamedCities knows: it turns them into the ids 0 and 1, under
        // which ShipyardPolitics looks up the shipyards.
        me()->addCity("city0");
        me()->addCity("city1");
        dialog = std::make_unique<SLResourceBalanceGUI>();
    }
    void TearDown() override
    {
        // The dialog was built last, on top of the bar, so it goes first.
        dialog.reset();
        MainBar::TearDown();
    }
    ScrollBarGuiElement* slider() const { return dynamic_cast<ScrollBarGuiElement*>(el("ResourceBalance/Slider")); }
    /// The slider moved as a drag of its thumb leaves it: the position set, the listeners told.
    void moveSlider(uint32_t position)
    {
        slider()->setScrollPosition(position);
        slider()->notifyScroll();
    }
    /// Whether the explanation, laid out in words, holds the word.
    bool says(const std::wstring& word) const
    {
        // A missing text counts as not holding the word. The match is on a whole widget, so
        // looking for "27" does not find it inside a longer number.
        const auto* text = dynamic_cast<const HyperTextGuiElement*>(el("ResourceBalance/HyperText"));
        if (!text) return false;
        for (const ht_elem::HTBaseWidget* w : text->getWidgets())
            if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w); t && t->text == word) return true;
        return false;
    }
    std::unique_ptr<SLResourceBalanceGUI> dialog;
};

}  // namespace

TEST_F(ResourceBalance, TheBalanceButtonOpensTheDialogPausedWithHalfTheTradeOffered)
{
    politics.shipyards = {0};
    setTotals(1000, 100);
    // The button has to be enabled first, since a disabled one would not open the dialog. This
    // also starts the blink that the click must end.
    bar->setBalanceButton(true);
    click(el("sl_mb/balance"));
    EXPECT_FALSE(el("sl_mb/balance")->hasFlag(GEF_LIGHTING));
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_TRUE(overlayShown(SLResourceBalanceGUI::kOverlay));
    EXPECT_TRUE(shell.paused);
    EXPECT_EQ(dialog->getGreaterName(), "Industry");
    // At most half of the greater total is for trade, here 500 of 1000. The slider starts in the
    // middle, so 250 industry is offered, and one shipyard gives 250 / 9 = 27.8 education, shown
    // as 27.
    EXPECT_EQ(slider()->getScrollPosition(), 50u);
    EXPECT_TRUE(says(L"-250"));
    EXPECT_TRUE(says(L"27"));
    EXPECT_EQ(caption("ResourceBalance/MinValue"), L"0");
    // Not the full 500: 500 / 9 gives 55 whole units of education, and 55 * 9 = 495.
    EXPECT_EQ(caption("ResourceBalance/MaxValue"), L"495");
    EXPECT_TRUE(enabled("ResourceBalance/Yes"));

    click(el("ResourceBalance/Yes"));
    EXPECT_FLOAT_EQ(me()->getResource(0, 0), 750.0f);
    // The text shows whole numbers, but the booking keeps the fraction: education rises by 27.78
    // and not by the 27 on show. The tolerance allows for float rounding.
    EXPECT_NEAR(me()->getResource(1, 0), 100.0f + 250.0f / 9.0f, 1e-3);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_FALSE(shell.paused);
}

TEST_F(ResourceBalance, TheFullSliderTradesHalfTheEducationAtTheTwoShipyardsRate)
{
    politics.shipyards = {0, 1};
    setTotals(100, 1000);
    dialog->show();
    EXPECT_EQ(dialog->getGreaterName(), "Education");
    // The end of the slider offers half of the education, 500 of 1000. With two shipyards this
    // brings 2000 industry, four for one, and the total becomes 100 + 2000 = 2100.
    moveSlider(100);
    EXPECT_TRUE(says(L"-500"));
    EXPECT_TRUE(says(L"2000"));
    click(el("ResourceBalance/Yes"));
    EXPECT_FLOAT_EQ(me()->getResource(1, 0), 500.0f);
    EXPECT_FLOAT_EQ(me()->getResource(0, 0), 2100.0f);
}

TEST_F(ResourceBalance, NoTradeAtTheSlidersStartNorWithoutShipyardsNorOnNo)
{
    politics.shipyards = {0};
    setTotals(1000, 100);
    dialog->show();
    moveSlider(0);
    // At the start of the slider the amount is zero, so Yes is disabled and an empty trade can't
    // be confirmed.
    EXPECT_FALSE(enabled("ResourceBalance/Yes"));
    click(el("ResourceBalance/No"));
    EXPECT_FALSE(dialog->isOpen());
    // Closing by No ends the pause just as Yes does, but leaves both totals as they were.
    EXPECT_FALSE(shell.paused);
    EXPECT_FLOAT_EQ(me()->getResource(0, 0), 1000.0f);
    EXPECT_FLOAT_EQ(me()->getResource(1, 0), 100.0f);

    // Without shipyards nothing is set up: a fresh dialog offers nothing.
    dialog = std::make_unique<SLResourceBalanceGUI>();
    // Cleared before show(), because the amounts are set up there. The dialog has to be new as
    // well: one used before would still show its last amounts and keep Yes enabled.
    politics.shipyards.clear();
    dialog->show();
    EXPECT_EQ(dialog->getGreaterName(), "");
    EXPECT_FALSE(enabled("ResourceBalance/Yes"));
    dialog->close();
}

TEST_F(ResourceBalance, AShipyardLostSinceTheLastSetUpTradesNothing)
{
    politics.shipyards = {0};
    setTotals(1000, 100);
    dialog->show();
    dialog->close();
    // The shipyard goes after a valid set-up, so the dialog opens with old amounts and Yes
    // enabled. The click has to look at the shipyards again; it books nothing and still closes the
    // dialog.
    politics.shipyards.clear();
    dialog->show();  // the amounts of the last set-up stay on show
    EXPECT_TRUE(enabled("ResourceBalance/Yes"));
    click(el("ResourceBalance/Yes"));
    EXPECT_FLOAT_EQ(me()->getResource(0, 0), 1000.0f);
    EXPECT_FLOAT_EQ(me()->getResource(1, 0), 100.0f);
    EXPECT_FALSE(dialog->isOpen());
}

// --- the left panel

namespace {

// The mini-map belongs to the fixture and the left panel gets only a pointer to it. It therefore
// outlives the panel and keeps its state when a test builds a second one.
class LeftPanel : public PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        miniMap = std::make_unique<SLMiniMap>(nullptr, nullptr);
        // The mini-map is 172 pixels on each side, so with this map a pixel stands for 1720 / 172
        // = 10 units across and 860 / 172 = 5 units down.
        shell.mapWidth = 1720;
        shell.mapHeight = 860;
    }
    void TearDown() override
    {
        // The panel goes before the mini-map, since it holds a plain pointer to it.
        panel.reset();
        miniMap.reset();
        PanelsFixture::TearDown();
    }
    // Not part of SetUp, so that a test can set the political system first or build the panel
    // twice.
    void build() { panel = std::make_unique<SLLeftPanel>(miniMap.get()); }
    /// Slides run to their end.
    void settle()
    {
        // step() returns false once nothing moves any more; the limit of 200 keeps a slide that
        // never ends from hanging the test.
        for (int i = 0; i < 200 && panel->step(false); ++i) {}
    }
    std::unique_ptr<SLMiniMap> miniMap;
    std::unique_ptr<SLLeftPanel> panel;
};

}  // namespace

TEST_F(LeftPanel, TheFirstPanelLeavesCitiesPersonsAndZonesOnAndRelationsOff)
{
    build();
    EXPECT_TRUE(overlayShown(SLLeftPanel::kOverlay));
    EXPECT_TRUE(checked("sl_left_fltcity"));
    EXPECT_FALSE(checked("sl_left_fltarmy"));
    EXPECT_TRUE(checked("sl_left_flt_politic_map"));
    // One box, the one for cities, stands for two filters of the mini-map: cities and persons go
    // on and off together.
    EXPECT_TRUE(miniMap->showsCities());
    EXPECT_TRUE(miniMap->showsPersons());
    EXPECT_TRUE(miniMap->showsZones());
    EXPECT_FALSE(miniMap->showsRelations());
}

TEST_F(LeftPanel, TheArmyAndPoliticalMapBoxesExcludeEachOther)
{
    build();
    // Zones and relations are never shown together: checking one box clears the other and switches
    // both filters in the same click.
    click(el("sl_left_fltarmy"));
    EXPECT_TRUE(checked("sl_left_fltarmy"));
    EXPECT_FALSE(checked("sl_left_flt_politic_map"));
    EXPECT_TRUE(miniMap->showsRelations());
    EXPECT_FALSE(miniMap->showsZones());
    click(el("sl_left_flt_politic_map"));
    EXPECT_FALSE(checked("sl_left_fltarmy"));
    EXPECT_TRUE(miniMap->showsZones());
    EXPECT_FALSE(miniMap->showsRelations());
    click(el("sl_left_fltcity"));
    EXPECT_FALSE(miniMap->showsCities());
    EXPECT_FALSE(miniMap->showsPersons());
}

TEST_F(LeftPanel, ARebuiltPanelShowsTheChosenFiltersWithoutFiringThem)
{
    build();
    click(el("sl_left_fltarmy"));
    click(el("sl_left_fltcity"));
    // The old panel is dropped before the new one is built. Assigning the new one directly would
    // have both alive for a moment, since the new object is made before the pointer lets go of the
    // old.
    panel.reset();
    build();
    EXPECT_FALSE(checked("sl_left_fltcity"));
    EXPECT_TRUE(checked("sl_left_fltarmy"));
    EXPECT_FALSE(checked("sl_left_flt_politic_map"));
    // Setting the boxes of the new panel must not act like clicking them, or the filters would
    // flip; the mini-map has to keep exactly what was chosen before.
    EXPECT_FALSE(miniMap->showsCities());
    EXPECT_TRUE(miniMap->showsRelations());
    EXPECT_FALSE(miniMap->showsZones());
}

TEST_F(LeftPanel, ClicksOnTheMiniMapCentreTheCameraAndRightClicksGiveOrders)
{
    build();
    GuiElement* map = el(CSLMiniMapPanel::kElement);
    const float left = map->getDerivedLeft(true), top = map->getDerivedTop(true);
    // On a screen 600 high this is 420: the map's 172 pixels and a margin of 8 below it. If it
    // were off, the clicks would no longer match the picture drawn there.
    ASSERT_FLOAT_EQ(top, 600.0f - 172.0f - 8.0f);  // where the map screen draws the mini-map
    gui_elements::MouseEvent right(GE_MOUSE_PRESSED, 1);
    // A hundredth of a pixel inside the left edge is a tenth of a unit on the map, which the
    // record still writes as 0.
    right.position[0] = (left + 0.01f) / 800.0f;
    right.position[1] = top / 600.0f;
    map->processEvent(right);
    EXPECT_TRUE(right.consumed);
    EXPECT_TRUE(shell.record.has("rightClickOnMap 0 0 0"));

    gui_elements::MouseEvent corner(GE_MOUSE_PRESSED, 1);
    // The opposite corner gives 172 * 10 = 1720 and 172 * 5 = 860. The third coordinate is
    // negative, because going down the mini-map means going towards smaller values.
    corner.position[0] = (left + 172.0f) / 800.0f;
    corner.position[1] = (top + 172.0f) / 600.0f;
    map->processEvent(corner);
    EXPECT_TRUE(shell.record.has("rightClickOnMap 1720 0 -860"));

    gui_elements::MouseEvent press(GE_MOUSE_PRESSED, 0);
    // Half the width and a quarter of the height: 86 * 10 = 860 and 43 * 5 = 215, again with the
    // sign turned.
    press.position[0] = (left + 86.0f) / 800.0f;
    press.position[1] = (top + 43.0f) / 600.0f;
    map->processEvent(press);
    EXPECT_TRUE(shell.record.has("centreCameraOn 860 0 -215"));

    // The press above has already recorded a move of the camera, so the record is emptied before
    // checking that a drag with the right button causes none.
    shell.record.clear();
    gui_elements::MouseEvent rightDrag(GE_MOUSE_DRAGGED, 1);
    rightDrag.position[0] = press.position[0];
    rightDrag.position[1] = press.position[1];
    map->processEvent(rightDrag);
    EXPECT_FALSE(shell.record.has("centreCameraOn"));
    gui_elements::MouseEvent drag(GE_MOUSE_DRAGGED, 0);
    // The left button follows the drag: 43 * 10 = 430 across, while the height and so the -215
    // stay the same.
    drag.position[0] = (left + 43.0f) / 800.0f;
    drag.position[1] = press.position[1];
    map->processEvent(drag);
    EXPECT_TRUE(shell.record.has("centreCameraOn 430 0 -215"));
}

TEST_F(LeftPanel, ThePoliticalButtonSwapsTheMiniMapForThePoliticsPanel)
{
    // Set before the panel is built, because the button's picture is checked straight after.
    // System 7 is called "Democracy" by the test's politics, and the material's name contains it
    // in lower case.
    politics.system = 7;
    build();
    EXPECT_EQ(el("sl_left_political_btn")->getParameter("button_up_material"), "sl_left_panel_democracy_btn_up");
    click(el("sl_left_political_btn"));
    EXPECT_FALSE(panel->isMiniMapShown());
    // The panel's own flag and the mini-map's visibility are checked separately, since the
    // mini-map is a separate object that the panel has to switch.
    EXPECT_FALSE(miniMap->isVisible());
    EXPECT_TRUE(shown(SLLeftPanel::kPolitics));
    click(el("sl_left_political_btn"));
    EXPECT_TRUE(panel->isMiniMapShown());
    EXPECT_TRUE(miniMap->isVisible());
    EXPECT_FALSE(shown(SLLeftPanel::kPolitics));
}

TEST_F(LeftPanel, CollapsingHidesTheMiniMapAndExpandingShowsItUnlessPoliticsShow)
{
    build();
    click(el("sl_left_minimize"));
    // Checked before settle(): the mini-map disappears with the click and not at the end of the
    // slide.
    EXPECT_FALSE(miniMap->isVisible());
    settle();
    ASSERT_TRUE(panel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED));
    click(el("sl_left_panel_maximizing"));
    settle();
    EXPECT_TRUE(miniMap->isVisible());

    // The politics panel is opened before collapsing. Expanding has to restore what was shown
    // before, so the mini-map stays hidden and does not cover the politics panel.
    click(el("sl_left_political_btn"));
    click(el("sl_left_minimize"));
    settle();
    click(el("sl_left_panel_maximizing"));
    settle();
    EXPECT_FALSE(miniMap->isVisible());
}

TEST_F(LeftPanel, TheQuestsButtonTogglesTheQuestsWindow)
{
    build();
    click(el("sl_left_quests"));
    // The left panel does not own the quests window; it passes the click on to the panels' face,
    // where the record shows it.
    EXPECT_TRUE(shell.record.has("toggleQuestWindow"));
}
