/** @file AirDefenceTest.cpp The anti-aircraft truck of data/ against an aircraft of data/ on a fixed course, with shots that fly. */
#include "units/air/AirDataSupport.h"

#include "support/LogCapture.h"
#include "units/factory/TacticalRegistrations.h"
#include "core/config/CVar.h"
#include "units/core/TLTarget.h"
#include "units/vehicles/TLTruckUnits.h"

#include <filesystem>

using namespace airtest;

namespace {

/// The shipped aircraft's field with the shipped vehicles' descriptions, twins and models beside them.
class AirDefence : public AirData {
protected:
    void SetUp() override
    {
        // Every tactical class, the vehicles' and their gun mount's among them.
        RegisterTacticalObjects();
        AirData::SetUp();
        if (HasFatalFailure()) return;
        namespace fs = std::filesystem;
        for (const char* dir : {"Units/Vehicles", "Objects/Vehicles"})
            for (const auto& entry : fs::directory_iterator(dataFolder() + dir))
                fs::copy_file(entry.path(), folder + "/" + entry.path().filename().string(), fs::copy_options::overwrite_existing);
        vfs.rescanArchive(folder);
        // Earlier tests of the process may have looked for the vehicles' physics files without the data.
        Physics::PhysicManager::forgetFailedFiles();
    }
};

}  // namespace

TEST_F(AirDefence, TheShippedAntiAircraftTruckShootsAtAScoutFlyingAFixedCourseOverItAndHitsIt)
{
    RandomTable::init(5);
    LogCapture log;
    TLBaseSquad* squad = manager->createSquad("aa_truck", 1, false);
    ASSERT_NE(squad, nullptr) << log.text();
    auto* aa = dynamic_cast<TLAAGunTruck*>(squad->getUnit(0));
    ASSERT_NE(aa, nullptr);
    aa->setPosition({600, 100, -600});
    aa->setFlag(UF_VISIBLE, true);
    // The scout crosses 400 above the truck along −z at 100 a second: its own flight is held (a plane
    // without orders would leave the map) and the test moves it along its line.
    unittest::CVarSet held(CVar_Find("d_planesAtPlace"), "true");
    TLPlaneUnitEx* scout = plane("plane_scout", 0, {600, 500, 300});
    ASSERT_NE(scout, nullptr);
    const float startHealth = scout->getHealth();
    ASSERT_GT(startHealth, 0.0f);
    TLTarget order;
    order.addUnit(scout);
    order.setFlag(TGT_USER_ORDER, true);
    order.cursorName.clear();
    ASSERT_TRUE(aa->giveOrder(order));
    // Every shell that ends is counted; those still flying at the end are added.
    int ended = 0;
    shots->setFinishedObserver([&ended](const CShot&) { ++ended; });
    Vector3 course(600, 500, 300);
    for (int i = 0; i < 900 && scout->getHealth() == startHealth; ++i) {
        course.z -= 100.0f / 30.0f;
        scout->setPosition(course);
        scout->setRotation(Quaternion::IDENTITY);
        scout->updatePhysicsBody();
        step();
    }
    shots->setFinishedObserver(nullptr);
    const int fired = ended + int(shots->getShotCount());
    EXPECT_GT(fired, 4) << "volleys of both barrels";
    EXPECT_LT(scout->getHealth(), startHealth) << "the shells reached the aircraft";
    // The recording device has no shaders or textures, and without the shell there is no media
    // configuration to find the shots' sounds in; nothing else went wrong.
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || e.text.rfind("Failed to load effect file", 0) == 0 ||
                    e.text.rfind("not find ShotSoundFx", 0) == 0 ||
                    e.text.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0)
            << e.text;
}
