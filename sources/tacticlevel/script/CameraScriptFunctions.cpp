/** @file CameraScriptFunctions.cpp The mission script functions of the camera, the interface, selection, direct control, the fog and the difficulty. */
#include <string>

#include "app/CBrenmoor.h"
#include "core/diag/LogStream.h"
#include "core/memory/PtrArray.h"
#include "render/camera/Camera.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "world/camera/CameraFlyer.h"

namespace {

/// The squad flags that keep a squad from the player's selection (set and cleared together).
constexpr unsigned kSquadNotSelectable = 0x4000u | 0x20000u;
// Height of the point the camera centres on when a script gives only x and z.
constexpr float kCameraPointHeight = 100.0f;
constexpr float kAboveUnit = 30.0f;

/// The camera drawn now: the current scene's (the shell's choice); without a shell the battle's own.
CGameCamera* currentCamera()
{
    CSceneManager* scene = nullptr;
    if (CBrenmoor* app = CBrenmoor::getInstance()) scene = app->GetCurrentSceneManager();
    if (!scene)
        if (CTacticLevel* level = CTacticLevel::getInstance()) scene = level->getSceneManager();
    return scene ? scene->getCamera() : nullptr;
}

// Null when the drawn camera is not a battle camera, so the move functions do nothing then, while
// the position getters work with whichever camera is drawn.
TLCamera* currentBattleCamera() { return dynamic_cast<TLCamera*>(currentCamera()); }

TLBaseUnit* cameraScriptUnit(int id)
{
    // Script ids are signed: a negative one is turned away before the cast, which would make -1
    // into 4294967295.
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager && id >= 0 ? manager->getUnitById(uint32_t(id)) : nullptr;
}

/// The units of a mission group, the dead ones too when asked.
PtrArray cameraScriptGroup(int group, bool livingOnly)
{
    PtrArray units;
    FILTER_UNITS_SQUADS filter;
    filter.missionGroup = group;
    if (livingOnly) filter.noFlags = UF_DEAD;
    // Without a manager the array stays empty, so callers loop zero times or must check the count
    // before taking the first unit.
    if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->getUnits(filter, &units);
    return units;
}

// The cast drops the fraction towards zero: 812.9 gives 812 and -3.7 gives -3. A script also gets
// 0 when there is no camera, so 0 alone does not prove a position.
int camPosX()
{
    const CGameCamera* camera = currentCamera();
    return camera ? int(camera->getPosition().x) : 0;
}

int camPosZ()
{
    const CGameCamera* camera = currentCamera();
    return camera ? int(camera->getPosition().z) : 0;
}

void cameraMoveTo(float x, float z)
{
    if (TLCamera* camera = currentBattleCamera()) camera->centreOn(Vector3(x, kCameraPointHeight, z));
}

void cameraMoveToUnit(int id)
{
    TLCamera* camera = currentBattleCamera();
    const TLBaseUnit* unit = cameraScriptUnit(id);
    // The position is read once, so the camera does not follow a unit that moves on. A unit at
    // height 12 gives a centre at height 42.
    if (camera && unit) camera->centreOn(unit->getPosition() + Vector3(0.0f, kAboveUnit, 0.0f));
}

void startCamPath(std::string name, bool fromCurrent)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    const AttrHolder path = level && level->getParts().entities ? level->getParts().entities->findCameraPath(name) : AttrHolder();
    CameraFlyer* flyer = level ? level->getCameraFlyer() : nullptr;
    // A missing level, an unknown path and a missing flyer all end in this same log entry, and the
    // script carries on without a flight.
    if (!path || !flyer) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "start_cam_path:" << name << " not found.";
        OCC::LogStream::endl(log);
        return;
    }
    flyer->load(path, fromCurrent);
    // The path is loaded first and the flight started last; between them a selection drag still in
    // progress is closed, so that it does not stay open while the flyer has the camera.
    level->cancelMouseDrag();
    flyer->start();
}

void hideTlInterface()
{
    if (CTacticLevel* level = CTacticLevel::getInstance()) level->setInterfaceVisible(false, false);
}

// Works on the group's dead units too. Blocking also drops the units' selected flag, but allowing
// selection again does not give that flag back; the player or select_unit has to.
void setSelectionEnable(int group, bool enable)
{
    const PtrArray units = cameraScriptGroup(group, false);
    for (int i = 0; i < units.getCount(); ++i) {
        TLBaseUnit* unit = units.get<TLBaseUnit>(i);
        if (!enable) unit->removeFlag(UF_SELECTED);
        // The block sits on the squad, not the unit, so squad mates outside the mission group are
        // affected as well. Several units of one squad repeat the same write, which changes
        // nothing further.
        if (TLBaseSquad* squad = unit->getSquad()) squad->setFlag(kSquadNotSelectable, !enable);
    }
}

void selectUnit(int id)
{
    // Only this unit's flag is added; units selected earlier keep theirs, so repeated calls build
    // up a selection.
    if (TLBaseUnit* unit = cameraScriptUnit(id)) unit->addFlag(UF_SELECTED);
}

void setDirectControl(int group)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    if (!level) return;
    // The level takes over tanks only; any other unit, or none, just ends the current control.
    const PtrArray units = cameraScriptGroup(group, true);
    // Only the first living unit the filter returns is handed over. An empty group passes 0, the
    // number that stands for no unit.
    level->setDirectControlUnit(units.getCount() > 0 ? units.get<TLBaseUnit>(0)->getUnikalNumber() : 0u);
}

// Gives -1 when no tank is under direct control, which a script can tell apart from a tank whose
// fuel has run down to 0.
float directControlFuel()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    const auto* tank = level ? dynamic_cast<const TLTankUnit*>(cameraScriptUnit(int(level->getDirectControlUnit()))) : nullptr;
    // The number is tested as well as the tank, because 0 means no control even if the lookup were
    // to return something for it.
    return level && level->getDirectControlUnit() != 0 && tank ? tank->getFuel() : -1.0f;
}

void setFogOfWar(bool on) { SetBattleFogOfWar(on); }

/// The current profile's difficulty as the mission list keeps it (0 easy, 1 normal, 2 hard; 1 when it has none), the
/// same value the players' modifiers are chosen by: the missions' scripts give an easier or a harder battle with it.
int diffLevel()
{
    const AttrHolder profile = LevelShell::current().profileTree();
    const AttrHolder userData = profile ? profile.getObjectAttribute("UserData", false) : AttrHolder();
    const Attr::IntPtr stored = userData ? userData.getIntAttribute("Difficulty", false) : Attr::IntPtr();
    // The fallback of 1 matches the one in TLPlayer::setExperience; change both together, or
    // scripts and modifiers would disagree on a profile without a stored value.
    return stored ? stored->getValue() : 1;
}

void setDiffLevel(int difficulty)
{
    if (difficulty < 1 || difficulty > 3) return;
    LevelShell& shell = LevelShell::current();
    const AttrHolder profile = shell.profileTree();
    if (!profile) return;
    const AttrHolder userData = profile.getObjectAttribute("UserData", true);
    if (!userData) return;
    // Creates the entry when the profile has none. Modifiers are worked out from it when
    // TLPlayer::setExperience runs, so storing a new value does not by itself change those a
    // player already has.
    userData.getIntAttribute("Difficulty", true)->setValue(difficulty);
    shell.saveProfile();
}

}  // namespace

// The first name is the one mission scripts call, the second the function above that answers it.
// Renaming the first breaks the scripts that use it, and also the check below, whose namespaces
// are built from it.
MISSION_SCRIPT_FUNCTION(get_cam_pos_x, camPosX)
MISSION_SCRIPT_FUNCTION(get_cam_pos_z, camPosZ)
MISSION_SCRIPT_FUNCTION(camera_move_to, cameraMoveTo)
MISSION_SCRIPT_FUNCTION(camera_move_to_unit, cameraMoveToUnit)
MISSION_SCRIPT_FUNCTION(start_cam_path, startCamPath)
MISSION_SCRIPT_FUNCTION(hide_tl_interface, hideTlInterface)
MISSION_SCRIPT_FUNCTION(set_selection_enable, setSelectionEnable)
MISSION_SCRIPT_FUNCTION(select_unit, selectUnit)
MISSION_SCRIPT_FUNCTION(set_direct_control, setDirectControl)
MISSION_SCRIPT_FUNCTION(get_dc_fuel, directControlFuel)
MISSION_SCRIPT_FUNCTION(set_fog_of_war, setFogOfWar)
MISSION_SCRIPT_FUNCTION(set_diff_level, setDiffLevel)
MISSION_SCRIPT_FUNCTION(get_diff_level, diffLevel)

bool CameraScriptFunctionsRegistered()
{
    // Samples five of the thirteen registrations, so true does not vouch for each of the others.
    return ScriptFuncNamespaceget_cam_pos_x::registered && ScriptFuncNamespacecamera_move_to::registered &&
           ScriptFuncNamespacestart_cam_path::registered && ScriptFuncNamespaceset_fog_of_war::registered &&
           ScriptFuncNamespaceset_diff_level::registered;
}
