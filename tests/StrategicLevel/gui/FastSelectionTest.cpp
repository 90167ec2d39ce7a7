// The persons' portrait bar driven by clicks and frames: the portraits shown, a click selecting the person (Shift keeps the camera), the flashes and their Lua functions.
#include <gtest/gtest.h>

#include "CampaignWorld.h"
#include "PanelsSupport.h"
#include "StrategicLevel/gui/panels/SLPersonFastSelectionGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "engine/script/ScriptManager.h"
#include "gui/widgets/ButtonGuiElement.h"

using namespace gui_elements;
using namespace slpanels;

namespace {

// Puts the bar on top of a campaign with persons to hire. The tests hire for player 0, let the bar
// refresh through update(), and then read the portraits' elements, the HUD's selection or the
// shell's record of calls.
class FastSelection : public PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        // The base fixture's world goes first because CampaignWorld brings a world of its own. The
        // bar comes last, as it shows that campaign's persons.
        world.reset();
        campaign = std::make_unique<CampaignWorld>();
        bar = std::make_unique<SLPersonFastSelectionGUI>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp(), so the bar is gone before the persons it
        // points to.
        bar.reset();
        campaign.reset();
        PanelsFixture::TearDown();
    }
    // Hiring does not refresh the bar by itself here; the tests call update() afterwards. The
    // order of hiring decides the portrait: the first one hired stands in portrait 1.
    SLPerson* hire(const std::string& key, const Vector3& at = Vector3())
    {
        SLPerson* p = campaign->personOf(key);
        campaign->player(0).hirePerson(p, at);
        return p;
    }
    // Element names count from 1 while getButton() counts from 0, so portrait(2) and getButton(1)
    // are the same place.
    static std::string portrait(int n) { return "sl_person_fastselection_panel_pers" + std::to_string(n); }
    bool flashShown(int n) const { return shown(portrait(n) + "/sl_battle_main_panel_pers_flash"); }
    bool frameShown(int n) const { return shown(portrait(n) + "/sl_battle_main_panel_pers_selection"); }

    std::unique_ptr<CampaignWorld> campaign;
    std::unique_ptr<SLPersonFastSelectionGUI> bar;
};

TEST_F(FastSelection, ThePlayersPersonsFillTheFirstPortraitsAndTheRestAreHidden)
{
    EXPECT_TRUE(overlayShown(SLPersonFastSelectionGUI::kOverlay));
    EXPECT_EQ(SLPersonFastSelectionGUI::getInstance(), bar.get());
    SLPerson* bob = hire("Bob");
    hire("Ann");
    hire("Dan");
    bar->update(0);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(shown(portrait(n))) << n;
    for (int n = 4; n <= 10; ++n) EXPECT_FALSE(shown(portrait(n))) << n;
    EXPECT_EQ(bar->getButton(0).getPerson(), bob);
    auto* button = dynamic_cast<ButtonGuiElement*>(el(portrait(1)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getUpMaterial(), "port_" + bob->getPortraitFile());
    EXPECT_NE(button->getToolTip().find(L" (IDS_"), std::wstring::npos);
    // The selection frame follows the map's first selected person, on every refresh.
    EXPECT_FALSE(frameShown(1));
    // Setting the HUD's selection draws nothing yet; the frame appears with the next update().
    hud->selectedPerson = bob->getId();
    bar->update(0);
    EXPECT_TRUE(frameShown(1));
    EXPECT_FALSE(frameShown(2));
}

TEST_F(FastSelection, AClickSelectsThePersonAndShiftKeepsTheCamera)
{
    hire("Ann");
    SLPerson* bob = hire("Bob", Vector3(40, 30, 0));
    bar->update(0);
    click(el(portrait(2)));
    EXPECT_TRUE(shell.record.has("selectPerson " + std::to_string(bob->getId())));
    // The camera goes to where the person stands, so the expected number is Bob's x position
    // rounded, 40 for the place given at hiring.
    EXPECT_TRUE(shell.record.has("centreCameraOn " + std::to_string(std::lround(bob->getPos().x))));
    // Without this the calls of the first click would still be in the record and the check that
    // the camera stays put would fail.
    shell.record.clear();
    shell.shift = true;
    click(el(portrait(2)));
    EXPECT_TRUE(shell.record.has("selectPerson " + std::to_string(bob->getId())));
    EXPECT_FALSE(shell.record.has("centreCameraOn"));
}

TEST_F(FastSelection, ATimedFlashBlinksForAboutFourSecondsAndLeavesTheFrameAsTheSelection)
{
    SLPerson* bob = hire("Bob");
    // Bob is selected beforehand so that his frame is due again after the flash; while the flash
    // is lit, the frame is hidden.
    hud->selectedPerson = bob->getId();
    bar->update(0);
    // The face is installed only around the start of the flash, the one moment the token is told
    // to play. It is a local object, so it must be taken out again before the test ends.
    SLNullPlayerGui tokens;
    SLPlayerGuiFace::install(&tokens);
    bar->startPersonFlash(bob, false);
    SLPlayerGuiFace::install(nullptr);
    // The person's map token plays its level-up animation with the flash.
    EXPECT_TRUE(tokens.record.has("playTokenAnimation " + std::to_string(bob->getId()) + " PersonLevelUp 3000ms"));
    bar->update(0);
    EXPECT_TRUE(flashShown(1)) << "the first update shows the flash at once";
    EXPECT_FALSE(frameShown(1));
    // If the flash never ends within 130 updates, last stays 1 and the lower bound below fails, so
    // an endless flash can't pass as a timed one.
    int changes = 0, last = 1;
    bool on = true;
    for (int update = 2; update <= 130; ++update) {
        bar->update(0);
        if (!bar->getButton(0).isFlashing()) {
            last = update;
            break;
        }
        // Counts each switch between lit and dark. The update that ends the flash leaves the loop
        // before this point and is not counted.
        if (bar->getButton(0).isFlashOn() != on) {
            on = !on;
            ++changes;
        }
    }
    EXPECT_GE(last, 120);
    EXPECT_LE(last, 122);
    EXPECT_GE(changes, 11);
    EXPECT_FALSE(flashShown(1));
    EXPECT_TRUE(frameShown(1));
}

TEST_F(FastSelection, TheLuaFunctionsStartAndStopFlashesByNameOrForAll)
{
    hire("Bob");
    hire("Ann");
    bar.reset();  // made again now that the script manager is there to take its functions
    bar = std::make_unique<SLPersonFastSelectionGUI>();
    bar->update(0);
    ScriptMgr::ScriptManager* lua = ScriptMgr::ScriptManager::getInstance();
    ASSERT_NE(lua, nullptr);
    lua->doString("sl_start_person_flash('Nobody')");
    EXPECT_FALSE(bar->getButton(0).isFlashing());
    lua->doString("sl_start_person_flash('Ann')");
    EXPECT_FALSE(bar->getButton(0).isFlashing());
    // Ann was hired second, so the name leads to button 1 and Bob's button 0 stays quiet.
    EXPECT_TRUE(bar->getButton(1).isFlashing());
    lua->doString("sl_start_person_flash('')");
    EXPECT_TRUE(bar->getButton(0).isFlashing());
    // A flash started from a script has no time limit and runs until it is stopped, unlike the
    // timed one above.
    EXPECT_TRUE(bar->getButton(0).endless);
    lua->doString("sl_stop_person_flash('')");
    EXPECT_FALSE(bar->getButton(0).isFlashing());
    EXPECT_FALSE(bar->getButton(1).isFlashing());
}

TEST_F(FastSelection, APortraitCanStandForACity)
{
    SLFastSelectionEntry city;
    city.kind = SLFastSelectionEntry::City;
    city.cityId = campaign->id("Alpha");
    // The entry takes effect at once, with no update() in between, and no person has to be hired.
    bar->setButtonEntry(0, city);
    EXPECT_TRUE(shown(portrait(1)));
    EXPECT_EQ(dynamic_cast<ButtonGuiElement*>(el(portrait(1)))->getUpMaterial(), "sl_diplomacy_flag_A");
    // Searching backwards from position 0 can match only at the very start, so the tooltip has to
    // begin with this text.
    EXPECT_EQ(el(portrait(1))->getToolTip().rfind(L"IDS_City ", 0), 0u);
}

}  // namespace

TEST_F(FastSelection, ThePersonPagesClearingAPortraitsAlertStopsItsEndlessFlash)
{
    hire("Ann");
    SLPerson* bob = hire("Bob");
    bar->update(0);
    // The second argument makes the flash endless, so only clearing the alert can end it in the
    // checks below.
    bar->startPersonFlash(bob, true);
    bar->update(0);
    ASSERT_TRUE(flashShown(2));
    // What the person window does when it shows the person's skills, through the HUD's face.
    SLHudPersonPagesFace pages;
    pages.resetAlerts(*campaign->personOf("Ann"));
    for (int update = 0; update < 20; ++update) bar->update(0);
    // Asks for the flashing state and not for the visible flash, which may be in its dark phase
    // after these 20 updates.
    EXPECT_TRUE(bar->getButton(1).flashing) << "another person's alert is left alone";
    pages.resetAlerts(*bob);
    bar->update(0);
    EXPECT_FALSE(bar->getButton(1).flashing);
    EXPECT_FALSE(flashShown(2));
}
