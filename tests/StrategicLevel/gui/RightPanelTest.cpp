// The right order panel: its states by selection, the city's pages by age, building a squad, the person's orders and the fortification's guard mode.
#include <gtest/gtest.h>

#include "CampaignWorld.h"
#include "PanelsSupport.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/panels/SLBuyPerson.h"
#include "StrategicLevel/gui/panels/SLRPTechState.h"
#include "StrategicLevel/gui/panels/SLRightPanel.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "gui/game/SLQuestManager.h"
#include "gui/widgets/ButtonGuiElement.h"

using namespace gui_elements;
using namespace slpanels;

namespace {

class RightPanel : public PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        world.reset();  // the campaign below brings its own players
        campaign = std::make_unique<CampaignWorld>();
        campaign->fund(0, 5000);
        inSourceTree([&] { panel = std::make_unique<SLRightPanel>(); });
        hud->selectedCity = campaign->id("Alpha");
    }
    void TearDown() override
    {
        panel.reset();
        campaign.reset();
        PanelsFixture::TearDown();
    }
    static std::string button(int index) { return "sl_right_btn_" + std::to_string(index + 1); }
    /// The button of the panel that carries the action, as the script laid it out.
    GuiElement* buttonFor(const std::string& action) const
    {
        const BaseScriptBtnPanel::Button* b = panel->findButton(action);
        return b ? b->element.get() : nullptr;
    }
    bool enabledFor(const std::string& action) const
    {
        const GuiElement* e = buttonFor(action);
        return e && e->isEnabled() && e->isVisible();
    }
    int visibleButtons() const
    {
        int n = 0;
        for (int i = 0; i < panel->getButtonCount(); ++i) n += panel->getButton(i).visible && shown(button(i)) ? 1 : 0;
        return n;
    }
    void setAges(int current, int last)
    {
        SLScience* science = campaign->sciences->getScience(0);
        science->CurrentAge = current;
        science->LastAge = last;
    }

    /// The player's interface as a record: the questions asked are read back from it.
    struct RecordedGui : SLNullPlayerGui {
        RecordedGui() { install(this); }
        ~RecordedGui() override { install(nullptr); }
    } gui;
    std::unique_ptr<CampaignWorld> campaign;
    std::unique_ptr<SLRightPanel> panel;
};

struct Tutorial : SLQuestManager {
    Tutorial() { setTutorialMode(true); }
};

}  // namespace

TEST_F(RightPanel, StartsEmptyAndTheCityStateLaysOutTheCitysButtons)
{
    EXPECT_TRUE(overlayShown("ST_RightPanelOvl"));
    EXPECT_EQ(panel->getStateKind(), SLRightPanel::KindEmpty);
    EXPECT_EQ(visibleButtons(), 0);
    panel->setState(SLRightPanel::KindCity);
    EXPECT_EQ(panel->getState(), &panel->getCityState());
    for (const char* action : {"person", "tech_basic", "tech_1", "tech_2", "tech_3", "tech_4", "dismiss_squad"})
        EXPECT_NE(buttonFor(action), nullptr) << action;
    EXPECT_EQ(el(button(0))->getParameter("button_up_material"), "sl_rp_person_up");
    panel->setState(SLRightPanel::KindEmpty);
    EXPECT_EQ(visibleButtons(), 0);
}

TEST_F(RightPanel, SettingTheCurrentKindAgainChangesNothing)
{
    panel->setState(SLRightPanel::KindCity);
    el(button(0))->setToolTip(L"kept");
    panel->setState(SLRightPanel::KindCity);
    EXPECT_EQ(el(button(0))->getToolTip(), L"kept");
}

TEST_F(RightPanel, AgesNotReachedDisableTheirPagesUnlessInDebugMode)
{
    setAges(2, 3);
    panel->setState(SLRightPanel::KindCity);
    EXPECT_TRUE(enabledFor("tech_basic"));
    EXPECT_TRUE(enabledFor("tech_1"));
    EXPECT_TRUE(enabledFor("tech_2"));
    EXPECT_FALSE(enabledFor("tech_3"));
    EXPECT_FALSE(enabledFor("tech_4"));
    EXPECT_EQ(buttonFor("tech_3")->getToolTip(), L"IDS_SL_RP_TECH_3_NEED_AGE4");
    EXPECT_EQ(buttonFor("tech_4")->getToolTip(), L"IDS_SL_RP_TECH_4_NEED_AGE5");
    // No squads are picked in the army info panel: nothing to dismiss.
    EXPECT_FALSE(enabledFor("dismiss_squad"));

    panel->setState(SLRightPanel::KindEmpty);
    shell.debugMode = true;
    panel->setState(SLRightPanel::KindCity);
    for (const char* action : {"tech_basic", "tech_1", "tech_2", "tech_3", "tech_4"}) EXPECT_TRUE(enabledFor(action)) << action;
}

TEST_F(RightPanel, ASquadIsBuiltFromTheFirstTypeOfTheNationAndBackLeadsToTheCity)
{
    setAges(1, 1);
    panel->setState(SLRightPanel::KindCity);
    click(buttonFor("tech_basic"));
    ASSERT_EQ(panel->getState(), &panel->getCityState().getTechState());
    EXPECT_EQ(panel->getCityState().getTechState().functionName, "Activate_techB");
    EXPECT_EQ(SLRPTechState::resolveSquadKey("rifleman|rifles"), "rifles_A");
    EXPECT_EQ(SLRPTechState::resolveSquadKey("mg | rifles"), "rifles_A");
    EXPECT_EQ(SLRPTechState::resolveSquadKey("gunner|mg"), "");

    const float industry = campaign->player(0).getResource(0, 3);
    const int queued = campaign->stack("Alpha").getFreeGarrisonPlaces();
    GuiElement* rifles = buttonFor("rifleman|rifles");
    ASSERT_TRUE(rifles && rifles->isEnabled());
    click(rifles);
    EXPECT_EQ(campaign->stack("Alpha").getFreeGarrisonPlaces(), queued - 1);
    EXPECT_FLOAT_EQ(campaign->player(0).getResource(0, 3), industry - 20.0f);  // 10 a man
    EXPECT_TRUE(hud->record.has("updateMainBar"));
    // A type without a template for the nation builds nothing; its button is left alone.
    click(buttonFor("gunner|mg"));
    EXPECT_EQ(campaign->stack("Alpha").getFreeGarrisonPlaces(), queued - 1);

    click(buttonFor("back"));
    EXPECT_EQ(panel->getState(), &panel->getCityState());
    EXPECT_NE(buttonFor("tech_basic"), nullptr);
}

TEST_F(RightPanel, TheSquadPagesHintsComeOnlyInTheSquadBuildingState)
{
    setAges(1, 1);
    panel->setState(SLRightPanel::KindCity);
    const BaseScriptBtnPanel::Button* page = panel->findButton("tech_basic");
    EXPECT_EQ(panel->getToolTipListener().getToolTipElement(page->element.get()), nullptr);
    click(page->element.get());
    GuiElement* rifles = buttonFor("rifleman|rifles");
    GuiElement* hint = panel->getToolTipListener().getToolTipElement(rifles);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getName(), "sl_hyper_text_hint_panel");
    EXPECT_EQ(panel->getToolTipListener().getToolTipElement(buttonFor("back")), nullptr);

    // A full garrison gives the plain text instead.
    SLArmy* garrison = campaign->armies->findArmy(SLArmyRef::garrison(campaign->id("Alpha")), true);
    garrison->setPlayer(0);
    while (garrison->canAddSquads(1)) garrison->createSquad("rifles_A");
    EXPECT_EQ(panel->getToolTipListener().getToolTipElement(rifles), nullptr);
    EXPECT_EQ(rifles->getToolTip(), L"IDS_HINT_CannotConstructMoreSquads");
}

TEST_F(RightPanel, ASquadTheCityCannotBuildIsDisabledUnlessInDebugMode)
{
    setAges(3, 3);
    panel->setState(SLRightPanel::KindCity);
    click(buttonFor("tech_2"));
    EXPECT_FALSE(enabledFor("tanks|tank_medium"));  // Alpha has no factory
    panel->setState(SLRightPanel::KindEmpty);
    shell.debugMode = true;
    panel->setState(SLRightPanel::KindCity);
    click(buttonFor("tech_2"));
    EXPECT_TRUE(enabledFor("tanks|tank_medium"));
}

TEST_F(RightPanel, ThePersonButtonOpensTheHireDialog)
{
    panel->setState(SLRightPanel::KindCity);
    ASSERT_NE(SLBuyPerson::getInstance(), nullptr);
    click(buttonFor("person"));
    EXPECT_TRUE(SLBuyPerson::getInstance()->isOpen());
}

TEST_F(RightPanel, PendingOrdersAreCancelledByTheirOwnButtonOrReplaced)
{
    SLPerson* bob = campaign->personOf("Bob");
    ASSERT_NE(bob, nullptr);
    campaign->player(0).hirePerson(bob, Vector3());
    hud->selectedPerson = bob->getId();
    panel->setState(SLRightPanel::KindPerson);
    click(buttonFor("move"));
    EXPECT_EQ(shell.pendingOrder, "move");
    click(buttonFor("move"));
    EXPECT_EQ(shell.pendingOrder, "");
    click(buttonFor("move"));
    click(buttonFor("attack"));
    EXPECT_EQ(shell.pendingOrder, "attack");
    click(buttonFor("guard_mode"));
    EXPECT_EQ(shell.pendingOrder, "");
    EXPECT_TRUE(bob->hasFlag(SLPerson::FlagGuard));
    // Bob leads but is no general: the frame's refresh hides the fortification button; he may become the main person.
    panel->updateButtons();
    EXPECT_FALSE(buttonFor("fortification")->isVisible());
    EXPECT_TRUE(enabledFor("set_main_person"));
    click(buttonFor("set_main_person"));
    EXPECT_TRUE(bob->isMainPerson());
    panel->updateButtons();
    EXPECT_FALSE(enabledFor("set_main_person"));
}

TEST_F(RightPanel, TheTutorialOrAQuestPersonDisablesTheFifthButton)
{
    SLPerson* ann = campaign->personOf("Ann");
    ann->setPlayer(&campaign->player(0));
    hud->selectedPerson = ann->getId();
    {
        Tutorial tutorial;
        panel->setState(SLRightPanel::KindPerson);
        EXPECT_FALSE(el(button(4))->isEnabled());
        panel->setState(SLRightPanel::KindEmpty);
    }
    panel->setState(SLRightPanel::KindPerson);
    EXPECT_TRUE(el(button(4))->isVisible());
    panel->setState(SLRightPanel::KindEmpty);
    ann->setFlag(SLPerson::FlagQuestPerson, true);
    panel->setState(SLRightPanel::KindPerson);
    EXPECT_FALSE(el(button(4))->isEnabled());
}

TEST_F(RightPanel, TheFortificationsGuardModeFollowsItsButton)
{
    SLFortification fort(campaign->id("Alpha"), nullptr, Vector3());
    fort.IsGuardModeOn = false;
    hud->selectedFort = &fort;
    panel->setState(SLRightPanel::KindFortification);
    auto* guard = dynamic_cast<ButtonGuiElement*>(buttonFor("guard_mode"));
    ASSERT_NE(guard, nullptr);
    panel->updateButtons();
    EXPECT_FALSE(guard->isPressed());
    click(guard);
    EXPECT_TRUE(fort.IsGuardModeOn);
    panel->updateButtons();
    EXPECT_TRUE(guard->isPressed());
    EXPECT_EQ(guard->getParameter("auto_change"), "false");
    click(guard);
    EXPECT_FALSE(fort.IsGuardModeOn);
}

TEST_F(RightPanel, DismissingSquadsAsksFirst)
{
    panel->setState(SLRightPanel::KindCity);
    // The button stays disabled without squads picked in the army info panel; its action is the state's.
    panel->getCityState().onButton(button(6), 6, "dismiss_squad");
    EXPECT_TRUE(gui.record.has("showMessageBox IDS_SquadsDismissConfirmation"));
}
