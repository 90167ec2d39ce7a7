/** @file HouseSuites.cpp The house suites: every house type placed by the editor at one test point and the map saved, each type photographed, and a house blown up by a test explosion. */
#include "debug/suites/ScenarioSupport.h"

#include "app/shell/ScreenMessage.h"
#include "core/text/StringUtils.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestHelpers.h"
#include "editor/level/CEditor.h"
#include "engine/command/AbstractCommand.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/vfs/VFSManager.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "platform/Files.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TacticCVars.h"
#include "units/commands/AICommand.h"
#include "units/commands/UnitCommands.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"

#include <algorithm>
#include <memory>

using namespace scenarios;

namespace houses_test {

const Vector3 kTestPoint(1000, 100, -1000);
constexpr const char* kEmptyMap = "!small_map.mpa";
constexpr const char* kHouseMap = "!houses_test.mpa";
constexpr const char* kQueue = "HouseTestCreateQueue";
constexpr const char* kShotFolder = ".\\screenshots\\houses_test";
constexpr const char* kWeapon = "TestExplosion";

/// Every house type but the default one, in name order.
std::vector<std::string> houseTypeNames()
{
    std::vector<std::string> names;
    if (CHouseManager* houses = CHouseManager::getInstance()) houses->getTypeNames(names);
    names.erase(std::remove(names.begin(), names.end(), std::string("__default__")), names.end());
    std::sort(names.begin(), names.end());
    return names;
}

/**
 * The editor's placement of the type at the point, and the house it made; none when refused. Only the
 * editor may place houses: on any other level the placement is refused.
 */
CHouse* placeHouse(const std::string& typeName, const Vector3& point)
{
    auto* editor = dynamic_cast<CEditor*>(level());
    CHouseManager* houses = CHouseManager::getInstance();
    if (!editor || !houses) return nullptr;
    if (!editor->placeHouse(typeName, point)) return nullptr;
    return houses->findHouse(point, 10.0f, Vector3(0, 0, 0));
}

/// The house view: the orbiting mode close up over the test point.
void houseView(bool full)
{
    TLCamera* cam = camera();
    if (!cam) return;
    if (full) {
        cam->setMode(3);
        cam->setNearFar(3.0f, 2000.0f);
    }
    cam->moveToPoint(kTestPoint);
    cam->setDistance(500.0f);
}

/// Leaving the house suites: every registered house disposed of and the empty test map again.
void houseMapReset()
{
    ObjectRepository::instance().cleanAll(false);
    if (CTacticLevel* battle = level()) battle->load(kEmptyMap, nullptr);
}

bool loadMap(const char* name)
{
    CTacticLevel* battle = level();
    return battle && battle->load(name, nullptr);
}

/// The map saved into the maps' folder, and that folder read again so that the saved map can be loaded by its name.
bool saveMap(const char* name)
{
    CTacticLevel* battle = level();
    if (!battle || !battle->save(name, nullptr)) return false;
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    if (!vfs) return true;
    std::string folder = plat::nativePath(tlvars::g_pathToMaps->getString());
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    if (vfs->getArchive(folder)) vfs->rescanArchive(folder);
    else vfs->mount("filesystem", folder);
    return true;
}

/// The house at the test point, or none.
CHouse* houseAtTestPoint()
{
    CHouseManager* houses = CHouseManager::getInstance();
    return houses ? houses->findHouse(kTestPoint, 10.0f, Vector3(0, 0, 0)) : nullptr;
}

}  // namespace houses_test

using namespace houses_test;

namespace CreateHousenmspc {

/** One leaf per house type: the editor places it at the test point and the map is saved for the destruction tests. */
class CreateHouse : public TestSuiteEx {
public:
    struct TestDescriptor {
        std::string name;
    };

    /// A leaf owning its descriptor; its run places the descriptor's type.
    class TestInner : public TestSuiteEx::TestInner {
    public:
        TestInner(std::unique_ptr<TestDescriptor> d, CreateHouse& owner)
            : TestSuiteEx::TestInner(d->name, {}, owner), descriptor(std::move(d))
        {
        }
        void run(CppUnit::TestResult*) override { static_cast<CreateHouse*>(suite)->runTest(*descriptor); }

    private:
        std::unique_ptr<TestDescriptor> descriptor;
    };

    CreateHouse() : TestSuiteEx("CreateHouse") {}

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        for (const std::string& name : houseTypeNames())
            addTest(new TestInner(std::make_unique<TestDescriptor>(TestDescriptor{name}), *this));
    }

    void cleanUp() override
    {
        dropQueue(kQueue);
        if (TLCamera* cam = camera()) {
            cam->setMode(0);
            cam->setNearFar(200.0f, 3000.0f);
            cam->moveToPoint(kTestPoint);
            cam->setDistance(500.0f);
        }
    }

    void runTest(const TestDescriptor& descriptor)
    {
        houseView(true);
        ObjectRepository::instance().cleanAll(false);
        AbstractCmdQueue* queue = freshQueue(kQueue);
        if (!queue) return;
        CTacticLevel* battle = level();
        if (battle && battle->isStartPending()) queue->addCommand(new AICFrameDelay(30));
        const std::string name = descriptor.name;
        auto placed = std::make_shared<bool>(false);
        queue->addCommand(once([name, placed] {
            CHouse* house = placeHouse(name, kTestPoint);
            *placed = house != nullptr;
            // Registering none would clean nothing: only a house made is kept.
            if (house) ObjectRepository::instance().add(house, "", false);
            saveMap(kHouseMap);
            houseView(false);
        }));
        // Checked from the command line: the type stands at the test point and the map was saved with it.
        probe({}, [name, placed]() -> std::string {
            if (!*placed) return "the editor did not place \"" + name + "\" at the test point";
            CHouse* house = houseAtTestPoint();
            if (!house || house->getTypeName() != name) return "no \"" + name + "\" stands at the test point";
            return {};
        });
    }
};

}  // namespace CreateHousenmspc

namespace HousesFuncsnmspc {

/** A test explosion at the test point, the saved house map loaded again with its house registered, and every type photographed. */
class HousesFuncs : public TestSuiteEx {
public:
    HousesFuncs() : TestSuiteEx("HousesFuncs") {}

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("testDestruction", [](TestSuiteEx&) { testDestruction(); });
        addInner("initDestruction", [](TestSuiteEx&) { initDestruction(); });
        addInner("testAllHouses", [](TestSuiteEx&) { testAllHouses(); });
    }

    static void testDestruction()
    {
        const GunsManager* guns = GunsManager::getInstance();
        CShotManager* shots = CShotManager::getInstance();
        const RecoilParams* recoil = guns ? guns->getRecoil(kWeapon) : nullptr;
        bool fired = false;
        if (shots) {
            ShotParams params(nullptr, recoil, kTestPoint, Vector3(0, 0, 0), Vector3(0, 0, 0), ShotModifiers{});
            fired = shots->createShot(params);
        }
        // Checked from the command line: the shot system took the shot (what it hits is the shot system's).
        probe({}, [fired]() -> std::string { return fired ? std::string() : "the test explosion was not fired"; });
    }

    static void initDestruction()
    {
        ObjectRepository::instance().cleanAll(false);
        const bool loaded = loadMap(kHouseMap);
        CHouse* house = houseAtTestPoint();
        if (house) ObjectRepository::instance().add(house, "", false);
        houseView(true);
        const bool found = house != nullptr;
        probe({}, [loaded, found]() -> std::string {
            if (!loaded) return "the saved house map did not load";
            if (!found) return "the saved house map holds no house at the test point";
            return {};
        });
    }

    static void testAllHouses()
    {
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->setDebugDraw(true);
        TestHelpers::moveRunnerWindows(300, 650);
        const std::vector<std::string> names = houseTypeNames();
        AbstractCmdQueue* queue = freshQueue(kQueue);
        if (!queue) return;
        auto shown = std::make_shared<std::vector<std::string>>();
        for (const std::string& name : names) {
            queue->addCommand(once([] {
                loadMap(kEmptyMap);
                TestHelpers::placeCamera(kTestPoint, false, 1000);
            }));
            queue->addCommand(once([name] {
                placeHouse(name, kTestPoint);
                saveMap(kHouseMap);
            }));
            queue->addCommand(once([name, shown] {
                loadMap(kHouseMap);
                TestHelpers::placeCamera(kTestPoint, false, 1000);
                CHouse* house = houseAtTestPoint();
                if (house && house->getTypeName() == name) shown->push_back(name);
            }));
            queue->addCommand(once([name] {
                if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(StringToWString(name), "");
            }));
            queue->addCommand(new AICTimeDelay(0.5f));
            queue->addCommand(once([name] { TestHelpers::saveScreenshot(kShotFolder, name); }));
            queue->addCommand(new AICTimeDelay(0.5f));
        }
        // Checked from the command line: each type stood at the test point in the map saved and loaded again.
        probe({}, [names, shown]() -> std::string {
            for (const std::string& name : names)
                if (std::find(shown->begin(), shown->end(), name) == shown->end()) return "\"" + name + "\" was not in the reloaded map";
            return {};
        });
    }
};

}  // namespace HousesFuncsnmspc

namespace HouseDestructionnmspc {

class HouseDestruction : public TestSuiteEx {
public:
    HouseDestruction() : TestSuiteEx("HouseDestruction") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addSubSuite("HousesFuncs");
    }
    void cleanUp() override { houseMapReset(); }
};

}  // namespace HouseDestructionnmspc

namespace HouseTestnmspc {

class HouseTest : public TestSuiteEx {
public:
    HouseTest() : TestSuiteEx("HouseTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addSubSuite("CreateHouse");
        addSubSuite("HouseDestruction");
    }
    void cleanUp() override { houseMapReset(); }
};

}  // namespace HouseTestnmspc

void RegisterHouseSuites()
{
    registerSuite<HouseTestnmspc::HouseTest>("HouseTest", false);
    registerSuite<CreateHousenmspc::CreateHouse>("CreateHouse", true);
    registerSuite<HouseDestructionnmspc::HouseDestruction>("HouseDestruction", true);
    registerSuite<HousesFuncsnmspc::HousesFuncs>("HousesFuncs", true);
}
