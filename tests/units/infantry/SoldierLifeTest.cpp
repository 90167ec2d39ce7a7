/** @file SoldierLifeTest.cpp Idling and looking around, damage by kind, the fall by what killed him, the gas mask, binoculars, removal. */
#include "units/infantry/commands/SoldierCommands.h"

#include "engine/command/CommandSave.h"
#include "support/LogCapture.h"
#include "units/core/UnitTechnology.h"

#include "units/infantry/InfantryTestSupport.h"

using namespace infantrytest;
using namespace AISoldierCommands;

namespace {

// Builds on the infantry fixture with the computer players' warAI switched off. A test sends a man
// a hand-made DamageInfo or puts a command into his queue, then moves the battle on with steps()
// and reads back his flags, his queued commands and the clip he plays. What the hit itself does is
// checked before the first step, what the commands do after it.
class SoldierLife : public Infantry {
protected:
    void SetUp() override
    {
        Infantry::SetUp();
        // Runs after the base SetUp, so it acts on the players as that leaves them.
        for (auto& player : host.players) player->warAI = false;
    }
    // Sets the kind, the loss of health and the source; the other fields keep what DamageInfo
    // gives them. The source matters for blasts, because the man is thrown away from it.
    DamageInfo damage(int kind, float amount, const Vector3& from = {100, 0, 0})
    {
        DamageInfo d;
        d.kind = kind;
        d.healthDamage = amount;
        d.source = from;
        return d;
    }
    /// Steps until the soldier has fallen; the steps taken, −1 past the limit.
    int untilFallen(TLBaseUnit* man, int limit)
    {
        // A step is taken before the flag is read, so a man who had already fallen gives 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (man->hasFlag(UF_DEAD_AND_FALLED)) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SoldierLife, IdleMenStandAboutLookAroundAndMarkTheirSquadUntilOneIsGivenWork)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 3);
    steps(2);
    // rfind from position 0 can match only at the very start, so this asks for a command path that
    // begins with AICStayAtPlace and lets any child command follow it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(running(man(squad, i)).rfind("AICStayAtPlace", 0), 0u) << i;
    EXPECT_TRUE(squad->hasFlag(UF_NO_TASKS));
    EXPECT_TRUE(squad->hasFlag(UF_ROOT_ONLY));
    EXPECT_GT(routes.footprintsLaid(), 0) << "standing men mark the path map";

    // Over many idle loops about half of them turn the man first; the idle animation follows within half a second.
    int turns = 0, loops = 0;
    TLManUnit* idler = man(squad, 0);
    // Both loops advance i, so the watch stays at about 600 steps, 20 seconds of game time,
    // however many of them go into turning. The inner loop uses up the rest of a turn, so that one
    // turn is counted once and not once a step.
    for (int i = 0; i < 600; ++i) {
        const Quaternion before = idler->getRotation();
        steps(1);
        if (idler->getMainQueue()->isExecuting("AICRotateTo")) {
            ++turns;
            while (idler->getMainQueue()->isExecuting("AICRotateTo") && i < 600) steps(1), ++i;
        }
        // Adds one for each step on which the idle animation is seen running directly under the
        // stay command, so a single clip can add many.
        if (running(idler) == "AICStayAtPlace.AICPlayAnimation") ++loops;
        (void)before;
    }
    EXPECT_GT(turns, 3);
    EXPECT_GT(loops, 10);

    TLTarget order;
    order.setPoint({100, 0, -500});
    // The order goes to one man of three, yet the flag that clears is the squad's: it holds only
    // while nobody in the squad has work.
    ASSERT_TRUE(man(squad, 1)->giveOrder(order));
    EXPECT_FALSE(squad->hasFlag(UF_NO_TASKS)) << "his stay command's removal clears the idle flags";
}

// A saved battle writes each soldier's queue by its commands' type names; loading makes them again by those names.
TEST_F(SoldierLife, AManStandingAboutStandsAboutAgainWhenHisSavedQueueIsLoaded)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 2);
    TLManUnit* idler = man(squad, 0);
    steps(2);
    ASSERT_TRUE(idler->getMainQueue()->isExecuting("AICStayAtPlace"));
    // The queue is written to an attribute tree in memory, so the test needs no save file.
    AttrHolder saved = AttrHolder::createObject("MainQueue");
    idler->getMainQueue()->save(saved);

    LogCapture log;
    // The tree is loaded into the queue it was saved from. The front command must then be the stay
    // command again, with no error logged on the way.
    ASSERT_TRUE(LoadCommandTree(saved, *idler->getMainQueue())) << log.text();
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    ASSERT_FALSE(idler->getMainQueue()->isEmpty());
    EXPECT_EQ(std::string(idler->getMainQueue()->commands.front()->getType()), "AICStayAtPlace");
    // Measured after loading and before the first step, so a stay command that came back with
    // another place would show as a walk away from here.
    const Vector3 at = idler->getPosition();
    steps(3);
    EXPECT_TRUE(idler->getMainQueue()->isExecuting("AICStayAtPlace")) << running(idler);
    EXPECT_LT((idler->getPosition() - at).length(), 0.01f) << "he stays where he stood";
}

TEST_F(SoldierLife, EachKindOfDeathHasItsFall)
{
    // The two blasts differ in amount alone: 1000 is ten times his health of 100 and plays the
    // explosion fall, while 200, twice his health, also kills but plays the bullet fall. Fire
    // needs an amount of only 1.
    struct Case {
        const char* what;
        int kind;
        float amount;
        int fall;
        int frames;  ///< of its clip
    } cases[] = {
        {"a bullet", DAMAGE_SHOT, 200.0f, AnimationType::death_by_bullet_stand, 15},
        {"gas", DAMAGE_GAS, 200.0f, AnimationType::death_by_gas, 15},
        {"fire", DAMAGE_FIRE, 1.0f, AnimationType::death_by_fire_stand, 15},
        {"a blast of 10 times his health", DAMAGE_EXPLOSION, 1000.0f, AnimationType::death_by_explo, 20},
        {"a small blast", DAMAGE_EXPLOSION, 200.0f, AnimationType::death_by_bullet_stand, 15},
    };
    // Each case gets a fresh man 100 further along x, so none stands where the last one fell.
    float x = 100.0f;
    for (const Case& c : cases) {
        TLManUnit* man = soldier("riflemen", 1, {x, 0, -100});
        x += 100.0f;
        steps(1);
        man->hit(damage(c.kind, c.amount));
        ASSERT_TRUE(man->isDead()) << c.what;
        std::vector<int> animations;
        int fell = -1;
        for (int i = 1; i <= 120 && fell < 0; ++i) {
            steps(1);
            // A clip is recorded only when it differs from the last one, and the fallen flag is
            // read after that, so the last entry is the clip that was playing on the step he fell.
            if (animations.empty() || animations.back() != playing(man)) animations.push_back(playing(man));
            if (man->hasFlag(UF_DEAD_AND_FALLED)) fell = i;
        }
        // Which way a burning man goes is random, so the clips seen decide what is expected. A man
        // who ran first falls later than his clip's 15 frames, and the frame check is left out for
        // him.
        if (c.kind == DAMAGE_FIRE && std::find(animations.begin(), animations.end(), AnimationType::run_burning) != animations.end()) {
            // Half the burning men run first, then fall running.
            EXPECT_EQ(animations.back(), AnimationType::death_by_fire_run) << c.what;
        } else {
            EXPECT_EQ(animations.back(), c.fall) << c.what;
            // Clips advance one frame a step, so the step of the fall gives the clip's length: 13
            // to 17 steps pass for 15 frames, 18 to 22 for 20.
            EXPECT_NEAR(fell, c.frames, 2) << c.what;
        }
    }
}

TEST_F(SoldierLife, ABlastThrowsTheManAwayForExactlyAsLongAsItsAnimationPlays)
{
    TLManUnit* man = soldier("riflemen", 1, {100, 0, -100});
    steps(1);
    // The source is 100 to his left at the same z, so the throw runs along +x and x alone measures
    // it.
    man->hit(damage(DAMAGE_EXPLOSION, 1000.0f, {0, 0, -100}));
    // Taken after the hit but before any step, so the distance covers just the flight made during
    // the steps.
    std::vector<float> xs{man->getPosition().x};
    const int fell = untilFallen(man, 100);
    ASSERT_GT(fell, 0);
    const float thrown = man->getPosition().x - xs[0];
    // Two units a step away from the blast while the 20-frame animation plays.
    EXPECT_NEAR(thrown, 2.0f * 20.0f, 4.0f);
    // A flight tied to anything longer than the clip would carry him on during these 30 steps.
    steps(30);
    EXPECT_FLOAT_EQ(man->getPosition().x, xs[0] + thrown) << "no flight after the fall";
}

TEST_F(SoldierLife, FireKillsAtOnceGasHalfTheTimeAndAMaskSavesFromIt)
{
    TLManUnit* burnt = soldier("riflemen", 1, {100, 0, -100});
    steps(1);
    burnt->hit(damage(DAMAGE_FIRE, 0.5f));
    EXPECT_TRUE(burnt->isDead()) << "fire of any amount";

    // At even odds about 8 of the 16 die. The bounds accept 3 to 13 deaths, which leaves room for
    // chance but fails if all die or all live.
    int killed = 0, masked = 0;
    for (int i = 0; i < 16; ++i) {
        TLManUnit* man = soldier("riflemen", 1, {100.0f + 40.0f * float(i), 0, -300});
        man->hit(damage(DAMAGE_GAS, 1.0f));
        if (man->isDead()) {
            ++killed;
        } else {
            ++masked;
            // Looked for before any step: the hit itself has to queue the mask command.
            EXPECT_TRUE(man->getMainQueue()->findCommandInTree("AICUseGasMask"));
            steps(1);
            EXPECT_TRUE(man->hasFlag(UF_GAS_MASK)) << "the mask counts from its first frame";
            // The same dose that kills about half of the unmasked men, given while the putting-on
            // animation has barely begun.
            man->hit(damage(DAMAGE_GAS, 1.0f));
            EXPECT_FALSE(man->isDead()) << "masked";
        }
    }
    EXPECT_GT(killed, 2);
    EXPECT_GT(masked, 2);
}

TEST_F(SoldierLife, TakingTheMaskOffLeavesHimUnprotectedFromTheFirstFrame)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    // Drops the idle command, so the mask command does not have to wait behind it.
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AICSoldierGasMask(true));
    // Ends when the mask command is gone from the queue; the limit of 120 steps leaves room beyond
    // the 88 frames of the animation.
    for (int i = 0; i < 120 && man->getMainQueue()->findCommandInTree("AICUseGasMask"); ++i) steps(1);
    EXPECT_TRUE(man->hasFlag(UF_GAS_MASK));
    EXPECT_TRUE(man->getGasMask()->isVisible()) << "the mask is shown after its 88 frames";
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AICSoldierGasMask(false));
    steps(1);
    // Protection and looks change at different moments. Taking the mask off clears the flag on the
    // first frame, while the model stays visible until the animation is through, so neither can
    // stand in for the other.
    EXPECT_FALSE(man->hasFlag(UF_GAS_MASK));
    EXPECT_TRUE(man->getGasMask()->isVisible()) << "still on his face while the animation plays";
}

// A campaign withholds the mask from a nation whose science has not brought it poison gas, whether the mask is
// ordered or the gas itself calls for it; the nation that has the science, and any battle of its own, put it on.
TEST_F(SoldierLife, TheMaskGoesOnOnlyForANationThatHasTheScienceOfPoisonGas)
{
    std::vector<std::pair<int, std::string>> asked;
    // Player 0 has every technology and the others have none. The questions are written down too,
    // so the test can check who was asked about and for what.
    unitenv::setTechnologyQuery([&asked](int player, const std::string& technology) {
        asked.emplace_back(player, technology);
        return player == 0;
    });
    // Clears the query even when an ASSERT leaves the test early. It is declared after the list of
    // questions and so destroyed before it, which means the query never outlives the vector it
    // refers to.
    struct Reset {
        ~Reset() { unitenv::setTechnologyQuery(nullptr); }
    } reset;
    const struct {
        int player;
        bool masked;
    } cases[] = {{0, true}, {1, false}};
    float x = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player));
        TLManUnit* man = soldier("riflemen", c.player, {x, 0, -100});
        ASSERT_NE(man, nullptr);
        man->getMainQueue()->clear(false, false);
        // Emptied after the soldier is made, so the first entry is a question raised by the mask
        // command and not by his creation.
        asked.clear();
        man->addCommand(new AICSoldierGasMask(true));
        steps(1);
        EXPECT_EQ(man->hasFlag(UF_GAS_MASK), c.masked);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), std::make_pair(c.player, std::string("Tech_WarPoisonGas")));
        // Waits for the animation to finish, since the model is shown at its end. If a refused
        // command has already left the queue, no step is taken.
        for (int i = 0; i < 120 && man->getMainQueue()->findCommandInTree("AICUseGasMask"); ++i) steps(1);
        EXPECT_EQ(man->getGasMask()->isVisible(), c.masked);
        x += 60.0f;
    }
    // Gas without the science: a man who lives through it has no mask to put on, and the next gas may kill him.
    int unmaskedSurvivors = 0;
    // The same gas as in the test with masks, but here no order is given: the hit itself would
    // call for the mask, and player 1 must be refused on that path as well.
    for (int i = 0; i < 16; ++i) {
        TLManUnit* man = soldier("riflemen", 1, {100.0f + 40.0f * float(i), 0, -300});
        man->hit(damage(DAMAGE_GAS, 1.0f));
        if (man->isDead()) continue;
        steps(1);
        // With the science the flag is set after this one step.
        EXPECT_FALSE(man->hasFlag(UF_GAS_MASK));
        ++unmaskedSurvivors;
    }
    EXPECT_GT(unmaskedSurvivors, 0);
    // Without a campaign nothing is withheld.
    unitenv::setTechnologyQuery(nullptr);
    // Player 1 again, who was refused above, so the missing query is what makes the difference.
    TLManUnit* alone = soldier("riflemen", 1, {100, 0, -500});
    alone->getMainQueue()->clear(false, false);
    alone->addCommand(new AICSoldierGasMask(true));
    steps(1);
    EXPECT_TRUE(alone->hasFlag(UF_GAS_MASK));
}

TEST_F(SoldierLife, AFlamerNeverDiesTheGasOrThePlainBlastDeath)
{
    for (int i = 0; i < 6; ++i) {
        TLManUnit* flamer = soldier("flamers", 1, {100.0f + 50.0f * float(i), 0, -100});
        steps(1);
        flamer->hit(damage(i % 2 ? DAMAGE_GAS : DAMAGE_EXPLOSION, 200.0f));
        // A hit he lives through is followed by a plain kill, so each of the six is dead when his
        // last hit is read. Even numbers get the blast and odd ones the gas, and neither kind may
        // remain as the recorded cause.
        if (!flamer->isDead()) flamer->kill(false);
        const int kind = flamer->getLastHit().kind;
        EXPECT_TRUE(kind == DAMAGE_FIRE || kind == DAMAGE_SHOT) << kind;
    }
}

TEST_F(SoldierLife, AnOfficersLookRaisesHisSquadsViewAndADyingOneDoesNotLowerHisBinoculars)
{
    TLManSquad* squad = men("officers", 0, {100, 0, -100}, 1);
    TLManUnit* officer = man(squad, 0);
    const float radius = squad->getViewRadius();
    officer->getMainQueue()->clear(false, false);
    officer->addCommand(new AICOfficerBinocular());
    steps(15);
    EXPECT_FLOAT_EQ(squad->getViewRadius(), radius * 1.5f);
    // Removing the command has to undo the raised radius. If it did not, a second look would
    // multiply again, to 2.25 times the first value.
    officer->getMainQueue()->clear(false, false);
    EXPECT_FLOAT_EQ(squad->getViewRadius(), radius);
    EXPECT_EQ(queued(officer), (std::vector<std::string>{"AICPlayAnimation"})) << "the binoculars come down";

    // This second clear drops the lowering animation left by the first, so the new look starts
    // without it.
    officer->getMainQueue()->clear(false, false);
    officer->addCommand(new AICOfficerBinocular());
    steps(15);
    // Death ends the look by another way than clear(): the queue must hold his fall alone, with no
    // lowering animation before or after it.
    officer->setHealth(0.0f);
    EXPECT_EQ(officer->getWoundState(), TLManUnit::DYING);
    EXPECT_EQ(queued(officer), (std::vector<std::string>{"AICFlyOrDie"})) << "his fall, and no binocular_end for the dying";
}

TEST_F(SoldierLife, TheDeadAreTakenOffTheMapAfterTheirTime)
{
    // Holds the shorter removal time for as long as the object lives, so it has to stay in scope
    // through the steps below.
    unittest::CVarSet soon(CVar_Find("ai_tlRemoveUnitTimeSoldier"), "1");
    TLManUnit* man = soldier("riflemen", 1, {100, 0, -100});
    steps(1);
    man->hit(damage(DAMAGE_SHOT, 500.0f));
    ASSERT_TRUE(man->isDead());
    // A second and a half of game time, which covers the 15-frame fall and the removal time set
    // above.
    steps(45);
    EXPECT_TRUE(man->hasFlag(UF_REMOVED));
    EXPECT_FALSE(man->hasFlag(UF_VISIBLE));
    // Removal takes him off the map and out of the physics, but the unit object remains and can
    // still be asked for his squad.
    EXPECT_EQ(man->getPhysicsBody(), nullptr);
    EXPECT_TRUE(man->getSquad()->hasFlag(UF_DEAD)) << "his squad of one is dead";
    TLTarget order;
    order.setPoint({300, 0, -100});
    EXPECT_FALSE(man->getSquad()->giveOrder(order)) << "a dead squad takes no orders";
}

TEST_F(SoldierLife, ABlastOfMoreThanFifteenTimesHisHealthLeavesNothingToSee)
{
    // The limit is strict: exactly 15 times his maximum leaves him visible with the explosion
    // fall, and 20 times hides him. The hidden man still goes through a fall, the bullet one,
    // because that is what brings him to the fallen state.
    struct Case {
        float times;  ///< the blast's loss in maxima of his health
        bool visible;
        int fall;
    } cases[] = {{20.0f, false, AnimationType::death_by_bullet_stand}, {15.0f, true, AnimationType::death_by_explo}};
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        TLManUnit* man = soldier("riflemen", 1, {x, 0, -100});
        x += 100.0f;
        steps(1);
        man->hit(damage(DAMAGE_EXPLOSION, c.times * man->getMaxHealth()));
        EXPECT_TRUE(man->isDead());
        EXPECT_EQ(man->hasFlag(UF_VISIBLE), c.visible);
        EXPECT_FALSE(man->hasExploded()) << "a description without \"Flesh\" has no pieces";
        steps(1);
        EXPECT_EQ(playing(man), c.fall);
        EXPECT_GT(untilFallen(man, 60), 0) << "the fall runs hidden or not";
        // For the hidden man this call must change nothing; for the other the flag was already
        // set.
        man->setFlag(UF_VISIBLE, true);
        EXPECT_EQ(man->hasFlag(UF_VISIBLE), c.visible) << "a hidden dead man stays hidden";
    }
}

namespace {

/**
 * The riflemen's bodies come apart into three pieces of the soldier's own body file; the
 * gunners' piece file is named outside the data folder.
 */
class BlownApart : public SoldierLife {
protected:
    std::string description(const Row& row) const override
    {
        std::string text = SoldierLife::description(row);
        // Rows other than these two keep the base description unchanged.
        const char* file = row.name == "riflemen" ? "test\\test.phy" : row.name == "gunners" ? "..\\..\\outside.phy" : nullptr;
        if (!file) return text;
        std::string pieces;
        for (const char* joint : {"Geom_Head", "Geom_Gun", "Geom_RightHand"})
            pieces += std::string("<object name=\"") + joint + "\"><string name=\"Joint\" value=\"" + joint +
                      "\" /><string name=\"PhysicBody\" value=\"Soldier\" /></object>";
        const std::string flesh = std::string("<object name=\"Flesh\"><string name=\"PhyFileName\" value=\"") + file +
                                  "\" /><object name=\"Pieces\">" + pieces + "</object></object>";
        // The last closing pair is the end of the outermost object, so Flesh becomes its direct
        // child. If the base text did not contain that pair, insert would throw out_of_range.
        text.insert(text.rfind("</object></root>"), flesh);
        return text;
    }
};

}  // namespace

TEST_F(BlownApart, ABodyComesApartOnceAndOnlyFromAFileInsideTheDataFolder)
{
    LogCapture log;
    TLManUnit* torn = soldier("riflemen", 1, {100, 0, -100});
    TLManUnit* outside = soldier("gunners", 1, {300, 0, -100});
    ASSERT_TRUE(torn && outside);
    steps(1);
    // A fixed start for the random table makes the number of pieces repeatable. By chance alone
    // all three would be dropped about 3 times in 1000 (0.15 cubed), and the lower bound would
    // fail.
    RandomTable::init(3);
    // Counted once both men exist and before either is hit, so the difference below is what the
    // two blasts add. It is unsigned: a net loss of bodies would wrap to a huge number and fail
    // the upper bound.
    const size_t bodies = physics->getObjects().size();
    for (TLManUnit* man : {torn, outside}) man->hit(damage(DAMAGE_EXPLOSION, 20.0f * man->getMaxHealth()));
    EXPECT_TRUE(torn->hasExploded());
    const size_t pieces = physics->getObjects().size() - bodies;
    EXPECT_GE(pieces, 1u) << "each of three kept with a chance of 0.85";
    EXPECT_LE(pieces, 3u);
    // A second call must refuse, or the same body would add its pieces to the physics again.
    EXPECT_FALSE(torn->explodeToPieces()) << "once";
    EXPECT_FALSE(torn->hasFlag(UF_VISIBLE));
    EXPECT_TRUE(log.contains("\"..\\..\\outside.phy\" of gunners leaves the data folder", "WARNING")) << log.text();
    EXPECT_FALSE(outside->hasFlag(UF_VISIBLE)) << "hidden all the same";
    // The pieces lie in the physics until the level's physics goes; the battle runs on.
    steps(30);
    EXPECT_TRUE(torn->hasFlag(UF_DEAD_AND_FALLED));
    EXPECT_TRUE(outside->hasFlag(UF_DEAD_AND_FALLED));
}
