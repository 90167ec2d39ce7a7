/** @file TaskBlinkScriptTest.cpp The task-list button blinking from Lua over the battle HUD's own overlay. */
#include "HudTestSupport.h"

#include "../ScriptCallTable.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/script/ScriptFunction.h"

namespace {

class TaskBlinkScriptTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        functions = ScriptMgr::createScriptFunctions();
        hud = std::make_unique<BattleHud>(std::make_unique<HudBattleFace>());
        hud->createHud(false);
    }
    void TearDown() override
    {
        queues.reset();
        functions.clear();
        HudFixture::TearDown();
    }
    std::string material() const { return registry->getElement("tl_left_question_btn")->getMaterialName(); }
    /// The queue's commands run one game step each (the delays take their seconds of steps).
    void runSteps(int steps)
    {
        for (int i = 0; i < steps; ++i) queues->update();
    }

    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::unique_ptr<CommonCmdQueueManager> queues = std::make_unique<CommonCmdQueueManager>();
};

TEST_F(TaskBlinkScriptTest, TheButtonBlinksUntilItIsStoppedAndQueuedCyclesAddUp)
{
    lua_State* L = scripts->getState();
    const std::string before = material();
    // Stopping a blink that never started leaves the button as it is.
    scripttest::eval(L, "set_tasks_question_blink(false)");
    EXPECT_EQ(material(), before);
    EXPECT_FALSE(queues->getQueue("__TasksBlink"));
    scripttest::check(L, {{"set_tasks_question_blink(1)", "error: bad argument #1 to `set_tasks_question_blink'"}});

    scripttest::eval(L, "set_tasks_question_blink(true)");
    AbstractCmdQueue* queue = queues->getQueue("__TasksBlink");
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->size(), 400u) << "100 cycles of four commands";
    scripttest::eval(L, "set_tasks_question_blink(true)");
    EXPECT_EQ(queue->size(), 800u);
    runSteps(1);
    EXPECT_EQ(material(), "tl_left_question_btn_hl");
    const int half = int(0.5f / GameTimerManager::getStepLength()) + 2;
    runSteps(half);
    EXPECT_EQ(material(), "tl_left_question_btn_dn");
    runSteps(half);
    EXPECT_EQ(material(), "tl_left_question_btn_hl");
    scripttest::eval(L, "set_tasks_question_blink(false)");
    EXPECT_EQ(material(), "tl_left_question_btn");
    EXPECT_FALSE(queues->getQueue("__TasksBlink"));
    // Every look of the blinking button is one the HUD's materials draw (a missing one leaves the button blank).
    for (const char* look : {"tl_left_question_btn", "tl_left_question_btn_hl", "tl_left_question_btn_dn"})
        EXPECT_NE(materials->getMaterial(look), nullptr) << look;
}

}  // namespace
