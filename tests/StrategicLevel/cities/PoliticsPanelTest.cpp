// The politics page: its rows for the selected city, the dissent bars and hints, the left panel's icons and their hyper-text hints.
#include "PoliticsFixture.h"

#include "../../gui/game/GameSupport.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/game/GameProgressBars.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/hypertext/HyperTextGuiElement.h"

#include <filesystem>

using namespace guitest;

namespace {

/// The city window's politics page, the left panel's politics icons and the hint panel, made as the overlay makes them.
class PoliticsPanelTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        std::string bars;
        for (const char* name : {"sl_politics_FactionBar_01", "sl_politics_FactionBar_02", "sl_politics_FactionBar_03",
                                 "sl_politics_FactionBar_04", "sl_politics_FactionBar_05", "sl_politics_FactionBar_06",
                                 "sl_politics_FactionBar_07", "sl_politics_FactionBar_08", "sl_politics_trend_up", "sl_politics_trend_down"})
            bars += std::string("material ") + name + "\n{\ntechnique\n{\npass\n{\ntexture_unit\n{\n}\n}\n}\n}\n";
        parseMaterials(bars);
        for (const char* name : {"sl_middle_city_politics_faction_hint_bar_tmpl", "sl_middle_city_politics_faction_bar_tmpl",
                                 "sl_middle_city_politics_faction_small_icon_tmpl"}) {
            auto* t = make<PanelGuiElement>("Panel", name, true);
            t->setMetricsMode(GMM_PIXELS);
            t->setDimensions(100, 20);
        }
        page = root<PanelGuiElement>("Panel", "sl_middle_panel_city_politics", 0, 0, 460, 200);
        for (const char* name : {"sl_middle_dissent_termometr", "sl_middle_dissent_termometr_bar", "sl_middle_dissent_trend"})
            root<PanelGuiElement>("Panel", name, 500, 0, 20, 100);
        auto* left = root<PanelGuiElement>("Panel", "sl_left_panel_politics", 0, 300, 200, 40);
        for (const char* icon : {"icon_current", "icon_Conformists_0", "icon_Opportunists_0", "icon_Opportunists_1", "icon_Dissidents_0",
                                 "icon_Dissidents_1", "icon_Dissidents_2", "star"}) {
            auto* e = make<PanelGuiElement>("Panel", std::string("sl_left_panel_politics/") + icon);
            left->addChild(e);
        }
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

    PanelGuiElement* page = nullptr;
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
        EXPECT_FLOAT_EQ(bar->getWidth(), 100 * rows[row].share / 40);
        const std::wstring hint = bar->getToolTip();
        EXPECT_EQ(hint.rfind(CPoliticSystem::getLocalizedName(rows[row].faction), 0), 0u) << std::string(hint.begin(), hint.end());
        EXPECT_EQ(findGameElement<>("sl_politics_faction_hint_" + n)->getToolTip(), hint);
    }
    EXPECT_EQ(findGameElement<>("sl_politics_faction_bar_5")->getToolTip(),
              L"Democracy\nShare of the people: 20.0\nAgitation: 0.0 a week");
    EXPECT_FLOAT_EQ(findGameElement<>("sl_politics_faction_bar_1")->getLeft(), 198);
    EXPECT_FLOAT_EQ(findGameElement<>("sl_politics_faction_bar_6")->getLeft(), 323);
    EXPECT_FLOAT_EQ(findGameElement<>("sl_politics_faction_small_icon_6")->getTop(), 71 + 2);
    // The dissent: a whole number in the hint, the owner's rebellion level, the weekly change on the trend bar.
    EXPECT_EQ(findGameElement<>("sl_middle_dissent_termometr")->getToolTip(), L"Dissent: 79\nThe city rises at 80");
    const float change = w.city("Alpha").getDeltaDissent();
    EXPECT_EQ(material("sl_middle_dissent_trend"), change < 0 ? "sl_politics_trend_down" : "sl_politics_trend_up");
    EXPECT_NEAR(findGameElement<>("sl_middle_dissent_trend")->getHeight(), SLPoliticsPanel::getTrendValue(change), 0.5f);  // whole pixels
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
