/** @file PlayAnimationTest.cpp The play-animation command: single, looping, continued, frozen on removal, and ended on a missing clip. */
#include "units/commands/PlayAnimation.h"

#include "engine/command/CommandBlocks.h"
#include "units/infantry/InfantryTestSupport.h"

using namespace infantrytest;

namespace {

// The tests drive one unit by hand instead of stepping the whole battle, so an update count can be
// compared directly with the length of a clip.
class PlayAnimation : public Infantry {
protected:
    Scene::SkinnedContainerRO* figures(TLBaseUnit* unit) const
    {
        // Gives null for a unit whose render object is not a skinned one.
        return dynamic_cast<Scene::SkinnedContainerRO*>(unit->getRenderObject());
    }
    /// Updates the unit alone (its queues and figures), as its squad's step does.
    int stepsUntilEmpty(TLBaseUnit* unit, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            // The queue goes before the figures, as the counts in the tests depend on it: a
            // command sees the end of its clip one update after the figures have reached it.
            unit->getMainQueue()->update();
            unit->getRenderObject()->update();
            if (unit->getMainQueue()->isEmpty()) return i;
        }
        // The limit ran out with a command still in the queue. For a loop this is the expected
        // answer.
        return -1;
    }
};

}  // namespace

TEST_F(PlayAnimation, ASingleAnimationEndsWithItsClipAndALoopOnlyWhenASiblingEnds)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    // Takes out whatever the new soldier was given at his creation, otherwise the queue would not
    // become empty when the tested command ends.
    man->getMainQueue()->clear(false, false);
    // The arguments are the kind, whether it loops, the start frame (-1 for none given) and
    // whether a clip already playing may go on.
    man->addCommand(new AICPlayAnimation(AnimationType::shoot, false, -1, false));
    // shoot lasts 6 frames: the command ends on the update after the figures reach the end.
    const int steps = stepsUntilEmpty(man, 40);
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 8);

    man->addCommand(new AICPlayAnimation(AnimationType::stay, true, -1, false));
    EXPECT_EQ(stepsUntilEmpty(man, 60), -1) << "a lone loop never ends";
    // The loop would stay in front for ever, so it has to be removed before the block can run.
    man->getMainQueue()->clear(false, false);

    // An OR block ends as soon as one of its commands does. The loop never ends by itself, so the
    // delay of 5 frames decides and the count is exactly 5.
    auto* block = new CommandBlockOR();
    block->addCommand(new AICPlayAnimation(AnimationType::walk, true, -1, false));
    block->addCommand(new AICFrameDelay(5));
    man->addCommand(block);
    // Set away from 1 so that the reset on removal can be seen.
    figures(man)->setSpeed(2.0f);
    EXPECT_EQ(stepsUntilEmpty(man, 20), 5) << "the loop ends with its sibling";
    EXPECT_TRUE(figures(man)->isPaused()) << "its pose is frozen";
    EXPECT_FLOAT_EQ(figures(man)->getSpeed(), 1.0f) << "and the speed factor is 1 again";
}

TEST_F(PlayAnimation, KeepIfPlayingContinuesTheSameClipOfTheSamePostureOnly)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    man->getMainQueue()->clear(false, false);
    auto* figs = figures(man);
    man->addCommand(new AICPlayAnimation(AnimationType::run, false, -1, true));
    // Four single updates, which take the run into its middle. The return value does not matter
    // here.
    for (int i = 0; i < 4; ++i) stepsUntilEmpty(man, 1);
    // Removal freezes the figures but keeps their time, and that is what the next command can pick
    // up.
    man->getMainQueue()->clear(false, false);
    const float time = figs->getTime();
    ASSERT_GT(time, 0.0f);
    man->addCommand(new AICPlayAnimation(AnimationType::run, false, -1, true));
    // The queue alone is updated, not the figures. Their time therefore stands still, and an equal
    // value means that the clip was neither restarted nor moved on.
    man->getMainQueue()->update();
    EXPECT_FLOAT_EQ(figs->getTime(), time) << "the running cycle goes on where it was";
    EXPECT_FALSE(figs->isPaused());
    man->getMainQueue()->clear(false, false);

    struct Case {
        const char* what;
        bool finishFirst;
        int state;
    } cases[] = {{"an ended clip starts again", true, UnitState::STAND}, {"another posture starts again", false, UnitState::LYING}};
    // Both rows play the walk, remove it and ask for it again with keep-if-playing set. The first
    // lets it run out within 40 updates; the second stops after 3 and changes the posture in
    // between. Either way the clip has to start at 0.
    for (const Case& c : cases) {
        man->getMainQueue()->clear(false, false);
        TLSkinnedUnit* skinned = man;
        // The base version is named so that the posture changes at once, without the soldier's own
        // handling of a stance request.
        skinned->TLSkinnedUnit::setUnitState(UnitState::STAND);
        man->addCommand(new AICPlayAnimation(AnimationType::walk, false, -1, true));
        stepsUntilEmpty(man, c.finishFirst ? 40 : 3);
        man->getMainQueue()->clear(false, false);
        skinned->TLSkinnedUnit::setUnitState(c.state);
        man->addCommand(new AICPlayAnimation(AnimationType::walk, false, -1, true));
        man->getMainQueue()->update();
        EXPECT_FLOAT_EQ(figs->getTime(), 0.0f) << c.what;
        EXPECT_EQ(figs->getStateKey(), c.state) << c.what;
    }
}

// On removal a command freezes the figures and resets their speed only while they still show its
// own clip. Without that check, clearing the old command would stop the walk that has since taken
// over.
TEST_F(PlayAnimation, RemovalAfterAnotherAnimationStartedLeavesTheFiguresAlone)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    man->getMainQueue()->clear(false, false);
    auto* first = new AICPlayAnimation(AnimationType::stay, true, -1, false);
    man->addCommand(first);
    man->getMainQueue()->update();
    // Another command switches the figures to the walk meanwhile.
    figures(man)->play(UnitState::STAND, AnimationType::walk, -1, 1);
    // Neither the normal 1 nor a round value, so a reset by the removed command would show up at
    // once.
    figures(man)->setSpeed(1.7f);
    man->getMainQueue()->clear(false, false);
    EXPECT_FALSE(figures(man)->isPaused());
    EXPECT_FLOAT_EQ(figures(man)->getSpeed(), 1.7f);
}

TEST_F(PlayAnimation, AMissingClipEndsAtOnceWithOneWarningNamingTheUnitAndTheState)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    man->getMainQueue()->clear(false, false);
    // Must exist before the first command runs, as the warning comes with the first attempt.
    LogCapture log;
    const int before = playing(man);
    // The first round asks for a loop and the other two for a single run. All three end after one
    // update, but only the first writes a warning, as the repeats share its description, posture
    // and kind.
    for (int i = 0; i < 3; ++i) {
        man->addCommand(new AICPlayAnimation(AnimationType::jump_trench, i == 0, -1, false));
        EXPECT_EQ(stepsUntilEmpty(man, 5), 1) << "a loop of a missing clip ends too";
    }
    EXPECT_EQ(log.count("WARNING"), 1u) << "one warning per description, posture and kind";
    EXPECT_TRUE(log.contains("\"jump_trench\" in state STAND", "WARNING"));
    EXPECT_TRUE(log.contains(man->getName(), "WARNING"));
    EXPECT_EQ(playing(man), before) << "nothing was played";

    // A posture without its own clip plays the standing one.
    man->TLSkinnedUnit::setUnitState(UnitState::TRENCH);
    // More than one update shows that a clip really plays, and the unchanged warning count shows
    // that falling back to the standing clip is not reported.
    man->addCommand(new AICPlayAnimation(AnimationType::shoot, false, -1, false));
    EXPECT_GT(stepsUntilEmpty(man, 20), 1);
    EXPECT_EQ(log.count("WARNING"), 1u);

    // A unit without figures ends the command on its first update; "no animation" (−1) says nothing.
    TestUnit* plain = unit(UnitType::soldier, {0, 0, 0}, 0);
    plain->getMainQueue()->clear(false, false);
    // On a soldier with figures this loop would never end. Here one update is enough for it and
    // for the command behind it, and neither adds a warning.
    plain->getMainQueue()->addCommand(new AICPlayAnimation(AnimationType::stay, true, -1, false));
    plain->getMainQueue()->addCommand(new AICPlayAnimation(-1, false, -1, false));
    EXPECT_FALSE(plain->getMainQueue()->update());
    EXPECT_EQ(log.count("WARNING"), 1u);
}

TEST_F(PlayAnimation, TheFullTypeNamesTheKindAndTheStartFrame)
{
    std::string text;
    // The commands are made without a unit and never run, so the text comes from their arguments
    // alone. The loop and keep settings do not appear in it.
    AICPlayAnimation(AnimationType::stay, true, -1, false).getFullType(text);
    EXPECT_EQ(text, "AICPlayAnimation: stay v -1");
    // Cleared so that the second comparison sees nothing left over from the first.
    text.clear();
    AICPlayAnimation(AnimationType::lie_to_trench, false, 2, false).getFullType(text);
    EXPECT_EQ(text, "AICPlayAnimation: lie_to_trench v 2");
}

namespace {

/// The riflemen's description names their lie-down by a kind that does not exist.
class MisnamedClip : public PlayAnimation {
protected:
    std::string description(const Row& row) const override
    {
        // Takes the normal text and changes one name in the riflemen's row. The other rows stay as
        // they are, so the gunners can serve as the comparison in the test.
        std::string text = PlayAnimation::description(row);
        const std::string right = "<object name=\"stand_to_lie\">";
        if (row.name == "riflemen")
            if (const size_t at = text.find(right); at != std::string::npos) text.replace(at, right.size(), "<object name=\"stand_to_lei\">");
        return text;
    }
};

}  // namespace

TEST_F(MisnamedClip, ASoldierWhoseDescriptionMisnamesHisLieDownLiesDownAtOnceAndTheDataIsNamed)
{
    // Must come before the soldier is made, because the error about the unknown kind is written
    // during his creation.
    LogCapture log;
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    EXPECT_TRUE(log.contains("AnimationType: stand_to_lei", "ERROR")) << "the description's unknown kind";
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AISoldierCommands::AICChangeState(UnitState::LYING));
    // The limit of 10 is shorter than the 12 frames of the real clip, so a soldier who waited for
    // it would return -1 and fail the lower bound.
    const int taken = stepsUntilEmpty(man, 10);
    EXPECT_GE(taken, 1);
    EXPECT_LE(taken, 2) << "no clip to wait for";
    EXPECT_EQ(man->getUnitState(), UnitState::LYING);
    EXPECT_EQ(log.count("WARNING"), 1u);
    // The error names the misspelt kind in the data, and the warning names the kind the command
    // looked for. Together they lead from the missing movement to its cause.
    EXPECT_TRUE(log.contains("\"stand_to_lie\" in state STAND", "WARNING"));

    // The other rows lie down with their clip.
    TLManUnit* gunner = soldier("gunners", 0, {300, 0, -100});
    gunner->getMainQueue()->clear(false, false);
    gunner->addCommand(new AISoldierCommands::AICChangeState(UnitState::LYING));
    // The lower bound is set against the 1 or 2 updates of the riflemen: here the new posture has
    // to wait for the clip.
    EXPECT_GT(stepsUntilEmpty(gunner, 40), 10) << "stand_to_lie lasts 12 frames";
    EXPECT_EQ(gunner->getUnitState(), UnitState::LYING);
}
