/** @file VerboseClassesTest.cpp The levels scripts set for the game's classes reach the game's own objects. */
#include "core/diag/VerboseLevels.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/script/ScriptManager.h"
#include "render/objects/SkinnedRenderObject.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticlevel/areas/ArrangeArea.h"
#include "tacticlevel/hud/TLRightPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Runs script lines through the debug manager's functions, as a mission or debug script does.
class VerboseClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(debug.baseLevel, 0);
        debug.registerScriptFunctions(scripts.getState());
    }
    void run(const std::string& code) { ASSERT_EQ(scripts.doString(code), 0) << code; }

    DebugManager& debug = DebugManager::getInstance();
    ScriptMgr::ScriptManager scripts;
};

}  // namespace

// Each class's default level, set by its script function, reaches an object of the class made as the game makes it,
// and goes again with the default (levels stay for the life of the process: each case puts its level back).
TEST_F(VerboseClasses, AClassDefaultSetByScriptReachesTheGamesObjectsOfThatClass)
{
    CommonCmdQueueManager queues;
    AbstractCmdQueue* queue = queues.createQueue("verbose_q");
    TLArrangeArea area;
    TLMainWarAI warAI(nullptr, 0);
    TLRPEmptyState state;
    Scene::SkinnedRenderObject figure(nullptr, {}, 1.0f, false);
    const struct {
        const char* className;
        const VerboseObject* object;
    } cases[] = {
        {"CommonCmdQueueManager", &queues}, {"AbstractCmdQueue", queue},      {"TLArrangeArea", &area},
        {"TLWarAI", &warAI},                {"SBPBaseState", &state},          {"MovableEncodedRO", &figure},
        {"SkinnedRenderObject", &figure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        ASSERT_NE(c.object, nullptr);
        ASSERT_NE(debug.registry(c.className), nullptr);
        EXPECT_TRUE(debug.registry(c.className)->matches(*c.object)) << "bound to its class";
        EXPECT_EQ(debug.verboseLevel(c.object), 0);
        run(std::string(c.className) + "_setDefaultVerboseLevel(2)");
        EXPECT_EQ(debug.verboseLevel(c.object), 2);
        run(std::string(c.className) + "_setDefaultVerboseLevel(0)");
        EXPECT_EQ(debug.verboseLevel(c.object), 0);
    }
    // A class's registry matches nothing of another class.
    EXPECT_FALSE(debug.registry("TLWarAI")->matches(area));
    EXPECT_FALSE(debug.registry("SkinnedRenderObject")->matches(*queue));
}

// The class-specific functions: a named queue of the common manager by its name, an area by its war type or its
// name; switched off again, the objects are quiet.
TEST_F(VerboseClasses, ANamedQueueAndAnAreaByItsTypeOrNameTakeTheLevelsTheirFunctionsSet)
{
    CommonCmdQueueManager queues;
    AbstractCmdQueue* named = queues.createQueue("verbose_named");
    AbstractCmdQueue* other = queues.createQueue("verbose_other");
    run("AbstractCmdQueue_setPassableCommonQueue('verbose_named', true)");
    EXPECT_EQ(debug.verboseLevel(named), 1);
    EXPECT_EQ(debug.verboseLevel(other), 0);
    run("AbstractCmdQueue_setPassableCommonQueue('no_such_queue', true)");  // nothing to find: nothing changes
    EXPECT_EQ(debug.verboseLevel(other), 0);
    run("AbstractCmdQueue_setPassableCommonQueue('verbose_named', false)");
    EXPECT_EQ(debug.verboseLevel(named), 0);

    TLArrangeArea area;
    area.setName("verbose_area");
    area.setWarType("verbose_attack");
    run("TLArrangeArea_setTypePassable('verbose_attack', true)");
    EXPECT_EQ(debug.verboseLevel(&area), 1);
    run("TLArrangeArea_setTypePassable('verbose_attack', false)");
    EXPECT_EQ(debug.verboseLevel(&area), 0);
    run("TLArrangeArea_setVerboseLevel('verbose_area', 2)");
    EXPECT_EQ(debug.verboseLevel(&area), 1) << "a named area reports at least 1";
    run("TLArrangeArea_setVerboseLevel('verbose_area', 0)");
    EXPECT_EQ(debug.verboseLevel(&area), 0);
}
