// The quests window: the rows and their numbers, the colours, and the window over the game's overlay: its list,
// description and buttons, which answer a quick quest.
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/quests/windows/SLQuestGUI.h"
#include "../QuestsWorld.h"
#include "../../ParamsTree.h"
#include "../../../gui/game/GameSupport.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/overlays/Overlay.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// Five quests of one day; S is never available.
const char* const kFive = R"xml(
<object name="Quests">
  <object name="Alvenia_P"><string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/><string name="Desc" value="P"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/></object>
  <object name="Alvenia_Q"><string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/><string name="Desc" value="Q"/>
    <boolean name="IsQuick" value="true"/><integer name="Time" value="6"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return quest_q_ready == true end"/>
    <string name="Bonus" value="quest_q_bonus = true"/><string name="BonusDesc" value="QB"/></object>
  <object name="Alvenia_R"><string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/><string name="Desc" value="R"/></object>
  <object name="Alvenia_S"><string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/><string name="Desc" value="S"/>
    <string name="AvailableCondition" value="sl_quests_check_condition = function() return false end"/></object>
  <object name="Alvenia_T"><string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/><string name="Desc" value="T"/></object>
</object>)xml";

/// Four tutorial steps: the first and third have nothing to check (accepting fulfils them), the second is skipped.
const char* const kSteps = R"xml(
<object name="Quests">
  <object name="Tut_1"><string name="Type" value="Tutorial"/><string name="Conditions" value="sl_quests_check_condition = function() return false end"/></object>
  <object name="Tut_2"><string name="Type" value="Tutorial"/><string name="Conditions" value="sl_quests_check_condition = function() return quest_never end"/></object>
  <object name="Tut_3"><string name="Type" value="Tutorial"/><string name="Conditions" value="sl_quests_check_condition = function() return false end"/></object>
  <object name="Tut_4"><string name="Type" value="Tutorial"/><string name="Conditions" value="sl_quests_check_condition = function() return false end"/></object>
</object>)xml";

/// P and Q running; R fulfilled, S skipped and T failed, in that order.
void runFive(SLStrategicQuestManager& quests)
{
    for (int i = 0; i < 3; ++i) quests.updateHistoricQuests();
    quests.completeQuestDbg("Alvenia_R", true);
    quests.updateHistoricQuests();
    quests.completeQuestDbg("Alvenia_T", false);
}

struct Shown {
    std::string id;
    int number;
    std::string state;
};

std::vector<Shown> shown(const SLStrategicQuestManager& quests)
{
    std::vector<Shown> out;
    for (const SLQuestRow& row : SLQuestRows(quests)) out.push_back({row.quest->getId(), row.number, row.stateKey});
    return out;
}

/// Every word the rich text holds, one after the other.
std::wstring plainText(const gui_elements::HyperTextGuiElement& text)
{
    std::wstring out;
    for (const gui_elements::ht_elem::HTBaseWidget* widget : text.getWidgets())
        if (const auto* run = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(widget)) out += run->text;
    return out;
}

void expectRows(const std::vector<Shown>& got, const std::vector<Shown>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id) << i;
        EXPECT_EQ(got[i].number, want[i].number) << want[i].id;
        EXPECT_EQ(got[i].state, want[i].state) << want[i].id;
    }
}

}  // namespace

TEST(SLQuestRows, RunningQuestsComeFirstThenTheEndedOnesLatestFirstNumberedOn)
{
    QuestsWorld world(GameDate(1910, 5, 3));
    ParamsTree tree(kFive);
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    runFive(quests);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests.getCompletedQuests()),
              (std::vector<std::string>{"Alvenia_R", "Alvenia_S", "Alvenia_T"}));
    expectRows(shown(quests), {{"Alvenia_P", 1, ""}, {"Alvenia_Q", 2, ""}, {"Alvenia_T", 3, "IDS_QuestFailed"}, {"Alvenia_R", 4, "IDS_QuestDone"}});
}

TEST(SLQuestRows, ATutorialCountsItsStepsDownFromTheCurrentOneAndShowsTheSkippedOnes)
{
    QuestsWorld world(GameDate(1910, 5, 3));
    ParamsTree tree(kSteps);
    SLStrategicQuestManager quests(tree.root(), "Alvenia", "Tut_");
    quests.dailyUpdate();
    for (const char* step : {"Tut_1", "Tut_2", "Tut_3"}) quests.completeQuickQuest(step, true);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests.getActiveQuests()), std::vector<std::string>{"Tut_4"});
    expectRows(shown(quests), {{"Tut_4", 4, ""}, {"Tut_3", 3, "IDS_QuestDone"}, {"Tut_2", 2, "IDS_QuestSkipped"}, {"Tut_1", 1, "IDS_QuestDone"}});
}

TEST(SLQuestColours, TwoColoursOfThreeNumbersEachOrTheDefaultsWithOneWarning)
{
    const struct {
        const char* done;
        const char* failed;
        float firstRed, lastRed;
        size_t warnings;
    } cases[] = {
        {"0.2 0.47 0.0, 0.2 0.7 0.0", "0.6 0.2 0.0, 0.7 0.2 0.0", 0.2f, 0.7f, 0},
        {"1 1 1,0 0 0", "0.5 0.5 0.5, 0.25 0 0", 1.0f, 0.25f, 0},
        {"1 1", "0.5 0.5 0.5, 0.25 0 0", 0.2f, 0.25f, 1},      // one number short: the default
        {"0.9 0.9 0.9", "", 0.2f, 0.7f, 2},                    // one colour, none
    };
    for (const auto& c : cases) {
        LogCapture log;
        const std::vector<Colour> colours = SLQuestColours(c.done, c.failed);
        ASSERT_EQ(colours.size(), 4u);
        EXPECT_FLOAT_EQ(colours[0].r, c.firstRed) << c.done;
        EXPECT_FLOAT_EQ(colours[3].r, c.lastRed) << c.failed;
        EXPECT_FLOAT_EQ(colours[1].a, 1.0f);
        EXPECT_EQ(log.count("WARNING"), c.warnings) << c.done << " / " << c.failed;
    }
}

namespace {

/// The widget fixture with the game's templates and the quests window's overlay, over five quests of 3 May.
class QuestWindow : public guitest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        registry->destroyAll(false);
        flush();
        parseMaterials(readSourceFile("data/Interface/Materials/sl_quests.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_quests.overlay"), "sl_quests.overlay");
        world = std::make_unique<QuestsWorld>(GameDate(1910, 5, 3));
        tree = std::make_unique<ParamsTree>(kFive);
        quests = std::make_unique<SLStrategicQuestManager>(tree->root(), "Alvenia");
        window = std::make_unique<SLQuestGUI>(*quests);
    }
    void TearDown() override
    {
        window.reset();
        quests.reset();
        tree.reset();
        world.reset();
        GameFixture::TearDown();
    }
    bool shown(const std::string& name) const
    {
        const gui_elements::GuiElement* e = registry->getElement(name);
        return e && e->isVisible();
    }
    gui_elements::CListBoxGuiElement* list() const
    {
        return dynamic_cast<gui_elements::CListBoxGuiElement*>(registry->getElement("sl_quests_listbox"));
    }

    std::unique_ptr<QuestsWorld> world;
    std::unique_ptr<ParamsTree> tree;
    std::unique_ptr<SLStrategicQuestManager> quests;
    std::unique_ptr<SLQuestGUI> window;
};

}  // namespace

TEST_F(QuestWindow, WithoutQuestsTheWindowOpensEmptyWithoutAnswerButtons)
{
    window->show();
    ASSERT_TRUE(window->isShown());
    EXPECT_TRUE(overlays->getOverlay(SLQuestGUI::kOverlay)->isVisible());
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->getItemCount(), 0);
    EXPECT_EQ(window->getSelectedQuest(), nullptr);
    for (const char* button : {"sl_quests_fulfil_btn", "sl_quests_deny_btn", "sl_quests_close_btn2"}) EXPECT_FALSE(shown(button)) << button;
    click(registry->getElement("sl_quests_close_btn"));
    EXPECT_FALSE(window->isShown());
    EXPECT_FALSE(overlays->getOverlay(SLQuestGUI::kOverlay)->isVisible());
}

TEST_F(QuestWindow, AChosenQuickQuestIsAnsweredThroughItsButtons)
{
    runFive(*quests);
    window->show();
    ASSERT_EQ(list()->getItemCount(), 4);
    EXPECT_EQ(window->getSelectedIndex(), 0) << "the first row is chosen when the window opens";
    EXPECT_NE(list()->getItemCaption(0).find(L"1. P"), std::wstring::npos);
    EXPECT_NE(list()->getItemCaption(0).find(L"10IDS_DaysShort"), std::wstring::npos) << "days left at the right";
    EXPECT_NE(list()->getItemCaption(3).find(L"IDS_QuestDone"), std::wstring::npos);
    EXPECT_FALSE(shown("sl_quests_fulfil_btn")) << "P is no quick quest";

    list()->selectItem(2);
    EXPECT_EQ(window->getSelectedQuest()->getId(), "Alvenia_T");
    EXPECT_FALSE(shown("sl_quests_fulfil_btn"));

    list()->selectItem(1);
    ASSERT_EQ(window->getSelectedQuest()->getId(), "Alvenia_Q");
    EXPECT_TRUE(shown("sl_quests_fulfil_btn"));
    EXPECT_TRUE(shown("sl_quests_deny_btn"));
    EXPECT_FALSE(registry->getElement("sl_quests_fulfil_btn")->isEnabled()) << "its condition does not hold yet";
    world->scripts.doString("quest_q_ready = true");
    list()->selectItem(1);
    EXPECT_TRUE(registry->getElement("sl_quests_fulfil_btn")->isEnabled());

    click(registry->getElement("sl_quests_fulfil_btn"));
    EXPECT_EQ(quests->getCompletedQuests().back()->getId(), "Alvenia_Q");
    EXPECT_EQ(quests->getCompletedQuests().back()->Status, qsFulfilled);
    EXPECT_EQ(world->ui.count("showMessageBox "), 1u) << "the reward's box";
    EXPECT_EQ(list()->getItemCount(), 4);
    EXPECT_EQ(window->getSelectedIndex(), 0);
}

TEST_F(QuestWindow, ADeveloperFailsTheChosenQuestWithCtrlF)
{
    runFive(*quests);
    window->show();
    KeyEvent key(0, 33);
    key.modifiers = 2;
    window->keyPressed(key);
    EXPECT_EQ(quests->getActiveQuests().size(), 2u) << "no developer, no cheat";
    world->ui.developer = true;
    window->keyPressed(key);
    EXPECT_EQ(SLStrategicQuestManager::questIds(quests->getActiveQuests()), std::vector<std::string>{"Alvenia_Q"});
    EXPECT_EQ(quests->getCompletedQuests().back()->Status, qsFailed);
    EXPECT_EQ(world->ui.count("playEventSound Alvenia_P false"), 1u);
}

TEST_F(QuestWindow, TheDescriptionHoldsTheTitleTheDeadlineAndTheRewardWhenItHasATextOnly)
{
    runFive(*quests);
    window->show();
    list()->selectItem(1);
    auto* desc = dynamic_cast<gui_elements::HyperTextGuiElement*>(registry->getElement("sl_quests_desc"));
    ASSERT_NE(desc, nullptr);
    const std::wstring text = plainText(*desc);
    EXPECT_NE(text.find(L"IDS_QuestDate"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"IDS_QuestBonus"), std::wstring::npos);
    list()->selectItem(0);
    EXPECT_EQ(plainText(*desc).find(L"IDS_QuestBonus"), std::wstring::npos) << "P has no reward";
}
