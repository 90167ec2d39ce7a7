// The unit debugger's play-all command: the steps it lays out when it starts.
#include "debug/unitdebugger/PlayAllAnimations.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/PlayAnimation.h"
#include "units/graphics/TLSkinnedUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using UnitDebuggerCommands::AICPlayAllAnimations;
using UnitDebuggerCommands::CmdSelectListLine;

namespace {

/// The sub-queue's steps as short words: "state", "select i", "scroll i", "play type/variant".
std::vector<std::string> stepsOf(AICPlayAllAnimations& command)
{
    std::vector<std::string> out;
    AbstractCmdQueue* steps = command.getQueue(false);
    // With no sub-queue the list is empty, the same as for a sub-queue without steps; the check
    // made before the start relies on this.
    if (!steps) return out;
    for (AbstractCommand* step : steps->commands) {
        // Both known step types are told apart by cast, and whatever is neither comes out as
        // "state". A new kind of step would therefore read as "state" here until it gets its own
        // branch.
        if (auto* line = dynamic_cast<CmdSelectListLine*>(step))
            out.push_back((line->getAction() == CmdSelectListLine::Select ? "select " : "scroll ") + std::to_string(line->getLine()));
        else if (auto* play = dynamic_cast<AICPlayAnimation*>(step))
            out.push_back("play " + std::to_string(play->animationType) + "/" + std::to_string(play->startFrame) +
                          (play->loop ? " loop" : ""));
        else
            out.push_back(std::string("state"));
    }
    return out;
}

}  // namespace

TEST(PlayAllAnimations, LaysOutPostureLineScrollAndAnimationPerEntryThenStands)
{
    // The second and third numbers come back as the type and variant of "play 4/1". The first two
    // entries share their first number, and each still gets its own "state" step.
    const std::vector<AnimationEntry> entries = {{0, 4, 0}, {0, 4, 1}, {2, 7, 0}};
    // The repeat count multiplies the play step alone. Three entries at repeat 1 give 3 * 4 + 1 =
    // 13 steps, at repeat 2 they give 3 * 5 + 1 = 16, the last one being the closing "state".
    const struct {
        int repeat;
        std::vector<std::string> want;
    } cases[] = {
        {1, {"state", "select 0", "scroll 0", "play 4/0", "state", "select 1", "scroll 1", "play 4/1", "state", "select 2",
             "scroll 2", "play 7/0", "state"}},
        {2, {"state", "select 0", "scroll 0", "play 4/0", "play 4/0", "state", "select 1", "scroll 1", "play 4/1", "play 4/1",
             "state", "select 2", "scroll 2", "play 7/0", "play 7/0", "state"}},
    };
    for (const auto& c : cases) {
        AICPlayAllAnimations command(entries, c.repeat);
        EXPECT_STREQ(command.getType(), "AICPlayAllAnimations");
        // Nothing is laid out before the start, and other events change nothing.
        EXPECT_EQ(command.onEvent(CmdEventAdded), CmdResultRunning);
        EXPECT_TRUE(stepsOf(command).empty());
        EXPECT_EQ(command.onEvent(CmdEventStarted), CmdResultRunning);
        EXPECT_EQ(stepsOf(command), c.want) << "repeat " << c.repeat;
    }
    // No entries: the standing step alone.
    AICPlayAllAnimations none({}, 1);
    none.onEvent(CmdEventStarted);
    EXPECT_EQ(stepsOf(none), std::vector<std::string>{"state"});
}

TEST(PlayAllAnimations, AListStepWithoutItsListFinishesWithoutTouchingAnything)
{
    // No list of this name is set up, so the step has nothing to select in. It must still return
    // 1, or a queue would wait on it for ever.
    CmdSelectListLine step("NoSuchList", CmdSelectListLine::Select, 3);
    EXPECT_EQ(step.update(), 1);
    EXPECT_STREQ(step.getType(), "CmdCallFunctionGeneral1");
}
