// The my-country window: opened and closed from the main bar, its tabs, and each table sorted, scrolled and used.
#include <gtest/gtest.h>

#include "CountrySupport.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/gui/country/SLMyCountryCitiesTable.h"
#include "StrategicLevel/gui/country/SLMyCountryPersonsTable.h"
#include "StrategicLevel/gui/country/SLMyCountryQueueTable.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "core/text/StringUtils.h"
#include "gui/widgets/ScrollBarGuiElement.h"

using namespace gui_elements;
using namespace slcountry;

namespace {

constexpr const char* kCityRow = "sl_my_country_city_row_";
constexpr const char* kPersonRow = "sl_my_country_person_row_";
constexpr const char* kQueueRow = "sl_my_country_queue_row_";

using Names = std::vector<std::wstring>;

class MyCountry : public CountryFixture {
protected:
    Names cityNames() { return captions(kCityRow, "/name", 3); }
    /// The display names of the cities by key (the string table of the tests leaves them as keys).
    Names named(const std::vector<std::string>& keys) const
    {
        Names out;
        for (const std::string& k : keys) out.push_back(country->world.city(k).getName());
        return out;
    }
    Names queueProjects() { return captions(kQueueRow, "/project", 10); }
    void scrollTo(int position)
    {
        auto* bar = dynamic_cast<ScrollBarGuiElement*>(el(SLMyCountryGUI::kScrollBar));
        ASSERT_NE(bar, nullptr);
        ScrollEvent e;
        e.scrollPosition = position;
        for (auto* table : {static_cast<ScrollListener*>(window->getCitiesTable()), static_cast<ScrollListener*>(window->getPersonsTable()),
                            static_cast<ScrollListener*>(window->getQueueTable())})
            table->scrollChanged(e);
    }
    /// The waiting list's projects, front first.
    Names queueOrder() const
    {
        Names out;
        for (const CSLBaseConstructionQuery* q : country->queue().getQueries()) out.push_back(q->DisplayName);
        return out;
    }
    int highlightedQueueRow() const
    {
        int found = -1;
        for (int i = 0; i < 10; ++i)
            if (shown(kQueueRow + std::to_string(i) + "/selection")) found = found < 0 ? i : -2;
        return found;
    }
    std::vector<bool> queueButtons() const
    {
        std::vector<bool> out;
        for (const char* b : {SLMyCountryQueueTable::kDelete, SLMyCountryQueueTable::kOnTop, SLMyCountryQueueTable::kOnBottom,
                              SLMyCountryQueueTable::kOneUp, SLMyCountryQueueTable::kOneDown})
            out.push_back(enabled(b));
        return out;
    }
    /// Four waiting orders: the mill of Ashby, the rifles of Bexley, a person for Carrow and a technology without a city.
    void fourOrders()
    {
        country->order("building", "Ashby", L"Mill", "sl_fort_1", 120.9f, 10);
        country->order("union", "Bexley", L"Rifles", "sl_fort_2", 79.5f, 5);
        country->order("person", "Carrow", L"Envoy", "sl_fort_3", 200, 0);
        country->order("science", "", L"Telegraph", "sl_fort_4", 0, 90);
    }
};

}  // namespace

TEST_F(MyCountry, TheMainBarsStateButtonOpensTheWindowOnTheCitiesAndASecondPressClosesIt)
{
    CSLMainBar bar;
    window = std::make_unique<SLMyCountryGUI>();
    ASSERT_FALSE(window->isOpen());
    press("sl_mb/state");
    ASSERT_TRUE(window->isOpen());
    EXPECT_TRUE(overlayShown(SLMyCountryGUI::kOverlay));
    EXPECT_EQ(window->getPressedTab(), SLMyCountryGUI::kCitiesButton);
    EXPECT_TRUE(shown("sl_my_country_cities_tab_page"));
    EXPECT_FALSE(shown("sl_my_country_persons_tab_page"));
    EXPECT_FALSE(shown("sl_my_country_queue_tab_page"));
    // A's four cities in id order, three at a time, on an enabled bar; Elford is B's.
    EXPECT_EQ(cityNames(), named({"Ashby", "Bexley", "Carrow"}));
    EXPECT_TRUE(el(SLMyCountryGUI::kScrollBar)->isEnabled());
    press("sl_mb/state");
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(overlayShown(SLMyCountryGUI::kOverlay));
    // The close button closes it too, and the window opens again on the tab pressed last.
    press("sl_mb/state");
    press(SLMyCountryGUI::kQueueButton);
    press(SLMyCountryGUI::kCloseButton);
    EXPECT_FALSE(window->isOpen());
    press("sl_mb/state");
    EXPECT_EQ(window->getPressedTab(), SLMyCountryGUI::kQueueButton);
    EXPECT_TRUE(shown("sl_my_country_queue_tab_page"));
    EXPECT_FALSE(shown("sl_my_country_cities_tab_page"));
}

TEST_F(MyCountry, ANameThatIsNoTabButtonHidesEveryPageAndIsRefused)
{
    SLMyCountryGUI& w = open();
    EXPECT_TRUE(w.switchTab(SLMyCountryGUI::kPersonsButton));
    EXPECT_TRUE(shown("sl_my_country_persons_tab_page"));
    EXPECT_FALSE(w.switchTab("sl_my_country_close_btn"));
    for (const char* page : {"sl_my_country_cities_tab_page", "sl_my_country_persons_tab_page", "sl_my_country_queue_tab_page"})
        EXPECT_FALSE(shown(page)) << page;
}

TEST_F(MyCountry, APlayerWithoutCitiesOrPersonsSeesNoRowsAndADisabledBar)
{
    country->world.players->setMyPlayerId(2);  // Neutral
    open();
    EXPECT_TRUE(cityNames().empty());
    EXPECT_FALSE(el(SLMyCountryGUI::kScrollBar)->isEnabled());
    press(SLMyCountryGUI::kPersonsButton);
    EXPECT_TRUE(captions(kPersonRow, "/fio", 3).empty());
    EXPECT_FALSE(el(SLMyCountryGUI::kScrollBar)->isEnabled());
}

TEST_F(MyCountry, CitiesSortByEachHeaderBothWaysAndScroll)
{
    open();
    // Every click flips the direction: the first one on the army sorts the strongest garrison first.
    press("sl_my_country_cities_army_title");
    EXPECT_EQ(cityNames(), named({"Carrow", "Dunmere", "Bexley"}));
    press("sl_my_country_cities_army_title");
    EXPECT_EQ(cityNames(), named({"Ashby", "Bexley", "Dunmere"}));
    scrollTo(1);
    EXPECT_EQ(cityNames(), named({"Bexley", "Dunmere", "Carrow"}));
    press("sl_my_country_cities_name_title");
    EXPECT_EQ(window->getCitiesTable()->getSortColumn(), 0);
    EXPECT_EQ(cityNames(), named({"Carrow", "Bexley", "Ashby"}));
    scrollTo(0);
    EXPECT_EQ(cityNames(), named({"Dunmere", "Carrow", "Bexley"}));
    press("sl_my_country_cities_population_title");
    EXPECT_EQ(cityNames(), named({"Carrow", "Dunmere", "Bexley"}));
    press("sl_my_country_cities_population_title");
    EXPECT_EQ(cityNames(), named({"Ashby", "Bexley", "Dunmere"}));
}

TEST_F(MyCountry, ACityRowShowsItsIncomesGarrisonSharesOrdersAndPeople)
{
    hud->sizeIcon = "STAR_SILVER_18";
    for (int item : {0, 1, 2, 3, 4})
        for (int resource : {0, 1}) country->world.player(0).addResource(resource, 10000, item);
    SLLocalConstructionStack* bexley = country->parts->getConstructionStack(country->id("Bexley"));
    ASSERT_NE(bexley, nullptr);
    ASSERT_TRUE(bexley->addSquadToConstruction("rifles_A", false));
    CVarOverride epidemic{"ai_slCityEpidemicFactor", "1"};
    SLCity& carrow = country->world.city("Carrow");
    carrow.IsEpidemic = true;
    open();
    const std::string ashby = std::string(kCityRow) + "0", bex = std::string(kCityRow) + "1", car = std::string(kCityRow) + "2";

    EXPECT_EQ(caption(ashby + "/population"), L"8000");
    EXPECT_EQ(caption(ashby + "/industry"), FloatToWStringFixed(country->world.city("Ashby").getRealWeekIndustry(), 1));
    EXPECT_TRUE(face.record.has("resourceIncreaseHint IDS_HINT_WeeklyIndustryIncrement"));
    EXPECT_TRUE(face.record.has("resourceIncreaseHint IDS_HINT_WeeklyEducationIncrement"));
    // The garrison's strength as its owner sees it, the size star from the HUD's face.
    EXPECT_EQ(caption(ashby + "/army"), L"0");
    EXPECT_EQ(caption(car + "/army"), L"5");
    EXPECT_EQ(el(car + "/army")->getMaterialName(), "sl_city_info_icons_STAR_SILVER_18");
    // The shares add up to 100 with the neutrals.
    int sum = 0;
    for (const char* part : {"/politics/conformists", "/politics/opportunists", "/politics/dissidents", "/politics/neutrals"})
        sum += std::stoi(caption(ashby + part));
    EXPECT_EQ(sum, 100);
    // Orders: Bexley builds one squad and no building; Carrow has its epidemic.
    EXPECT_TRUE(shown(bex + "/status/production"));
    EXPECT_EQ(caption(bex + "/status/production"), L"1");
    EXPECT_FALSE(shown(bex + "/status/building"));
    EXPECT_FALSE(shown(ashby + "/status/production"));
    EXPECT_TRUE(shown(car + "/status/epidemic"));
    EXPECT_FALSE(shown(ashby + "/status/epidemic"));
    // A shrinking city shows the falling arrow, a growing one the rising one.
    EXPECT_EQ(el(car + "/d_population")->getMaterialName(), "sl_city_info_icons_demography_minus");
    EXPECT_EQ(el(ashby + "/d_population")->getMaterialName(), "sl_city_info_icons_demography_plus");
    // A click on the name goes to the city.
    press(car + "/name");
    EXPECT_TRUE(face.record.has("focusCity " + std::to_string(country->id("Carrow"))));
}

TEST_F(MyCountry, PersonsShowTheirProfessionsAndArmiesAndSortByArmyBothWays)
{
    country->hire("Ann", 1);
    country->hire("Bob", 3);
    country->hire("Cid");
    open();
    press(SLMyCountryGUI::kPersonsButton);
    ASSERT_TRUE(shown("sl_my_country_persons_tab_page"));
    const std::string first = std::string(kPersonRow) + "0";
    EXPECT_EQ(caption(first + "/fio"), country->persons->getPersonByName("Ann")->getLocalizedName(true));
    EXPECT_EQ(el(first + "/photo")->getMaterialName(), "port_" + country->persons->getPersonByName("Ann")->getPortraitFile());
    // Ann is a General of level 1: one profession, the other two hidden; she leads one squad.
    EXPECT_EQ(el(first + "/profession_0")->getMaterialName(), "sl_person_skills_general");
    EXPECT_EQ(caption(first + "/profession_0/level"), L"1");
    EXPECT_FALSE(shown(first + "/profession_1"));
    EXPECT_TRUE(shown(first + "/army"));
    EXPECT_FALSE(shown(first + "/no_army"));
    EXPECT_EQ(caption(first + "/army/squads_count"), L"1");
    // Cid holds two professions and no army.
    const std::string third = std::string(kPersonRow) + "2";
    EXPECT_TRUE(shown(third + "/profession_1"));
    EXPECT_FALSE(shown(third + "/profession_2"));
    EXPECT_FALSE(shown(third + "/army"));
    EXPECT_TRUE(shown(third + "/no_army"));

    const auto keys = [&] {
        std::vector<std::string> out;
        for (const SLPerson* p : window->getPersonsTable()->getItems()) out.push_back(p->getKey());
        return out;
    };
    press("sl_my_country_persons_army_title");
    EXPECT_EQ(keys(), (std::vector<std::string>{"Bob", "Ann", "Cid"}));
    press("sl_my_country_persons_army_title");
    EXPECT_EQ(keys(), (std::vector<std::string>{"Cid", "Ann", "Bob"}));
    EXPECT_EQ(caption(first + "/fio"), country->persons->getPersonByName("Cid")->getLocalizedName(true));
    press("sl_my_country_persons_professions_title");
    EXPECT_EQ(keys().front(), "Cid");  // descending: the two professions first

    // The profession's hint comes from the person pages' face; a name without a slot number has none.
    SLMyCountryPersonsTableRow::TTListener* tips = window->getPersonsTable()->row(0).getToolTipListener();
    ASSERT_EQ(el(first + "/profession_0")->getToolTipListener(), tips);
    tips->getToolTipElement(el(first + "/profession_1"));
    EXPECT_TRUE(pages.record.has("showProfessionHint Leader"));
    EXPECT_EQ(tips->getToolTipElement(el(first + "/army")), nullptr);
    press(first + "/fio");
    EXPECT_TRUE(face.record.has("focusPerson " + std::to_string(country->persons->getPersonByName("Cid")->getId())));
}

TEST_F(MyCountry, QueueEntriesMoveBothWaysWithTheSelectionAndTheButtonsFollowTheStack)
{
    fourOrders();
    open();
    press(SLMyCountryGUI::kQueueButton);
    EXPECT_EQ(queueProjects(), (Names{L"Mill", L"Rifles", L"Envoy", L"Telegraph"}));
    EXPECT_EQ(captions(kQueueRow, "/number", 10), (Names{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(captions(kQueueRow, "/industry", 10), (Names{L"120", L"79", L"200", L"0"}));
    EXPECT_EQ(caption(std::string(kQueueRow) + "3/city"), L"");
    EXPECT_EQ(el(std::string(kQueueRow) + "1/type")->getMaterialName(), "sl_fort_2");
    // Nothing selected: every button is off.
    EXPECT_EQ(queueButtons(), (std::vector<bool>{false, false, false, false, false}));

    // The first query cannot go up.
    clickAt(std::string(kQueueRow) + "0/project");
    EXPECT_EQ(highlightedQueueRow(), 0);
    EXPECT_EQ(queueButtons(), (std::vector<bool>{true, false, true, false, true}));

    // The second one, one down: the third place, still selected; then back up.
    clickAt(std::string(kQueueRow) + "1");
    press(SLMyCountryQueueTable::kOneDown);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Envoy", L"Rifles", L"Telegraph"}));
    EXPECT_EQ(highlightedQueueRow(), 2);
    EXPECT_EQ(window->getQueueTable()->selectedQuery()->DisplayName, L"Rifles");
    press(SLMyCountryQueueTable::kOneUp);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Rifles", L"Envoy", L"Telegraph"}));
    EXPECT_EQ(highlightedQueueRow(), 1);
    press(SLMyCountryQueueTable::kOnBottom);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Envoy", L"Telegraph", L"Rifles"}));
    EXPECT_EQ(highlightedQueueRow(), 3);
    EXPECT_EQ(queueButtons(), (std::vector<bool>{true, true, false, true, false}));
    press(SLMyCountryQueueTable::kOnTop);
    EXPECT_EQ(queueOrder(), (Names{L"Rifles", L"Mill", L"Envoy", L"Telegraph"}));
    EXPECT_EQ(highlightedQueueRow(), 0);

    // Reversed number order: the rows run last to first and a move keeps the moved query selected.
    press("sl_my_country_queue_number_title");
    EXPECT_EQ(queueProjects(), (Names{L"Telegraph", L"Envoy", L"Mill", L"Rifles"}));
    EXPECT_EQ(captions(kQueueRow, "/number", 10), (Names{L"4", L"3", L"2", L"1"}));
    EXPECT_EQ(highlightedQueueRow(), 0);  // the place is kept, not the query, by a new order
    clickAt(std::string(kQueueRow) + "3/number");
    ASSERT_EQ(window->getQueueTable()->selectedQuery()->DisplayName, L"Rifles");
    press(SLMyCountryQueueTable::kOneDown);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Rifles", L"Envoy", L"Telegraph"}));
    EXPECT_EQ(window->getQueueTable()->selectedQuery()->DisplayName, L"Rifles");
    EXPECT_EQ(highlightedQueueRow(), 2);
    press(SLMyCountryQueueTable::kOnBottom);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Envoy", L"Telegraph", L"Rifles"}));
    EXPECT_EQ(window->getQueueTable()->selectedQuery()->DisplayName, L"Rifles");
    EXPECT_EQ(highlightedQueueRow(), 0);
}

TEST_F(MyCountry, InAnotherOrderAMoveKeepsTheRowsOrderAndTheSelectionsPlace)
{
    fourOrders();
    open();
    press(SLMyCountryGUI::kQueueButton);
    press("sl_my_country_queue_industry_title");  // descending: dearest first
    EXPECT_EQ(queueProjects(), (Names{L"Envoy", L"Mill", L"Rifles", L"Telegraph"}));
    clickAt(std::string(kQueueRow) + "2/city");
    ASSERT_EQ(window->getQueueTable()->selectedQuery()->DisplayName, L"Rifles");
    press(SLMyCountryQueueTable::kOnTop);
    EXPECT_EQ(queueOrder().front(), L"Rifles");
    EXPECT_EQ(queueProjects(), (Names{L"Envoy", L"Mill", L"Rifles", L"Telegraph"}));
    EXPECT_EQ(caption(std::string(kQueueRow) + "2/number"), L"1");
    EXPECT_EQ(window->getQueueTable()->getSelectedItem(), 2);
    // A query without a city sorts first by city, ascending (the direction was descending: one click).
    press("sl_my_country_queue_city_title");
    EXPECT_EQ(queueProjects().front(), L"Telegraph");
}

TEST_F(MyCountry, DeletingTheLastQuerySelectsTheNewLastAndTheOnlyOneLeavesNoSelection)
{
    fourOrders();
    open();
    press(SLMyCountryGUI::kQueueButton);
    clickAt(std::string(kQueueRow) + "3");
    press(SLMyCountryQueueTable::kDelete);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Rifles", L"Envoy"}));
    EXPECT_EQ(window->getQueueTable()->selectedQuery()->DisplayName, L"Envoy");
    EXPECT_EQ(highlightedQueueRow(), 2);
    for (int i = 0; i < 3; ++i) press(SLMyCountryQueueTable::kDelete);
    EXPECT_TRUE(queueOrder().empty());
    EXPECT_TRUE(queueProjects().empty());
    EXPECT_EQ(window->getQueueTable()->getSelectedItem(), -1);
    EXPECT_EQ(queueButtons(), (std::vector<bool>{false, false, false, false, false}));
    press(SLMyCountryQueueTable::kDelete);  // nothing to do
}

TEST_F(MyCountry, AQueryThatLeftTheStackWhileTheWindowWasOpenIsNeverShownNorUsed)
{
    fourOrders();
    open();
    press(SLMyCountryGUI::kQueueButton);
    clickAt(std::string(kQueueRow) + "1");
    // The day hands the rifles to their city behind the window's back: the query is gone.
    CSLBaseConstructionQuery* rifles = country->queue().getQueries()[1];
    ASSERT_TRUE(country->queue().deleteQuery(rifles));
    country->order("building", "Dunmere", L"Dock", "sl_fort_5", 50, 50);
    // The button meant for the rifles moves nothing else; the rows show the stack as it is now (the
    // sanitizers would see a stale query used).
    press(SLMyCountryQueueTable::kOneDown);
    EXPECT_EQ(queueOrder(), (Names{L"Mill", L"Envoy", L"Telegraph", L"Dock"}));
    EXPECT_EQ(queueProjects(), (Names{L"Mill", L"Envoy", L"Telegraph", L"Dock"}));
    press("sl_my_country_queue_project_title");
    EXPECT_EQ(queueProjects().size(), 4u);
    EXPECT_EQ(queueOrder().size(), 4u);
}

TEST_F(MyCountry, SkillSlotsFollowTheSkillsAndOnlyAHeldSkillHasAHint)
{
    CVarOverride slots{"ai_slPersonSkillMax", "4"};
    SLPerson& dan = country->hire("Dan");
    dan.getAbilities().addSkill("Spy", "Spy");
    ASSERT_TRUE(dan.getAbilities().hasSkill("Spy"));
    dan.getAbilities().getSkill("Spy")->selected = true;
    open();
    press(SLMyCountryGUI::kPersonsButton);
    const std::string row = std::string(kPersonRow) + "0";
    EXPECT_TRUE(shown(row + "/skill_0"));
    EXPECT_TRUE(shown(row + "/skill_0/selection"));
    EXPECT_EQ(caption(row + "/skill_0/reload_time"), L"");
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(shown(row + "/skill_" + std::to_string(i))) << i;
    SLMyCountryPersonsTableRow::TTListener* tips = window->getPersonsTable()->row(0).getToolTipListener();
    EXPECT_EQ(tips->getToolTipElement(el(row + "/skill_3")), nullptr);
    EXPECT_EQ(tips->getToolTipElement(el(row + "/skill_0")), el("sl_hyper_text_hint_panel"));
    // A skill reloading for three days shows them; with the window opened again.
    dan.getAbilities().getSkill("Spy")->reloadingTime = 3;
    window->show();
    window->show();
    EXPECT_EQ(caption(row + "/skill_0/reload_time"), L"3");
}
