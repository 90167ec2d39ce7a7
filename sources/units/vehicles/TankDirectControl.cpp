/** @file TankDirectControl.cpp The player driving a tank: keys, the turret at the cursor, both triggers, bonuses and fuel. */
#include "units/vehicles/TLTankUnit.h"

#include "engine/factory/EnumTables.h"
#include "app/input/CDirectInput8.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "app/shell/ScreenMessage.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/maths/MathUtil.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringTable.h"
#include "engine/factory/EnumRegistry.h"
#include "gui/GuiManager.h"
#include "gui/widgets/PictTextGuiElement.h"
#include "map/TacticHost.h"
#include "map/bridges/Bridge.h"
#include "map/misc/MiscObjects.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitNumbers.h"
#include "units/core/UnitPoint.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleMath.h"
#include "units/vehicles/VehicleWeapons.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>

using vehicles::angleAxis;
using vehicles::flatUnit;

namespace {


// The keys of driving (scan codes).
constexpr int kDcKeyW = 0x11, kDcKeyS = 0x1F, kDcKeyA = 0x1E, kDcKeyD = 0x20;
// The arrow keys double W, S, A and D: updateDirectControl tests the two keys of a pair with an
// "or", so either one gives the same axis.
constexpr int kDcKeyUp = 0xC8, kDcKeyDown = 0xD0, kDcKeyLeft = 0xCB, kDcKeyRight = 0xCD;

// Without an input object no key counts as held, so both driving axes stay at 0 and the tank is
// told to stop.
bool dcKeyDown(int code)
{
    const CDirectInput8* input = CDirectInput8::getInstance();
    return input && input->isKeyDown(code);
}


/// The text of a key into the default message area (or the named one).
void dcScreenMessage(const char* key, const std::string& area = std::string())
{
    if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(GetString(key), area);
}

// A missing GUI, a missing element or one of another widget type leaves the picture as it is; the
// weapon switch that asked for it goes on regardless.
void dcSetHudPicture(const char* element, const char* material)
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::instance();
    auto* picture = gui ? dynamic_cast<gui_elements::CPictTextGuiElement*>(gui->getElement(element)) : nullptr;
    if (picture) picture->setPictureMaterial(material);
}

// Takes null, because a tank may lack either weapon and the weapon switch passes both pointers on
// untested.
void dcSetFireHeld(TLBaseUnit* weapon, bool held)
{
    if (weapon) weapon->setFlag(TLTankUnit::kWeaponFireHeld | UF_ROOT_ONLY, held);
}

}  // namespace

// A press or release is recorded twice: on the tank, where fireDirectControlWeapons reads it in
// each step, and on the weapon itself. The two marks must change together; selectPlayerWeapon
// clears both when the weapon changes. A button whose weapon is missing does nothing.
void TLTankUnit::onDirectControlMouse(int button, int pressed)
{
    const bool on = pressed != 0;
    if (button == 0) {
        if (!m_primaryWeapon) return;
        setFlag(UF_DC_PRIMARY_FIRE | UF_ROOT_ONLY, on);
        dcSetFireHeld(m_primaryWeapon, on);
    } else if (button == 1 && m_secondaryWeapon) {
        setFlag(UF_DC_SECONDARY_FIRE | UF_ROOT_ONLY, on);
        dcSetFireHeld(m_secondaryWeapon, on);
    }
}

// One step of driving by the player, in a fixed order: bonus, axes, speed, sound, turn, transform,
// guns, shots, fuel. The guns are aimed after the hull has turned and its transform is corrected,
// because the aiming reads the mount's world orientation, which moves with the hull.
void TLTankUnit::updateDirectControl()
{
    TacticUnitHost* host = TacticUnitHost::get();
    // Leaving here skips the whole step, so during a camera flight no key is read, no trigger
    // fires and no fuel burns.
    if (host && host->isCameraFlightActive() && vehiclecvars::d_noDCInCamPath->getBool()) return;
    updateEnemyList();

    if (MiscsManager* miscs = MiscsManager::getInstance())
        if (CTacticMapMisc* bonus = miscs->findBonus(getPosition(), vehiclecvars::d_bonusGetRadius->getFloat(), -1)) {
            const MiscType* type = bonus->getType();
            // useBonusOfType decides whether the bonus is used up: on false it stays on the map
            // and can be tried again in a later step, for instance once the tank has been damaged.
            if (useBonusOfType(type ? type->bonusType : -1)) miscs->removeMisc(bonus);
        }

    // Forward wins when both directions are held, as right does below, so an axis is exactly −1, 0
    // or 1.
    float forwardAxis = 0.0f;
    if (dcKeyDown(kDcKeyW) || dcKeyDown(kDcKeyUp))
        forwardAxis = 1.0f;
    else if (dcKeyDown(kDcKeyS) || dcKeyDown(kDcKeyDown))
        forwardAxis = -1.0f;
    float turnAxis = 0.0f;
    // While alignOnBridge returns true it steers the hull itself and the turn keys are not read.
    // With no forward or backward key held it returns false, so a tank standing on a bridge can
    // still be turned.
    if (!(vehiclecvars::d_dcBridgeHandling->getBool() && alignOnBridge(forwardAxis))) {
        if (dcKeyDown(kDcKeyD) || dcKeyDown(kDcKeyRight))
            turnAxis = 1.0f;
        else if (dcKeyDown(kDcKeyA) || dcKeyDown(kDcKeyLeft))
            turnAxis = -1.0f;
    }

    if (forwardAxis == 0.0f) {
        setSpeed(0.0f);
    } else if (checkPathAhead(forwardAxis >= 0.0f)) {
        // The axis carries the sign: with a Speed of 60, driving backwards asks for −60.
        setSpeed(getParam(ParamType::Speed) * forwardAxis);
    } else if (vehiclecvars::d_tankStopInstant->getBool()) {
        // Writes the current speed directly, so the tank stands at once in front of the obstacle;
        // the other branch just asks for speed 0.
        m_currentSpeed = 0.0f;
    } else {
        setSpeed(0.0f);
    }

    playEngineSoundStep(forwardAxis != 0.0f || turnAxis != 0.0f);

    if (turnAxis == 0.0f) {
        setTurningVelocity(Vector3::ZERO);
    } else {
        // RotateSpeed is in degrees and is turned into radians for this step. With RotateSpeed 90,
        // a factor of 1 and a step of 0.1 the hull turns 9 degrees, about 0.157 radians. The
        // following camera gets the same angle, so it keeps its place behind the hull.
        const float a = getParam(ParamType::RotateSpeed) * vehiclecvars::d_rotateSpeedFactor->getFloat() * vehicles::kPi / 180.0f *
                        unitenv::stepTime() * turnAxis;
        setTurningVelocity(Vector3(0.0f, a * turnAxis, 0.0f));
        if (host) host->turnFollowingCamera(a);
        rotate(angleAxis(a, Vector3::UNIT_Y));
    }
    correctTransform();
    const TacticHost* level = TacticHost::get();
    const Vector3 cursor = level ? level->getCursorGroundPoint() : Vector3::ZERO;
    aimDirectControlGuns(cursor);
    fireDirectControlWeapons();
    updateFuel();
}

// Fades the engine sound in and out by a fixed amount per step. m_dcEngineSound is −1 while
// nothing plays; m_dcEngineVolume outlives the sound, so the next one starts at the volume where
// the last one ended.
void TLTankUnit::playEngineSoundStep(bool driving)
{
    MediaCenter* media = MediaCenter::getInstance();
    const float delta = vehiclecvars::d_walkSndVolDelta->getFloat();
    if (driving) {
        if (m_dcEngineSound != -1) {
            if (media) media->setSoundPosition(m_dcEngineSound, getPosition());
            if (m_dcEngineVolume < 1.0f) {
                m_dcEngineVolume = std::min(1.0f, m_dcEngineVolume + delta);
                if (media) media->setSoundInstanceVolume(m_dcEngineSound, m_dcEngineVolume);
            }
        } else if (media) {
            const AttrHolder* config = unitenv::mediaConfig();
            const std::string file = config ? GetSoundFxFile(*config, "EngineTankDC") : std::string();
            // With no file configured the handle stays −1, and the next driving step tries again.
            if (!file.empty()) m_dcEngineSound = media->playSound3D(file, getPosition(), true, 1, m_dcEngineVolume);
        }
        return;
    }
    if (m_dcEngineSound == -1) return;
    // The sound is stopped one step after its volume reached 0. With a delta of 0.25 and full
    // volume, four steps bring it to 0 and the fifth stops it. Driving off before that raises the
    // same instance again instead of starting a second one.
    if (m_dcEngineVolume > 0.0f) {
        m_dcEngineVolume = std::max(0.0f, m_dcEngineVolume - delta);
        if (media) media->setSoundInstanceVolume(m_dcEngineSound, m_dcEngineVolume);
        return;
    }
    if (media) media->stopSound(m_dcEngineSound, true, 0);
    m_dcEngineSound = -1;
}

// Fires whatever the held triggers allow in this step. Either ammunition counter may run out here,
// and selectPlayerWeapon then exchanges the weapon pointers and releases both triggers in the
// middle of the function, so a pointer tested before such a call must be tested again after it.
void TLTankUnit::fireDirectControlWeapons()
{
    VehicleWeapons& weapons = vehicleweapons::weapons();
    auto* turret = dynamic_cast<TLCannonUnit*>(m_turret);
    const TacticHost* level = TacticHost::get();
    const Vector3 cursor = level ? level->getCursorGroundPoint() : Vector3::ZERO;
    // The main weapon waits until the turret can bear on the cursor; the trigger stays held
    // meanwhile, so it fires as soon as the arc test passes.
    if (hasFlag(UF_DC_PRIMARY_FIRE) && m_primaryWeapon && turret && turret->isTargetInArc(cursor, true)) {
        const bool flame = m_primaryWeapon == m_flameThrower;
        const bool shot = weapons.fireBurst(*m_primaryWeapon, flame ? Vector3::ZERO : cursor);
        // Super ammunition is counted per shot that really went off, not per step with the trigger
        // held. The last one switches back to the main gun, which also drops the trigger: the
        // player has to press again.
        if (shot && m_superAmmo > 0 && --m_superAmmo == 0) selectPlayerWeapon(PlayerWeaponType::MainGun);
    }
    if (hasFlag(UF_DC_SECONDARY_FIRE) && m_secondaryWeapon) {
        // The aim stays ZERO unless a living soldier is found around the cursor, the turret may
        // attack its type and the cursor lies in the turret's arc; then the burst goes to the
        // soldier's position instead of the cursor point.
        Vector3 aim = Vector3::ZERO;
        if (TLUnitManager* manager = TLUnitManager::getInstance()) {
            FILTER_UNITS_SQUADS soldiers;
            soldiers.unitType = UnitType::soldier;
            soldiers.noFlags = UF_DEAD;
            soldiers.setPlayer(getPlayerId(), true);
            soldiers.setArea(cursor, vehiclecvars::d_radForTankMG->getFloat(), false);
            PtrArray found;
            if (manager->getUnits(soldiers, &found) > 0) {
                TLBaseUnit* first = found.get<TLBaseUnit>(0);
                if (turret && turret->canAttackType(first) && turret->isTargetInArc(cursor, true)) aim = first->getPosition();
            }
        }
        // Flame ammunition drops by one in each step with the trigger held, whether or not a burst
        // leaves. At 0 the secondary weapon becomes the turret machine gun before the burst below,
        // and that pointer can be null, hence the second test.
        if (m_flameAmmo > 0 && --m_flameAmmo == 0) selectPlayerWeapon(PlayerWeaponType::TurretMachineGun);
        if (m_secondaryWeapon) weapons.fireBurst(*m_secondaryWeapon, aim);
    } else if (m_secondaryWeapon) {
        m_secondaryWeapon->stopShotSound();
    }
}

// Tells whether the tank may drive on in the given direction. A ray looks for another vehicle,
// then the cell at the ray's end is judged, by the bridge's state if it is a bridge cell and by
// passability otherwise.
bool TLTankUnit::checkPathAhead(bool forward)
{
    if (vehiclecvars::d_checkPathFalse->getBool()) return false;
    const float s = forward ? 1.0f : -1.0f;
    const Vector3 f = getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    // The sign s flips both the start offset and the ray, so reversing looks behind the hull. With
    // an offset of 30 and a length of 50 the point tested lies 80 from the centre.
    const Vector3 start = getPosition() + Vector3(0.0f, vehiclecvars::d_checkPathForwardHeight->getFloat(), 0.0f) +
                          f * (s * vehiclecvars::d_deltaCheckPathFromCenter->getFloat());
    const float length = hasFlag(UF_DIRECT_CONTROL) ? vehiclecvars::d_checkPathForwardPODC->getFloat()
                                                    : vehiclecvars::d_checkPathForwardPO->getFloat();
    const Vector3 end = start + f * (s * length);
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        // The ray starts at the tank itself, so its own bodies are taken out of collision first;
        // otherwise it could hit one of them and report the tank as its own obstacle. No return
        // may come between the two loops, or the bodies would stay disabled.
        Physics::PhysicObject* own[3] = {m_physicsBody, m_collisionBody, m_dcCollisionBody};
        for (Physics::PhysicObject* body : own)
            if (body) body->setCollisionEnabled(false);
        Physics::RayCastHit hit;
        Physics::PhysicObject* owner = physics->rayCast(start, end, -1, &hit, nullptr);
        for (Physics::PhysicObject* body : own)
            if (body) body->setCollisionEnabled(true);
        // The collision body keeps the state its flag gives it.
        if (m_collisionBody) m_collisionBody->setCollisionEnabled(hasFlag(UF_VEHICLE_COLLISION));
        // Other things the ray hits do not block here; they are left to the cell test below.
        if (owner && owner->ownerKind == Physics::OwnerVehicle) return false;
    }
    TacticUnitHost* host = TacticUnitHost::get();
    if (!host) return true;
    // A bridge cell is not put to isPassable: a standing bridge lets the tank on, a dead one stops
    // it, and bridge cells with no bridge object within 100 count as free.
    if (host->getPathCellBits(end) & kBridgeCellBits) {
        if (TLBridge* bridge = findBridge(end, 100.0f)) return !bridge->isDead();
        return true;
    }
    return !vehiclecvars::d_tankCheckPath->getBool() || host->isPassable(end, *this);
}

// Turns the hull along the bridge while the player drives. True means that the bridge has taken
// over the steering and the turn keys are to be ignored; false leaves them to the player.
bool TLTankUnit::alignOnBridge(float forwardAxis)
{
    if (forwardAxis == 0.0f) return false;
    if (!m_squad || !m_squad->isOnBridge()) {
        // Leaving the bridge clears the mark, so the next crossing aligns the hull afresh.
        m_dcBridgeAligned = false;
        return false;
    }
    TacticUnitHost* host = TacticUnitHost::get();
    TLBridge* bridge = host && (host->getPathCellBits(getPosition()) & kBridgeCellBits) ? findBridge(getPosition(), 100.0f) : nullptr;
    // Once aligned, the hull keeps its heading and the keys stay locked while the tank drives on
    // the bridge.
    if (!bridge || m_dcBridgeAligned) return true;
    if (bridge->isDead()) return false;
    const int near = bridge->getNearestEnd(getPosition());
    const Vector3 from = near == 0 ? bridge->getEnd1() : bridge->getEnd2();
    const Vector3 to = near == 0 ? bridge->getEnd2() : bridge->getEnd1();
    Vector3 axis = flatUnit((to - from) * forwardAxis);
    const Vector3 forward = flatUnit(getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)));
    float angle = SafeAcos(axis.dotProduct(forward));
    // Either direction along the bridge will do, so the nearer one is taken. A hull 170 degrees
    // off the axis gets the opposite axis and has just 10 degrees to turn, instead of swinging
    // round on the deck.
    if (angle > vehicles::kPi * 0.5f) {
        axis = -axis;
        angle = SafeAcos(axis.dotProduct(forward));
    }
    const Quaternion target = vehicles::flatTurn(Vector3(0.0f, 0.0f, -1.0f), axis);
    const float step = getParam(ParamType::RotateSpeed) * vehiclecvars::d_rotateSpeedFactor->getFloat() * vehicles::kPi / 180.0f *
                       unitenv::stepTime();
    // The turn speed decides just when to snap to the axis. Until then each step covers a fixed
    // share of what is left: with a share of 0.1, 20 degrees become 18, then 16.2. Without the
    // snap the hull would come ever closer but not be marked as aligned.
    if (step < angle) {
        setRotation(Quaternion::slerp(getRotation(), target, vehiclecvars::d_rotBridgeTimeDC->getFloat()));
    } else {
        setRotation(target);
        m_dcBridgeAligned = true;
    }
    return true;
}

// Turns the turret one step towards the point. The error is first measured flat, to pick the side
// and to check the yaw limits, and then again in the mount's own plane for the amount to turn.
void TLTankUnit::aimDirectControlGuns(const Vector3& point)
{
    auto* mount = dynamic_cast<TLCannonUnit*>(m_turret);
    if (!mount) return;
    MovableNode* node = mount->getSceneNode();
    const Quaternion world = node->getWorldOrientation();
    const Vector3 h = flatUnit(world.rotate(Vector3(0.0f, 0.0f, -1.0f)));
    const Vector3 s = flatUnit(world.rotate(Vector3(-1.0f, 0.0f, 0.0f)));
    const Vector3 d = flatUnit(point - node->getWorldPosition());
    float e = SafeAcos(d.dotProduct(h));
    // The arc cosine gives no side. A point on the mount's local −X side makes the error negative.
    if (s.dotProduct(d) >= 0.0f) e = -e;
    const float y = mount->getYaw();
    float w = y + e;
    // Brings the wanted yaw back within one full turn: 350 degrees plus an error of 20 gives 370,
    // which becomes 10.
    if (w >= vehicles::kTwoPi) w -= vehicles::kTwoPi;
    if (w <= -vehicles::kTwoPi) w += vehicles::kTwoPi;
    // The limits may be kept in either form of the angle, so the yaw is refused only if both the
    // plain and the wrapped value are outside; the turret then stays where it is.
    if (!mount->isYawAllowed(w) && !mount->isYawAllowed(TLCannonUnit::wrapAngle(w, 0))) return;
    const float f = mount->turnDirection(e);
    // The wanted direction (H turned by the yaw error), on the plane of the mount: on a tilted hull
    // the turn about the mount's own axis differs a little from the error measured flat.
    const Vector3 up = world.rotate(Vector3(0.0f, 1.0f, 0.0f));
    Vector3 wanted = angleAxis(-e, Vector3::UNIT_Y).rotate(h);
    wanted = wanted - up * wanted.dotProduct(up);
    Vector3 current = world.rotate(Vector3(0.0f, 0.0f, -1.0f));
    current = current - up * current.dotProduct(up);
    float c = 0.0f;
    // A direction parallel to the mount's up axis has no length left in its plane and cannot be
    // normalised; c then stays 0 and the turret does not turn.
    if (wanted.squaredLength() > 1e-12f && current.squaredLength() > 1e-12f)
        c = SafeAcos(wanted.normalizedCopy().dotProduct(current.normalizedCopy())) * Sign(e);
    const float limit = vehiclecvars::d_gunRotSpeed->getFloat();
    // The limit is an angle per step and is not scaled by the step time. With a limit of 0.05, an
    // error of 0.2 is cut to 0.05, while one of 0.03 is turned in full.
    const float turn = std::fabs(c) > limit ? limit * f * Sign(c) : c * f;
    mount->rotateYaw(-turn);
}

// Makes a weapon the primary or the secondary one. A type that is not in the enum table returns
// false before anything changes. The pointer taken over may be null when the tank has no such
// weapon, so users of the two pointers test them.
bool TLTankUnit::selectPlayerWeapon(int type)
{
    const EnumTable& table = GetEnumTable("PlayerWeaponType");
    if (std::none_of(table.begin(), table.end(), [type](const EnumEntry& e) { return e.value && *e.value == type; }))
        return false;
    // The old weapons must be released before the pointers change: a later button release reaches
    // just the weapon selected by then, and the old one would keep its fire mark.
    for (TLBaseUnit* weapon : {m_primaryWeapon, m_secondaryWeapon}) {
        dcSetFireHeld(weapon, false);
        if (weapon) weapon->stopShotSound();
    }
    setFlag(UF_DC_PRIMARY_FIRE | UF_DC_SECONDARY_FIRE | UF_ROOT_ONLY, false);
    // The flame thrower and the turret machine gun are secondary weapons and leave the primary
    // type and the super ammunition alone. Changing the primary type drops the super ammunition
    // left; choosing the same type again keeps it.
    if (type != PlayerWeaponType::FlameThrower && type != PlayerWeaponType::TurretMachineGun) {
        if (m_primaryWeaponType != type) m_superAmmo = 0;
        m_primaryWeaponType = type;
    }
    TLBaseUnit* armourMount = m_armourMachineGun ? m_armourMachineGun->getParent() : nullptr;
    if (type == PlayerWeaponType::MainGun) {
        m_primaryWeapon = m_mainGun;
        dcSetHudPicture("tl_dc_stat_ammo_prim", "tl_middle_dc_maingun");
    } else if (type == PlayerWeaponType::RocketLauncher) {
        m_primaryWeapon = m_rocketLauncher;
        dcSetHudPicture("tl_dc_stat_ammo_prim", "tl_middle_dc_missiles");
    } else if (type == PlayerWeaponType::SuperMainGun) {
        m_primaryWeapon = m_superMainGun;
        dcSetHudPicture("tl_dc_stat_ammo_prim", "tl_middle_dc_superammo");
    } else if (type == PlayerWeaponType::FlameThrower) {
        m_secondaryWeapon = m_flameThrower;
        if (armourMount) armourMount->setFlag(TLCannonUnit::CF_FLAME_SECONDARY | UF_ROOT_ONLY, true);
        dcSetHudPicture("tl_dc_stat_ammo_sec", "tl_middle_dc_flame");
    } else if (type == PlayerWeaponType::TurretMachineGun) {
        m_secondaryWeapon = m_turretMachineGun;
        if (armourMount) armourMount->setFlag(TLCannonUnit::CF_FLAME_SECONDARY | UF_ROOT_ONLY, false);
        dcSetHudPicture("tl_dc_stat_ammo_sec", "tl_middle_dc_mg");
    }
    return true;
}

// Applies a bonus and returns true when it is used up, which makes updateDirectControl take it off
// the map. False means that the tank has no use for it now. A type without a branch here counts as
// used.
bool TLTankUnit::useBonusOfType(int type)
{
    {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "TLTankUnit::useBonus" << " using bonus " << type;
        OCC::LogStream::endl(log);
    }
    if (type == BonusType::FlameThrower) {
        const int cap = vehiclecvars::tl_flameBonusMax->getInt();
        if (m_flameAmmo == cap || !m_flameThrower) return false;
        selectPlayerWeapon(PlayerWeaponType::FlameThrower);
        dcScreenMessage("IDS_PICKED_FLAMETHROWER");
        // The sum is capped: with 40 left, 30 added and a cap of 60, the tank ends with 60.
        m_flameAmmo = std::min(m_flameAmmo + vehiclecvars::tl_flameBonusAdd->getInt(), cap);
        return true;
    }
    if (type == BonusType::SuperAmmo) {
        const int cap = vehiclecvars::tl_superGunBonusMax->getInt();
        if ((m_primaryWeaponType == PlayerWeaponType::SuperMainGun && m_superAmmo == cap) || !m_superMainGun) return false;
        // The weapon has to be selected before the ammunition is added, because a change of the
        // primary type sets m_superAmmo to 0 and would wipe out what was just picked up.
        selectPlayerWeapon(PlayerWeaponType::SuperMainGun);
        m_superAmmo = std::min(m_superAmmo + vehiclecvars::tl_superGunBonusAdd->getInt(), cap);
        dcScreenMessage("IDS_PICKED_COOL_AMMO");
        return true;
    }
    if (type == BonusType::Fuel) {
        // A nearly full tank leaves the fuel lying. Otherwise the sum is cut at 1: 0.9 plus 0.3
        // gives 1.
        if (m_fuel > 0.95f) return false;
        dcScreenMessage("IDS_PICKED_FUEL");
        m_fuel = std::min(m_fuel + vehiclecvars::d_fuelAdd->getFloat(), 1.0f);
        if (m_dcRing) m_dcRing->removeArrow("fuel_arrow");
        return true;
    }
    if (type == BonusType::Health) {
        if (getHealth() == getMaxHealth()) return false;
        // Heals by a share of the maximum, not of what is missing: with a maximum of 200 and a
        // share of 0.25, 180 would become 230 and is cut to 200.
        setHealth(std::min(getHealth() + getMaxHealth() * vehiclecvars::d_healthBonusCoef->getFloat(), getMaxHealth()));
        dcScreenMessage("IDS_PICKED_HEALTH");
        return true;
    }
    if (type == BonusType::FullHealth) {
        // Refused above 98 percent: of 200 points, 196 still takes the bonus and 197 does not.
        if (getHealth() > 0.98f * getMaxHealth()) return false;
        setHealth(getMaxHealth());
        dcScreenMessage("IDS_PICKED_FULL_HEALTH");
        return true;
    }
    return true;
}

// Burns fuel per step while the tank moves, at one of two rates depending on whether the level is
// under the low mark, and keeps the warning and the arrow to the next fuel up to date.
void TLTankUnit::updateFuel()
{
    const float low = vehiclecvars::d_minFuelToChangeDelta->getFloat();
    if (std::fabs(m_speed) > 0.5f)
        m_fuel -= m_fuel < low ? vehiclecvars::d_minFuelDelta->getFloat() : vehiclecvars::d_fuelDelta->getFloat();
    ScreenMessage* messages = ScreenMessage::getInstance();
    ScreenMessage::MessageArea* area = messages ? messages->findMessageArea("__fuel_low") : nullptr;
    if (m_fuel <= vehiclecvars::d_fuelMinMsg->getFloat()) {
        // The line is added only while the area is empty; otherwise the warning would pile up step
        // after step. Refuelling above the mark clears it below.
        if (area && area->lines.empty()) dcScreenMessage("IDS_FUEL_TOO_LOW", "__fuel_low");
        // The search for fuel runs in a random share of the steps, so the arrow may appear, or
        // move to another bonus, a little late.
        if (RandomTable::nextFloat() < vehiclecvars::d_probArrowFuel->getFloat()) pointFuelArrow();
    } else if (area && !area->lines.empty()) {
        area->clear();
    }
}

// Needs both a fuel bonus on the map and the ring around the tank. The arrow is found again by its
// name, so repeated calls move the one arrow and do not add more; useBonusOfType removes it under
// the same name.
void TLTankUnit::pointFuelArrow()
{
    MiscsManager* miscs = MiscsManager::getInstance();
    CTacticMapMisc* fuel = miscs ? miscs->findBonus(getPosition(), 0.0f, BonusType::Fuel) : nullptr;
    if (!fuel || !m_dcRing) return;
    GroundArrow* arrow = m_dcRing->findArrow("fuel_arrow");
    if (!arrow) {
        const float* size = vehiclecvars::d_arrowSizeTrg1->value.f;
        arrow = m_dcRing->addArrow("fuel_arrow", "arrow_fuel.tga", saturatingInt(size[0]), saturatingInt(size[1]));
        if (!arrow) return;
        arrow->offset = vehiclecvars::d_arrowDelta11->getFloat();
    }
    arrow->targetPoint = fuel->getPosition();
}
