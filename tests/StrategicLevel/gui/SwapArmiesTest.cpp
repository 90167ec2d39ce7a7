// The swap-armies dialog driven by clicks: moving the selected squads (or the first), the last-squads rule, a full garrison, the filters, the portraits and the tutorial gate.
#include <gtest/gtest.h>

#include "CampaignWorld.h"
#include "PanelsSupport.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "StrategicLevel/gui/panels/CSLSwapArmiesDlg.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "gui/game/SquadIcon.h"

using namespace gui_elements;
using namespace slpanels;

namespace {

// A null player GUI whose tutorial answer is a plain flag, off by default, so a test can switch it
// halfway through. The record kept by its base is where the refusal's message box is looked up.
struct TutorialGui : SLNullPlayerGui {
    bool isTutorial() const override { return tutorial; }
    bool tutorial = false;
};

class SwapArmies : public PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        // The base fixture's own world goes before the campaign is built, so the two worlds never
        // exist side by side.
        world.reset();
        campaign = std::make_unique<CampaignWorld>();
        SLPlayerGuiFace::install(&gui);
        bob = campaign->personOf("Bob");
        dan = campaign->personOf("Dan");
        campaign->player(0).hirePerson(bob, Vector3(5, 5, 0));
        campaign->player(0).hirePerson(dan, Vector3(5, 5, 0));
        // With true the army is made if the person or city has none yet; both pointers are used
        // right below without a null check.
        bobArmy = campaign->armies->findArmy(SLArmyRef::person(bob->getId()), true);
        garrison = campaign->armies->findArmy(SLArmyRef::garrison(campaign->id("Alpha")), true);
        // Seven squads below and three above are the starting counts behind the numbers in these
        // tests: moving one up gives 6 and 4, moving two gives 5 and 5.
        for (int i = 0; i < 7; ++i) bobArmy->createSquad("rifles_A");
        for (int i = 0; i < 3; ++i) garrison->createSquad("rifles_A");
        dialog = std::make_unique<CSLSwapArmiesDlg>();
    }
    void TearDown() override
    {
        // The dialog was opened on armies that come from the campaign, so it goes first. The GUI
        // face is taken out next, because gui is a member of this fixture and dies with it.
        dialog.reset();
        SLPlayerGuiFace::install(nullptr);
        campaign.reset();
        PanelsFixture::TearDown();
    }
    bool openBobWithAlpha() { return dialog->open(garrison, L"Alpha", bobArmy, L"Bob"); }
    /// A plain click (Ctrl adds to the selection) on the icon of that side.
    void clickIcon(bool upper, int index, bool ctrl = false)
    {
        // Press and release land on the same point with the same modifiers, which makes one full
        // click. The index is not checked here, so it has to name an existing cell.
        CSLIcon* icon = (upper ? dialog->getUpperRows() : dialog->getLowerRows()).iconAt(index);
        const auto [x, y] = centre(icon->getElement());
        mouseAt(icon->getElement(), GE_MOUSE_PRESSED, x, y, ctrl ? uint32_t(GM_CTRL) : 0u);
        mouseAt(icon->getElement(), GE_MOUSE_RELEASED, x, y, ctrl ? uint32_t(GM_CTRL) : 0u);
    }
    int selected(bool upper) const
    {
        std::vector<CSLIcon*> icons;
        (upper ? dialog->getUpperRows() : dialog->getLowerRows()).collectSelected(icons);
        return int(icons.size());
    }
    static std::string box(bool upper, const std::string& group)
    {
        // The path names the side's panel and then the box in it: box(false, "tank") gives
        // "sl_armiesswap_checks_panel_down/sl_armiesswap_filter_tank".
        return std::string(upper ? "sl_armiesswap_checks_panel_up" : "sl_armiesswap_checks_panel_down") + "/sl_armiesswap_filter_" + group;
    }

    std::unique_ptr<CampaignWorld> campaign;
    TutorialGui gui;
    SLPerson* bob = nullptr;
    SLPerson* dan = nullptr;
    SLArmy* bobArmy = nullptr;
    SLArmy* garrison = nullptr;
    std::unique_ptr<CSLSwapArmiesDlg> dialog;
};

TEST_F(SwapArmies, OpeningShowsBothArmiesTheirNamesFlagAndPortrait)
{
    EXPECT_FALSE(dialog->isOpen());
    ASSERT_TRUE(openBobWithAlpha());
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(caption("sl_middle_panel_general_up_name"), L"Alpha");
    EXPECT_EQ(caption("sl_middle_panel_general_down_name"), L"Bob");
    EXPECT_EQ(el("sl_armiesswap_portrait_up")->getMaterialName(), "sl_diplomacy_flag_a");
    // rfind with position 0 is a prefix test: it returns 0 if the name begins with "port_" and
    // npos otherwise.
    EXPECT_EQ(el("sl_armiesswap_portrait_down")->getMaterialName().rfind("port_", 0), 0u);
    EXPECT_EQ(el("sl_armiesswap_toup")->getToolTip(), L"IDS_Pass_Selected_Squads Alpha");
    EXPECT_TRUE(dialog->getUpperRows().iconAt(2)->object != nullptr);
    // Three squads fill cells 0 to 2. Cell 3 still has an icon, but its object is null, so an
    // empty cell is told by the object and not by the icon.
    EXPECT_EQ(dialog->getUpperRows().iconAt(3)->object, nullptr);
    EXPECT_TRUE(dialog->getLowerRows().iconAt(6)->object != nullptr);
    click(el("sl_armiesswap_down_close"));
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(SwapArmies, NothingSelectedMovesTheFirstSquad)
{
    shell.territoryOwner = 0;
    ASSERT_TRUE(openBobWithAlpha());
    // Read before the click, since the rows are filled anew by the move. Finding the same pointer
    // in the garrison afterwards shows that the squad itself changed armies.
    auto* first = static_cast<SLSquad*>(dialog->getLowerRows().iconAt(0)->object);
    click(el("sl_armiesswap_toup"));
    EXPECT_EQ(bobArmy->getSquadCount(), 6);
    EXPECT_EQ(garrison->getSquadCount(), 4);
    EXPECT_TRUE(garrison->getSquads().contains(first));
    EXPECT_EQ(dialog->getUpperRows().iconAt(3)->object, first);
}

TEST_F(SwapArmies, SelectedSquadsMoveAndTheSelectionIsCleared)
{
    shell.territoryOwner = 0;
    ASSERT_TRUE(openBobWithAlpha());
    clickIcon(false, 1);
    clickIcon(false, 4, true);
    EXPECT_EQ(selected(false), 2);
    click(el("sl_armiesswap_toup"));
    EXPECT_EQ(bobArmy->getSquadCount(), 5);
    EXPECT_EQ(garrison->getSquadCount(), 5);
    EXPECT_EQ(selected(false), 0);
    // And back down: the garrison may give all it has.
    clickIcon(true, 0);
    click(el("sl_armiesswap_todown"));
    EXPECT_EQ(garrison->getSquadCount(), 4);
}

TEST_F(SwapArmies, APersonOnForeignGroundKeepsHisLastSquadsUnlessHeIsASpy)
{
    shell.territoryOwner = 1;  // B's land, no ally of A
    ASSERT_TRUE(openBobWithAlpha());
    // The first click is plain and starts a new selection; from the second on Ctrl adds to it,
    // until all seven are picked. The refusal is all or nothing: the count stays 7 instead of six
    // going over.
    for (int i = 0; i < 7; ++i) clickIcon(false, i, i > 0);
    click(el("sl_armiesswap_toup"));
    EXPECT_EQ(bobArmy->getSquadCount(), 7);
    EXPECT_TRUE(gui.record.has("showMessageBox IDS_CanNotGiveAllSquads"));
    // One left unselected: the other six move.
    for (int i = 0; i < 6; ++i) clickIcon(false, i, i > 0);
    // The plain click on icon 0 dropped the refused selection, so icons 0 to 5 are picked and icon
    // 6 is not: 7 - 6 = 1 stays, 3 + 6 = 9 arrive.
    click(el("sl_armiesswap_toup"));
    EXPECT_EQ(bobArmy->getSquadCount(), 1);
    EXPECT_EQ(garrison->getSquadCount(), 9);

    // No territory at all is refused too; a spy gives all anywhere.
    shell.territoryOwner = -1;
    EXPECT_FALSE(CSLSwapArmiesDlg::mayGiveAllSquads(*bobArmy));
    SLArmy* danArmy = campaign->armies->findArmy(SLArmyRef::person(dan->getId()), true);
    EXPECT_TRUE(CSLSwapArmiesDlg::mayGiveAllSquads(*danArmy));
    EXPECT_TRUE(CSLSwapArmiesDlg::mayGiveAllSquads(*garrison));
    shell.territoryOwner = 0;
    EXPECT_TRUE(CSLSwapArmiesDlg::mayGiveAllSquads(*bobArmy));
}

TEST_F(SwapArmies, AFullGarrisonTakesWhatItHasRoomFor)
{
    shell.territoryOwner = 0;
    // The garrison already holds three, so a limit of five leaves room for 5 - 3 = 2.
    garrison->SquadsLimit = 5;
    EXPECT_EQ(CSLSwapArmiesDlg::roomIn(*garrison), 2);
    ASSERT_TRUE(openBobWithAlpha());
    std::vector<SLSquad*> picked;
    for (int i = 0; i < 5; ++i) {
        clickIcon(false, i, i > 0);
        // The pointers are collected before the move, in the order of picking. That order decides
        // who goes: the first two fit, the third stays, and Bob keeps 7 - 2 = 5.
        picked.push_back(static_cast<SLSquad*>(dialog->getLowerRows().iconAt(i)->object));
    }
    click(el("sl_armiesswap_toup"));
    EXPECT_EQ(garrison->getSquadCount(), 5);
    EXPECT_EQ(bobArmy->getSquadCount(), 5);
    EXPECT_TRUE(garrison->getSquads().contains(picked[0]));
    EXPECT_TRUE(garrison->getSquads().contains(picked[1]));
    EXPECT_FALSE(garrison->getSquads().contains(picked[2]));
}

TEST_F(SwapArmies, TheFilterBoxesSelectByTypeAndAPlainClickUnchecksThem)
{
    ASSERT_TRUE(openBobWithAlpha());
    click(el(box(false, "infantry")));
    EXPECT_TRUE(checked(box(false, "infantry")));
    EXPECT_EQ(selected(false), 7);
    EXPECT_EQ(selected(true), 0);
    click(el(box(false, "tank")));
    // The second click on this box unticks it and leaves "tank" ticked alone, so the selection is
    // worked out again from the boxes still ticked.
    click(el(box(false, "infantry")));
    EXPECT_EQ(selected(false), 0);  // rifles are no tanks
    click(el(box(false, "all")));
    EXPECT_EQ(selected(false), 7);
    clickIcon(false, 2);
    EXPECT_FALSE(checked(box(false, "all")));
    EXPECT_FALSE(checked(box(false, "tank")));
    EXPECT_EQ(selected(false), 1);
    click(el("sl_armiesswap_up_close"));
    EXPECT_EQ(selected(false), 0);
}

TEST_F(SwapArmies, ADoubleClickOnAPortraitCentresTheMapOnItsArmy)
{
    ASSERT_TRUE(openBobWithAlpha());
    GuiElement* portrait = el("sl_armiesswap_portrait_down");
    const auto [x, y] = centre(portrait);
    MouseEvent once(GE_MOUSE_PRESSED, 0);  // addressed to the portrait, as the dispatcher does
    // The parameter carries the click count: 1 must leave the camera alone, 2 centres it and
    // consumes the event.
    once.parameter = 1;
    once.source = portrait;
    portrait->processEvent(once);
    EXPECT_FALSE(shell.record.has("centreCameraOn"));
    MouseEvent twice(GE_MOUSE_PRESSED, 0);
    twice.parameter = 2;
    twice.source = portrait;
    // The event takes its position as a share of the screen, so the pixel centre is divided by the
    // 800 by 600 view.
    twice.position[0] = x / 800.0f;
    twice.position[1] = y / 600.0f;
    portrait->processEvent(twice);
    EXPECT_TRUE(twice.consumed);
    EXPECT_TRUE(shell.record.has("centreCameraOn " + std::to_string(std::lround(bob->getPos().x))));
}

TEST_F(SwapArmies, TheTutorialOpensOnlyTheSwapsTheActiveQuestAllows)
{
    gui.tutorial = true;
    EXPECT_FALSE(openBobWithAlpha());
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_FALSE(dialog->open(bobArmy, L"Bob", garrison, L"Alpha"));  // no key for a person above a city
    // The key joins the upper army's name and the lower person's key, in that order, which is why
    // the same pair opened the other way round was refused. It has to be set before open, which
    // reads it.
    shell.questParam = "swap_enabled_Alpha" + bob->getKey();
    EXPECT_TRUE(openBobWithAlpha());
    EXPECT_TRUE(shell.record.has("setActiveQuestParam Alpha" + bob->getKey()));
}

}  // namespace
