/** @file AutoTestHouses.cpp The house audit, run by `--testName`: every house type made on the editor's map, checked and bombed. */
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/HouseAudit.h"

#include "app/CBrenmoor.h"
#include "core/maths/RandomTable.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "world/LandGrid.h"
#include "world/Landscape.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

#include <exception>

namespace {

const int kBlasts = 10;

/// The game steps of one house's turn: "quickHouses" in the test parameters gives a tenth (the test command's short run).
int steps(int count)
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    const bool quick = app && app->GetTestParams().find("quickHouses") != std::string::npos;
    return quick ? (count + 9) / 10 : count;
}

}  // namespace

/**
 * Makes every house type of the game, one at a time, at the middle of the editor's map: checks its
 * locators and destruction data, sets off ten test explosions on it and reports per type what is
 * missing, with a description of what was found. A fault while testing one house is kept with it
 * and the audit goes on with the next.
 */
class AutoTestHouses : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestHouses);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void setUp() override
    {
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->StartEditor("mapForTest.mpa");
    }

    void tearDown() override
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        if (!app) return;
        app->EndTacticLevel();
        // Every model of every house type stays cached in the two containers; the next level makes them anew.
        app->DeleteModelContainers();
    }

    /// One shot of the test weapon at the target, from `height` straight above it; always true.
    static bool FireTestExplosion(const Vector3& target, float height)
    {
        const GunsManager* guns = GunsManager::getInstance();
        CShotManager* shots = CShotManager::getInstance();
        const RecoilParams* recoil = guns ? guns->getRecoil("TestExplosion") : nullptr;
        if (!shots || !recoil) return true;
        const Vector3 start(target.x, target.y + height, target.z);
        shots->createShot(ShotParams(nullptr, recoil, start, Vector3(0, 0, 0), target, ShotModifiers{}));
        return true;
    }

    void testAll()
    {
        autotests::LogAuditMessage("Begin test all");
        CBrenmoor* app = CBrenmoor::getInstance();
        auto* level = app ? dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) : nullptr;
        CHouseManager* houses = CHouseManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("the editor did not start", level && houses && level->getLandscape());
        const LandHeightGrid& grid = level->getLandscape()->heights();
        Vector3 point(0.5f * float(grid.width()) * grid.tileSize(), 0, -0.5f * float(grid.height()) * grid.tileSize());
        if (TLCamera* camera = level->getCamera()) camera->moveOverPoint(point.x, point.z);
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) point.y = physics->getGroundHeight(point);

        std::vector<std::string> names;
        houses->getTypeNames(names);
        autotests::LogAuditMessage("Begin creating");
        audits::HouseFindings findings;
        int count = 0;
        for (const std::string& name : names) {
            if (name == "__default__") continue;
            ++count;
            autotests::LogAuditMessage("Begin creating house " + name);
            try {
                CHouse* house = houses->createHouse(name);
                if (!house) {
                    autotests::LogAuditMessage("Cannot create house " + name);
                    findings.general += "Cannot create house " + name + "\n";
                    continue;
                }
                house->setPosition(point);
                house->applyPlacement();
                house->updateTransform();
                autotests::RunGameSteps(steps(50));
                std::string errors, description;
                try {
                    autotests::LogAuditMessage("Test: " + name);
                    audits::TestHouse(audits::FactsOfHouse(*house), errors, description);
                } catch (const std::exception&) {
                    errors = description = "!!!!!!!!!!! ERROR WHILE TEST OBJECT !!!!!!!!!!!\n";
                }
                try {
                    explode(*house, errors, description);
                } catch (const std::exception&) {
                    errors = description = "!!!!!!!!!!! ERROR WHILE TEST OBJECT EXPLOSION !!!!!!!!!!!\n";
                }
                if (!errors.empty()) findings.errors[name] += errors;
                if (!description.empty()) findings.descriptions[name] += description;
                autotests::RunGameSteps(steps(50));
                houses->deleteHouse(house);
                // The house's pieces and whatever the blasts threw about go with it: the next house starts on bare ground.
                if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->destroyAllObjects();
                if (CSceneManager* scene = level->getSceneManager()) scene->destroyParticleSystems(false);
                autotests::RunGameSteps(steps(10));
            } catch (const std::exception&) {
                autotests::LogAuditMessage("Error while create house: " + name);
                findings.general += "Error while create house: " + name + "\n";
            }
            autotests::LogAuditMessage("End creating house " + name);
        }
        autotests::LogAuditMessage("Finish creating \nHouses count: " + std::to_string(count));
        const audits::AuditReport report = audits::HouseAuditReport(findings);
        autotests::LogAuditMessage("Finish all, throw assert");
        autotests::FinishAudit(report, __FILE__, __LINE__);
    }

private:
    static void explode(CHouse& house, std::string& errors, std::string& description)
    {
        autotests::LogAuditMessage("Test explo: " + (house.getType() ? house.getType()->name : std::string()));
        const Vector3 at = house.getPosition();
        for (int i = 0; i < kBlasts; ++i) {
            const float dx = RandomTable::range(-10.0f, 10.0f), dy = RandomTable::range(-2.0f, 2.0f), dz = RandomTable::range(-10.0f, 10.0f);
            FireTestExplosion(Vector3(at.x + dx, at.y + dy, at.z + dz), at.y + 50.0f);
        }
        for (int i = 0; i < steps(100); ++i) {
            try {
                autotests::RunGameFrames(1, 1);
            } catch (const std::exception&) {
                errors += "!!!!!!!!!!!!Have fatal errors while test explosions!!!\n";
                autotests::LogAuditMessage("!!!!!!!!!!!!Have fatal errors while test explosions!!!");
            }
        }
        if (!house.isDead()) description += audits::SurvivedLine(kBlasts);
    }
};

namespace autotests {
void RegisterHouseAudit()
{
    static CppUnit::TestSuiteFactory<AutoTestHouses> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestHouses").registerFactory(&factory);
}
}  // namespace autotests
