/** @file ArtillerySuites.cpp The artillery suites: every gun type captured by every soldier type, and the test gun turned, fired and its crew killed. */
#include "debug/suites/ScenarioSupport.h"

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestHelpers.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/UnitCommands.h"
#include "units/core/DamageInfo.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <algorithm>
#include <memory>

using namespace scenarios;

namespace {

CVar* rangeVariable(const char* name)
{
    return CVar_Register(name, CVAR_INT, "0", 32, "");
}

/// The range [start, end) of a list of `size` that a start and an end variable pick; an end of 0 is the list's end.
std::pair<int, int> pickedRange(const char* startName, const char* endName, int size)
{
    const int start = std::max(0, rangeVariable(startName)->getInt());
    const int end = rangeVariable(endName)->getInt();
    return {start, std::min(size, end > 0 ? end : size)};
}

/// The test gun: the first unit of the first squad kept, when it is a gun.
TLArtilleryUnit* testGun() { return dynamic_cast<TLArtilleryUnit*>(testUnitOfType(UnitType::ArtilleryUnit)); }

TLArtilleryUnit* gunByNumber(uint32_t number)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    return units && number ? dynamic_cast<TLArtilleryUnit*>(units->getUnitById(number)) : nullptr;
}

}  // namespace

namespace CaptureGunTestnmspc {

/** Every gun type left empty on the test map and manned, moved and left again by every soldier type, photographed at each stage. */
class CaptureGunTest : public TestSuiteEx {
public:
    CaptureGunTest() : TestSuiteEx("CaptureGunTest") {}

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("createGun", [](TestSuiteEx& s) { static_cast<CaptureGunTest&>(s).createGun(); });
        addInner("captureGun", [](TestSuiteEx&) {});
        addInner("loadMap", [](TestSuiteEx&) {});
        gunTypes.clear();
        soldierTypes.clear();
        const OIP::IAttribute* params = GetGameParams();
        const OIP::IAttribute* units = params ? params->findChild("Units") : nullptr;
        TLUnitManager* manager = TLUnitManager::getInstance();
        for (uint32_t i = 0; units && manager && i < units->childCount(); ++i) {
            const OIP::IAttribute* row = units->childAt(i);
            const char* kind = GetGameParamString(row->findChild("TableType"));
            const char* smu = GetGameParamString(row->findChild("SMU"));
            if (!kind || !smu || !manager->hasUnitFile(smu)) continue;
            const std::string k = kind;
            if (k == "machinegun" || k == "artillery" || k == "mortar" || k == "howitzer") gunTypes.push_back(row->name().c_str());
            if (k == "soldier") soldierTypes.push_back(row->name().c_str());
        }
    }

    void cleanUp() override
    {
        ObjectRepository& repository = ObjectRepository::instance();
        for (const char* name : {"detachedSquadFromGun", "SoldiersForGun", "GunSquad"}) repository.remove<TLBaseSquad>(name, false);
        repository.remove<TLBaseUnit>("GunForCrew", true);
        dropQueue(kQueue);
    }

    static constexpr const char* kQueue = "CaptureGunQueue";

    void createGun()
    {
        TestHelpers::moveRunnerWindows(300, 650);
        AbstractCmdQueue* queue = freshQueue(kQueue);
        CTacticLevel* battle = level();
        if (!queue || !battle) return;
        battle->load("!small_map64.mpa", nullptr);
        if (TLCamera* cam = camera()) {
            cam->moveToPoint(Vector3(1000, 20, -1000));
            cam->setDistance(500.0f);
        }
        placeCamera(Vector3(2000, 100, -2000), false, 500.0f);
        const auto [soldierStart, soldierEnd] = pickedRange("d_TestSoldierStart", "d_TestSoldierEnd", int(soldierTypes.size()));
        const auto [gunStart, gunEnd] = pickedRange("d_TestGunStart", "d_TestGunEnd", int(gunTypes.size()));
        auto manned = std::make_shared<int>(0);
        int pairs = 0;
        for (int i = soldierStart; i < soldierEnd; ++i)
            for (int j = gunStart; j < gunEnd; ++j) {
                const OIP::IAttribute* size = GetGameParamSection("Units." + soldierTypes[size_t(i)] + ".SquadSize");
                if (!size || GetGameParamNumber(size) < 5) continue;
                ++pairs;
                addPair(*queue, gunTypes[size_t(j)] + "_" + std::to_string(j) + "_WITH_" + soldierTypes[size_t(i)] + "_" + std::to_string(i),
                        gunTypes[size_t(j)], soldierTypes[size_t(i)], manned);
            }
        // Checked from the command line: every soldier squad manned its gun.
        probe({}, [manned, pairs]() -> std::string {
            if (*manned == pairs) return {};
            std::string text = std::to_string(*manned) + " of " + std::to_string(pairs) + " guns were manned";
            if (TLArtilleryUnit* g = gun()) {
                text += " (the gun has " + std::to_string(g->getCrewCount()) + " of " + std::to_string(g->getCrewSlots().size()) +
                        " crew places filled";
                // Where the soldiers sent to it stand and what they do, which says why they did not man it.
                if (TLBaseSquad* soldiers = squad("SoldiersForGun"))
                    for (int i = 0; i < soldiers->getUnitCount(); ++i) {
                        TLBaseUnit* man = soldiers->getUnit(i);
                        const std::string doing = man->getMainQueue()->getCurrentCommandPath();
                        text += "; a soldier " + std::to_string(int(planarDistance(man->getPosition(), g->getPosition()))) +
                                " from it, " + (doing.empty() ? std::string("idle") : doing);
                    }
                text += ")";
            }
            return text;
        });
    }

    std::vector<std::string> soldierTypes, gunTypes;

private:
    static void photo(const std::string& name) { TestHelpers::saveScreenshot(TestHelpers::kScreenshotFolder, name); }
    static TLBaseSquad* squad(const char* name) { return ObjectRepository::instance().get<TLBaseSquad>(name); }
    static TLArtilleryUnit* gun() { return dynamic_cast<TLArtilleryUnit*>(ObjectRepository::instance().get<TLBaseUnit>("GunForCrew")); }

    static void addPair(AbstractCmdQueue& queue, const std::string& name, const std::string& gunType, const std::string& soldierType,
                        const std::shared_ptr<int>& manned)
    {
        const Vector3 gunPoint(2000, 100, -2000);
        queue.addCommand(once([gunType, soldierType, gunPoint] {
            ObjectRepository& repository = ObjectRepository::instance();
            TLBaseSquad* guns = makeSquad(gunType, -1, false);
            TLBaseSquad* soldiers = makeSquad(soldierType, -1, false);
            if (soldiers) {
                soldiers->placeAt(onGround(Vector3(2000, 100, -1500)));
                repository.add(soldiers, "SoldiersForGun");
                soldiers->updatePanelIcon(-1);
            }
            if (guns) {
                guns->placeAt(onGround(gunPoint));
                if (TLBaseUnit* first = guns->getUnit(0)) first->setPosition(onGround(gunPoint));
                repository.add(guns, "GunSquad");
                guns->updatePanelIcon(-1);
                if (TLBaseUnit* first = guns->getUnit(0); first && first->getUnitType() == UnitType::ArtilleryUnit)
                    repository.add(first, "GunForCrew");
            }
        }));
        queue.addCommand(new AICFrameDelay(3));
        // The battle on the map just loaded is set up by the level itself half a second in (its sides, its
        // path map): until then no route can be found on it, and the soldiers sent would stay where they are.
        queue.addCommand(until([] {
            CTacticLevel* battle = level();
            return !battle || battle->isStartSetUp();
        }));
        queue.addCommand(new AICFrameDelay(3));
        queue.addCommand(once([name] {
            photo(name + "_1_init");
            // The crew leaves with its squad: a squad only taken out of the lists would be lost, and its
            // men would outlive the next map load without their bodies.
            if (TLArtilleryUnit* g = gun())
                if (TLBaseSquad* crew = g->detachCrewToSquad(nullptr, true))
                    if (TLUnitManager* units = TLUnitManager::getInstance()) units->deleteSquad(crew);
        }));
        queue.addCommand(new AICFrameDelay(3));
        queue.addCommand(once([name] { photo(name + "_2_empty"); }));
        // Sent to where the gun stands on the ground: a squad takes over an empty gun its point order lands on
        // (the gun's point of the scenario is above the ground, and the gun may stand a little aside from it).
        queue.addCommand(once([gunPoint] {
            TLArtilleryUnit* g = gun();
            orderSquad(squad("SoldiersForGun"), g ? g->getPosition() : onGround(gunPoint), 0);
        }));
        queue.addCommand(until([manned] {
            TLArtilleryUnit* g = gun();
            if (!g) return true;
            const bool full = g->getCrewCount() == int(g->getCrewSlots().size());
            if (full) ++*manned;
            return full;
        }));
        queue.addCommand(once([] { orderSquad(squad("SoldiersForGun"), Vector3(2300, 100, -2000), 0); }));
        queue.addCommand(new AICFrameDelay(60));
        queue.addCommand(once([name] { photo(name + "_3_filled"); }));
        queue.addCommand(once([] {
            if (TLArtilleryUnit* g = gun())
                if (TLBaseSquad* crew = g->detachCrewToSquad(nullptr, true)) ObjectRepository::instance().add(crew, "detachedSquadFromGun");
        }));
        queue.addCommand(new AICFrameDelay(30));
        queue.addCommand(once([] { orderSquad(squad("detachedSquadFromGun"), Vector3(1500, 100, -2000), 0); }));
        queue.addCommand(new AICFrameDelay(100));
        queue.addCommand(once([name] { photo(name + "_4_empty"); }));
        queue.addCommand(once([] {
            ObjectRepository& repository = ObjectRepository::instance();
            for (const char* each : {"detachedSquadFromGun", "SoldiersForGun", "GunSquad"}) repository.remove<TLBaseSquad>(each, false);
            repository.remove<TLBaseUnit>("GunForCrew", true);
        }));
    }
};

}  // namespace CaptureGunTestnmspc

namespace RotateTestArtillerynmspc {

/** The test gun turned to each side of where it stands. */
class RotateTestArtillery : public TestSuiteEx {
public:
    RotateTestArtillery() : TestSuiteEx("RotateTestArtillery") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("rotateLeft", [](TestSuiteEx&) { rotate(Vector3(1000, 0, 0)); });
        addInner("rotateRight", [](TestSuiteEx&) { rotate(Vector3(-1000, 0, 0)); });
        addInner("rotateBack", [](TestSuiteEx&) { rotate(Vector3(0, 0, 1000)); });
        addInner("rotateForward", [](TestSuiteEx&) { rotate(Vector3(0, 0, -1000)); });
    }

    static void rotate(const Vector3& offset)
    {
        TLArtilleryUnit* gun = testGun();
        if (!gun) return;
        const Vector3 aim = gun->getPosition() + offset;
        gun->rotateToPoint(aim, nullptr);
        // Checked from the command line: the gun ends facing the point.
        const uint32_t number = gun->getUnikalNumber();
        probe(
            [number] {
                TLArtilleryUnit* g = gunByNumber(number);
                return !g || g->getMainQueue()->isEmpty();
            },
            [number, aim]() -> std::string {
                TLArtilleryUnit* g = gunByNumber(number);
                if (!g) return "the test gun is gone";
                if (!g->isFacing(aim)) return "the test gun does not face the point it was turned to";
                return {};
            });
    }
};

}  // namespace RotateTestArtillerynmspc

namespace ShootTestArtillerynmspc {

/** The test gun fires at a point 500 ahead. */
class ShootTestArtillery : public TestSuiteEx {
public:
    ShootTestArtillery() : TestSuiteEx("ShootTestArtillery") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("shoot", [](TestSuiteEx&) {
            TLArtilleryUnit* gun = testGun();
            if (!gun) return;
            TLTarget target;
            target.setPoint(gun->getPosition() + Vector3(0, 0, -500));
            target.addFlag(0x202);
            gun->giveOrder(target);
        });
    }
};

}  // namespace ShootTestArtillerynmspc

namespace DeathTestArtrillerynmspc {

/** The test gun's crew killed one man at a time until the gun has lost its crew. */
class DeathTestArtrillery : public TestSuiteEx {
public:
    DeathTestArtrillery() : TestSuiteEx("DeathTestArtrillery") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("CrewDeathTest", [](TestSuiteEx&) { crewDeath(); });
    }

    static void crewDeath()
    {
        TLArtilleryUnit* gun = testGun();
        if (!gun) return;
        std::vector<TLBaseUnit*> crew;
        for (TLBaseUnit* part : gun->getSubUnits())
            if (part->getUnitType() == UnitType::soldier) crew.push_back(part);
        if (crew.empty()) return;
        const uint32_t number = gun->getUnikalNumber();
        DamageInfo damage;
        damage.healthDamage = 100000.0f;
        damage.armourDamage = 100000.0f;
        damage.kind = 2;
        // One hit per man at most: a crew that never counts as lost cannot hold the game.
        for (size_t hits = 0; hits < crew.size(); ++hits) {
            TLArtilleryUnit* g = gunByNumber(number);
            if (!g || !g->hasCrew()) break;
            TLBaseUnit* member = nullptr;
            for (TLBaseUnit* part : g->getSubUnits())
                if (part->getUnitType() == UnitType::soldier && !part->hasFlag(UF_DEAD)) member = part;
            if (!member) break;
            member->hit(damage);
        }
        probe(
            [number] {
                TLArtilleryUnit* g = gunByNumber(number);
                return !g || !g->hasCrew();
            },
            [number]() -> std::string {
                TLArtilleryUnit* g = gunByNumber(number);
                if (g && g->hasCrew()) return "the gun still has " + std::to_string(g->getCrewCount()) + " of its crew";
                return {};
            });
    }
};

}  // namespace DeathTestArtrillerynmspc

namespace ArtilleryTestnmspc {

void cleanAllUnits()
{
    ObjectRepository::instance().cleanAll(false);
    if (TLUnitManager* units = TLUnitManager::getInstance()) units->clear();
}

/** The gun suites; its clean-up (and "AllCleanUp") removes every unit of the battle, not only the tests'. */
class ArtilleryTest : public TestSuiteEx {
public:
    ArtilleryTest() : TestSuiteEx("ArtilleryTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        for (const char* name : {"DeathTestArtrillery", "CleanUp", "ShootTestArtillery", "RotateTestArtillery", "CaptureGunTest"})
            addSubSuite(name);
    }
    void cleanUp() override { cleanAllUnits(); }
};

}  // namespace ArtilleryTestnmspc

namespace CleanUpnmspc {

class CleanUp : public TestSuiteEx {
public:
    CleanUp() : TestSuiteEx("CleanUp") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("AllCleanUp", [](TestSuiteEx&) { ArtilleryTestnmspc::cleanAllUnits(); });
    }
};

}  // namespace CleanUpnmspc

void RegisterArtillerySuites()
{
    for (const char* name : {"d_TestSoldierStart", "d_TestSoldierEnd", "d_TestGunStart", "d_TestGunEnd"}) rangeVariable(name);
    registerSuite<ArtilleryTestnmspc::ArtilleryTest>("ArtilleryTest", true);
    registerSuite<CaptureGunTestnmspc::CaptureGunTest>("CaptureGunTest", true);
    registerSuite<RotateTestArtillerynmspc::RotateTestArtillery>("RotateTestArtillery", true);
    registerSuite<ShootTestArtillerynmspc::ShootTestArtillery>("ShootTestArtillery", true);
    registerSuite<CleanUpnmspc::CleanUp>("CleanUp", true);
    registerSuite<DeathTestArtrillerynmspc::DeathTestArtrillery>("DeathTestArtrillery", true);
}
