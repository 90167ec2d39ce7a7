// The quest objects: the prepared condition, the day of each kind, the save form.
#include "StrategicLevel/quests/SLQuest.h"
#include "QuestsWorld.h"
#include "../ParamsTree.h"
#include "core/io/DataChunk.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kQuests = R"xml(
<object name="Quests">
  <object name="Alvenia_Twice">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.06.15"/>
    <string name="Params" value="goal, 3,  other,7"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return quest_count == %goal% and quest_other == %goal% + %other% - 7 end"/>
  </object>
  <object name="Alvenia_Never">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.06.16"/>
    <integer name="Time" value="3"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/>
  </object>
  <object name="QuickOne">
    <string name="Type" value="Random"/>
    <integer name="Time" value="1"/>
    <boolean name="IsQuick" value="true"/>
    <string name="Conditions" value="quest_checked = (quest_checked or 0) + 1; sl_quests_check_condition = function() return true end"/>
  </object>
  <object name="Tut_Step">
    <string name="Type" value="Tutorial"/>
    <integer name="Time" value="0"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/>
  </object>
  <object name="Broken">
    <string name="Type" value="Random"/>
    <string name="Conditions" value="sl_quests_check_condition = function() error('no such city') end"/>
  </object>
  <object name="Bare">
    <string name="Type" value="Random"/>
  </object>
  <object name="Forgetful">
    <string name="Type" value="Random"/>
    <string name="Conditions" value="quest_forgetful_ran = true"/>
  </object>
</object>)xml";

struct QuestModel : ::testing::Test {
    QuestsWorld world{GameDate(1910, 6, 15)};
    ParamsTree tree{kQuests};
    const OIP::IAttribute* entry(const char* id) const { return tree.root()->findChild("Quests")->findChild(id); }
};

}  // namespace

TEST_F(QuestModel, ParamsFillEveryPlaceOfTheConditionAndTheHistoricDateIsRead)
{
    SLHistoricQuest quest(entry("Alvenia_Twice"));
    EXPECT_EQ(quest.Date, GameDate(1910, 6, 15));
    EXPECT_EQ(quest.Time, 10) << "no Time: ten days";
    EXPECT_EQ(quest.Status, qsInactive);
    EXPECT_EQ(quest.getEndDate(), GameDate(0, 1, 1));
    EXPECT_EQ(quest.getCondition().find('%'), std::string::npos) << quest.getCondition();
    world.scripts.doString("quest_count = 3 quest_other = 3");
    EXPECT_TRUE(quest.checkCondition());
    world.scripts.doString("quest_count = 2");
    EXPECT_FALSE(quest.checkCondition());
}

TEST_F(QuestModel, EachKindSpendsItsDaysByItsOwnRule)
{
    SLHistoricQuest never(entry("Alvenia_Never"));
    never.Status = qsActive;
    EXPECT_TRUE(never.dailyUpdate());
    EXPECT_TRUE(never.dailyUpdate());
    EXPECT_FALSE(never.dailyUpdate()) << "the third day is the last";
    EXPECT_EQ(never.Status, qsFailed);

    SLRandomQuest quick(entry("QuickOne"));
    quick.Status = qsActive;
    EXPECT_FALSE(quick.dailyUpdate());
    EXPECT_EQ(quick.Status, qsFailed);
    EXPECT_TRUE(world.scripts.getGlobal("quest_checked").isNil()) << "a quick quest's condition waits for the player";

    SLTutorialQuest step(entry("Tut_Step"));
    step.Status = qsActive;
    for (int day = 0; day < 5; ++day) EXPECT_TRUE(step.dailyUpdate());
    EXPECT_EQ(step.Status, qsActive) << "a tutorial step has no time limit";

    SLRandomQuest bare(entry("Bare"));
    bare.Status = qsActive;
    EXPECT_FALSE(bare.dailyUpdate()) << "no condition: met at the first check";
    EXPECT_EQ(bare.Status, qsFulfilled);
}

TEST_F(QuestModel, AConditionTextThatDefinesNoFunctionIsNotJudgedByTheOneBeforeIt)
{
    SLRandomQuest quick(entry("QuickOne"));
    ASSERT_TRUE(quick.checkCondition()) << "leaves a function that answers true";
    ASSERT_FALSE(world.scripts.getGlobal("sl_quests_check_condition").isNil());

    SLRandomQuest forgetful(entry("Forgetful"));
    forgetful.Status = qsActive;
    EXPECT_FALSE(forgetful.checkCondition());
    EXPECT_TRUE(world.scripts.getGlobal("quest_forgetful_ran").getBoolean()) << "its text still runs";
    EXPECT_TRUE(world.scripts.getGlobal("sl_quests_check_condition").isNil());
    EXPECT_TRUE(quick.checkCondition());
    EXPECT_TRUE(forgetful.dailyUpdate()) << "the day after a met quest, this one is still not met";
    EXPECT_EQ(forgetful.Status, qsActive);
}

TEST_F(QuestModel, AConditionThatFailsIsReportedAndNotMet)
{
    SLRandomQuest broken(entry("Broken"));
    broken.Status = qsActive;
    LogCapture log;
    EXPECT_FALSE(broken.checkCondition());
    EXPECT_TRUE(broken.dailyUpdate());
    EXPECT_EQ(broken.Status, qsActive);
    EXPECT_TRUE(log.contains("no such city"));
}

TEST_F(QuestModel, TheSaveKeepsDaysStatusEndDateAndEveryScriptParameter)
{
    SLHistoricQuest quest(entry("Alvenia_Twice"));
    quest.Time = 7;
    quest.Status = qsActive;
    quest.EndDate = GameDate(1910, 6, 22);
    world.scripts.doString("quest_params = { count = 3, city = 'Halden', wide = 'Kühn ✓', done = false, inner = { depth = 2, yes = true } }");
    quest.ScriptParams = world.scripts.getGlobal("quest_params");
    const AttrHolder node = AttrHolder::createObject("0");
    quest.store(node);

    // The packed record: kind 0, length 8, then Time and Status, little-endian.
    const Attr::DataChunkPtr bytes = node.getBinaryAttribute("SLQuest", false)->getValue();
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 11);
    const uint8_t expected[11] = {0, 8, 0, 7, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes->data(), bytes->data() + 11), std::vector<uint8_t>(expected, expected + 11));
    EXPECT_EQ(Attr::getStringValue(node.getStringAttribute("Type", false), ""), "SLHistoricQuest");
    EXPECT_EQ(Attr::getStringValue(node.getStringAttribute("Id", false), ""), "Alvenia_Twice");
    EXPECT_EQ(Attr::getStringValue(node.getStringAttribute("EndDate", false), ""), GameDate(1910, 6, 22).toSaveText());

    SLHistoricQuest back(entry("Alvenia_Twice"));
    ASSERT_TRUE(back.load(node));
    EXPECT_EQ(back.Time, 7);
    EXPECT_EQ(back.Status, qsActive);
    EXPECT_EQ(GameDate::compare(back.EndDate, GameDate(1910, 6, 22)), 0);
    world.scripts.setGlobal("quest_back", back.ScriptParams);
    EXPECT_TRUE(world.truth("quest_back.count == 3 and quest_back.city == 'Halden' and quest_back.wide == 'Kühn ✓'"));
    EXPECT_TRUE(world.truth("quest_back.done == false and quest_back.inner.depth == 2 and quest_back.inner.yes == true"));
    EXPECT_FALSE(back.load(AttrHolder()));
}

TEST_F(QuestModel, TheNamedFormLoadsAndAMissingFieldLoadsAsZero)
{
    const AttrHolder node = AttrHolder::createObject("0");
    node.getIntAttribute("Time", true)->setValue(5);
    node.getIntAttribute("Status", true)->setValue(1);
    SLRandomQuest quest(entry("Bare"));
    ASSERT_TRUE(quest.load(node));
    EXPECT_EQ(quest.Time, 5);
    EXPECT_EQ(quest.Status, qsActive);

    const AttrHolder bare = AttrHolder::createObject("1");
    SLRandomQuest empty(entry("Bare"));
    ASSERT_TRUE(empty.load(bare));
    EXPECT_EQ(empty.Time, 0);
    EXPECT_EQ(empty.Status, qsInactive);
}
