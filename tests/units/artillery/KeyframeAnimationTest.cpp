/** @file KeyframeAnimationTest.cpp The keyframe animation of a gun with its parts: ports shown and hidden, refusals, loops. */
#include "units/commands/PlayAnimationKF.h"

#include "engine/command/CommandSave.h"
#include "support/LogCapture.h"

#include "units/artillery/ArtilleryTestSupport.h"

using namespace arttest;

namespace {

class GunAnimation : public GunBattle {
protected:
    TLBaseUnit* port(const TLBaseUnit& g, const char* name) const
    {
        for (TLBaseUnit* part : g.getSubUnits())
            if (part->getName().find(name) != std::string::npos) return part;
        return nullptr;
    }
    static Scene::MovableEncodedRO* model(const TLBaseUnit& u)
    {
        return dynamic_cast<Scene::MovableEncodedRO*>(u.getRenderObject());
    }
    /// An idle gun whose queue holds only what the test gives it (no idle command comes in between).
    TLArtilleryUnit* quietGun()
    {
        TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
        steps(3);
        g->clearAllQueues(true);
        g->getSecondQueue()->addCommand(new AICFrameDelay(100000));
        return g;
    }
};

struct PortCase {
    int animation;
    bool shell;  ///< the shell port shows
    bool ammo;   ///< the loose ammunition shows
};

TEST_F(GunAnimation, PropsAtPortsShowOnlyForTheirAnimations)
{
    TLArtilleryUnit* g = quietGun();
    TLBaseUnit* shell = port(*g, "DPort_Shell");
    TLBaseUnit* ammo = port(*g, "DPort_Ammo1");
    ASSERT_TRUE(shell && ammo);
    const PortCase cases[] = {{AnimationType::shoot, true, true},
                              {AnimationType::stay, false, true},
                              {AnimationType::walk, false, false},
                              {AnimationType::shoot, true, true}};
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.animation);
        g->queueAnimation(nullptr, c.animation);
        steps(1);
        EXPECT_EQ(shell->hasFlag(UF_VISIBLE), c.shell);
        EXPECT_EQ(ammo->hasFlag(UF_VISIBLE), c.ammo);
        // A prop that takes part plays the animation with the gun.
        EXPECT_EQ(shell->getMainQueue()->isExecuting("AICPlayAnimationKF") || !shell->getMainQueue()->isEmpty(), c.shell);
        steps(6);
    }
    // A hidden gun shows no shell either.
    g->setFlag(UF_VISIBLE | UF_ROOT_ONLY, false);
    g->queueAnimation(nullptr, AnimationType::shoot);
    steps(1);
    EXPECT_FALSE(shell->hasFlag(UF_VISIBLE));
}

TEST_F(GunAnimation, AnAnimationNoPartHasIsRefusedAndTheNextCommandStartsAtOnce)
{
    TLArtilleryUnit* g = quietGun();
    g->addCommand(new AICPlayAnimationKF(AnimationType::breath, true));  // no part has "breath"
    g->addCommand(new AICPlayAnimationKF(9999, true));                    // no such kind at all
    g->addCommand(new AICFrameDelay(5));
    g->getMainQueue()->update();
    ASSERT_EQ(g->getMainQueue()->size(), 1u);
    EXPECT_STREQ(g->getMainQueue()->getCurrentCommand()->getType(), "AICFrameDelay");
    EXPECT_TRUE(g->getMainQueue()->started);
}

TEST_F(GunAnimation, ALoopingWalkInAnOrBlockEndsWithItsPartnerAndThePoseHolds)
{
    TLArtilleryUnit* g = quietGun();
    auto* block = new CommandBlockOR;
    block->addCommand(new AICPlayAnimationKF(AnimationType::walk, true, true));
    block->addCommand(new AICFrameDelay(20));
    g->addCommand(block);
    steps(10);
    EXPECT_EQ(model(*g)->getTypeKey(), AnimationType::walk);
    EXPECT_FALSE(model(*g)->isPaused());
    steps(15);
    EXPECT_TRUE(g->getMainQueue()->isEmpty());
    EXPECT_TRUE(model(*g)->isPaused());
    const int frame = model(*g)->getFrame();
    steps(5);
    EXPECT_EQ(model(*g)->getFrame(), frame);
}

TEST_F(GunAnimation, KeepIfPlayingLetsARunningLoopGoOn)
{
    TLArtilleryUnit* g = quietGun();
    g->queueAnimation(nullptr, AnimationType::stay, true);
    steps(2);
    const float time = model(*g)->getTime();
    EXPECT_GT(time, 0.0f);
    // The same loop again, kept: it resumes where it is.
    g->clearAllQueues(true);
    EXPECT_TRUE(model(*g)->isPaused());
    g->queueAnimation(nullptr, AnimationType::stay, true, -1, true);
    g->getMainQueue()->update();
    EXPECT_FALSE(model(*g)->isPaused());
    EXPECT_FLOAT_EQ(model(*g)->getTime(), time);
    // Not kept: it starts again.
    g->clearAllQueues(true);
    g->queueAnimation(nullptr, AnimationType::stay, true);
    g->getMainQueue()->update();
    EXPECT_FLOAT_EQ(model(*g)->getTime(), 0.0f);
}

TEST_F(GunAnimation, AGunsAnimationLastsUntilItsPartsHaveFinishedAndNamesItsKind)
{
    TLArtilleryUnit* g = quietGun();
    auto* shoot = new AICPlayAnimationKF(AnimationType::shoot, true);
    std::string text;
    shoot->getFullType(text);
    EXPECT_EQ(text, "AICPlayAnimationKF: shoot");
    g->addCommand(shoot);
    g->getMainQueue()->update();
    ASSERT_EQ(g->getMainQueue()->getCurrentCommand(), shoot);
    EXPECT_EQ(shoot->getUnitState(), g->getUnitState());
    EXPECT_EQ(model(*g)->getTypeKey(), AnimationType::shoot);
    // Every part but the soldiers got its own animation; the soldiers theirs through their command.
    EXPECT_FALSE(mountOf(*g)->getMainQueue()->isEmpty());
    EXPECT_EQ(soldierAnimations.back(), AnimationType::shoot);
    for (int i = 0; i < 30 && !g->getMainQueue()->isEmpty(); ++i) steps(1);
    EXPECT_TRUE(g->getMainQueue()->isEmpty());
    EXPECT_TRUE(model(*g)->isFinished());
}

// An animation saved while it plays comes back with its kind, loop and parts: a loop plays on, a single one plays
// and ends with its parts, and one of a kind no longer known ends at its start, letting the next command run.
TEST_F(GunAnimation, ASavedAnimationPlaysOnOrEndsCleanlyWhenLoaded)
{
    struct Case {
        const char* name;
        int animation;
        bool loop;
        bool endsOnItsOwn;
    } cases[] = {{"a looping stay", AnimationType::stay, true, false},
                 {"a single shoot", AnimationType::shoot, false, true},
                 {"an unknown kind", 9999, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLArtilleryUnit* g = quietGun();
        g->addCommand(new AICPlayAnimationKF(c.animation, true, c.loop));
        g->addCommand(new AICFrameDelay(100000));
        steps(2);
        AttrHolder saved = AttrHolder::createObject("MainQueue");
        g->getMainQueue()->save(saved);
        g->getMainQueue()->clear(false, false);
        LogCapture log;
        ASSERT_TRUE(LoadCommandTree(saved, *g->getMainQueue())) << log.text();
        if (c.animation != 9999) {
            const auto* loaded = dynamic_cast<const AICPlayAnimationKF*>(g->getMainQueue()->getCurrentCommand());
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->getAnimationType(), c.animation);
            EXPECT_EQ(loaded->isLooping(), c.loop);
            EXPECT_TRUE(loaded->isWithSubUnits());
            steps(1);
            EXPECT_EQ(model(*g)->getTypeKey(), c.animation);
            EXPECT_FALSE(mountOf(*g)->getMainQueue()->isEmpty()) << "the parts play along";
        }
        for (int i = 0; i < 60 && g->getMainQueue()->isExecuting("AICPlayAnimationKF"); ++i) steps(1);
        EXPECT_EQ(!g->getMainQueue()->isExecuting("AICPlayAnimationKF"), c.endsOnItsOwn);
        if (c.endsOnItsOwn) {
            EXPECT_STREQ(g->getMainQueue()->getCurrentCommand()->getType(), "AICFrameDelay");
        }
        if (c.loop) {
            EXPECT_FALSE(model(*g)->isPaused());
        }
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        g->clearAllQueues(true);
    }
}

}  // namespace
