// The hire-person dialog: the persons offered, their order by column, a row picked by a click with its details, and hiring.
#include <gtest/gtest.h>

#include "CampaignWorld.h"
#include "PanelsSupport.h"
#include "StrategicLevel/gui/panels/SLBuyPerson.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "support/LogCapture.h"

#include <lua.hpp>
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "support/CVarOverride.h"

#include <algorithm>

using namespace gui_elements;
using namespace slpanels;

namespace {

class HirePerson : public PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        // The base fixture's world is released before the campaign is built, so its clean-up can't
        // run over what the campaign sets up.
        world.reset();
        campaign = std::make_unique<CampaignWorld>();
        campaign->fund(0, 100000);
        SLShellFace::install(&shellFace);
        dialog = std::make_unique<SLBuyPerson>();
        hud->selectedCity = campaign->id("Alpha");
    }
    void TearDown() override
    {
        // The dialog goes first, while the shell face and the campaign it was built over still
        // exist.
        dialog.reset();
        SLShellFace::install(nullptr);
        campaign.reset();
        PanelsFixture::TearDown();
    }
    // The keys in the table's present order. They are copies, so a list taken earlier can still be
    // compared after sorting or hiring.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> keys;
        for (const SLPerson* p : dialog->getTable().getItems()) keys.push_back(p->getKey());
        return keys;
    }
    int shownRows() const
    {
        int n = 0;
        for (int i = 0; i < SLBuyPerson::kRows; ++i) {
            const CSLBPTableRow* row = dialog->getTable().rowAt(i);
            // A row counts only if it exists and its name cell is visible, so empty rows at the
            // end add nothing.
            n += row && row->nameCell()->getElement()->isVisible() ? 1 : 0;
        }
        return n;
    }
    /// A click at (dx, dy) pixels from the table panel's top-left corner.
    void clickTable(float dx, float dy)
    {
        GuiElement* panel = el("sl_buy_hero_panel");
        // mouseAt expects screen pixels, so the panel's derived position is added to the offset.
        mouseAt(panel, GE_MOUSE_CLICKED, panel->getDerivedLeft(true) + dx, panel->getDerivedTop(true) + dy);
    }

    // As a member, the override holds from before SetUp until after TearDown, so the limit of two
    // is in force for the dialog's whole life.
    CVarOverride hireRoom{"ai_slMaxHiredPersons", "2"};
    SLNullShell shellFace;
    std::unique_ptr<CampaignWorld> campaign;
    std::unique_ptr<SLBuyPerson> dialog;
};

}  // namespace

TEST_F(HirePerson, OpensOnlyForASelectedCityAndListsThePersonsOfferedByName)
{
    // With no city selected, show leaves the dialog closed; it raises no error.
    hud->selectedCity = -1;
    dialog->show(true);
    EXPECT_FALSE(dialog->isOpen());
    hud->selectedCity = campaign->id("Alpha");
    dialog->show(true);
    ASSERT_TRUE(dialog->isOpen());
    // Eve appears only in the year 3000; the rest are free.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan"}));
    EXPECT_EQ(shownRows(), 4);
    // All four persons have a visible row, so there is nothing to scroll to.
    EXPECT_FALSE(el("sl_buy_hero_panel_scrollbar")->isEnabled());
    EXPECT_TRUE(el("sl_buy_hero_panel_hire")->isEnabled());
    // The first row is selected and its person shown.
    EXPECT_EQ(dialog->getSelectedPerson(), campaign->personOf("Ann"));
    click(el("sl_buy_hero_panel_cancel"));
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(HirePerson, HeaderClicksSortByColumnWithTheNameBreakingTies)
{
    dialog->show(true);
    click(el("cell_tbl_sc_text"));  // profession: General (Cid's 2 before Ann's 1), Leader, Spy
    EXPECT_EQ(listed(), (std::vector<std::string>{"Cid", "Ann", "Bob", "Dan"}));
    click(el("cell_tbl_pc_text"));  // cost: Cid of the other nation pays double
    const std::vector<std::string> byCost = listed();
    EXPECT_EQ(byCost.back(), "Cid");
    // Each neighbouring pair must rise in cost or, at equal cost, in key. The costs are asked of
    // the persons themselves, so the test holds no prices that could go out of date.
    for (size_t i = 0; i + 1 < byCost.size(); ++i) {
        const float a = campaign->personOf(byCost[i])->getHiringCost(&campaign->player(0));
        const float b = campaign->personOf(byCost[i + 1])->getHiringCost(&campaign->player(0));
        EXPECT_TRUE(a < b || (a == b && byCost[i] < byCost[i + 1])) << byCost[i] << " before " << byCost[i + 1];
    }
    click(el("cell_tbl_nm_text"));
    // A second click on the same header doesn't reverse the order.
    click(el("cell_tbl_nm_text"));  // again: the same order
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan"}));
    EXPECT_EQ(dialog->getTable().getSortColumn(), 1);
}

TEST_F(HirePerson, AClickPicksTheRowUnderItAndShowsThePerson)
{
    dialog->show(true);
    // The rows start 40 pixels right of and 86 below the panel's corner, and each is 25 high: 30 /
    // 25 gives row 1.
    clickTable(40 + 100, 86 + 30);  // 30 pixels below the first row's top: row 1
    EXPECT_EQ(dialog->getTable().getSelected(), 1);
    ASSERT_EQ(dialog->getSelectedPerson(), campaign->personOf("Bob"));
    EXPECT_EQ(el("sl_buy_hero_panel_person_name")->getCaption(), campaign->personOf("Bob")->getFullName());
    EXPECT_EQ(el("sl_buy_hero_panel_spec1_name")->getCaption(), L"IDS_Profession_Leader");
    EXPECT_EQ(el("sl_buy_hero_panel_spec_1")->getMaterialName(), "sl_person_skills_leader");
    // Bob has one profession, so the second place shows the text for none.
    EXPECT_EQ(el("sl_buy_hero_panel_spec2_name")->getCaption(), L"IDS_BUY_PERSON_NO_PROF");
    EXPECT_TRUE(el("sl_buy_hero_panel_portrait")->isVisible());

    clickTable(500, 86 + 30);  // 460 pixels into the rows: outside them
    EXPECT_EQ(dialog->getTable().getSelected(), 1);
    // 255 pixels below the first row's top, divided by 25, is row 10.
    clickTable(40 + 100, 86 + 25 * 10 + 5);  // row 10, past the four persons: nothing new
    EXPECT_EQ(dialog->getSelectedPerson(), campaign->personOf("Bob"));
}

TEST_F(HirePerson, HiringTheLastAllowedPersonDisablesTheHireButton)
{
    dialog->show(true);
    // 60 pixels into the rows and 5 below their top: row 0.
    clickTable(100, 86 + 5);  // Ann
    click(el("sl_buy_hero_panel_hire"));
    EXPECT_TRUE(campaign->personOf("Ann")->isInGame());
    EXPECT_TRUE(shellFace.record.has("showMessageBoxHT IDS_MSG_OnPersonHiring"));
    EXPECT_TRUE(hud->record.has("updateMainBar"));
    // A hired person leaves the list at once. One of the two places is still free, so the button
    // stays enabled.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Bob", "Cid", "Dan"}));
    EXPECT_TRUE(el("sl_buy_hero_panel_hire")->isEnabled());

    // The same spot now picks Bob, who moved up to row 0 when Ann left.
    clickTable(100, 86 + 5);  // Bob
    click(el("sl_buy_hero_panel_hire"));
    EXPECT_TRUE(campaign->personOf("Bob")->isInGame());
    // Two persons are hired, which is the limit, although Cid and Dan are still on offer.
    EXPECT_FALSE(el("sl_buy_hero_panel_hire")->isEnabled());
    // The shorter list leaves its last row selected.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Cid", "Dan"}));
    EXPECT_LE(dialog->getTable().getSelected(), 1);
}

TEST_F(HirePerson, TheFlashedPersonIsStoredByKey)
{
    dialog->show(true);
    dialog->flashPerson("Cid");
    EXPECT_TRUE(dialog->isFlashing());
    EXPECT_EQ(dialog->getFlashedPerson(), campaign->personOf("Cid"));
    dialog->flashPerson("");
    EXPECT_FALSE(dialog->isFlashing());
}

TEST_F(HirePerson, APersonQueuedByTheCitysOwnerIsMarkedWithAStar)
{
    auto* query = dynamic_cast<CSLPersonQuery*>(
        campaign->player(0).getGlobalConstructionStack().createQuery(nullptr, "person", campaign->id("Alpha"), 0, 0));
    ASSERT_NE(query, nullptr);
    // The id is set before the dialog is shown, so the query already names Cid when the rows are
    // filled.
    query->PersonId = campaign->personOf("Cid")->getId();
    dialog->show(true);
    ASSERT_EQ(listed(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan"}));
    for (int i = 0; i < 4; ++i) {
        const std::wstring name = dialog->getTable().rowAt(i)->nameCell()->getTextArea()->getCaption();
        // The length check comes first: for a name shorter than two characters, size() - 2 would
        // wrap and compare would throw.
        const bool starred = name.size() > 2 && name.compare(name.size() - 2, 2, L" *") == 0;
        // Row 2 is Cid by the order checked above; the other three must have no star.
        EXPECT_EQ(starred, i == 2) << i;
    }
}

TEST_F(HirePerson, TheLuaFunctionsFlashAPersonByKeyAndAnswerTheSelectedOne)
{
    dialog->show(true);
    ASSERT_EQ(scripts->doString("sl_buy_person_gui_flash_person('Dan')"), 0);
    EXPECT_TRUE(dialog->isFlashing());
    EXPECT_EQ(dialog->getFlashedPerson(), campaign->personOf("Dan"));
    {
        LogCapture log;
        // A table in place of the key must make the script fail; doString answers 0 only on
        // success.
        EXPECT_NE(scripts->doString("sl_buy_person_gui_flash_person({})"), 0);
        bool named = false;
        for (const auto& e : log.entries()) named = named || e.text.find("bad argument") != std::string::npos;
        EXPECT_TRUE(named) << "the error names the bad argument";
    }
    // The failed call leaves the earlier flash on Dan as it was.
    EXPECT_EQ(dialog->getFlashedPerson(), campaign->personOf("Dan"));
    ASSERT_EQ(scripts->doString("hire_selected = sl_buy_person_gui_get_selected_person()"), 0);
    // Whether a selected person can be answered depends on the script class being there. Without
    // its instance the function is expected to answer nil, so the test holds in both cases.
    const bool hasPersons = SLPersonSC::getInstance() != nullptr;
    // The comparison with nil is made in Lua, so only a boolean has to be read from the state.
    ASSERT_EQ(scripts->doString("hire_selected_is_nil = hire_selected == nil"), 0);
    lua_State* L = scripts->getState();
    lua_getglobal(L, "hire_selected_is_nil");
    EXPECT_EQ(lua_toboolean(L, -1) != 0, !hasPersons) << "a selected person is answered as its script object";
    // Takes the value read above off the Lua stack again, leaving it balanced.
    lua_pop(L, 1);
    dialog.reset();
    EXPECT_NE(scripts->doString("sl_buy_person_gui_flash_person('Dan')"), 0) << "the functions go with the dialog";
}

TEST_F(HirePerson, TheDetailsIconsShowTheSkillAndProfessionHints)
{
    dialog->show(true);
    clickTable(40 + 100, 86 + 30);  // Bob: a Leader
    ASSERT_EQ(dialog->getSelectedPerson(), campaign->personOf("Bob"));
    GuiElement* spec = el("sl_buy_hero_panel_spec_1");
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(spec->getToolTipListener(), &dialog->getToolTipListener());
    SLNullPersonPagesFace pages;
    SLPersonPagesFace::install(&pages);
    // The listener is asked directly, without moving the mouse; the recorded call shows which
    // profession it looked up.
    dialog->getToolTipListener().getToolTipElement(spec);
    EXPECT_TRUE(pages.record.has("showProfessionHint Leader"));
    // The second profession is empty: no hint.
    EXPECT_EQ(dialog->getToolTipListener().getToolTipElement(el("sl_buy_hero_panel_spec_2")), nullptr);
    // An icon of a skill the person lacks: no hint; an element of another name: none either.
    EXPECT_EQ(dialog->getToolTipListener().getToolTipElement(el("sl_buy_hero_panel_skill_6")), nullptr);
    EXPECT_EQ(dialog->getToolTipListener().getToolTipElement(el("sl_buy_hero_panel_hire")), nullptr);
    // The face is a local object, so it is uninstalled before it goes out of scope.
    SLPersonPagesFace::install(nullptr);
}
