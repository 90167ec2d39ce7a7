// The middle panel's pages by kind, its buttons and its refresh; the army info panel; the fortification page and info panel; the build bar.
#include <gtest/gtest.h>

#include "HudSupport.h"
#include "StrategicLevel/gui/CSLBuildBar.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "core/text/StringTable.h"
#include "support/CVarOverride.h"

using namespace gui_elements;
using namespace slhud;

namespace {

/// A page that counts its refreshes and the actions it is given.
struct CountingPage : CSLMiddlePanelBase {
    // The element name goes straight to the base class. A test may pass a name that no overlay
    // holds, as with "x" below, when the page is only meant to be refused.
    explicit CountingPage(const std::string& element) : CSLMiddlePanelBase(element) {}
    void Update() override { ++updates; }
    // A null event is recorded as an empty string, so each call leaves one entry and the length of
    // the list equals the number of calls.
    void actionPerformed(ActionEvent* e) override { actions.push_back(e ? e->command : std::string()); }
    int updates = 0;
    std::vector<std::string> actions;
};

// The tests run against a real SLMiddlePanel inside the HUD fixture. The HUD's recording object
// supplies the selection and the armies and notes the calls it gets, so a test sets the fields of
// hud, sends a button's name through act() and then reads the elements, the panel's getters or the
// record.
class MiddlePanel : public HudFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the panel is built on the overlays and the world that it
        // prepares.
        HudFixture::SetUp();
        panel = std::make_unique<SLMiddlePanel>();
    }
    void TearDown() override
    {
        // The panel goes before the fixture is taken down, in the reverse of the order in SetUp,
        // so it is never destroyed after the HUD around it.
        panel.reset();
        HudFixture::TearDown();
    }
    // A missing element counts as disabled. An expectation of false therefore does not prove that
    // the element exists.
    bool enabled(const std::string& name) const { return el(name) && el(name)->isEnabled(); }
    // Gives the city's fortification army to player 0 and adds the squads to it. The returned
    // pointer is not owned by the caller; tests put it into hud->fortArmies, from where the pages
    // get their squads.
    SLArmy* garrison(int city, int squads)
    {
        SLArmy* army = world->armies->findArmy(SLArmyRef::fortification(city), true);
        army->setPlayer(0);
        for (int i = 0; i < squads; ++i) army->createSquad("alv_rifles_1");
        return army;
    }

    // As a member it is in force before SetUp builds the panel and ends after TearDown. The strike
    // tests count on this maximum of 12: a strength of 12 is a full fortification there.
    CVarOverride strikeMax{"ai_slFortStrikeMax", "12"};
    // Tests change its owner field to turn the local player's city into another player's and back.
    TwoCities cities;
    std::unique_ptr<SLMiddlePanel> panel;
};

}  // namespace

TEST_F(MiddlePanel, AFreshPanelShowsTheMessageLogWithoutObjectButtons)
{
    EXPECT_TRUE(shown("sl_middle_panel_game_msg_log"));
    EXPECT_FALSE(shown("sl_middle_object_btns"));
    // Kind 0 shows the same page as kind 5, the message log, but it is the state before any
    // showPage call. Both kinds are 0 because there is no earlier page to go back to.
    EXPECT_EQ(panel->getCurrentKind(), 0u);
    EXPECT_EQ(panel->getPreviousKind(), 0u);
    EXPECT_TRUE(overlays->getOverlay("ST_MiddlePanelOvl")->isVisible());
    EXPECT_EQ(SLMiddlePanel::getInstance(), panel.get());
    EXPECT_EQ(el("sl_middle_panel")->getParameter("transparent"), "true");
}

TEST_F(MiddlePanel, PagesFollowTheKindAndForeignViewDisablesTheObjectButtons)
{
    // One panel runs through the rows in order, so each row also checks that the page of the row
    // before was hidden again. The foreign view stands in the first row, which makes the second
    // row prove that the object buttons are enabled again.
    const struct {
        uint32_t kind;
        bool foreign;
        const char* page;
        bool objectButtons;
        const wchar_t* nextHint;
    } cases[] = {
        {1, true, "sl_middle_panel_city", true, L"Next city"},
        {2, false, "sl_middle_panel_person", true, L"Next person"},
        {3, false, "sl_middle_panel_diplomacy", true, L"Next country"},
        {4, false, "sl_middle_panel_fortification", true, L"Next fortification"},
        {5, false, "sl_middle_panel_game_msg_log", false, nullptr},
        {0, false, "sl_middle_panel_game_msg_log", false, nullptr},
    };
    const char* pages[] = {"sl_middle_panel_city", "sl_middle_panel_person", "sl_middle_panel_diplomacy", "sl_middle_panel_fortification",
                           "sl_middle_panel_game_msg_log"};
    // The string table is shared by the whole test program. Its contents are copied here and put
    // back after the loop, so that the hint texts set below don't leak into other tests.
    CStringTable saved;
    saved.assign(globalStrings());
    globalStrings().setText("IDS_HINT_NextCity", L"Next city", true);
    globalStrings().setText("IDS_HINT_NextPerson", L"Next person", true);
    globalStrings().setText("IDS_HINT_NextCountry", L"Next country", true);
    globalStrings().setText("IDS_HINT_NextFort", L"Next fortification", true);
    // Kind 4 shows the fortification that the HUD has selected, so one has to be selected before
    // the loop reaches that row.
    SLFortification fort(0, nullptr, Vector3());
    hud->selectedFort = &fort;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        panel->showPage(c.kind, c.foreign);
        // Checks every page against the row and not just the expected one, which proves that
        // exactly one page is visible. The comparison goes through std::string to compare the text
        // and not the pointers.
        for (const char* page : pages) EXPECT_EQ(shown(page), std::string(page) == c.page) << page;
        EXPECT_EQ(shown("sl_middle_object_btns"), c.objectButtons);
        EXPECT_EQ(enabled("sl_middle_next_object_btn"), !c.foreign);
        EXPECT_EQ(enabled("sl_middle_previous_object_btn"), !c.foreign);
        EXPECT_EQ(panel->isForeignView(), c.foreign);
        // The two log rows have no hint: the object buttons are hidden there, so their tool tip is
        // left unchecked.
        if (c.nextHint) {
            EXPECT_EQ(el("sl_middle_next_object_btn")->getToolTip(), c.nextHint);
        }
    }
    globalStrings().assign(saved);
    // Kind 4 was followed by kinds 5 and 0, so the page has been hidden since it was given the
    // fortification. If it kept the pointer, it could outlive the fortification, which here is a
    // local of the test.
    EXPECT_EQ(panel->getFortificationPage()->getFortification(), nullptr) << "hidden pages forget their fortification";
}

TEST_F(MiddlePanel, TheLogButtonRemembersThePageToReturnTo)
{
    // Starts in the foreign view on purpose. The log button has to drop that state, which shows
    // below in the next button being enabled again.
    panel->showPage(1, true);
    act(*panel, "sl_middle_log_btn");
    EXPECT_EQ(panel->getCurrentKind(), 5u);
    EXPECT_EQ(panel->getPreviousKind(), 1u);
    EXPECT_TRUE(shown("sl_middle_panel_game_msg_log"));
    EXPECT_FALSE(shown("sl_middle_object_btns"));
    EXPECT_TRUE(enabled("sl_middle_next_object_btn"));
    // The way back is an ordinary showPage call with the remembered kind; the panel only supplies
    // the number, here 1 for the city.
    panel->showPage(panel->getPreviousKind(), false);
    EXPECT_TRUE(shown("sl_middle_panel_city"));
}

TEST_F(MiddlePanel, ObjectButtonsStepTheSelectionOrTheDiplomacyPage)
{
    auto diplomacy = std::make_unique<CountingPage>("sl_middle_panel_diplomacy");
    // The panel takes ownership in setPage, so the raw pointer is fetched before the move. It
    // stays usable as long as the panel keeps the page.
    CountingPage* page = diplomacy.get();
    ASSERT_TRUE(panel->setPage(3, std::move(diplomacy)));
    EXPECT_FALSE(panel->setPage(4, std::make_unique<CountingPage>("x"))) << "the fortification page is the panel's own";
    // On the city page both buttons go to the HUD as a step of the selection. The two records are
    // looked up after both clicks, so the test does not tie a number to a button.
    panel->showPage(1, false);
    act(*panel, "sl_middle_next_object_btn");
    act(*panel, "sl_middle_previous_object_btn");
    EXPECT_TRUE(hud->record.has("selectNeighbour 1"));
    EXPECT_TRUE(hud->record.has("selectNeighbour 2"));
    // Without this the steps recorded for the city page would still be there when the test checks
    // that the diplomacy page causes none.
    hud->record.clear();
    panel->showPage(3, false);
    act(*panel, "sl_middle_next_object_btn");
    // The page gets the button's own name as its command, and exactly once. It does the stepping
    // itself, and the HUD's selection stays untouched.
    EXPECT_EQ(page->actions, std::vector<std::string>({"sl_middle_next_object_btn"}));
    EXPECT_FALSE(hud->record.has("selectNeighbour"));
}

TEST_F(MiddlePanel, UpdateRefreshesTheCurrentPageOnlyWhileThePanelStandsOpen)
{
    auto person = std::make_unique<CountingPage>("sl_middle_panel_person");
    CountingPage* page = person.get();
    panel->setPage(2, std::move(person));
    panel->showPage(2, false);
    // The count is read here and compared relatively, because how often showing refreshes the page
    // is left open beyond at least once.
    const int afterShow = page->updates;
    EXPECT_GE(afterShow, 1) << "showing refreshes at once";
    panel->update();
    EXPECT_EQ(page->updates, afterShow + 1);
    act(*panel, "sl_middle_minimize_btn");
    // The click only starts the slide; each update moves it on until the hiding flag goes. The
    // limit of 200 ends the loop if the flag should never clear, so the test fails instead of
    // hanging.
    for (int i = 0; i < 200 && panel->hasPanelFlag(CBaseHideShowPanel::HSP_HIDING); ++i) panel->update();
    // Taken after the slide has ended: whether the page is refreshed during the slide does not
    // matter, only that the two updates after it add nothing.
    const int collapsed = page->updates;
    panel->update();
    panel->update();
    EXPECT_EQ(page->updates, collapsed);
}

// ---- the army info panel ----

TEST_F(MiddlePanel, TheArmyInfoPanelFitsTheSquadCount)
{
    SLArmyInfoPanel& info = *panel->getArmyInfo();
    // A bar holds ten icons, and the panel is picked by the number of bars needed: 10 squads fit
    // index 0, 11 need a second bar and so index 1. With 60 squads the largest layout, index 4,
    // shows 5 * 10 = 50 and the last ten get no icon.
    const struct {
        int squads;
        int panelIndex;
        int shownIcons;
    } cases[] = {{0, 0, 0}, {10, 0, 10}, {11, 1, 11}, {60, 4, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.squads);
        // open() does nothing on a panel that is already open, so without closing it first every
        // row would see the squads of the first one. The first pass also shows that closing a
        // closed panel does no harm.
        info.close();
        info.open(world->riflemen(c.squads));
        EXPECT_EQ(info.getCurrent(), c.panelIndex);
        for (int p = 0; p < SLArmyInfoPanel::kPanels; ++p) EXPECT_EQ(shown(SLArmyInfoPanel::panelName(p)), p == c.panelIndex) << p;
        int icons = 0;
        for (int k = 0; k < info.rows(c.panelIndex)->getBarCount(); ++k)
            for (int i = 0; i < 10; ++i) icons += info.rows(c.panelIndex)->bar(k)->icon(i)->getElement()->isVisible() ? 1 : 0;
        EXPECT_EQ(icons, c.shownIcons);
    }
    // The eleventh squad sits in the second bar of panel 2.
    info.close();
    // The list is kept in a variable because the icon is compared with the squad by pointer. Index
    // 10 falls on bar 10 / 10 = 1 and icon 10 % 10 = 0.
    std::vector<SLSquad*> eleven = world->riflemen(11);
    info.open(eleven);
    EXPECT_EQ(info.rows(1)->bar(1)->icon(0)->object, eleven[10]);
}

TEST_F(MiddlePanel, TheArmyInfoPanelOpensOnceAndUpdatesOnlyWhileOpen)
{
    SLArmyInfoPanel& info = *panel->getArmyInfo();
    // On a closed panel update() must neither open it nor choose a layout, so the current index
    // stays at -1.
    info.update(world->riflemen(3));
    EXPECT_FALSE(info.isShown());
    EXPECT_EQ(info.getCurrent(), -1);
    info.open(world->riflemen(3));
    info.open(world->riflemen(15));  // already open: no refill
    // Still the layout for three squads; had the second open() been taken, fifteen squads would
    // have given index 1, as the update below does.
    EXPECT_EQ(info.getCurrent(), 0);
    info.update(world->riflemen(15));
    EXPECT_EQ(info.getCurrent(), 1);
    // Starts with an entry in it to prove that getSelectedSquads empties the list it is given and
    // does not append to it.
    std::vector<SLSquad*> selected{nullptr};
    info.close();
    info.getSelectedSquads(&selected);
    EXPECT_TRUE(selected.empty());
    // A null list is accepted and the call simply returns.
    info.getSelectedSquads(nullptr);
    EXPECT_FALSE(info.hasSelection());
}

TEST_F(MiddlePanel, ArmyInfoSelectionsSurviveUpdatesAndReadBackInOrder)
{
    SLArmyInfoPanel& info = *panel->getArmyInfo();
    std::vector<SLSquad*> squads = world->riflemen(12);
    info.open(squads);
    // Selects the later squad first: bar 1, icon 1 is squad 1 * 10 + 1 = 11, and bar 0, icon 4 is
    // squad 4. The list read back is 4, then 11, so it follows the icons' places and not the order
    // of the clicks.
    info.rows(1)->bar(1)->icon(1)->setSelected(true);
    info.rows(1)->bar(0)->icon(4)->setSelected(true);
    info.update(squads);
    std::vector<SLSquad*> selected;
    info.getSelectedSquads(&selected);
    EXPECT_EQ(selected, std::vector<SLSquad*>({squads[4], squads[11]}));
    EXPECT_TRUE(info.hasSelection());
    info.close();
    // Asks the icon itself: closing clears the selection there, so the next squads to use this
    // icon don't start out selected.
    EXPECT_FALSE(info.rows(1)->bar(1)->icon(1)->isSelected());
}

TEST_F(MiddlePanel, ACloseButtonClosesAndClearsTheArmyInfoOfTheSelectedObject)
{
    SLArmyInfoPanel& info = *panel->getArmyInfo();
    // The rows fix the order of precedence when several objects are set: the city wins over the
    // fortification, and the fortification over the person. A fortification has no reset call on
    // the HUD; its own page's toggle is switched off instead.
    const struct {
        const char* what;
        int city, person;
        bool fort;
        const char* reset;
    } cases[] = {
        {"nothing selected", -1, -1, false, nullptr},
        {"a city", 1, 3, true, "resetCityArmyInfo"},
        {"a fortification", -1, 3, true, nullptr},
        {"a person", -1, 3, false, "resetPersonArmyInfo"},
    };
    SLFortification fort(0, nullptr, Vector3());
    SLFortificationGUI& page = *panel->getFortificationPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hud->record.clear();
        hud->selectedCity = c.city;
        hud->selectedPerson = c.person;
        hud->selectedFort = c.fort ? &fort : nullptr;
        act(page, "sl_middle_fortification_army_info_btn");
        // The button flips the toggle, and its state carries over from the row before. If the
        // first click switched it off, a second one switches it on, so each row starts from on.
        if (!page.isArmyInfoOn()) act(page, "sl_middle_fortification_army_info_btn");
        ASSERT_TRUE(page.isArmyInfoOn());
        info.open(world->riflemen(2));
        // Pressed by hand so that the close has something to release. The button must come up in
        // every row, whatever object is selected.
        slgui::setPressed("sl_middle_city_garrison_info_btn", true);
        act(info, "sl_armyinfo3_panel_close");
        EXPECT_FALSE(info.isShown());
        EXPECT_FALSE(slgui::isPressed("sl_middle_city_garrison_info_btn"));
        // The test for null comes first, so no std::string is built from a null pointer in the
        // rows without a reset call.
        EXPECT_EQ(hud->record.has("resetCityArmyInfo"), c.reset && std::string(c.reset) == "resetCityArmyInfo");
        EXPECT_EQ(hud->record.has("resetPersonArmyInfo"), c.reset && std::string(c.reset) == "resetPersonArmyInfo");
        // Expects off only where the fortification is the object in effect, which is the third
        // row. The city row has a fortification too, yet leaves the toggle on.
        EXPECT_EQ(page.isArmyInfoOn(), c.fort && c.city < 0 ? false : true);
    }
    info.open(world->riflemen(2));
    // A command the panel does not know must leave it open.
    act(info, "somebody_else");
    EXPECT_TRUE(info.isShown());
}

// ---- the fortification page ----

TEST_F(MiddlePanel, TheFortificationPageShowsItsStrikesAndTheReload)
{
    SLFortification fort(0, nullptr, Vector3());
    SLFortificationGUI& page = *panel->getFortificationPage();
    // The whole part of the strength is the number of strikes ready and the fraction is the
    // progress of the next: 3.5 shows 3 strikes and a bar at 0.5. At 12, the maximum, nothing is
    // left to reload and the bar is hidden.
    const struct {
        float strength;
        int shownStrikes;
        bool bar;
        float progress;
        const wchar_t* text;
    } cases[] = {
        {0.0f, 0, true, 0.0f, L"reload 0"},
        {3.5f, 3, true, 0.5f, L"reload 50"},
        {12.0f, 12, false, 0.0f, nullptr},
    };
    CStringTable saved;
    saved.assign(globalSpecStrings());
    globalSpecStrings().setText("IDS_Fortification_ArtStrikeReload", L"reload %arg1%", true);
    globalSpecStrings().setText("IDS_Fortification_ArtStrikesCount", L"%arg1% strikes", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        fort.setStrength(c.strength);
        page.showFortification(&fort, false);
        int strikes = 0;
        for (int i = 0; i < SLFortificationGUI::kStrikeElements; ++i) {
            ASSERT_NE(page.strikeElement(i), nullptr);
            const bool visible = page.strikeElement(i)->isVisible();
            strikes += visible ? 1 : 0;
            // Checks the position as well as the number: the strikes fill up from the first
            // element without gaps.
            EXPECT_EQ(visible, i < c.shownStrikes) << i;
        }
        EXPECT_EQ(strikes, c.shownStrikes);
        EXPECT_EQ(page.strikeElement(0)->getToolTip(), std::to_wstring(c.shownStrikes) + L" strikes");
        // The cast gives null both for a missing element and for one of another type; the
        // assertion stops the test before the pointer is used.
        auto* bar = dynamic_cast<ProgressBarGuiElement*>(el("sl_middle_panel_fortification_art_strikes_pbar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), c.bar);
        if (c.bar) {
            EXPECT_FLOAT_EQ(bar->getProgress(), c.progress);
        }
    }
    globalSpecStrings().assign(saved);
    // The two rows of six.
    EXPECT_FLOAT_EQ(page.strikeElement(7)->getLeft(), 348.0f + 24.0f);
    // Element 7 is the second one in the second row (7 - 6 = 1), hence one step of 24 to the right
    // of 348. Element 5 closes the first row, so its top is 55 and not 108.
    EXPECT_FLOAT_EQ(page.strikeElement(7)->getTop(), 108.0f);
    EXPECT_FLOAT_EQ(page.strikeElement(5)->getTop(), 55.0f);
    EXPECT_EQ(el("sl_middle_panel_fortification_pict")->getMaterialName(), "sl_fort_" + std::to_string(fort.PictNum));
    EXPECT_TRUE(hud->record.has("fillArmyInfo sl_middle_panel_fortification_army_info 0 Fort"));
}

TEST_F(MiddlePanel, AtTheMaximumTheReloadBarHidesEvenWithAFraction)
{
    // Lies over the fixture's 12 and ends with the test. At 3.5 of 3.5 a fraction of 0.5 remains,
    // so the bar must hide by comparing strength with maximum and not by looking for a whole
    // number.
    CVarOverride lower{"ai_slFortStrikeMax", "3.5"};
    SLFortification fort(0, nullptr, Vector3());
    fort.setStrength(3.5f);
    panel->getFortificationPage()->showFortification(&fort, false);
    EXPECT_FALSE(shown("sl_middle_panel_fortification_art_strikes_pbar"));
}

TEST_F(MiddlePanel, TheArmyInfoToggleFollowsTheNextFortification)
{
    SLFortification first(0, nullptr, Vector3()), second(1, nullptr, Vector3());
    // The garrisons differ in size so that the layout tells whose squads are shown: 2 squads use
    // index 0, 13 squads use index 1.
    hud->fortArmies[0] = garrison(0, 2);
    hud->fortArmies[1] = garrison(1, 13);
    SLFortificationGUI& page = *panel->getFortificationPage();
    SLArmyInfoPanel& info = *panel->getArmyInfo();
    hud->selectedFort = &first;
    panel->showPage(4, false);
    act(page, "sl_middle_fortification_army_info_btn");
    EXPECT_TRUE(info.isShown());
    EXPECT_EQ(info.getCurrent(), 0);
    EXPECT_TRUE(slgui::isPressed("sl_middle_fortification_army_info_btn"));
    hud->selectedFort = &second;
    panel->showPage(4, false);  // hides every page and the panel, then shows the second fortification
    // The toggle belongs to the page and outlives the hiding in showPage; that is why the army
    // info opens again by itself, filled from the new selection.
    EXPECT_TRUE(page.isArmyInfoOn());
    EXPECT_TRUE(info.isShown());
    EXPECT_EQ(info.getCurrent(), 1) << "thirteen squads of the second fortification";
    act(page, "sl_middle_fortification_army_info_btn");
    EXPECT_FALSE(info.isShown());
    EXPECT_FALSE(page.isArmyInfoOn());
}

TEST_F(MiddlePanel, TheInfoPanelShowsOnlyForTheHoveredOrSelectedFortification)
{
    SLFortification fort(1, nullptr, Vector3());
    fort.setVisible(true);
    fort.IsGuardModeOn = true;
    hud->fortArmies[1] = garrison(1, 3);
    hud->sizeIcon = "army";
    SLFortificationInfo info(&fort);
    EXPECT_EQ(info.getElementName(), "sl_fort_info_panel_city1");
    // The fortification is visible, on guard and has an army, but is neither hovered nor selected,
    // so nothing may show yet.
    info.update();
    EXPECT_FALSE(info.isShown());
    hud->hovered = &fort;
    info.update();
    ASSERT_TRUE(info.isShown());
    ASSERT_NE(info.getIcons(), nullptr);
    ASSERT_NE(info.getIcons()->icon(1), nullptr);
    EXPECT_EQ(info.getIcons()->icon(0)->getMaterialName(), "sl_city_info_icons_army");
    EXPECT_EQ(info.getIcons()->icon(1)->getMaterialName(), "sl_city_info_icons_GuardMode_18x18");
    // Two icons side by side, 18 wide each.
    EXPECT_FLOAT_EQ(info.getIcons()->getElement()->getWidth(), 36.0f);
    // Another player's fortification: no army icon, and the guard mode only with the local AI on.
    cities.owner = 1;
    info.update();
    EXPECT_FALSE(info.getIcons()->icon(1)->isVisible());
    EXPECT_EQ(info.getIcons()->icon(0)->isVisible(), false);
    hud->hovered = nullptr;
    // Now the selection alone has to keep the panel up. The owner goes back to the local player
    // too, so the missing icon can only come from the fortification being invisible.
    hud->selectedFort = &fort;
    cities.owner = 0;
    fort.setVisible(false);
    info.update();
    EXPECT_TRUE(info.isShown());
    EXPECT_FALSE(info.getIcons()->icon(0)->isVisible()) << "an invisible fortification shows no icons";
}

// ---- the build bar and the men bar ----

TEST_F(MiddlePanel, TheBuildBarShowsTheFirstSevenQueriesOfTheSelectedCity)
{
    CSLBuildBar& bar = *panel->getBuildBar();
    // The bar's city and the HUD's selected city must be the same for an update to refresh the
    // bar, so both are set to 1.
    bar.setCity(1);
    bar.show();
    hud->selectedCity = 1;
    // Nine queries against seven icons leave two out of sight. Progress starts at 37 and rises by
    // one per query, which makes each query recognisable by its caption; the third also has a
    // picture name different from the others.
    for (int i = 0; i < 9; ++i) hud->queues[1].push_back({"alv_rifles_" + std::to_string(i), i == 2 ? "" : "sl_fort_1", 37 + i, 5});
    bar.update();
    for (int i = 0; i < CSLBuildBar::kIcons; ++i) EXPECT_TRUE(shown(CSLBuildBar::iconName(i))) << i;
    EXPECT_EQ(el(CSLBuildBar::iconName(2))->getMaterialName(), "red_mat");
    auto* progress = dynamic_cast<ProgressBarGuiElement*>(el(CSLBuildBar::iconName(0) + "/sl_buildicon_pg"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FLOAT_EQ(progress->getProgress(), 0.37f);
    EXPECT_EQ(el(CSLBuildBar::iconName(0) + "/sl_buildicon_pg/build_perc")->getCaption(), L"37%");

    // A click on the third icon cancels the third query; the rest move up.
    gui_elements::MouseEvent click(GE_MOUSE_CLICKED, 0);
    // The event is not sent through the overlay, so its source is set by hand; the bar finds the
    // query to cancel from the icon clicked.
    click.source = el(CSLBuildBar::iconName(2));
    bar.mouseClicked(click);
    EXPECT_TRUE(hud->record.has("cancelCityQuery 1 2"));
    EXPECT_TRUE(hud->record.has("updateMainBar"));
    EXPECT_EQ(hud->queues[1].size(), 8u);
    // No update() is called in between: the click itself refreshes the bar. The former fourth
    // query now stands in the third place, with its progress of 37 + 3 = 40.
    EXPECT_EQ(el(CSLBuildBar::iconName(2))->getMaterialName(), "sl_fort_1");
    EXPECT_EQ(el(CSLBuildBar::iconName(2) + "/sl_buildicon_pg/build_perc")->getCaption(), L"40%");

    hud->queues[1].clear();
    bar.update();
    for (int i = 0; i < CSLBuildBar::kIcons; ++i) EXPECT_FALSE(shown(CSLBuildBar::iconName(i))) << i;
}

TEST_F(MiddlePanel, TheBuildBarRefusesClicksInForeignViewAndHintsOnlyQueuedItems)
{
    CSLBuildBar& bar = *panel->getBuildBar();
    // The foreign view is a state of the middle panel, yet it has to stop clicks on the build bar
    // as well.
    panel->showPage(1, true);
    bar.setCity(1);
    bar.show();
    hud->selectedCity = 1;
    hud->queues[1] = {{"alv_tanks_1", "sl_fort_1", 10, 3}};
    bar.update();
    gui_elements::MouseEvent click(GE_MOUSE_CLICKED, 0);
    click.source = el(CSLBuildBar::iconName(0));
    bar.mouseClicked(click);
    EXPECT_FALSE(hud->record.has("cancelCityQuery"));
    // Only one query is queued, so the fourth icon has nothing to explain and gives no hint
    // element.
    EXPECT_EQ(bar.getToolTipElement(el(CSLBuildBar::iconName(3))), nullptr);
    EXPECT_EQ(bar.getToolTipElement(el(CSLBuildBar::iconName(0))), el("sl_hyper_text_hint_panel"));
    // Not the selected city: the bar keeps what it shows.
    hud->selectedCity = 0;
    // The emptied queue would hide the icon if the bar refreshed. It stays visible because the
    // selected city, 0, is not the bar's city, 1.
    hud->queues[1].clear();
    bar.update();
    EXPECT_TRUE(shown(CSLBuildBar::iconName(0)));
}

TEST_F(MiddlePanel, TheMenBarBuildsItsPoolOnce)
{
    auto* box = root<GuiContainer>("Panel", "men_box", 0, 0, 100, 40);
    ASSERT_NE(box, nullptr);
    CGuiMensBar men(box);
    men.init("red_mat", "blue_mat");
    ASSERT_EQ(men.getMen().size(), 250u);
    EXPECT_EQ(men.getMen()[0]->getMaterialName(), "red_mat");
    EXPECT_EQ(men.getMen()[1]->getMaterialName(), "blue_mat");
    EXPECT_EQ(men.getMen()[249]->getName(), "men_249");
    EXPECT_FLOAT_EQ(men.getBlue()->getLeft(), 18.0f);
    EXPECT_FALSE(men.getRed()->isVisible());
    // The second init() must not add children or change materials; a repeated fill would put
    // another 250 elements into the same box.
    const size_t children = box->getChildren().size();
    men.init("x", "y");
    EXPECT_EQ(box->getChildren().size(), children);
    EXPECT_EQ(men.getMen()[0]->getMaterialName(), "red_mat");
}

// A city chosen while the panel is slid down opens it on the city's window: the player saw only the right-hand panel
// and the city window stayed under the slid-down panel until he opened the message log. Other pages leave the panel
// as it stands.
TEST_F(MiddlePanel, ACityChosenWithThePanelSlidDownOpensItOnTheCitysWindow)
{
    // Clicks the minimize button and runs the slide to its end, with a limit on the steps. Returns
    // whether the panel really ended up collapsed, so that the test does not go on from a
    // half-finished slide.
    const auto slideDown = [&] {
        act(*panel, "sl_middle_minimize_btn");
        for (int i = 0; i < 200 && panel->hasPanelFlag(CBaseHideShowPanel::HSP_HIDING); ++i) panel->update();
        return panel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED);
    };
    ASSERT_TRUE(slideDown());
    // The counter-example comes first and leaves the panel collapsed, which is the state the city
    // page then starts from.
    panel->showPage(2, false);
    EXPECT_TRUE(panel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)) << "a person's page opened the panel";
    panel->showPage(1, false);
    // showPage only starts the opening; the collapsed flag is checked once the slide has run out.
    for (int i = 0; i < 200 && panel->hasPanelFlag(CBaseHideShowPanel::HSP_SHOWING); ++i) panel->update();
    EXPECT_FALSE(panel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)) << "the city's window stays slid down";
    EXPECT_EQ(panel->getCurrentKind(), 1u);
    ASSERT_NE(panel->getMainElement(), nullptr);
    EXPECT_TRUE(panel->getMainElement()->isVisible());
}
