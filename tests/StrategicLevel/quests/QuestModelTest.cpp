// The quest objects: their condition, their day, their save form.
#include "StrategicLevel/quests/SLQuest.h"
#include "engine/script/ScriptManager.h"
#include "../ParamsTree.h"

#include <gtest/gtest.h>

TEST(SLQuest, Placeholder)
{
    ScriptMgr::ScriptManager scripts;
    ParamsTree tree(R"(<object name="Quests"><object name="Alvenia_A"><string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/></object></object>)");
    SLHistoricQuest quest(tree.root()->findChild("Quests")->findChild("Alvenia_A"));
    EXPECT_EQ(quest.Date.year, 1910);
}
