// The politics page: its rows for the selected city, the dissent bars and hints, the left panel's icons and their hyper-text hints.
#include "PoliticsFixture.h"

#include "../../gui/game/GameSupport.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/game/GameProgressBars.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "support/LogCapture.h"

#include <filesystem>

using namespace guitest;

namespace {

/// The city window's politics page and the left panel's politics icons from the game's overlay, and the hint panel.
class PoliticsPanelTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The game's own page and icons, their templates and materials; the hint panel is the battle HUD's.
        parseMaterials(readSourceFile("data/Interface/Materials/politics.mat"));
        parseMaterials("material gui_panel\n{\ntechnique\n{\npass\n{\ntexture_unit\n{\n}\n}\n}\n}\n");
        LogCapture log;
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_politics.overlay"), "sl_politics.overlay");
        EXPECT_EQ(log.count("ERROR") + log.count("WARNING"), 0u);
        overlays->getOverlay("StrategicPolitics")->show();
        root<PanelGuiElement>("Panel", "sl_hyper_text_hint_panel", 0, 400, 100, 100);
        root<HyperTextGuiElement>("HyperTextPanel", "sl_hyper_text_hint_ht", 0, 400, 100, 100);
        // The game's own texts.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);
        loadGlobalStringTables();
        records = std::make_unique<ArgStringTable>("Data\\Texts\\argstrings.ast");
        std::filesystem::current_path(here);
    }
    void TearDown() override
    {
        records.reset();
        globalStrings().load(nullptr);
        globalSpecStrings().load(nullptr);
        globalTextRecords().clear();
        GameFixture::TearDown();
    }
    static std::string material(const char* name) { return findGameElement<>(name)->getMaterialName(); }

    std::unique_ptr<ArgStringTable> records;
};

/// The hint's words as laid out, each text widget's own text, a line break as "|".
std::wstring allText(const HyperTextGuiElement& text)
{
    std::wstring all;
    for (const ht_elem::HTBaseWidget* w : text.getWidgets()) {
        if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w)) all += t->text;
        if (dynamic_cast<const ht_elem::HTCarretReturnWidget*>(w)) all += L"|";
    }
    return all;
}

/// The table of that name as the shipped game parameters hold it (one "object" element, its children inside).
std::string shippedTable(const std::string& gameParams, const std::string& name)
{
    const std::string head = "<object name=\"" + name + "\">";
    const size_t from = gameParams.find(head);
    if (from == std::string::npos) return {};
    // The table's children are one line each: the table ends at the first closing tag at its own indent.
    const size_t line = gameParams.rfind('\n', from);
    const std::string indent = gameParams.substr(line + 1, from - line - 1);
    const size_t to = gameParams.find("\n" + indent + "</object>", from);
    if (to == std::string::npos) return {};
    return gameParams.substr(from, to + 1 + indent.size() + 9 - from);
}

}  // namespace

TEST(SLPoliticsPanelRules, TheTrendBarGrowsAnEighthForEveryStartedFivePoints)
{
    const struct {
        float change, value;
    } cases[] = {{0, 0}, {-0.1f, 12.5f}, {5, 12.5f}, {5.1f, 25}, {-20, 50}, {35, 87.5f}, {36, 100}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(SLPoliticsPanel::getTrendValue(c.change), c.value) << c.change;
}

TEST_F(PoliticsPanelTest, ShowsTheSelectedCitysFactionsInBlocOrderWithTheLargestFillingItsBar)
{
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0, Shares("Communism 40 Socialism 10 Fascism 10 Democracy 20", 79.9f)}},
                    {Nation("A", "Communism")});
    SLPoliticsPanel panel;
    panel.update();  // hidden: nothing changes
    panel.show();
    panel.update();  // no city selected: nothing changes
    EXPECT_EQ(material("sl_politics_faction_small_icon_2"), "sl_politics_pict_02");
    w.world.city("Alpha").select();
    panel.update();
    // The owner's system, its Conformists, the neutrals, its Opportunists, its Dissidents.
    const struct {
        int faction;
        float share;
    } rows[] = {{1, 40}, {6, 10}, {0, 20}, {5, 0}, {7, 20}, {2, 10}, {3, 0}, {4, 0}};
    for (int row = 0; row < SLPoliticsPanel::kRows; ++row) {
        SCOPED_TRACE(row);
        const std::string n = std::to_string(row + 1);
        EXPECT_EQ(material(("sl_politics_faction_small_icon_" + n).c_str()), "sl_politics_pict_0" + std::to_string(rows[row].faction));
        GuiElement* bar = findGameElement<>("sl_politics_faction_bar_" + n);
        EXPECT_NEAR(bar->getWidth(), 110 * rows[row].share / 40, 0.5f);  // the template's 110 pixels are 100 %, in whole pixels
        const std::wstring hint = bar->getToolTip();
        EXPECT_EQ(hint.rfind(CPoliticSystem::getLocalizedName(rows[row].faction), 0), 0u) << std::string(hint.begin(), hint.end());
        EXPECT_EQ(findGameElement<>("sl_politics_faction_hint_" + n)->getToolTip(), hint);
        // Each row reads without its tip: the faction's name and share under its bar.
        GuiElement* label = findGameElement<>("sl_politics_faction_label_" + n);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getCaption().rfind(CPoliticSystem::getLocalizedName(rows[row].faction), 0), 0u);
        EXPECT_FLOAT_EQ(label->getLeft(), bar->getLeft());
        EXPECT_GT(label->getTop(), bar->getTop());
    }
    EXPECT_EQ(findGameElement<>("sl_politics_faction_label_5")->getCaption(), L"Democracy 20%");
    EXPECT_EQ(findGameElement<>("sl_politics_faction_bar_5")->getToolTip(),
              L"Democracy\nShare of the people: 20.0\nAgitation: 0.0 a week");
    EXPECT_FLOAT_EQ(findGameElement<>("sl_politics_faction_bar_1")->getLeft(), 198);
    EXPECT_FLOAT_EQ(findGameElement<>("sl_politics_faction_bar_6")->getLeft(), 323);
    EXPECT_FLOAT_EQ(findGameElement<>("sl_politics_faction_small_icon_6")->getTop(), 71 + 2);
    // The dissent: a whole number in the hint, the owner's rebellion level, the weekly change on the trend bar.
    EXPECT_EQ(findGameElement<>("sl_middle_dissent_termometr")->getToolTip(), L"Dissent: 79\nThe city rises at 80");
    const float change = w.city("Alpha").getDeltaDissent();
    EXPECT_EQ(material("sl_middle_dissent_trend"), change < 0 ? "sl_politics_trend_down" : "sl_politics_trend_up");
    EXPECT_NEAR(findGameElement<>("sl_middle_dissent_trend")->getHeight(), 160 * SLPoliticsPanel::getTrendValue(change) / 100, 0.5f);
}

TEST_F(PoliticsPanelTest, TheLeftPanelShowsTheLocalSystemAndItsBlocsAndHintsAtEach)
{
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0}}, {Nation("A", "Communism")});
    SLPoliticsPanel panel;
    panel.updateLeftPanel();
    const struct {
        const char* icon;
        int system;
    } icons[] = {{"icon_current", 1},     {"icon_Conformists_0", 6}, {"icon_Opportunists_0", 5}, {"icon_Opportunists_1", 7},
                 {"icon_Dissidents_0", 2}, {"icon_Dissidents_1", 3},  {"icon_Dissidents_2", 4}};
    for (const auto& i : icons) {
        const std::string name = std::string("sl_left_panel_politics/") + i.icon;
        EXPECT_EQ(material(name.c_str()), "sl_left_panel_icon0" + std::to_string(i.system)) << name;
        EXPECT_EQ(panel.getIconSystem(name), i.system) << name;
    }
    // Hovering: the star lists the blocs, an icon names its system.
    auto& text = *findGameElement<HyperTextGuiElement>("sl_hyper_text_hint_ht");
    GuiElement* star = findGameElement<>("sl_left_panel_politics/star");
    ASSERT_EQ(star->getToolTipListener(), &panel);
    EXPECT_EQ(panel.getToolTipElement(star), findGameElement<>("sl_hyper_text_hint_panel"));
    EXPECT_EQ(allText(text), L"Our system: Communism|Conformists: Socialism|Opportunists: Anarchy, Democracy|"
                             L"Dissidents: Fascism, Monarchism, Oligarchy|");
    EXPECT_FLOAT_EQ(text.getWidth(), 400);
    EXPECT_FLOAT_EQ(findGameElement<>("sl_hyper_text_hint_panel")->getWidth(), 402);
    panel.getToolTipElement(findGameElement<>("sl_left_panel_politics/icon_Opportunists_1"));
    EXPECT_EQ(allText(text), L"Democracy|");
    // A switch of the local player's system moves the icons.
    w.system(0).setCurrentPolitics(politics::kDemocracy, false);
    panel.updateLeftPanel();
    EXPECT_EQ(material("sl_left_panel_politics/icon_current"), "sl_left_panel_icon07");
}

TEST_F(PoliticsPanelTest, ASystemsHintShowsItsPlusesAndMinusesFromTheShippedData)
{
    const std::string systems = shippedTable(readSourceFile("data/xmlFiles/GameParams.xml"), "PoliticalSystems");
    ASSERT_FALSE(systems.empty());
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0}}, {Nation("A", "Communism")}, systems);
    SLPoliticsPanel panel;
    panel.updateLeftPanel();
    auto& text = *findGameElement<HyperTextGuiElement>("sl_hyper_text_hint_ht");
    // Each system's numbers go into its own texts, the pluses after a blank line, the minuses on the next.
    const struct {
        const char* icon;
        const wchar_t* shown;
    } cases[] = {
        {"icon_current", L"Communism||| Persons of communist views hire for 25 per cent less.|"
                         L" Persons of the dissidents' views hire for 40 per cent more."},
        {"icon_Opportunists_1", L"Democracy||| Persons of democratic views hire for 10 per cent less.|"
                                L" Persons of the dissidents' views hire for 10 per cent more."},
        {"icon_Dissidents_0", L"Fascism||| Persons of fascist views hire for 20 per cent less.|"
                              L" Persons of the dissidents' views hire for 50 per cent more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        panel.getToolTipElement(findGameElement<>(std::string("sl_left_panel_politics/") + c.icon));
        EXPECT_EQ(allText(text), c.shown);
        EXPECT_GT(text.getHeight(), 30) << "laid out for its three lines";
    }
    // Every system of the shipped table has both texts.
    for (int system = 1; system <= politics::kSystemCount; ++system) {
        const std::string name = CPoliticSystem::getSystemName(system);
        SCOPED_TRACE(name);
        EXPECT_TRUE(HasRecordText("IDS_PoliticalPluses_" + name));
        EXPECT_TRUE(HasRecordText("IDS_PoliticalMinuses_" + name));
        EXPECT_NE(systems.find("<object name=\"" + name + "\"><string name=\"Params\""), std::string::npos);
    }
}
