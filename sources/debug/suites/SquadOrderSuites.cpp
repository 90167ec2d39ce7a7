/** @file SquadOrderSuites.cpp The squad order suites: direct squad orders, orders through the player's selection, and the level's order entry with and without Shift. */
#include "debug/suites/ScenarioSupport.h"

#include "app/input/TLModifierFlags.h"
#include "debug/autotest/ObjectRepository.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/decals/GroundPath.h"

using namespace scenarios;

namespace {

/// A squad made, kept in the repository, put at p and sent to t; the camera over the camera point when asked.
TLBaseSquad* sendNewSquad(const std::string& templateName, const Vector3& p, unsigned flags, const Vector3& t, bool placeView)
{
    TLBaseSquad* squad = makeSquad(templateName, -1, false);
    if (!squad) return nullptr;
    ObjectRepository::instance().add(squad, "");
    squad->placeAt(onGround(p));
    orderSquad(squad, t, flags);
    if (placeView) placeCamera(p, false, 500.0f);
    return squad;
}

/// Where a squad sent to a point may stand: its men spread round the point by their formation.
constexpr float kSquadArrived = 160.0f;

void probeSquadArrival(TLBaseSquad* squad, const Vector3& target, const std::string& what)
{
    probeArrival(squad ? squad->getUnit(0) : nullptr, target, kSquadArrived, what);
}

}  // namespace

namespace SendingSquadsTestnmspc {

/** A new squad of soldiers sent straight on from where it is put. */
class SendingSquadsTest : public TestSuiteEx {
public:
    SendingSquadsTest() : TestSuiteEx("SendingSquadsTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("sendSoldiers", [](TestSuiteEx&) {
            const Vector3 target = castPoint("SendTarget", Vector3(2500, 100, -3000));
            TLBaseSquad* squad = sendNewSquad(castText("Soldier", "Soldier_Germany"), castPoint("SendStart", Vector3(2500, 100, -2500)),
                                              0, target, false);
            probeSquadArrival(squad, target, "sendSoldiers");
        });
    }
    void cleanUp() override { ObjectRepository::instance().cleanAll(false); }
};

}  // namespace SendingSquadsTestnmspc

namespace TestZurevirIslandsnmspc {

/** Squads of the second side sent across the map as the order entry sends them (flags 0x22), the camera with them. */
class TestZurevirIslands : public TestSuiteEx {
public:
    TestZurevirIslands() : TestSuiteEx("TestZurevirIslands") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("testAttackUnit", [](TestSuiteEx&) {
            send("AttackStart", Vector3(8432, 200, -9263), "AttackTarget", Vector3(9222, 311, -8647), "testAttackUnit");
        });
        addInner("testZone", [](TestSuiteEx&) {
            send("ZoneStart", Vector3(11020, 218, -8252), "ZoneTarget", Vector3(8701, 200, -10610), "testZone");
        });
    }
    void cleanUp() override { ObjectRepository::instance().cleanAll(false); }

    static void send(const char* startKey, const Vector3& start, const char* targetKey, const Vector3& target, const char* what)
    {
        const Vector3 t = castPoint(targetKey, target);
        TLBaseSquad* squad = sendNewSquad(castText("EnemySoldier", "Soldier_Russia"), castPoint(startKey, start), 0x22, t, true);
        probeSquadArrival(squad, t, what);
    }
};

}  // namespace TestZurevirIslandsnmspc

namespace SetUnitsInPosnmspc {

/** The battle's first squad, if of soldiers: its first two men put side by side and sent on, by the squad or by the player's selection. */
class SetUnitsInPos : public TestSuiteEx {
public:
    SetUnitsInPos() : TestSuiteEx("SetUnitsInPos") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("sendBySquad", [](TestSuiteEx&) { sendTwoSoldiers(false); });
        addInner("sendByPlayer", [](TestSuiteEx&) { sendTwoSoldiers(true); });
    }

    static void sendTwoSoldiers(bool byPlayer)
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        TLBaseSquad* squad = units && units->getSquadCount() > 0 ? units->getSquad(0) : nullptr;
        if (!squad || squad->getUnitType() != UnitType::soldier) return;
        const Vector3 first = onGround(castPoint("PairFirst", Vector3(1256.84f, 100, -1213.65f)));
        const Vector3 second = onGround(castPoint("PairSecond", Vector3(1288.18f, 100, -1241.17f)));
        const Vector3 target = castPoint("PairTarget", Vector3(1257.05f, 100, -1367.5f));
        if (TLBaseUnit* u = squad->getUnit(0)) u->setPosition(first);
        if (TLBaseUnit* u = squad->getUnit(1)) u->setPosition(second);
        if (byPlayer) {
            // Whatever player 0 has selected is ordered; nothing when nothing is. Checked from the command
            // line: the selected unit goes there. The order is the player's own, as the battle's order entry and
            // the panel's buttons give it: the local player's squads hold their position from the moment they
            // are made and refuse other orders, so without it a fresh selection stood still.
            TLBaseUnit* selected = selectedUnit(0);
            CTacticLevel* battle = level();
            if (TLPlayer* player = battle ? battle->getTLPlayer(0) : nullptr) player->sendOrder(target, false, false, TF_USER_ORDER);
            if (selected) probeArrival(selected, target, kSquadArrived, "sendByPlayer");
            return;
        }
        orderSquad(squad, target, 0);
        probeSquadArrival(squad, target, "sendBySquad");
    }
};

}  // namespace SetUnitsInPosnmspc

namespace TestSendUnitWithShiftnmspc {

/** The level's order entry for the battle's first squad, with Shift held for the way points after the first order. */
class TestSendUnitWithShift : public TestSuiteEx {
public:
    TestSendUnitWithShift() : TestSuiteEx("TestSendUnitWithShift") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("test1", [](TestSuiteEx&) {
            if (!restart()) return;
            send(point("ShiftFirst", Vector3(2800, 100, -2500)));
        });
        addInner("test2", [](TestSuiteEx&) {
            if (!restart()) return;
            TLBaseUnit* selected = selectedUnit(0);
            send(point("ShiftCorner", Vector3(2800, 100, -2800)));
            shift(true);
            send(point("ShiftBack", Vector3(2500, 100, -2800)));
            send(point("ShiftFar", Vector3(2500, 100, -2100)));
            shift(false);
            // Checked from the command line: the selected unit goes by the way points on to the last.
            if (selected) probeArrival(selected, point("ShiftFar", Vector3(2500, 100, -2100)), kSquadArrived, "test2");
        });
        addInner("test3", [](TestSuiteEx&) {
            send(point("ShiftBack", Vector3(2500, 100, -2800)));
            shift(true);
            send(point("ShiftFar", Vector3(2500, 100, -2100)));
            shift(false);
        });
        addInner("test2Add", [](TestSuiteEx&) {
            shift(true);
            send(point("ShiftFar", Vector3(2500, 100, -2100)));
            shift(false);
        });
        addInner("testPath", [](TestSuiteEx&) {});
        addInner("updatePoints", [](TestSuiteEx&) {
            if (SLPathRO* path = ObjectRepository::instance().get<SLPathRO>("pathRO")) path->UpdatePoints(Vector3(2700, 100, -2500));
        });
        addInner("setPos", [](TestSuiteEx&) {
            if (TLBaseSquad* squad = firstSquad()) squad->placeAt(onGround(point("ShiftStart", Vector3(2500, 100, -2500))));
        });
        addInner("clearAll", [](TestSuiteEx&) { ObjectRepository::instance().remove<SLPathRO>("pathRO", false); });
    }

    static Vector3 point(const char* key, const Vector3& fallback) { return castPoint(key, fallback); }
    static TLBaseSquad* firstSquad()
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        return units && units->getSquadCount() > 0 ? units->getSquad(0) : nullptr;
    }
    /// The first squad back at the start with its first man's commands dropped; false without a squad.
    static bool restart()
    {
        TLBaseSquad* squad = firstSquad();
        if (!squad) return false;
        squad->placeAt(onGround(point("ShiftStart", Vector3(2500, 100, -2500))));
        if (TLBaseUnit* u = squad->getUnit(0)) u->getMainQueue()->clear(false, false);
        return true;
    }
    static void send(const Vector3& p)
    {
        if (CTacticLevel* battle = level()) battle->sendOrder(p, 0);
    }
    static void shift(bool held)
    {
        TLModifierFlags& keys = TLModifierFlags::instance();
        keys.set(0, held, keys.isCtrl(0), keys.isAlt(0));
    }
};

}  // namespace TestSendUnitWithShiftnmspc

void RegisterSquadOrderSuites()
{
    registerSuite<SendingSquadsTestnmspc::SendingSquadsTest>("SendingSquadsTest", false);
    registerSuite<SetUnitsInPosnmspc::SetUnitsInPos>("SetUnitsInPos", false);
    registerSuite<TestZurevirIslandsnmspc::TestZurevirIslands>("TestZurevirIslands", false);
    registerSuite<TestSendUnitWithShiftnmspc::TestSendUnitWithShift>("TestSendUnitWithShift", false);
}
