// The strategic windows on the game's overlay: the defeat window, the research-done message and the technology window.
#include "WindowsSupport.h"

#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/windows/SLPlayerDefeatGUI.h"
#include "StrategicLevel/players/windows/SLResearchDoneGUI.h"
#include "StrategicLevel/players/windows/SLSciencePanel.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/WidgetParts.h"

using namespace slwindows;
using gui_elements::CCheckBoxGuiElement;

namespace {

class StrategicWindows : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        globalSpecStrings().setText("IDS_EducationUnits", L"%arg1% science", true);
    }
    void TearDown() override
    {
        globalSpecStrings().remove("IDS_EducationUnits");
        WindowsFixture::TearDown();
    }
    CCheckBoxGuiElement* box(const std::string& name) const { return dynamic_cast<CCheckBoxGuiElement*>(el(name)); }
    /// The captions of the details list, in order.
    std::vector<std::wstring> details() const
    {
        std::vector<std::wstring> out;
        if (auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(el("sl_science_listbox")))
            for (int i = 0; i < list->getItemCount(); ++i) out.push_back(list->getItemCaption(i));
        return out;
    }
    /// A second click on a box that came as a double click.
    static void doubleClick(gui_elements::GuiElement* e) { gui_elements::sendActionToListeners(*e, 0, 2); }
};

}  // namespace

TEST_F(StrategicWindows, TheDefeatWindowShowsTheNationAndEndsTheCampaignOnlyForTheLocalPlayer)
{
    const struct {
        const char* what;
        int defeated;
        const char* button;
        const char* video;  ///< "OutroVideo.Defeat"
        std::vector<std::string> calls;
    } cases[] = {
        {"another player", 1, "sl_defeat_panel_close_btn_1", "outro.ogv", {}},
        {"the local player without a video", 0, "sl_defeat_panel_close_btn_1", "",
         {"requestMainMenu", "mediaString OutroVideo.Defeat"}},
        {"the local player, the other button", 0, "sl_defeat_panel_close_btn_2", "outro.ogv",
         {"requestMainMenu", "mediaString OutroVideo.Defeat", "playVideo outro.ogv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world->shell.record.clear();
        world->shell.media["OutroVideo.Defeat"] = c.video;
        SLPlayerDefeatGUI window;
        EXPECT_FALSE(window.isShown());
        window.show(&player(c.defeated));
        EXPECT_TRUE(window.isShown());
        EXPECT_EQ(el("sl_defeat_panel_caption_2")->getCaption(), player(c.defeated).getName());
        EXPECT_EQ(el("sl_defeat_panel")->getMaterialName(), "sl_defeat_dead_" + player(c.defeated).getNationKey());
        click(el(c.button));
        EXPECT_FALSE(window.isShown());
        EXPECT_EQ(std::vector<std::string>(world->shell.record.lines().begin(), world->shell.record.lines().end()), c.calls);
    }
}

TEST_F(StrategicWindows, TheResearchDoneMessageShowsOneTechnologyAtATime)
{
    SLResearchDoneGUI message;
    EXPECT_FALSE(overlayShown(SLResearchDoneGUI::kOverlay));
    for (const char* name : {"Tech_One1", "Tech_Plain", "Tech_AtomicBomb"}) message.addPending(name);
    message.showNext("Tech_Plain");
    ASSERT_TRUE(message.isShown());
    EXPECT_TRUE(overlayShown(SLResearchDoneGUI::kOverlay));
    EXPECT_EQ(overlays->getModalOverlay(), overlays->getOverlay(SLResearchDoneGUI::kOverlay));
    // A technology without an icon shows the plain picture.
    EXPECT_EQ(el("sl_research_done_panel_tech_pict")->getMaterialName(), "sl_science_");
    auto* text = dynamic_cast<gui_elements::HyperTextGuiElement*>(el("sl_research_done_panel_tech_pict_ht"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->getWidgets().empty());

    // While a message is on screen the next waits.
    message.showNext("");
    EXPECT_EQ(message.getCurrent(), "Tech_Plain");
    EXPECT_EQ(message.getPending().size(), 2u);

    click(el("sl_research_done_panel_close_btn_1"));
    EXPECT_EQ(message.getCurrent(), "Tech_One1");
    EXPECT_EQ(el("sl_research_done_panel_tech_pict")->getMaterialName(), "sl_science_flask");
    world->shell.media["InGameVideo.NuclearTechDone"] = "atom.ogv";
    click(el("sl_research_done_panel_close_btn_2"));
    EXPECT_EQ(message.getCurrent(), "Tech_AtomicBomb");
    EXPECT_FALSE(world->shell.record.has("playVideo"));
    click(el("sl_research_done_panel_close_btn_1"));
    EXPECT_FALSE(message.isShown());
    EXPECT_FALSE(overlayShown(SLResearchDoneGUI::kOverlay));
    EXPECT_TRUE(world->shell.record.has("playVideo atom.ogv"));

    // With the computer playing the local player nothing is played.
    world->shell.record.clear();
    world->players->setFlag(SLPlayersManager::kMyPlayerAIFlag, true);
    message.addPending("Tech_AtomicBomb");
    message.showNext("");
    click(el("sl_research_done_panel_close_btn_1"));
    EXPECT_FALSE(world->shell.record.has("playVideo"));
    // A name that is not pending shows nothing.
    message.showNext("Tech_Two0");
    EXPECT_FALSE(message.isShown());
}

TEST_F(StrategicWindows, TheScienceWindowShowsTheAgesReachedAndEachTechnologysState)
{
    SLSciencePanel panel;
    SLScience& s = science(0);
    player(0).getBudget().add(resScience, 110, biScience);  // exactly: no shares to round
    s.fastDevelop("Tech_One3");
    ASSERT_EQ(s.addToResearch("Tech_One4", 0, false, false), SLScience::kStarted);
    s.getTech("Tech_One4")->CurrentTime = 7;  // half of its 14 days
    panel.show();
    EXPECT_TRUE(overlayShown(SLSciencePanel::kOverlay));
    EXPECT_EQ(panel.getScience(), &s);

    // Age 1 of 1 reached: neither age button works.
    EXPECT_FALSE(el("sl_science_mainpanel_prev_age_btn")->isEnabled());
    EXPECT_FALSE(el("sl_science_mainpanel_next_age_btn")->isEnabled());
    EXPECT_EQ(el("sl_science_mainpanel_age_number")->getCaption(), L"IDS_TechnologyAgeNumber1");
    EXPECT_FALSE(shown("sl_science_mainpanel_add_to_research_btn"));
    EXPECT_EQ(details(), (std::vector<std::wstring>{L"IDS_TechnologyAge1", L"", L"IDS_TechnologyAge_1"}));

    // The row: the technologies still to research, the key one in the last slot.
    const struct {
        int slot;
        bool visible;
        const char* looks;
        bool poor;  ///< the not-enough picture
    } row[] = {
        {0, true, "sl_science_gears", false},  // 100 < 110
        {1, true, "sl_science_flask", true},   // 110: a price equal to the money is too much
        {2, true, "sl_science_book", true},
        {3, false, "", false},                 // developed
        {4, false, "", false},                 // in research
        {5, true, "sl_science_engine", true},
    };
    for (const auto& r : row) {
        SCOPED_TRACE(r.slot);
        const std::string name = SLSciencePanel::slotBoxName(r.slot);
        EXPECT_EQ(shown(name), r.visible);
        if (!r.visible) continue;
        EXPECT_EQ(box(name)->getOnMaterial(), r.looks);
        EXPECT_EQ(shown(name + "/State"), r.poor);
        if (r.poor) {
            EXPECT_EQ(el(name + "/State")->getMaterialName(), "sl_science_not_enough_money");
        }
        EXPECT_FALSE(shown(name + "/Percent"));
    }
    // The key technology cannot be started yet: its box carries a full bar.
    EXPECT_TRUE(shown(SLSciencePanel::slotBoxName(5) + "/ProgressBar"));
    EXPECT_FLOAT_EQ(el(SLSciencePanel::slotBoxName(5) + "/ProgressBar")->getWidth(), SLSciencePanel::kBarWidth);

    // The grid: developed full, in research half with its percent, the rest hidden.
    const std::string developed = SLSciencePanel::gridBoxName(0, 3), researching = SLSciencePanel::gridBoxName(0, 4);
    EXPECT_TRUE(shown(developed));
    EXPECT_FLOAT_EQ(el(developed + "/ProgressBar")->getWidth(), 36.0f);
    EXPECT_FALSE(shown(developed + "/Percent"));
    EXPECT_TRUE(shown(researching));
    EXPECT_FLOAT_EQ(el(researching + "/ProgressBar")->getWidth(), 18.0f);
    EXPECT_EQ(el(researching + "/Percent")->getCaption(), L"50%");
    EXPECT_FALSE(shown(SLSciencePanel::gridBoxName(0, 0)));
    EXPECT_FALSE(shown(SLSciencePanel::gridBoxName(1, 1)));

    // A second age reached: the next-age button works in age 1, the previous one in age 2.
    for (const char* name : {"Tech_One0", "Tech_One1", "Tech_One2"}) s.fastDevelop(name);
    s.fastDevelop("Tech_OneKey");
    s.setCurrentAge(1);
    panel.refresh();
    EXPECT_FALSE(el("sl_science_mainpanel_prev_age_btn")->isEnabled());
    EXPECT_TRUE(el("sl_science_mainpanel_next_age_btn")->isEnabled());
    click(el("sl_science_mainpanel_next_age_btn"));
    EXPECT_EQ(s.CurrentAge, 2);
    EXPECT_TRUE(el("sl_science_mainpanel_prev_age_btn")->isEnabled());
    EXPECT_FALSE(el("sl_science_mainpanel_next_age_btn")->isEnabled());
    EXPECT_EQ(el("sl_science_mainpanel_age_number")->getCaption(), L"IDS_TechnologyAgeNumber2");
    // A slot no technology of the age takes stays hidden; a technology without an icon has the plain looks.
    EXPECT_FALSE(shown(SLSciencePanel::slotBoxName(2)));
    EXPECT_EQ(box(SLSciencePanel::slotBoxName(1))->getOnMaterial(), "sl_science_");

    click(el("sl_science_mainpanel_close_btn"));
    EXPECT_FALSE(overlayShown(SLSciencePanel::kOverlay));
    EXPECT_FALSE(shown("sl_science_mainpanel"));
}

TEST_F(StrategicWindows, TheScienceWindowStartsQueuesAndCancelsResearch)
{
    ScriptMgr::ScriptManager scripts;
    {
        SLSciencePanel panel;
        SLScience& s = science(0);
        SLPlayer& alvenia = player(0);
        alvenia.getBudget().add(resScience, 150, biScience);
        panel.show();

        // A click on a box of the row selects its technology and lists its details.
        click(el(SLSciencePanel::slotBoxName(0)));
        EXPECT_EQ(panel.getSelectedTech(), "Tech_One0");
        EXPECT_TRUE(panel.isFromCurrentAge());
        ASSERT_EQ(scripts.doString("picked = sl_science_panel_get_selected_tech()"), 0);
        EXPECT_EQ(std::string(scripts.getGlobal("picked").getString()), "Tech_One0");
        EXPECT_TRUE(shown("sl_science_mainpanel_add_to_research_btn"));
        EXPECT_TRUE(el("sl_science_mainpanel_add_to_research_btn")->isEnabled());
        EXPECT_EQ(el("sl_science_mainpanel_add_to_research_btn")->getCaption(), L"IDS_AddToResearch");
        // Fourteen days at the default speeds are 2.0 weeks.
        EXPECT_EQ(details(), (std::vector<std::wstring>{L"Tech_One0", L"", L"  IDS_Cost - 100 science", L"",
                                                        L"  IDS_ResearchTime - 2.0 IDS_WeekShort", L"", L"Tech_One0"}));
        EXPECT_EQ(panel.getRowKinds(), (std::vector<int>{0, 0, 3, 0, 4, 0, 0}));

        // Added: paid and in research, it moves from the row to the grid.
        click(el("sl_science_mainpanel_add_to_research_btn"));
        EXPECT_EQ(s.getTech("Tech_One0")->Status, SLTech::kInResearch);
        EXPECT_NEAR(alvenia.getResource(resScience, biScience), 50.0f, 1e-3);
        EXPECT_TRUE(panel.getSelectedTech().empty());
        EXPECT_FALSE(shown(SLSciencePanel::slotBoxName(0)));
        EXPECT_TRUE(shown(SLSciencePanel::gridBoxName(0, 0)));
        EXPECT_EQ(el(SLSciencePanel::gridBoxName(0, 0) + "/Percent")->getCaption(), L"0%");

        // The key technology cannot be added while fewer than four of its age are developed.
        click(el(SLSciencePanel::slotBoxName(5)));
        EXPECT_EQ(panel.getSelectedTech(), "Tech_OneKey");
        EXPECT_FALSE(el("sl_science_mainpanel_add_to_research_btn")->isEnabled());
        EXPECT_EQ(details()[2], L"  IDS_KeyTechnology");
        doubleClick(el(SLSciencePanel::slotBoxName(5)));
        EXPECT_EQ(s.getTech("Tech_OneKey")->Status, SLTech::kAvailable);

        // Not enough Science: a double click queues it, and the grid shows it waiting.
        click(el(SLSciencePanel::slotBoxName(1)));
        doubleClick(el(SLSciencePanel::slotBoxName(1)));
        EXPECT_EQ(s.getTech("Tech_One1")->Status, SLTech::kWaitingForMoney);
        EXPECT_EQ(alvenia.getGlobalConstructionStack().size(), 1u);
        EXPECT_FALSE(shown(SLSciencePanel::slotBoxName(1)));
        const std::string waiting = SLSciencePanel::gridBoxName(0, 1);
        EXPECT_TRUE(shown(waiting + "/State"));
        EXPECT_EQ(el(waiting + "/State")->getMaterialName(), "sl_science_sandglass");

        // From the grid: the add button cancels; a double click on a box in research cancels it with its refund.
        click(el(waiting));
        EXPECT_FALSE(panel.isFromCurrentAge());
        EXPECT_EQ(el("sl_science_mainpanel_add_to_research_btn")->getCaption(), L"IDS_CancelResearch");
        click(el("sl_science_mainpanel_add_to_research_btn"));
        EXPECT_EQ(s.getTech("Tech_One1")->Status, SLTech::kAvailable);
        EXPECT_EQ(alvenia.getGlobalConstructionStack().size(), 0u);
        click(el(SLSciencePanel::gridBoxName(0, 0)));
        EXPECT_EQ(panel.getSelectedTech(), "Tech_One0");
        doubleClick(el(SLSciencePanel::gridBoxName(0, 0)));
        EXPECT_EQ(s.getTech("Tech_One0")->Status, SLTech::kAvailable);
        EXPECT_NEAR(alvenia.getResource(resScience, biScience), 150.0f, 1e-3);
        EXPECT_TRUE(shown(SLSciencePanel::slotBoxName(0)));

        // A developed technology of the grid shows its details without a button.
        s.fastDevelop("Tech_One2");
        panel.refresh();
        click(el(SLSciencePanel::gridBoxName(0, 2)));
        EXPECT_EQ(panel.getSelectedTech(), "Tech_One2");
        EXPECT_FALSE(shown("sl_science_mainpanel_add_to_research_btn"));
        // Clicking the selected box again keeps it ticked.
        click(el(SLSciencePanel::gridBoxName(0, 2)));
        EXPECT_TRUE(box(SLSciencePanel::gridBoxName(0, 2))->getState());
        panel.hide();
        EXPECT_TRUE(panel.getSelectedTech().empty());
        EXPECT_FALSE(box(SLSciencePanel::gridBoxName(0, 2))->getState());
    }
    EXPECT_TRUE(scripts.getGlobal("sl_science_panel_get_selected_tech").isNil());
}
