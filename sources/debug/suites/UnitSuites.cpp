/** @file UnitSuites.cpp The unit suites: TestsForUnits and its own children CreateUnits, CreateAllUnits, UnitLODTest and PlayAnimation. */
#include "debug/suites/ScenarioSupport.h"

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "debug/autotest/ObjectRepository.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/command/CallFunctionCommands.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/objects/SkinnedRenderObject.h"
#include "tacticlevel/camera/TLCamera.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/PlayAnimationKF.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitRows.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace scenarios;

namespace {

/// A string child of a parameter row ("" when absent).
std::string rowText(const OIP::IAttribute* row, const char* key)
{
    // The null test comes before the child lookup, so callers may hand over a row they have not
    // checked. A row without the string also ends as "", and callers need just one empty() test
    // for both cases.
    const char* text = row ? GetGameParamString(row->findChild(key)) : nullptr;
    return text ? std::string(text) : std::string();
}

/// The rows of the unit table whose description file is there, in table order: (row name, nation).
std::vector<std::pair<std::string, std::string>> unitRows()
{
    std::vector<std::pair<std::string, std::string>> rows;
    const OIP::IAttribute* params = GetGameParams();
    const OIP::IAttribute* units = params ? params->findChild("Units") : nullptr;
    TLUnitManager* manager = TLUnitManager::getInstance();
    // Without the parameter table or the unit manager the result is an empty vector, so the loops
    // in CreateUnits and CreateAllUnits simply have nothing to walk.
    if (!units || !manager) return rows;
    for (uint32_t i = 0; i < units->childCount(); ++i) {
        const OIP::IAttribute* row = units->childAt(i);
        const std::string smu = rowText(row, "SMU");
        // Both suites draw on this one filter: a row without an "SMU" text, or whose file the
        // manager does not have, gets no test in CreateUnits and is not counted as wanted in
        // CreateAllUnits.
        if (smu.empty() || !manager->hasUnitFile(smu)) continue;
        // The row's name doubles as the unit type later given to makeSquad and createUnit. The
        // nation may be "" here; each caller decides what to do with such a row.
        rows.emplace_back(row->name().c_str(), rowText(row, "Nation"));
    }
    return rows;
}

/// The unit at the point, a plane 30 higher.
void placeMade(TLBaseUnit* unit, const Vector3& at)
{
    unit->setPosition(unit->getUnitType() == UnitType::plane ? at + Vector3(0, 30, 0) : at);
}

}  // namespace

namespace TestsForUnitsnmspc {

/** The unit tests, most of which act on the test unit made by CreateUnits. */
class TestsForUnits : public TestSuiteEx {
public:
    TestsForUnits() : TestSuiteEx("TestsForUnits") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        // Suites are named by string, so these must match the names given to registerSuite. Four
        // of them are registered at the end of this file: CreateUnits, PlayAnimation, UnitLODTest
        // and CreateAllUnits.
        for (const char* name : {"CreateUnits", "PlayAnimation", "UnitLODTest", "UnitCannonsTest_Shoot", "UnitCannonsTest_Rotate",
                                 "TestsSoldiers", "TrenchTest", "ArtilleryTest", "TankFightTest", "CreateAllUnits"})
            addSubSuite(name);
    }
    void cleanUp() override
    {
        ObjectRepository::instance().cleanAll(false);
        if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->clear();
        if (TLCamera* cam = camera()) {
            cam->setMode(0);
            // The camera goes back to fixed values, mode 0 and clip distances 200 and 3000, not to
            // values remembered from before the tests.
            cam->setNearFar(200.0f, 3000.0f);
        }
    }
};

}  // namespace TestsForUnitsnmspc

namespace CreateUnitsnmspc {

/** One unit of any type at the map's corner, under its nation: it becomes the test unit of the other suites. */
class CreateUnits : public TestSuiteEx {
public:
    CreateUnits() : TestSuiteEx("CreateUnits") {}

    struct TestDescriptor {
        std::string nation, unitType;
    };

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        // A lookup for this method alone: the map's raw pointers own nothing, as each suite is
        // handed to the tree by addTest as soon as it is made.
        std::map<std::string, CppUnit::TestSuite*> nations;
        const OIP::IAttribute* params = GetGameParams();
        const OIP::IAttribute* table = params ? params->findChild("Nations") : nullptr;
        for (uint32_t i = 0; table && i < table->childCount(); ++i) {
            const std::string nation = rowText(table->childAt(i), "Nation");
            // The first row of a nation makes its suite and later rows of the same nation are
            // passed over, so rows "A", "A", "", "B" give the two suites A and B.
            if (nation.empty() || nations.count(nation)) continue;
            auto* suite = new CppUnit::TestSuite(nation);
            nations[nation] = suite;
            addTest(suite);
        }
        for (const auto& [unitType, nation] : unitRows()) {
            auto it = nations.find(nation);
            // A unit whose nation has no suite gets no test. That includes units with an empty
            // nation, since "" is never put into the map.
            if (it == nations.end()) continue;
            const TestDescriptor descriptor{nation, unitType};
            // The descriptor is captured by value because the test runs long after this loop and
            // its row list are gone. The cast holds because the suite passed along is this
            // CreateUnits.
            it->second->addTest(new TestInner(unitType, [descriptor](TestSuiteEx& s) { static_cast<CreateUnits&>(s).runTest(descriptor); },
                                              *this));
        }
    }

    static constexpr const char* kPlaneQueue = "PlaneTestQueue";

    void runTest(const TestDescriptor& descriptor)
    {
        // What the previous test made goes first: its objects, then the plane queue, whose step
        // would otherwise go on looking for the old plane. The pointer is cleared along with the
        // queue because the suite does not own it.
        ObjectRepository::instance().cleanAll(false);
        dropQueue(kPlaneQueue);
        planeQueue = nullptr;
        if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->clear();
        cornerPoint_ = cornerPoint();
        lookAt(cornerPoint_);
        TLUnitManager* units = TLUnitManager::getInstance();
        TLBaseSquad* squad = makeSquad(descriptor.unitType, -1, true);
        // No unit is asked for when the squad could not be made, so the single null test below
        // covers a missing manager, a missing squad and a failed creation.
        TLBaseUnit* unit = units && squad ? units->createUnit(descriptor.unitType, -1) : nullptr;
        if (!unit) return;
        squad->addUnit(unit);
        placeMade(squad->getUnit(0), cornerPoint_);
        ObjectRepository::instance().add(squad, "");
        // The later steps keep the number, not the pointer: the unit may be gone by the time they
        // run, and looking it up again then gives null instead of a dangling pointer.
        const uint32_t number = unit->getUnikalNumber();
        if (unit->getUnitType() == UnitType::plane) {
            // The plane's own commands stay idle; a step holds it over the corner until the queue goes.
            unit->getMainQueue()->clear(false, false);
            unit->addCommand(new CmdBool(false));
            planeQueue = freshQueue(kPlaneQueue);
            if (planeQueue)
                planeQueue->addCommand(until([number] {
                    TLUnitManager* manager = TLUnitManager::getInstance();
                    if (TLBaseUnit* plane = manager ? manager->getUnitById(number) : nullptr) {
                        // The corner is asked for anew, so the step needs nothing from the suite
                        // but the number it captured. The height is set from the ground each time,
                        // not added up: with the corner at y = 12, placeMade puts the plane at 42
                        // and this step holds it at 142.
                        Vector3 at = cornerPoint();
                        at.y += 130.0f;
                        plane->setPosition(at);
                        plane->setRotation(Quaternion::IDENTITY);
                    }
                    // The step never reports itself done, even once the plane is gone; it ends
                    // when its queue is dropped or cleared.
                    return false;
                }));
        }
        // Checked from the command line: the unit stands made at the corner (a plane's hold is not waited for).
        const Vector3 at = cornerPoint_;
        const std::string type = descriptor.unitType;
        probe({}, [number, at, type]() -> std::string {
            TLUnitManager* manager = TLUnitManager::getInstance();
            TLBaseUnit* made = manager ? manager->getUnitById(number) : nullptr;
            if (!made) return "no unit of " + type + " stands made";
            // The distance is the planar one, so a plane held far above the corner still passes;
            // the limit of 1 applies to the offset across the map.
            if (planarDistance(made->getPosition(), at) > 1.0f) return "the unit of " + type + " is not at the corner";
            return {};
        });
        if (planeQueue) dropQueueAfterCheck();
    }

    AbstractCmdQueue* planeQueue = nullptr;  ///< not owned: the queue manager's
    Vector3 cornerPoint_;

private:
    /// From the command line the plane's hold would keep the run waiting: it ends with the check.
    void dropQueueAfterCheck()
    {
        // When no probe is wanted the hold stays in force after the test, so the plane can be
        // looked at until the next runTest drops the queue.
        if (!autotests::ProbeWanted()) return;
        dropQueue(kPlaneQueue);
        planeQueue = nullptr;
    }
};

}  // namespace CreateUnitsnmspc

namespace CreateAllUnitsnmspc {

/** Every unit type made in turn at the corner, ten frames each, through one queue that logs each. */
class CreateAllUnits : public TestSuiteEx {
public:
    CreateAllUnits() : TestSuiteEx("CreateAllUnits") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("createUnitsMain", [](TestSuiteEx& s) { static_cast<CreateAllUnits&>(s).createUnits(true); });
        addInner("createUnitsAllNations", [](TestSuiteEx& s) { static_cast<CreateAllUnits&>(s).createUnits(false); });
    }
    void cleanUp() override
    {
        // A run stopped between a unit's creation and its removal step leaves a squad under this
        // name, so the squad is taken away here as well as the queue.
        ObjectRepository::instance().remove<TLBaseSquad>(kSquad, false);
        dropQueue(kQueue);
    }

    static constexpr const char* kQueue = "CreateUnitsQueue";
    // All the squads of a run share this one name. That works because each unit's removal step is
    // queued ahead of the next unit's creation.
    static constexpr const char* kSquad = "SquadForCreateAllUnits";

    void createUnits(bool mainNationsOnly)
    {
        cornerPoint_ = cornerPoint();
        lookAt(cornerPoint_);
        logMessage("");
        logMessage("TEST STARTED: Creating all units");
        AbstractCmdQueue* queue = freshQueue(kQueue);
        if (!queue) return;
        const std::vector<std::string> main = castWords("MainNations", "Germany France England Russia");
        // The counter is shared because the queued steps and the check outlive this call. It rises
        // only when a unit is really made, while wanted is counted as the steps are queued: three
        // rows with one failure give "2 of 3 unit types were made".
        auto made = std::make_shared<int>(0);
        int wanted = 0;
        for (const auto& [unitType, nation] : unitRows()) {
            // Nations are compared as whole words, upper and lower case included; a row with an
            // empty nation can only come in through the run over all nations.
            if (mainNationsOnly && std::find(main.begin(), main.end(), nation) == main.end()) continue;
            ++wanted;
            const Vector3 at = cornerPoint_;
            // Each unit takes three commands: make, wait, remove. The type is copied into the step
            // because the row list is gone when the step runs, and the corner is copied so that
            // the step does not depend on the suite.
            queue->addCommand(once([type = unitType, at, made] {
                logMessage("Creating " + type);
                TLUnitManager* units = TLUnitManager::getInstance();
                TLBaseSquad* squad = makeSquad(type, -1, true);
                if (!squad) {
                    OCC::LogStream::writeLine("ERROR", "Error creating squad!");
                    return;
                }
                TLBaseUnit* unit = units ? units->createUnit(type, -1) : nullptr;
                // A failure ends this step alone: it is logged, the counter stays as it was, and
                // the queue goes on with the delay, the removal and the next type.
                if (!unit) {
                    OCC::LogStream::writeLine("ERROR", "Error creating unit!");
                    return;
                }
                squad->addUnit(unit);
                placeMade(squad->getUnit(0), at);
                ObjectRepository::instance().add(squad, kSquad);
                ++*made;
            }));
            queue->addCommand(new AICFrameDelay(10));
            queue->addCommand(once([] { ObjectRepository::instance().remove<TLBaseSquad>(kSquad, false); }));
        }
        // Checked from the command line: every type was made; templates without weapons say so as they are made.
        probe({}, [made, wanted]() -> std::string {
            if (*made != wanted) return std::to_string(*made) + " of " + std::to_string(wanted) + " unit types were made";
            return {};
        }, {"not find weapon params"});
    }

    Vector3 cornerPoint_;
};

}  // namespace CreateAllUnitsnmspc

namespace UnitLODTestnmspc {

/** The test unit seen from far through a narrow lens (its far level of detail), then near; and killed. */
class UnitLODTest : public TestSuiteEx {
public:
    UnitLODTest() : TestSuiteEx("UnitLODTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        // The narrow lens makes up for the distance. Taking the value as the full opening angle,
        // 1800 away at 0.032 radians shows a strip about 58 wide, against about 83 at distance 100
        // and 45 degrees (0.7853982), so the unit stays large in view while being 18 times farther
        // off.
        addInner("viewLOD", [](TestSuiteEx&) { view(1800.0f, 0.032f); });
        addInner("viewNormal", [](TestSuiteEx&) { view(100.0f, 0.7853982f); });
        addInner("tryDie", [](TestSuiteEx&) {
            TLBaseUnit* unit = testUnit();
            if (!unit) return;
            // Read before the kill, since the unit may be removed at any time after it; the check
            // therefore accepts both a unit that is gone and one still present but dead.
            const uint32_t number = unit->getUnikalNumber();
            unit->kill(false);
            probe(
                [number] {
                    TLUnitManager* units = TLUnitManager::getInstance();
                    TLBaseUnit* u = units ? units->getUnitById(number) : nullptr;
                    return !u || u->isDead();
                },
                [] { return std::string(); });
        });
    }
    void cleanUp() override { view(100.0f, 0.7853982f); }

    static void view(float distance, float fov)
    {
        TLCamera* cam = camera();
        if (!cam) return;
        cam->setDistance(distance);
        cam->setFov(fov);
        // Checked from the command line: the lens is what was asked.
        probe({}, [fov]() -> std::string {
            TLCamera* c = camera();
            // The camera is fetched again when the check runs. The tolerance of 0.0001 allows for
            // float rounding yet is still small beside the narrow lens of 0.032.
            if (c && std::abs(c->getFov() - fov) > 1e-4f) return "the lens is " + std::to_string(c->getFov());
            return {};
        });
    }
};

}  // namespace UnitLODTestnmspc

namespace PlayAnimationnmspc {

/** One test per animation the test unit has, listed anew whenever the runner asks. */
class PlayAnimation : public TestSuiteEx {
public:
    PlayAnimation() : TestSuiteEx("PlayAnimation") { setDynamic(true); }

    struct Descriptor {
        int state = -1, animation = -1, variant = -1;
    };

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        TLBaseUnit* unit = testUnit();
        const bool figures = unit && (unit->getUnitType() == UnitType::soldier || unit->getUnitType() == UnitType::cavalry);
        const bool gun = unit && unit->getUnitType() == UnitType::ArtilleryUnit;
        if (!figures && !gun) {
            // A placeholder keeps the suite from being empty when there is no test unit or it is
            // of another type. Its descriptor keeps the -1 defaults, and for such a unit play only
            // clears the commands.
            add("No animations", {});
            return;
        }
        // The bounds come from the enum tables, so a state or animation kind added there is
        // searched without a change here.
        const int states = GetEnumTable("UnitState").count;
        const int kinds = GetEnumTable("AnimationType").count;
        auto* skinned = dynamic_cast<Scene::SkinnedContainerRO*>(unit->getRenderObject());
        SubUnitsFilter filter;
        PtrArray parts;
        if (gun) unit->findSubUnits(filter, &parts);
        for (int s = 0; s < states; ++s) {
            // One map per state keeps the states in table order while sorting the names within
            // each. The sort is by text, so variant 10 is listed before variant 2.
            std::map<std::string, Descriptor> names;
            for (int a = 0; a < kinds; ++a) {
                const std::string prefix = unitrow::enumName("UnitState", s) + " # " + unitrow::enumName("AnimationType", a) + " # ";
                if (figures && skinned) {
                    // Variants are tried upwards from 0 and the search stops at the first gap:
                    // with tracks 0, 1 and 3 only 0 and 1 are listed. kMaxVariants bounds the
                    // loop.
                    for (int v = 0; v < kMaxVariants && skinned->hasTrack(s, a, v); ++v) names[prefix + std::to_string(v)] = {s, a, v};
                } else if (gun) {
                    for (int i = 0; i < parts.getCount(); ++i) {
                        auto* model = dynamic_cast<Scene::MovableEncodedRO*>(parts.get<TLBaseUnit>(i)->getRenderObject());
                        // One part with the track is enough to list the animation for the whole
                        // gun, hence the break. Only variant 0 is looked for, so a gun has at most
                        // one test per state and kind.
                        if (model && model->hasTrack(s, a, 0)) {
                            names[prefix + "0"] = {s, a, 0};
                            break;
                        }
                    }
                }
            }
            for (const auto& [name, descriptor] : names) add(name, descriptor);
        }
    }

    static void play(const Descriptor& d)
    {
        TLBaseUnit* unit = testUnit();
        if (!unit) return;
        // Earlier commands are cleared first, so that the chosen animation does not wait behind
        // them.
        unit->clearCommands(false);
        if (unit->getUnitType() == UnitType::soldier || unit->getUnitType() == UnitType::cavalry) {
            // The state is set at once, before the command is queued: tracks are listed by state
            // and kind together, so the kind alone would not name the animation that was picked.
            if (auto* skinned = dynamic_cast<TLSkinnedUnit*>(unit)) skinned->setUnitState(d.state);
            unit->addCommand(new AICPlayAnimation(d.animation, false, d.variant, false));
        } else if (unit->getUnitType() == UnitType::ArtilleryUnit) {
            // A gun's state is set on its skinned parts, and other parts are passed over; the
            // animation command itself goes to the gun. The descriptor's variant is not used in
            // this branch.
            for (TLBaseUnit* part : unit->getSubUnits())
                if (auto* soldier = dynamic_cast<TLSkinnedUnit*>(part)) soldier->setUnitState(d.state);
            unit->addCommand(new AICPlayAnimationKF(d.animation, true, true, -1, false));
        }
    }

private:
    static constexpr int kMaxVariants = 64;
    void add(const std::string& name, const Descriptor& d)
    {
        // The descriptor is copied into the test, but the unit is not: play looks up the test unit
        // when it runs, which may be a later one than the unit these names were listed from.
        addTest(new TestInner(name, [d](TestSuiteEx&) { play(d); }, *this));
    }
};

}  // namespace PlayAnimationnmspc

void RegisterUnitSuites()
{
    registerSuite<CreateUnitsnmspc::CreateUnits>("CreateUnits", true);
    registerSuite<UnitLODTestnmspc::UnitLODTest>("UnitLODTest", true);
    registerSuite<CreateAllUnitsnmspc::CreateAllUnits>("CreateAllUnits", true);
    registerSuite<TestsForUnitsnmspc::TestsForUnits>("TestsForUnits", false);
}

void RegisterAnimationSuite() { registerSuite<PlayAnimationnmspc::PlayAnimation>("PlayAnimation", true); }
