/** @file SoldierSaveTest.cpp A saved battle brings back the soldiers' attacks, walks and move points with what they aim at. */
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"

#include "engine/command/CommandSave.h"
#include "units/infantry/InfantryTestSupport.h"

#include <functional>
#include <sstream>

using namespace infantrytest;
using namespace AISoldierCommands;

namespace {

class SoldierSave : public Infantry {
protected:
    void SetUp() override
    {
        Infantry::SetUp();
        for (auto& player : host.players) player->warAI = false;
    }
    /// Every squad written as a game save writes it.
    AttrHolder saveSquads()
    {
        AttrHolder squads = AttrHolder::createObject("Squads");
        for (int i = 0; i < manager->getSquadCount(); ++i) manager->getSquad(i)->save(squads, 11, 11);
        return squads;
    }
    /// The battle cleared and made again from the records, as a loaded game save does; `leftOut` names a squad not made again.
    void loadSquads(const AttrHolder& squads, const std::string& leftOut = "")
    {
        manager->clear();
        for (const auto& [name, attribute] : squads) {
            if (name == "Squad" + leftOut) continue;
            const AttrHolder record = AttrHolder::fromAttribute(attribute);
            const Attr::IntPtr owner = record.getIntAttribute("PlayerId", false);
            EXPECT_NE(manager->createSquadFromRecord(record, owner ? owner->getValue() : -1), nullptr) << name;
        }
    }
    TLManUnit* byName(const std::string& name) const { return dynamic_cast<TLManUnit*>(manager->getUnitByName(name)); }
    static std::string nameOf(const TLBaseUnit* unit) { return unit ? unit->getName() : "nobody"; }
};

/// What one command of the table is given, and what of it must come back.
struct Case {
    const char* type;
    /// Gives the soldier (of the squad `ours`) the command that aims at or after the enemy.
    std::function<void(TLManSquad* ours, TLManUnit* soldier, TLManUnit* enemy)> give;
    std::function<std::string(const AbstractCommand&)> state;
};

std::string point(const Vector3& p)
{
    std::ostringstream text;
    text << int(std::lround(p.x)) << "," << int(std::lround(p.y)) << "," << int(std::lround(p.z));
    return text.str();
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"AICInAttack",
         [](TLManSquad* ours, TLManUnit*, TLManUnit* enemy) { ours->setTargetSquad(enemy->getSquad(), true); },
         [](const AbstractCommand& c) {
             const auto& attack = dynamic_cast<const AICInAttack&>(c);
             const TLManUnit* man = attack.getTypedUnit();
             const TLBaseSquad* squad = man ? man->getSquad() : nullptr;
             const TLBaseSquad* targetSquad = squad ? squad->getTargetSquad() : nullptr;
             return "at " + (attack.getTargetUnit() ? attack.getTargetUnit()->getName() : std::string("nobody")) +
                    (attack.hasFlag(AICInAttack::AF_USER) ? " by the player" : "") + ", the squad's target " +
                    (targetSquad ? targetSquad->getName() : std::string("none")) +
                    (squad && squad->hasFlag(UF_TARGET_BY_ORDER) ? " by order" : "");
         }},
        {"AICMoveToEx",
         [](TLManSquad*, TLManUnit* soldier, TLManUnit* enemy) {
             soldier->getMainQueue()->clear(false, false);
             soldier->addCommand(new AICMoveToEx(enemy, true, 4.0f, 900.0f, true, true, Vector3(0, 0, 60)));
         },
         [](const AbstractCommand& c) {
             const auto& walk = dynamic_cast<const AICMoveToEx&>(c);
             std::ostringstream text;
             text << "to " << point(walk.getTarget()) << " after " << (walk.getTargetUnit() ? walk.getTargetUnit()->getName() : "nobody")
                  << (walk.isRun() ? " running" : " walking") << " within " << walk.getStopDistSq() << "/" << walk.getFinalEpsSq()
                  << (walk.hasFlag(AICMoveToEx::MF_PRECISE_FOLLOW) ? " precisely" : "");
             return text.str();
         }},
        {"AICSelectLeaderByPos",
         [](TLManSquad*, TLManUnit* soldier, TLManUnit*) {
             soldier->getMainQueue()->clear(false, false);
             soldier->addCommand(new AICSelectLeaderByPos(Vector3(220, 0, -160)));
         },
         [](const AbstractCommand& c) {
             const auto& select = dynamic_cast<const AICSelectLeaderByPos&>(c);
             return "move point " + point(select.getPoint()) + (select.isDone() ? " given" : " not given yet");
         }},
    };
    return all;
}

}  // namespace

// Each command running in a soldier's queue comes back from the save with its fields and the units it names
// (made again under new numbers), and goes on: the attack at its man, the walk after its man, the move point given.
TEST_F(SoldierSave, ALoadedBattleBringsBackEachCommandWithWhatItAimsAt)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.type);
        TLManSquad* ours = men("riflemen", 0, {100, 0, -100}, 2);
        TLManSquad* theirs = men("riflemen", 1, {100, 0, -400}, 1);
        TLManUnit* soldier = man(ours, 0);
        TLManUnit* enemy = man(theirs, 0);
        const std::string soldierName = soldier->getName(), enemyName = enemy->getName();
        c.give(ours, soldier, enemy);
        // The move point is given at the first update; a save just before it must give it after the load.
        const bool namesAMan = std::string(c.type) != "AICSelectLeaderByPos";
        if (namesAMan) steps(3);
        const AbstractCommand* before = soldier->getMainQueue()->findCommand(c.type);
        ASSERT_NE(before, nullptr) << running(soldier);
        const std::string saved = c.state(*before);
        const float distanceBefore = (soldier->getPosition() - enemy->getPosition()).length();

        LogCapture log;
        loadSquads(saveSquads());
        soldier = byName(soldierName);
        enemy = byName(enemyName);
        ASSERT_TRUE(soldier && enemy);
        ASSERT_NE(soldier->getMainQueue()->findCommand(c.type), nullptr) << "the queue was refused: " << log.text();
        // The men a loaded command names are looked up when it starts.
        if (namesAMan) steps(1);
        const AbstractCommand* after = soldier->getMainQueue()->findCommand(c.type);
        ASSERT_NE(after, nullptr) << running(soldier);
        EXPECT_EQ(c.state(*after), saved);
        EXPECT_EQ(std::string(after->getType()), c.type);
        EXPECT_EQ(log.text().find("Command"), std::string::npos) << "the queues load whole: " << log.text();

        if (!namesAMan) {
            steps(1);
            EXPECT_NEAR((ours = soldier->getManSquad())->getMovePoint().x, 220.0f, 1e-3f);
            EXPECT_NEAR(ours->getMovePoint().z, -160.0f, 1e-3f);
        } else {
            steps(20);
            EXPECT_TRUE(soldier->getMainQueue()->isExecuting(c.type)) << running(soldier);
            EXPECT_LT((soldier->getPosition() - enemy->getPosition()).length(), distanceBefore - 10.0f)
                << "he goes on towards his man";
            if (std::string(c.type) == "AICInAttack") {
                EXPECT_TRUE(soldier->hasFlag(UF_IN_ATTACK));
            }
        }
        manager->clear();
    }
}

// A loaded command whose man did not come back with the battle, or a save of a battle whose records do not tell the
// units' numbers, ends at its start; the soldier stands about again and nothing is reported.
TEST_F(SoldierSave, ALoadedCommandWhoseManIsGoneEndsAtItsStart)
{
    for (const Case& c : cases()) {
        if (std::string(c.type) == "AICSelectLeaderByPos") continue;  // it names nobody
        for (const bool withoutNumbers : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (withoutNumbers ? ", records without numbers" : ", man gone"));
            TLManSquad* ours = men("riflemen", 0, {100, 0, -100}, 2);
            TLManSquad* theirs = men("riflemen", 1, {100, 0, -400}, 1);
            TLManUnit* soldier = man(ours, 0);
            const std::string soldierName = soldier->getName(), enemySquad = theirs->getName();
            c.give(ours, soldier, man(theirs, 0));
            steps(3);
            ASSERT_TRUE(soldier->getMainQueue()->findCommand(c.type)) << running(soldier);
            AttrHolder squads = saveSquads();
            if (withoutNumbers)
                for (const auto& [name, squad] : squads)
                    for (const auto& [unitName, unit] : AttrHolder::fromAttribute(squad).getObjectAttribute("Units", false))
                        AttrHolder::fromAttribute(unit).getObjectAttribute("State", false).removeAttribute("Number");

            LogCapture log;
            loadSquads(squads, withoutNumbers ? "" : enemySquad);
            soldier = byName(soldierName);
            ASSERT_NE(soldier, nullptr);
            ASSERT_NE(soldier->getMainQueue()->findCommand(c.type), nullptr) << "loaded: " << log.text();
            steps(2);
            EXPECT_FALSE(soldier->getMainQueue()->isExecuting(c.type)) << running(soldier);
            EXPECT_FALSE(soldier->hasFlag(UF_IN_ATTACK));
            steps(3);
            EXPECT_TRUE(soldier->isStayingAtPlace()) << running(soldier);
            EXPECT_EQ(log.text().find("Command"), std::string::npos) << "the queues load whole: " << log.text();
            manager->clear();
        }
    }
}

// A save written before the move-point command kept its point names only its type: loaded, it ends and gives the
// squad no point (the origin) to move to.
TEST_F(SoldierSave, AnOlderMovePointRecordEndsWithoutMovingTheSquad)
{
    TLManSquad* ours = men("riflemen", 0, {100, 0, -100}, 2);
    TLManUnit* soldier = man(ours, 0);
    steps(1);
    ours->setMovePoint({300, 0, -300});
    const Vector3 before = ours->getMovePoint();
    AttrHolder queue = AttrHolder::createObject("MainQueue");
    AttrHolder command = queue.getObjectAttribute("AbstractCmdQueue", true).getObjectAttribute("Commands", true).getObjectAttribute("0", true);
    command.getStringAttribute("CmdType", true)->setValue("AICSelectLeaderByPos");
    ASSERT_TRUE(LoadCommandTree(queue, *soldier->getMainQueue()));
    ASSERT_NE(soldier->getMainQueue()->findCommand("AICSelectLeaderByPos"), nullptr);
    steps(2);
    EXPECT_EQ(soldier->getMainQueue()->findCommand("AICSelectLeaderByPos"), nullptr) << running(soldier);
    EXPECT_NEAR((ours->getMovePoint() - before).length(), 0.0f, 1e-4f);
}
