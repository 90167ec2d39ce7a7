/** @file ManUnitTest.cpp The soldier: creation, speeds and stances, wounds, orders, attack ranges, saves and debug text. */
#include "units/infantry/TLManUnit.h"

#include "core/diag/VerboseLevels.h"
#include "engine/script/ScriptManager.h"
#include "units/infantry/InfantryTestSupport.h"

using namespace infantrytest;

namespace {

using Soldiers = Infantry;

}  // namespace

TEST_F(Soldiers, AreMadeFromTheirDescriptionWithAFirePortABodyAndARole)
{
    TLManSquad* squad = men("flamers", 0, {100, 0, -100}, 2);
    ASSERT_NE(squad, nullptr);
    // The local variable hides the fixture's helper of the same name, which is why the helper is
    // called through this-> from here on.
    TLManUnit* man = this->man(squad, 0);
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->getUnitType(), UnitType::soldier);
    EXPECT_TRUE(man->hasFlag(UF_LAND_ALIGNED));
    EXPECT_EQ(man->getRole(), TLManUnit::ROLE_FLAMER);
    EXPECT_EQ(this->man(men("officers", 0, {300, 0, -100}, 1), 0)->getRole(), TLManUnit::ROLE_OFFICER);
    EXPECT_EQ(this->man(men("riflemen", 0, {300, 0, -300}, 1), 0)->getRole(), TLManUnit::ROLE_RIFLEMAN);
    EXPECT_EQ(man->getGunBone(), "Geom_Gun");
    // "Translate" 0.8, 1.2, 0 (metres) × 12.5 with z mirrored.
    EXPECT_FLOAT_EQ(man->getFirePortOffset().x, 10.0f);
    EXPECT_FLOAT_EQ(man->getFirePortOffset().y, 15.0f);
    ASSERT_NE(man->getPhysicsBody(), nullptr);
    EXPECT_EQ(man->getPhysicsBody()->ownerKind, Physics::OwnerSoldier);
    // The mask is made together with the soldier but starts hidden, so its existence and its
    // visibility are checked apart.
    EXPECT_NE(man->getGasMask(), nullptr);
    EXPECT_FALSE(man->getGasMask()->isVisible());
    EXPECT_FLOAT_EQ(man->getStamina(), 70.0f);
    EXPECT_FLOAT_EQ(man->getMorale(), 100.0f);
    EXPECT_EQ(man->getSize().y, 60.0f);
}

TEST_F(Soldiers, TheScriptsTypeFilterAndDeepLevelReachALiveSoldier)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    // The script functions below find the soldier by this name.
    ASSERT_TRUE(man->setName("Verbose_Petrov"));
    DebugManager& debug = DebugManager::getInstance();
    // The levels in the table are absolute, so they hold only from a base level of 0.
    ASSERT_EQ(debug.baseLevel, 0);
    ScriptMgr::ScriptManager scripts;
    debug.registerScriptFunctions(scripts.getState());
    // The rows build on each other and must stay in this order: the type filter gives 1, the deep
    // flag raises it to 2, clearing that flag falls back to the filter's 1, and taking the filter
    // off ends at 0. The manager is shared by the whole process, so the last two rows also undo
    // what the earlier ones set.
    const struct { std::string code; int level; } steps[] = {
        {"", 0},
        {"TLManUnit_setTypePassable(" + std::to_string(UnitType::soldier) + ")", 1},  // every soldier of the type
        {"TLManUnit_setVerboseDeep('Verbose_Petrov', true)", 2},                        // this one by his name
        {"TLManUnit_setVerboseDeep('Verbose_Petrov', false)", 1},
        {"TLManUnit_setTypePassable(4)", 0},                                             // the filter off again
    };
    for (const auto& step : steps) {
        // The first row has no code and checks the level before a script has run.
        if (!step.code.empty()) ASSERT_EQ(scripts.doString(step.code), 0) << step.code;
        EXPECT_EQ(debug.verboseLevel(man), step.level) << step.code;
    }
}

// The rows are applied to one man in turn, so he is wounded, nearly killed and then healed. He
// counts as wounded at 0.5 and as healthy from 0.8 upwards, and at 0.012 of his health he still
// lives.
TEST_F(Soldiers, WoundsSlowWalkAndRunButNotTheCrawlAndHealingDoesNotGiveTheSpeedBack)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    struct Case {
        float fraction;
        int wound;
        bool dead;
    } cases[] = {{0.85f, TLManUnit::HEALTHY, false}, {0.5f, TLManUnit::WOUNDED, false},
                 {0.012f, TLManUnit::WOUNDED, false}, {0.8f, TLManUnit::HEALTHY, false}};
    for (const Case& c : cases) {
        man->setHealth(man->getMaxHealth() * c.fraction);
        EXPECT_EQ(man->getWoundState(), c.wound) << c.fraction;
        EXPECT_EQ(man->isDead(), c.dead) << c.fraction;
    }
    // This is his second wound, since the last row healed him. The speeds are nine tenths of 30
    // and 60, the cut taken once; a second cut would give 24.3 and 48.6. The crawl keeps its 10.
    man->setHealth(man->getMaxHealth() * 0.5f);
    EXPECT_FLOAT_EQ(man->getParam(ParamType::WalkSpeed), 27.0f);
    EXPECT_FLOAT_EQ(man->getParam(ParamType::RunSpeed), 54.0f);
    EXPECT_FLOAT_EQ(man->getParam(ParamType::CrawlSpeed), 10.0f);
    // Set by hand to the full run speed while he is already wounded. Losing more health must leave
    // it alone, as the cut belongs to the change from healthy to wounded and not to each loss.
    man->setSpeed(60.0f);
    man->setHealth(man->getMaxHealth() * 0.4f);
    EXPECT_FLOAT_EQ(man->getSpeed(), 60.0f) << "the speed drops once, when he is first wounded";
    man->setHealth(man->getMaxHealth());
    EXPECT_EQ(man->getWoundState(), TLManUnit::HEALTHY);

    // A fresh man, as this one has to die. Together with the 0.012 row above, which leaves a man
    // alive, it places the limit of death between 0.0105 and 0.012.
    TLManUnit* other = soldier("riflemen", 0, {300, 0, -100});
    other->setHealth(other->getMaxHealth() * 0.0105f);
    EXPECT_TRUE(other->isDead()) << "0.0105 of the maximum kills";
    EXPECT_EQ(other->getWoundState(), TLManUnit::DYING);
}

TEST_F(Soldiers, SpeedsFollowTheOrderAndTheStanceAndGiveTheMovementMode)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    // Bit 1 of the target flags asks for a run. Always-run gives the same 60 without it, a lying
    // man crawls at 10, and always-lie makes even a standing man crawl.
    struct Case {
        unsigned flags;
        int state;
        unsigned targetFlags;
        float speed;
        int mode;
    } cases[] = {
        {0, UnitState::STAND, 0, 30.0f, TLManUnit::MOVE_WALK},
        {0, UnitState::STAND, 1, 60.0f, TLManUnit::MOVE_RUN},
        {UF_SOLDIER_ALWAYS_RUN, UnitState::STAND, 0, 60.0f, TLManUnit::MOVE_RUN},
        {0, UnitState::LYING, 0, 10.0f, TLManUnit::MOVE_CRAWL},
        {UF_SOLDIER_ALWAYS_LIE, UnitState::STAND, 0, 10.0f, TLManUnit::MOVE_CRAWL},
    };
    for (const Case& c : cases) {
        // The qualified call goes straight to the base version and changes the bits alone, without
        // what the soldier's or squad's own setFlag may add. Both flags are cleared first so that
        // a row does not inherit them from the one before.
        man->FlagObject<unsigned>::setFlag(UF_SOLDIER_ALWAYS_RUN | UF_SOLDIER_ALWAYS_LIE, false);
        man->FlagObject<unsigned>::setFlag(c.flags, true);
        // The base version is named for the same reason: the soldier's own setUnitState bends the
        // request by the always-lie and always-run flags, and the row would not get the stance it
        // asks for.
        man->TLSkinnedUnit::setUnitState(c.state);
        man->selectMoveSpeed(int(c.targetFlags));
        EXPECT_FLOAT_EQ(man->getSpeed(), c.speed);
        EXPECT_EQ(man->getMoveMode(), c.mode);
    }
    // The last row left him crawling, so the stop must move MOVE_CRAWL into the previous mode.
    man->setSpeed(0.0f);
    EXPECT_EQ(man->getMoveMode(), TLManUnit::MOVE_STAND);
    EXPECT_EQ(man->getPreviousMoveMode(), TLManUnit::MOVE_CRAWL);
    // 17 is none of 0, 10, 30 or 60. The mode is derived from these speeds, so a value between
    // them leaves it as it was.
    man->setSpeed(17.0f);
    EXPECT_EQ(man->getMoveMode(), TLManUnit::MOVE_STAND) << "another speed keeps the mode";
    man->FlagObject<unsigned>::setFlag(UF_SOLDIER_ALWAYS_RUN | UF_SOLDIER_ALWAYS_LIE, false);
    man->getSquad()->setFlag(UF_DEAD, false);
}

// Always-lie turns a request to stand into lying, and always-run turns a request to lie into
// standing. The flags are set through the base class so that the request itself, not the setting
// of the flag, causes the change.
TEST_F(Soldiers, StanceRequestsAreBentByTheSquadsAlwaysLieAndAlwaysRun)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    man->FlagObject<unsigned>::setFlag(UF_SOLDIER_ALWAYS_LIE, true);
    man->setUnitState(UnitState::STAND);
    EXPECT_EQ(man->getUnitState(), UnitState::LYING);
    man->FlagObject<unsigned>::setFlag(UF_SOLDIER_ALWAYS_LIE, false);
    // Both flags go in together: the request to lie ends as standing, and it is this resulting
    // stance that drops the ambush.
    man->FlagObject<unsigned>::setFlag(UF_SOLDIER_ALWAYS_RUN | UF_AMBUSH, true);
    man->setUnitState(UnitState::LYING);
    EXPECT_EQ(man->getUnitState(), UnitState::STAND);
    EXPECT_FALSE(man->hasFlag(UF_AMBUSH)) << "any stance but lying drops the ambush";
    // Always-run is still set, yet the trench is not bent into standing. Entering it also sets the
    // hold-position flag.
    man->setUnitState(UnitState::TRENCH);
    EXPECT_EQ(man->getUnitState(), UnitState::TRENCH);
    EXPECT_TRUE(man->hasFlag(UF_HOLD_POSITION));
}

TEST_F(Soldiers, TheSquadsAlwaysLieLaysTheMenDownAndAlwaysRunGetsThemUp)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 2);
    ASSERT_NE(squad, nullptr);
    // Reads the men anew at each call, so the same line can be used after every batch of steps.
    auto stances = [&] { return std::vector<int>{man(squad, 0)->getUnitState(), man(squad, 1)->getUnitState()}; };
    squad->setFlag(UF_SOLDIER_ALWAYS_LIE, true);
    // Changing the stance takes time, because the men play a clip on the way; 20 steps leave room
    // for it to end.
    steps(20);
    EXPECT_EQ(stances(), (std::vector<int>{UnitState::LYING, UnitState::LYING}));
    squad->setFlag(UF_SOLDIER_ALWAYS_LIE, false);
    steps(20);
    EXPECT_EQ(stances(), (std::vector<int>{UnitState::STAND, UnitState::STAND})) << "cleared, they stand up";
    // Lying by an order of their own, while the squad's word alone says always-lie.
    for (int i = 0; i < 2; ++i) man(squad, i)->pushCommand(new AISoldierCommands::AICChangeState(UnitState::LYING));
    // With UF_ROOT_ONLY the men do not get the flag themselves, so they lie here through their own
    // command while the squad alone carries always-lie.
    squad->setFlag(UF_SOLDIER_ALWAYS_LIE | UF_ROOT_ONLY, true);
    steps(20);
    EXPECT_EQ(stances(), (std::vector<int>{UnitState::LYING, UnitState::LYING}));
    // Always-run and always-lie exclude each other, and the later one wins. The men must get up
    // although the flag dropped here was never their own.
    squad->setFlag(UF_SOLDIER_ALWAYS_RUN, true);
    EXPECT_FALSE(squad->hasFlag(UF_SOLDIER_ALWAYS_LIE)) << "the squad's own always-lie is dropped";
    steps(20);
    EXPECT_EQ(stances(), (std::vector<int>{UnitState::STAND, UnitState::STAND}));
    // 60 is the run speed: the flag changes the pace of coming orders as well as the stance.
    EXPECT_FLOAT_EQ(man(squad, 0)->getOrderSpeed(), 60.0f);
}

// The cursor name "rotate" decides what becomes of the order. A point is set too, but it is the
// place to look at and not one to walk to.
TEST_F(Soldiers, ARotateOrderOnlyTurnsAfterOneToNineFrames)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    // Lets him settle before his place is noted, so that a start-up movement is not taken for a
    // walk.
    steps(2);
    const Vector3 at = man->getPosition();
    TLTarget turn;
    turn.cursorName = "rotate";
    turn.setPoint({100, 0, 200});
    ASSERT_TRUE(man->executeOrder(turn));
    ASSERT_EQ(queued(man).size(), 2u);
    EXPECT_EQ(queued(man)[0], "AICFrameDelay");
    EXPECT_EQ(queued(man)[1], "AICRotateTo");
    // Runs until neither the delay nor the turn is left. The cap of 40 leaves at least 31 frames
    // for turning after the longest delay of 9, and a turn that does not end fails the check below
    // instead of hanging the test.
    int frames = 0;
    while (frames < 40 && (running(man).find("AICRotateTo") != std::string::npos || running(man).find("AICFrameDelay") != std::string::npos)) {
        steps(1);
        ++frames;
    }
    EXPECT_LT(frames, 40);
    EXPECT_LT((man->getPosition() - at).length(), 0.01f) << "he never moves";
    // A unit looks along its own -z. The point lies behind his start at +z, so a perfect turn
    // gives z = 1; 0.9 allows about 25 degrees of random offset.
    const Vector3 facing = man->getRotation().rotate(Vector3(0, 0, -1));
    EXPECT_GT(facing.z, 0.9f) << "he faces the point (within the random offset)";
}

TEST_F(Soldiers, OrdersBecomeTheirCommands)
{
    struct Case {
        const char* what;
        unsigned flags;
        bool withSquad;
        std::vector<std::string> expected;
    } cases[] = {
        {"a point", TGT_POINT, false, {"AICSelectLeaderByPos", "AICMoveToEx", "AICWaitLeader"}},
        {"an enemy squad", TGT_ATTACK_FLAG_800, true, {"AICInAttack"}},
    };
    TLManSquad* enemies = men("riflemen", 1, {100, 0, -400}, 1);
    for (const Case& c : cases) {
        // A new soldier for each row, so that the queue holds this order's commands and none of
        // the previous one's.
        TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
        steps(1);
        TLTarget order;
        // The flag is set directly and the point is written in both rows. What the order becomes
        // therefore hangs on the flag and the squad, not on coordinates being there.
        order.setFlag(c.flags, true);
        order.point = {400, 0, -100};
        if (c.withSquad) order.squad = enemies;
        EXPECT_TRUE(man->executeOrder(order)) << c.what;
        EXPECT_EQ(queued(man), c.expected) << c.what;
        // executeOrder changes the order it is given: it raises bit 1, the bit that makes
        // selectMoveSpeed choose 60 instead of 30.
        EXPECT_TRUE(order.hasFlag(1)) << "every order runs";
    }
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -600});
    TLTarget nothing;
    EXPECT_FALSE(man->executeOrder(nothing)) << "no point, no unit";
}

TEST_F(Soldiers, AOneManSquadCannotTakeAGunThatNobodyServes)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    TestUnit* gun = unit(UnitType::ArtilleryUnit, {200, 0, -100}, 1);
    // Without a crew the gun can be taken over, which is what turns the order into a capture.
    gun->crewed = false;
    SoldierCommandMakers& makers = SoldierCommandMakers::instance();
    auto saved = makers.captureGun;
    // A frame delay is easy to recognise in the queue, and it shows that the capture maker was
    // asked without needing the real command.
    makers.captureGun = [](TLBaseUnit*) -> AbstractCommand* { return new AICFrameDelay(5); };
    TLTarget order;
    order.addUnit(gun);
    EXPECT_FALSE(man->executeOrder(order)) << "one man alone";
    // The order and the gun are the same as before, so the size of the squad is what changes the
    // answer.
    TLManSquad* two = men("riflemen", 0, {100, 0, -300}, 2);
    EXPECT_TRUE(this->man(two, 0)->executeOrder(order));
    EXPECT_EQ(queued(this->man(two, 0)), (std::vector<std::string>{"AICFrameDelay"}));
    makers.captureGun = saved;
}

TEST_F(Soldiers, ADeadSoldierTakesNoOrdersAndStaysHidden)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    man->kill(false);
    EXPECT_TRUE(man->isDead());
    // Cleared first, so that the next line is a real attempt to show him again. For a dead man
    // that attempt has no effect.
    man->setFlag(UF_VISIBLE, false);
    man->setFlag(UF_VISIBLE, true);
    EXPECT_FALSE(man->hasFlag(UF_VISIBLE));
    TLTarget order;
    order.setPoint({500, 0, -100});
    // Compared with the count before the order and not with zero, as the queue need not be empty
    // after his death.
    const size_t before = queued(man).size();
    EXPECT_FALSE(man->giveOrder(order));
    EXPECT_EQ(queued(man).size(), before);
}

TEST_F(Soldiers, AttackRangesAreDrawnAroundTheTableAndNarrowedByTheDistance)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 1);
    TLManUnit* man = this->man(squad, 0);
    // The grenade kinds expected below rest on both flags: the squad is able to use grenades and
    // is told to.
    squad->setFlag(UF_SOLDIER_CAN_USE_GRENADE | UF_SOLDIER_USE_GRENADE, true);
    AttackUnit soldierTarget;
    man->getAttackRanges(UnitType::soldier, soldierTarget);
    EXPECT_FALSE(soldierTarget.hasFlag(AttackUnit::UNFILLED));
    EXPECT_TRUE(soldierTarget.hasFlag(AttackUnit::GRENADE | AttackUnit::FIRE | AttackUnit::CLOSE));
    // The range is drawn at random around 300, within a fifth either way, and stored squared. The
    // test can therefore check only the bounds 240 and 360.
    EXPECT_GE(soldierTarget.fireRangeSq, 240.0f * 240.0f);
    EXPECT_LE(soldierTarget.fireRangeSq, 360.0f * 360.0f);
    EXPECT_FLOAT_EQ(soldierTarget.closeRangeSq, 25.0f);
    AttackUnit tank;
    man->getAttackRanges(UnitType::tank, tank);
    // The lowest three bits hold the attack kinds. The mask leaves out the other flags, such as
    // UNFILLED.
    EXPECT_EQ(tank.flags & 7u, unsigned(AttackUnit::GRENADE)) << "only grenades against a tank";
    AttackUnit plane;
    man->getAttackRanges(UnitType::plane, plane);
    // He has nothing to use against a plane, so the entry keeps the mark it started with.
    EXPECT_TRUE(plane.hasFlag(AttackUnit::UNFILLED));

    // The squared distance is compared with the squared ranges. 4 gives 16, within 25, and close
    // combat then excludes the rest. 12 is in grenade range but too near for a throw, so he fires;
    // 20 gives 400, below 900, and allows both. 200 is beyond grenades, and 400 gives 160000,
    // above 90000, so nothing is left.
    struct Case {
        float distance;
        unsigned kinds;
    } cases[] = {{4.0f, AttackUnit::CLOSE}, {12.0f, AttackUnit::FIRE}, {20.0f, AttackUnit::FIRE | AttackUnit::GRENADE},
                 {200.0f, AttackUnit::FIRE}, {400.0f, 0}};
    for (const Case& c : cases) {
        AttackUnit choice;
        // Fixed ranges instead of drawn ones, so that the borders in the table are exact.
        choice.setCloseRangeSq(25.0f);
        choice.setFireRangeSq(300.0f * 300.0f);
        choice.setGrenadeRangeSq(30.0f * 30.0f);
        TestUnit* target = unit(UnitType::soldier, man->getPosition() + Vector3(c.distance, 0, 0), 1);
        man->chooseAttackKind(*target, choice);
        EXPECT_EQ(choice.flags & 7u, c.kinds) << c.distance;
    }
}

TEST_F(Soldiers, SavedStateHoldsMoraleAndStaminaAsOneAndBringsThemBackAtAHundred)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    // The node holds health and experience but neither morale nor stamina. Loading then sets the
    // stamina to 100, not to the 70 of a new soldier.
    AttrHolder node = AttrHolder::createObject("Unit0");
    node.getFloatAttribute("Health", true)->setValue(100.0);
    node.getFloatAttribute("Experience", true)->setValue(0.0);
    man->loadFromAttribute(node);
    EXPECT_FLOAT_EQ(man->getStamina(), 100.0f);
    // No node is passed: the soldier writes back into the one he was loaded from, which is why the
    // values can be read there. They are stored as fractions, 100 becoming 1.0.
    EXPECT_TRUE(man->saveToAttribute());
    EXPECT_DOUBLE_EQ(node.getFloatAttribute("Moral", false)->getValue(), 1.0);
    EXPECT_DOUBLE_EQ(node.getFloatAttribute("Stamina", false)->getValue(), 1.0);
}

TEST_F(Soldiers, TheDebugTextListsTheSoldiersFlagsStanceAndSquad)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    std::string text;
    man->getDebugInfo(text);
    // The text is compared with its exact spaces and line breaks, so a change of layout fails here
    // too. The leading line breaks tie a label to the start of its line.
    for (const char* line : {"UF_SOLDIER_ALWAYS_LIE: false\n", "UF_LAND_ALIGNED: true\n", "UF_SOLDIER_USE_GRENADE: false\n",
                             "\n  \nUnit state: STAND \n", "\nHealth = ", "\nSquadTarget: 0", "\nSquadDead: false"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The squad's number differs from run to run of the set-up, so it is asked for instead of
    // written out.
    EXPECT_NE(text.find("\nSquadID: " + std::to_string(man->getSquad()->getUnikalNumber())), std::string::npos);
}
