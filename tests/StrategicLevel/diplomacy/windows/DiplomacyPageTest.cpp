// The diplomacy page on the game's overlay: opening and closing, the actions towards the selected nation, a whole
// offer made through clicks, the walk through the nations, the tabs, the tutorial and the cheat keys.
#include "DiplomacyWindowsSupport.h"

#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyRelationsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/game/SLQuestManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <gtest/gtest.h>

using namespace sldiplomacytest;

namespace {

const char* const kRelationsPanel = "sl_diplomacy_relations_mainpanel";

/// The tutorial's quest manager: which elements the player used.
struct TutorialQuests : SLQuestManager {
    // A test only has to construct this before the page; it is handed to nobody. The names are
    // kept in order of use, repeats included.
    TutorialQuests() { setTutorialMode(true); }
    void onGuiElementUsed(const std::string& name) override { used.push_back(name); }
    std::vector<std::string> used;
};

class DiplomacyPage : public DiplomacyWindowsFixture {
protected:
    // The base class has to run first, since the world changed here comes from it. Equal strengths
    // keep power from tipping the answers, which the peace offered through clicks relies on.
    void SetUp() override
    {
        DiplomacyWindowsFixture::SetUp();
        // The middle panel's buttons, which the page steps through the nations with.
        button("sl_middle_next_object_btn");
        button("sl_middle_previous_object_btn");
        world->setStrengths({49, 49, 49, 49});
    }
    gui_elements::CCheckBoxGuiElement* box(const std::string& name) const { return dynamic_cast<gui_elements::CCheckBoxGuiElement*>(el(name)); }
    /// The functions of the page's actions, in order.
    static std::vector<std::string> functions(const SLDiplomacyGUI& page)
    {
        std::vector<std::string> out;
        for (const auto& a : page.getActions()) out.push_back(a.function);
        return out;
    }
    // Looks at the full range of rows, so a row left visible from a longer list of actions is
    // counted too.
    int shownRows() const
    {
        int n = 0;
        for (int i = 0; i < SLDiplomacyGUI::kRows; ++i) n += shown(SLDiplomacyGUI::rowName(i)) ? 1 : 0;
        return n;
    }
};

}  // namespace

// A fresh page per round opens and closes once. Closing must give back what opening found, not a
// fixed state: a game that was paused before stays paused.
TEST_F(DiplomacyPage, OpeningPausesARunningGameAndClosingGivesThePauseAndTheRightPanelBack)
{
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "paused before" : "running before");
        world->hud.paused = pausedBefore;
        SLDiplomacyGUI page;
        // A value other than the 0 that opening sets, so finding 2 after closing proves that the
        // page remembered it.
        world->hud.rightState = 2;
        EXPECT_FALSE(page.isShown());
        EXPECT_FALSE(shown(SLDiplomacyGUI::kPanel));
        page.toggle();
        ASSERT_TRUE(page.isShown());
        EXPECT_TRUE(world->hud.paused);
        EXPECT_EQ(world->hud.rightState, 0);
        // Its own nation: no actions, the relations table beside the page, its tab checked.
        EXPECT_EQ(page.getSelectedNation(), "Alba");
        EXPECT_TRUE(shown("sl_middle_panel_diplomacy/actions_panel/no_actions_text"));
        EXPECT_FALSE(shown("sl_middle_panel_diplomacy/actions_panel/panel"));
        EXPECT_TRUE(shown(kRelationsPanel));
        EXPECT_TRUE(overlayShown(SLDiplomacyRelationsGUI::kOverlay));
        EXPECT_TRUE(box("sl_middle_panel_diplomacy/actions_chbox")->getState());
        EXPECT_TRUE(world->hud.record.has("playSoundFx Information"));
        page.toggle();
        EXPECT_FALSE(page.isShown());
        EXPECT_FALSE(shown(SLDiplomacyGUI::kPanel));
        EXPECT_FALSE(shown(kRelationsPanel));
        EXPECT_FALSE(box("sl_middle_panel_diplomacy/actions_chbox")->getState());
        EXPECT_EQ(world->hud.paused, pausedBefore);
        EXPECT_EQ(world->hud.rightState, 2);
    }
}

TEST_F(DiplomacyPage, TheActionsFollowTheRelationWithTheSelectedNation)
{
    const std::string alliance = "sl_diplomacy_alliance_suggestion_action_conf", war = "sl_diplomacy_war_declaration_action_conf",
                      sign = "sl_diplomacy_trade_agreement_conf", end = "sl_diplomacy_trade_agreement_breakup_conf",
                      breakup = "sl_diplomacy_alliance_breakup_action_conf", peace = "sl_diplomacy_peace_suggestion_action_conf";
    // The cases run on one page in this order, so each starts from the one before: the agreement
    // signed in the second is still active in the third, and false ends it before the war.
    const struct {
        const char* what;
        int type;
        bool trade;
        std::vector<std::string> actions;
    } cases[] = {
        {"neutral", SLRelationsFace::Neutral, false, {alliance, sign, war}},
        {"neutral with an agreement", SLRelationsFace::Neutral, true, {alliance, end, war}},
        {"allied", SLRelationsFace::Allies, true, {end, breakup}},
        {"at war", SLRelationsFace::Opponents, false, {peace}},
        {"a protectorate", SLRelationsFace::Protectorate, false, {}},
    };
    SLDiplomacyGUI page;
    page.toggle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world->relations->setMutualRelationType(kAlba, kBorea, c.type, 0);
        world->of(kAlba).signTradeAgreement(kBorea, c.trade);
        // Borea is selected anew in each case, so the list has to be rebuilt even though the
        // nation is the same.
        page.selectNation("Borea");
        EXPECT_EQ(functions(page), c.actions);
        EXPECT_EQ(shownRows(), int(c.actions.size()));
        EXPECT_TRUE(shown("sl_middle_panel_diplomacy/actions_panel/panel"));
        EXPECT_FALSE(shown("sl_middle_panel_diplomacy/actions_panel/no_actions_text"));
        if (c.actions.empty()) continue;
        // Row 0 has to show the first action: its caption as the label, and its material base with
        // "_up" added on the button.
        EXPECT_EQ(el(SLDiplomacyGUI::rowName(0) + "/label")->getCaption(), page.getActions()[0].caption);
        auto* first = dynamic_cast<gui_elements::ButtonGuiElement*>(el(SLDiplomacyGUI::rowName(0) + "/btn"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getUpMaterial(), page.getActions()[0].materialBase + "_up");
    }
    // A key of no player offers nothing, and a click on a row left over does nothing.
    page.selectNation("Nowhere");
    EXPECT_TRUE(page.getActions().empty());
    // The row's button still exists while the list is empty, so the clicked row has no action
    // behind it.
    click(el(SLDiplomacyGUI::rowName(0) + "/btn"));
    EXPECT_FALSE(world->gui.record.has("showMessageBox"));
}

TEST_F(DiplomacyPage, APeaceOfferedThroughClicksIsAnsweredSignedAndShown)
{
    // Corva is at war with Alba and will take peace (a low factor, equal forces, a friendly value).
    world->relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Opponents, 0);
    world->relations->setRelationValue(kCorva, kAlba, 10);
    ASSERT_EQ(world->scripts.doString(""), 0);
    {
        // The factor is put in through load, as from a saved player, which fixes it at 0.6 and
        // leaves Corva's answer not to chance.
        const AttrHolder node = AttrHolder::createObject("Player");
        node.getObjectAttribute("Diplomacy", true).getStringAttribute("RandFactors", true)->setValue("PeaceOffer_0 0.600000 ");
        ASSERT_TRUE(world->of(kCorva).load(node));
    }
    world->refresh();
    SLDiplomacyGUI page;
    page.toggle();
    // The table's cell for Alba and Corva. Its icon is named after the relation type, so it tells
    // whether the table was redrawn after a pact.
    const std::string cell = SLDiplomacyRelationsGUI::iconName("Alba", "Corva");
    EXPECT_EQ(el(cell)->getMaterialName(), "sl_diplomacy_icon_Opponents");

    // Corva's flag in the table selects it; its one action is the peace offer.
    click(el("sl_diplomacy_relations_vflag_btn_Corva"));
    ASSERT_EQ(page.getSelectedNation(), "Corva");
    EXPECT_EQ(el("sl_middle_panel_diplomacy/flag")->getMaterialName(), "sl_diplomacy_flag_Corva");
    ASSERT_EQ(functions(page), std::vector<std::string>{"sl_diplomacy_peace_suggestion_action_conf"});

    // The row's button asks Corva, which accepts: the box asks the local player, its Yes signs.
    click(el(SLDiplomacyGUI::rowName(0) + "/btn"));
    // The second argument chooses the pact: 0 signs peace, and the war row below passes 1. The
    // test runs the Yes button's script itself in place of a click on the box.
    ASSERT_EQ(lastYes(), "sl_diplomacy_sign_pact(\"Corva\", 0)");
    ASSERT_EQ(world->scripts.doString(lastYes().c_str()), 0);
    EXPECT_EQ(world->type(kAlba, kCorva), SLRelationsFace::Neutral);
    // The page and the table show the peace at once.
    EXPECT_EQ(functions(page), (std::vector<std::string>{"sl_diplomacy_alliance_suggestion_action_conf", "sl_diplomacy_trade_agreement_conf",
                                                         "sl_diplomacy_war_declaration_action_conf"}));
    EXPECT_EQ(el(cell)->getMaterialName(), "sl_diplomacy_icon_Neutral");

    // The war row declares war again, through its own box.
    click(el(SLDiplomacyGUI::rowName(2) + "/btn"));
    // Peace brought back the neutral nation's list, whose row 2 is the war declaration.
    ASSERT_EQ(lastYes(), "sl_diplomacy_sign_pact(\"Corva\", 1)");
    ASSERT_EQ(world->scripts.doString(lastYes().c_str()), 0);
    EXPECT_EQ(world->type(kAlba, kCorva), SLRelationsFace::Opponents);
    EXPECT_EQ(el(cell)->getMaterialName(), "sl_diplomacy_icon_Opponents");
    EXPECT_EQ(functions(page), std::vector<std::string>{"sl_diplomacy_peace_suggestion_action_conf"});
}

TEST_F(DiplomacyPage, TheNextAndPreviousButtonsSkipTheDeadAndTheNeutralAndRebelPlayers)
{
    SLDiplomacyGUI page;
    // Borea stands between Alba and Corva in the order, so the first step forward already shows
    // whether the dead are skipped.
    world->player(kBorea).IsAlive = false;
    // Closed, the page does not follow the buttons.
    click(el("sl_middle_next_object_btn"));
    EXPECT_EQ(page.getSelectedNation(), "");
    page.toggle();
    // One walk, where each step starts from the nation reached before. Forward from Alba it passes
    // the dead Borea to Corva, goes on to Dunmar and wraps past the neutral and rebel players to
    // Alba; backward it visits Dunmar, Corva and Alba.
    const struct {
        const char* button;
        const char* after;
    } steps[] = {{"sl_middle_next_object_btn", "Corva"},     {"sl_middle_next_object_btn", "Dunmar"},
                 {"sl_middle_next_object_btn", "Alba"},      {"sl_middle_previous_object_btn", "Dunmar"},
                 {"sl_middle_previous_object_btn", "Corva"}, {"sl_middle_previous_object_btn", "Alba"}};
    for (const auto& s : steps) {
        click(el(s.button));
        EXPECT_EQ(page.getSelectedNation(), s.after) << s.button;
    }
    // With every nation dead the walk ends where it began.
    for (int id : {kAlba, kCorva, kDunmar}) world->player(id).IsAlive = false;
    // No living nation can be found, so the search has to stop after one round instead of going on
    // for ever.
    page.selectNextNation(true);
    EXPECT_EQ(page.getSelectedNation(), "Alba");
}

TEST_F(DiplomacyPage, TheTabsSwitchBetweenTheDescriptionTheRelationsTableAndTheStatistics)
{
    // The statistics tab opens this window, so it must exist by then; the page is not given a
    // reference to it.
    SLStatisticsGUI statistics;
    SLDiplomacyGUI page;
    page.toggle();
    page.selectNation("Borea");
    // A click on the open tab keeps it open and changes nothing.
    click(el("sl_middle_panel_diplomacy/actions_chbox"));
    // A second click unchecks the description's box further down, but here the box has to stay
    // checked while its window is open.
    EXPECT_TRUE(box("sl_middle_panel_diplomacy/actions_chbox")->getState());
    EXPECT_TRUE(shown(kRelationsPanel));

    click(el("sl_middle_panel_diplomacy/stats_chbox"));
    EXPECT_TRUE(statistics.isShown());
    EXPECT_TRUE(overlayShown(SLStatisticsGUI::kOverlay));
    EXPECT_FALSE(shown(kRelationsPanel));
    EXPECT_FALSE(box("sl_middle_panel_diplomacy/actions_chbox")->getState());
    // Its close button unchecks the tab and returns the middle panel to its page before.
    click(el("sl_statistics_close_btn"));
    EXPECT_FALSE(statistics.isShown());
    EXPECT_FALSE(box("sl_middle_panel_diplomacy/stats_chbox")->getState());
    EXPECT_TRUE(world->hud.record.has("showPreviousMiddlePage"));

    // The description replaces the actions; unchecked, the actions come back.
    click(el("sl_middle_panel_diplomacy/desc_chbox"));
    // The description lies within the page and swaps places with the actions panel, unlike the two
    // tabs that open a window.
    EXPECT_TRUE(shown("sl_middle_panel_diplomacy/desc_panel"));
    EXPECT_FALSE(shown("sl_middle_panel_diplomacy/actions_panel"));
    EXPECT_EQ(el("sl_middle_panel_diplomacy/desc_panel/text")->getCaption(), GetRecordText("IDS_Borea"));
    click(el("sl_middle_panel_diplomacy/desc_chbox"));
    EXPECT_FALSE(shown("sl_middle_panel_diplomacy/desc_panel"));
    EXPECT_TRUE(shown("sl_middle_panel_diplomacy/actions_panel"));
    // Borea is neutral and has no agreement, which gives three rows: alliance, trade and war.
    EXPECT_EQ(page.getActions().size(), 3u);

    // The relations table's close button does the same as the statistics window's.
    click(el("sl_middle_panel_diplomacy/actions_chbox"));
    EXPECT_TRUE(shown(kRelationsPanel));
    // The statistics window's close button has already left a showPreviousMiddlePage in the
    // record; without clearing it the last check would pass whatever this button did.
    world->hud.record.clear();
    click(el("sl_diplomacy_relations_close"));
    EXPECT_FALSE(shown(kRelationsPanel));
    EXPECT_FALSE(box("sl_middle_panel_diplomacy/actions_chbox")->getState());
    EXPECT_TRUE(world->hud.record.has("showPreviousMiddlePage"));
}

TEST_F(DiplomacyPage, TheTutorialHearsOfEveryRowAndDeclaresNoWar)
{
    TutorialQuests quests;
    SLDiplomacyGUI page;
    page.toggle();
    page.selectNation("Borea");
    click(el(SLDiplomacyGUI::rowName(2) + "/btn"));  // war
    // The use is reported even though the action is held back: the tutorial hears of the click,
    // yet no box opens.
    EXPECT_EQ(quests.used, std::vector<std::string>{SLDiplomacyGUI::rowName(2) + "/btn"});
    EXPECT_FALSE(world->gui.record.has("showMessageBox"));
    // This row is reported as well, but its action goes ahead, so tutorial mode holds back the war
    // and not the whole list.
    click(el(SLDiplomacyGUI::rowName(1) + "/btn"));  // the trade agreement is asked
    EXPECT_EQ(quests.used.size(), 2u);
    EXPECT_TRUE(world->gui.record.has("showMessageBox"));
}

TEST_F(DiplomacyPage, TheCheatKeysChangeTheRelationOnlyWhenAllowed)
{
    SLDiplomacyGUI page;
    // change is the step expected in both directions between Alba and Borea, also in the row where
    // Alba itself is selected.
    const struct {
        const char* what;
        bool open, cheats;
        uint32_t modifiers;
        int key;
        const char* nation;
        float change;
    } cases[] = {
        {"num+ with Ctrl", true, true, GM_CTRL, 78, "Borea", 5},
        {"num- with Ctrl", true, true, GM_CTRL, 74, "Borea", -5},
        {"without the cheats", true, false, GM_CTRL, 78, "Borea", 0},
        {"without Ctrl", true, true, GM_SHIFT, 78, "Borea", 0},
        {"another key", true, true, GM_CTRL, 77, "Borea", 0},
        {"the page closed", false, true, GM_CTRL, 78, "Borea", 0},
        {"the own nation", true, true, GM_CTRL, 78, "Alba", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Toggled only where the state differs from the case's, so the page stays open over the
        // first rows, closes for one and opens again for the last.
        if (page.isShown() != c.open) page.toggle();
        if (c.open) page.selectNation(c.nation);
        world->hud.cheats = c.cheats;
        world->hud.record.clear();
        // Read anew for each case, as changes add up: +5 and then -5 return to the start. One
        // value serves both directions because they start equal and the keys change them alike.
        const float before = world->value(kBorea, kAlba);
        KeyEvent key(GE_KEY_PRESSED, c.key);
        key.modifiers = c.modifiers;
        page.keyPressed(key);
        EXPECT_FLOAT_EQ(world->value(kBorea, kAlba), before + c.change);
        EXPECT_FLOAT_EQ(world->value(kAlba, kBorea), before + c.change);
        // The message follows the accepted key, not the change: with the own nation selected it
        // appears although no relation moves.
        const bool told = c.open && c.cheats && c.modifiers == GM_CTRL && c.key != 77;
        EXPECT_EQ(world->hud.record.has("addScreenMessage"), told);
    }
}

TEST_F(DiplomacyPage, ScriptsReadTheSelectedNationAndTheConsoleOpensTheWindows)
{
    {
        // The block ends both windows' lives before the last check. The script functions used here
        // exist only as long as the windows do and have to be nil afterwards.
        SLStatisticsGUI statistics;
        SLDiplomacyGUI page;
        ASSERT_EQ(world->scripts.doString("sl_diplomacy_toggle_page()"), 0);
        EXPECT_TRUE(page.isShown());
        page.selectNation("Dunmar");
        ASSERT_EQ(world->scripts.doString("picked = sl_diplomacy_get_selected_nation()"), 0);
        EXPECT_EQ(world->scripts.getGlobal("picked").getString(), std::string("Dunmar"));
        ASSERT_EQ(world->scripts.doString("sl_diplomacy_toggle_page() sl_statistics_toggle()"), 0);
        EXPECT_FALSE(page.isShown());
        EXPECT_TRUE(statistics.isShown());
    }
    // Gone with the windows: a script cannot reach them any more.
    for (const char* name : {"sl_diplomacy_toggle_page", "sl_diplomacy_get_selected_nation", "sl_statistics_toggle"})
        EXPECT_TRUE(world->scripts.getGlobal(name).isNil()) << name;
}
