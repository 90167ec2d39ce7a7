/** @file SoldierGrenade.cpp The grenade throw: the reserved area, the throw animation, the release and the flight. */
#include "units/infantry/commands/SoldierGrenade.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "render/objects/SkinnedRenderObject.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitPoint.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/TLManSquad.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "render/device/MovableNode.h"

namespace AISoldierCommands {

namespace {

// Reserves the aim point in the squad's grenade areas, queues a delay up to the release frame and
// then lets the grenade go as a lobbed shot. onEvent does the reserving and the queuing, and the
// queued call to release does the throwing once the delay has run. The two share m_thrown: it
// decides whether the removal gives the area back and whether a loaded command throws at all.
constexpr float kAreaRadius = 100.0f;
const char* const kGrenadeWeapon = "soldier_grenade";
const char* const kHandBone = "Geom_RightHand";

/// Where the grenade leaves the right hand: the hand bone of his figure; a figure without one throws from 50 up.
Vector3 handPosition(const TLManUnit& man)
{
    // The scene node's world placement is preferred, and the unit's own position and rotation
    // stand in when he has no node.
    MovableNode* node = man.getSceneNode();
    const Vector3 position = node ? node->getWorldPosition() : man.getPosition();
    const Quaternion orientation = node ? node->getWorldOrientation() : man.getRotation();
    const Scene::SkinnedRenderObject* body = man.getMeshObject(MeshType::main);
    const auto mesh = body ? body->getCurrentMesh() : nullptr;
    const int32_t bone = mesh ? mesh->getBoneIndex(kHandBone) : -1;
    // A missing body, mesh or bone leads here, since each of them leaves the index at -1. The
    // offset is turned with him, so it is 50 along his own up axis.
    if (bone < 0) return position + orientation.rotate(Vector3(0.0f, 50.0f, 0.0f));
    const Matrix4 pose = body->getBonePose(bone);
    // The last column of the pose is the bone's offset within the figure, so it has to be turned
    // by the figure's orientation before it is added to the world position.
    return position + orientation.rotate(Vector3(pose.m[0][3], pose.m[1][3], pose.m[2][3]));
}

}  // namespace

AICThrowGrenade::AICThrowGrenade(const Vector3& aim, int vehicle) : AICSoldierCombat(nullptr, aim), m_vehicle(vehicle) {}

// Only the unique number is kept, with 0 for no unit, so no pointer to the unit is held while the
// delay runs.
void AICThrowGrenade::setTargetUnit(TLBaseUnit* unit) { m_target = unit ? unit->getUnikalNumber() : 0; }

void AICThrowGrenade::savedFields(unitsave::Fields& f)
{
    AICSoldierCombat::savedFields(f);
    f("Vehicle", m_vehicle)("Thrown", m_thrown);
}

int AICThrowGrenade::releaseFrame(int unitState)
{
    const CVar* frames = infantrycvars::tlThrowGrenadeCadr;
    // Without the variable the fixed frames apply, 77 lying and 68 in any other stance. With it,
    // the first figure is for lying and the second for the rest.
    if (!frames) return unitState == UnitState::LYING ? 77 : 68;
    return int(frames->value.f[unitState == UnitState::LYING ? 0 : 1]);
}

int AICThrowGrenade::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    TLManSquad* squad = man ? man->getManSquad() : nullptr;
    // A grenade already on its way when the battle was saved is not thrown again: the loaded command only ends.
    if (event == CmdEventAdded && m_thrown && isLoadPending()) return CmdResultRunning;
    if (event == CmdEventAdded) {
        if (!man || !squad) return CmdResultDone;
        squad->getGrenadeAreas().addArea(m_point, kAreaRadius, man, m_vehicle);
        // The removal that follows the refusal gives the area back.
        if (squad->getGrenadeCount() <= 0) return CmdResultDone;
        const int frames = releaseFrame(man->getUnitState());
        AbstractCmdQueue* q = getQueue(true);
        Vector3 locator;
        Quaternion rotation;
        if (man->getHouse()) {
            // With no window place to be had, the house's own position and the man's rotation give
            // the start of the throw instead.
            if (!man->getHouseLocator(locator, rotation)) {
                locator = man->getHouse()->getPosition();
                rotation = man->getRotation();
            }
            auto* serial = new CommandBlockSerial();
            serial->addCommand(new AICFrameDelay(frames));
            serial->addCommand(new CmdCallFunction1<AICThrowGrenade, Vector3>(&AICThrowGrenade::release, this,
                                                                             locator + rotation.rotate(Vector3(0.0f, 0.0f, -20.0f))));
            q->addCommand(serial);
        } else {
            // The animation and the delay run side by side in this block, so the release falls in
            // the middle of the throw and not after it.
            auto* both = new CommandBlockAND();
            both->addCommand(new AICPlayAnimation(AnimationType::throw_grenade, false));
            auto* serial = new CommandBlockSerial();
            serial->addCommand(new AICFrameDelay(frames));
            // The zero vector stands for "no start point": release then takes the hand's position
            // at that moment, which could not be known when the command is queued.
            serial->addCommand(new CmdCallFunction1<AICThrowGrenade, Vector3>(&AICThrowGrenade::release, this, Vector3::ZERO));
            both->addCommand(serial);
            q->addCommand(both);
        }
        return CmdResultRunning;
    }
    if (event == CmdEventRemoving && !m_thrown && man && squad)
        squad->getGrenadeAreas().removeArea(m_point, kAreaRadius, man, m_vehicle);
    return CmdResultRunning;
}

int AICThrowGrenade::update()
{
    PROFILE_SCOPE("soldier AICThrowGrenade::update");
    return AICSoldierCombat::update();
}

bool AICThrowGrenade::release(Vector3 start)
{
    TLManUnit* man = getTypedUnit();
    TLManSquad* squad = man ? man->getManSquad() : nullptr;
    // The squad's grenades are counted again because frames have passed since the command was
    // added and the count may have dropped meanwhile.
    if (!man || !squad || squad->getGrenadeCount() <= 0) return true;
    if (TLBaseUnit* target = getTarget()) m_point = target->getPosition();
    if (isZeroPoint(start)) start = handPosition(*man);
    const GunsManager* guns = GunsManager::getInstance();
    const RecoilParams* weapon = guns ? guns->getRecoil(kGrenadeWeapon) : nullptr;
    CShotManager* shots = CShotManager::getInstance();
    if (!weapon || !shots) {
        if (GunsManager::firstReport(std::string("throw:") + kGrenadeWeapon)) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "AICThrowGrenade::release: no weapon \"" << kGrenadeWeapon << "\" or no shot manager: the grenade is not thrown";
            OCC::LogStream::endl(log);
        }
        return true;
    }
    ShotParams shot(man, weapon, start, Vector3::ZERO, m_point, ShotModifiers::ofUnit(man));
    shot.aimLob();
    if (shots->createShot(shot)) {
        // Set only when a shot was really created, so after a failed one the removal still gives
        // the area back.
        m_thrown = true;
        if (!infantrycvars::ai_tlInfiniteAmmo->getBool()) squad->setShells(squad->getShellsCount() - 1);
    }
    return true;
}

}  // namespace AISoldierCommands
