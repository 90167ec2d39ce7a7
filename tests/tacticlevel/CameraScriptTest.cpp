/** @file CameraScriptTest.cpp The camera, the interface, selection, direct control, fog and difficulty driven from Lua against the first map's battle. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "core/attr/AttrVectors.h"
#include "render/objects/IndicatorManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "world/camera/CameraFlyer.h"
#include "world/decals/GroundRings.h"

namespace {

using ashfordtest::AshfordBattle;

/// The mission entities a map of the editor would bring: one camera path and one zone.
class TwoEntities : public LevelEntitiesPart {
public:
    // Knows the single zone 'ford'. Any other name returns false and leaves centre and radius as
    // the caller had them.
    bool findZone(const std::string& name, Vector3& centre, float& radius) const override
    {
        if (name != "ford") return false;
        centre = Vector3(300.0f, 0.0f, -200.0f);
        radius = 40.0f;
        return true;
    }
    // Builds the path afresh on each call. An empty holder means there is no such path, and that
    // is also the answer for 'ford', which is known here only as a zone.
    AttrHolder findCameraPath(const std::string& name) const override
    {
        if (name != "opening") return AttrHolder();
        AttrHolder path = AttrHolder::createObject("opening");
        const float points[2][3] = {{1500.0f, 400.0f, -1500.0f}, {2600.0f, 350.0f, -2900.0f}};
        for (int i = 0; i < 2; ++i) {
            // The points are numbered from one with three digits, so i = 0 gives PathPoint001 and
            // i = 1 gives PathPoint002.
            AttrHolder p = path.getObjectAttribute("PathPoint00" + std::to_string(i + 1), true);
            p.addAttribute(MakeVectorAttribute(Vector3(points[i][0], points[i][1], points[i][2]), "position"));
            // A unit vector tilted 45 degrees down towards positive z, the same at both points, so
            // the view does not turn during the flight.
            p.addAttribute(MakeVectorAttribute(Vector3(0.0f, -0.7071f, 0.7071f), "direction"));
            p.getFloatAttribute("time", true)->setValue(2.0);
        }
        return path;
    }
};

// A camera without a pivot point is recorded as a failure, but the test goes on with the zero
// vector, because a fatal assertion cannot be used in a function that returns a value.
Vector3 pivotOf(const TLCamera& camera)
{
    Vector3 p(0, 0, 0);
    EXPECT_TRUE(camera.getPivotPoint(p));
    return p;
}

TEST(CameraScript, TheCameraReadsMovesAndFliesAlongAMissionsCameraPath)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLCamera* camera = b.level->getCamera();
    ASSERT_TRUE(camera);
    // Has to be in place before the first script call that names a path or a zone. The assignment
    // destroys the entities part the level held before.
    b.level->getParts().entities = std::make_unique<TwoEntities>();
    // Answers are compared as text, and the expected positions are cut to whole numbers. They are
    // taken before any of the calls runs, so the two position reads stand ahead of the move calls.
    scripttest::check(L, {
                             {"get_cam_pos_x()", std::to_string(int(camera->getPosition().x))},
                             {"get_cam_pos_z()", std::to_string(int(camera->getPosition().z))},
                             {"camera_move_to(1)", "error: bad argument #2 to `camera_move_to' (bad argument)"},
                             {"camera_move_to_unit('1')", "error: bad argument #1 to `camera_move_to_unit'"},
                             {"start_cam_path('opening')", "error: bad argument #2 to `start_cam_path'"},
                         });
    // The battle's bounds hold the view: the first map's run from 1106 to 7086 on both axes.
    scripttest::eval(L, "camera_move_to(2500, -3000)");
    // The move puts the pivot on the given point, not the camera itself, so the pivot is what gets
    // compared.
    EXPECT_NEAR(pivotOf(*camera).x, 2500.0f, 0.5f);
    EXPECT_NEAR(pivotOf(*camera).z, -3000.0f, 0.5f);
    scripttest::eval(L, "camera_move_to(500, -700)");
    // Both coordinates lie outside the bounds: x 500 is below 1106 and is held at the minimum,
    // while z runs negative, so -700 is past -1106 and is held at the maximum.
    EXPECT_NEAR(pivotOf(*camera).x, camera->boundsMin.x, 0.5f);
    EXPECT_NEAR(pivotOf(*camera).z, camera->boundsMax.z, 0.5f);
    EXPECT_EQ(scripttest::eval(L, "get_cam_pos_x()"), std::to_string(int(camera->getPosition().x)));
    PtrArray all;
    TLUnitManager::getInstance()->getUnits(FILTER_UNITS_SQUADS(), &all);
    ASSERT_GT(all.getCount(), 0);
    const TLBaseUnit* unit = all.get<TLBaseUnit>(0);
    scripttest::eval(L, "camera_move_to_unit(" + std::to_string(unit->getUnikalNumber()) + ")");
    EXPECT_NEAR(pivotOf(*camera).x, unit->getPosition().x, 0.5f);
    EXPECT_NEAR(pivotOf(*camera).z, unit->getPosition().z, 0.5f);
    const Vector3 before = camera->getPosition();
    scripttest::eval(L, "camera_move_to_unit(987654)");
    EXPECT_TRUE(camera->getPosition() == before) << "an unknown unit moves nothing";

    // A zone is no camera path.
    {
        LogCapture log;
        // The script call itself raises nothing to test for; the refusal shows in the log line
        // naming the path and in a flyer that stays idle.
        scripttest::eval(L, "start_cam_path('ford', false)");
        EXPECT_NE(log.text().find("start_cam_path:ford not found."), std::string::npos) << log.text();
        EXPECT_FALSE(b.level->getCameraFlyer()->isActive(false));
    }
    // The flight ends on the path's last point.
    scripttest::eval(L, "start_cam_path('opening', false)");
    CameraFlyer* flyer = b.level->getCameraFlyer();
    ASSERT_TRUE(flyer->isActive(true));
    // A leg of 2 s in frames of 20 ms: the flight stops in its last frame, a frame's way short of the end.
    for (int i = 0; i < 300; ++i) flyer->update(0.02f);
    EXPECT_FALSE(flyer->isActive(true));
    // The tolerances allow for that last frame: at an even pace x covers 1100 in 2 s, or 11 a
    // frame, z covers 14 and y only 0.5.
    EXPECT_NEAR(camera->getPosition().x, 2600.0f, 20.0f);
    EXPECT_NEAR(camera->getPosition().y, 350.0f, 5.0f);
    EXPECT_NEAR(camera->getPosition().z, -2900.0f, 20.0f);

    // A zone takes an indicator at its centre.
    CIndicatorManager indicators;
    // The script call below is not handed a manager, yet the id it returns is looked up in this
    // one, so it must be set up first.
    indicators.init(b.level->getSceneManager(), 32, 64);
    // An error text or nil in place of an id makes stoi throw, which ends the test as failed. The
    // second argument comes back as the indicator's flag.
    const int id = std::stoi(scripttest::eval(L, "add_indicator_to_zone('ford', 2)"));
    ASSERT_TRUE(indicators.getIndicator(id));
    EXPECT_TRUE(indicators.getIndicator(id)->hasFlag(2));
    EXPECT_NEAR(indicators.getIndicator(id)->basePosition.x, 300.0f, 1e-3f);
}

TEST(CameraScript, SelectionDirectControlFogAndDifficulty)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    PtrArray all;
    TLUnitManager::getInstance()->getUnits(FILTER_UNITS_SQUADS(), &all);
    ASSERT_GT(all.getCount(), 0);
    TLBaseUnit* unit = all.get<TLBaseUnit>(0);
    // select_unit goes by the unit's own number, while the selection and direct control calls go
    // by this group number, so both lead to the same unit.
    unit->setMissionGroupId(61);
    const std::string id = std::to_string(unit->getUnikalNumber());
    scripttest::eval(L, "select_unit(" + id + ")");
    EXPECT_TRUE(unit->hasFlag(UF_SELECTED));
    scripttest::eval(L, "set_selection_enable(61, false)");
    EXPECT_FALSE(unit->hasFlag(UF_SELECTED));
    // The lock is kept on the squad, whereas being selected is a flag of the unit. Locking sets
    // two squad flags and also drops the selection.
    EXPECT_TRUE(unit->getSquad()->hasFlag(0x20000u));
    EXPECT_TRUE(unit->getSquad()->hasFlag(0x4000u));
    scripttest::eval(L, "set_selection_enable(61, true)");
    EXPECT_FALSE(unit->getSquad()->hasFlag(0x20000u | 0x4000u));
    EXPECT_FALSE(unit->hasFlag(UF_SELECTED)) << "made selectable, not selected";

    // A soldier is not driven; a tank is, and its fuel and arrow follow.
    scripttest::eval(L, "set_direct_control(61)");
    // Unit number 0 stands for nobody under direct control, and the fuel then reads -1.
    EXPECT_EQ(b.level->getDirectControlUnit(), 0u);
    EXPECT_EQ(scripttest::eval(L, "get_dc_fuel()"), "-1");
    scripttest::eval(L, "kill_arrow()");
    const std::string tankSquad = scripttest::eval(L, "create_squad(0, 62, 'tank_medium', 200, 0, -300)");
    if (tankSquad != "-1") {
        scripttest::eval(L, "set_direct_control(62)");
        const auto* tank = dynamic_cast<TLTankUnit*>(TLUnitManager::getInstance()->getUnitById(b.level->getDirectControlUnit()));
        ASSERT_TRUE(tank);
        char fuel[32];
        // Lua turns its numbers into text with this same format, so the fuel can be compared as a
        // string: 100.0 gives "100".
        std::snprintf(fuel, sizeof fuel, "%.14g", double(tank->getFuel()));
        EXPECT_EQ(scripttest::eval(L, "get_dc_fuel()"), fuel);
        ASSERT_TRUE(tank->getDirectControlRing());
        scripttest::eval(L, "add_arrow_to_pos(10, 0, -20)");
        GroundArrow* arrow = tank->getDirectControlRing()->findArrow("strelochka1");
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(arrow->targetPoint == Vector3(10, 0, -20));
        EXPECT_FLOAT_EQ(arrow->offset, 87.0f);
        scripttest::eval(L, "add_arrow_to_unit_group(61)");
        // Looked up again because the second call may have replaced the arrow. It keeps the name
        // but now follows an object instead of a fixed point.
        arrow = tank->getDirectControlRing()->findArrow("strelochka1");
        ASSERT_TRUE(arrow && arrow->targetObject);
        EXPECT_TRUE(arrow->targetObject->position() == unit->getPosition());
        scripttest::eval(L, "kill_arrow()");
        EXPECT_FALSE(tank->getDirectControlRing()->findArrow("strelochka1"));
        scripttest::eval(L, "set_direct_control(999)");
        EXPECT_EQ(b.level->getDirectControlUnit(), 0u) << "a group without units ends the control";
    } else {
        // Reported without stopping the test, so the fog and difficulty checks below still run.
        ADD_FAILURE() << "no tank could be made from 'tank_medium'";
    }

    // The fog off shows every unit and rebuilds the first player's fog at its next update.
    scripttest::eval(L, "set_fog_of_war(false)");
    EXPECT_FALSE(CFogOfWar::IsFogEnabled());
    EXPECT_TRUE(b.level->isRevealAll());
    EXPECT_FLOAT_EQ(b.level->getTLPlayer(0)->getFogCountdown(), 0.0f);
    scripttest::eval(L, "set_fog_of_war(true)");
    EXPECT_TRUE(CFogOfWar::IsFogEnabled());
    EXPECT_FALSE(b.level->isRevealAll());

    // Only 1 to 3 are difficulties; each one is written at once. The scripts read the profile's difficulty back,
    // normal while the profile has none.
    scripttest::check(L, {{"get_diff_level()", "1"}});
    // Counted before the refused calls, so that they can be shown to write nothing and the
    // accepted one to write exactly once.
    const int saves = b.shell.saves;
    for (const char* call : {"set_diff_level(0)", "set_diff_level(4)", "set_diff_level(-1)"}) scripttest::eval(L, call);
    EXPECT_EQ(b.shell.saves, saves);
    // The refused values did not even create the profile's section, so the difficulty of 1 read
    // above was the default and not a stored value.
    EXPECT_FALSE(b.shell.profile.getObjectAttribute("UserData", false));
    scripttest::eval(L, "set_diff_level(2.7)");
    EXPECT_EQ(b.shell.saves, saves + 1);
    // The fraction is cut off, not rounded: 2.7 is stored as 2, where rounding would give 3.
    EXPECT_EQ(b.shell.profile.getObjectAttribute("UserData", false).getIntAttribute("Difficulty", false)->getValue(), 2);
    // A missing or nil argument raises a script error, unlike a number out of range, which is
    // passed over silently.
    scripttest::check(L, {
                             {"get_diff_level()", "2"},
                             {"set_diff_level()", "error: bad argument #1 to `set_diff_level'"},
                             {"set_fog_of_war(nil)", "error: bad argument #1 to `set_fog_of_war'"},
                             {"hide_tl_interface()", "nil"},
                         });
}

}  // namespace
