// The relations table, the statistics window and the diplomacy statistics table on the game's overlay: their
// cells and tooltips, the scale of the bars, dead nations, and the flag clicks that select a nation.
#include "DiplomacyWindowsSupport.h"

#include "StrategicLevel/diplomacy/windows/DiplomacyWindowParts.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyRelationsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyStatsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/drawing/Material.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>

using namespace sldiplomacytest;

namespace {

/// The window texts marked with their keys, so a tooltip shows what it was built from.
class DiplomacyTables : public DiplomacyWindowsFixture {
protected:
    void SetUp() override
    {
        DiplomacyWindowsFixture::SetUp();
        for (const char* key : {"IDS_HINT_Relations", "IDS_HINT_TradeAgreementBonus", "IDS_HINT_TradeAgreementPenalty",
                                "IDS_HINT_TradeAgreementResources", "IDS_HINT_TradeAgreementDuration", "IDS_HINT_StatisticsCitiesBar",
                                "IDS_HINT_StatisticsPersonBar"})
            globalSpecStrings().setText(key, StringToWString(key) + L"[%arg1%|%arg2%|%arg3%]", true);
    }
    void TearDown() override
    {
        globalSpecStrings().load(nullptr);
        DiplomacyWindowsFixture::TearDown();
    }
    std::string tip(const std::string& name) const { return WStringToString(el(name)->getToolTip()); }
    float width(const std::string& name) const { return el(name)->getWidth(); }
    void clickBox(const std::string& name) { click(el(name)); }
};

}  // namespace

TEST_F(DiplomacyTables, TheRelationsTableShowsEachPairOnceWithItsTypeValueAndLevel)
{
    world->relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    world->relations->setRelationValue(kAlba, kCorva, -12.7f);
    SLDiplomacyGUI page;
    page.toggle();
    const std::string ab = SLDiplomacyRelationsGUI::iconName("Alba", "Borea");
    // Row Alba (0), column Borea (1): the icon's left is 93 + 50.7 and its top 107 − 7.
    EXPECT_NEAR(el(ab)->getLeft(), 93.0f + 50.7f, 0.5f);  // whole pixels
    EXPECT_FLOAT_EQ(el(ab)->getTop(), 100.0f);
    EXPECT_EQ(el(SLDiplomacyRelationsGUI::iconName("Alba", "Alba")), nullptr);
    EXPECT_EQ(el(SLDiplomacyRelationsGUI::iconName("Neutral", "Alba")), nullptr);
    EXPECT_EQ(el(ab)->getMaterialName(), "sl_diplomacy_icon_Allies");
    EXPECT_EQ(el(SLDiplomacyRelationsGUI::iconName("Borea", "Alba"))->getMaterialName(), "sl_diplomacy_icon_Allies");
    // Debug mode off: the value and the level; on: the border kind between them.
    const std::string ac = SLDiplomacyRelationsGUI::iconName("Alba", "Corva");
    EXPECT_EQ(tip(ac), "IDS_Relation_Neutral (IDS_HINT_Relations[-12||], IDS_HINT_RelationsApathy)");
    world->hud.debugMode = true;
    page.update();
    EXPECT_EQ(tip(ac).find("IDS_HINT_Relations[-12||], "), size_t(22)) << tip(ac);
    EXPECT_NE(tip(ac).find(", IDS_HINT_RelationsApathy)"), std::string::npos);
    EXPECT_GT(tip(ac).size(), std::string("IDS_Relation_Neutral (IDS_HINT_Relations[-12||], , IDS_HINT_RelationsApathy)").size());

    // A dead nation's flags and every cell of its row and column are hidden; the rest stays.
    world->player(kCorva).IsAlive = false;
    page.update();
    for (const char* name : {"sl_diplomacy_relations_vflag_btn_Corva", "sl_diplomacy_relations_hflag_btn_Corva"}) EXPECT_FALSE(shown(name));
    EXPECT_FALSE(shown(ac));
    EXPECT_FALSE(shown(SLDiplomacyRelationsGUI::iconName("Corva", "Dunmar")));
    EXPECT_TRUE(shown(SLDiplomacyRelationsGUI::iconName("Borea", "Dunmar")));
    EXPECT_TRUE(shown("sl_diplomacy_relations_table_line_vert_5"));
    EXPECT_TRUE(shown("sl_diplomacy_relations_my_player_sel_row"));
}

// The grid was drawn for nine nations whatever the campaign had (four: five empty columns and four empty rows), and
// nothing told what a cell's colour meant. It has the flags' column and a column and a row for each nation, and under
// it the legend of the four relations with their names.
TEST_F(DiplomacyTables, TheRelationsGridHasAColumnAndARowForEachNationAndALegendOfItsCellsUnderIt)
{
    SLDiplomacyGUI page;
    page.toggle();
    const auto line = [this](const char* way, int k) { return el("sl_diplomacy_relations_table_line_" + std::string(way) + "_" + std::to_string(k)); };
    for (int k = 0; k < 10; ++k) EXPECT_EQ(shown("sl_diplomacy_relations_table_line_vert_" + std::to_string(k)), k <= 5) << "vertical " << k;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(shown("sl_diplomacy_relations_table_line_horiz_" + std::to_string(k)), k < 4) << "horizontal " << k;
    // The lines as long as the table: from the flags' row to the last row's line, from the flags' column to the last column's.
    const float bottom = line("horiz", 3)->getTop() + line("horiz", 3)->getHeight();
    const float right = line("vert", 5)->getLeft() + line("vert", 5)->getWidth();
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(line("vert", k)->getTop() + line("vert", k)->getHeight(), bottom, 1.5f) << k;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(line("horiz", k)->getLeft() + line("horiz", k)->getWidth(), right, 1.5f) << k;
    // Every cell inside the lines.
    const std::string lastCell = SLDiplomacyRelationsGUI::iconName("Dunmar", "Corva");
    EXPECT_LE(el(lastCell)->getTop() + el(lastCell)->getHeight(), bottom);
    EXPECT_LE(el(SLDiplomacyRelationsGUI::iconName("Corva", "Dunmar"))->getLeft() + el(lastCell)->getWidth(), right);

    gui_elements::GuiElement* legend = el("sl_diplomacy_relations_legend");
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(shown("sl_diplomacy_relations_legend"));
    EXPECT_GT(legend->getTop(), bottom);
    EXPECT_LE(legend->getTop() + legend->getHeight(), el("sl_diplomacy_relations_mainpanel")->getHeight()) << "inside the window";
    float left = -1.0f;
    for (const char* type : {"Neutral", "Opponents", "Allies", "Protectorate"}) {
        SCOPED_TRACE(type);
        gui_elements::GuiElement* icon = el(std::string("sl_diplomacy_relations_legend/") + type);
        gui_elements::GuiElement* name = el(std::string("sl_diplomacy_relations_legend/") + type + "_name");
        ASSERT_TRUE(icon && name);
        EXPECT_EQ(icon->getMaterialName(), std::string("sl_diplomacy_icon_") + type) << "the cells' own colour";
        EXPECT_EQ(WStringToString(name->getCaption()), WStringToString(GetString(std::string("IDS_Relation_") + type)));
        EXPECT_GT(icon->getLeft(), left) << "side by side";
        EXPECT_LE(icon->getLeft() + icon->getWidth(), name->getLeft());
        left = name->getLeft();
    }
    // The local player's highlights lie under his flags and cells, which keep their colours.
    for (const char* highlight : {"sl_diplomacy_relations_my_player_sel_row", "sl_diplomacy_relations_my_player_sel_col"})
        for (const std::string& over : {std::string("sl_diplomacy_relations_vflag_btn_Alba"), std::string("sl_diplomacy_relations_hflag_btn_Alba"),
                                        SLDiplomacyRelationsGUI::iconName("Alba", "Borea"), SLDiplomacyRelationsGUI::iconName("Borea", "Alba")})
            EXPECT_GT(el(over)->getZValue(), el(highlight)->getZValue()) << over << " under " << highlight;
}

// The flags heading the table had colours of their own (Carsland green and Dravenna yellow, where the map paints
// Carsland yellow and Dravenna purple), so a player read one nation's row as another's. Each nation's flag has its
// colour on the map, lighter highlighted and darker pressed.
TEST_F(DiplomacyTables, EachNationsFlagHasItsColourOnTheCampaignsMap)
{
    std::ifstream file(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml");
    const std::string params((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t table = params.find("<object name=\"Players_Northmark\">");
    ASSERT_NE(table, std::string::npos);
    const size_t first = table + std::string("<object name=\"Players_Northmark\">").size();
    const std::string rows = params.substr(first, params.find("<object name=\"Rebel\">", table) + 400 - first);
    std::map<std::string, Colour> onTheMap;
    const std::regex row("<object name=\"(\\w+)\">[\\s\\S]*?<string name=\"Color\" value=\"([0-9.]+) ([0-9.]+) ([0-9.]+)\"");
    for (std::sregex_iterator it(rows.begin(), rows.end(), row), end; it != end; ++it)
        onTheMap[(*it)[1]] = Colour{std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4]), 1.0f};
    ASSERT_EQ(onTheMap.size(), 6u) << "the four nations, the neutral and the rebels";
    const auto diffuse = [this](const std::string& material) {
        const Material* m = materials->getMaterial(material);
        return m && m->getFirstPass() ? m->getFirstPass()->m_diffuse : Colour{-1, -1, -1, -1};
    };
    for (const auto& [nation, colour] : onTheMap) {
        SCOPED_TRACE(nation);
        const std::string base = sldiplomacy::flagMaterialBase(nation);
        for (const std::string& material : {base + "_up", "sl_diplomacy_flag_" + nation}) {
            const Colour flag = diffuse(material);
            EXPECT_NEAR(flag.r, colour.r, 0.006f) << material;
            EXPECT_NEAR(flag.g, colour.g, 0.006f) << material;
            EXPECT_NEAR(flag.b, colour.b, 0.006f) << material;
        }
        const Colour lit = diffuse(base + "_uphl"), pressed = diffuse(base + "_dnhl");
        EXPECT_GT(lit.r + lit.g + lit.b, colour.r + colour.g + colour.b);
        EXPECT_LT(pressed.r + pressed.g + pressed.b, colour.r + colour.g + colour.b);
        EXPECT_GE(pressed.r, 0.0f);
    }
}

TEST_F(DiplomacyTables, ATradeAgreementCellGivesThePercentBothSidesGainsAndTheDaysLeft)
{
    world->cities.weekTotals[kAlba] = {100.0f, 40.0f};
    world->cities.weekTotals[kBorea] = {200.0f, 60.0f};
    world->of(kAlba).signTradeAgreement(kBorea, true);
    world->of(kBorea).signTradeAgreement(kAlba, true);
    const CVarSetting low(slcvars::ai_slTradeAgreementPercentMin, "-20"), high(slcvars::ai_slTradeAgreementPercentMax, "20");
    const std::string alba = WStringToString(world->player(kAlba).getName()), borea = WStringToString(world->player(kBorea).getName());
    const struct {
        const char* what;
        float percent;
        std::string opening, alba, borea;
    } cases[] = {
        // A bonus is a share of the partner's income, a penalty a share of one's own.
        {"a bonus", 5.0f, "IDS_HINT_TradeAgreementBonus[5.0||]", "[" + alba + "|10.0|3.0]", "[" + borea + "|5.0|2.0]"},
        {"a penalty", -5.0f, "IDS_HINT_TradeAgreementPenalty[5.0||]", "[" + alba + "|-5.0|-2.0]", "[" + borea + "|-10.0|-3.0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world->of(kAlba).setTradeAgreementPercent(kBorea, c.percent));
        const std::string text = WStringToString(SLDiplomacyRelationsGUI::tradeAgreementTooltip(kAlba, kBorea));
        EXPECT_EQ(text.rfind(c.opening + "\n \nIDS_HINT_TradeAgreementResources" + c.alba + "\nIDS_HINT_TradeAgreementResources" + c.borea +
                                 "\n \nIDS_HINT_TradeAgreementDuration[",
                             0),
                  0u)
            << text;
    }
    SLDiplomacyGUI page;
    page.toggle();
    const std::string pict = SLDiplomacyRelationsGUI::iconName("Alba", "Borea") + "/trade_agreement_pict";
    EXPECT_TRUE(shown(pict));
    EXPECT_FALSE(tip(pict).empty());
    EXPECT_FALSE(shown(SLDiplomacyRelationsGUI::iconName("Alba", "Corva") + "/trade_agreement_pict"));
}

TEST_F(DiplomacyTables, TheHistoryOfTwoNationsFollowsTheirRelation)
{
    world->of(kCorva).addHistoryEntry({GameDate(1910, 3, 2), kCorva, kDunmar, otWarDeclaration});
    world->of(kAlba).addHistoryEntry({GameDate(1910, 4, 9), kAlba, kCorva, otPeace});
    world->of(kAlba).addHistoryEntry({GameDate(1910, 4, 10), kAlba, kBorea, otTradeAgreement});
    // Corva's list names nobody of row Alba, so Alba's own list is read too: only the entry between the two counts.
    const std::string text = WStringToString(SLDiplomacyRelationsGUI::cellTooltip(kAlba, kCorva));
    const std::string alba = WStringToString(world->player(kAlba).getName()), corva = WStringToString(world->player(kCorva).getName());
    const size_t lines = text.find("\n \n");
    ASSERT_NE(lines, std::string::npos) << text;
    EXPECT_EQ(text.substr(lines + 3), WStringToString(GameDate(1910, 4, 9).toWString(true)) + " : " + alba + " > " + corva +
                                          " : IDS_HINT_DiplomacyPeaceAction\n");
    // An action without a hint key still has its line.
    const std::string trade = WStringToString(SLDiplomacyRelationsGUI::cellTooltip(kBorea, kAlba));
    EXPECT_NE(trade.find(" > " + WStringToString(world->player(kBorea).getName()) + " : \n"), std::string::npos) << trade;
}

TEST_F(DiplomacyTables, TheStatisticsBarsCountSixteenthsOfTheBestNation)
{
    const struct {
        float value, max, shown;
    } scale[] = {{50, 100, 50}, {0.01f, 100, 6.25f}, {0, 100, 0}, {1, 3, 31.25f}, {2, 3, 62.5f}, {3, 3, 100}, {5, 0, 6.25f}, {0, 0, 0}};
    for (const auto& s : scale) EXPECT_FLOAT_EQ(SLStatisticsGUI::scaledBar(s.value, s.max), s.shown) << s.value << " of " << s.max;

    for (const char* city : {"a1"}) world->player(kAlba).addCity(city);
    for (const char* city : {"b1", "b2"}) world->player(kBorea).addCity(city);
    for (const char* city : {"c1", "c2", "c3"}) world->player(kCorva).addCity(city);
    world->player(kAlba).persons() = std::vector<int>(20, 1);
    world->player(kBorea).persons() = {1, 2, 3};
    world->cities.weekTotals[kAlba] = {100.0f, 200.0f};
    world->cities.weekTotals[kBorea] = {50.0f, 0.0f};
    SLStatisticsGUI statistics;
    statistics.show();
    EXPECT_TRUE(overlayShown(SLStatisticsGUI::kOverlay));
    EXPECT_TRUE(shown("sl_statistics_my_player_sel_row"));
    const float full = 400.0f;  // the bar template's width
    const auto bar = [&](const char* group, int id) { return width(SLStatisticsGUI::barName(group, id)) / full * 100.0f; };

    clickBox("sl_statistics_cities_btn");
    EXPECT_FLOAT_EQ(bar("sl_statistics_cities_btn", kAlba), 31.25f);
    EXPECT_FLOAT_EQ(bar("sl_statistics_cities_btn", kBorea), 62.5f);
    EXPECT_FLOAT_EQ(bar("sl_statistics_cities_btn", kCorva), 100.0f);
    // Each row names its nation under the flag and gives its figure at the bar's end, without the tips.
    for (const int id : {kAlba, kBorea, kCorva}) {
        const std::string key = world->player(id).getNationKey();
        const gui_elements::GuiElement* name = el("sl_statistics_name_" + key);
        const gui_elements::GuiElement* figure = el("sl_statistics_figure_" + key);
        ASSERT_TRUE(name && figure) << key;
        EXPECT_EQ(name->getCaption(), world->player(id).getName());
        EXPECT_EQ(figure->getCaption(), std::to_wstring(world->player(id).getCityNames().size()));
        EXPECT_TRUE(name->isVisible() && figure->isVisible()) << key;
    }
    EXPECT_FALSE(shown(SLStatisticsGUI::barName("sl_statistics_cities_btn", kDunmar)) && bar("sl_statistics_cities_btn", kDunmar) > 0);
    EXPECT_EQ(tip(SLStatisticsGUI::barName("sl_statistics_cities_btn", kBorea)), "IDS_HINT_StatisticsCitiesBar[2||]");
    EXPECT_FALSE(shown(SLStatisticsGUI::barName("sl_statistics_power_btn", kAlba)));
    // A click on the checked button keeps it checked.
    clickBox("sl_statistics_cities_btn");
    EXPECT_TRUE(dynamic_cast<gui_elements::CCheckBoxGuiElement*>(el("sl_statistics_cities_btn"))->getState());
    EXPECT_FALSE(dynamic_cast<gui_elements::CCheckBoxGuiElement*>(el("sl_statistics_power_btn"))->getState());
    EXPECT_EQ(statistics.getCurrentGroup(), "sl_statistics_cities_btn");

    // Persons: a sixteenth each, full at sixteen.
    clickBox("sl_statistics_persons_btn");
    EXPECT_FLOAT_EQ(bar("sl_statistics_persons_btn", kAlba), 100.0f);
    EXPECT_FLOAT_EQ(bar("sl_statistics_persons_btn", kBorea), 18.75f);

    // Industry shows the education bars too, both against the greatest of the four figures.
    clickBox("sl_statistics_industry_btn");
    EXPECT_TRUE(shown(SLStatisticsGUI::barName("sl_statistics_education_btn", kAlba)));
    EXPECT_FLOAT_EQ(bar("sl_statistics_industry_btn", kAlba), 50.0f);
    EXPECT_FLOAT_EQ(bar("sl_statistics_education_btn", kAlba), 100.0f);
    EXPECT_FLOAT_EQ(bar("sl_statistics_industry_btn", kBorea), 25.0f);

    // A dead nation's flag and bars are hidden when the window opens again.
    world->player(kBorea).IsAlive = false;
    statistics.show();  // closes
    EXPECT_FALSE(statistics.isShown());
    statistics.show();
    EXPECT_FALSE(shown("sl_statistics_flag_Borea"));
    EXPECT_FALSE(shown(SLStatisticsGUI::barName("sl_statistics_industry_btn", kBorea)));
    EXPECT_TRUE(shown("sl_statistics_flag_Alba"));
    // Closing it from the main bar leaves the middle panel alone.
    statistics.hide();
    EXPECT_FALSE(world->hud.record.has("showPreviousMiddlePage"));
    LogCapture log;
    statistics.updateBars("sl_statistics_nothing_btn");
    EXPECT_TRUE(log.contains("Can't find bars for sl_statistics_nothing_btn", "ERROR"));
}

// The figures' table, like the relations grid, had eight rows whatever the nations; its highlight paled the local
// player's flag. One row a nation, the columns' lines down to the last, the highlight under the flag.
TEST_F(DiplomacyTables, TheDiplomacyStatisticsTableHasARowForEachNationAndTheLocalFlagInItsColour)
{
    SLDiplomacyStatsGUI stats;
    stats.show();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(shown("sl_diplomacy_stats_table_line_horiz_" + std::to_string(k)), k < 4) << k;
    const gui_elements::GuiElement* last = el("sl_diplomacy_stats_table_line_horiz_3");
    for (int k = 0; k < 8; ++k) {
        const gui_elements::GuiElement* column = el("sl_diplomacy_stats_table_line_vert_" + std::to_string(k));
        EXPECT_NEAR(column->getTop() + column->getHeight(), last->getTop() + last->getHeight(), 1.5f) << k;
    }
    EXPECT_LE(last->getTop(), el("sl_diplomacy_stats_mainpanel")->getHeight());
    EXPECT_GT(el("sl_diplomacy_stats_flag_btn_Alba")->getZValue(), el("sl_diplomacy_stats_my_player_sel_row")->getZValue());
}

TEST_F(DiplomacyTables, TheDiplomacyStatisticsTableListsEachLivingNationsFigures)
{
    world->player(kAlba).addCity("a1");
    world->player(kAlba).persons() = {4, 5};
    world->setStrengths({10, 20, 30, 40});
    {
        SLDiplomacyStatsGUI stats;
        SLDiplomacyGUI page;
        ASSERT_EQ(world->scripts.doString("sl_diplomacy_stats_show(true)"), 0);
        EXPECT_TRUE(stats.isShown());
        EXPECT_TRUE(overlayShown(SLDiplomacyStatsGUI::kOverlay));
        EXPECT_EQ(el(SLDiplomacyStatsGUI::cellName("cities", "Alba"))->getCaption(), L"1");
        EXPECT_EQ(el(SLDiplomacyStatsGUI::cellName("persons", "Alba"))->getCaption(), L"2");
        ASSERT_NE(el("sl_diplomacy_stats_power_txt_alba"), nullptr);  // lower-case keys
        const SLWorldPolicy::PlayerInfo* info = world->world->getPlayerInfo(kAlba);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(el(SLDiplomacyStatsGUI::cellName("power", "Alba"))->getCaption(), IntToWString(int(info->power)));
        const std::string shares = tip(SLDiplomacyStatsGUI::cellName("power", "Alba"));
        EXPECT_EQ(std::count(shares.begin(), shares.end(), '\n'), 4) << shares;
        EXPECT_EQ(shares.rfind("IDS_DIPLOMACY_Power_Forces: ", 0), 0u) << shares;
        EXPECT_TRUE(shown(SLDiplomacyStatsGUI::cellName("resources", "Alba") + "/industry"));

        world->player(kDunmar).IsAlive = false;
        stats.update();
        EXPECT_FALSE(shown("sl_diplomacy_stats_flag_btn_Dunmar"));
        for (const char* column : {"cities", "persons", "forces", "resources", "population", "power"})
            EXPECT_FALSE(shown(SLDiplomacyStatsGUI::cellName(column, "Dunmar"))) << column;
        // A flag selects its nation in the page.
        click(el("sl_diplomacy_stats_flag_btn_Corva"));
        EXPECT_EQ(page.getSelectedNation(), "Corva");
    }
    // Everything it made goes with it, the lower-case cells too.
    flush();
    EXPECT_EQ(el("sl_diplomacy_stats_power_txt_alba"), nullptr);
    EXPECT_EQ(el("sl_diplomacy_stats_flag_btn_Alba"), nullptr);
    EXPECT_EQ(el("sl_diplomacy_stats_table_line_vert_0"), nullptr);
}

// A war between two other nations was told in the log while the open table still showed them neutral: the table was
// refilled only after the local player's own pacts. Whoever declares the war, the open table shows it at once.
TEST_F(DiplomacyTables, AnOpenRelationsTableShowsAWarBetweenOtherNationsAsTheLogTellsIt)
{
    SLDiplomacyGUI page;
    page.toggle();
    const std::string bc = SLDiplomacyRelationsGUI::iconName("Borea", "Corva");
    const std::string cb = SLDiplomacyRelationsGUI::iconName("Corva", "Borea");
    ASSERT_EQ(el(bc)->getMaterialName(), "sl_diplomacy_icon_Neutral");
    world->gui.record.clear();
    ASSERT_TRUE(world->of(kBorea).declareWar(kCorva));
    ASSERT_TRUE(world->gui.record.has("addGameMessage 2 IDS_MSG_OnWarDeclaration_")) << "the log tells the war";
    for (const std::string& cell : {bc, cb}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(shown(cell));
        EXPECT_EQ(el(cell)->getMaterialName(), "sl_diplomacy_icon_Opponents");
        EXPECT_EQ(tip(cell).rfind("IDS_Relation_Opponents (", 0), size_t(0)) << tip(cell);
    }
    EXPECT_EQ(el(SLDiplomacyRelationsGUI::iconName("Borea", "Dunmar"))->getMaterialName(), "sl_diplomacy_icon_Neutral") << "the others stay";
}
